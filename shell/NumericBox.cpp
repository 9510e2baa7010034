#include "shell/NumericBox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QValidator>

namespace kvr {

namespace {

class LeaveFilter : public QObject {
public:
    LeaveFilter(QLineEdit* box, std::function<void()> leave)
        : QObject(box), box_(box), window_(box->window()), form_(window_->metaObject()),
          leave_(std::move(leave)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Leaving means moving to another control. The window losing the activation (another
        // program, or the form being hidden or destroyed) or a context menu opening on the box
        // is no leaving: the form may be half destroyed then, or the user not done. A form
        // already past its own destructor is recognised by its class, whatever the reason.
        if (event->type() == QEvent::FocusOut && leave_) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* w = box_->window();
            const bool dying = w == window_ && w->metaObject() != form_;
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !dying)
                leave_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* box_;
    const QWidget* window_;
    const QMetaObject* form_;
    std::function<void()> leave_;
};

// The box's maximum length limits what the user types, not what the program writes: a value
// read from a file must show whole (QLineEdit would cut it and the cut text would be stored).
class TypedLength : public QValidator {
public:
    TypedLength(int n, QObject* parent) : QValidator(parent), n_(n) {}
    State validate(QString& text, int&) const override { return text.size() > n_ ? Invalid : Acceptable; }

private:
    int n_;
};

}  // namespace

void attachNumericRule(QLineEdit* box, NumericRule rule) {
    if (const int n = box->maxLength(); n < 32767) {
        box->setValidator(new TypedLength(n, box));
        box->setMaxLength(32767);
    }
    if (rule.leave) box->installEventFilter(new LeaveFilter(box, rule.leave));
    QObject::connect(box, &QLineEdit::textChanged, box, [box, rule](const QString& text) {
        const QLocale locale = numberLocale();
        if (!isNumberInProgress(text, rule.allowLoneMinus, locale)) {
            // The shorter text runs this rule again through textChanged.
            box->backspace();
            if (box->text() == text) box->setText(text.left(text.size() - 1));
            return;
        }
        if (const auto v = convertNumber(text, rule.kind, locale); v && rule.store) rule.store(*v);
        if (rule.changed) rule.changed();
    });
}

void setBoxText(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}

}  // namespace kvr

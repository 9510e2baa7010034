#include "ui/NumericBox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

namespace kvr {

namespace {

class LeaveFilter : public QObject {
  public:
    LeaveFilter(QLineEdit* box, std::function<void()> leave)
        : QObject(box),
          box_(box),
          window_(box->window()),
          form_(window_->metaObject()),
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
// A point that reaches the box by any road (pasted, dropped, from an input method) is read as
// the locale's decimal separator, as the forms' tooltips write their numbers with one.
class BoxValidator : public QValidator {
  public:
    BoxValidator(int n, QObject* parent) : QValidator(parent), n_(n) {}
    State validate(QString& text, int& pos) const override {
        const QString sep = numberLocale().decimalPoint();
        if (sep != QStringLiteral(".") && text.contains(QLatin1Char('.'))) {
            pos += int(text.left(pos).count(QLatin1Char('.')) * (sep.size() - 1));
            text.replace(QLatin1Char('.'), sep);
        }
        return n_ >= 0 && text.size() > n_ ? Invalid : Acceptable;
    }

  private:
    int n_;  // -1: no limit
};

// The decimal keys: the point key and the keypad's decimal key (a point or a comma by the
// keyboard layout) enter the locale's separator, so the edit stays one step to undo.
class DecimalKey : public QObject {
  public:
    explicit DecimalKey(QLineEdit* box) : QObject(box), box_(box) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool keypad = (key->modifiers() & Qt::KeypadModifier) &&
                                (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma);
            const bool commands =
                key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            const QString sep = numberLocale().decimalPoint();
            if ((keypad || key->text() == QStringLiteral(".")) && !commands && key->text() != sep &&
                !box_->isReadOnly()) {
                box_->insert(sep);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* box_;
};

}  // namespace

void acceptDecimalPoint(QLineEdit* box) {
    if (dynamic_cast<const BoxValidator*>(box->validator())) return;
    const int n = box->maxLength();
    box->setValidator(new BoxValidator(n < 32767 ? n : -1, box));
    box->setMaxLength(32767);
    box->installEventFilter(new DecimalKey(box));
}

void attachNumericRule(QLineEdit* box, NumericRule rule) {
    acceptDecimalPoint(box);
    if (rule.leave) box->installEventFilter(new LeaveFilter(box, rule.leave));
    QObject::connect(box, &QLineEdit::textChanged, box, [box, rule](const QString& text) {
        const QLocale locale = numberLocale();
        if (!isNumberInProgress(text, rule.allowLoneMinus, locale)) {
            // The shorter text runs this rule again through textChanged.
            box->backspace();
            if (box->text() == text) box->setText(text.left(text.size() - 1));
            return;
        }
        if (rule.accepts && !rule.accepts(text)) {
            if (rule.refused) rule.refused();
            return;
        }
        if (const auto v = convertNumber(text, rule.kind, locale); v && rule.store) rule.store(*v);
        if (rule.changed) rule.changed();
    });
}

void bindBox(QLineEdit* box, BoxBinding b) {
    const auto quiet = [q = b.quiet] { return q && q(); };
    NumericRule r;
    r.kind = kindOf(b.field());
    r.allowLoneMinus = b.rule.allowLoneMinus;
    if (b.rule.hasRange() || b.quiet) {
        r.accepts = [rule = b.rule, quiet](const QString& text) {
            return !quiet() && rule.inRange(text, numberLocale());
        };
        if (b.rule.outOfRangeZero)
            r.refused = [box, quiet] {
                if (!quiet()) setBoxText(box, QStringLiteral("0"));
            };
    }
    r.store = [field = b.field](double v) { storeInto(field(), v); };
    r.changed = b.changed;
    if (b.rule.leave != Leave::None)
        r.leave = [box, b, quiet] {
            if (quiet()) return;
            const FieldPtr f = b.field();
            if (b.rule.capOnLeave && valueOf(f) > *b.rule.capOnLeave)
                storeInto(f, *b.rule.capOnLeave);
            if (b.rule.leave == Leave::ShowSelf)
                setBoxText(box, fieldText(f));
            else if (b.showInputs)
                b.showInputs();
        };
    attachNumericRule(box, std::move(r));
}

void setBoxText(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}

}  // namespace kvr

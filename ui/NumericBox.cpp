#include "ui/NumericBox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>
#include <utility>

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

// The separator the locale does not use, of the two a keyboard offers: students type the one
// their keyboard or habit has, and the forms' tooltips write their numbers with a point. Where
// the locale uses neither, both are foreign.
bool isForeignSeparator(QChar c, const QString& sep) {
    return (c == QLatin1Char('.') || c == QLatin1Char(',')) && sep != QString(c);
}

// The box's maximum length limits what the user types, not what the program writes: a value
// read from a file must show whole (QLineEdit would cut it and the cut text would be stored).
// A point or a comma that reaches the box by any road (pasted, dropped, from an input method)
// is read as the locale's decimal separator.
class BoxValidator : public QValidator {
  public:
    BoxValidator(int n, QObject* parent) : QValidator(parent), n_(n) {}
    State validate(QString& text, int& pos) const override {
        const QString sep = numberLocale().decimalPoint();
        QString mapped;
        int mappedPos = pos;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isForeignSeparator(text.at(i), sep)) {
                mapped += text.at(i);
                continue;
            }
            mapped += sep;
            if (i < pos) mappedPos += int(sep.size() - 1);
        }
        text = mapped;
        pos = mappedPos;
        return n_ >= 0 && text.size() > n_ ? Invalid : Acceptable;
    }

  private:
    int n_;  // -1: no limit
};

// The decimal keys: the point and comma keys and the keypad's decimal key (a point or a comma
// by the keyboard layout) enter the locale's separator, so the edit stays one step to undo.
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
            const bool foreign = key->text().size() == 1 && isForeignSeparator(key->text()[0], sep);
            if ((keypad || foreign) && !commands && key->text() != sep && !box_->isReadOnly()) {
                box_->insert(sep);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* box_;
};

// A box that shows a lone 0 selects it whenever it gains the focus, so that what the student
// types replaces it: clicked into, "-10,2" typed after the 0 lost its minus ("010,2"). A click
// places the caret on the press, so the selection follows on the release.
class SelectLoneZero : public QObject {
  public:
    explicit SelectLoneZero(QLineEdit* box) : QObject(box), box_(box) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn: {
                // A context menu closing gives back a focus the box never lost to the user.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason == Qt::PopupFocusReason || !loneZero()) break;
                if (reason == Qt::MouseFocusReason)
                    afterClick_ = true;
                else
                    box_->selectAll();
                break;
            }
            case QEvent::MouseButtonRelease:
                if (std::exchange(afterClick_, false) && loneZero()) box_->selectAll();
                break;
            case QEvent::FocusOut: {
                afterClick_ = false;
                // Left, the box shows its text from the first character however narrow it is
                // (a menu or another window taking the focus for a moment is no leaving).
                // A box being destroyed loses the focus too, no longer a line edit by then.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                auto* box = qobject_cast<QLineEdit*>(watched);
                if (box && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                    box->setCursorPosition(0);
                break;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool loneZero() const { return box_->text() == QStringLiteral("0"); }

    QLineEdit* box_;
    bool afterClick_ = false;
};

}  // namespace

void acceptDecimalPoint(QLineEdit* box) {
    if (dynamic_cast<const BoxValidator*>(box->validator())) return;
    const int n = box->maxLength();
    box->setValidator(new BoxValidator(n < 32767 ? n : -1, box));
    box->setMaxLength(32767);
    box->installEventFilter(new DecimalKey(box));
    box->installEventFilter(new SelectLoneZero(box));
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
    if (box->text() == text) return;
    box->setText(text);
    // A value wider than its box shows from its first character, not cut on the left.
    if (!box->hasFocus()) box->setCursorPosition(0);
}

}  // namespace kvr

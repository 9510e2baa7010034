/*
 * Creates the named child controls of a form, puts its Tab order right once they exist, and
 * converts between padded project texts and what a box shows. The add functions apply their
 * rectangles unchanged as pixels, so a caller converts with twips() first; only setFixedTwipSize()
 * converts by itself. The controls belong to the parent they are given. A separate event filter
 * brings minimised modal windows back.
 */
#include "ui/FormKit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "format/FixedText.h"

namespace kvr {

namespace {

// Watches one window and is its child, so it is deleted together with it.
class ModalOnScreen : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds because keepModalOnScreen() installs the filter on widgets only.
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && minimisedModal(w))
            // After the window manager's own handling of the change.
            QTimer::singleShot(0, w, [w] {
                if (!minimisedModal(w)) return;
                // Only the minimised bit is cleared, so a maximised window comes back maximised.
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                w->raise();
                w->activateWindow();
            });
        // The event is only observed; the window still receives it.
        return false;
    }

  private:
    static bool minimisedModal(const QWidget* w) {
        return w->isModal() && w->isVisible() && (w->windowState() & Qt::WindowMinimized);
    }
};

}  // namespace

// Call this before the window is shown, because setWindowFlags() hides a visible one. Modality is
// tested at each event, so it may be set later.
void keepModalOnScreen(QWidget* window) {
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags & Qt::WindowMinimizeButtonHint)
        window->setWindowFlags((flags | Qt::CustomizeWindowHint) & ~Qt::WindowMinimizeButtonHint);
    window->installEventFilter(new ModalOnScreen(window));
}

void setFixedTwipSize(QWidget* w, int widthTw, int heightTw) {
    // px() rounds to the nearest pixel: 100 twips give (100 + 7) / 15 = 7.
    w->setFixedSize(px(widthTw), px(heightTw));
}

QGroupBox* addFrame(QWidget* parent, const char* name, const QString& caption, QRect tw) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAccessibleName(caption);
    f->setGeometry(tw);
    // The caption stands on the frame's line, as the twip layouts expect: their first row at
    // 240 twips would otherwise touch a line drawn below the caption.
    f->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px;"
        " padding: 0 2px; background-color: palette(window); }"));
    return f;
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& caption, QRect tw,
                 QColor textColor) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(caption);
    // An invalid colour, the default argument, keeps the palette's own.
    if (textColor.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, textColor);
        l->setPalette(p);
    }
    // With a width the text wraps inside the rectangle; without one only the top left corner
    // counts and the height is ignored.
    if (tw.width() > 0) {
        l->setGeometry(tw);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        l->move(tw.topLeft());
        l->adjustSize();
    }
    return l;
}

QLineEdit* addBox(QWidget* parent, const char* name, QRect tw, int maxLength,
                  const QString& accessibleName, const QString& tooltip) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(tw);
    b->setMaxLength(maxLength);
    // A box without a name of its own is announced by its tooltip.
    b->setAccessibleName(accessibleName.isEmpty() ? tooltip : accessibleName);
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    b->setTextMargins(0, 0, 0, 0);
    return b;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, QRect tw,
                       QColor back) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption);
    b->setGeometry(tw);
    // Enter presses the focused button, as on every desktop (in a main window too); from a box
    // it presses the form's default button.
    b->setAutoDefault(true);
    if (back.isValid()) {
        QPalette p = b->palette();
        p.setColor(QPalette::Button, back);
        b->setPalette(p);
        b->setAutoFillBackground(true);
    }
    return b;
}

QComboBox* addList(QWidget* parent, const char* name, QRect tw, const QString& accessibleName,
                   const QString& tooltip) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    c->setGeometry(tw);
    c->setAccessibleName(accessibleName.isEmpty() ? tooltip : accessibleName);
    if (!tooltip.isEmpty()) c->setToolTip(tooltip);
    return c;
}

namespace {

bool isTabStop(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

// Appends the tab stops under a container, depth first. Positions are relative to the parent, so
// each container is sorted by itself, and a frame's controls enter the chain at the frame's place.
void collectInReadingOrder(QWidget* container, QList<QWidget*>& chain) {
    QList<QWidget*> kids;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child windows, such as dialogs, keep a Tab order of their own.
        if (w && !w->isWindow()) kids.push_back(w);
    }
    std::stable_sort(kids.begin(), kids.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    // Controls whose tops lie within a few pixels of a row's first one share its row.
    constexpr int RowSlack = 8;
    // The slack is measured from the row's first control, not from the previous one. Tops at 10,
    // 16 and 19 give a row of 10 and 16, while 19 starts the next, as 19 - 10 exceeds 8.
    for (qsizetype first = 0; first < kids.size();) {
        qsizetype end = first + 1;
        while (end < kids.size() && kids[end]->y() - kids[first]->y() <= RowSlack) ++end;
        std::stable_sort(kids.begin() + first, kids.begin() + end,
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        first = end;
    }
    for (QWidget* w : kids) {
        // The search stops at a tab stop, so the inner widgets of a combo box stay out of the
        // chain.
        if (isTabStop(w))
            chain.push_back(w);
        else
            collectInReadingOrder(w, chain);
    }
}

}  // namespace

void orderTabsByPosition(QWidget* form) {
    QList<QWidget*> chain;
    collectInReadingOrder(form, chain);
    // Links neighbours pairwise from the front; a chain of none or one needs no link.
    for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QString shownFixedText(QByteArrayView stored, bool bothEnds) {
    QString s = fromFixedText(stored);
    // NULs are removed wherever they stand, before the blanks are cut, so blanks in front of
    // trailing NULs go too. "  ab  " then becomes "  ab", or "ab" with bothEnds.
    s.remove(QChar(0));
    if (bothEnds) return s.trimmed();
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' ')) --end;
    return s.left(end);
}

void storeFixedText(const QString& text, std::span<char> stored, bool bothEnds) {
    const QByteArrayView bytes(stored.data(), qsizetype(stored.size()));
    // bothEnds must match the value used to fill the box, or an untouched text would look changed.
    // A field of NULs shows as empty, and storing an empty text leaves the NULs instead of writing
    // blanks.
    if (text == shownFixedText(bytes, bothEnds)) return;
    const QByteArray padded = toFixedText(text, int(stored.size()));
    std::copy(padded.begin(), padded.end(), stored.begin());
}

QByteArray arrayName(const char* name, int index) {
    return QByteArray(name) + '_' + QByteArray::number(index);
}

}  // namespace kvr

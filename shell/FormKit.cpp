/*
 * Creates the controls of the forms. Each add function makes one widget as a child of the given
 * parent, which then owns and deletes it, gives it an object name to be found by and an accessible
 * name for screen readers, and returns it so the caller can connect it.
 */
#include "shell/FormKit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kvr {

// Minimum and maximum become equal, so the user cannot resize the widget.
void setFixedTwipSize(QWidget* w, int widthTw, int heightTw) {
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
    if (textColor.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, textColor);
        l->setPalette(p);
    }
    // The width chooses the mode: above 0 the caption wraps inside the rectangle, otherwise only
    // the top left corner counts and the label grows to fit its text.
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
    // Set this before attachNumericRule, which reads the limit and replaces it by a validator.
    b->setMaxLength(maxLength);
    // Without a name of its own the box is announced by its tooltip.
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
    // In a dialog a push button is auto-default, so Enter in a text box would press one.
    b->setAutoDefault(false);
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

// For "Text12" and 1 the result is "Text12_1". The array owns the bytes: a pointer taken from it
// dies with it.
QByteArray arrayName(const char* name, int index) {
    return QByteArray(name) + '_' + QByteArray::number(index);
}

}  // namespace kvr

#pragma once
// Building forms from twip tables: 15 twips to a device-independent pixel; every control gets
// its table name as objectName and an accessible name.
#include <QByteArrayView>
#include <QColor>
#include <QRect>
#include <QString>
#include <span>

class QWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;
class QComboBox;

namespace kvr {

inline constexpr int TwipsPerPixel = 15;
constexpr int px(int twips) {
    return (twips + (twips >= 0 ? 7 : -7)) / TwipsPerPixel;
}
constexpr QRect twips(int x, int y, int w, int h) {
    return QRect(px(x), px(y), px(w), px(h));
}

// A window's client size in twips.
void setFixedTwipSize(QWidget* w, int widthTw, int heightTw);

QGroupBox* addFrame(QWidget* parent, const char* name, const QString& caption, QRect tw);
// A label sized to its text when `tw` has no width.
QLabel* addLabel(QWidget* parent, const char* name, const QString& caption, QRect tw,
                 QColor textColor = QColor());
QLineEdit* addBox(QWidget* parent, const char* name, QRect tw, int maxLength,
                  const QString& accessibleName, const QString& tooltip = QString());
QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, QRect tw,
                       QColor back = QColor());
QComboBox* addList(QWidget* parent, const char* name, QRect tw, const QString& accessibleName,
                   const QString& tooltip = QString());

// A modal window offers no minimise button, and one that the window manager minimises all the
// same (some draw the button whatever a window asks) comes straight back: minimised, it would
// hold the program's input with nothing on screen to answer.
void keepModalOnScreen(QWidget* window);

// Sets the Tab key's order of a built form to reading order: container by container, row by
// row from the top, left to right in a row; the order of creation follows the tables instead.
void orderTabsByPosition(QWidget* form);

// A fixed text of the project file as its box shows it: without the NUL bytes of a text never
// written and without the blanks after it (`bothEnds`: the blanks before it too), so the caret
// lands after the last letter and the box's limit leaves room to type on.
QString shownFixedText(QByteArrayView stored, bool bothEnds = false);
// Stores a box's text into its fixed text, padded again with blanks. While the box shows what
// the stored bytes hold they stay as they are, so a text not typed into saves byte for byte.
void storeFixedText(const QString& text, std::span<char> stored, bool bothEnds = false);

// The name of element i of a control array: "Text12_3".
QByteArray arrayName(const char* name, int index);

}  // namespace kvr

#pragma once
// The change rule of a numeric box, written once and configured per box by a NumericRule.
#include <QLineEdit>
#include <functional>

#include "doc/NumberText.h"

namespace kvr {

struct NumericRule {
    NumKind kind = NumKind::Real;
    // Whether a lone "-" may stand while a negative value is typed.
    bool allowLoneMinus = false;
    // Stores a converted value (a float's value for reals, a whole number for integers).
    std::function<void(double)> store;
    // Runs after every change of the text, converted or not (InvalidateResults).
    std::function<void()> changed;
    // Runs when the box loses the focus (ShowInputs, clamping, rewriting the box).
    std::function<void()> leave;
};

// On every change of `box`'s text: a text that is no number (and no number in progress) loses
// the character before the caret in this box, a convertible text is stored, then `changed`
// runs. The rule reads numbers by QLocale() at the moment of the change; a point typed or
// pasted is the locale's separator (acceptDecimalPoint).
void attachNumericRule(QLineEdit* box, NumericRule rule);

// A box of numbers takes a point, typed, pasted or from the keypad's decimal key, as the
// locale's decimal separator. attachNumericRule does this for its boxes; a box of numbers
// without a change rule calls it itself. The box's maximum length stays a limit of typing.
void acceptDecimalPoint(QLineEdit* box);

// Writes a text into a box as the program does: the box's handlers run only when it differs.
void setBoxText(QLineEdit* box, const QString& text);

}  // namespace kvr

#pragma once
// The change rule of a numeric box, written once and configured per box by a NumericRule.
#include <QLineEdit>
#include <functional>

#include "format/BoxRule.h"
#include "format/NumberText.h"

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
    // Whether a number may be stored; a text refused stores nothing and runs `refused` in place
    // of `changed`.
    std::function<bool(const QString&)> accepts = {};
    std::function<void()> refused = {};
};

// On every change of `box`'s text: a text that is no number (and no number in progress) loses
// the character before the caret in this box, a convertible text is stored, then `changed`
// runs. The rule reads numbers by QLocale() at the moment of the change; a point or a comma
// typed or pasted is the locale's separator (acceptDecimalPoint).
void attachNumericRule(QLineEdit* box, NumericRule rule);

// The one box binding: a numeric box edits a model field by its row's rule (BoxRule).
struct BoxBinding {
    BoxRule rule;
    // The field the box edits now (the shown layer's, for a layer box); its type is the kind.
    std::function<FieldPtr()> field;
    // After every change the rule lets through (InvalidateResults and what follows the field).
    std::function<void()> changed;
    // What Leave::ShowInputs runs.
    std::function<void()> showInputs;
    // While true the box only filters typing: the form is showing its document.
    std::function<bool()> quiet;
};
// Typing as attachNumericRule; a text outside the rule's range is not stored and changes
// nothing (an outOfRangeZero box is set to 0); leaving caps the value and rewrites the box or
// the form as the rule says.
void bindBox(QLineEdit* box, BoxBinding binding);

// A box of numbers takes a point or a comma, typed, pasted or from the keypad's decimal key, as
// the locale's decimal separator, and selects a lone "0" whenever it gains the focus (clicked
// into or reached by Tab), so that typing replaces it. attachNumericRule does this for its
// boxes; a box of numbers without a change rule calls it itself. The box's maximum length
// stays a limit of typing.
void acceptDecimalPoint(QLineEdit* box);

// Writes a text into a box as the program does: the box's handlers run only when it differs.
void setBoxText(QLineEdit* box, const QString& text);

}  // namespace kvr

#pragma once
// The data part of the one box binding: which model field a numeric box edits, of what kind,
// what it accepts and what leaving it does. The forms bind their boxes by these rows (the widget
// part is shell/NumericBox) and opening stores every value back through the same rows, so the
// rule applied while typing and the rule applied on opening are one.
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

#include "format/NumberText.h"

namespace kvr {

// The model field of a box; its type is the number kind (a real, an 8-bit or a 16-bit integer).
// A null pointer: the box stores nothing now.
using FieldPtr = std::variant<float*, std::uint8_t*, std::int16_t*>;

NumKind kindOf(FieldPtr field);
bool isNull(FieldPtr field);
// The text the box shows of the field (nothing for a null field).
QString fieldText(FieldPtr field, const QLocale& locale = numberLocale());
// Stores a value convertNumber() has checked for the field's kind.
void storeInto(FieldPtr field, double value);
// The field's value (0 for a null field).
double valueOf(FieldPtr field);

// What leaving a box does: nothing, rewrite the box from its field, or rewrite every box of the
// form (ShowInputs).
enum class Leave { None, ShowSelf, ShowInputs };

struct BoxRule {
    // Whether a lone "-" may stand while a negative value is typed.
    bool allowLoneMinus = false;
    // The text read as a number must lie in [min, max]; a text outside is not stored and
    // changes nothing, or (outOfRangeZero) the box is set to 0.
    std::optional<double> min{}, max{};
    bool outOfRangeZero = false;
    Leave leave = Leave::ShowInputs;
    // Leaving the box stores at most this.
    std::optional<double> capOnLeave{};

    bool hasRange() const { return min || max; }
    bool inRange(const QString& text, const QLocale& locale = numberLocale()) const;
};

// What the box stores when it is written `text` by the program: the converted value, 0 for a
// text outside the range of an outOfRangeZero box, or nothing.
std::optional<double> storedValue(const QString& text, NumKind kind, const BoxRule& rule,
                                  const QLocale& locale = numberLocale());

// Opening writes the field into its box and the box stores back what it shows.
void throughBox(FieldPtr field, const BoxRule& rule, const QLocale& locale = numberLocale());

// One numeric box of a module's form: its rule and the model field it edits. `at` takes the
// element the box edits (a month, a period, a wall), or the layer the layer list shows.
template <class Model>
struct BoxField {
    BoxRule rule;
    FieldPtr (*at)(Model& model, int index) = nullptr;
    bool layer = false;  // edits the layer the list shows
};

// A box as opening writes it: the box's field and its element (layer 1 for a layer box).
template <class Id>
struct BoxAt {
    Id box;
    int index;
};

}  // namespace kvr

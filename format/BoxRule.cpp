/*
 * Carries numbers between model fields and the text of their boxes. A field travels as a typed
 * pointer, and its type decides the text form, the conversion and the final cast. throughBox()
 * runs the full round: field to text, range check, conversion by kind, store.
 */
#include "format/BoxRule.h"

namespace kvr {

NumKind kindOf(FieldPtr field) {
    // The cases are positions in FieldPtr, with float* at 0 as the default; reordering the
    // variant's types means changing them here.
    switch (field.index()) {
        case 1:
            return NumKind::UInt8;
        case 2:
            return NumKind::Int16;
        default:
            return NumKind::Real;
    }
}

bool isNull(FieldPtr field) {
    return std::visit([](auto* p) { return p == nullptr; }, field);
}

QString fieldText(FieldPtr field, const QLocale& locale) {
    struct {
        const QLocale& locale;
        QString operator()(float* v) const { return v ? generalText(*v, locale) : QString(); }
        QString operator()(std::uint8_t* v) const {
            return v ? generalText(static_cast<long long>(*v), locale) : QString();
        }
        QString operator()(std::int16_t* v) const {
            return v ? generalText(static_cast<long long>(*v), locale) : QString();
        }
    } text{locale};
    return std::visit(text, field);
}

void storeInto(FieldPtr field, double value) {
    std::visit(
        [value](auto* p) {
            // The cast drops a fraction and checks no range, so the value must already fit the
            // field.
            if (p) *p = static_cast<std::remove_reference_t<decltype(*p)>>(value);
        },
        field);
}

double valueOf(FieldPtr field) {
    return std::visit([](auto* p) { return p ? static_cast<double>(*p) : 0.0; }, field);
}

bool BoxRule::inRange(const QString& text, const QLocale& locale) const {
    if (!hasRange()) return true;
    // A text that is no number lies outside any range.
    const std::optional<double> v = parseNumber(text, locale);
    return v && (!min || *v >= *min) && (!max || *v <= *max);
}

std::optional<double> storedValue(const QString& text, NumKind kind, const BoxRule& rule,
                                  const QLocale& locale) {
    // With a range of 1 to 12, "13" gives 0 if outOfRangeZero is set, even though 0 is outside
    // too, and nothing otherwise.
    if (!rule.inRange(text, locale))
        return rule.outOfRangeZero ? std::optional<double>(0) : std::nullopt;
    return convertNumber(text, kind, locale);
}

void throughBox(FieldPtr field, const BoxRule& rule, const QLocale& locale) {
    if (isNull(field)) return;
    if (const auto v = storedValue(fieldText(field, locale), kindOf(field), rule, locale))
        storeInto(field, *v);
}

}  // namespace kvr

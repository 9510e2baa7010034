#pragma once
// Numbers as the boxes and the reports show them, by the rules of a locale.
#include <QLocale>
#include <QString>
#include <optional>

namespace kvr {

// The locale with digit grouping switched off both ways (Qt groups by default under ru_RU).
QLocale numberLocale(const QLocale& base = QLocale());

// General form of a single-precision value: at most 7 significant digits, shortest text,
// the locale's decimal separator, no grouping; negative zero is "0".
QString generalText(float value, const QLocale& locale = numberLocale());
// General form of an integer field.
QString generalText(long long value, const QLocale& locale = numberLocale());

// A number printed without a format: a blank in place of the sign when not negative, one
// blank after.
QString printItem(float value, const QLocale& locale = numberLocale());
QString printItem(long long value, const QLocale& locale = numberLocale());

// A number by one of the report patterns: "0.0", "0.00", "0.000", "(0.000)", "0.00 ",
// "(0.00)" (any literal prefix/suffix around "0.0…"). Rounds half away from zero on the exact
// value; the minus stands before the literal prefix; a result that is zero carries no minus.
QString formatNumber(double value, const QString& pattern, const QLocale& locale = numberLocale());

// The text of a box read as a number under the locale; nullopt when it is none
// (empty, a lone sign, letters, a trailing separator still being typed converts too).
std::optional<double> parseNumber(const QString& text, const QLocale& locale = numberLocale());

// Whether a box may keep this text while the user types: a number, or a number in progress
// ("", "0,", "-2,", "1e", "1e-"); a lone "-" only when allowLoneMinus.
bool isNumberInProgress(const QString& text, bool allowLoneMinus,
                        const QLocale& locale = numberLocale());

}  // namespace kvr

namespace kvr {

// The model field types of the numeric boxes.
enum class NumKind { Real, UInt8, Int16 };

// Converts a box text to a field of that kind: reals must fit single precision (the value
// returned is the float's), integers round half to even and must fit the field's range.
std::optional<double> convertNumber(const QString& text, NumKind kind,
                                    const QLocale& locale = numberLocale());

}  // namespace kvr

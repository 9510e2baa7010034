#pragma once
// Text cells of the CSV files a user opens in a spreadsheet.
#include <QString>

namespace kvr {

// A text that a spreadsheet would take for a formula (=, +, -, @, a tab or a carriage return
// first) starts with an apostrophe, so that it stays a text.
QString formulaGuarded(const QString& text);

}  // namespace kvr

/*
 * Only the first character decides whether an apostrophe goes in front; an empty text returns
 * unchanged.
 */
#include "format/SheetText.h"

namespace kvr {

QString formulaGuarded(const QString& text) {
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

}  // namespace kvr

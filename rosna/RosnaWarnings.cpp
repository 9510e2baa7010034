/*
 * Turns the temperature that a result records as below the saturation formula's range into one
 * Russian sentence, giving that temperature and the formula's limit to one decimal; without such a
 * temperature the list is empty.
 */
#include "rosna/RosnaWarnings.h"

#include "format/NumberText.h"

namespace kvr::rosna {

QStringList rosnaWarnings(const RosnaResults& r, const QLocale& locale) {
    QStringList out;
    if (r.belowSaturationFormula) {
        const QLocale l = kvr::numberLocale(locale);
        out << QString::fromUtf8(
                   "E при %1 °C вычислено вне области формулы: ниже %2 °C её многочлен снова "
                   "растёт, и E там завышено")
                   .arg(kvr::formatNumber(*r.belowSaturationFormula, QStringLiteral("0.0"), l),
                        kvr::formatNumber(SaturationFormulaMinimum, QStringLiteral("0.0"), l));
    }
    return out;
}

}  // namespace kvr::rosna

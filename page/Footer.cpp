#include "page/Footer.h"

#include "base/AppInfo.h"
#include "page/ReportSurface.h"

namespace kvr {

double footerTop(ReportSurface& surface) {
    const double size = surface.fontSize();
    surface.setFontSize(5);
    const double top = surface.rangeHeight() - 3 * surface.textWidth(QStringLiteral("1"));
    surface.setFontSize(size);
    return top;
}

void prnAutors(ReportSurface& surface) {
    surface.setFontSize(5);
    surface.setCurrentY(surface.rangeHeight() - 3 * surface.textWidth(QStringLiteral("1")));
    const QString authors;  // the authors' mark is left empty
    surface.print({QStringLiteral("Программа расчётов KVR. ") + authors +
                   QStringLiteral("Версия: ") + QString::fromUtf8(kvr::VersionText) +
                   QStringLiteral("  ") +
                   kvr::generalDateText(kvr::reportNow(), surface.locale())});
}

}  // namespace kvr

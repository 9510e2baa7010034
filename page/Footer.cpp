/*
 * Prints the small footer line at the bottom of a page and shrinks a body that would run into it.
 * The body is drawn once on a measuring surface, then for real at the scale found.
 */
#include "page/Footer.h"

#include "base/AppInfo.h"
#include "page/MeasureSurface.h"
#include "page/ReportSurface.h"

namespace kvr {

double footerTop(ReportSurface& surface) {
    const double size = surface.fontSize();
    // Text width depends on the font size, so the footer's own size is set for measuring and the
    // caller's put back.
    surface.setFontSize(5);
    const double top = surface.rangeHeight() - 3 * surface.textWidth(QStringLiteral("1"));
    surface.setFontSize(size);
    return top;
}

void drawAboveTheFooter(ReportSurface& surface, const std::function<void(ReportSurface&)>& draw) {
    if (!surface.scalesBody()) {
        draw(surface);
        return;
    }
    double bottom = 0;
    {
        // The inner block ends the measuring before the real pass, since its destructor restores
        // the surface's font. `draw` runs twice and must produce the same page both times.
        MeasureSurface measure(surface);
        draw(measure);
        bottom = measure.bodyBottom();
    }
    // The body starts at the top (y = 0) and is scaled from there.
    const double top = footerTop(surface);
    // A body ending at 1000 with the footer at 900 is drawn at 0.9; one that fits keeps 1.
    surface.setBodyScale(bottom > top && top > 0 ? top / bottom : 1);
    draw(surface);
    surface.setBodyScale(1);
}

void prnAutors(ReportSurface& surface) {
    const bool drawn = surface.footerStarts();
    surface.setFontSize(5);
    // Same expression as in footerTop; the two must change together.
    surface.setCurrentY(surface.rangeHeight() - 3 * surface.textWidth(QStringLiteral("1")));
    if (!drawn) {
        surface.newLine();  // where its one line would end
        return;
    }
    const QString authors;  // the authors' mark is left empty
    surface.print({QStringLiteral("Программа расчётов KVR. ") + authors +
                   QStringLiteral("Версия: ") + QString::fromUtf8(kvr::VersionText) +
                   QStringLiteral("  ") +
                   kvr::generalDateText(kvr::reportNow(), surface.locale())});
}

}  // namespace kvr

// The document's report pages: apart from the rest of Project, so that the headless commands
// that draw nothing link without the pages and QtGui.
#include <memory>

#include "page/MeasureSurface.h"
#include "page/ReportSurface.h"
#include "project/Project.h"

namespace kvr {

void Project::draw(Module m, ReportSurface& surface) const {
    draw(modulePage(m), surface);
}

PageDrawing Project::drawing(Module module) const {
    return drawing(modulePage(module));
}

void Project::draw(ReportPage page, ReportSurface& surface) const {
    const PageEntry& e = pageEntry(page);
    const ModuleDocument& doc = module(e.module);
    const StudentData student = studentData();
    drawAboveTheFooter(surface, [&](ReportSurface& s) { e.draw(doc, s, student); });
}

PageDrawing Project::drawing(ReportPage page) const {
    // The page may be drawn after this document has changed or gone.
    auto copy = std::make_shared<const Project>(*this);
    return [copy, page](ReportSurface& s) { copy->draw(page, s); };
}

}  // namespace kvr

/*
 * Describes the report page, whose callback casts the document part to Volna's and hands ResVolna
 * its model, results and header flag.
 */
#include "volna/VolnaPages.h"

#include "volna/VolnaModule.h"
#include "volna/VolnaReport.h"

namespace kvr::volna {

const PageEntry& volnaPage() {
    static const PageEntry page{
        VolnaModule, "volna", "Volna",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const VolnaDocument& doc = document(d);
            ResVolna(s, student, doc.model, doc.state.results(), doc.state.headerAt5Points);
        }};
    return page;
}

}  // namespace kvr::volna

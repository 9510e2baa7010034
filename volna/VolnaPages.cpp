#include "volna/VolnaPages.h"

#include "volna/VolnaModule.h"
#include "volna/VolnaReport.h"

namespace kvr::volna {

namespace {

const PageEntry& ownPage() {
    static const PageEntry page{
        VolnaModule, "volna", "Volna",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const VolnaDocument& doc = document(d);
            ResVolna(s, student, doc.model, doc.state.results(), doc.state.headerAt5Points);
        }};
    return page;
}

}  // namespace

const std::vector<const PageEntry*>& volnaPages() {
    static const std::vector<const PageEntry*> pages{&ownPage()};
    return pages;
}

}  // namespace kvr::volna

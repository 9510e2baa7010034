#include "rosna/RosnaPages.h"

#include "rosna/RosnaGraph.h"
#include "rosna/RosnaModule.h"
#include "rosna/RosnaReport.h"

namespace kvr::rosna {

namespace {

const PageEntry& ownPage() {
    static const PageEntry page{
        RosnaModule, "rosna", "Rosna",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const RosnaDocument& doc = document(d);
            ResRosna(s, student, doc.model, doc.state.results());
        }};
    return page;
}

const PageEntry& graphsPage() {
    static const PageEntry page{
        RosnaModule, "rosna-graphs", "Rosna — графики",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const RosnaDocument& doc = document(d);
            ResRosnaGraphs(s, student, doc.model, doc.state.results());
        }};
    return page;
}

}  // namespace

const std::vector<const PageEntry*>& rosnaPages() {
    static const std::vector<const PageEntry*> pages{&ownPage(), &graphsPage()};
    return pages;
}

}  // namespace kvr::rosna

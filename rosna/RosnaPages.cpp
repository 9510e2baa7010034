#include "rosna/RosnaPages.h"

#include "rosna/RosnaGraph.h"
#include "rosna/RosnaModule.h"
#include "rosna/RosnaReport.h"

namespace kvr::rosna {

const PageEntry& rosnaPage() {
    static const PageEntry page{
        RosnaModule, "rosna", "Rosna",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const RosnaDocument& doc = document(d);
            ResRosna(s, student, doc.model, doc.state.results());
        }};
    return page;
}

const PageEntry& rosnaGraphsPage() {
    static const PageEntry page{
        RosnaModule, "rosna-graphs", "Rosna — графики",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const RosnaDocument& doc = document(d);
            ResRosnaGraphs(s, student, doc.model, doc.state.results());
        }};
    return page;
}

}  // namespace kvr::rosna

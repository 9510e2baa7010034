/*
 * Describes Rosna's three printed pages for the page table. Each entry has a function that views
 * the ModuleDocument as a RosnaDocument and passes its inputs and results to a report routine.
 */
#include "rosna/RosnaPages.h"

#include "rosna/RosnaGraph.h"
#include "rosna/RosnaModule.h"
#include "rosna/RosnaReport.h"
#include "rosna/ThermalReport.h"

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

// This entry alone has a second function, which is true when the document holds thermal inputs.
const PageEntry& thermalPage() {
    static const PageEntry page{
        RosnaModule, "rosna-thermal", "Rosna — теплозащита",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const RosnaDocument& doc = document(d);
            const std::optional<ThermalOutcome> out = doc.thermalOutcome();
            // The results pointer is null without a current Rosna result or after a thermal
            // refusal. It points into the local `out`, so it is valid only during this call.
            ResRosnaThermal(s, student, doc.model, doc.thermal ? &*doc.thermal : nullptr,
                            out && out->results ? &*out->results : nullptr);
        },
        [](const ModuleDocument& d) { return document(d).thermal.has_value(); }};
    return page;
}

}  // namespace

const std::vector<const PageEntry*>& rosnaPages() {
    // The entries are static locals, so these pointers stay valid.
    static const std::vector<const PageEntry*> pages{&ownPage(), &graphsPage(), &thermalPage()};
    return pages;
}

}  // namespace kvr::rosna

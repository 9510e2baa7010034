/*
 * Gives the page table one static entry whose lambda passes a document's model and results to
 * ResKomnar, which also accepts missing results.
 */
#include "komnar/KomnarPages.h"

#include "komnar/KomnarModule.h"
#include "komnar/KomnarReport.h"

namespace kvr::komnar {

const PageEntry& komnarPage() {
    static const PageEntry page{
        KomnarModule, "komnar", "Komnar",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const KomnarDocument& doc = document(d);
            ResKomnar(s, student, doc.model, doc.state.results());
        }};
    return page;
}

}  // namespace kvr::komnar

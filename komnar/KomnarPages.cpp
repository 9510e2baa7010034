#include "komnar/KomnarPages.h"

#include "komnar/KomnarModule.h"
#include "komnar/KomnarReport.h"

namespace kvr::komnar {

namespace {

const PageEntry& ownPage() {
    static const PageEntry page{
        KomnarModule, "komnar", "Komnar",
        [](const ModuleDocument& d, ReportSurface& s, const StudentData& student) {
            const KomnarDocument& doc = document(d);
            ResKomnar(s, student, doc.model, doc.state.results());
        }};
    return page;
}

}  // namespace

const std::vector<const PageEntry*>& komnarPages() {
    static const std::vector<const PageEntry*> pages{&ownPage()};
    return pages;
}

}  // namespace kvr::komnar

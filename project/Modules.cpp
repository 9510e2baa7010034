/*
 * Answers lookups over the module and page tables, in which an id is simply an index. The lists of
 * all modules and all pages are built on first use and then kept, so the tables must be complete
 * by then. Page ids remain table indices although the page list is ordered differently.
 */
#include "project/Modules.h"

namespace kvr {

const std::vector<Module>& allModules() {
    static const std::vector<Module> all = [] {
        std::vector<Module> m;
        for (std::size_t i = 0; i < moduleTable().size(); ++i) m.push_back(Module(int(i)));
        return m;
    }();
    return all;
}

int moduleCount() {
    return int(moduleTable().size());
}

// The index is not checked: the module must be one of the table's.
const ModuleEntry& moduleEntry(Module module) {
    return *moduleTable()[moduleIndex(module)];
}

std::optional<Module> moduleFromKey(QStringView key) {
    for (Module m : allModules())
        if (key == QLatin1String(moduleKey(m))) return m;
    return std::nullopt;
}

const std::vector<ReportPage>& allReportPages() {
    static const std::vector<ReportPage> all = [] {
        const std::vector<const PageEntry*>& pages = pageTable();
        std::vector<ReportPage> own, added;
        // The first page met of each module goes to own, later ones to added: pages of modules 0,
        // 0, 1 are listed as ids 0, 2, 1.
        std::vector<bool> seen(moduleTable().size(), false);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::size_t m = moduleIndex(pages[i]->module);
            (seen[m] ? added : own).push_back(ReportPage(int(i)));
            seen[m] = true;
        }
        own.insert(own.end(), added.begin(), added.end());
        return own;
    }();
    return all;
}

std::vector<ReportPage> modulePagesInOrder() {
    std::vector<ReportPage> out;
    const std::vector<const PageEntry*>& pages = pageTable();
    for (Module m : allModules())
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->module == m) out.push_back(ReportPage(int(i)));
    return out;
}

// Unchecked as well, so the -1 that modulePage can return must not be passed here.
const PageEntry& pageEntry(ReportPage page) {
    return *pageTable()[std::size_t(page)];
}

int pagePosition(ReportPage page) {
    const std::vector<ReportPage>& all = allReportPages();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == page) return int(i);
    return -1;
}

std::optional<ReportPage> pageFromKey(QStringView key) {
    for (ReportPage p : allReportPages())
        if (key == QLatin1String(pageEntry(p).key)) return p;
    return std::nullopt;
}

// Takes the module's first page in table order, which is why its own page has to be registered
// first; -1 means it has no page.
ReportPage modulePage(Module module) {
    const std::vector<const PageEntry*>& pages = pageTable();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->module == module) return ReportPage(int(i));
    return ReportPage(-1);
}

}  // namespace kvr

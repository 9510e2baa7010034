/*
 * Holds the program's document, its module forms and the viewer hook in one registry, and passes
 * calculation, opening and results through it. Factories must be registered before a form is first
 * asked for. Forms hold no model, so they and the document are replaced together.
 */
#include "ui/Forms.h"

#include <vector>

#include "project/Project.h"
#include "ui/FormKit.h"
#include "ui/ModuleForm.h"
#include "ui/MsgBox.h"

namespace kvr::Forms {

namespace {

struct Registry {
    kvr::Project project;
    // Both vectors are indexed by moduleIndex and sized from the module table, so a factory and
    // its form share one index.
    std::vector<ModuleFactory> factories = std::vector<ModuleFactory>(kvr::moduleTable().size());
    std::vector<ModuleForm*> forms = std::vector<ModuleForm*>(kvr::moduleTable().size(), nullptr);
    ViewerOpener viewer;
    Registry() { project.shownStudent = StudentData{}; }
};
Registry& reg() {
    static Registry r;
    return r;
}

}  // namespace

kvr::Project& project() {
    return reg().project;
}

void setStudent(const StudentData& student) {
    reg().project.shownStudent = student;
}

void setModuleFactory(Module m, ModuleFactory factory) {
    reg().factories[kvr::moduleIndex(m)] = std::move(factory);
}

ModuleForm* module(Module m) {
    const std::size_t i = kvr::moduleIndex(m);
    // A missing factory, or one that returns null, leaves the slot empty, and the next call tries
    // again.
    if (!reg().forms[i] && reg().factories[i]) {
        reg().forms[i] = reg().factories[i]();
        if (reg().forms[i]) kvr::keepModalOnScreen(reg().forms[i]);
    }
    return reg().forms[i];
}

ModuleForm* existing(Module m) {
    return reg().forms[kvr::moduleIndex(m)];
}

void calculate(Module m) {
    if (ModuleForm* f = existing(m)) {
        f->calculate();
        return;
    }
    const QString refused = project().calculate(m);
    if (!refused.isEmpty()) kvr::message(refused, kvr::MsgIcon::Warning);
}

void openProject(const kvr::Project& read) {
    // Forms must exist before the document changes, and showOpened() comes last because it reads
    // the opened project.
    for (Module m : kvr::allModules()) module(m);
    project().open(read);
    for (Module m : kvr::allModules())
        if (ModuleForm* f = existing(m)) f->showOpened();
}

void setViewerOpener(ViewerOpener opener) {
    reg().viewer = std::move(opener);
}

void showResults(std::optional<Module> m) {
    if (reg().viewer) reg().viewer(m);
}

void destroyAll() {
    for (auto& f : reg().forms) {
        delete f;
        // Clearing the slot lets module() build the form anew; factories and viewer stay
        // registered.
        f = nullptr;
    }
    // The main window belongs to the program, not to a document.
    kvr::Project& p = reg().project;
    kvr::Project fresh;
    fresh.shownStudent = std::move(p.shownStudent);
    p = std::move(fresh);
}

}  // namespace kvr::Forms

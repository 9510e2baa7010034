/*
 * Keeps a factory and at most one form for each of the modules 0 to 2 in a function-local
 * registry. module() runs the factory while no form exists and returns the same pointer
 * afterwards; destroyAll() deletes the forms but leaves the factories.
 */
#include "shell/Forms.h"

#include <array>

#include "shell/ModuleForm.h"
#include "shell/Module1.h"

namespace Forms {

namespace {
struct Registry {
    std::array<ModuleFactory, 3> factories;
    std::array<ModuleForm*, 3> forms{};
    ViewerOpener viewer;
    std::function<void()> viewerReset;
};
Registry& reg() {
    static Registry r;
    return r;
}
bool valid(int m) { return m >= 0 && m < 3; }
}  // namespace

void setModuleFactory(int m, ModuleFactory factory) {
    if (valid(m)) reg().factories[static_cast<std::size_t>(m)] = std::move(factory);
}

ModuleForm* module(int m) {
    if (!valid(m)) return nullptr;
    auto i = static_cast<std::size_t>(m);
    if (!reg().forms[i] && reg().factories[i]) reg().forms[i] = reg().factories[i]();
    return reg().forms[i];
}

ModuleForm* existing(int m) { return valid(m) ? reg().forms[static_cast<std::size_t>(m)] : nullptr; }

void setViewerOpener(ViewerOpener opener) { reg().viewer = std::move(opener); }

void showResults(int m) {
    if (reg().viewer) reg().viewer(m);
}

void destroyAll() {
    for (auto& f : reg().forms) {
        delete f;
        f = nullptr;
    }
    // The shared flags go with the forms, so new forms do not inherit results marked valid by
    // deleted ones.
    Module1::ResultsValid = {};
    Module1::ReportSurface = nullptr;
}

}  // namespace Forms

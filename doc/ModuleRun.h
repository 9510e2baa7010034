#pragma once
// One module of a project computed as its form computes it after the project is opened and
// "Расчёт" pressed: the input as opening leaves it in the form, then the calculation. `kvr calc`,
// `kvr check` and the group check window all compute through runModule, so they agree.
#include <QCborMap>
#include <QLocale>
#include <array>
#include <variant>

#include "doc/NumberText.h"
#include "doc/ProjectFile.h"
#include "komnar/KomnarCalc.h"
#include "report/PageRender.h"
#include "rosna/RosnaCalc.h"
#include "volna/VolnaCalc.h"

namespace kvr {

// The order of the blocks in the file and of the viewer's list.
enum class Module { Rosna = 0, Volna = 1, Komnar = 2 };
inline constexpr std::array<Module, 3> AllModules{Module::Rosna, Module::Volna, Module::Komnar};

// "rosna", "volna", "komnar": the module's key in the JSON of the commands.
const char* moduleKey(Module module);
// "Rosna", "Volna", "Komnar": the module's name on its button.
const char* moduleName(Module module);

// Each holds the input as the form holds it after opening, and the calculation's outcome.
struct RosnaRun {
    RosnaModel input;
    RosnaOutcome outcome;
};
struct VolnaRun {
    VolnaModel input;
    VolnaOutcome outcome;
};
struct KomnarRun {
    KomnarModel input;
    KomnarOutcome outcome;  // its model is the input as the run left it, which the report prints
};

struct ModuleRun {
    std::variant<RosnaRun, VolnaRun, KomnarRun> run;

    Module module() const { return static_cast<Module>(run.index()); }
    // Whether the calculation gave results; else message() is the form's warning.
    bool ok() const;
    QString message() const;
    const RosnaResults* rosna() const;
    const VolnaResults* volna() const;
    const KomnarResults* komnar() const;

    // The module's object of `kvr calc`: {"ok": true, "results": {…}} or {"ok": false, …}.
    QCborMap json() const;
    // The module's report page as the viewer draws and prints it after that calculation.
    PageDrawing report(const StudentData& student) const;
};

// `locale` rules the box texts through which opening refreshes the input.
ModuleRun runModule(const Project& project, Module module, const QLocale& locale = numberLocale());

// The student's data as the main window holds it after opening the project.
StudentData projectStudent(const Project& project);

}  // namespace kvr

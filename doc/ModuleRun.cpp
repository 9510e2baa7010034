/*
 * Computes one module of a project and gives its outcome to the callers in a uniform way.
 * runModule refreshes the stored input, calculates from it and keeps both in the variant
 * alternative of that module. The methods of ModuleRun then dispatch on that alternative to reach
 * the results, the message, the JSON or the report page.
 */
#include "doc/ModuleRun.h"

#include "komnar/KomnarJson.h"
#include "komnar/KomnarRefresh.h"
#include "komnar/KomnarReport.h"
#include "rosna/RosnaJson.h"
#include "rosna/RosnaRefresh.h"
#include "rosna/RosnaReport.h"
#include "volna/VolnaJson.h"
#include "volna/VolnaRefresh.h"
#include "volna/VolnaReport.h"

namespace kvr {

// The switch has no default, so a compiler can warn when a new module is not handled. The last
// module leaves the switch and takes the final return.
const char* moduleKey(Module module) {
    switch (module) {
        case Module::Rosna:
            return "rosna";
        case Module::Volna:
            return "volna";
        case Module::Komnar:
            break;
    }
    return "komnar";
}

const char* moduleName(Module module) {
    switch (module) {
        case Module::Rosna:
            return "Rosna";
        case Module::Volna:
            return "Volna";
        case Module::Komnar:
            break;
    }
    return "Komnar";
}

bool ModuleRun::ok() const {
    return std::visit([](const auto& r) { return r.outcome.results.has_value(); }, run);
}

QString ModuleRun::message() const {
    return std::visit([](const auto& r) { return QString::fromStdString(r.outcome.message); }, run);
}

// Null when the run is of another module or its calculation gave no results. The pointer leads
// into this object, so it must not outlive it or a new value of `run`.
const RosnaResults* ModuleRun::rosna() const {
    const auto* r = std::get_if<RosnaRun>(&run);
    return r && r->outcome.results ? &*r->outcome.results : nullptr;
}

const VolnaResults* ModuleRun::volna() const {
    const auto* r = std::get_if<VolnaRun>(&run);
    return r && r->outcome.results ? &*r->outcome.results : nullptr;
}

const KomnarResults* ModuleRun::komnar() const {
    const auto* r = std::get_if<KomnarRun>(&run);
    return r && r->outcome.results ? &*r->outcome.results : nullptr;
}

// One overload for each alternative: a module added to the variant without one here does not
// compile.
QCborMap ModuleRun::json() const {
    struct {
        QCborMap operator()(const RosnaRun& r) const { return rosnaCalcJson(r.outcome); }
        QCborMap operator()(const VolnaRun& r) const { return volnaCalcJson(r.outcome); }
        QCborMap operator()(const KomnarRun& r) const { return komnarCalcJson(r.outcome); }
    } visitor;
    return std::visit(visitor, run);
}

PageDrawing ModuleRun::report(const StudentData& student) const {
    // The drawing may outlive this run (a page drawn later, on another device): it keeps a copy.
    return [student, run = run](ReportSurface& s) {
        // Holds references only for the length of one drawing call; what they refer to is the
        // surface passed in and the copy kept by the closure. A failed calculation is still drawn,
        // with null in place of the results.
        struct {
            ReportSurface& s;
            const StudentData& student;
            void operator()(const RosnaRun& r) const {
                ResRosna(s, student, r.input, r.outcome.results ? &*r.outcome.results : nullptr);
            }
            void operator()(const VolnaRun& r) const {
                ResVolna(s, student, r.input, r.outcome.results ? &*r.outcome.results : nullptr);
            }
            void operator()(const KomnarRun& r) const {
                // A run changes its input (the window rows); the report prints it so.
                ResKomnar(s, student, r.outcome.model,
                          r.outcome.results ? &*r.outcome.results : nullptr);
            }
        } visitor{s, student};
        std::visit(visitor, run);
    };
}

// The alternative stored for a module must stand in the variant at that module's number in the
// enum, because module() casts the index back: VolnaRun is at index 1 and Module::Volna is 1.
ModuleRun runModule(const Project& p, Module module, const QLocale& locale) {
    switch (module) {
        case Module::Rosna: {
            RosnaModel input = refreshRosna(p.rosna, locale);
            // Calculated in a statement of its own, before the input is moved into the run; after
            // the move there would be nothing dependable to calculate from.
            RosnaOutcome outcome = calculateRosna(input);
            return ModuleRun{RosnaRun{std::move(input), std::move(outcome)}};
        }
        case Module::Volna: {
            VolnaModel input = refreshVolna(p.volna, locale);
            VolnaOutcome outcome = calculateVolna(input);
            return ModuleRun{VolnaRun{std::move(input), std::move(outcome)}};
        }
        case Module::Komnar:
            break;
    }
    KomnarModel input = refreshKomnar(p.komnar, locale);
    KomnarOutcome outcome = calculateKomnar(input);
    return ModuleRun{KomnarRun{std::move(input), std::move(outcome)}};
}

// The first four student fields go into StudentData by position, so their order in the project
// must match the order of its members.
StudentData projectStudent(const Project& p) {
    auto f = [&](int i) { return studentField(p.student[std::size_t(i)]); };
    return StudentData{f(0), f(1), f(2), f(3)};
}

}  // namespace kvr

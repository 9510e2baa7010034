#pragma once
// The module table: one entry per module with everything the program does with it, in the order
// of the blocks in the project file and of the viewer's list.
#include <QByteArray>
#include <QCborMap>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace kvr {

class ReportSurface;
struct Project;
struct StudentData;

enum class Module { Rosna = 0, Volna = 1, Komnar = 2 };
inline constexpr int ModuleCount = 3;
inline constexpr std::array<Module, ModuleCount> AllModules{Module::Rosna, Module::Volna,
                                                            Module::Komnar};

// The place a project holds (its city and the monthly climate as the form shows them), which
// `kvr catalogue add-place` and the climate picker add to a catalogue.
struct ProjectClimate {
    QString city;
    std::array<std::optional<double>, 12> temperature, pressure;  // °С, гПа; January first
};

struct ModuleEntry {
    Module module;
    const char* key;      // "rosna": its key in the commands' JSON and their --module value
    const char* name;     // "Rosna": its button, the viewer's list, a print job's title
    const char* caption;  // the main window's description, which its report prints as title

    // The module's block of a project as saving writes it (the file is read whole, field by
    // field: readProject).
    QByteArray (*saveBlock)(const Project&);
    // Opening: the model read becomes the model the form holds (its boxes' texts read back),
    // and the document's results stay current only where the module keeps them.
    void (*open)(Project& document, const Project& read, const QLocale& locale);
    // "Расчёт": an empty text, or the refusal message as the form shows it.
    QString (*calculate)(Project&, const QLocale& locale);
    // The module's object of `kvr calc` after a calculation.
    QCborMap (*calcJson)(const Project&);
    // The report page on `surface`, the results printed only while they are current.
    void (*draw)(const Project&, ReportSurface& surface, const StudentData& student);
    // The module's place of the project, for a climates catalogue; null when it keeps none.
    std::optional<ProjectClimate> (*climate)(const Project&) = nullptr;
};

const ModuleEntry& moduleEntry(Module module);
// The module of a key ("rosna", …); nullopt for any other text.
std::optional<Module> moduleFromKey(QStringView key);

inline const char* moduleKey(Module module) {
    return moduleEntry(module).key;
}
inline const char* moduleName(Module module) {
    return moduleEntry(module).name;
}
inline std::size_t moduleIndex(Module module) {
    return std::size_t(module);
}

// The report pages: each module's own in the modules' order, then the page a module adds
// (Rosna's graphs). The viewer's list and the --module values of `kvr report` in this order.
enum class ReportPage { Rosna = 0, Volna = 1, Komnar = 2, RosnaGraphs = 3 };
inline constexpr int ReportPageCount = 4;
inline constexpr std::array<ReportPage, ReportPageCount> AllReportPages{
    ReportPage::Rosna, ReportPage::Volna, ReportPage::Komnar, ReportPage::RosnaGraphs};

struct PageEntry {
    ReportPage page;
    Module module;     // whose calculation the page shows: "Расчёт" runs it
    const char* key;   // "rosna-graphs": its --module value of `kvr report`
    const char* name;  // "Rosna — графики": the viewer's list, a print job's title
    // The page on `surface`, the results printed only while they are current.
    void (*draw)(const Project&, ReportSurface& surface, const StudentData& student);
};

const PageEntry& pageEntry(ReportPage page);
// The page of a key ("rosna", "rosna-graphs", …); nullopt for any other text.
std::optional<ReportPage> pageFromKey(QStringView key);
// A module's own page.
inline ReportPage modulePage(Module module) {
    return ReportPage(int(module));
}

}  // namespace kvr

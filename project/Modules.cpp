#include "project/Modules.h"

#include "base/AppInfo.h"
#include "format/FixedText.h"
#include "format/NumberText.h"
#include "komnar/KomnarBlock.h"
#include "komnar/KomnarJson.h"
#include "komnar/KomnarRefresh.h"
#include "komnar/KomnarReport.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "rosna/RosnaBlock.h"
#include "rosna/RosnaGraph.h"
#include "rosna/RosnaJson.h"
#include "rosna/RosnaRefresh.h"
#include "rosna/RosnaReport.h"
#include "volna/VolnaBlock.h"
#include "volna/VolnaJson.h"
#include "volna/VolnaRefresh.h"
#include "volna/VolnaReport.h"

namespace kvr {

namespace {

QString messageOf(const std::string& text) {
    return QString::fromStdString(text);
}

// Rosna

// What the calculation reads: the names of the city and the layers are only printed.
QByteArray rosnaPhysics(rosna::RosnaModel m) {
    m.City = {};
    m.LayerName = {};
    return rosna::saveRosnaBlock(m);
}

void openRosna(Project& doc, const Project& read, const QLocale& locale) {
    doc.rosna = rosna::refreshRosna(read.rosna, locale);
    // Results computed from other input do not stay current because the boxes happen to show
    // the same texts (the layers behind the list, for instance).
    if (rosnaPhysics(doc.rosna) != rosnaPhysics(doc.rosnaState.calculated))
        doc.invalidate(Module::Rosna);
}

QString calculateRosnaOf(Project& doc, const QLocale&) {
    RosnaState& st = doc.rosnaState;
    st.ResultsValid = false;
    st.outcome = rosna::calculateRosna(doc.rosna);
    if (!st.outcome.results) return messageOf(st.outcome.message);
    st.calculated = doc.rosna;
    st.ResultsValid = true;
    return {};
}

void drawRosna(const Project& doc, ReportSurface& s, const StudentData& student) {
    rosna::ResRosna(s, student, doc.rosna, doc.rosnaState.results());
}

// Volna

void openVolna(Project& doc, const Project& read, const QLocale& locale) {
    const QByteArray before = volna::saveVolnaBlock(doc.volna);
    doc.volna = volna::refreshVolna(read.volna, locale);
    // Input that no box shows (other layers, the other side, the layer count) counts too.
    if (volna::saveVolnaBlock(doc.volna) != before) doc.invalidate(Module::Volna);
}

QString calculateVolnaOf(Project& doc, const QLocale&) {
    doc.invalidate(Module::Volna);
    VolnaState& st = doc.volnaState;
    st.outcome = volna::calculateVolna(doc.volna);
    if (!st.outcome.results) return messageOf(st.outcome.message);
    // The run drew its graph in Picture1, the header at the box's size, and left the box at 5
    // points.
    st.headerAt5Points = st.Picture1At5Points;
    st.Picture1At5Points = true;
    st.ResultsValid = true;
    return {};
}

void drawVolna(const Project& doc, ReportSurface& s, const StudentData& student) {
    volna::ResVolna(s, student, doc.volna, doc.volnaState.results(),
                    doc.volnaState.headerAt5Points);
}

// Komnar

void openKomnar(Project& doc, const Project& read, const QLocale& locale) {
    // The number of surfaces belongs to the last calculation, not to the file.
    const std::uint8_t surfaces = doc.komnar.SurfCount;
    doc.komnar = komnar::refreshKomnar(read.komnar, locale);
    doc.komnar.SurfCount = surfaces;
    doc.invalidate(Module::Komnar);
}

QString calculateKomnarOf(Project& doc, const QLocale&) {
    KomnarState& st = doc.komnarState;
    st.outcome = komnar::calculateKomnar(doc.komnar);
    // A run changes its input (the window rows), refused or not; the report prints it so.
    doc.komnar = st.outcome.model;
    st.ResultsValid = st.outcome.results.has_value();
    return st.ResultsValid ? QString() : messageOf(st.outcome.message);
}

void drawKomnar(const Project& doc, ReportSurface& s, const StudentData& student) {
    komnar::ResKomnar(s, student, doc.komnar, doc.komnarState.results());
}

std::optional<ProjectClimate> rosnaClimate(const Project& p) {
    const rosna::RosnaModel& m = p.rosna;
    ProjectClimate c;
    c.city = fromFixedText(QByteArrayView(m.City.data(), qsizetype(m.City.size())));
    c.city.remove(QChar(0));
    c.city = c.city.simplified();
    // The values as the form shows them, not the float's long tail.
    const QLocale locale = numberLocale(QLocale::c());
    for (std::size_t i = 0; i < 12; ++i) {
        const auto number = [&](float v) { return locale.toDouble(generalText(v, locale)); };
        c.temperature[i] = number(m.MonthTemp[i + 1]);
        c.pressure[i] = number(m.MonthVapourPressure[i + 1]);
    }
    return c;
}

const std::array<ModuleEntry, ModuleCount> kModules{{
    {Module::Rosna, "rosna", "Rosna", RosnaCaption,
     [](const Project& p) { return rosna::saveRosnaBlock(p.rosna); }, openRosna, calculateRosnaOf,
     [](const Project& p) { return rosna::rosnaCalcJson(p.rosnaState.outcome); }, drawRosna,
     rosnaClimate},
    {Module::Volna, "volna", "Volna", VolnaCaption,
     [](const Project& p) { return volna::saveVolnaBlock(p.volna); }, openVolna, calculateVolnaOf,
     [](const Project& p) { return volna::volnaCalcJson(p.volnaState.outcome); }, drawVolna},
    {Module::Komnar, "komnar", "Komnar", KomnarCaption,
     [](const Project& p) { return komnar::saveKomnarBlock(p.komnar); }, openKomnar,
     calculateKomnarOf,
     [](const Project& p) { return komnar::komnarCalcJson(p.komnarState.outcome); }, drawKomnar},
}};

}  // namespace

const ModuleEntry& moduleEntry(Module module) {
    return kModules[moduleIndex(module)];
}

std::optional<Module> moduleFromKey(QStringView key) {
    for (const ModuleEntry& e : kModules)
        if (key == QLatin1String(e.key)) return e.module;
    return std::nullopt;
}

namespace {

void drawRosnaGraphs(const Project& doc, ReportSurface& s, const StudentData& student) {
    rosna::ResRosnaGraphs(s, student, doc.rosna, doc.rosnaState.results());
}

PageEntry ownPage(Module m) {
    const ModuleEntry& e = kModules[moduleIndex(m)];
    return {modulePage(m), m, e.key, e.name, e.draw};
}

const std::array<PageEntry, ReportPageCount> kPages{{
    ownPage(Module::Rosna),
    ownPage(Module::Volna),
    ownPage(Module::Komnar),
    {ReportPage::RosnaGraphs, Module::Rosna, "rosna-graphs", "Rosna — графики", drawRosnaGraphs},
}};

}  // namespace

const PageEntry& pageEntry(ReportPage page) {
    return kPages[std::size_t(page)];
}

std::optional<ReportPage> pageFromKey(QStringView key) {
    for (const PageEntry& e : kPages)
        if (key == QLatin1String(e.key)) return e.page;
    return std::nullopt;
}

}  // namespace kvr

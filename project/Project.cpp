#include "project/Project.h"

#include "project/ProjectFile.h"

namespace kvr {

StudentData projectStudent(const Project& p) {
    auto f = [&](int i) { return studentField(p.student[std::size_t(i)]); };
    return StudentData{f(0), f(1), f(2), f(3)};
}

StudentData Project::studentData() const {
    return studentSource ? studentSource() : projectStudent(*this);
}

bool Project::resultsValid(Module module) const {
    switch (module) {
        case Module::Rosna:
            return rosnaState.ResultsValid;
        case Module::Volna:
            return volnaState.ResultsValid;
        case Module::Komnar:
            break;
    }
    return komnarState.ResultsValid;
}

void Project::invalidate(Module module) {
    switch (module) {
        case Module::Rosna:
            rosnaState.ResultsValid = false;
            return;
        case Module::Volna:
            // Volna's form shows the graph of its results: both go.
            volnaState.ResultsValid = false;
            volnaState.outcome.results.reset();
            return;
        case Module::Komnar:
            break;
    }
    komnarState.ResultsValid = false;
}

void Project::open(const Project& read, const QLocale& locale) {
    header = read.header;
    saved = read.saved;
    student = read.student;
    for (Module m : AllModules) moduleEntry(m).open(*this, read, locale);
}

QString Project::calculate(Module module, const QLocale& locale) {
    return moduleEntry(module).calculate(*this, locale);
}

QCborMap Project::calcJson(Module module) const {
    return moduleEntry(module).calcJson(*this);
}

void Project::draw(Module module, ReportSurface& surface) const {
    moduleEntry(module).draw(*this, surface, studentData());
}

PageDrawing Project::drawing(Module module) const {
    return drawing(modulePage(module));
}

void Project::draw(ReportPage page, ReportSurface& surface) const {
    pageEntry(page).draw(*this, surface, studentData());
}

PageDrawing Project::drawing(ReportPage page) const {
    // The page may be drawn after this document has changed or gone.
    auto copy = std::make_shared<const Project>(*this);
    return [copy, page](ReportSurface& s) { copy->draw(page, s); };
}

Project::FileRead Project::readFile(const QString& path, QString* reason, const QLocale& locale) {
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes) return FileRead::Unreadable;
    const std::optional<Project> read = readProject(*bytes, reason);
    if (!read) return FileRead::Refused;
    open(*read, locale);
    return FileRead::Done;
}

bool Project::writeFile(const QString& path, QString* error) const {
    return saveFileAtomically(path, writeProject(*this), error);
}

}  // namespace kvr

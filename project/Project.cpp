/*
 * Carries the document through opening, calculating, drawing and saving by handing each module's
 * part to its entry in the module or page table. Edits and opening clear result flags through
 * invalidate(), and a later calculate() sets them again. Unsaved changes are found by comparing
 * serialized bytes with keptContent, so markKept() has to follow each open or save.
 */
#include "project/Project.h"

#include "project/ProjectFile.h"

namespace kvr {

namespace {

QByteArray contentOf(const Project& p, const StudentData& s) {
    const std::array<FixedText25, 4> student{studentText(s.surname), studentText(s.firstName),
                                             studentText(s.patronymic), studentText(s.group)};
    // Cuts the first 24 bytes, the 16 of the header and the 8 of the date, so a new moment of
    // saving alone is no change.
    return assembleProject(p.header, p.saved, student, rosna::saveRosnaBlock(p.rosna),
                           volna::saveVolnaBlock(p.volna), komnar::saveKomnarBlock(p.komnar))
        .mid(StudentOffset);
}

}  // namespace

StudentData projectStudent(const Project& p) {
    auto f = [&](int i) { return studentField(p.student[std::size_t(i)]); };
    return StudentData{f(0), f(1), f(2), f(3)};
}

StudentData Project::studentData() const {
    return shownStudent ? *shownStudent : projectStudent(*this);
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
            // calcJson() reads the outcome without looking at ResultsValid, so clearing the flag
            // alone would leave the old results reachable.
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
    // Runs while the old models and results are still in place: the modules compare them with what
    // was read to decide whether results stay current.
    for (Module m : AllModules) moduleEntry(m).open(*this, read, locale);
}

QString Project::calculate(Module module, const QLocale& locale) {
    // What a calculation writes back into the model (Komnar's window surfaces) is no edit: a
    // document that was unchanged stays so.
    const bool unchanged = !modified();
    QString refused = moduleEntry(module).calculate(*this, locale);
    // Also after a refusal, since Komnar's model is replaced then too. A document edited before
    // the run keeps its old keptContent and still counts as modified.
    if (unchanged) markKept();
    return refused;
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
    // Copies of the drawing share this one snapshot, including the student shown and the result
    // flags.
    return [copy, page](ReportSurface& s) { copy->draw(page, s); };
}

bool Project::writeFile(const QString& path, QString* error) const {
    // Stores `student`, not `shownStudent`: texts from the boxes must be put there first.
    return saveFileAtomically(path, writeProject(*this), error);
}

QByteArray Project::content() const {
    return contentOf(*this, studentData());
}

bool Project::modified() const {
    if (!keptContent.isEmpty()) return content() != keptContent;
    // Built once, on the first call without kept content.
    static const QByteArray fresh = contentOf(Project{}, StudentData{});
    return content() != fresh;
}

}  // namespace kvr

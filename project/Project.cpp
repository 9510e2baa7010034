/*
 * Passes calculating, drawing and JSON output on to the slot of the module concerned, and finds
 * unsaved edits by serializing the document anew and comparing the bytes with keptContent. open()
 * replaces the model but leaves keptContent alone, so markKept() has to follow before edits are
 * measured against the opened state. Drawings made for later work on a snapshot, not on the live
 * document.
 */
#include "project/Project.h"

#include "project/ProjectFile.h"

namespace kvr {

namespace {

QByteArray contentOf(const Project& p, const StudentData& s) {
    const std::array<FixedText25, 4> student{studentText(s.surname), studentText(s.firstName),
                                             studentText(s.patronymic), studentText(s.group)};
    // Cutting at 24 drops the 16 header bytes and the 8 of the date, so a new moment of saving
    // alone is no change.
    return assembleProject(p.header, p.saved, student, p).mid(StudentOffset);
}

}  // namespace

StudentData projectStudent(const Project& p) {
    auto f = [&](int i) { return studentField(p.student[std::size_t(i)]); };
    return StudentData{f(0), f(1), f(2), f(3)};
}

StudentData Project::studentData() const {
    return shownStudent ? *shownStudent : projectStudent(*this);
}

std::vector<ModuleSlot> Project::freshModules() {
    std::vector<ModuleSlot> parts;
    parts.reserve(moduleTable().size());
    // The slots must stand in the table's order, because module() indexes them with moduleIndex().
    for (const ModuleEntry* e : moduleTable()) parts.emplace_back(e->create());
    return parts;
}

bool Project::resultsValid(Module m) const {
    return module(m).resultsValid();
}

void Project::invalidate(Module m) {
    module(m).invalidate();
}

void Project::open(const Project& read, const QLocale& locale) {
    header = read.header;
    saved = read.saved;
    student = read.student;
    for (Module m : allModules()) module(m).open(read.module(m), locale);
}

QString Project::calculate(Module module, const QLocale& locale) {
    // What a calculation writes back into the model (Komnar's window surfaces) is no edit: a
    // document that was unchanged stays so.
    const bool unchanged = !modified();
    QString refused = this->module(module).calculate(locale);
    // This runs after a refused calculation too. A document that already had edits keeps its old
    // keptContent, so those edits still count.
    if (unchanged) markKept();
    return refused;
}

QCborMap Project::calcJson(Module m) const {
    return module(m).calcJson();
}

void Project::draw(Module m, ReportSurface& surface) const {
    draw(modulePage(m), surface);
}

PageDrawing Project::drawing(Module module) const {
    return drawing(modulePage(module));
}

void Project::draw(ReportPage page, ReportSurface& surface) const {
    const PageEntry& e = pageEntry(page);
    e.draw(module(e.module), surface, studentData());
}

PageDrawing Project::drawing(ReportPage page) const {
    // The page may be drawn after this document has changed or gone.
    auto copy = std::make_shared<const Project>(*this);
    return [copy, page](ReportSurface& s) { copy->draw(page, s); };
}

bool Project::writeFile(const QString& path, QString* error) const {
    return saveFileAtomically(path, writeProject(*this), error);
}

QByteArray Project::content() const {
    return contentOf(*this, studentData());
}

bool Project::modified() const {
    if (!keptContent.isEmpty()) return content() != keptContent;
    // Built once, on the first call that needs it, then shared by all documents.
    static const QByteArray fresh = contentOf(Project{}, StudentData{});
    return content() != fresh;
}

}  // namespace kvr

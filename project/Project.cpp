#include "project/Project.h"

#include "project/ProjectFile.h"

namespace kvr {

namespace {

QByteArray contentOf(const Project& p, const StudentData& s) {
    const std::array<FixedText25, 4> student{studentText(s.surname), studentText(s.firstName),
                                             studentText(s.patronymic), studentText(s.group)};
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

QString Project::calculate(Module m, const QLocale& locale) {
    ModuleDocument& part = module(m);
    const QByteArray before = part.block();
    QString refused = part.calculate(locale);
    // What a calculation writes back into the model (Komnar's window surfaces) is no edit: a
    // document that was unchanged stays so. Only a block that changed needs the whole content.
    const QByteArray after = part.block();
    if (after == before) return refused;
    const QByteArray now = content();
    qsizetype at = BlocksOffset - StudentOffset;
    for (Module k : allModules()) {
        if (k == m) break;
        at += module(k).block().size();
    }
    QByteArray then = now;
    then.replace(at, after.size(), before);
    if (!modifiedContent(then)) keptContent = now;
    return refused;
}

QCborMap Project::calcJson(Module m) const {
    return module(m).calcJson();
}

bool Project::writeFile(const QString& path, QString* error) const {
    return saveFileAtomically(path, writeProject(*this), error);
}

QByteArray Project::content() const {
    return contentOf(*this, studentData());
}

bool Project::modified() const {
    return modifiedContent(content());
}

bool Project::modifiedContent(const QByteArray& c) const {
    if (!keptContent.isEmpty()) return c != keptContent;
    static const QByteArray fresh = contentOf(Project{}, StudentData{});
    return c != fresh;
}

}  // namespace kvr

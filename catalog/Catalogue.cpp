/*
 * Finds the catalogue files in the environment's data folders and merges them over the built-in
 * sample into one list of materials and one of places. Precedence rests on order alone: folders
 * are listed from least to most important, files within a folder are sorted, and each merge
 * overwrites entries with an equal key. A file that cannot be used is recorded with its reason and
 * does not stop the loading. An entry with an empty file name counts as part of the sample.
 */
#include "catalog/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "catalog/CatalogueSample.h"
#include "format/FilePaths.h"

namespace kvr {

namespace {

// A folder of the XDG lists counts only when absolute, as the lists' rules say.
QStringList absoluteFolders(const QString& list) {
    // For example, "/opt/share::data:/srv" gives /opt/share and /srv: the empty part is skipped
    // and the relative one dropped.
    QStringList out;
    for (const QString& f : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (f.startsWith(QLatin1Char('/'))) out << f;
    return out;
}

template <class Entry>
void mergeEntries(std::vector<Entry>& into, const std::vector<Entry>& from) {
    // Maps each key to its position, so a replacement keeps its place and new entries go to the
    // end: A, B merged with B', C gives A, B', C.
    QHash<QString, std::size_t> at;
    for (std::size_t i = 0; i < into.size(); ++i) at.insert(entryKey(into[i].name), i);
    for (const Entry& e : from) {
        const QString key = entryKey(e.name);
        if (const auto it = at.constFind(key); it != at.cend()) {
            into[*it] = e;
        } else {
            // The size before the push is the new entry's index; recording it lets a repeated name
            // later in the same source replace this one.
            at.insert(key, into.size());
            into.push_back(e);
        }
    }
}

}  // namespace

QStringList catalogueFolders() {
    QStringList system = absoluteFolders(qEnvironmentVariable("XDG_DATA_DIRS"));
    // The defaults also apply when the variable is set but names no absolute folder.
    if (system.isEmpty())
        system = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    const QString user = home.startsWith(QLatin1Char('/'))
                             ? home
                             : QDir::homePath() + QStringLiteral("/.local/share");
    QStringList folders;
    // The variable lists the most important folder first, so it is walked backwards: "/a:/b"
    // yields /b, then /a, then the user's folder, which overrides both.
    for (auto it = system.crbegin(); it != system.crend(); ++it)
        folders << *it + QStringLiteral("/kvr/catalogues");
    folders << user + QStringLiteral("/kvr/catalogues");
    return folders;
}

QStringList catalogueFilesIn(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists()) return {};
    QStringList files;
    // Hidden files (an editor's copy, a spreadsheet's lock) are no catalogues; a pipe or a
    // device so named is taken, to be refused with its reason when read.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::System);
    // The suffix is matched in either case, so .CSV files are taken too.
    for (const QFileInfo& fi : entries)
        if (fi.fileName().endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            files << fi.filePath();
    // By the names' bytes, so that the order is the same whatever the locale.
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return encodePath(a) < encodePath(b); });
    return files;
}

bool Catalogue::sampleOnly(CatalogueKind kind) const {
    // For a kind with no entries the answer is true, as all_of holds for an empty list.
    const auto builtin = [](const auto& e) { return e.file.isEmpty(); };
    return kind == CatalogueKind::Materials
               ? std::all_of(materials.begin(), materials.end(), builtin)
               : std::all_of(places.begin(), places.end(), builtin);
}

QString Catalogue::skippedMessage() const {
    if (skipped.empty()) return QString();
    QString text = skipped.size() == 1 ? QStringLiteral("Справочник не прочитан и пропущен:")
                                       : QStringLiteral("Справочники не прочитаны и пропущены:");
    // Each file goes on its own line, parted from the one before by a carriage return.
    for (const SkippedFile& s : skipped)
        text += QStringLiteral("\r%1 — %2").arg(printablePath(s.path), s.reason);
    return text;
}

void mergeCatalogue(Catalogue& into, const CatalogueFile& file) {
    // Materials and places are merged apart, so a material and a place of the same name do not
    // replace each other.
    mergeEntries(into.materials, file.materials);
    mergeEntries(into.places, file.places);
}

Catalogue loadCatalogue() {
    Catalogue c;
    // The sample goes in first so that any file can override it.
    mergeCatalogue(c, catalogueSample());
    for (const QString& folder : catalogueFolders()) {
        for (const QString& path : catalogueFilesIn(folder)) {
            QString error;
            const std::optional<CatalogueFile> f = readCatalogueFile(path, &error);
            if (!f) {
                c.skipped.push_back({path, error});
                continue;
            }
            // A file may be read and still be unusable; it then contributes nothing, just like one
            // that failed to read.
            if (!f->usable) {
                c.skipped.push_back({path, f->reason});
                continue;
            }
            // Problems alone do not exclude a file: they are counted and its remaining entries are
            // still merged.
            if (!f->problems.empty()) c.withProblems.push_back({path, int(f->problems.size())});
            mergeCatalogue(c, *f);
        }
    }
    return c;
}

QString entryFileText(const QString& file) {
    return file.isEmpty() ? QStringLiteral("встроенный образец") : printablePath(file);
}

}  // namespace kvr

/*
 * Builds one catalogue from the built-in texts and the CSV files of the XDG data folders, and
 * matches filter texts against its keys. loadCatalogue() stamps the files found and hands out the
 * kept catalogue while the stamps stay equal; otherwise readCatalogue() merges everything anew,
 * the least important source first, so that a later entry takes the place of an earlier one of the
 * same name. The filter's keys are computed after the last merge and lie parallel to the entries.
 * A file that cannot serve is left out whole and listed with its reason.
 */
#include "catalog/Catalogue.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <type_traits>

#include "catalog/CatalogueBuiltin.h"
#include "format/FilePaths.h"

namespace kvr {

namespace {

// A folder of the XDG lists counts only when absolute, as the lists' rules say.
QStringList absoluteFolders(const QString& list) {
    QStringList out;
    for (const QString& f : list.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (f.startsWith(QLatin1Char('/'))) out << f;
    return out;
}

// `From` not const: the file's entries are moved, not copied (a file read only to be merged).
template <class Entry, class From>
void mergeEntries(std::vector<Entry>& into, From& from, const std::vector<QString>& keys,
                  CatalogueKind kind, std::vector<Replacement>& replacements,
                  QHash<QString, std::size_t>& at) {
    // A const `From` selects the copy at compile time, so one body serves both mergeCatalogue()
    // overloads.
    constexpr bool move = !std::is_const_v<From>;
    // An empty map is filled from `into`; a filled one is taken as it is, so its indices must
    // still match `into`.
    if (at.isEmpty())
        for (std::size_t i = 0; i < into.size(); ++i) at.insert(entryKey(into[i].name), i);
    at.reserve(qsizetype(into.size() + from.size()));
    // The file's own keys serve only when there is one for each entry; otherwise each key is made
    // from the name.
    const bool keyed = keys.size() == from.size();
    for (std::size_t i = 0; i < from.size(); ++i) {
        auto& e = from[i];
        const QString key = keyed ? keys[i] : entryKey(e.name);
        if (const auto it = at.constFind(key); it != at.cend()) {
            Entry& old = into[*it];
            // Recorded before `e` is moved from, as its name is still needed. Replacing a built-in
            // entry (no file) or an earlier row of the same file leaves no record.
            if (!old.file.isEmpty() && old.file != e.file)
                replacements.push_back({kind, e.name, e.file, old.file});
            if constexpr (move)
                old = std::move(e);
            else
                old = e;
        } else {
            // The size before the push is the new entry's index: {brick, wool} merged with {wool,
            // foam} overwrites wool at 1 and adds foam at 2.
            at.insert(key, into.size());
            if constexpr (move)
                into.push_back(std::move(e));
            else
                into.push_back(e);
        }
    }
}

// What a file is for the kept catalogue: a change of its time or size reads it again.
struct FileStamp {
    QString path;
    // Stays -1 when stat() fails, which tells such a file from an empty one with size 0.
    qint64 size = -1;
    // Two guards beside the modification time: a file renamed over the old one brings another
    // inode, and an edit whose modification time was set back still moves `changed` (the ctime in
    // nanoseconds).
    qint64 seconds = 0, nanoseconds = 0, inode = 0, changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// One stamp per file in the order of reading, so comparing the whole vectors also notices a file
// added, removed or renamed.
std::vector<FileStamp> stamps() {
    std::vector<FileStamp> out;
    for (const QString& folder : catalogueFolders())
        for (const QString& path : catalogueFilesIn(folder)) {
            FileStamp s{path};
            struct stat st {};
            if (::stat(encodePath(path).constData(), &st) == 0) {
                s.size = qint64(st.st_size);
                s.seconds = qint64(st.st_mtim.tv_sec);
                s.nanoseconds = qint64(st.st_mtim.tv_nsec);
                s.inode = qint64(st.st_ino);
                s.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
            }
            out.push_back(s);
        }
    return out;
}

Catalogue readCatalogue(const std::vector<FileStamp>& files, bool searchKeys) {
    Catalogue c;
    // The built-in entries go in first, so that a file's entry can replace them.
    for (const CatalogueFile& f : builtinCatalogues()) mergeCatalogue(c, f);
    for (const FileStamp& s : files) {
        QString error;
        std::optional<CatalogueFile> f = readCatalogueFile(s.path, &error);
        if (!f) {
            c.skipped.push_back({s.path, error});
            continue;
        }
        if (!f->usable) {
            c.skipped.push_back({s.path, f->reason});
            continue;
        }
        // Counted before the move below takes the file's contents.
        if (!f->problems.empty()) c.withProblems.push_back({s.path, int(f->problems.size())});
        mergeCatalogue(c, std::move(*f));
    }
    // Only after the last merge: a replacement overwrites an entry where it stands and would leave
    // the old key beside it.
    if (searchKeys) computeSearchKeys(c);
    return c;
}

}  // namespace

QStringList catalogueFolders() {
    QStringList system = absoluteFolders(qEnvironmentVariable("XDG_DATA_DIRS"));
    // A list that names only relative folders counts as unset.
    if (system.isEmpty())
        system = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    const QString user = home.startsWith(QLatin1Char('/'))
                             ? home
                             : QDir::homePath() + QStringLiteral("/.local/share");
    QStringList folders;
    // The variable names the most important folder first, but the last one read wins: "/a:/b" is
    // read as /b, then /a, then the user's folder.
    for (auto it = system.crbegin(); it != system.crend(); ++it)
        folders << *it + QStringLiteral("/kvr/catalogues");
    folders << user + QStringLiteral("/kvr/catalogues");
    return folders;
}

QString userCatalogueFolder() {
    // The list is never empty here, since catalogueFolders() ends with the user's folder whatever
    // the environment.
    return catalogueFolders().constLast();
}

QString userPlacesFile() {
    return userCatalogueFolder() + QStringLiteral("/климат.csv");
}

QStringList catalogueFilesIn(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists()) return {};
    QStringList files;
    // Hidden files (an editor's copy, a spreadsheet's lock) are no catalogues; a pipe or a
    // device so named is taken, to be refused with its reason when read.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::System);
    for (const QFileInfo& fi : entries)
        if (fi.fileName().endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            files << fi.filePath();
    // By the names' bytes, so that the order is the same whatever the locale.
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return encodePath(a) < encodePath(b); });
    return files;
}

// True as well when the catalogue has no entry of the kind.
bool Catalogue::builtinOnly(CatalogueKind kind) const {
    const auto builtin = [](const auto& e) { return e.file.isEmpty(); };
    return kind == CatalogueKind::Materials
               ? std::all_of(materials.begin(), materials.end(), builtin)
               : std::all_of(places.begin(), places.end(), builtin);
}

QString Catalogue::replacedText(CatalogueKind kind, const QString& name,
                                const QString& file) const {
    const QString key = entryKey(name);
    // When files A, B and C hold the same name, the records are B over A and C over B, so the text
    // for C names B, not A.
    for (const Replacement& r : replacements)
        if (r.kind == kind && r.file == file && entryKey(r.name) == key)
            return QStringLiteral("заменяет запись из %1").arg(visibleText(r.replaced));
    return QString();
}

QString Catalogue::skippedMessage() const {
    if (skipped.empty()) return QString();
    QString text = skipped.size() == 1 ? QStringLiteral("Справочник не прочитан и пропущен:")
                                       : QStringLiteral("Справочники не прочитаны и пропущены:");
    // Both values go in through one arg() call, so a "%2" inside a path is not taken for a place
    // marker.
    for (const SkippedFile& s : skipped)
        text += QStringLiteral("\r%1 — %2").arg(printablePath(s.path), s.reason);
    return text;
}

namespace {

// `File` is deduced as const or not, which carries the choice between copying and moving down to
// mergeEntries().
template <class File>
void mergeFile(Catalogue& into, File& file) {
    // The keys of what is there are counted once per file, not once per entry.
    QHash<QString, std::size_t> materials, places;
    into.materials.reserve(into.materials.size() + file.materials.size());
    into.places.reserve(into.places.size() + file.places.size());
    if (!file.materials.empty())
        mergeEntries(into.materials, file.materials, file.keys, CatalogueKind::Materials,
                     into.replacements, materials);
    if (!file.places.empty())
        mergeEntries(into.places, file.places, file.keys, CatalogueKind::Climates,
                     into.replacements, places);
}

}  // namespace

void mergeCatalogue(Catalogue& into, const CatalogueFile& file) {
    mergeFile(into, file);
}

// A named rvalue reference is an lvalue, so `File` is deduced as non-const and the entries are
// moved out.
void mergeCatalogue(Catalogue& into, CatalogueFile&& file) {
    mergeFile(into, file);
}

void computeSearchKeys(Catalogue& c) {
    // Key i belongs to entry i, so both lists are rebuilt whole. The newline between a material's
    // two names keeps a filter word from matching across them, as the words are split at white
    // space.
    c.materialKeys.clear();
    c.materialKeys.reserve(c.materials.size());
    for (const MaterialEntry& m : c.materials)
        c.materialKeys.push_back(searchKey(m.name) + QLatin1Char('\n') + searchKey(m.shortName));
    c.placeKeys.clear();
    c.placeKeys.reserve(c.places.size());
    for (const PlaceEntry& p : c.places) c.placeKeys.push_back(searchKey(p.name));
}

std::shared_ptr<const Catalogue> loadCatalogue(bool searchKeys) {
    static QMutex mutex;
    // Kept until the program ends and never taken apart: freeing 100 000 entries at the exit
    // of `kvr catalogue list` would cost as much as printing them.
    static auto* keptStamps = new std::vector<FileStamp>;
    static auto* kept = new std::shared_ptr<const Catalogue>;
    // Stamped before the reading: a file changed in between no longer fits its stamp at the next
    // call and is read again.
    const std::vector<FileStamp> now = stamps();
    const QMutexLocker lock(&mutex);
    // A listing may have left the keys out; computeSearchKeys() makes one per material, so
    // differing counts show that.
    const bool keysMissing =
        searchKeys && *kept && (*kept)->materialKeys.size() != (*kept)->materials.size();
    if (!*kept || now != *keptStamps || keysMissing) {
        *kept = std::make_shared<const Catalogue>(readCatalogue(now, searchKeys));
        *keptStamps = now;
    }
    // A new reading puts another object in place; a caller still holding the earlier one keeps it
    // unchanged.
    return *kept;
}

SearchWords::SearchWords(const QString& text) {
    for (const QString& w :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words_ << searchKey(w);
    // A word whose key is empty would filter nothing, yet would make empty() false.
    words_.removeAll(QString());
}

// Words match as substrings, and a filter without words matches every key.
bool SearchWords::matches(const QString& key) const {
    return std::all_of(words_.begin(), words_.end(),
                       [&](const QString& w) { return key.contains(w); });
}

// A key that holds a longer word also holds each part of it. With "кир" here and "кирпич 120" in
// `narrower` the result is true, and what `narrower` finds lies within what this filter finds; the
// other way round it is false.
bool SearchWords::narrowedBy(const SearchWords& narrower) const {
    return std::all_of(words_.begin(), words_.end(), [&](const QString& w) {
        return std::any_of(narrower.words_.begin(), narrower.words_.end(),
                           [&](const QString& n) { return n.contains(w); });
    });
}

QString entryFileText(const QString& file) {
    return file.isEmpty() ? QStringLiteral("встроенный справочник") : visibleText(file);
}

}  // namespace kvr

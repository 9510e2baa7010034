#pragma once
// The merged catalogue: the built-in one, then the department's files system-wide, then the
// user's, a later entry of the same name replacing an earlier one.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "catalog/CatalogueFile.h"

namespace kvr {

// The folders read, in the order of reading (the last one wins): each of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share) from the least important to the most, then
// $XDG_DATA_HOME (default ~/.local/share), each with kvr/catalogues appended.
QStringList catalogueFolders();
// The user's own folder (the last of catalogueFolders()) and the file the climate picker adds
// places to.
QString userCatalogueFolder();
QString userPlacesFile();
// The *.csv files of one folder in the order of their names; none when it does not exist.
QStringList catalogueFilesIn(const QString& folder);

struct SkippedFile {
    QString path;
    QString reason;
};

struct FileWithProblems {
    QString path;
    int problems = 0;
};

// An entry of a file that took the place of an entry of another file by its name.
struct Replacement {
    CatalogueKind kind;
    QString name;
    QString file;      // the file of the entry read
    QString replaced;  // the file of the entry it replaced
};

struct Catalogue {
    std::vector<MaterialEntry> materials;
    std::vector<PlaceEntry> places;
    // The filter's keys of each entry (searchKey of its names), computed once.
    std::vector<QString> materialKeys, placeKeys;
    // Files that could not serve at all, each skipped whole.
    std::vector<SkippedFile> skipped;
    // Files read with problems (rows or values left out): the path and how many.
    std::vector<FileWithProblems> withProblems;
    // Entries of one file that replaced entries of another (the built-in ones not counted).
    std::vector<Replacement> replacements;

    // Whether every entry of the kind comes from the built-in catalogue.
    bool builtinOnly(CatalogueKind kind) const;
    // The message naming the skipped files; empty when none was skipped.
    QString skippedMessage() const;
    // "заменяет запись из …" for an entry of `file` of that name; empty when it replaced none.
    QString replacedText(CatalogueKind kind, const QString& name, const QString& file) const;
};

// Adds `file`'s entries to `into`, replacing those of the same name where they stand.
void mergeCatalogue(Catalogue& into, const CatalogueFile& file);
// The same, the file's entries moved: a file read to be merged and then let go.
void mergeCatalogue(Catalogue& into, CatalogueFile&& file);
// Fills the filter's keys of every entry.
void computeSearchKeys(Catalogue& c);
// Everything from the built-in catalogue and the folders of the environment as they are now.
// The catalogue read is kept: a later call reads the files again only when a file's time or
// size or the list of files has changed. Without `searchKeys` (a listing) the filter's keys may
// be left uncomputed.
std::shared_ptr<const Catalogue> loadCatalogue(bool searchKeys = true);

// Whether `key` (an entry's searchKey) holds every word of the filter's text, in any order.
class SearchWords {
  public:
    explicit SearchWords(const QString& text);
    bool empty() const { return words_.isEmpty(); }
    bool matches(const QString& key) const;
    // Whether every entry this filter finds is found by `narrower` too (text typed on).
    bool narrowedBy(const SearchWords& narrower) const;

  private:
    QStringList words_;
};

// How the picker and `kvr catalogue list` name an entry's file.
QString entryFileText(const QString& file);

}  // namespace kvr

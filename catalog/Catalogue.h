#pragma once
// The merged catalogue: the built-in sample, then the department's files system-wide, then the
// user's, a later entry of the same name replacing an earlier one.
#include <QString>
#include <QStringList>
#include <vector>

#include "catalog/CatalogueFile.h"

namespace kvr {

// The folders read, in the order of reading (the last one wins): each of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share) from the least important to the most, then
// $XDG_DATA_HOME (default ~/.local/share), each with kvr/catalogues appended.
QStringList catalogueFolders();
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

struct Catalogue {
    std::vector<MaterialEntry> materials;
    std::vector<PlaceEntry> places;
    // Files that could not serve at all, each skipped whole.
    std::vector<SkippedFile> skipped;
    // Files read with problems (rows or values left out): the path and how many.
    std::vector<FileWithProblems> withProblems;

    // Whether every entry of the kind comes from the built-in sample.
    bool sampleOnly(CatalogueKind kind) const;
    // The message naming the skipped files; empty when none was skipped.
    QString skippedMessage() const;
};

// Adds `file`'s entries to `into`, replacing those of the same name where they stand.
void mergeCatalogue(Catalogue& into, const CatalogueFile& file);
// Everything from the sample and the folders of the environment as it is now.
Catalogue loadCatalogue();

// How the picker and `kvr catalogue list` name an entry's file.
QString entryFileText(const QString& file);

}  // namespace kvr

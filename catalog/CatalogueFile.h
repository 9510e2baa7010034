#pragma once
// One catalogue file as the program reads it: its kind (from its columns), its entries and
// every problem with the line and the column where it stands.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalog/CatalogueEntries.h"

namespace kvr {

enum class CatalogueKind { Materials, Climates };

struct CatalogueProblem {
    int line = 0;
    int column = 0;   // the cell from 1; 0 when the problem is the line's or the file's
    QString heading;  // the column's heading as written, when there is a column
    QString text;
};

struct CatalogueFile {
    QString path;  // empty for the built-in sample
    std::optional<CatalogueKind> kind;
    // False when the file as a whole cannot serve (UTF-16, a quote never closed, no kind, a
    // required column missing, pressures in pascals): the program skips it and names it.
    bool usable = false;
    QString reason;  // why it is not usable
    std::vector<MaterialEntry> materials;
    std::vector<PlaceEntry> places;
    std::vector<CatalogueProblem> problems;  // in the order of the file
    // entryKey of each entry of the file's kind, in their order (computed once, for the merge).
    std::vector<QString> keys;

    // What `check` says besides the problems: the encoding read when it is not UTF-8, the row
    // of the headings when rows stand above it.
    QStringList notes;
    bool windows1251 = false;
    int headingLine = 0;

    // How the text is written, so that a row added to it matches.
    QStringList headings;
    bool byteOrderMark = false;
    QByteArray lineEnd = "\r\n";
    bool endsWithLineEnd = true;
    bool decimalPoint = false;  // its numbers use the point and never the comma
};

// Reads the text of a catalogue. `path` is only recorded in the entries.
CatalogueFile parseCatalogue(QByteArrayView bytes, const QString& path = QString());

// The most columns a heading row may have: more is no catalogue.
inline constexpr int CatalogueColumnLimit = 1000;
// The largest catalogue file read.
inline constexpr qint64 CatalogueReadLimit = 16 << 20;

// Reads a catalogue file (a name as FilePaths.h holds it). nullopt, with the reason in
// *error, when its bytes cannot be read at all.
std::optional<CatalogueFile> readCatalogueFile(const QString& path, QString* error,
                                               QByteArray* bytes = nullptr);

// A problem as a line of the check: "строка 4, столбец 3 (C, «Плотность»): …".
QString problemText(const CatalogueProblem& p);
// The spreadsheet's name of column n (from 1): A, B, … Z, AA, …
QString columnLetters(int n);

// A name as catalogues compare it: without regard to case and ё/е, blanks collapsed.
QString entryKey(const QString& name);
// A text as the picker's filter compares it: case, ё/е and blanks ignored.
QString searchKey(const QString& text);

// The values of a number cell: a decimal comma or point, blanks between digits, a minus that
// may be the typographic one. nullopt for a text that is no number.
std::optional<double> catalogueNumber(QStringView cell);
// A value as `kvr catalogue list` and written rows show it: the shortest text, `point` or a
// decimal comma.
QString catalogueValueText(double value, bool point = true);
// The same text added to `out`, without a string of its own.
void appendCatalogueValueText(std::u16string& out, double value, bool point = true);

}  // namespace kvr

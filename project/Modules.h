#pragma once
// The module table: what a module is, filled in by the module in its own folder and registered
// in app/ModuleTable.cpp, the one place that names every module. The document, the project
// file, the headless commands, the group check and the windows only walk the table.
//
// To add a module `x`: give it a folder x/ (model, calculation, block fields, JSON, refresh,
// report, form, as rosna/ does), fill a ModuleEntry and its ModuleDocument in x/XModule.cpp
// (the core: no QtGui type, so that a library of QtCore alone can hold it) and its pages in
// x/XPages.cpp (xPages(): a PageEntry each), then add it to the lists of app/ModuleTable.cpp
// and app/ModulePages.cpp and its form to app/ModuleRegistration.cpp. Its id (XModule) is its
// place in the table; its block follows the blocks before it in the file.
//
// To add a page to a module: one PageEntry in the module's XPages.cpp, listed in xPages() (its
// key is the --module value of `kvr report`, its name the viewer's entry); the viewer,
// `kvr report` and the group's PDFs take it from the table. Nothing else changes.
//
// To add an optional block to a module (stored after the modules' blocks, with its own tag and
// length, so that older versions ignore it): give the entry an `extraTag` and let its document
// write the block's bytes in extraBlock() (empty: the file has none) and read them in
// readExtraBlock(); its JSON, under the entry's `extraKey`, follows the modules' objects of
// dump/build (extraJson(), extraFromJson()), and only a file with the block has it.
#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "format/Fields.h"

namespace kvr {

class JsonReader;
class ReportSurface;
struct StudentData;

// A registered module: its place in the table, in the file and in the viewer's list.
enum class Module : int {};

// One value of a module in the group check: its column in the outputs.
struct ModuleCheckColumn {
    enum Kind { Number, Verdict };
    Kind kind = Number;
    int value = -1;                 // the index into ModuleCheckValues::values of a Number,
                                    // into ::verdicts of a Verdict (-1: the pass rule)
    int system = -1;                // the heating system, 0 to 4, of a per-system value
    QString terminal = {};          // the heading on a terminal
    QString window = {};            // the heading in the window (two lines at most)
    QString band = {};              // the HTML's band over the headings; equal neighbours share one
    QString html = {};              // the heading in HTML
    QString csv = {};               // the heading in CSV: the whole name on one line
    QString tip = {};               // what it means, for the tooltips
    const char* key = nullptr;      // the name of the value in JSON
    const char* pattern = nullptr;  // the number text of a value in the tables
    unsigned outputs = 0;           // CheckOutput flags (check/CheckColumns.h)
};

// What the group check keeps of a module's calculation: its values (none where a value is
// missing) and, for a module with a pass rule, the verdict.
struct ModuleCheckValues {
    std::vector<std::optional<float>> values;
    std::optional<bool> pass;
    // The module's further verdicts (a Verdict column with a `value`); none: "—", the check
    // was not asked for.
    std::vector<std::optional<bool>> verdicts = {};
};

// The number text of a value as the window's table writes it.
using CheckNumberText = std::function<QString(float value, const char* pattern)>;

// The place a project holds (its city and the monthly climate as the form shows them), which
// `kvr catalogue add-place` and the climate picker add to a catalogue.
struct ProjectClimate {
    QString city;
    std::array<std::optional<double>, 12> temperature, pressure;  // °С, гПа; January first
};

// One module's part of a document: its input model (the file's block) and its last calculation
// with whether its results are current (neither read nor written).
class ModuleDocument {
  public:
    virtual ~ModuleDocument() = default;
    virtual std::unique_ptr<ModuleDocument> clone() const = 0;

    // The block as saving writes it.
    virtual QByteArray block() const = 0;
    // The model from the block at the start of `bytes`; false with *refused saying where (the
    // offset counted from `bytes`). *length receives the bytes the block took.
    virtual bool readBlock(QByteArrayView bytes, qsizetype* length,
                           fields::BlockRefusal* refused) = 0;
    // The module's optional block after the modules' blocks: empty when the file holds none.
    virtual QByteArray extraBlock() const { return {}; }
    // Its bytes as stored; false when they are no such block (the file opens without it).
    virtual bool readExtraBlock(QByteArrayView) { return false; }
    // The optional block's object of `kvr dump` (under the entry's extraKey, after the
    // modules' objects; empty: the file has none), and read back for `kvr build`.
    virtual QCborMap extraJson() const { return {}; }
    virtual void extraFromJson(JsonReader) {}

    // The module's object of `kvr dump`, and read back for `kvr build` (a refusal lands in the
    // reader, naming the key).
    virtual QCborMap toJson() const = 0;
    virtual void fromJson(JsonReader object) = 0;

    // Opening: the model read becomes the model the form holds (its boxes' texts read back),
    // and the results stay current only where the module keeps them.
    virtual void open(const ModuleDocument& read, const QLocale& locale) = 0;
    // "Расчёт": an empty text, or the refusal message as the form shows it.
    virtual QString calculate(const QLocale& locale) = 0;
    virtual bool resultsValid() const = 0;
    // An edit of the module's input: its results are no longer printed.
    virtual void invalidate() = 0;
    // The module's object of `kvr calc` after a calculation.
    virtual QCborMap calcJson() const = 0;
    // The place the module's part holds, for a climates catalogue; none when it keeps none.
    virtual std::optional<ProjectClimate> climate() const { return std::nullopt; }
    // The values of the group check after a calculation whose results are current.
    virtual ModuleCheckValues checkValues() const = 0;
};

struct ModuleEntry {
    Module module;
    const char* key;      // "rosna": its key in the commands' JSON and their --module value
    const char* name;     // "Rosna": its button, the viewer's list, a print job's title
    const char* caption;  // the main window's description, which its report prints as title
    // A fresh document's part, as a new project holds it.
    std::unique_ptr<ModuleDocument> (*create)();
    // The block's length as the form writes it, and the shortest block the reader takes.
    int blockSize;
    int minBlockSize;
    // The group check: the module's columns, and the tooltip of one of them from the values
    // (empty: the column's own tip).
    std::vector<ModuleCheckColumn> (*checkColumns)();
    QString (*checkTip)(const ModuleCheckColumn& column, const ModuleCheckValues& values,
                        const CheckNumberText& number) = nullptr;
    // The tag of the module's optional block (4 ASCII characters); null when it has none.
    const char* extraTag = nullptr;
    // Its key in the JSON of dump and build.
    const char* extraKey = nullptr;
};

// The registered modules in the order of their blocks (app/ModuleTable.cpp).
const std::vector<const ModuleEntry*>& moduleTable();
// Every module, for `for (Module m : allModules())`.
const std::vector<Module>& allModules();
int moduleCount();
const ModuleEntry& moduleEntry(Module module);
// The module of a key ("rosna", …); nullopt for any other text.
std::optional<Module> moduleFromKey(QStringView key);

inline const char* moduleKey(Module module) {
    return moduleEntry(module).key;
}
inline const char* moduleName(Module module) {
    return moduleEntry(module).name;
}
inline std::size_t moduleIndex(Module module) {
    return std::size_t(module);
}

// A report page: a module's own or one it adds.
enum class ReportPage : int {};

struct PageEntry {
    Module module;     // whose calculation the page shows: "Расчёт" runs it
    const char* key;   // "rosna-graphs": its --module value of `kvr report`
    const char* name;  // "Rosna — графики": the viewer's list, a print job's title
    // The page on `surface` from the module's part of the document, the results printed only
    // while they are current.
    void (*draw)(const ModuleDocument& document, ReportSurface& surface,
                 const StudentData& student);
    // Whether a student's PDF of the group check carries the page (null: always).
    bool (*inReports)(const ModuleDocument& document) = nullptr;
};

// The registered pages of every module, each module's in its order, its own page first
// (app/ModulePages.cpp). A build without pages (the core alone) has none.
const std::vector<const PageEntry*>& pageTable();
// The viewer's list and the --module values of `kvr report`: each module's own page in the
// modules' order, then the pages they add.
const std::vector<ReportPage>& allReportPages();
// The pages of a student's PDF: module by module, each module's pages together.
std::vector<ReportPage> modulePagesInOrder();
const PageEntry& pageEntry(ReportPage page);
// Where the page stands in allReportPages().
int pagePosition(ReportPage page);
// The page of a key ("rosna", "rosna-graphs", …); nullopt for any other text.
std::optional<ReportPage> pageFromKey(QStringView key);
// A module's own page.
ReportPage modulePage(Module module);

}  // namespace kvr

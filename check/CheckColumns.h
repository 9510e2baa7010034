#pragma once
// The group check's columns, written once: what each one holds, its heading in every output and
// what it means. The terminal table, CSV, HTML, JSON and the window's table all take their
// columns, headings and tooltips from here, in this order.
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "check/GroupCheck.h"

namespace kvr {

enum class CheckField {
    File,
    Read,    // whether the file could be read
    Reason,  // why it could not
    Student,
    Group,
    Saved,
    Value,      // one of a module's values (ModuleCheckColumn)
    Verdict,    // a module's pass rule
    Refusal,    // the module's message when its calculation was refused
    SameInput,  // every module's group of the same input in one cell
    SameGroup,  // one module's group number
    SameSize,   // and the number of files in it
    Report,     // the PDF written, or why not
};

// The outputs that show a column.
enum CheckOutput : unsigned {
    OnTerminal = 1,
    InWindow = 2,
    InHtml = 4,
    InCsv = 8,
};

struct CheckColumn {
    CheckField field = CheckField::File;
    std::optional<Module> module = std::nullopt;
    int value = -1;                 // the module's value (ModuleCheckValues::values) of a Value
    int system = -1;                // the heating system, 0 to 4, of a per-system value
    QString terminal = {};          // the heading on a terminal
    QString window = {};            // the heading in the window (two lines at most)
    QString band = {};              // the HTML's band over the headings; equal neighbours share one
    QString html = {};              // the heading in HTML
    QString csv = {};               // the heading in CSV: the whole name on one line
    QString tip = {};               // what it means, for the tooltips
    const char* key = nullptr;      // the name of a module's value in JSON
    const char* pattern = nullptr;  // the number text of a value in the tables
    unsigned outputs = 0;

    const ModuleCheckColumn* own = nullptr;  // the module's description of a Value or Verdict

    bool isNumber() const { return pattern != nullptr; }
    bool shownIn(CheckOutput output) const { return (outputs & output) != 0; }
};

// Every column in order, and those of one output.
const std::vector<CheckColumn>& checkColumns();
std::vector<const CheckColumn*> checkColumns(CheckOutput output);

// The value of a number column in the record; none when its module was refused or the value is
// missing (no switch-off mark).
std::optional<float> columnNumber(const CheckColumn& column, const CheckRecord& record);
// Whether the module has a pass rule (a Verdict column).
bool hasPassRule(Module module);
// Whether the record passes the rule of a Verdict column; none when the record's module was not
// asked for that check (the thermal protection of a project without its inputs).
std::optional<bool> columnPass(const CheckColumn& column, const CheckRecord& record);

// "проходит", "не проходит", or "—" for none.
QString verdictText(std::optional<bool> pass);

// The record's groups of the same input: "Rosna 1 (2); Komnar 3 (5)" (the group's number and
// its number of files), empty when it has none.
QString sameInputText(const CheckResult& result, const CheckRecord& record);
// "Rosna, группа 1 (файлов: 2)"
QString sameGroupCaption(Module module, int number, const SameInputGroup& group);
// What the outputs say above the groups' lists.
QString sameInputHeading();

// A file name as every output but JSON shows it: control characters and bytes that are no
// character escaped as in messages, and the characters that set the direction of the text
// (embeddings, overrides, isolates) escaped as \uHHHH, so that no name can read as another.
QString shownName(const QString& file);
// A name between U+2068 and U+2069, so that a right-to-left name cannot reorder the text beside
// it in a line of text.
QString isolatedName(const QString& file);

}  // namespace kvr

/*
 * Builds the one ordered list of columns the group check's outputs share, and works out what a
 * record shows in them. makeColumns runs once, on the first call of checkColumns; the overload
 * with an output then picks by bit flag and hands out pointers into that list. columnNumber and
 * columnPass take such a column with a record, and the text functions below them word the
 * verdicts, same-input groups and file names.
 */
#include "check/CheckColumns.h"

#include "base/Text.h"
#include "check/CheckTexts.h"
#include "format/FilePaths.h"

namespace kvr {

using namespace checktext;

namespace {

constexpr unsigned kEverywhere = OnTerminal | InWindow | InHtml | InCsv;
constexpr unsigned kTables = InWindow | InHtml | InCsv;

// The order of the push_back calls is the order of the columns in the outputs. A heading left out
// stays empty, so each entry fills those of the outputs it names.
std::vector<CheckColumn> makeColumns() {
    using F = CheckField;
    std::vector<CheckColumn> c;
    const QString project = u(ProjectHeading);
    c.push_back({.field = F::File,
                 .terminal = u(FileHeading),
                 .window = u(FileHeading),
                 .band = project,
                 .html = u(FileHeading),
                 .csv = u(FileHeading),
                 .tip = u(FileTip),
                 .outputs = kEverywhere});
    c.push_back({.field = F::Read, .csv = u(ReadHeading), .outputs = InCsv});
    c.push_back({.field = F::Reason, .csv = u(ReasonHeading), .outputs = InCsv});
    // File and Student are neighbours in HTML, since Read and Reason go to CSV alone, so their
    // equal bands join into one.
    c.push_back({.field = F::Student,
                 .terminal = u(StudentHeading),
                 .window = u(StudentHeading),
                 .band = project,
                 .html = u(StudentHeading),
                 .csv = u(StudentHeading),
                 .tip = u(StudentTip),
                 .outputs = kEverywhere});
    c.push_back({.field = F::Group,
                 .terminal = u(GroupHeading),
                 .window = u(GroupHeading),
                 .html = u(GroupHeading),
                 .csv = u(GroupHeading),
                 .tip = u(GroupTip),
                 .outputs = kEverywhere});
    c.push_back({.field = F::Saved,
                 .window = u(SavedHeading),
                 .html = u(SavedHeading),
                 .csv = u(SavedHeading),
                 .tip = u(SavedTip),
                 .outputs = kTables});

    // Each module's values as it lists them, then why it was refused. The columns point into
    // the modules' lists, made once.
    static const std::vector<std::vector<ModuleCheckColumn>> owned = [] {
        std::vector<std::vector<ModuleCheckColumn>> o;
        // A module without a checkColumns function gets an empty list and is not skipped, so that
        // positions still match moduleIndex. This needs allModules to list the modules in that
        // order.
        for (Module m : allModules())
            o.push_back(moduleEntry(m).checkColumns ? moduleEntry(m).checkColumns()
                                                    : std::vector<ModuleCheckColumn>{});
        return o;
    }();
    for (Module m : allModules()) {
        const ModuleEntry& e = moduleEntry(m);
        // Taken by reference because own keeps the address of o: a copy made by the loop would be
        // gone after each pass.
        for (const ModuleCheckColumn& o : owned[moduleIndex(m)])
            c.push_back({.field = o.kind == ModuleCheckColumn::Verdict ? F::Verdict : F::Value,
                         .module = m,
                         .value = o.value,
                         .system = o.system,
                         .terminal = o.terminal,
                         .window = o.window,
                         .band = o.band,
                         .html = o.html,
                         .csv = o.csv,
                         .tip = o.tip,
                         .key = o.key,
                         .pattern = o.pattern,
                         .outputs = o.outputs,
                         .own = &o});
        // Added even for a module that lists no columns of its own.
        c.push_back({.field = F::Refusal,
                     .module = m,
                     .csv = u(e.name) + u(RefusalSuffix),
                     .outputs = InCsv});
    }

    c.push_back({.field = F::SameInput,
                 .terminal = u(SameHeading),
                 .window = u(SameWindowHeading),
                 .html = u(SameHeading),
                 .tip = u(SameTip),
                 .outputs = OnTerminal | InWindow | InHtml});
    // CSV splits the combined cell above into a group number and a file count for each module: two
    // modules would make four columns.
    for (Module m : allModules()) {
        const QString same = u(SameCsvPrefix) + u(moduleName(m));
        c.push_back({.field = F::SameGroup,
                     .module = m,
                     .csv = same + u(SameGroupSuffix),
                     .outputs = InCsv});
        c.push_back({.field = F::SameSize,
                     .module = m,
                     .csv = same + u(SameCountSuffix),
                     .outputs = InCsv});
    }
    c.push_back({.field = F::Report, .csv = u(PdfHeading), .outputs = InCsv});
    return c;
}

}  // namespace

const std::vector<CheckColumn>& checkColumns() {
    static const std::vector<CheckColumn> columns = makeColumns();
    return columns;
}

// The pointers stay valid because they lead into the static list, which is not changed once built.
std::vector<const CheckColumn*> checkColumns(CheckOutput output) {
    std::vector<const CheckColumn*> out;
    for (const CheckColumn& c : checkColumns())
        if (c.shownIn(output)) out.push_back(&c);
    return out;
}

// The order of the tests matters: column.module is checked before it is dereferenced, and the
// record's module is looked at after r.read(). An index past the end gives none: value 3 in a list
// of three.
std::optional<float> columnNumber(const CheckColumn& column, const CheckRecord& r) {
    if (!column.isNumber() || !column.module || !r.read() || !r.module(*column.module).ok)
        return std::nullopt;
    if (column.field != CheckField::Value || column.value < 0) return std::nullopt;
    const std::vector<std::optional<float>>& v = r.module(*column.module).values.values;
    return std::size_t(column.value) < v.size() ? v[std::size_t(column.value)] : std::nullopt;
}

// The column list itself decides, so a module gains a pass rule by listing a Verdict column.
bool hasPassRule(Module module) {
    for (const CheckColumn& c : checkColumns())
        if (c.field == CheckField::Verdict && c.module == module) return true;
    return false;
}

// A negative value asks for the module's overall pass, where a missing answer counts as false.
// Otherwise value picks one verdict, and a missing one stays none: index 2 in a list of two gives
// none, which verdictText shows as NoVerdict. Neither r.read() nor ok is looked at, so a caller
// that must tell a refused module from a failing one tests them itself.
std::optional<bool> columnPass(const CheckColumn& column, const CheckRecord& r) {
    if (!column.module) return false;
    const ModuleCheckValues& v = r.module(*column.module).values;
    if (column.value < 0) return v.pass.value_or(false);
    return std::size_t(column.value) < v.verdicts.size() ? v.verdicts[std::size_t(column.value)]
                                                         : std::nullopt;
}

QString verdictText(std::optional<bool> pass) {
    if (!pass) return u(NoVerdict);
    return *pass ? u(PassesText) : u(FailsText);
}

// A module in which the record has no group adds no part, so a record without groups gives an
// empty text, with no stray separators.
QString sameInputText(const CheckResult& result, const CheckRecord& r) {
    QStringList parts;
    for (Module m : allModules())
        if (const SameInputGroup* g = result.groupOf(r, m))
            parts << QStringLiteral("%1 %2 (%3)")
                         .arg(u(moduleName(m)))
                         .arg(r.sameInput[std::size_t(m)])
                         .arg(g->size());
    return parts.join(QStringLiteral("; "));
}

// Each arg fills the lowest marker left, so SameGroupCaption must number its markers as name,
// group number, file count.
QString sameGroupCaption(Module module, int number, const SameInputGroup& group) {
    return u(SameGroupCaption).arg(u(moduleName(module))).arg(number).arg(group.size());
}

QString sameInputHeading() {
    return u(SameInputHeading);
}

QString shownName(const QString& file) {
    return visibleText(file);
}

// The name is escaped before the marks are added. The other way round the marks would be escaped
// too, and a U+2069 inside a raw name could close the isolate early.
QString isolatedName(const QString& file) {
    return QChar(0x2068) + shownName(file) + QChar(0x2069);
}

}  // namespace kvr

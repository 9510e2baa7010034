// The group check as CSV for a spreadsheet.
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <charconv>
#include <cmath>

#include "base/AppInfo.h"
#include "check/CheckColumns.h"
#include "check/CheckTexts.h"
#include "check/CheckWriterKit.h"
#include "check/CheckWriters.h"
#include "format/JsonValues.h"
#include "format/NumberText.h"
#include "format/SheetText.h"
#include "page/Footer.h"

namespace kvr {

using namespace checktext;

using namespace checkwriters;

namespace {

// A text that a spreadsheet would take for a formula starts with an apostrophe.
QString csvText(const QString& s) {
    // The formula guard comes first, so that an added apostrophe ends up inside the quotes and not
    // before them.
    QString t = formulaGuarded(s);
    // The semicolon separates the fields here, so it forces quotes just as a quote or a line break
    // does. Blanks at either end are quoted too, for readers that would strip them.
    if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) ||
        t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) || t != t.trimmed()) {
        // Inner quotes are doubled before the outer ones go on, or the outer ones would be doubled
        // as well: a;"b" becomes "a;""b""".
        t.replace(QLatin1String("\""), QLatin1String("\"\""));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}

// ---- HTML ----

}  // namespace

// Writes a heading line and then a line per record, with fields in the order of the chosen
// columns. Each way through the inner loop must add exactly one field, or the later values of that
// line would stand under the wrong headings.
QByteArray checkCsv(const CheckResult& result, const QLocale& locale) {
    // The report column is kept only when at least one record has a report or a reason for lacking
    // one.
    const bool reports = std::any_of(
        result.records.begin(), result.records.end(),
        [](const CheckRecord& r) { return !r.report.isEmpty() || !r.reportError.isEmpty(); });
    std::vector<const CheckColumn*> columns;
    for (const CheckColumn* c : checkColumns(InCsv))
        if (reports || c->field != CheckField::Report) columns.push_back(c);

    // The byte order mark lets a spreadsheet recognise the text as UTF-8.
    QString out = QChar(0xFEFF);
    // The fields are joined as they come, so free text has to pass csvText before it gets here.
    auto addLine = [&](const QStringList& fields) {
        out += fields.join(QLatin1Char(';'));
        out += QStringLiteral("\r\n");
    };
    QStringList head;
    for (const CheckColumn* c : columns) head << csvText(c->csv);
    addLine(head);
    for (const CheckRecord& r : result.records) {
        QStringList f;
        for (const CheckColumn* c : columns) {
            const bool refused = c->module && r.read() && !r.module(*c->module).ok;
            // This first switch holds the columns that are also filled for a file that could not
            // be read. Its continue moves on to the next column, past the blank field below.
            switch (c->field) {
                case CheckField::File:
                    // Each field is a paragraph of its own to a spreadsheet: escaping the name is
                    // enough to keep its direction to itself.
                    f << csvText(shownName(r.file));
                    continue;
                case CheckField::Read:
                    f << (r.read() ? u(YesCell) : u(NoCell));
                    continue;
                case CheckField::Reason:
                    f << csvText(r.error);
                    continue;
                default:
                    break;
            }
            // An unread file still gets an empty field for each remaining column, which keeps its
            // line as long as the others.
            if (!r.read()) {
                f << QString();
                continue;
            }
            const SameInputGroup* same = c->module ? result.groupOf(r, *c->module) : nullptr;
            switch (c->field) {
                case CheckField::Student:
                    f << csvText(r.student);
                    break;
                case CheckField::Group:
                    f << csvText(r.group);
                    break;
                case CheckField::Saved:
                    f << (hasDate(r) ? isoDate(r.saved, QLatin1Char(' ')) : QString());
                    break;
                case CheckField::Verdict:
                    // A refused module has an empty verdict here; its message goes to the refusal
                    // column instead.
                    f << (refused ? QString() : verdictText(columnPass(*c, r)));
                    break;
                case CheckField::Refusal:
                    f << (refused ? csvText(r.module(*c->module).message) : QString());
                    break;
                case CheckField::SameGroup:
                    // The number counts the groups within this column's module, so it identifies a
                    // group only together with the module.
                    f << (same ? QString::number(r.sameInput[std::size_t(*c->module)]) : QString());
                    break;
                case CheckField::SameSize:
                    f << (same ? QString::number(same->size()) : QString());
                    break;
                case CheckField::Report:
                    f << csvText(r.report.isEmpty() ? r.reportError : r.report);
                    break;
                default: {
                    const std::optional<float> v = columnNumber(*c, r);
                    f << (v ? shortestText(*v, locale) : QString());
                }
            }
        }
        addLine(f);
    }
    return out.toUtf8();
}

}  // namespace kvr

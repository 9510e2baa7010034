// The group check as one HTML page.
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
#include "page/Footer.h"

namespace kvr {

using namespace checktext;

using namespace checkwriters;

namespace {

// Builds the group check as one HTML page, appended piece by piece to a UTF-8 buffer that is
// returned as bytes. checkHtml writes the head, the summary, a table with a row per record, the
// lists of files with the same input and last the script, which looks the table up as soon as it
// runs. The cells and the script share a contract: data-type on a heading chooses the comparison,
// data-v on a cell is its sort key and data-i on a row is its original place. Ids made from record
// and group numbers link the rows and the lists both ways. Names, messages and other free text of
// the records are escaped before they enter the markup.
QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// A page of a large group is long: its text is kept as UTF-8 from the start, not first as UTF-16.
struct Utf8Text {
    QByteArray bytes;
    Utf8Text& operator+=(const QString& text) {
        bytes += text.toUtf8();
        return *this;
    }
};

// A file name in its own direction, every character visible.
QString htmlName(const QString& file) {
    // Only the name is escaped, before the tags go round it. The result is markup, so callers
    // insert it as it is and must not escape it again.
    return QStringLiteral("<bdi>") + esc(shownName(file)) + QStringLiteral("</bdi>");
}

// Gives the link from the page to a report, relative to the page's folder, so that both can be
// moved together. For a page /a/out/check.html and a report /a/pdf/x.pdf it is ../pdf/x.pdf.
// Without a page path the current folder is the base.
QString linkTo(const QString& htmlPath, const QString& pdf) {
    const QString from =
        htmlPath.isEmpty() ? QDir::currentPath() : QFileInfo(htmlPath).absolutePath();
    const QString target = QFileInfo(pdf).absoluteFilePath();
    // The path is split before it is encoded, because percent encoding would turn the slashes
    // between the names into %2F as well.
    QStringList parts = QDir(from).relativeFilePath(target).split(QLatin1Char('/'));
    // The bytes of each name, whatever their encoding.
    for (QString& p : parts) p = QString::fromLatin1(encodePath(p).toPercentEncoding());
    return parts.join(QLatin1Char('/'));
}

// The headings, the file and the student stay in view when the table scrolls (the script sets
// the offsets of the second heading row and the second column); long texts wrap in their cells.
const char* const kStyle = R"(
body{font-family:"Liberation Sans",Arial,sans-serif;font-size:13px;margin:16px;color:#111}
h1{font-size:20px;margin:0 0 6px}
h2{font-size:16px;margin:18px 0 6px}
h3{font-size:13px;margin:10px 0 4px}
p.made{color:#555;margin:0 0 10px}
ul.summary{margin:0 0 14px;padding-left:18px}
section.group ul{margin:0;padding-left:18px}
div.wrap{overflow:auto;max-height:calc(100vh - 32px);max-width:100%;width:max-content}
table{border-collapse:separate;border-spacing:0;border-top:1px solid #bbb;border-left:1px solid #bbb}
th,td{border-right:1px solid #bbb;border-bottom:1px solid #bbb;padding:3px 6px;vertical-align:top;background:#fff}
td{white-space:nowrap}
thead th{background:#e6ecf5;position:sticky;top:0;z-index:2}
thead tr.keys th{cursor:pointer;user-select:none;white-space:nowrap}
thead tr.keys th:hover,thead tr.keys th:focus{background:#cdd9ec}
thead tr.keys th[aria-sort=ascending]::after{content:" \25B2"}
thead tr.keys th[aria-sort=descending]::after{content:" \25BC"}
tr.keys th:nth-child(-n+2),tbody td:nth-child(-n+2){position:sticky;left:0;z-index:1}
tr.groups th:first-child{position:sticky;left:0;z-index:3}
tr.keys th:nth-child(-n+2){z-index:3}
tbody td:nth-child(-n+2){box-shadow:inset -1px 0 #bbb}
td.file{white-space:normal;overflow-wrap:anywhere;min-width:14em;max-width:22em}
td.who{white-space:normal;min-width:11em;max-width:14em}
td.date{white-space:normal;min-width:6em}
td.num{text-align:right;white-space:nowrap}
td.pass{color:#0a5a0a}
td.fail{background:#f6c4c4;color:#8b0000;font-weight:bold}
td.refused{background:#ffdca8;color:#6b3a00}
td.msg,td.why{white-space:normal;overflow-wrap:anywhere;min-width:9em;max-width:16em}
td.same{background:#fff3b0;white-space:nowrap}
tr.unreadable td{background:#d9d9d9;color:#7a0000}
tr.unreadable td.why{font-weight:bold}
)";

// Sorting moves the existing rows and starts ascending; a second click on the same heading
// reverses it. Empty keys go last both ways, since their comparison is not multiplied by the
// direction: 2, empty, 1 sorts to 1, 2, empty and then to 2, 1, empty. Equal keys fall back to
// data-i, which makes the order definite. The pin function measures the first heading row and the
// first column to place the sticky cells, and runs again when the window changes size.
const char* const kScript = R"(
(function(){
var table=document.getElementById('records');
var band=table.tHead.rows[0];
var heads=table.tHead.rows[1].cells;
var order={col:-1,dir:1};
function pin(){
var top=band.offsetHeight+'px',left=heads[0].offsetWidth+'px';
for(var i=0;i<heads.length;i++)heads[i].style.top=top;
heads[1].style.left=left;
var rows=table.tBodies[0].rows;
for(var r=0;r<rows.length;r++)if(rows[r].cells.length>1)rows[r].cells[1].style.left=left;
}
function key(cell){var v=cell.getAttribute('data-v');return v===null?cell.textContent.trim():v;}
function sortBy(col){
var body=table.tBodies[0];
var rows=Array.prototype.slice.call(body.rows);
var dir=order.col===col?-order.dir:1;
order={col:col,dir:dir};
var numeric=heads[col].getAttribute('data-type')==='num';
rows.sort(function(a,b){
var x=key(a.cells[col]),y=key(b.cells[col]);
var c;
if(x===''||y===''){c=(x==='')-(y==='');if(c!==0)return c;}
else{c=numeric?parseFloat(x)-parseFloat(y):x.localeCompare(y,'ru',{numeric:true});if(c!==0)return c*dir;}
return a.getAttribute('data-i')-b.getAttribute('data-i');
});
rows.forEach(function(r){body.appendChild(r);});
for(var i=0;i<heads.length;i++)heads[i].setAttribute('aria-sort',i===col?(dir>0?'ascending':'descending'):'none');
}
Array.prototype.forEach.call(heads,function(h,i){
h.tabIndex=0;
h.addEventListener('click',function(){sortBy(i);});
h.addEventListener('keydown',function(e){if(e.key==='Enter'||e.key===' '){e.preventDefault();sortBy(i);}});
});
pin();
window.addEventListener('resize',pin);
})();
)";

}  // namespace

// Makes the page and returns it without writing a file; htmlPath serves only to work out the links
// to the reports. The groups and the summary are taken from the result as they stand, so they must
// be filled in before the call.
QByteArray checkHtml(const CheckResult& result, const QLocale& locale, const QString& htmlPath) {
    // The style and the script pin the first two columns, and the rows of unread files write the
    // name and the reason there. A change to the order of these columns has to be matched in all
    // three places.
    const std::vector<const CheckColumn*> columns = checkColumns(InHtml);
    // The interface is Russian whatever the locale; only the numbers follow it.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    Utf8Text h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n");
    // Nothing from outside: styles and the sorting script are inline, nothing else loads.
    h += QStringLiteral(
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n");
    h += QStringLiteral("<title>") + u(ReportTitle) + QStringLiteral(" — KVR</title>\n<style>") +
         QString::fromUtf8(kStyle) + QStringLiteral("</style>\n</head>\n<body>\n<h1>") +
         u(ReportTitle) + QStringLiteral("</h1>\n");
    h += QStringLiteral("<p class=\"made\">%1</p>\n")
             .arg(u(MadeByText)
                      .arg(u(VersionText), esc(russian.toString(reportNow(), u(MadeDateFormat)))));
    const CheckSummary& s = result.summary;
    h += QStringLiteral("<ul class=\"summary\">\n");
    h += QStringLiteral("<li id=\"files\">") +
         u(FilesSummary).arg(s.files).arg(s.read).arg(s.files - s.read) +
         (result.cancelled ? u(CancelledNote) : QString()) + QStringLiteral("</li>\n");
    // The failures are derived as ok minus pass, so a module that refused a file counts in neither
    // number: with ok = 10 and pass = 7 the line shows 7 and 3. Modules without a pass rule show
    // only how many were done.
    for (Module m : allModules()) {
        const int ok = s.ok[moduleIndex(m)], pass = s.pass[moduleIndex(m)];
        h += QStringLiteral("<li id=\"%1\">").arg(u(moduleKey(m))) +
             u(ModuleDoneText).arg(u(moduleName(m))).arg(ok);
        if (hasPassRule(m)) h += u(PassCount).arg(pass) + u(FailCount).arg(ok - pass);
        h += QStringLiteral("</li>\n");
    }
    h += QStringLiteral("</ul>\n");

    // The table scrolls in a box of its own, so that its headings and its first columns stay in
    // view both ways.
    h += QStringLiteral(
        "<div class=\"wrap\" id=\"wrap\">\n<table id=\"records\">\n<thead>\n<tr class=\"groups\">");
    // Neighbouring columns with the same band share one heading cell: bands A, A, B give a cell
    // spanning two columns and a plain one. Only neighbours are joined, so a band whose columns
    // were separated would get several headings.
    for (std::size_t i = 0; i < columns.size();) {
        std::size_t span = 1;
        while (i + span < columns.size() && columns[i + span]->band == columns[i]->band) ++span;
        h += QStringLiteral("<th%1>%2</th>")
                 .arg(span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(span) : QString(),
                      esc(columns[i]->band));
        i += span;
    }
    h += QStringLiteral("</tr>\n<tr class=\"keys\">");
    for (const CheckColumn* c : columns)
        h += QStringLiteral("<th scope=\"col\"%1%2 aria-sort=\"none\">%3</th>")
                 .arg(c->isNumber() ? QStringLiteral(" data-type=\"num\"") : QString(),
                      c->tip.isEmpty() ? QString()
                                       : QStringLiteral(" title=\"%1\"").arg(esc(c->tip)),
                      esc(c->html));
    h += QStringLiteral("</tr>\n</thead>\n<tbody>\n");

    // A number cell holds the value twice: data-v has the shortest exact form with a decimal
    // point, which parseFloat in the script can read, and the visible text follows the pattern and
    // the locale. Sorting thus works on the full value, not on the rounded one.
    auto num = [&](float v, const char* pattern) {
        char buf[32];
        // A negative zero is written as plain 0 in the key. The buffer is ample, as the shortest
        // form of a float takes about 15 characters at most.
        const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0f : v);
        return QStringLiteral("<td class=\"num\" data-v=\"%1\">%2</td>")
            .arg(QString::fromLatin1(buf, int(r.ptr - buf)), esc(patternText(v, pattern, locale)));
    };
    // Makes the anchor of a group from the module's key and the group's number, counted from 1.
    // The rows link to it and the lists below carry it as their id, so both must use the same
    // numbering.
    auto groupId = [](Module m, int n) {
        return QStringLiteral("same-%1-%2").arg(QLatin1String(moduleKey(m))).arg(n);
    };
    const int keyColumns = int(columns.size());
    // The index of a record becomes its row id and its data-i. The group lists hold the same
    // indices, so their links reach the right row even after sorting.
    for (int i = 0; i < int(result.records.size()); ++i) {
        const CheckRecord& r = result.records[std::size_t(i)];
        QString fileCell = htmlName(r.file);
        // Both values go in with one arg call. An encoded link may contain sequences such as %20,
        // which a second call would take for a place marker.
        if (!r.report.isEmpty())
            fileCell = QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(esc(linkTo(htmlPath, r.report)), fileCell);
        // The reason for a missing report is shown as a tooltip on a short note behind the name.
        if (!r.reportError.isEmpty())
            fileCell +=
                QStringLiteral(" <span class=\"refused\" title=\"%1\">").arg(esc(r.reportError)) +
                u(NoPdfNote) + QStringLiteral("</span>");
        if (!r.read()) {
            // The row number goes in first, then the file cell and the reason together, so that
            // percent signs in a link or a name are not taken for markers. The empty data-v sorts
            // unread files after the others in the second column.
            h += (QStringLiteral(
                      "<tr class=\"unreadable\" id=\"r%1\" data-i=\"%1\"><td "
                      "class=\"file\">%2</td><td class=\"why\" data-v=\"\" title=\"%3\">") +
                  u(UnreadPrefix) + QStringLiteral("%3</td>"))
                     .arg(i)
                     .arg(fileCell, esc(r.error));
            // The first two cells are already written. The rest are filled up because the script
            // reads the cell of the sorted column in every row.
            for (int c = 2; c < keyColumns; ++c) h += QStringLiteral("<td></td>");
            h += QStringLiteral("</tr>\n");
            continue;
        }
        h += QStringLiteral("<tr id=\"r%1\" data-i=\"%1\">").arg(i);
        // Remembers the module whose refusal was written last, so a refused module with three
        // columns gives the message once and then two empty cells. This relies on the columns of a
        // module standing side by side.
        std::optional<Module> refusedShown;
        for (const CheckColumn* c : columns) {
            // The refusal is handled before the switch, so the cases below meet only columns
            // without a module or with one that succeeded.
            if (c->module && !r.module(*c->module).ok) {
                // The message stands in the module's first cell; an empty key sorts a refused
                // module with the values that are missing.
                if (refusedShown != c->module)
                    h +=
                        QStringLiteral("<td class=\"refused msg\" data-v=\"\" title=\"%1\">%1</td>")
                            .arg(esc(r.module(*c->module).message));
                else
                    h += QStringLiteral("<td class=\"refused\"></td>");
                refusedShown = c->module;
                continue;
            }
            switch (c->field) {
                case CheckField::File:
                    h += QStringLiteral("<td class=\"file\">%1</td>").arg(fileCell);
                    break;
                case CheckField::Student:
                    h += QStringLiteral("<td class=\"who\">%1</td>").arg(esc(r.student));
                    break;
                case CheckField::Group:
                    h += QStringLiteral("<td>%1</td>").arg(esc(r.group));
                    break;
                case CheckField::Saved:
                    // The ISO text is the sort key, while the reader sees the date in Russian
                    // form. Without a date the cell is empty and sorts last.
                    h += hasDate(r) ? QStringLiteral("<td class=\"date\" data-v=\"%1\">%2</td>")
                                          .arg(isoDate(r.saved, QLatin1Char('T')),
                                               esc(generalDateText(r.saved, russian)))
                                    : QStringLiteral("<td></td>");
                    break;
                case CheckField::Verdict:
                    // The verdict has three states: the first test asks whether there is one at
                    // all, the second whether it is a pass. Columns without a verdict get the
                    // class none.
                    h += QStringLiteral("<td class=\"%1\">%2</td>")
                             .arg(!columnPass(*c, r)   ? QStringLiteral("none")
                                  : *columnPass(*c, r) ? QStringLiteral("pass")
                                                       : QStringLiteral("fail"),
                                  verdictText(columnPass(*c, r)));
                    break;
                case CheckField::SameInput: {
                    QStringList links;
                    for (Module m : allModules())
                        if (const SameInputGroup* g = result.groupOf(r, m)) {
                            // The stored number must be the group's place in its module's list,
                            // counted from 1, or the link would lead to another group.
                            const int n = r.sameInput[std::size_t(m)];
                            links << QStringLiteral("%1 <a href=\"#%2\">%3</a> (%4)")
                                         .arg(u(moduleName(m)), groupId(m, n))
                                         .arg(n)
                                         .arg(g->size());
                        }
                    // The key is the plain text of the groups. Without it the script would read
                    // the cell's text content, where the line breaks between the links leave no
                    // separator.
                    h += links.isEmpty()
                             ? QStringLiteral("<td></td>")
                             : QStringLiteral("<td class=\"same\" data-v=\"%1\">%2</td>")
                                   .arg(esc(sameInputText(result, r)),
                                        links.join(QStringLiteral("<br>")));
                    break;
                }
                default: {
                    const std::optional<float> v = columnNumber(*c, r);
                    // A missing value leaves a cell without text, which the script treats as an
                    // empty key and puts last.
                    h += v ? num(*v, c->pattern) : QStringLiteral("<td class=\"num\"></td>");
                }
            }
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</tbody>\n</table>\n</div>\n");

    // Each group's members once, after the table.
    h += QStringLiteral("<h2 id=\"same\">%1</h2>\n").arg(esc(sameInputHeading()));
    // Stays false when no module has a group; then a sentence takes the place of the lists.
    bool any = false;
    for (Module m : allModules()) {
        const std::vector<SameInputGroup>& list = result.sameInput[std::size_t(m)];
        for (std::size_t n = 0; n < list.size(); ++n) {
            any = true;
            h += QStringLiteral("<section class=\"group\" id=\"%1\"><h3>%2</h3>\n<ul>")
                     .arg(groupId(m, int(n + 1)), esc(sameGroupCaption(m, int(n + 1), list[n])));
            // The group holds indices into the records, which serve both for the row link and for
            // the name.
            for (int i : list[n])
                h += QStringLiteral("<li><a href=\"#r%1\">%2</a></li>")
                         .arg(i)
                         .arg(htmlName(result.records[std::size_t(i)].file));
            h += QStringLiteral("</ul></section>\n");
        }
    }
    if (!any)
        h += QStringLiteral("<p id=\"same-none\">") + u(NoSameFilesText) + QStringLiteral("</p>\n");
    h += QStringLiteral("<script>") + QString::fromUtf8(kScript) +
         QStringLiteral("</script>\n</body>\n</html>\n");
    // The buffer is a member of a local object, which a plain return would copy; the move hands it
    // over, and h is not used afterwards.
    return std::move(h.bytes);
}

}  // namespace kvr

#include "check/CheckWriters.h"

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
#include "format/JsonValues.h"
#include "format/NumberText.h"
#include "page/Footer.h"

namespace kvr {

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The shortest text that reads back to the same 32-bit value, with the locale's separator; a
// negative zero is a zero.
QString shortestText(float v, const QLocale& locale) {
    if (v == 0) v = 0;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    s.replace(QLatin1Char('.'), locale.decimalPoint());
    return s;
}

QString patternText(float v, const char* pattern, const QLocale& locale) {
    return formatNumber(double(v), u(pattern), numberLocale(locale));
}

QString isoDate(const QDateTime& d, QChar between) {
    return d.date().toString(Qt::ISODate) + between + d.time().toString(QStringLiteral("HH:mm:ss"));
}

bool hasDate(const CheckRecord& r) {
    return r.read() && r.saved.date().isValid();
}

QStringList sameNames(const CheckResult& result, const CheckRecord& r, Module m) {
    QStringList names;
    for (int i : r.sameInput[std::size_t(m)]) names << result.records[std::size_t(i)].file;
    return names;
}

// "Rosna: a.kvr, b.kvr; Komnar: c.kvr"
QString sameText(const CheckResult& result, const CheckRecord& r) {
    QStringList parts;
    for (Module m : AllModules) {
        const QStringList names = sameNames(result, r, m);
        if (!names.isEmpty())
            parts << u(moduleName(m)) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral("; "));
}

// ---- terminal ----

// A terminal must never receive a control character from a file name or a stored text.
QString terminalText(QString s) {
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
    return s;
}

QString padded(const QString& s, int width, bool right) {
    const QString fill(std::max(0, width - displayWidth(s)), QLatin1Char(' '));
    return right ? fill + s : s + fill;
}

// ---- CSV ----

// A text that a spreadsheet would take for a formula starts with an apostrophe.
QString csvText(const QString& s) {
    QString t = s;
    if (!t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t.front()))
        t.prepend(QLatin1Char('\''));
    if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) ||
        t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) || t != t.trimmed()) {
        t.replace(QLatin1String("\""), QLatin1String("\"\""));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}

// ---- HTML ----

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

QString linkTo(const QString& htmlPath, const QString& pdf) {
    const QString from =
        htmlPath.isEmpty() ? QDir::currentPath() : QFileInfo(htmlPath).absolutePath();
    const QString target = QFileInfo(pdf).absoluteFilePath();
    QStringList parts = QDir(from).relativeFilePath(target).split(QLatin1Char('/'));
    for (QString& p : parts) p = QString::fromLatin1(QUrl::toPercentEncoding(p));
    return parts.join(QLatin1Char('/'));
}

const char* const kStyle = R"(
body{font-family:"Liberation Sans",Arial,sans-serif;font-size:13px;margin:16px;color:#111}
h1{font-size:20px;margin:0 0 6px}
p.made{color:#555;margin:0 0 10px}
ul.summary{margin:0 0 14px;padding-left:18px}
table{border-collapse:collapse}
th,td{border:1px solid #bbb;padding:3px 6px;vertical-align:top}
td{white-space:nowrap}
thead th{background:#e6ecf5;position:sticky;top:0}
thead tr.keys th{cursor:pointer;user-select:none;white-space:nowrap}
thead tr.keys th:hover,thead tr.keys th:focus{background:#cdd9ec}
thead tr.keys th[aria-sort=ascending]::after{content:" \25B2"}
thead tr.keys th[aria-sort=descending]::after{content:" \25BC"}
td.num{text-align:right;white-space:nowrap}
td.pass{color:#0a5a0a}
td.fail{background:#f6c4c4;color:#8b0000;font-weight:bold}
td.refused{background:#ffdca8;color:#6b3a00}
td.msg,td.why{white-space:normal;min-width:9em;max-width:16em}
td.same{background:#fff3b0;white-space:normal;min-width:24em}
tr.unreadable td{background:#d9d9d9;color:#7a0000}
tr.unreadable td.why{font-weight:bold}
)";

const char* const kScript = R"(
(function(){
var table=document.getElementById('records');
var heads=table.tHead.rows[1].cells;
var order={col:-1,dir:1};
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
})();
)";

}  // namespace

int displayWidth(const QString& text) {
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category cat = QChar::category(c);
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing ||
            cat == QChar::Other_Format)
            continue;
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
                          (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

std::optional<CheckFormat> checkFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) return CheckFormat::Csv;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return CheckFormat::Html;
    if (suffix == QLatin1String("json")) return CheckFormat::Json;
    return std::nullopt;
}

QString summaryLine(const CheckSummary& s) {
    return QStringLiteral(
               "Файлов: %1; прочитано: %2; не прочитано: %3. Rosna — рассчитано: %4, "
               "проходят: %5. Volna — рассчитано: %6. Komnar — рассчитано: %7.")
        .arg(s.files)
        .arg(s.read)
        .arg(s.files - s.read)
        .arg(s.ok[0])
        .arg(s.pass)
        .arg(s.ok[1])
        .arg(s.ok[2]);
}

QString checkTable(const CheckResult& result, const QLocale& locale) {
    const std::vector<const CheckColumn*> columns = checkColumns(OnTerminal);
    const int count = int(columns.size());
    QStringList heads;
    for (const CheckColumn* c : columns) heads << c->terminal;
    std::vector<QStringList> rows;
    rows.reserve(result.records.size());
    for (const CheckRecord& r : result.records) {
        QStringList row{terminalText(r.file)};
        if (!r.read()) {
            row << terminalText(QStringLiteral("не прочитан: ") + r.error);
            rows.push_back(row);
            continue;
        }
        std::optional<Module> refusedShown;
        for (int i = 1; i < count; ++i) {
            const CheckColumn& c = *columns[std::size_t(i)];
            if (c.module && !r.module(*c.module).ok) {
                // The first column of a refused module says so; the others stay empty.
                row << (refusedShown != c.module ? u("ошибка") : QString());
                refusedShown = c.module;
                continue;
            }
            switch (c.field) {
                case CheckField::Student:
                    row << terminalText(r.student);
                    break;
                case CheckField::Group:
                    row << terminalText(r.group);
                    break;
                case CheckField::Verdict:
                    row << verdictText(r.rosna.pass);
                    break;
                case CheckField::SameInput:
                    row << terminalText(sameText(result, r));
                    break;
                default: {
                    const std::optional<float> v = columnNumber(c, r);
                    row << (v ? patternText(*v, c.pattern, locale) : QString());
                }
            }
        }
        rows.push_back(row);
    }
    const auto isNumber = [&](int c) { return columns[std::size_t(c)]->isNumber(); };
    std::vector<int> width(std::size_t(count), 0);
    for (int c = 0; c < count; ++c) width[std::size_t(c)] = displayWidth(heads[c]);
    for (const QStringList& row : rows) {
        // An unreadable file's reason runs on past the columns and widens none of them.
        if (row.size() < count) {
            width[0] = std::max(width[0], displayWidth(row[0]));
            continue;
        }
        for (int c = 0; c < count; ++c)
            width[std::size_t(c)] = std::max(width[std::size_t(c)], displayWidth(row[c]));
    }
    auto line = [&](const QStringList& cells) {
        QString out;
        for (int c = 0; c < cells.size(); ++c) {
            const bool last = c == cells.size() - 1;
            const QString cell = last && !isNumber(c)
                                     ? cells[c]
                                     : padded(cells[c], width[std::size_t(c)], isNumber(c));
            out += cell;
            if (!last) out += QStringLiteral("  ");
        }
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
        return out + QLatin1Char('\n');
    };
    QString out = line(heads);
    for (const QStringList& row : rows) out += line(row);
    out += summaryLine(result.summary) + QLatin1Char('\n');
    return out;
}

QByteArray checkJson(const CheckResult& result) {
    const std::vector<CheckColumn>& columns = checkColumns();
    QCborArray files;
    for (const CheckRecord& r : result.records) {
        QCborMap o;
        o[QStringLiteral("file")] = r.file;
        o[QStringLiteral("ok")] = r.read();
        if (!r.read()) {
            o[QStringLiteral("error")] = r.error;
            files.append(o);
            continue;
        }
        o[QStringLiteral("student")] = r.student;
        o[QStringLiteral("group")] = r.group;
        o[QStringLiteral("saved")] =
            hasDate(r) ? QCborValue(isoDate(r.saved, QLatin1Char('T'))) : QCborValue(nullptr);
        for (Module m : AllModules) {
            const ModuleCheck& mc = r.module(m);
            QCborMap mo{{QStringLiteral("ok"), mc.ok}};
            if (!mc.ok) mo[QStringLiteral("message")] = mc.message;
            QCborArray systems;
            for (const CheckColumn& c : columns) {
                if (!mc.ok || c.module != m || !c.key) continue;
                const QString key = QString::fromLatin1(c.key);
                if (c.field == CheckField::Verdict) {
                    mo[key] = r.rosna.pass ? QStringLiteral("pass") : QStringLiteral("fail");
                    continue;
                }
                const std::optional<float> v = columnNumber(c, r);
                const QCborValue value = v ? jsonFloat(*v) : QCborValue(nullptr);
                if (c.system < 0) {
                    mo[key] = value;
                    continue;
                }
                // The values of the five systems make one array.
                if (c.system == 0) systems = QCborArray();
                systems.append(value);
                if (c.system == SystemCount - 1) mo[key] = systems;
            }
            o[QString::fromLatin1(moduleKey(m))] = mo;
        }
        QCborMap same;
        for (Module m : AllModules)
            same[QString::fromLatin1(moduleKey(m))] = jsonTexts(sameNames(result, r, m));
        o[QStringLiteral("same_input")] = same;
        if (!r.report.isEmpty()) o[QStringLiteral("report")] = r.report;
        if (!r.reportError.isEmpty()) o[QStringLiteral("report_error")] = r.reportError;
        files.append(o);
    }
    const CheckSummary& s = result.summary;
    QCborMap summary{{QStringLiteral("files"), s.files},
                     {QStringLiteral("read"), s.read},
                     {QStringLiteral("rosna"),
                      QCborMap{{QStringLiteral("ok"), s.ok[0]}, {QStringLiteral("pass"), s.pass}}},
                     {QStringLiteral("volna"), QCborMap{{QStringLiteral("ok"), s.ok[1]}}},
                     {QStringLiteral("komnar"), QCborMap{{QStringLiteral("ok"), s.ok[2]}}}};
    if (result.cancelled) summary[QStringLiteral("cancelled")] = true;
    return jsonText(
        QCborMap{{QStringLiteral("files"), files}, {QStringLiteral("summary"), summary}});
}

QByteArray checkCsv(const CheckResult& result, const QLocale& locale) {
    const bool reports = std::any_of(
        result.records.begin(), result.records.end(),
        [](const CheckRecord& r) { return !r.report.isEmpty() || !r.reportError.isEmpty(); });
    std::vector<const CheckColumn*> columns;
    for (const CheckColumn* c : checkColumns(InCsv))
        if (reports || c->field != CheckField::Report) columns.push_back(c);

    QString out = QChar(0xFEFF);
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
            switch (c->field) {
                case CheckField::File:
                    f << csvText(r.file);
                    continue;
                case CheckField::Read:
                    f << (r.read() ? u("да") : u("нет"));
                    continue;
                case CheckField::Reason:
                    f << csvText(r.error);
                    continue;
                default:
                    break;
            }
            if (!r.read()) {
                f << QString();
                continue;
            }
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
                    f << (refused ? QString() : verdictText(r.rosna.pass));
                    break;
                case CheckField::Refusal:
                    f << (refused ? csvText(r.module(*c->module).message) : QString());
                    break;
                case CheckField::SameInModule:
                    f << csvText(sameNames(result, r, *c->module).join(QStringLiteral(", ")));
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

QByteArray checkHtml(const CheckResult& result, const QLocale& locale, const QString& htmlPath) {
    const std::vector<const CheckColumn*> columns = checkColumns(InHtml);
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n");
    // Nothing from outside: styles and the sorting script are inline, nothing else loads.
    h += QStringLiteral(
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n");
    h += QStringLiteral("<title>Проверка группы — KVR</title>\n<style>") +
         QString::fromUtf8(kStyle) +
         QStringLiteral("</style>\n</head>\n<body>\n<h1>Проверка группы</h1>\n");
    h += QStringLiteral("<p class=\"made\">Составлено программой KVR %1: %2</p>\n")
             .arg(u(VersionText), esc(generalDateText(reportNow(), locale)));
    const CheckSummary& s = result.summary;
    h += QStringLiteral("<ul class=\"summary\">\n");
    h += QStringLiteral("<li id=\"files\">Файлов: %1; прочитано: %2; не прочитано: %3%4</li>\n")
             .arg(s.files)
             .arg(s.read)
             .arg(s.files - s.read)
             .arg(result.cancelled ? u(" (проверка прервана)") : QString());
    h += QStringLiteral(
             "<li id=\"rosna\">Rosna — рассчитано: %1, проходят: %2, не проходят: %3</li>\n")
             .arg(s.ok[0])
             .arg(s.pass)
             .arg(s.ok[0] - s.pass);
    h += QStringLiteral("<li id=\"volna\">Volna — рассчитано: %1</li>\n").arg(s.ok[1]);
    h += QStringLiteral("<li id=\"komnar\">Komnar — рассчитано: %1</li>\n</ul>\n").arg(s.ok[2]);

    h += QStringLiteral("<table id=\"records\">\n<thead>\n<tr class=\"groups\">");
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

    auto num = [&](float v, const char* pattern) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0f : v);
        return QStringLiteral("<td class=\"num\" data-v=\"%1\">%2</td>")
            .arg(QString::fromLatin1(buf, int(r.ptr - buf)), esc(patternText(v, pattern, locale)));
    };
    const int keyColumns = int(columns.size());
    for (int i = 0; i < int(result.records.size()); ++i) {
        const CheckRecord& r = result.records[std::size_t(i)];
        QString fileCell = esc(r.file);
        if (!r.report.isEmpty())
            fileCell = QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(esc(linkTo(htmlPath, r.report)), fileCell);
        if (!r.reportError.isEmpty())
            fileCell += QStringLiteral(" <span class=\"refused\" title=\"%1\">(нет PDF)</span>")
                            .arg(esc(r.reportError));
        if (!r.read()) {
            h += QStringLiteral(
                     "<tr class=\"unreadable\" id=\"r%1\" data-i=\"%1\"><td>%2</td>"
                     "<td class=\"why\" data-v=\"\" title=\"%3\">Не прочитан: %3</td>")
                     .arg(i)
                     .arg(fileCell, esc(r.error));
            for (int c = 2; c < keyColumns; ++c) h += QStringLiteral("<td></td>");
            h += QStringLiteral("</tr>\n");
            continue;
        }
        h += QStringLiteral("<tr id=\"r%1\" data-i=\"%1\">").arg(i);
        std::optional<Module> refusedShown;
        for (const CheckColumn* c : columns) {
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
                    h += QStringLiteral("<td>%1</td>").arg(fileCell);
                    break;
                case CheckField::Student:
                    h += QStringLiteral("<td>%1</td>").arg(esc(r.student));
                    break;
                case CheckField::Group:
                    h += QStringLiteral("<td>%1</td>").arg(esc(r.group));
                    break;
                case CheckField::Saved:
                    h += hasDate(r) ? QStringLiteral("<td data-v=\"%1\">%2</td>")
                                          .arg(isoDate(r.saved, QLatin1Char('T')),
                                               esc(generalDateText(r.saved, locale)))
                                    : QStringLiteral("<td></td>");
                    break;
                case CheckField::Verdict:
                    h += QStringLiteral("<td class=\"%1\">%2</td>")
                             .arg(r.rosna.pass ? QStringLiteral("pass") : QStringLiteral("fail"),
                                  verdictText(r.rosna.pass));
                    break;
                case CheckField::SameInput: {
                    QStringList same;
                    for (Module m : AllModules) {
                        QStringList links;
                        for (int j : r.sameInput[std::size_t(m)])
                            links << QStringLiteral("<a href=\"#r%1\">%2</a>")
                                         .arg(j)
                                         .arg(esc(result.records[std::size_t(j)].file));
                        if (!links.isEmpty())
                            same << u(moduleName(m)) + QStringLiteral(": ") +
                                        links.join(QStringLiteral(", "));
                    }
                    h += same.isEmpty() ? QStringLiteral("<td></td>")
                                        : QStringLiteral("<td class=\"same\">%1</td>")
                                              .arg(same.join(QStringLiteral("<br>")));
                    break;
                }
                default: {
                    const std::optional<float> v = columnNumber(*c, r);
                    h += v ? num(*v, c->pattern) : QStringLiteral("<td class=\"num\"></td>");
                }
            }
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</tbody>\n</table>\n<script>") + QString::fromUtf8(kScript) +
         QStringLiteral("</script>\n</body>\n</html>\n");
    return h.toUtf8();
}

QByteArray checkOutput(CheckFormat format, const CheckResult& result, const QLocale& locale,
                       const QString& path) {
    switch (format) {
        case CheckFormat::Csv:
            return checkCsv(result, locale);
        case CheckFormat::Html:
            return checkHtml(result, locale, path);
        case CheckFormat::Json:
            break;
    }
    return checkJson(result);
}

}  // namespace kvr

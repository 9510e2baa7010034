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

// A refused calculation's reason without the words every refusal ends with.
QString shortReason(const QString& message) {
    QString s = message.trimmed();
    for (const char* tail : {"Расчёт остановлен.", "Расчёт остановлен!"})
        if (s.endsWith(u(tail))) s = s.chopped(u(tail).size()).trimmed();
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s.isEmpty() ? u("ошибка") : terminalText(s);
}

// The text in lines of at most `width` columns (0: one line), broken at blanks; the lines after
// the first start with `indent` blanks. A word longer than a line stands alone on its line.
QString fitted(const QString& text, int width, int indent = 0) {
    if (width <= 0 || displayWidth(text) <= width) return text + QLatin1Char('\n');
    const QString lead(indent, QLatin1Char(' '));
    QString out, line;
    int used = 0;
    bool start = true;  // nothing on the line yet but its indent
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const int w = displayWidth(word);
        if (!start && used + 1 + w > width) {
            out += line + QLatin1Char('\n');
            line = lead;
            used = indent;
            start = true;
        }
        if (!start) {
            line += QLatin1Char(' ');
            ++used;
        }
        line += word;
        used += w;
        start = false;
    }
    return out + line + QLatin1Char('\n');
}

// A terminal heading on two lines: the words but the last above, the last below.
std::pair<QString, QString> twoLines(const QString& head) {
    const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) return {QString(), head};
    return {head.left(blank), head.mid(blank + 1)};
}

// One record as a terminal shows it.
struct TerminalRecord {
    QString file;
    QString unreadable;  // why it was not read; empty when it was
    QString student, group;
    QStringList values;      // one per value column
    QStringList refusals;    // a line per refused module
    QStringList blockLines;  // the lines of its block on a narrow terminal
};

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
    return QStringLiteral("<bdi>") + esc(shownName(file)) + QStringLiteral("</bdi>");
}

QString linkTo(const QString& htmlPath, const QString& pdf) {
    const QString from =
        htmlPath.isEmpty() ? QDir::currentPath() : QFileInfo(htmlPath).absolutePath();
    const QString target = QFileInfo(pdf).absoluteFilePath();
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
    QString line = QStringLiteral("Файлов: %1; прочитано: %2; не прочитано: %3.")
                       .arg(s.files)
                       .arg(s.read)
                       .arg(s.files - s.read);
    for (Module m : allModules()) {
        line +=
            QStringLiteral(" %1 — рассчитано: %2").arg(u(moduleName(m))).arg(s.ok[moduleIndex(m)]);
        if (hasPassRule(m)) line += QStringLiteral(", проходят: %1").arg(s.pass[moduleIndex(m)]);
        line += QLatin1Char('.');
    }
    return line;
}

QString checkTable(const CheckResult& result, const QLocale& locale, int width) {
    const std::vector<const CheckColumn*> columns = checkColumns(OnTerminal);
    // The file, the student and the group lead; the values follow.
    constexpr int kLead = 3;
    const int count = int(columns.size());

    std::vector<TerminalRecord> rows;
    rows.reserve(result.records.size());
    for (const CheckRecord& r : result.records) {
        TerminalRecord t;
        t.file = isolatedName(r.file);
        if (!r.read()) {
            t.unreadable = terminalText(u("не прочитан: ") + r.error);
            rows.push_back(std::move(t));
            continue;
        }
        t.student = terminalText(r.student);
        t.group = terminalText(r.group);
        std::optional<Module> refusedShown;
        for (int i = kLead; i < count; ++i) {
            const CheckColumn& c = *columns[std::size_t(i)];
            if (c.module && !r.module(*c.module).ok) {
                // The module's first column says so, and a line of its own gives the reason.
                const bool first = refusedShown != c.module;
                refusedShown = c.module;
                t.values << (first ? u("ошибка") : QString());
                if (first) {
                    const QString why = u(moduleName(*c.module)) + u(" не рассчитан: ") +
                                        shortReason(r.module(*c.module).message);
                    t.refusals << why;
                    t.blockLines << why;
                }
                continue;
            }
            QString v;
            if (c.field == CheckField::Verdict) {
                v = verdictText(columnPass(c, r));
            } else if (c.field == CheckField::SameInput) {
                v = sameInputText(result, r);
            } else if (const std::optional<float> n = columnNumber(c, r)) {
                v = patternText(*n, c.pattern, locale);
            }
            t.values << v;
            if (!v.isEmpty()) t.blockLines << c.terminal + u(": ") + v;
        }
        rows.push_back(std::move(t));
    }

    QStringList heads;
    for (const CheckColumn* c : columns) heads << c->terminal;
    const auto widths = [&](bool split) {
        std::vector<int> w(std::size_t(count), 0);
        for (int c = 0; c < count; ++c) {
            const auto [above, below] = twoLines(heads[c]);
            w[std::size_t(c)] =
                split ? std::max(displayWidth(above), displayWidth(below)) : displayWidth(heads[c]);
        }
        for (const TerminalRecord& t : rows) {
            w[0] = std::max(w[0], displayWidth(t.file));
            // An unreadable file's reason runs on past the columns and widens none of them.
            if (!t.unreadable.isEmpty()) continue;
            w[1] = std::max(w[1], displayWidth(t.student));
            w[2] = std::max(w[2], displayWidth(t.group));
            for (int c = kLead; c < count; ++c)
                w[std::size_t(c)] = std::max(w[std::size_t(c)], displayWidth(t.values[c - kLead]));
        }
        return w;
    };
    const auto span = [](const std::vector<int>& w, int from, int to) {
        int sum = 2 * (to - from - 1);
        for (int c = from; c < to; ++c) sum += w[std::size_t(c)];
        return sum;
    };

    // The whole table when it fits (or nothing limits it), with two-line headings when only
    // they make it fit; then the values on a line of their own under each file; on a narrow
    // terminal a block per file.
    enum class Layout { Table, TwoLines, Blocks };
    bool split = false;
    std::vector<int> w = widths(false);
    if (width > 0 && span(w, 0, count) > width) {
        w = widths(true);
        split = true;
    }
    constexpr int kIndent = 4;
    const Layout layout = width <= 0 || span(w, 0, count) <= width   ? Layout::Table
                          : kIndent + span(w, kLead, count) <= width ? Layout::TwoLines
                                                                     : Layout::Blocks;

    const auto line = [&](const QStringList& cells, int from, int indent) {
        QString out(indent, QLatin1Char(' '));
        for (int k = 0; k < cells.size(); ++k) {
            const int c = from + k;
            const bool last = k == cells.size() - 1;
            const bool number = columns[std::size_t(c)]->isNumber();
            out += last && !number ? cells[k] : padded(cells[k], w[std::size_t(c)], number);
            if (!last) out += QStringLiteral("  ");
        }
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
        return out + QLatin1Char('\n');
    };
    const auto headLines = [&](int from, int indent) {
        const QStringList part = heads.mid(from);
        if (!split) return line(part, from, indent);
        QStringList above, below;
        for (const QString& h : part) {
            const auto [a, b] = twoLines(h);
            above << a;
            below << b;
        }
        QString top = line(above, from, indent);
        return (top.trimmed().isEmpty() ? QString() : top) + line(below, from, indent);
    };
    const auto leadLine = [&](const TerminalRecord& t) {
        if (!t.unreadable.isEmpty())
            return fitted(padded(t.file, w[0], false) + QStringLiteral("  ") + t.unreadable, width,
                          kIndent);
        if (span(w, 0, kLead) <= width) return line({t.file, t.student, t.group}, 0, 0);
        return fitted(t.file + QStringLiteral("  ") + t.student + QStringLiteral("  ") + t.group,
                      width, kIndent);
    };

    QString out;
    switch (layout) {
        case Layout::Table:
            out += headLines(0, 0);
            for (const TerminalRecord& t : rows) {
                if (!t.unreadable.isEmpty()) {
                    out += fitted(padded(t.file, w[0], false) + QStringLiteral("  ") + t.unreadable,
                                  width, w[0] + 2);
                    continue;
                }
                out += line(QStringList{t.file, t.student, t.group} + t.values, 0, 0);
                for (const QString& why : t.refusals)
                    out += fitted(QStringLiteral("  ") + why, width, kIndent);
            }
            break;
        case Layout::TwoLines:
            out += line(heads.mid(0, kLead), 0, 0);
            out += headLines(kLead, kIndent);
            for (const TerminalRecord& t : rows) {
                out += leadLine(t);
                if (!t.unreadable.isEmpty()) continue;
                out += line(t.values, kLead, kIndent);
                for (const QString& why : t.refusals)
                    out += fitted(QString(kIndent, QLatin1Char(' ')) + why, width, kIndent + 2);
            }
            break;
        case Layout::Blocks:
            for (const TerminalRecord& t : rows) {
                out += fitted(t.file, width, 2);
                if (!t.unreadable.isEmpty()) {
                    out += fitted(QStringLiteral("  ") + t.unreadable, width, kIndent);
                } else {
                    const QString who =
                        QStringList{t.student, t.group}.join(QStringLiteral("  ")).trimmed();
                    if (!who.isEmpty()) out += fitted(QStringLiteral("  ") + who, width, kIndent);
                    for (const QString& l : t.blockLines)
                        out += fitted(QStringLiteral("  ") + l, width, kIndent);
                }
                out += QLatin1Char('\n');
            }
            break;
    }

    // Each group's members once, after the table.
    QString groups;
    for (Module m : allModules()) {
        const std::vector<SameInputGroup>& list = result.sameInput[std::size_t(m)];
        for (std::size_t n = 0; n < list.size(); ++n) {
            groups += fitted(sameGroupCaption(m, int(n + 1), list[n]) + QLatin1Char(':'), width, 2);
            for (int i : list[n])
                groups += fitted(QStringLiteral("  ") + rows[std::size_t(i)].file, width, kIndent);
        }
    }
    if (!groups.isEmpty()) {
        if (layout != Layout::Blocks) out += QLatin1Char('\n');
        out += fitted(sameInputHeading(), width) + groups + QLatin1Char('\n');
    }
    out += fitted(summaryLine(result.summary), width);
    return out;
}

QByteArray checkJson(const CheckResult& result) {
    const std::vector<CheckColumn>& columns = checkColumns();
    QCborArray files;
    for (const CheckRecord& r : result.records) {
        QCborMap o;
        o[QStringLiteral("file")] = printablePath(r.file);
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
        for (Module m : allModules()) {
            const ModuleCheck& mc = r.module(m);
            QCborMap mo{{QStringLiteral("ok"), mc.ok}};
            if (!mc.ok) mo[QStringLiteral("message")] = mc.message;
            QCborArray systems;
            for (const CheckColumn& c : columns) {
                if (!mc.ok || c.module != m || !c.key) continue;
                const QString key = QString::fromLatin1(c.key);
                if (c.field == CheckField::Verdict) {
                    const std::optional<bool> pass = columnPass(c, r);
                    mo[key] = !pass   ? QCborValue(nullptr)
                              : *pass ? QCborValue(QStringLiteral("pass"))
                                      : QCborValue(QStringLiteral("fail"));
                    continue;
                }
                const std::optional<float> v = columnNumber(c, r);
                const QCborValue value = v ? jsonFloat(*v) : QCborValue(nullptr);
                if (c.system < 0) {
                    mo[key] = value;
                    continue;
                }
                // The values of the systems make one array.
                if (c.system == 0) systems = QCborArray();
                systems.append(value);
                mo[key] = systems;
            }
            o[QString::fromLatin1(moduleKey(m))] = mo;
        }
        QCborMap same;
        for (Module m : allModules()) {
            const int n = r.sameInput[std::size_t(m)];
            same[QString::fromLatin1(moduleKey(m))] = n > 0 ? QCborValue(n) : QCborValue(nullptr);
        }
        o[QStringLiteral("same_input")] = same;
        if (!r.report.isEmpty()) o[QStringLiteral("report")] = printablePath(r.report);
        if (!r.reportError.isEmpty()) o[QStringLiteral("report_error")] = r.reportError;
        files.append(o);
    }
    QCborMap groups;
    for (Module m : allModules()) {
        QCborArray list;
        const std::vector<SameInputGroup>& found = result.sameInput[std::size_t(m)];
        for (std::size_t n = 0; n < found.size(); ++n) {
            QCborArray members;
            for (int i : found[n]) members.append(result.records[std::size_t(i)].file);
            list.append(QCborMap{{QStringLiteral("group"), qint64(n + 1)},
                                 {QStringLiteral("files"), members}});
        }
        groups[QString::fromLatin1(moduleKey(m))] = list;
    }
    const CheckSummary& s = result.summary;
    QCborMap summary{{QStringLiteral("files"), s.files}, {QStringLiteral("read"), s.read}};
    for (Module m : allModules()) {
        QCborMap mo{{QStringLiteral("ok"), s.ok[moduleIndex(m)]}};
        if (hasPassRule(m)) mo[QStringLiteral("pass")] = s.pass[moduleIndex(m)];
        summary[QString::fromLatin1(moduleKey(m))] = mo;
    }
    if (result.cancelled) summary[QStringLiteral("cancelled")] = true;
    return jsonText(QCborMap{{QStringLiteral("files"), files},
                             {QStringLiteral("same_input"), groups},
                             {QStringLiteral("summary"), summary}});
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
                    // Each field is a paragraph of its own to a spreadsheet: escaping the name is
                    // enough to keep its direction to itself.
                    f << csvText(shownName(r.file));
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
                    f << (refused ? QString() : verdictText(columnPass(*c, r)));
                    break;
                case CheckField::Refusal:
                    f << (refused ? csvText(r.module(*c->module).message) : QString());
                    break;
                case CheckField::SameGroup:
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

QByteArray checkHtml(const CheckResult& result, const QLocale& locale, const QString& htmlPath) {
    const std::vector<const CheckColumn*> columns = checkColumns(InHtml);
    // The interface is Russian whatever the locale; only the numbers follow it.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    Utf8Text h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n");
    // Nothing from outside: styles and the sorting script are inline, nothing else loads.
    h += QStringLiteral(
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n");
    h += QStringLiteral("<title>Проверка группы — KVR</title>\n<style>") +
         QString::fromUtf8(kStyle) +
         QStringLiteral("</style>\n</head>\n<body>\n<h1>Проверка группы</h1>\n");
    h += QStringLiteral("<p class=\"made\">Составлено программой KVR %1: %2</p>\n")
             .arg(u(VersionText),
                  esc(russian.toString(reportNow(), QStringLiteral("d MMMM yyyy 'г.,' HH:mm"))));
    const CheckSummary& s = result.summary;
    h += QStringLiteral("<ul class=\"summary\">\n");
    h += QStringLiteral("<li id=\"files\">Файлов: %1; прочитано: %2; не прочитано: %3%4</li>\n")
             .arg(s.files)
             .arg(s.read)
             .arg(s.files - s.read)
             .arg(result.cancelled ? u(" (проверка прервана)") : QString());
    for (Module m : allModules()) {
        const int ok = s.ok[moduleIndex(m)], pass = s.pass[moduleIndex(m)];
        h += QStringLiteral("<li id=\"%1\">%2 — рассчитано: %3")
                 .arg(u(moduleKey(m)), u(moduleName(m)))
                 .arg(ok);
        if (hasPassRule(m))
            h += QStringLiteral(", проходят: %1, не проходят: %2").arg(pass).arg(ok - pass);
        h += QStringLiteral("</li>\n");
    }
    h += QStringLiteral("</ul>\n");

    // The table scrolls in a box of its own, so that its headings and its first columns stay in
    // view both ways.
    h += QStringLiteral(
        "<div class=\"wrap\" id=\"wrap\">\n<table id=\"records\">\n<thead>\n<tr class=\"groups\">");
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
    auto groupId = [](Module m, int n) {
        return QStringLiteral("same-%1-%2").arg(QLatin1String(moduleKey(m))).arg(n);
    };
    const int keyColumns = int(columns.size());
    for (int i = 0; i < int(result.records.size()); ++i) {
        const CheckRecord& r = result.records[std::size_t(i)];
        QString fileCell = htmlName(r.file);
        if (!r.report.isEmpty())
            fileCell = QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(esc(linkTo(htmlPath, r.report)), fileCell);
        if (!r.reportError.isEmpty())
            fileCell += QStringLiteral(" <span class=\"refused\" title=\"%1\">(нет PDF)</span>")
                            .arg(esc(r.reportError));
        if (!r.read()) {
            h += QStringLiteral(
                     "<tr class=\"unreadable\" id=\"r%1\" data-i=\"%1\"><td class=\"file\">%2</td>"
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
                    h += QStringLiteral("<td class=\"file\">%1</td>").arg(fileCell);
                    break;
                case CheckField::Student:
                    h += QStringLiteral("<td class=\"who\">%1</td>").arg(esc(r.student));
                    break;
                case CheckField::Group:
                    h += QStringLiteral("<td>%1</td>").arg(esc(r.group));
                    break;
                case CheckField::Saved:
                    h += hasDate(r) ? QStringLiteral("<td class=\"date\" data-v=\"%1\">%2</td>")
                                          .arg(isoDate(r.saved, QLatin1Char('T')),
                                               esc(generalDateText(r.saved, russian)))
                                    : QStringLiteral("<td></td>");
                    break;
                case CheckField::Verdict:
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
                            const int n = r.sameInput[std::size_t(m)];
                            links << QStringLiteral("%1 <a href=\"#%2\">%3</a> (%4)")
                                         .arg(u(moduleName(m)), groupId(m, n))
                                         .arg(n)
                                         .arg(g->size());
                        }
                    h += links.isEmpty()
                             ? QStringLiteral("<td></td>")
                             : QStringLiteral("<td class=\"same\" data-v=\"%1\">%2</td>")
                                   .arg(esc(sameInputText(result, r)),
                                        links.join(QStringLiteral("<br>")));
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
    h += QStringLiteral("</tbody>\n</table>\n</div>\n");

    // Each group's members once, after the table.
    h += QStringLiteral("<h2 id=\"same\">%1</h2>\n").arg(esc(sameInputHeading()));
    bool any = false;
    for (Module m : allModules()) {
        const std::vector<SameInputGroup>& list = result.sameInput[std::size_t(m)];
        for (std::size_t n = 0; n < list.size(); ++n) {
            any = true;
            h += QStringLiteral("<section class=\"group\" id=\"%1\"><h3>%2</h3>\n<ul>")
                     .arg(groupId(m, int(n + 1)), esc(sameGroupCaption(m, int(n + 1), list[n])));
            for (int i : list[n])
                h += QStringLiteral("<li><a href=\"#r%1\">%2</a></li>")
                         .arg(i)
                         .arg(htmlName(result.records[std::size_t(i)].file));
            h += QStringLiteral("</ul></section>\n");
        }
    }
    if (!any) h += QStringLiteral("<p id=\"same-none\">Таких файлов нет.</p>\n");
    h += QStringLiteral("<script>") + QString::fromUtf8(kScript) +
         QStringLiteral("</script>\n</body>\n</html>\n");
    return std::move(h.bytes);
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

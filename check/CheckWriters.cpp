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
#include "format/FilePaths.h"
#include "format/JsonValues.h"
#include "format/NumberText.h"
#include "page/Footer.h"

namespace kvr {

namespace {

// The five heating systems in the order of the results.
constexpr const char* kSystemShort[5] = {"возд.", "конв.", "рад.", "потол.", "напол."};
constexpr const char* kSystemFull[5] = {"воздушное", "конвекторное", "радиаторное",
                                        "потолочное панельное", "напольное панельное"};

QString u(const char* text) {
    return QString::fromUtf8(text);
}

QString verdictText(bool pass) {
    return pass ? u("проходит") : u("не проходит");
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
    for (int i : r.sameInput[std::size_t(m)])
        names << printablePath(result.records[std::size_t(i)].file);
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
    // The bytes of each name, whatever their encoding.
    for (QString& p : parts) p = QString::fromLatin1(encodePath(p).toPercentEncoding());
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
    const QStringList heads = {u("Файл"),      u("Студент"),   u("Группа"),           u("Rosna"),
                               u("Volna Tn"),  u("tв возд."),  u("tв конв."),         u("tв рад."),
                               u("tв потол."), u("tв напол."), u("Одинаковые данные")};
    const int columns = int(heads.size());
    const auto isNumber = [](int c) { return c >= 4 && c <= 9; };
    std::vector<QStringList> rows;
    rows.reserve(result.records.size());
    for (const CheckRecord& r : result.records) {
        QStringList row{terminalText(printablePath(r.file))};
        if (!r.read()) {
            row << terminalText(QStringLiteral("не прочитан: ") + r.error);
            rows.push_back(row);
            continue;
        }
        row << terminalText(r.student) << terminalText(r.group);
        row << (r.modules[0].ok ? verdictText(r.rosna.pass) : u("ошибка"));
        row << (r.modules[1].ok ? patternText(r.volna.TnEnd, "0.00", locale) : u("ошибка"));
        for (int s = 0; s < 5; ++s) {
            if (r.modules[2].ok)
                row << patternText(r.komnar.AirTemp[std::size_t(s)], "0.00", locale);
            else
                row << (s == 0 ? u("ошибка") : QString());
        }
        row << terminalText(sameText(result, r));
        rows.push_back(row);
    }
    std::vector<int> width(std::size_t(columns), 0);
    for (int c = 0; c < columns; ++c) width[std::size_t(c)] = displayWidth(heads[c]);
    for (const QStringList& row : rows) {
        // An unreadable file's reason runs on past the columns and widens none of them.
        if (row.size() < columns) {
            width[0] = std::max(width[0], displayWidth(row[0]));
            continue;
        }
        for (int c = 0; c < columns; ++c)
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
        auto module = [&](Module m, const std::function<void(QCborMap&)>& keys) {
            const ModuleCheck& c = r.module(m);
            QCborMap mo{{QStringLiteral("ok"), c.ok}};
            if (c.ok)
                keys(mo);
            else
                mo[QStringLiteral("message")] = c.message;
            o[QString::fromLatin1(moduleKey(m))] = mo;
        };
        module(Module::Rosna, [&](QCborMap& mo) {
            mo[QStringLiteral("Rp_vn")] = jsonFloat(r.rosna.Rp_vn);
            mo[QStringLiteral("Rp1_tr")] = jsonFloat(r.rosna.Rp1_tr);
            mo[QStringLiteral("Rp2_tr")] = jsonFloat(r.rosna.Rp2_tr);
            mo[QStringLiteral("verdict")] =
                r.rosna.pass ? QStringLiteral("pass") : QStringLiteral("fail");
        });
        module(Module::Volna, [&](QCborMap& mo) {
            mo[QStringLiteral("TnEnd")] = jsonFloat(r.volna.TnEnd);
            mo[QStringLiteral("TnMin")] = jsonFloat(r.volna.TnMin);
            mo[QStringLiteral("SwitchOffMark")] =
                r.volna.SwitchOffMark ? jsonFloat(*r.volna.SwitchOffMark) : QCborValue(nullptr);
        });
        module(Module::Komnar, [&](QCborMap& mo) {
            mo[QStringLiteral("AirTemp")] = jsonFloats(r.komnar.AirTemp);
            mo[QStringLiteral("RadTemp")] = jsonFloats(r.komnar.RadTemp);
            mo[QStringLiteral("HeatLoss")] = jsonFloats(r.komnar.HeatLoss);
        });
        QCborMap same;
        for (Module m : AllModules)
            same[QString::fromLatin1(moduleKey(m))] = jsonTexts(sameNames(result, r, m));
        o[QStringLiteral("same_input")] = same;
        if (!r.report.isEmpty()) o[QStringLiteral("report")] = printablePath(r.report);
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
    QStringList head = {u("Файл"),
                        u("Прочитан"),
                        u("Причина"),
                        u("Студент"),
                        u("Группа"),
                        u("Сохранён"),
                        u("Rosna: Rп.вн"),
                        u("Rosna: Rп1,тр"),
                        u("Rosna: Rп2,тр"),
                        u("Rosna: вывод"),
                        u("Rosna: отказ"),
                        u("Volna: Tn в конце"),
                        u("Volna: Tn наименьшая"),
                        u("Volna: отметка отключения, ч"),
                        u("Volna: отказ")};
    for (const char* what : {"Komnar: t воздуха", "Komnar: t радиационная", "Komnar: теплопотери"})
        for (const char* system : kSystemFull) head << u(what) + QStringLiteral(", ") + u(system);
    head << u("Komnar: отказ");
    for (Module m : AllModules) head << u("Одинаковые данные: ") + u(moduleName(m));
    const bool reports = std::any_of(
        result.records.begin(), result.records.end(),
        [](const CheckRecord& r) { return !r.report.isEmpty() || !r.reportError.isEmpty(); });
    if (reports) head << u("Отчёт PDF");

    auto number = [&](float v) { return shortestText(v, locale); };
    QString out = QChar(0xFEFF);
    auto addLine = [&](const QStringList& fields) {
        out += fields.join(QLatin1Char(';'));
        out += QStringLiteral("\r\n");
    };
    QStringList h;
    for (const QString& s : head) h << csvText(s);
    addLine(h);
    for (const CheckRecord& r : result.records) {
        QStringList f{csvText(printablePath(r.file)), r.read() ? u("да") : u("нет"),
                      csvText(r.error)};
        if (!r.read()) {
            while (f.size() < head.size()) f << QString();
            addLine(f);
            continue;
        }
        f << csvText(r.student) << csvText(r.group)
          << (hasDate(r) ? isoDate(r.saved, QLatin1Char(' ')) : QString());
        const ModuleCheck& rosna = r.module(Module::Rosna);
        if (rosna.ok)
            f << number(r.rosna.Rp_vn) << number(r.rosna.Rp1_tr) << number(r.rosna.Rp2_tr)
              << verdictText(r.rosna.pass) << QString();
        else
            f << QString() << QString() << QString() << QString() << csvText(rosna.message);
        const ModuleCheck& volna = r.module(Module::Volna);
        if (volna.ok)
            f << number(r.volna.TnEnd) << number(r.volna.TnMin)
              << (r.volna.SwitchOffMark ? number(*r.volna.SwitchOffMark) : QString()) << QString();
        else
            f << QString() << QString() << QString() << csvText(volna.message);
        const ModuleCheck& komnar = r.module(Module::Komnar);
        for (const auto* values : {&r.komnar.AirTemp, &r.komnar.RadTemp, &r.komnar.HeatLoss})
            for (float v : *values) f << (komnar.ok ? number(v) : QString());
        f << (komnar.ok ? QString() : csvText(komnar.message));
        for (Module m : AllModules)
            f << csvText(sameNames(result, r, m).join(QStringLiteral(", ")));
        if (reports) f << csvText(r.report.isEmpty() ? r.reportError : printablePath(r.report));
        addLine(f);
    }
    return out.toUtf8();
}

QByteArray checkHtml(const CheckResult& result, const QLocale& locale, const QString& htmlPath) {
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

    h += QStringLiteral(
        "<table id=\"records\">\n<thead>\n<tr class=\"groups\">"
        "<th colspan=\"4\">Проект</th><th colspan=\"4\">Rosna</th>"
        "<th colspan=\"3\">Volna</th><th colspan=\"5\">Komnar: t воздуха, °C</th>"
        "<th colspan=\"5\">Komnar: t радиационная, °C</th>"
        "<th colspan=\"5\">Komnar: теплопотери, Вт</th><th></th></tr>\n<tr class=\"keys\">");
    struct Head {
        QString text, title;
        bool number;
    };
    std::vector<Head> heads = {
        {u("Файл"), {}, false},
        {u("Студент"), {}, false},
        {u("Группа"), {}, false},
        {u("Сохранён"), {}, false},
        {u("Rп.вн"),
         u("Сопротивление паропроницанию между внутренней средой и плоскостью возможной "
           "конденсации"),
         true},
        {u("Rп1,тр"), u("Требуемое: за годовой период"), true},
        {u("Rп2,тр"), u("Требуемое: за период с отрицательными температурами"), true},
        {u("Вывод"), u("Rп.вн не меньше обоих требуемых"), false},
        {u("Tn в конце"), u("Внутренняя поверхность после последнего шага"), true},
        {u("Tn наим."), u("Наименьшая температура внутренней поверхности"), true},
        {u("Отключение, ч"), u("Время отметки отключения"), true}};
    for (const char* group : {"t воздуха", "t радиационная", "Теплопотери"})
        for (int i = 0; i < 5; ++i)
            heads.push_back({u(kSystemShort[i]),
                             u(group) + QStringLiteral(", отопление ") + u(kSystemFull[i]), true});
    heads.push_back({u("Одинаковые данные"), u("Другие файлы с тем же блоком модуля"), false});
    for (const Head& hd : heads)
        h += QStringLiteral("<th scope=\"col\"%1%2 aria-sort=\"none\">%3</th>")
                 .arg(hd.number ? QStringLiteral(" data-type=\"num\"") : QString(),
                      hd.title.isEmpty() ? QString()
                                         : QStringLiteral(" title=\"%1\"").arg(esc(hd.title)),
                      esc(hd.text));
    h += QStringLiteral("</tr>\n</thead>\n<tbody>\n");

    auto num = [&](float v, const char* pattern) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0f : v);
        return QStringLiteral("<td class=\"num\" data-v=\"%1\">%2</td>")
            .arg(QString::fromLatin1(buf, int(r.ptr - buf)), esc(patternText(v, pattern, locale)));
    };
    auto refused = [&](const ModuleCheck& c, int cells) {
        // An empty key sorts a refused module with the values that are missing.
        QString t = QStringLiteral("<td class=\"refused msg\" data-v=\"\" title=\"%1\">%1</td>")
                        .arg(esc(c.message));
        for (int i = 1; i < cells; ++i) t += QStringLiteral("<td class=\"refused\"></td>");
        return t;
    };
    const int keyColumns = int(heads.size());
    for (int i = 0; i < int(result.records.size()); ++i) {
        const CheckRecord& r = result.records[std::size_t(i)];
        QString fileCell = esc(printablePath(r.file));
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
        h += QStringLiteral("<tr id=\"r%1\" data-i=\"%1\"><td>%2</td><td>%3</td><td>%4</td>")
                 .arg(i)
                 .arg(fileCell, esc(r.student), esc(r.group));
        if (hasDate(r))
            h +=
                QStringLiteral("<td data-v=\"%1\">%2</td>")
                    .arg(isoDate(r.saved, QLatin1Char('T')), esc(generalDateText(r.saved, locale)));
        else
            h += QStringLiteral("<td></td>");
        if (r.modules[0].ok)
            h += num(r.rosna.Rp_vn, "0.00") + num(r.rosna.Rp1_tr, "0.00") +
                 num(r.rosna.Rp2_tr, "0.00") +
                 QStringLiteral("<td class=\"%1\">%2</td>")
                     .arg(r.rosna.pass ? QStringLiteral("pass") : QStringLiteral("fail"),
                          verdictText(r.rosna.pass));
        else
            h += refused(r.modules[0], 4);
        if (r.modules[1].ok)
            h += num(r.volna.TnEnd, "0.00") + num(r.volna.TnMin, "0.00") +
                 (r.volna.SwitchOffMark ? num(*r.volna.SwitchOffMark, "0.00")
                                        : QStringLiteral("<td class=\"num\"></td>"));
        else
            h += refused(r.modules[1], 3);
        if (r.modules[2].ok) {
            for (float v : r.komnar.AirTemp) h += num(v, "0.00");
            for (float v : r.komnar.RadTemp) h += num(v, "0.00");
            for (float v : r.komnar.HeatLoss) h += num(v, "0.0");
        } else {
            h += refused(r.modules[2], 15);
        }
        QStringList same;
        for (Module m : AllModules) {
            QStringList links;
            for (int j : r.sameInput[std::size_t(m)])
                links << QStringLiteral("<a href=\"#r%1\">%2</a>")
                             .arg(j)
                             .arg(esc(printablePath(result.records[std::size_t(j)].file)));
            if (!links.isEmpty())
                same << u(moduleName(m)) + QStringLiteral(": ") + links.join(QStringLiteral(", "));
        }
        h += same.isEmpty() ? QStringLiteral("<td></td>")
                            : QStringLiteral("<td class=\"same\">%1</td>")
                                  .arg(same.join(QStringLiteral("<br>")));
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

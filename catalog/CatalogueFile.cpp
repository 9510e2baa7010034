#include "catalog/CatalogueFile.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "catalog/CatalogueColumns.h"
#include "catalog/CsvTable.h"
#include "format/FileBytes.h"
#include "format/FilePaths.h"

namespace kvr {

using namespace catalogue;

namespace {

// QChar::isSpace without its look-up for the letters of a catalogue: no character between
// U+00A1 and U+167F is a blank.
inline bool isBlank(char16_t v) {
    if (v < 0x80) return v == u' ' || (v >= 9 && v <= 13);
    if (v != 0x85 && v != 0xA0 && v < 0x1680) return false;
    return QChar::isSpace(v);
}

// Lower case with ё as е. The letters of a Russian catalogue are folded by hand: a file has
// hundreds of thousands of names, and Qt's general case mapping is slow.
QString foldCase(const QString& text) {
    QString s = text;
    for (QChar& c : s) {
        const char16_t v = c.unicode();
        if (v >= 0x0430 && v <= 0x044F) continue;
        if (v < 0x80) {
            if (v >= u'A' && v <= u'Z') c = QChar(v + 32);
        } else if (v >= 0x0410 && v <= 0x042F)
            c = QChar(v + 0x20);
        else if (v == 0x0401 || v == 0x0451)
            c = QChar(0x0435);
        else if (v >= 0x80 && (v < 0x0430 || v > 0x044F) && c.isUpper())
            c = c.toLower();
    }
    return s;
}

// Whether QString::simplified() would leave the text as it is.
bool simple(QStringView text) {
    if (text.isEmpty() || isBlank(text.front().unicode()) || isBlank(text.back().unicode()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c > u' ' && c < 0x80) || (c >= 0xA1 && c < 0x1680)) continue;  // most of a name
        if (isBlank(c) && (c != u' ' || isBlank(text[i + 1].unicode()))) return false;
    }
    return true;
}

// What QString::simplified() gives, without a copy when there is nothing to simplify.
QString simplifiedText(const QString& text) {
    return simple(text) ? text : text.simplified();
}

// Names and sources read as one line: a line break or a run of blanks in a cell is one blank.
QString oneLineText(QStringView cell) {
    return simple(cell) ? cell.toString() : cell.toString().simplified();
}

QStringView trimmedText(QStringView s) {
    qsizetype i = 0, n = s.size();
    while (i < n && isBlank(s[i].unicode())) ++i;
    while (n > i && isBlank(s[n - 1].unicode())) --n;
    return s.sliced(i, n - i);
}

bool blank(const CsvCells& t, const CsvCells::Row& r) {
    for (qsizetype i = 0; i < r.count; ++i)
        if (!trimmedText(t.cell(r, i)).isEmpty()) return false;
    return true;
}

// The kind a row of headings names, if any.
std::optional<CatalogueKind> kindOfHeadings(const QStringList& cells, bool* both) {
    bool materials = false, climates = false;
    for (const QString& h : cells) {
        const Column* m = columnOf(h, CatalogueKind::Materials);
        const Column* c = columnOf(h, CatalogueKind::Climates);
        materials = materials || (m && m->field == Field::Name);
        climates = climates || (c && c->field == Field::Place);
    }
    *both = materials && climates;
    if (materials == climates) return std::nullopt;
    return materials ? CatalogueKind::Materials : CatalogueKind::Climates;
}

// Rows above the headings (a table's title, an empty row) are looked through this far.
constexpr std::size_t kHeadingSearch = 10;

}  // namespace

QString entryKey(const QString& name) {
    return foldCase(simplifiedText(name));
}

QString searchKey(const QString& text) {
    QString s = foldCase(text);
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

std::optional<double> catalogueNumber(QStringView cell) {
    // Read by hand, not by a pattern: a department's file has hundreds of thousands of cells.
    qsizetype i = 0, n = cell.size();
    while (i < n && isBlank(cell[i].unicode())) ++i;
    while (n > i && isBlank(cell[n - 1].unicode())) --n;
    if (i == n) return std::nullopt;
    {
        // Mostly digits with a comma or a point: fifteen digits at most are an exact integer,
        // and its one division by an exact power of ten rounds as from_chars does.
        qsizetype k = i;
        const bool minus = cell[k] == u'-' || cell[k].unicode() == 0x2212;
        if (minus || cell[k] == u'+') ++k;
        std::int64_t m = 0;
        int digits = 0, decimals = -1;
        bool plain = k < n;
        for (; plain && k < n; ++k) {
            const char16_t v = cell[k].unicode();
            if (v >= u'0' && v <= u'9') {
                if (++digits > 15) plain = false;
                m = m * 10 + (v - u'0');
                if (decimals >= 0) ++decimals;
            } else if ((v == u'.' || v == u',') && decimals < 0) {
                decimals = 0;
            } else {
                plain = false;
            }
        }
        if (plain && digits > 0) {
            static constexpr double kTens[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double v = double(m) / kTens[std::max(decimals, 0)];
            return minus ? -v : v;
        }
    }
    QVarLengthArray<char, 64> s;
    // Blanks only between groups of three digits, as a Russian spreadsheet groups them:
    // at most three digits before the first, exactly three between and after each.
    int digitsBefore = 0, groupDigits = -1;
    bool seenSeparator = false, seenExponent = false, blanks = false;
    for (qsizetype k = i; k < n; ++k) {
        const char16_t v = cell[k].unicode();
        if (isBlank(v)) {
            if (seenSeparator || seenExponent ||
                (groupDigits < 0 ? digitsBefore < 1 || digitsBefore > 3 : groupDigits != 3))
                return std::nullopt;
            blanks = true;
            groupDigits = 0;
            continue;
        }
        if (v >= '0' && v <= '9') {
            if (!seenSeparator && !seenExponent) {
                if (groupDigits >= 0)
                    ++groupDigits;
                else
                    ++digitsBefore;
            }
            s.append(char(v));
        } else if (v == '.' || v == ',') {
            if (blanks && groupDigits != 3) return std::nullopt;
            seenSeparator = true;
            s.append('.');
        } else if (v == 'e' || v == 'E') {
            if (blanks) return std::nullopt;
            seenExponent = true;
            s.append('e');
        } else if (v == '+' || v == '-' || v == 0x2212) {
            s.append(v == '+' ? '+' : '-');
        } else {
            return std::nullopt;
        }
    }
    if (blanks && !seenSeparator && groupDigits != 3) return std::nullopt;
    // The shape of a number: a sign, digits with one separator, an exponent with its sign.
    const char* p = s.constData();
    const char* const end = p + s.size();
    const auto startsWith = [&](char c) { return !s.isEmpty() && s.front() == c; };
    if (p < end && (*p == '+' || *p == '-')) ++p;
    int mantissa = 0;
    while (p < end && *p >= '0' && *p <= '9') ++p, ++mantissa;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p, ++mantissa;
    }
    if (mantissa == 0) return std::nullopt;
    if (p < end && *p == 'e') {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        const char* const exponent = p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
        if (p == exponent) return std::nullopt;
    }
    if (p != end) return std::nullopt;
    double v = 0;
    const char* const start = s.constData() + (startsWith('+') ? 1 : 0);
    const auto [last, error] = std::from_chars(start, end, v);
    if (error != std::errc() || last != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

void appendCatalogueValueText(std::u16string& out, double value, bool point) {
    if (value == 0) {
        out += u'0';
        return;
    }
    // The shortest digits that read back as the value, without an exponent.
    char buf[400];
    char* end = nullptr;
    // A catalogue's figures have a few decimals: the fewest that give back the value exactly
    // are the shortest digits (far from 10^9 no two texts of as many decimals read as one).
    if (std::abs(value) < 1e9) {
        static constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
        for (int k = 0; k <= 6 && !end; ++k) {
            // Half up, not std::round: a text that gives the value back lies nowhere near a half.
            const double scaled = double(std::int64_t(std::abs(value) * kTens[k] + 0.5));
            if (scaled / kTens[k] != std::abs(value)) continue;
            // The digits from the last: the decimals, the separator, the whole part, the sign.
            auto x = std::uint64_t(scaled);
            char reversed[32];
            int r = 0;
            for (int j = 0; j < k; ++j, x /= 10) reversed[r++] = char('0' + x % 10);
            if (k > 0) reversed[r++] = '.';
            do {
                reversed[r++] = char('0' + x % 10);
                x /= 10;
            } while (x > 0);
            if (value < 0) reversed[r++] = '-';
            char* p = buf;
            while (r > 0) *p++ = reversed[--r];
            end = p;
        }
    }
    if (!end) {
        const auto [last, error] =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        if (error != std::errc()) {
            const QString s = QString::number(value, 'g', 17);
            out.append(reinterpret_cast<const char16_t*>(s.constData()), std::size_t(s.size()));
            return;
        }
        end = last;
    }
    char16_t wide[sizeof buf];
    for (qsizetype i = 0; i < end - buf; ++i)
        wide[i] = buf[i] == '.' && !point ? u',' : char16_t(buf[i]);
    out.append(wide, std::size_t(end - buf));
}

QString catalogueValueText(double value, bool point) {
    std::u16string s;
    appendCatalogueValueText(s, value, point);
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

// Base 26 without a zero digit, hence the n - 1 in both steps. For 28: 27 % 26 = 1 gives B, 27 /
// 26 = 1 is left and gives A, so the result is "AB". A number below 1 gives an empty text.
QString columnLetters(int n) {
    QString s;
    while (n > 0) {
        const int r = (n - 1) % 26;
        s.prepend(QChar(u'A' + r));
        n = (n - 1) / 26;
    }
    return s;
}

QString problemText(const CatalogueProblem& p) {
    QString where = QStringLiteral("строка %1").arg(p.line);
    if (p.column > 0) {
        where += QStringLiteral(", столбец %1 (%2").arg(p.column).arg(columnLetters(p.column));
        if (!p.heading.isEmpty()) where += QStringLiteral(", «%1»").arg(p.heading);
        where += QLatin1Char(')');
    }
    return where + QStringLiteral(": ") + p.text;
}

CatalogueFile parseCatalogue(QByteArrayView bytes, const QString& path) {
    CatalogueFile f;
    f.path = path;
    const CsvCells t = readCsvCells(bytes);
    f.byteOrderMark = t.byteOrderMark;
    f.windows1251 = t.encoding == CsvEncoding::Windows1251;
    f.lineEnd = t.lineEnd;
    f.endsWithLineEnd = t.endsWithLineEnd;
    if (f.windows1251) f.notes << u("файл прочитан в кодировке Windows-1251 (он не в UTF-8)");
    const auto fail = [&](int line, int column, const QString& heading, const QString& why) {
        f.problems.push_back({line, column, heading, why});
        f.usable = false;
        if (f.reason.isEmpty()) f.reason = problemText(f.problems.back());
        return f;
    };
    if (!t.error.isEmpty()) return fail(t.fatal.line, t.fatal.column, QString(), t.error);

    std::size_t first = 0;
    while (first < t.rows.size() && blank(t, t.rows[first])) ++first;
    if (first == t.rows.size())
        return fail(1, 0, QString(), u("файл пуст: нет строки с названиями столбцов"));
    // The headings are the first row that names a kind; a title above them is passed over.
    std::size_t at = first;
    bool both = false;
    std::optional<CatalogueKind> kind;
    for (std::size_t r = first, seen = 0; r < t.rows.size() && seen < kHeadingSearch; ++r) {
        if (blank(t, t.rows[r])) continue;
        ++seen;
        if (t.rows[r].count > CatalogueColumnLimit) break;
        kind = kindOfHeadings(t.cells(t.rows[r]), &both);
        if (kind || both) {
            at = r;
            break;
        }
    }
    const CsvCells::Row& headerRow = t.rows[at];
    f.headingLine = headerRow.line;
    if (headerRow.count > CatalogueColumnLimit)
        return fail(headerRow.line, 0, QString(),
                    QStringLiteral("в строке названий столбцов %1 столбцов, а в справочнике их "
                                   "может быть не больше %2")
                        .arg(headerRow.count)
                        .arg(CatalogueColumnLimit));
    const CsvRecord header{headerRow.line, t.cells(headerRow)};
    for (const QString& h : header.cells) f.headings << h.trimmed();
    if (at != first)
        f.notes << QStringLiteral("названия столбцов — в строке %1; строки выше пропущены")
                       .arg(header.line);

    // The remarks of the reader stand among the problems in the order of the file.
    std::vector<CatalogueProblem> remarks;
    for (const CsvRemark& r : t.remarks)
        if (r.line > header.line) remarks.push_back({r.line, r.column, QString(), r.text});

    if (header.cells.size() == 1 &&
        (header.cells[0].contains(QLatin1Char(',')) || header.cells[0].contains(u'\t')))
        return fail(header.line, 0, QString(),
                    u("в строке названий столбцов один столбец: похоже, столбцы разделены "
                      "запятой или табуляцией, а нужна точка с запятой «;»"));
    if (both)
        return fail(header.line, 0, QString(),
                    u("есть и столбец «Название» (справочник материалов), и столбец «Пункт» "
                      "(справочник климата): вид справочника неясен"));
    if (!kind) {
        const auto filled = std::count_if(header.cells.begin(), header.cells.end(),
                                          [](const QString& c) { return !c.trimmed().isEmpty(); });
        return fail(header.line, 0, QString(),
                    u("нет ни столбца «Название» (справочник материалов), ни столбца «Пункт» "
                      "(справочник климата)") +
                        (filled <= 1 ? u("; если над названиями столбцов стоит заголовок "
                                         "таблицы, удалите его")
                                     : QString()));
    }
    f.kind = *kind;
    const bool materials = *kind == CatalogueKind::Materials;

    struct Present {
        const Column* column;
        int index;
    };
    std::vector<Present> present;
    QHash<const Column*, int> columnAt;
    for (qsizetype i = 0; i < f.headings.size(); ++i) {
        const Column* c = columnOf(f.headings[i], *kind);
        if (!c) continue;
        if (const auto it = columnAt.constFind(c); it != columnAt.cend()) {
            f.problems.push_back(
                {header.line, int(i) + 1, f.headings[i],
                 QStringLiteral("столбец повторяется (он уже есть: столбец %1); значения берутся "
                                "из первого")
                     .arg(columnLetters(*it + 1))});
            continue;
        }
        columnAt.insert(c, int(i));
        present.push_back({c, int(i)});
    }
    const auto has = [&](Field field) {
        return std::any_of(present.begin(), present.end(),
                           [&](const Present& p) { return p.column->field == field; });
    };
    QStringList missingColumns;
    const auto missing = [&](const QString& heading) {
        missingColumns << QStringLiteral("нет столбца «%1»").arg(heading);
    };
    for (const Column& c : columns())
        if (c.kind == *kind && c.required && !columnAt.contains(&c)) missing(c.heading);
    if (materials) {
        const bool sheets = has(Field::Resistance);
        if (!has(Field::Permeability) && !sheets)
            missingColumns << u(
                "нет столбца «Паропроницаемость» (или «Сопротивление паропроницанию» для "
                "листовых материалов)");
        if (has(Field::Permeability) && !has(Field::CondA)) missing(u("Теплопроводность А"));
        if (sheets && !has(Field::Thickness)) missing(u("Толщина"));
    }
    if (!missingColumns.isEmpty()) {
        for (const QString& m : missingColumns)
            f.problems.push_back({header.line, 0, QString(), m});
        f.usable = false;
        for (const CatalogueProblem& p : f.problems)
            if (p.column == 0 && p.line == header.line) {
                f.reason = problemText(p);
                break;
            }
        return f;
    }
    f.usable = true;
    const bool permeabilities = has(Field::Permeability);

    bool sawPoint = false, sawComma = false;
    int pascals = 0;                   // the line of the first pressure that looks like pascals
    QHash<QString, std::size_t> seen;  // entry key → index of the entry read
    seen.reserve(qsizetype(t.rows.size() - at));
    // One entry a row, mostly: a vector that doubles as it fills touches twice the memory.
    if (materials)
        f.materials.reserve(t.rows.size() - at);
    else
        f.places.reserve(t.rows.size() - at);
    f.keys.reserve(t.rows.size() - at);
    std::vector<bool> replaced;  // entries a later row of the same name replaces
    auto remark = remarks.begin();
    struct Cell {
        const Column* column = nullptr;
        int index = 0;
        QStringView text;
        std::optional<double> value;
        bool bad = false;  // given but not a number in range
    };
    // A file cites a few tables for all its rows: each source is held once.
    QHash<QStringView, QString> sources;
    const auto source = [&](QStringView cell) {
        if (const auto it = sources.constFind(cell); it != sources.cend()) return *it;
        const QString s = oneLineText(cell);
        if (sources.size() < 1000) sources.insert(cell, s);
        return s;
    };
    std::vector<Cell> cells;  // of the row read, kept from row to row
    cells.reserve(present.size());
    for (std::size_t r = at + 1; r < t.rows.size(); ++r) {
        const CsvCells::Row& rec = t.rows[r];
        for (; remark != remarks.end() && remark->line <= rec.line; ++remark)
            f.problems.push_back(*remark);
        if (blank(t, rec)) continue;
        MaterialEntry m;
        PlaceEntry p;
        m.file = p.file = path;
        m.line = p.line = rec.line;
        int nameColumn = 0;
        cells.clear();
        for (const Present& c : present) {
            // Filled where it stands in the row's cells, not built aside and moved there.
            Cell& cell = cells.emplace_back();
            cell.column = c.column;
            cell.index = c.index;
            if (c.index < rec.count) cell.text = t.cell(rec, c.index);
            const QString& heading = f.headings[c.index];
            const QStringView given = trimmedText(cell.text);
            if (c.column->value != Value::Text && !given.isEmpty()) {
                cell.value = catalogueNumber(cell.text);
                if (!cell.value) {
                    f.problems.push_back({rec.line, c.index + 1, heading,
                                          QStringLiteral("«%1» — не число").arg(given.toString())});
                    cell.bad = true;
                } else if (const auto why = rangeProblem(c.column->value, *cell.value)) {
                    if (c.column->value == Value::Pressure && *cell.value > 50 && pascals == 0)
                        pascals = rec.line;
                    f.problems.push_back({rec.line, c.index + 1, heading,
                                          QStringLiteral("значение %1 недопустимо: %2")
                                              .arg(given.toString(), *why)});
                    cell.value.reset();
                    cell.bad = true;
                } else {
                    for (const QChar ch : cell.text) {
                        sawPoint = sawPoint || ch == QLatin1Char('.');
                        sawComma = sawComma || ch == QLatin1Char(',');
                    }
                }
            }
            const std::optional<double> value = cell.value;
            switch (c.column->field) {
                case Field::Name:
                case Field::Place:
                    m.name = p.name = oneLineText(cell.text);
                    nameColumn = c.index + 1;
                    break;
                case Field::ShortName:
                    m.shortName = oneLineText(cell.text);
                    if (m.shortName.size() > CatalogueNameLimit)
                        f.problems.push_back(
                            {rec.line, c.index + 1, heading,
                             QStringLiteral("краткое название длиннее %1 знаков (%2): в имя "
                                            "слоя запишутся первые %1")
                                 .arg(CatalogueNameLimit)
                                 .arg(m.shortName.size())});
                    break;
                case Field::Source:
                    m.source = p.source = source(cell.text);
                    break;
                case Field::Density:
                    m.density = value;
                    break;
                case Field::HeatCapacity:
                    m.heatCapacity = value;
                    break;
                case Field::CondA:
                    m.conductivityA = value;
                    break;
                case Field::CondB:
                    m.conductivityB = value;
                    break;
                case Field::Permeability:
                    m.permeability = value;
                    break;
                case Field::Thickness:
                    m.thickness = value;
                    break;
                case Field::Resistance:
                    m.resistance = value;
                    break;
                case Field::Temp:
                    p.temperature[std::size_t(c.column->slot)] = value;
                    break;
                case Field::Pressure:
                    p.pressure[std::size_t(c.column->slot)] = value;
                    break;
                case Field::HeatingDays:
                    p.heatingDays = value;
                    break;
                case Field::HeatingTemp:
                    p.heatingTemperature = value;
                    break;
                case Field::HeatingDays10:
                    p.heatingDays10 = value;
                    break;
                case Field::HeatingTemp10:
                    p.heatingTemperature10 = value;
                    break;
                case Field::ColdestFiveDays:
                    p.coldestFiveDays = value;
                    break;
            }
        }
        const QString nameHeading = nameColumn > 0 ? f.headings[nameColumn - 1] : QString();
        if (m.name.isEmpty()) {
            f.problems.push_back({rec.line, nameColumn, nameHeading,
                                  materials ? u("нет названия материала: строка пропущена")
                                            : u("нет названия пункта: строка пропущена")});
            continue;
        }
        // A row that lacks a value it must give is left out whole, so that no pick fills some
        // boxes and leaves the others as they were.
        // In a file of sheets alone (no permeability column) every row is a sheet: a row without
        // its resistance lacks it, not a permeability it has no column for.
        const bool sheet = materials && (m.resistance || !permeabilities ||
                                         std::any_of(cells.begin(), cells.end(), [](const Cell& c) {
                                             return c.column->field == Field::Resistance && c.bad;
                                         }));
        const auto requiredHere = [&](Field field) {
            if (!materials) return field == Field::Temp || field == Field::Pressure;
            if (sheet) return field == Field::Thickness || field == Field::Resistance;
            return field == Field::CondA || field == Field::Permeability;
        };
        bool leftOut = false;
        for (const Cell& c : cells) {
            if (!requiredHere(c.column->field) || c.value) continue;
            leftOut = true;
            if (c.bad) {
                for (auto it = f.problems.rbegin(); it != f.problems.rend(); ++it)
                    if (it->line == rec.line && it->column == c.index + 1) {
                        if (!it->text.endsWith(u("; строка пропущена")))
                            it->text += u("; строка пропущена");
                        break;
                    }
            } else {
                f.problems.push_back({rec.line, c.index + 1, f.headings[c.index],
                                      u("нет значения: строка пропущена")});
            }
        }
        if (leftOut) continue;
        // The name is read as one line already: its key is only its folded case.
        const QString key = foldCase(m.name);
        if (const auto it = seen.constFind(key); it != seen.cend()) {
            const int earlier = materials ? f.materials[*it].line : f.places[*it].line;
            f.problems.push_back({rec.line, nameColumn, nameHeading,
                                  QStringLiteral("«%1» уже есть в строке %2; читается эта строка")
                                      .arg(m.name)
                                      .arg(earlier)});
            replaced[*it] = true;
        }
        seen.insert(key, materials ? f.materials.size() : f.places.size());
        replaced.push_back(false);
        f.keys.push_back(key);
        if (materials)
            f.materials.push_back(std::move(m));
        else
            f.places.push_back(std::move(p));
    }
    for (; remark != remarks.end(); ++remark) f.problems.push_back(*remark);
    // A name given twice: the later row is the one read, where it stands.
    const auto compact = [&](auto& entries) {
        std::size_t i = 0;
        std::erase_if(entries, [&](const auto&) { return replaced[i++]; });
    };
    if (materials)
        compact(f.materials);
    else
        compact(f.places);
    compact(f.keys);
    // In the order of the file, as a teacher goes through it.
    std::stable_sort(f.problems.begin(), f.problems.end(),
                     [](const CatalogueProblem& a, const CatalogueProblem& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    f.decimalPoint = sawPoint && !sawComma;
    if (pascals > 0) {
        f.usable = false;
        f.reason = QStringLiteral(
                       "строка %1: давления e больше 50 гПа — похоже, они записаны в паскалях; "
                       "в справочнике климата они в гПа (разделите на 100)")
                       .arg(pascals);
        f.places.clear();
    }
    return f;
}

// nullopt means that the bytes could not be had. A file that was read but is no good catalogue
// comes back as a value with `usable` false and *error untouched, so a caller has to look at both.
std::optional<CatalogueFile> readCatalogueFile(const QString& path, QString* error,
                                               QByteArray* bytesRead) {
    const auto fail = [&](const QString& why) -> std::optional<CatalogueFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!pathExists(path)) return fail(u("файл не найден"));
    // Asked before reading, because reading a pipe could wait without end.
    if (!isRegularFile(path))
        return fail(u("это не обычный файл (папка, канал, устройство или ссылка в никуда)"));
    // One byte over the limit is enough to tell a file that is too large: 16777216 bytes pass,
    // 16777217 do not.
    const std::optional<QByteArray> bytes = readFileBytes(path, CatalogueReadLimit + 1);
    if (!bytes) return fail(u("файл не удалось прочитать (нет доступа?)"));
    if (bytes->size() > CatalogueReadLimit)
        return fail(QStringLiteral("слишком большой файл для справочника (больше %1 МБ)")
                        .arg(CatalogueReadLimit >> 20));
    // Handed out before parsing, so the caller has the bytes even when the catalogue proves
    // unusable.
    if (bytesRead) *bytesRead = *bytes;
    return parseCatalogue(*bytes, path);
}

}  // namespace kvr

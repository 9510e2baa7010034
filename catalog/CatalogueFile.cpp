#include "catalog/CatalogueFile.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "catalog/CsvTable.h"
#include "format/FileBytes.h"
#include "format/FilePaths.h"

namespace kvr {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

enum class Value { Text, Positive, Temperature, Pressure };

// What a column holds; `slot` numbers the months of t and e from 0.
enum class Field {
    Name,
    ShortName,
    Density,
    HeatCapacity,
    CondA,
    CondB,
    Permeability,
    Source,
    Place,
    Temp,
    Pressure
};

struct Column {
    QString heading;  // as the contract names it
    CatalogueKind kind;
    Field field;
    int slot;
    Value value;
    bool required;
};

const std::vector<Column>& columns() {
    static const std::vector<Column> all = [] {
        using K = CatalogueKind;
        std::vector<Column> c{
            {u("Название"), K::Materials, Field::Name, 0, Value::Text, true},
            {u("Краткое название"), K::Materials, Field::ShortName, 0, Value::Text, false},
            {u("Плотность"), K::Materials, Field::Density, 0, Value::Positive, false},
            {u("Теплоёмкость"), K::Materials, Field::HeatCapacity, 0, Value::Positive, false},
            {u("Теплопроводность А"), K::Materials, Field::CondA, 0, Value::Positive, true},
            {u("Теплопроводность Б"), K::Materials, Field::CondB, 0, Value::Positive, false},
            {u("Паропроницаемость"), K::Materials, Field::Permeability, 0, Value::Positive, true},
            {u("Источник"), K::Materials, Field::Source, 0, Value::Text, false},
            {u("Пункт"), K::Climates, Field::Place, 0, Value::Text, true},
        };
        for (int m = 0; m < 12; ++m)
            c.push_back({QStringLiteral("t%1").arg(m + 1), K::Climates, Field::Temp, m,
                         Value::Temperature, true});
        for (int m = 0; m < 12; ++m)
            c.push_back({QStringLiteral("e%1").arg(m + 1), K::Climates, Field::Pressure, m,
                         Value::Pressure, true});
        c.push_back({u("Источник"), K::Climates, Field::Source, 0, Value::Text, false});
        return c;
    }();
    return all;
}

QString foldCase(const QString& text) {
    QString s = text.toLower();
    s.replace(QChar(0x0451), QChar(0x0435));  // ё → е
    return s;
}

// A heading compares by what stands before its unit: "Плотность, кг/м³" is "Плотность". A
// Cyrillic letter that looks like a Latin one compares as that one, so that "е1" typed on the
// Russian layout is "e1", and "Теплопроводность A" with a Latin A is "Теплопроводность А".
QString headingKey(const QString& heading) {
    QString s = heading;
    const qsizetype cut = s.indexOf(QRegularExpression(QStringLiteral("[,(]")));
    if (cut >= 0) s.truncate(cut);
    s = foldCase(s.simplified());
    static const QHash<QChar, QChar> lookalikes = {
        {QChar(0x0430), u'a'}, {QChar(0x0432), u'b'}, {QChar(0x0435), u'e'}, {QChar(0x043A), u'k'},
        {QChar(0x043C), u'm'}, {QChar(0x043D), u'h'}, {QChar(0x043E), u'o'}, {QChar(0x0440), u'p'},
        {QChar(0x0441), u'c'}, {QChar(0x0442), u't'}, {QChar(0x0443), u'y'}, {QChar(0x0445), u'x'},
    };
    for (QChar& c : s)
        if (const auto it = lookalikes.constFind(c); it != lookalikes.cend()) c = *it;
    return s;
}

// Names and sources read as one line: a line break or a run of blanks in a cell is one blank.
QString oneLineText(const QString& cell) {
    return cell.simplified();
}

std::optional<QString> rangeProblem(Value v, double x) {
    const bool fitsFloat = std::abs(x) <= double(std::numeric_limits<float>::max());
    switch (v) {
        case Value::Positive:
            if (!(x > 0) || !fitsFloat) return u("должно быть больше 0");
            break;
        case Value::Temperature:
            if (!(x >= -70 && x <= 50)) return u("должно быть от -70 до +50 °С");
            break;
        case Value::Pressure:
            if (!(x >= 0) || !fitsFloat) return u("не может быть меньше 0");
            break;
        case Value::Text:
            break;
    }
    if (!fitsFloat) return u("слишком большое число");
    return std::nullopt;
}

}  // namespace

QString entryKey(const QString& name) {
    return foldCase(name.simplified());
}

QString searchKey(const QString& text) {
    QString s = foldCase(text);
    s.removeIf([](QChar c) { return c.isSpace(); });
    return s;
}

std::optional<double> catalogueNumber(const QString& cell) {
    QString s = cell.trimmed();
    s.replace(QChar(0x2212), QLatin1Char('-'));
    if (s.isEmpty()) return std::nullopt;
    if (std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSpace(); })) {
        // Blanks only between groups of three digits, as a Russian spreadsheet groups them.
        static const QRegularExpression grouped(
            QStringLiteral("^[+-]?\\d{1,3}(\\s\\d{3})+([.,]\\d*)?$"),
            QRegularExpression::UseUnicodePropertiesOption);
        if (!grouped.match(s).hasMatch()) return std::nullopt;
        s.removeIf([](QChar c) { return c.isSpace(); });
    }
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString catalogueValueText(double value, bool point) {
    QString s = value == 0 ? QStringLiteral("0")
                           : QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    if (!point) s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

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
    const CsvTable t = readCsv(bytes);
    f.byteOrderMark = t.byteOrderMark;
    f.lineEnd = t.lineEnd;
    f.endsWithLineEnd = t.endsWithLineEnd;
    const auto fail = [&](int line, int column, const QString& heading, const QString& why) {
        f.problems.push_back({line, column, heading, why});
        f.usable = false;
        if (f.reason.isEmpty()) f.reason = problemText(f.problems.back());
        return f;
    };
    if (!t.error.isEmpty()) return fail(t.fatal.line, t.fatal.column, QString(), t.error);

    const auto blank = [](const CsvRecord& r) {
        return std::all_of(r.cells.begin(), r.cells.end(),
                           [](const QString& c) { return c.trimmed().isEmpty(); });
    };
    std::size_t first = 0;
    while (first < t.records.size() && blank(t.records[first])) ++first;
    if (first == t.records.size())
        return fail(1, 0, QString(), u("файл пуст: нет строки с названиями столбцов"));
    const CsvRecord& header = t.records[first];
    for (const QString& h : header.cells) f.headings << h.trimmed();

    // The remarks of the reader stand among the problems in the order of the file.
    std::vector<CatalogueProblem> remarks;
    for (const CsvRemark& r : t.remarks) remarks.push_back({r.line, r.column, QString(), r.text});

    if (header.cells.size() == 1 &&
        (header.cells[0].contains(QLatin1Char(',')) || header.cells[0].contains(u'\t')))
        return fail(header.line, 0, QString(),
                    u("в строке названий столбцов один столбец: похоже, столбцы разделены "
                      "запятой или табуляцией, а нужна точка с запятой «;»"));

    QHash<QString, int> at;  // heading key → cell index
    for (qsizetype i = 0; i < f.headings.size(); ++i) {
        const QString key = headingKey(f.headings[i]);
        if (key.isEmpty()) continue;
        if (const auto it = at.constFind(key); it != at.cend()) {
            f.problems.push_back(
                {header.line, int(i) + 1, f.headings[i],
                 QStringLiteral("столбец повторяется (он уже есть: столбец %1); значения берутся "
                                "из первого")
                     .arg(columnLetters(*it + 1))});
            continue;
        }
        at.insert(key, int(i));
    }
    const bool materials = at.contains(headingKey(u("Название")));
    const bool climates = at.contains(headingKey(u("Пункт")));
    if (materials && climates)
        return fail(header.line, 0, QString(),
                    u("есть и столбец «Название» (справочник материалов), и столбец «Пункт» "
                      "(справочник климата): вид справочника неясен"));
    if (!materials && !climates)
        return fail(header.line, 0, QString(),
                    u("нет ни столбца «Название» (справочник материалов), ни столбца «Пункт» "
                      "(справочник климата)"));
    f.kind = materials ? CatalogueKind::Materials : CatalogueKind::Climates;

    struct Present {
        const Column* column;
        int index;
    };
    std::vector<Present> present;
    bool complete = true;
    for (const Column& c : columns()) {
        if (c.kind != *f.kind) continue;
        const auto it = at.constFind(headingKey(c.heading));
        if (it == at.cend()) {
            if (c.required) {
                f.problems.push_back(
                    {header.line, 0, QString(), QStringLiteral("нет столбца «%1»").arg(c.heading)});
                complete = false;
            }
            continue;
        }
        present.push_back({&c, *it});
    }
    if (!complete) {
        f.usable = false;
        f.reason = problemText(f.problems.front());
        for (const CatalogueProblem& p : f.problems)
            if (p.column == 0 && p.line == header.line) {
                f.reason = problemText(p);
                break;
            }
        return f;
    }
    f.usable = true;

    bool sawPoint = false, sawComma = false;
    QHash<QString, int> seen;  // entry key → line of the row read
    auto remark = remarks.begin();
    for (std::size_t r = first + 1; r < t.records.size(); ++r) {
        const CsvRecord& rec = t.records[r];
        for (; remark != remarks.end() && remark->line <= rec.line; ++remark)
            f.problems.push_back(*remark);
        if (blank(rec)) continue;
        MaterialEntry m;
        PlaceEntry p;
        m.file = p.file = path;
        m.line = p.line = rec.line;
        int nameColumn = 0;
        for (const Present& c : present) {
            const QString cell = c.index < rec.cells.size() ? rec.cells[c.index] : QString();
            const QString heading = f.headings[c.index];
            const auto problem = [&](const QString& why) {
                f.problems.push_back({rec.line, c.index + 1, heading, why});
            };
            std::optional<double> value;
            if (c.column->value != Value::Text && !cell.trimmed().isEmpty()) {
                value = catalogueNumber(cell);
                if (!value) {
                    problem(QStringLiteral("«%1» — не число").arg(cell.trimmed()));
                } else if (const auto why = rangeProblem(c.column->value, *value)) {
                    problem(
                        QStringLiteral("значение %1 недопустимо: %2").arg(cell.trimmed(), *why));
                    value.reset();
                } else {
                    sawPoint = sawPoint || cell.contains(QLatin1Char('.'));
                    sawComma = sawComma || cell.contains(QLatin1Char(','));
                }
            }
            switch (c.column->field) {
                case Field::Name:
                case Field::Place:
                    m.name = p.name = oneLineText(cell);
                    nameColumn = c.index + 1;
                    break;
                case Field::ShortName:
                    m.shortName = oneLineText(cell);
                    if (m.shortName.size() > CatalogueNameLimit)
                        problem(QStringLiteral("краткое название длиннее %1 знаков (%2): в имя "
                                               "слоя запишутся первые %1")
                                    .arg(CatalogueNameLimit)
                                    .arg(m.shortName.size()));
                    break;
                case Field::Source:
                    m.source = p.source = oneLineText(cell);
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
                case Field::Temp:
                    p.temperature[std::size_t(c.column->slot)] = value;
                    break;
                case Field::Pressure:
                    p.pressure[std::size_t(c.column->slot)] = value;
                    break;
            }
        }
        if (m.name.isEmpty()) {
            f.problems.push_back({rec.line, nameColumn, f.headings[nameColumn - 1],
                                  materials ? u("нет названия материала: строка пропущена")
                                            : u("нет названия пункта: строка пропущена")});
            continue;
        }
        // A name given twice: the later row is the one read, as a later file replaces an
        // earlier one.
        const QString key = entryKey(m.name);
        if (const auto it = seen.constFind(key); it != seen.cend()) {
            f.problems.push_back({rec.line, nameColumn, f.headings[nameColumn - 1],
                                  QStringLiteral("«%1» уже есть в строке %2; читается эта строка")
                                      .arg(m.name)
                                      .arg(*it)});
            if (materials)
                std::erase_if(f.materials,
                              [&](const MaterialEntry& e) { return entryKey(e.name) == key; });
            else
                std::erase_if(f.places,
                              [&](const PlaceEntry& e) { return entryKey(e.name) == key; });
        }
        seen.insert(key, rec.line);
        if (materials)
            f.materials.push_back(std::move(m));
        else
            f.places.push_back(std::move(p));
    }
    for (; remark != remarks.end(); ++remark) f.problems.push_back(*remark);
    // In the order of the file, as a teacher goes through it.
    std::stable_sort(f.problems.begin(), f.problems.end(),
                     [](const CatalogueProblem& a, const CatalogueProblem& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    f.decimalPoint = sawPoint && !sawComma;
    return f;
}

std::optional<CatalogueFile> readCatalogueFile(const QString& path, QString* error,
                                               QByteArray* bytesRead) {
    const auto fail = [&](const QString& why) -> std::optional<CatalogueFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!pathExists(path)) return fail(u("файл не найден"));
    if (!isRegularFile(path))
        return fail(u("это не обычный файл (папка, канал, устройство или ссылка в никуда)"));
    const std::optional<QByteArray> bytes = readFileBytes(path, CatalogueReadLimit + 1);
    if (!bytes) return fail(u("файл не удалось прочитать (нет доступа?)"));
    if (bytes->size() > CatalogueReadLimit)
        return fail(QStringLiteral("слишком большой файл для справочника (больше %1 МБ)")
                        .arg(CatalogueReadLimit >> 20));
    if (bytesRead) *bytesRead = *bytes;
    return parseCatalogue(*bytes, path);
}

QStringList placeHeadings() {
    QStringList h{u("Пункт")};
    for (int m = 1; m <= 12; ++m) h << QStringLiteral("t%1").arg(m);
    for (int m = 1; m <= 12; ++m) h << QStringLiteral("e%1").arg(m);
    h << u("Источник");
    return h;
}

QByteArray withPlaceAppended(const std::optional<QByteArray>& existing, const PlaceEntry& place,
                             QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return QByteArray();
    };
    const QString name = place.name.simplified();
    if (name.isEmpty()) return fail(u("в проекте не указан район строительства"));
    for (int m = 0; m < 12; ++m) {
        const auto check = [&](const std::optional<double>& v, Value kind, const char* symbol) {
            if (!v)
                return QStringLiteral("нет значения %1%2").arg(QLatin1String(symbol)).arg(m + 1);
            if (const auto why = rangeProblem(kind, *v))
                return QStringLiteral("значение %1%2 = %3 недопустимо: %4")
                    .arg(QLatin1String(symbol))
                    .arg(m + 1)
                    .arg(catalogueValueText(*v, false), *why);
            return QString();
        };
        for (const QString& why :
             {check(place.temperature[std::size_t(m)], Value::Temperature, "t"),
              check(place.pressure[std::size_t(m)], Value::Pressure, "e")})
            if (!why.isEmpty()) return fail(why);
    }

    // A file that holds nothing yet (created empty to be filled) is a new one.
    const bool fresh =
        !existing || QByteArray(*existing).replace("\xEF\xBB\xBF", "").trimmed().isEmpty();
    CatalogueFile file;
    if (!fresh) {
        file = parseCatalogue(*existing);
        if (!file.usable) return fail(u("справочник нельзя дополнить: ") + file.reason);
        if (file.kind != CatalogueKind::Climates)
            return fail(u("это справочник материалов, а пункт добавляется в справочник климата"));
        for (const PlaceEntry& p : file.places)
            if (entryKey(p.name) == entryKey(name))
                return fail(QStringLiteral("пункт «%1» уже есть в справочнике (строка %2)")
                                .arg(p.name)
                                .arg(p.line));
    } else {
        file.headings = placeHeadings();
        file.byteOrderMark = true;
    }

    QStringList cells;
    QHash<QString, bool> filled;
    for (const QString& heading : file.headings) {
        const QString key = headingKey(heading);
        QString cell;
        if (!filled.contains(key)) {
            filled.insert(key, true);
            for (const Column& c : columns()) {
                if (c.kind != CatalogueKind::Climates || headingKey(c.heading) != key) continue;
                const auto slot = std::size_t(c.slot);
                switch (c.field) {
                    case Field::Place:
                        cell = name;
                        break;
                    case Field::Source:
                        cell = place.source;
                        break;
                    case Field::Temp:
                        cell = catalogueValueText(*place.temperature[slot], file.decimalPoint);
                        break;
                    case Field::Pressure:
                        cell = catalogueValueText(*place.pressure[slot], file.decimalPoint);
                        break;
                    default:
                        break;
                }
            }
        }
        cells << cell;
    }

    QByteArray out;
    if (!fresh) {
        out = *existing;
        if (!file.endsWithLineEnd) out += file.lineEnd;
    } else {
        out = "\xEF\xBB\xBF" + csvLine(file.headings) + file.lineEnd;
    }
    return out + csvLine(cells) + file.lineEnd;
}

}  // namespace kvr

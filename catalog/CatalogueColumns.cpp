/*
 * Holds the table of columns a catalogue file may have, finds the column a typed heading means and
 * judges the numbers under it. columnOf() passes both the table's headings and the asked one
 * through headingKey(), so the two sides fold alike, and picks the longest that fits within one
 * kind of catalogue. The table and the folded list are built at first use and must stay unchanged,
 * because the list and the results of columnOf() point into the table. rangeProblem() needs only
 * the kind of value, not the column.
 */
#include "catalog/CatalogueColumns.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace kvr::catalogue {

const std::vector<Column>& columns() {
    static const std::vector<Column> all = [] {
        using K = CatalogueKind;
        // A material requires only its name here; a place requires its name and, from the loops
        // below, all 24 monthly values.
        std::vector<Column> c{
            {u("Название"),
             {u("Наименование"), u("Наименование материала"), u("Название материала"),
              u("Материал")},
             K::Materials,
             Field::Name,
             0,
             Value::Text,
             true},
            {u("Краткое название"),
             {u("Краткое наименование")},
             K::Materials,
             Field::ShortName,
             0,
             Value::Text,
             false},
            {u("Плотность"), {}, K::Materials, Field::Density, 0, Value::Positive, false},
            {u("Теплоёмкость"),
             {u("Удельная теплоёмкость")},
             K::Materials,
             Field::HeatCapacity,
             0,
             Value::Positive,
             false},
            {u("Теплопроводность А"),
             {u("Коэффициент теплопроводности А"), u("Расчётная теплопроводность А")},
             K::Materials,
             Field::CondA,
             0,
             Value::Positive,
             false},
            {u("Теплопроводность Б"),
             {u("Коэффициент теплопроводности Б"), u("Расчётная теплопроводность Б")},
             K::Materials,
             Field::CondB,
             0,
             Value::Positive,
             false},
            {u("Паропроницаемость"),
             {u("Коэффициент паропроницаемости")},
             K::Materials,
             Field::Permeability,
             0,
             Value::Positive,
             false},
            {u("Толщина"), {}, K::Materials, Field::Thickness, 0, Value::Positive, false},
            {u("Сопротивление паропроницанию"),
             {},
             K::Materials,
             Field::Resistance,
             0,
             Value::Positive,
             false},
            {u("Источник"), {}, K::Materials, Field::Source, 0, Value::Text, false},
            {u("Пункт"),
             {u("Населённый пункт"), u("Город")},
             K::Climates,
             Field::Place,
             0,
             Value::Text,
             true},
        };
        // Headings count from 1 and slots from 0: "t1" has slot 0 and "t12" has slot 11.
        for (int m = 0; m < 12; ++m)
            c.push_back({QStringLiteral("t%1").arg(m + 1),
                         {},
                         K::Climates,
                         Field::Temp,
                         m,
                         Value::Temperature,
                         true});
        for (int m = 0; m < 12; ++m)
            c.push_back({QStringLiteral("e%1").arg(m + 1),
                         {},
                         K::Climates,
                         Field::Pressure,
                         m,
                         Value::Pressure,
                         true});
        c.push_back({u("zот"), {u("zot")}, K::Climates, Field::HeatingDays, 0, Value::Days, false});
        c.push_back({u("tот"),
                     {u("tot")},
                     K::Climates,
                     Field::HeatingTemp,
                     0,
                     Value::PeriodTemperature,
                     false});
        c.push_back(
            {u("zот10"), {u("zot10")}, K::Climates, Field::HeatingDays10, 0, Value::Days, false});
        c.push_back({u("tот10"),
                     {u("tot10")},
                     K::Climates,
                     Field::HeatingTemp10,
                     0,
                     Value::PeriodTemperature,
                     false});
        c.push_back({u("tн5"),
                     {u("tn5")},
                     K::Climates,
                     Field::ColdestFiveDays,
                     0,
                     Value::PeriodTemperature,
                     false});
        // The materials have a column of the same heading; columnOf() tells the two apart by kind.
        c.push_back({u("Источник"), {}, K::Climates, Field::Source, 0, Value::Text, false});
        return c;
    }();
    return all;
}

QString headingKey(const QString& heading) {
    QString s = heading;
    // "Теплопроводность (А)" and "Теплопроводность λА" name the conditions, not a unit.
    static const QRegularExpression condition(QStringLiteral("\\(\\s*([АБабABab])\\s*\\)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    // Must come before the cut below, which would drop the letter with its parenthesis.
    // "Теплопроводность (А), Вт/(м·°С)" keeps its А outside the parentheses, is cut at the comma
    // and ends as the key of "Теплопроводность А".
    s.replace(condition, QStringLiteral(" \\1"));
    // Drops the whole Greek block, so "Теплопроводность λА" loses its symbol and keeps the
    // condition's letter.
    s.removeIf([](QChar c) { return c.unicode() >= 0x0370 && c.unicode() <= 0x03FF; });
    s.replace(QChar(0x00B5), QLatin1Char(' '));  // the micro sign typed for μ
    const qsizetype cut = s.indexOf(QRegularExpression(QStringLiteral("[,(]")));
    if (cut >= 0) s.truncate(cut);
    // Closes the gaps the replacements left. Lower case has to come first, since the ё and
    // look-alike steps below know small letters only.
    s = s.simplified().toLower();
    s.replace(QChar(0x0451), QChar(0x0435));  // ё → е
    // A Cyrillic letter that looks like a Latin one compares as that one, so that "е1" typed on
    // the Russian layout is "e1", and "Теплопроводность A" with a Latin A is "… А".
    static const QHash<QChar, QChar> lookalikes = {
        {QChar(0x0430), u'a'}, {QChar(0x0432), u'b'}, {QChar(0x0435), u'e'}, {QChar(0x043A), u'k'},
        {QChar(0x043C), u'm'}, {QChar(0x043D), u'h'}, {QChar(0x043E), u'o'}, {QChar(0x0440), u'p'},
        {QChar(0x0441), u'c'}, {QChar(0x0442), u't'}, {QChar(0x0443), u'y'}, {QChar(0x0445), u'x'},
    };
    for (QChar& c : s)
        if (const auto it = lookalikes.constFind(c); it != lookalikes.cend()) c = *it;
    // "tn5" in Latin letters and "tн5" fold to the same key.
    if (s == QLatin1String("th5")) s = QStringLiteral("tn5");
    return s;
}

const Column* columnOf(const QString& heading, CatalogueKind kind) {
    struct Alias {
        QString key;
        const Column* column;
    };
    // The keys are folded once; the pointers stay good because columns() returns a static vector
    // that is never changed after it is built.
    static const std::vector<Alias> aliases = [] {
        std::vector<Alias> a;
        for (const Column& c : columns()) {
            a.push_back({headingKey(c.heading), &c});
            for (const QString& o : c.others) a.push_back({headingKey(o), &c});
        }
        return a;
    }();
    const QString key = headingKey(heading);
    // A heading of only a symbol or a unit, such as "λ" or "(м)", folds to nothing and names no
    // column.
    if (key.isEmpty()) return nullptr;
    // The longest heading that the text is or begins with (a unit may follow without a comma).
    const Column* best = nullptr;
    // Grows with each better match; an alias no longer than the best so far is passed over, so of
    // equal ones the first in the table stays.
    qsizetype length = 0;
    for (const Alias& a : aliases) {
        if (a.column->kind != kind || a.key.size() <= length) continue;
        // The space after the alias keeps "t10" from being read as "t1" with a unit. at() stays in
        // range: a key that begins with the alias but differs from it is longer.
        if (key == a.key || (key.startsWith(a.key) && key.at(a.key.size()) == QLatin1Char(' '))) {
            best = a.column;
            length = a.key.size();
        }
    }
    return best;
}

// Returns the text to show the user. The ranges are written as negated comparisons, so that NaN,
// for which every comparison is false, is reported too.
std::optional<QString> rangeProblem(Value v, double x) {
    if (v == Value::Text) return std::nullopt;
    // Also catches infinity, and comes first so that the conversion to float below gets only
    // values a float can hold.
    if (std::abs(x) > double(std::numeric_limits<float>::max())) return u("слишком велико");
    switch (v) {
        case Value::Positive:
            // The second test refuses what is positive as a double but below the smallest normal
            // float: 1e-40 passes x > 0 and is stopped there.
            if (!(x > 0)) return u("должно быть больше 0");
            // The calculation holds it in single precision, a box shows it as that float.
            if (float(x) < std::numeric_limits<float>::min())
                return u("слишком мало: в расчёте оно стало бы нулём");
            break;
        case Value::Temperature:
            if (!(x >= -70 && x <= 50)) return u("должно быть от -70 до +50 °С");
            break;
        case Value::Pressure:
            if (!(x >= 0)) return u("не может быть меньше 0");
            // 12 гПа written in pascals is 1200 and gets this hint; exactly 50 still passes.
            if (x > 50)
                return u(
                    "больше 50 гПа: похоже, давление записано в паскалях, а нужно в гПа "
                    "(разделите на 100)");
            break;
        case Value::Days:
            // Both ends are allowed, and a fraction of a day passes, as only the bounds are
            // checked.
            if (!(x >= 0 && x <= 366)) return u("должно быть от 0 до 366 сут");
            break;
        case Value::PeriodTemperature:
            // The upper bound is lower than for a monthly temperature: 30 passes as a month's mean
            // but not here.
            if (!(x >= -70 && x <= 20)) return u("должно быть от -70 до +20 °С");
            break;
        case Value::Text:
            break;
    }
    return std::nullopt;
}

}  // namespace kvr::catalogue

/*
 * Turns a PlaceEntry into one CSV row and joins it to a climates catalogue. addPlaceToFile does
 * the disk side: it checks the place, finds or makes the folder, takes its lock, reads the old
 * bytes, and saves what withPlaceAppended returns. withPlaceAppended touches no file: it parses
 * the old bytes to learn their headings and style, then builds a row to match. Both start with
 * placeProblem, so a bad place is refused before a folder is made or a lock awaited.
 */
#include "catalog/CatalogueWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "catalog/Catalogue.h"
#include "catalog/CatalogueColumns.h"
#include "catalog/CatalogueFile.h"
#include "catalog/CsvTable.h"
#include "format/AtomicWrite.h"
#include "format/FileLock.h"
#include "format/FilePaths.h"
#include "format/FixedText.h"
#include "format/SheetText.h"

namespace kvr {

using namespace catalogue;

namespace {

// The optional values of a place with their columns, in the table's order.
std::optional<double> optionalValue(const PlaceEntry& p, Field field) {
    // Columns other than these five give none, so placeProblem can pass the whole climates table
    // through here and skip them.
    switch (field) {
        case Field::HeatingDays:
            return p.heatingDays;
        case Field::HeatingTemp:
            return p.heatingTemperature;
        case Field::HeatingDays10:
            return p.heatingDays10;
        case Field::HeatingTemp10:
            return p.heatingTemperature10;
        case Field::ColdestFiveDays:
            return p.coldestFiveDays;
        default:
            return std::nullopt;
    }
}

// Presence counts, not the number: a heating temperature of 0 still brings the optional columns
// into a new file.
bool hasOptional(const PlaceEntry& p) {
    return p.heatingDays || p.heatingTemperature || p.heatingDays10 || p.heatingTemperature10 ||
           p.coldestFiveDays;
}

// A text cell as the department's spreadsheet will show it: every character visible, none
// that turns the direction of the line, none that starts a formula.
QString textCell(const QString& text) {
    // simplified() folds line breaks into spaces, so the cell stays on one line. The formula guard
    // goes last, to judge the first character as it will be written.
    return formulaGuarded(visibleText(text.simplified()));
}

}  // namespace

QStringList placeHeadings() {
    QStringList h{u("Пункт")};
    for (int m = 1; m <= 12; ++m) h << QStringLiteral("t%1").arg(m);
    for (int m = 1; m <= 12; ++m) h << QStringLiteral("e%1").arg(m);
    // The source must stay last: withPlaceAppended takes it off the end to put the optional
    // headings before it.
    h << u("Источник");
    return h;
}

QString placeProblem(const PlaceEntry& place) {
    if (place.name.simplified().isEmpty()) return u("в проекте не указан район строительства");
    // One missing or non-zero value clears this. It is tested ahead of the monthly loop, so a
    // project without climate gets this message and not one about a single month.
    bool allZero = true;
    for (std::size_t m = 0; m < 12; ++m)
        for (const auto& v : {place.temperature[m], place.pressure[m]})
            allZero = allZero && v && *v == 0;
    if (allZero)
        return u(
            "в проекте нет климата района: все среднемесячные температуры и давления пара "
            "равны 0");
    // Months count from 0 in the arrays and from 1 in the messages: m = 0 is reported as t1 or e1.
    // The first problem found is returned, in the order t1, e1, t2, e2.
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
            if (!why.isEmpty()) return why;
    }
    // Unlike the monthly values, an optional one may be missing; it is held to its column's range
    // when present.
    for (const Column& c : columns()) {
        if (c.kind != CatalogueKind::Climates) continue;
        const auto v = optionalValue(place, c.field);
        if (!v) continue;
        if (const auto why = rangeProblem(c.value, *v))
            return QStringLiteral("значение %1 = %2 недопустимо: %3")
                .arg(c.heading, catalogueValueText(*v, false), *why);
    }
    return QString();
}

QByteArray withPlaceAppended(const std::optional<QByteArray>& existing, const PlaceEntry& place,
                             QString* error) {
    // An empty array is the sign of refusal that addPlaceToFile tests for.
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return QByteArray();
    };
    if (const QString why = placeProblem(place); !why.isEmpty()) return fail(why);
    // The name takes its written form first, so the duplicate test below compares what the file
    // would hold.
    const QString name = textCell(place.name);

    // A file that holds nothing yet (created empty to be filled) is a new one.
    const bool fresh =
        !existing || QByteArray(*existing).replace("\xEF\xBB\xBF", "").trimmed().isEmpty();
    // Blank content, such as a byte-order mark and one line end, also takes the new-file path; it
    // is dropped, not kept ahead of the headings.
    CatalogueFile file;
    if (!fresh) {
        file = parseCatalogue(*existing);
        if (!file.usable) return fail(u("справочник нельзя дополнить: ") + file.reason);
        if (file.kind != CatalogueKind::Climates)
            return fail(u("это справочник материалов, а пункт добавляется в справочник климата"));
        const QString key = entryKey(name);
        for (const PlaceEntry& p : file.places)
            if (entryKey(p.name) == key)
                return fail(QStringLiteral("пункт «%1» уже есть в справочнике (строка %2)")
                                .arg(visibleText(p.name))
                                .arg(p.line));
    } else {
        file.headings = placeHeadings();
        // All five optional columns come together or not at all: a place with just heatingDays
        // makes 31 headings instead of 26, and four of its cells stay empty.
        if (hasOptional(place)) {
            file.headings.removeLast();
            file.headings << u("zот") << u("tот") << u("zот10") << u("tот10") << u("tн5")
                          << u("Источник");
        }
        file.byteOrderMark = true;
    }

    QStringList cells;
    QHash<const Column*, bool> filled;
    // The file's headings decide the row: one cell for each, in their order. A heading that is no
    // climate column gets an empty cell, which keeps the later cells under their own headings.
    for (const QString& heading : file.headings) {
        const Column* c = columnOf(heading, CatalogueKind::Climates);
        QString cell;
        // When two headings name the same column, the first takes the value and the second stays
        // empty.
        if (c && !filled.contains(c)) {
            filled.insert(c, true);
            // The slot picks the month for Temp and Pressure; the other cases do not use it.
            const auto slot = std::size_t(c->slot);
            const auto number = [&](const std::optional<double>& v) {
                return v ? catalogueValueText(*v, file.decimalPoint) : QString();
            };
            switch (c->field) {
                case Field::Place:
                    cell = name;
                    break;
                case Field::Source:
                    cell = textCell(place.source);
                    break;
                case Field::Temp:
                    cell = number(place.temperature[slot]);
                    break;
                case Field::Pressure:
                    cell = number(place.pressure[slot]);
                    break;
                default:
                    cell = number(optionalValue(place, c->field));
                    break;
            }
        }
        cells << cell;
    }

    QByteArray row = csvLine(cells);
    if (file.windows1251) {
        // The row joins the file in its code page; a character it lacks would come back as "?".
        const QString text = QString::fromUtf8(row);
        const QByteArray encoded = encodeCp1251(text);
        if (decodeCp1251(encoded) != text)
            return fail(
                u("в названии пункта или источнике есть знаки, которых нет в кодировке файла "
                  "(Windows-1251)"));
        row = encoded;
    }
    QByteArray out;
    if (!fresh) {
        // The old bytes are copied, not rebuilt from the parsed rows, so unknown columns and
        // quoting survive. A last line without its line end gets one, or the new row would run on
        // from it.
        out = *existing;
        if (!file.endsWithLineEnd) out += file.lineEnd;
    } else {
        out = "\xEF\xBB\xBF" + csvLine(file.headings) + file.lineEnd;
    }
    return out + row + file.lineEnd;
}

AddPlaceResult addPlaceToFile(const QString& path, const PlaceEntry& place, QString* error) {
    const auto result = [&](AddPlaceResult r, const QString& why) {
        if (error) *error = why;
        return r;
    };
    if (const QString why = placeProblem(place); !why.isEmpty())
        return result(AddPlaceResult::Refused, why);
    // A bare file name resolves to the current directory here.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // The user's own folder is the program's to make; another is the user's to name.
        const QString user = QDir::cleanPath(userCatalogueFolder());
        // Stays empty when the folder is not the user's, because makeFolders is then not called;
        // that is how the message below is chosen.
        QString why;
        if (QDir::cleanPath(folder) != user || !makeFolders(user, &why))
            return result(AddPlaceResult::Failed,
                          why.isEmpty() ? u("нет такой папки: ") + visibleText(folder) : why);
    }
    // Held until the function returns. Released between the read and the save, it would let two
    // additions start from the same old text, and the later save would lose the other's row.
    const FolderLock lock(folder, CatalogueLockWaitMs);
    if (!lock.isLocked()) return result(AddPlaceResult::Busy, lock.error());
    std::optional<QByteArray> existing;
    // A missing file leaves existing without a value and so starts a new catalogue. One that is
    // there but cannot be read must fail instead, or the save would replace it with a single row.
    if (pathExists(path)) {
        QByteArray old;
        QString why;
        if (!readCatalogueFile(path, &why, &old)) return result(AddPlaceResult::Failed, why);
        existing = old;
    }
    QString why;
    const QByteArray text = withPlaceAppended(existing, place, &why);
    if (text.isEmpty()) return result(AddPlaceResult::Refused, why);
    if (!saveFileAtomically(path, text, &why)) return result(AddPlaceResult::Failed, why);
    // Success empties *error, so no reason from an earlier call lingers.
    return result(AddPlaceResult::Added, QString());
}

}  // namespace kvr

// Catalogue files as the program reads them: the CSV cells, the headings, the numbers, every
// problem with its line and column, the merged catalogue of a tree of real folders, and the row
// that add-place writes.
#include <QtTest>

#include "CatalogueTree.h"
#include "Files.h"
#include "catalog/Catalogue.h"
#include "catalog/CatalogueBuiltin.h"
#include "catalog/CatalogueWrite.h"
#include "catalog/CsvTable.h"
#include "format/FixedText.h"

using namespace kvr;

namespace {

QByteArray utf8(const char* s) {
    return QByteArray(s);
}

// A materials file with the values the tests declare (not figures of any norm).
const char* const kMaterials =
    "Название;Краткое название;Плотность, кг/м³;Теплоёмкость;Теплопроводность А;"
    "Теплопроводность Б;Паропроницаемость;Источник\r\n"
    "Материал первый;Первый;1000;1,5;0,5;0,6;0,07;таблица 1\r\n"
    "Материал второй;;200;;0.25;;0.2;таблица 2\r\n";

QString place(const char* name, double t, double e) {
    QStringList cells{QString::fromUtf8(name)};
    for (int m = 0; m < 12; ++m) cells << QString::number(t + m).replace('.', ',');
    for (int m = 0; m < 12; ++m) cells << QString::number(e + m / 10.0).replace('.', ',');
    return cells.join(';');
}

QByteArray climates(const QStringList& rows) {
    QStringList lines{placeHeadings().join(';')};
    lines << rows;
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QStringList problemLines(const CatalogueFile& f) {
    QStringList out;
    for (const CatalogueProblem& p : f.problems) out << problemText(p);
    return out;
}

const MaterialEntry* material(const Catalogue& c, const char* name) {
    for (const MaterialEntry& m : c.materials)
        if (m.name == QString::fromUtf8(name)) return &m;
    return nullptr;
}

}  // namespace

class TestCatalogueRead : public QObject {
    Q_OBJECT
  private slots:
    void csvCells_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("LF") << utf8("a;b\nc;d\n") << QList<QStringList>{{"a", "b"}, {"c", "d"}}
                            << QList<int>{1, 2};
        QTest::newRow("CRLF, no last line end")
            << utf8("a;b\r\nc;d") << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
        QTest::newRow("CR") << utf8("a\rb\r") << QList<QStringList>{{"a"}, {"b"}}
                            << QList<int>{1, 2};
        QTest::newRow("byte-order mark") << utf8("\xEF\xBB\xBFНазвание;x\n")
                                         << QList<QStringList>{{"Название", "x"}} << QList<int>{1};
        QTest::newRow("quoted separator and quote")
            << utf8("\"a;b\";\"say \"\"hi\"\"\";\n")
            << QList<QStringList>{{"a;b", "say \"hi\"", ""}} << QList<int>{1};
        QTest::newRow("line break in a quoted cell: lines go on counting")
            << utf8("\"one\r\ntwo\";x\r\nnext;y\r\n")
            << QList<QStringList>{{"one\r\ntwo", "x"}, {"next", "y"}} << QList<int>{1, 3};
        QTest::newRow("a quote inside an unquoted cell is a character")
            << utf8("5\" plate;1\n") << QList<QStringList>{{"5\" plate", "1"}} << QList<int>{1};
        QTest::newRow("empty cells")
            << utf8(";;\n") << QList<QStringList>{{"", "", ""}} << QList<int>{1};
    }
    void csvCells() {
        QFETCH(QByteArray, text);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<int>, lines);
        const CsvTable t = readCsv(text);
        QCOMPARE(t.error, QString());
        QCOMPARE(qsizetype(t.records.size()), records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            QCOMPARE(t.records[std::size_t(i)].cells, records[i]);
            QCOMPARE(t.records[std::size_t(i)].line, lines[i]);
        }
    }

    // What cannot be read as a table says where.
    void csvRefusals_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("contains");
        QTest::newRow("a quote never closed")
            << utf8("a;b\r\nc;\"open\r\nmore\r\n") << 2 << QStringLiteral("не закрыта");
        QTest::newRow("UTF-16 with its mark")
            << QByteArray("\xFF\xFE" "a\0;\0b\0", 8) << 1 << QStringLiteral("UTF-16");
        QTest::newRow("UTF-16 without a mark")
            << QByteArray("\x1F\x04;\0\x1F\x04\r\0\n\0", 10) << 1
            << QStringLiteral("UTF-16 (без метки");
    }
    // Bytes that are no UTF-8 are the code page a Russian spreadsheet saves by default.
    void notUtf8IsWindows1251_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("Cyrillic") << QByteArray("a;b\r\n\xCC\xEE\xF1\xEA\xE2\xE0;1\r\n")
                                  << QStringLiteral("Москва");
        QTest::newRow("a lone continuation byte") << QByteArray("ok\n\nx\x80y\n")
                                                  << QStringLiteral("xЂy");
        QTest::newRow("a sequence cut at the end") << QByteArray("ok\nab\xD0") << QStringLiteral("abР");
    }
    void notUtf8IsWindows1251() {
        QFETCH(QByteArray, text);
        QFETCH(QString, cell);
        const CsvTable t = readCsv(text);
        QVERIFY(t.error.isEmpty());
        QCOMPARE(t.encoding, CsvEncoding::Windows1251);
        QCOMPARE(t.records.back().cells[0], cell);
        QVERIFY(readCsv("a;b\n\xD0\x9C;1\n").encoding == CsvEncoding::Utf8);
    }
    void csvRefusals() {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, contains);
        const CsvTable t = readCsv(text);
        QVERIFY(!t.error.isEmpty());
        QCOMPARE(t.fatal.line, line);
        QVERIFY2(t.error.contains(contains), qPrintable(t.error));
        // The program skips such a file whole and names the place.
        const CatalogueFile f = parseCatalogue(text);
        QVERIFY(!f.usable);
        QVERIFY2(f.reason.startsWith(QStringLiteral("строка %1").arg(line)), qPrintable(f.reason));
    }

    void csvLineQuotesWhatItMust() {
        QCOMPARE(csvLine({QStringLiteral("a"), QStringLiteral("b;c"), QStringLiteral("q\"q"),
                          QStringLiteral(" pad"), QString()}),
                 QByteArray("a;\"b;c\";\"q\"\"q\";\" pad\";"));
        const QStringList back =
            readCsv(csvLine({QStringLiteral("x\ny"), QStringLiteral("z")})).records[0].cells;
        QCOMPARE(back, (QStringList{QStringLiteral("x\ny"), QStringLiteral("z")}));
    }

    void numbers_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "0,84" << true << 0.84;
        QTest::newRow("point") << "0.84" << true << 0.84;
        QTest::newRow("blanks around") << "  12  " << true << 12.0;
        QTest::newRow("typographic minus") << QString::fromUtf8("−10,2") << true << -10.2;
        QTest::newRow("groups of a Russian spreadsheet")
            << QString::fromUtf8("1\u00A0800,5") << true << 1800.5;
        QTest::newRow("groups with blanks") << "12 345" << true << 12345.0;
        QTest::newRow("exponent") << "4e-2" << true << 0.04;
        QTest::newRow("blank inside that is no group") << "12 5" << false << 0.0;
        QTest::newRow("both separators") << "1.234,5" << false << 0.0;
        QTest::newRow("text") << "около 5" << false << 0.0;
        QTest::newRow("a range") << "0,03-0,05" << false << 0.0;
        QTest::newRow("infinite") << "1e999" << false << 0.0;
    }
    void numbers() {
        QFETCH(QString, cell);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> v = catalogueNumber(cell);
        QCOMPARE(v.has_value(), isNumber);
        if (isNumber) QCOMPARE(*v, value);
    }

    // Headings match without regard to case, ё/е, units and the keyboard layout; the order is
    // free, unknown columns are ignored.
    void headings_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("as the contract writes them")
            << utf8("Название;Теплопроводность А;Паропроницаемость");
        QTest::newRow("units, case, ё/е, order, unknown columns") << utf8(
            "ПАРОПРОНИЦАЕМОСТЬ (мг/(м·ч·Па));Примечание;теплопроводность  а, Вт/(м·°С);"
            "название");
        QTest::newRow("a Latin A") << utf8("Название;Теплопроводность A;Паропроницаемость, мг");
        QTest::newRow("quoted headings") << utf8(
            "\"Название\";\"Теплопроводность А\";"
            "\"Паропроницаемость\"");
    }
    void headings() {
        QFETCH(QByteArray, header);
        const CatalogueFile f = parseCatalogue(header + "\r\n");
        QVERIFY2(f.usable, qPrintable(f.reason));
        QCOMPARE(f.kind, std::optional(CatalogueKind::Materials));
        QVERIFY(f.problems.empty());
    }

    // The headings departments write: each value lands in its field, А and Б apart.
    void everydayHeadings_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("headingLine");
        QTest::newRow("Наименование, λА, коэффициент")
            << utf8("Наименование;Плотность кг/м³;Теплопроводность λА, Вт/(м·°С);"
                    "Теплопроводность λБ;Коэффициент паропроницаемости μ, мг/(м·ч·Па)\n"
                    "М;100;0,5;0,75;0,125\n")
            << 1;
        QTest::newRow("(А) and (Б)")
            << utf8("Наименование материала;Плотность, кг/м³;Теплопроводность (А), Вт/(м·°С);"
                    "Теплопроводность (Б), Вт/(м·°С);Паропроницаемость мг/(м·ч·Па)\n"
                    "М;100;0,5;0,75;0,125\n")
            << 1;
        QTest::newRow("a title and an empty row above")
            << utf8("Справочник кафедры;;;;\n;;;;\nНазвание;Плотность;Теплопроводность А;"
                    "Теплопроводность Б;Паропроницаемость\nМ;100;0,5;0,75;0,125\n")
            << 3;
    }
    void everydayHeadings() {
        QFETCH(QByteArray, text);
        QFETCH(int, headingLine);
        const CatalogueFile f = parseCatalogue(text);
        QVERIFY2(f.usable, qPrintable(f.reason));
        QVERIFY2(f.problems.empty(), qPrintable(problemLines(f).join('\n')));
        QCOMPARE(f.headingLine, headingLine);
        QCOMPARE(f.notes.isEmpty(), headingLine == 1);
        if (headingLine > 1)
            QCOMPARE(f.notes, QStringList{QStringLiteral("названия столбцов — в строке %1; "
                                                         "строки выше пропущены")
                                              .arg(headingLine)});
        QCOMPARE(f.materials.size(), std::size_t(1));
        const MaterialEntry& m = f.materials[0];
        QCOMPARE(m.density, std::optional(100.0));
        QCOMPARE(m.conductivityA, std::optional(0.5));
        QCOMPARE(m.conductivityB, std::optional(0.75));
        QCOMPARE(m.permeability, std::optional(0.125));
    }
    void aTitleWithoutHeadingsIsNamed() {
        const CatalogueFile f = parseCatalogue(utf8("Мой справочник\nчто-то;ещё\n"));
        QVERIFY(!f.usable);
        QVERIFY2(f.reason.endsWith(QStringLiteral(
                     "если над названиями столбцов стоит заголовок таблицы, удалите его")),
                 qPrintable(f.reason));
    }
    void tooManyHeadingColumns() {
        QByteArray text = "Пункт";
        for (int i = 0; i < 100000; ++i) text += ";x";
        const CatalogueFile f = parseCatalogue(text + "\n");
        QVERIFY(!f.usable);
        QVERIFY2(f.reason.contains(QStringLiteral("не больше %1").arg(CatalogueColumnLimit)),
                 qPrintable(f.reason));
    }

    // The climate's optional columns, in Cyrillic-and-Latin or wholly Latin letters, with their
    // ranges.
    void climateOptionalColumns_data() {
        QTest::addColumn<QString>("headings");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("as the contract writes them")
            << QStringLiteral("zот;tот;zот10;tот10;tн5") << QStringLiteral("200;-3,5;220;-2,5;-30")
            << QStringList{};
        QTest::newRow("Latin letters") << QStringLiteral("ZOT;tot;zot10;TOT10;tn5")
                                       << QStringLiteral("200;-3,5;220;-2,5;-30") << QStringList{};
        QTest::newRow("out of range")
            << QStringLiteral("zот;tот;zот10;tот10;tн5") << QStringLiteral("367;21;-1;-71;x")
            << QStringList{"значение 367 недопустимо: должно быть от 0 до 366 сут",
                           "значение 21 недопустимо: должно быть от -70 до +20 °С",
                           "значение -1 недопустимо: должно быть от 0 до 366 сут",
                           "значение -71 недопустимо: должно быть от -70 до +20 °С",
                           "«x» — не число"};
    }
    void climateOptionalColumns() {
        QFETCH(QString, headings);
        QFETCH(QString, values);
        QFETCH(QStringList, problems);
        QStringList h{QStringLiteral("Пункт")};
        for (int m = 1; m <= 12; ++m) h << QStringLiteral("t%1").arg(m);
        for (int m = 1; m <= 12; ++m) h << QStringLiteral("e%1").arg(m);
        const QString text = h.join(';') + ';' + headings + "\n" + place("Пункт А", -5, 3) + ';' +
                             values + "\n";
        const CatalogueFile f = parseCatalogue(text.toUtf8());
        QVERIFY2(f.usable, qPrintable(f.reason));
        QStringList texts;
        for (const CatalogueProblem& p : f.problems) texts << p.text;
        QCOMPARE(texts, problems);
        // An optional value refused leaves the place, without that value.
        QCOMPARE(f.places.size(), std::size_t(1));
        const PlaceEntry& p = f.places[0];
        if (problems.isEmpty()) {
            QCOMPARE(p.heatingDays, std::optional(200.0));
            QCOMPARE(p.heatingTemperature, std::optional(-3.5));
            QCOMPARE(p.heatingDays10, std::optional(220.0));
            QCOMPARE(p.heatingTemperature10, std::optional(-2.5));
            QCOMPARE(p.coldestFiveDays, std::optional(-30.0));
        } else {
            QVERIFY(!p.heatingDays && !p.heatingTemperature && !p.heatingDays10 &&
                    !p.heatingTemperature10 && !p.coldestFiveDays);
        }
    }

    // Pressures headed in pascals (values above 50) are refused with the hint.
    void pressuresInPascals() {
        QStringList h{QStringLiteral("Пункт")};
        for (int m = 1; m <= 12; ++m) h << QStringLiteral("t%1").arg(m);
        for (int m = 1; m <= 12; ++m) h << QStringLiteral("e%1, Па").arg(m);
        QStringList row{QStringLiteral("Пункт А")};
        for (int m = 1; m <= 12; ++m) row << QStringLiteral("-5");
        for (int m = 1; m <= 12; ++m) row << QString::number(280 + 90 * m);
        const CatalogueFile f = parseCatalogue((h.join(';') + "\n" + row.join(';') + "\n").toUtf8());
        QVERIFY(!f.usable);
        QVERIFY(f.places.empty());
        QVERIFY2(f.reason.contains(QStringLiteral("похоже, они записаны в паскалях")),
                 qPrintable(f.reason));
        QVERIFY(problemLines(f)[0].contains(QStringLiteral("похоже, давление записано в паскалях")));
    }

    // Values a box cannot show as themselves, or that single precision turns to 0 or infinity.
    void valuesTooSmallOrLarge_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("reason");
        QTest::newRow("1e-50") << "1e-50" << "слишком мало: в расчёте оно стало бы нулём";
        QTest::newRow("1e-39") << "1e-39" << "слишком мало: в расчёте оно стало бы нулём";
        QTest::newRow("1e308") << "1e308" << "слишком велико";
        QTest::newRow("-1e308") << "-1e308" << "слишком велико";
        QTest::newRow("1e-30 serves") << "1e-30" << "";
    }
    void valuesTooSmallOrLarge() {
        QFETCH(QString, cell);
        QFETCH(QString, reason);
        const CatalogueFile f = parseCatalogue(
            ("Название;Теплопроводность А;Паропроницаемость\nМ;0,5;" + cell + "\n").toUtf8());
        if (reason.isEmpty()) {
            QVERIFY(f.problems.empty());
            QCOMPARE(f.materials.size(), std::size_t(1));
            QVERIFY(float(*f.materials[0].permeability) > 0);
            return;
        }
        QCOMPARE(f.problems.size(), std::size_t(1));
        QCOMPARE(f.problems[0].text, "значение " + cell + " недопустимо: " + reason +
                                         "; строка пропущена");
        QVERIFY(f.materials.empty());
    }

    // Sheets: thickness and resistance; the layer's permeability is δ / Rп. A row needs both.
    void sheets() {
        const CatalogueFile f = parseCatalogue(
            utf8("Название;Толщина;Сопротивление паропроницанию;Теплопроводность А;"
                 "Паропроницаемость\n"
                 "Плёнка;0,0002;8;;\nКирпич;;;0,5;0,125\nЛист без толщины;;4;;\n"));
        QCOMPARE(f.materials.size(), std::size_t(2));
        const MaterialEntry& sheet = f.materials[0];
        QVERIFY(sheet.sheet());
        QCOMPARE(sheet.layerPermeability(), std::optional(0.0002 / 8));
        QVERIFY(!f.materials[1].sheet());
        QCOMPARE(f.materials[1].layerPermeability(), std::optional(0.125));
        QCOMPARE(problemLines(f),
                 QStringList{"строка 4, столбец 2 (B, «Толщина»): нет значения: строка пропущена"});
        // A file of sheets alone needs no permeability and no conductivity column.
        const CatalogueFile only = parseCatalogue(
            utf8("Название;Толщина, м;Сопротивление паропроницанию, м²·ч·Па/мг\nПлёнка;0,0002;8\n"));
        QVERIFY2(only.usable, qPrintable(only.reason));
        QCOMPARE(only.materials.size(), std::size_t(1));
    }

    // A table pasted twice: every name repeated, read in linear time (the later row of each).
    void repeatedNames() {
        QByteArray text = "Название;Теплопроводность А;Паропроницаемость\n";
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 20000; ++i)
                text += "Материал " + QByteArray::number(i) + ";" + QByteArray::number(round + 1) +
                        ";1\n";
        const CatalogueFile f = parseCatalogue(text);
        QCOMPARE(f.materials.size(), std::size_t(20000));
        QCOMPARE(f.problems.size(), std::size_t(20000));
        QCOMPARE(*f.materials.front().conductivityA, 2.0);
        QCOMPARE(f.materials.front().line, 20002);
        QCOMPARE(f.materials.back().name, QStringLiteral("Материал 19999"));
    }
    void climateHeadingsTypedOnTheRussianLayout() {
        // "е1" … with the Cyrillic е, "Т1" with the Cyrillic Т.
        QStringList h{QStringLiteral("Пункт")};
        for (int m = 1; m <= 12; ++m) h << QString::fromUtf8("Т%1, °С").arg(m);
        for (int m = 1; m <= 12; ++m) h << QString::fromUtf8("е%1, гПа").arg(m);
        const CatalogueFile f =
            parseCatalogue((h.join(';') + "\n" + place("Пункт А", -5, 3)).toUtf8());
        QVERIFY2(f.usable, qPrintable(f.reason));
        QCOMPARE(f.kind, std::optional(CatalogueKind::Climates));
        QCOMPARE(f.places.size(), std::size_t(1));
        QCOMPARE(*f.places[0].temperature[11], 6.0);
        QCOMPARE(*f.places[0].pressure[0], 3.0);
    }

    void materialsRead() {
        const CatalogueFile f = parseCatalogue(kMaterials, QStringLiteral("/x/m.csv"));
        QVERIFY(f.usable);
        QVERIFY(f.problems.empty());
        QCOMPARE(f.materials.size(), std::size_t(2));
        const MaterialEntry& a = f.materials[0];
        QCOMPARE(a.name, QStringLiteral("Материал первый"));
        QCOMPARE(a.layerName(), QStringLiteral("Первый"));
        QCOMPARE(*a.density, 1000.0);
        QCOMPARE(*a.heatCapacity, 1.5);
        QCOMPARE(*a.conductivityA, 0.5);
        QCOMPARE(*a.conductivityB, 0.6);
        QCOMPARE(*a.permeability, 0.07);
        QCOMPARE(a.source, QStringLiteral("таблица 1"));
        QCOMPARE(a.file, QStringLiteral("/x/m.csv"));
        QCOMPARE(a.line, 2);
        // Missing values stay missing; the short name falls back to the name.
        const MaterialEntry& b = f.materials[1];
        QCOMPARE(b.layerName(), QStringLiteral("Материал второй"));
        QVERIFY(!b.heatCapacity && !b.conductivityB);
        QCOMPARE(*b.conductivityA, 0.25);
    }

    // Each problem with its line and column, in Russian; the value in question is left out and
    // the rest of the file serves.
    void problems_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("usable");
        const QByteArray head = "Название;Плотность;Теплопроводность А;Паропроницаемость\n";
        QTest::newRow("a missing column")
            << utf8("Название;Плотность;Теплопроводность А\nМ;1;1\n")
            << QStringList{QStringLiteral("строка 1: нет столбца «Паропроницаемость» (или "
                                          "«Сопротивление паропроницанию» для листовых "
                                          "материалов)")}
            << false;
        QTest::newRow("text where a number belongs")
            << head + "М;много;0,5;0,1\n"
            << QStringList{QStringLiteral(
                   "строка 2, столбец 2 (B, «Плотность»): «много» — не число")}
            << true;
        QTest::newRow("conductivity 0")
            << head + "М;1;0;0,1\n"
            << QStringList{QStringLiteral("строка 2, столбец 3 (C, «Теплопроводность А»): "
                                          "значение 0 недопустимо: должно быть больше 0; "
                                          "строка пропущена")}
            << true;
        QTest::newRow("negative permeability")
            << head + "\nМ;1;1;-0,1\n"
            << QStringList{QStringLiteral("строка 3, столбец 4 (D, «Паропроницаемость»): значение "
                                          "-0,1 недопустимо: должно быть больше 0; строка пропущена")}
            << true;
        QTest::newRow("a repeated name")
            << head + "Кирпич;1;1;1\nкирпич ;2;2;2\n"
            << QStringList{QStringLiteral(
                   "строка 3, столбец 1 (A, «Название»): «кирпич» уже есть в строке 2; читается "
                   "эта строка")}
            << true;
        QTest::newRow("no name") << head + ";1;1;1\n"
                                 << QStringList{QStringLiteral(
                                        "строка 2, столбец 1 (A, «Название»): нет названия "
                                        "материала: строка пропущена")}
                                 << true;
        QTest::newRow("a short name too long")
            << utf8(
                   "Название;Краткое название;Теплопроводность А;Паропроницаемость\n"
                   "М;Двадцать шесть знаков ровно;1;1\n")
            << QStringList{QStringLiteral("строка 2, столбец 2 (B, «Краткое название»): краткое "
                                          "название длиннее 25 знаков (27): в имя слоя "
                                          "запишутся первые 25")}
            << true;
        QTest::newRow("a column twice")
            << utf8("Название;Плотность;Теплопроводность А;Паропроницаемость;плотность\n")
            << QStringList{QStringLiteral("строка 1, столбец 5 (E, «плотность»): столбец "
                                          "повторяется (он уже есть: столбец B); значения "
                                          "берутся из первого")}
            << true;
        QTest::newRow("no kind") << utf8("Имя;Значение\n")
                                 << QStringList{QStringLiteral(
                                        "строка 1: нет ни столбца «Название» (справочник "
                                        "материалов), ни столбца «Пункт» (справочник климата)")}
                                 << false;
        QTest::newRow("both kinds")
            << utf8("Название;Пункт\n")
            << QStringList{QStringLiteral("строка 1: есть и столбец «Название» (справочник "
                                          "материалов), и столбец «Пункт» (справочник климата): "
                                          "вид справочника неясен")}
            << false;
        QTest::newRow("commas between the columns")
            << utf8("Название,Теплопроводность А,Паропроницаемость\n")
            << QStringList{QStringLiteral(
                   "строка 1: в строке названий столбцов один столбец: похоже, столбцы "
                   "разделены запятой или табуляцией, а нужна точка с запятой «;»")}
            << false;
        QTest::newRow("tabs between the columns")
            << utf8("Пункт\tt1\tt2\n")
            << QStringList{QStringLiteral(
                   "строка 1: в строке названий столбцов один столбец: похоже, столбцы "
                   "разделены запятой или табуляцией, а нужна точка с запятой «;»")}
            << false;
        QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF\r\n")
                               << QStringList{QStringLiteral(
                                      "строка 1: файл пуст: нет строки с названиями столбцов")}
                               << false;
    }
    void problems() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QFETCH(bool, usable);
        const CatalogueFile f = parseCatalogue(text);
        QCOMPARE(problemLines(f), expected);
        QCOMPARE(f.usable, usable);
    }
    void problemsLeaveOutOnlyTheirValue() {
        const CatalogueFile f = parseCatalogue(
            "Название;Плотность;Теплопроводность А;Паропроницаемость\nМ;много;0,5;0,1\n"
            "Кирпич;1;1;1\nкирпич;2;3;4\n");
        QCOMPARE(f.materials.size(), std::size_t(2));
        QCOMPARE(f.materials[0].name, QStringLiteral("М"));
        QVERIFY(!f.materials[0].density);
        QCOMPARE(*f.materials[0].conductivityA, 0.5);
        // The later row of a repeated name is the one read.
        QCOMPARE(f.materials[1].name, QStringLiteral("кирпич"));
        QCOMPARE(*f.materials[1].permeability, 4.0);
    }

    // The ranges at their edges: temperatures -70 … +50, pressures from 0.
    void climateRanges_data() {
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("e");
        QTest::addColumn<int>("problems");
        QTest::newRow("edges inside") << "-70"
                                      << "0" << 0;
        QTest::newRow("+50") << "50"
                             << "0,0" << 0;
        QTest::newRow("below -70") << "-70,1"
                                   << "1" << 1;
        QTest::newRow("above +50") << "50,01"
                                   << "1" << 1;
        QTest::newRow("negative pressure") << "0"
                                           << "-0,1" << 1;
        QTest::newRow("both") << "-99"
                              << "-1" << 2;
    }
    void climateRanges() {
        QFETCH(QString, t);
        QFETCH(QString, e);
        QFETCH(int, problems);
        QStringList row{QStringLiteral("Пункт А")};
        for (int m = 0; m < 12; ++m) row << (m == 6 ? t : QStringLiteral("1"));
        for (int m = 0; m < 12; ++m) row << (m == 6 ? e : QStringLiteral("1"));
        const CatalogueFile f = parseCatalogue(climates({row.join(';')}));
        QCOMPARE(int(f.problems.size()), problems);
        for (const CatalogueProblem& p : f.problems) {
            QCOMPARE(p.line, 2);
            QVERIFY(p.column == 8 || p.column == 20);  // t7, e7
            QVERIFY(p.text.contains(QStringLiteral("недопустимо")));
        }
        // A place with a value refused is left out whole: no pick mixes it with another's.
        QCOMPARE(f.places.size(), std::size_t(problems ? 0 : 1));
    }

    void columnLettersAsASpreadsheet() {
        QCOMPARE(columnLetters(1), QStringLiteral("A"));
        QCOMPARE(columnLetters(26), QStringLiteral("Z"));
        QCOMPARE(columnLetters(27), QStringLiteral("AA"));
        QCOMPARE(columnLetters(28), QStringLiteral("AB"));
    }

    void filterKey() {
        QCOMPARE(searchKey(QStringLiteral("Ёж  Бетон")), searchKey(QStringLiteral("ежбетон")));
        QVERIFY(searchKey(QStringLiteral("Кладка из силикатного"))
                    .contains(searchKey(QStringLiteral("КЛАДКА ИЗСИЛ"))));
        QCOMPARE(entryKey(QStringLiteral(" Жёлтый  кирпич ")),
                 entryKey(QStringLiteral("желтый кирпич")));
        QVERIFY(entryKey(QStringLiteral("желтыйкирпич")) !=
                entryKey(QStringLiteral("желтый кирпич")));
    }

    // The built-in catalogue is the shipped CSV of catalog/data/, cell by cell: every row of
    // the files is an entry with exactly its figures, read here by a plain split of its own.
    void builtinIsTheShippedData() {
        const auto cells = [](const QString& path) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return std::vector<QStringList>{};
            std::vector<QStringList> rows;
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    rows.push_back(QString::fromUtf8(line).trimmed().split(';'));
            return rows;
        };
        const QString data = QStringLiteral(KVR_SOURCE_DIR "/catalog/data/");
        const std::vector<QStringList> materials = cells(data + "materials.csv");
        const std::vector<QStringList> climates = cells(data + "climates.csv");
        QCOMPARE(materials.size(), std::size_t(53));
        QCOMPARE(climates.size(), std::size_t(71));
        // What the program compiled in is those bytes.
        QFile m(data + "materials.csv"), c(data + "climates.csv");
        QVERIFY(m.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
        QCOMPARE(builtinMaterialsText(), m.readAll());
        QCOMPARE(builtinClimatesText(), c.readAll());
        // The repository's copy is the shared one, where it stands beside the checkout.
        for (const char* name : {"materials.csv", "climates.csv"}) {
            QFile shared(QStringLiteral("/work/shared/catalogues/") + name), ours(data + name);
            if (shared.open(QIODevice::ReadOnly) && ours.open(QIODevice::ReadOnly))
                QCOMPARE(ours.readAll(), shared.readAll());
        }

        const auto number = [](const QString& cell) -> std::optional<double> {
            if (cell.isEmpty()) return std::nullopt;
            bool ok = false;
            const double v = QString(cell).replace(',', '.').toDouble(&ok);
            return ok ? std::optional(v) : std::nullopt;
        };
        const std::vector<CatalogueFile>& files = builtinCatalogues();
        QCOMPARE(files.size(), std::size_t(2));
        const CatalogueFile& mf = files[0];
        const CatalogueFile& cf = files[1];
        QVERIFY2(mf.usable && mf.problems.empty(), qPrintable(problemLines(mf).join('\n')));
        QVERIFY2(cf.usable && cf.problems.empty(), qPrintable(problemLines(cf).join('\n')));
        QCOMPARE(mf.materials.size(), materials.size() - 1);
        QCOMPARE(cf.places.size(), climates.size() - 1);
        const QStringList mh = materials[0];
        QCOMPARE(mh.mid(0, 8), (QStringList{"Название", "Краткое название", "Плотность, кг/м³",
                                            "Теплоёмкость, кДж/(кг·°С)",
                                            "Теплопроводность А, Вт/(м·°С)",
                                            "Теплопроводность Б, Вт/(м·°С)",
                                            "Паропроницаемость, мг/(м·ч·Па)", "Источник"}));
        for (std::size_t r = 1; r < materials.size(); ++r) {
            const QStringList& row = materials[r];
            const MaterialEntry& e = mf.materials[r - 1];
            QCOMPARE(e.name, row[0]);
            QCOMPARE(e.shortName, row[1]);
            QCOMPARE(e.density, number(row[2]));
            QCOMPARE(e.heatCapacity, number(row[3]));
            QCOMPARE(e.conductivityA, number(row[4]));
            QCOMPARE(e.conductivityB, number(row[5]));
            QCOMPARE(e.permeability, number(row[6]));
            QCOMPARE(e.source, row[7]);
            QVERIFY(e.file.isEmpty());
            QVERIFY(!e.sheet());
        }
        const QStringList ch = climates[0];
        QCOMPARE(ch.size(), 31);
        QCOMPARE(ch.mid(25, 6), (QStringList{"zот", "tот", "zот10", "tот10", "tн5", "Источник"}));
        for (std::size_t r = 1; r < climates.size(); ++r) {
            const QStringList& row = climates[r];
            const PlaceEntry& p = cf.places[r - 1];
            QCOMPARE(p.name, row[0]);
            for (std::size_t i = 0; i < 12; ++i) {
                QCOMPARE(p.temperature[i], number(row[int(i) + 1]));
                QCOMPARE(p.pressure[i], number(row[int(i) + 13]));
            }
            QCOMPARE(p.heatingDays, number(row[25]));
            QCOMPARE(p.heatingTemperature, number(row[26]));
            QCOMPARE(p.heatingDays10, number(row[27]));
            QCOMPARE(p.heatingTemperature10, number(row[28]));
            QCOMPARE(p.coldestFiveDays, number(row[29]));
            QCOMPARE(p.source, row[30]);
            QVERIFY(p.file.isEmpty());
        }
        QCOMPARE(entryFileText(QString()), QStringLiteral("встроенный справочник"));
    }

    void foldersFollowTheEnvironment() {
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS"), home = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_DIRS", "/a:relative:/b");
        qputenv("XDG_DATA_HOME", "/h");
        QCOMPARE(catalogueFolders(),
                 (QStringList{"/b/kvr/catalogues", "/a/kvr/catalogues", "/h/kvr/catalogues"}));
        qunsetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", "");
        QCOMPARE(catalogueFolders(),
                 (QStringList{"/usr/share/kvr/catalogues", "/usr/local/share/kvr/catalogues",
                              QDir::homePath() + "/.local/share/kvr/catalogues"}));
        qputenv("XDG_DATA_DIRS", dirs);
        qputenv("XDG_DATA_HOME", home);
    }

    // A tree of real folders: the sample, a system file, a more important system file that
    // overrides it, the user's file that overrides both, a broken file and a folder named
    // like a file.
    void mergedTree() {
        test::CatalogueTree tree;
        tree.write("system", "a-materials.csv",
                   "Название;Теплопроводность А;Паропроницаемость\n"
                   "Материал системный;1;1\nМатериал общий;2;2\n");
        tree.write("system", "b-places.csv", climates({place("Пункт А", -10, 2)}));
        tree.write("site", "materials.csv",
                   "Название;Теплопроводность А;Паропроницаемость\nматериал общий;3;3\n");
        tree.write("home", "my.csv",
                   utf8("\xEF\xBB\xBFНазвание;Теплопроводность А;Паропроницаемость\r\n"
                        "Материал общий;4;4\r\nЖелезобетон;5;5\r\n"));
        tree.write("home", "z-places.csv", climates({place("пункт а", -20, 1)}));
        const QString broken = tree.write("home", "broken.csv", "Имя;Значение\n");
        const QString cp1251 = tree.write("site", "old.csv", QByteArray("\xCD\xE0\xE7\xE2\n"));
        QDir().mkpath(tree.folder("home") + "/folder.csv");
        // A pipe so named is refused without waiting for a writer; a hidden file is no
        // catalogue (a spreadsheet's lock, an editor's copy).
        const QString pipe = tree.folder("home") + "/pipe.csv";
        QCOMPARE(QProcess::execute("mkfifo", {pipe}), 0);
        tree.write("home", ".hidden.csv", "Название;Теплопроводность А;Паропроницаемость\nH;1;1\n");
        tree.write("home", "notes.txt", "Название;Теплопроводность А;Паропроницаемость\nX;1;1\n");

        const std::shared_ptr<const Catalogue> kept = loadCatalogue();
        const Catalogue& c = *kept;
        // The built-in entries first, the overrides where the first entry of the name stood.
        QCOMPARE(c.materials.front().name, QStringLiteral("Железобетон"));
        const MaterialEntry* concrete = material(c, "Железобетон");
        QVERIFY(concrete);
        QCOMPARE(*concrete->conductivityA, 5.0);
        QCOMPARE(concrete->file, tree.folder("home") + "/my.csv");
        QVERIFY(!concrete->density);  // replaced whole, not mixed with the sample's row
        const MaterialEntry* system = material(c, "Материал системный");
        QVERIFY(system);
        QCOMPARE(system->file, tree.folder("system") + "/a-materials.csv");
        const MaterialEntry* shared = material(c, "Материал общий");
        QVERIFY(shared);
        QCOMPARE(*shared->conductivityA, 4.0);
        QCOMPARE(shared->file, tree.folder("home") + "/my.csv");
        QVERIFY(!material(c, "материал общий"));
        QVERIFY(!material(c, "X"));
        QVERIFY(!material(c, "H"));
        const std::size_t builtinMaterials = builtinCatalogues()[0].materials.size();
        const std::size_t builtinPlaces = builtinCatalogues()[1].places.size();
        QCOMPARE(c.materials.size(), builtinMaterials + 2);
        QCOMPARE(c.places.size(), builtinPlaces + 1);
        QCOMPARE(c.places.back().name, QStringLiteral("пункт а"));
        QCOMPARE(*c.places.back().temperature[0], -20.0);
        QVERIFY(!c.builtinOnly(CatalogueKind::Materials));
        // The user's place that replaced the department's is said.
        QCOMPARE(c.replacedText(CatalogueKind::Climates, "пункт а",
                                tree.folder("home") + "/z-places.csv"),
                 QStringLiteral("заменяет запись из ") + tree.folder("system") +
                     "/b-places.csv");
        QCOMPARE(c.replacedText(CatalogueKind::Materials, "Железобетон",
                                tree.folder("home") + "/my.csv"),
                 QString());  // a built-in entry replaced is no news

        // The broken files are skipped, each named with its reason in the one message.
        QCOMPARE(c.skipped.size(), std::size_t(3));
        const QString text = c.skippedMessage();
        QVERIFY(text.contains(pipe + QStringLiteral(" — это не обычный файл")));
        QVERIFY(text.startsWith(QStringLiteral("Справочники не прочитаны и пропущены:")));
        QVERIFY(text.contains(broken + QStringLiteral(" — строка 1: нет ни столбца")));
        // A Windows-1251 file is read as such: this one names no kind.
        QVERIFY(text.contains(cp1251 + QStringLiteral(" — строка 1: нет ни столбца")));
    }

    void unreadableFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "файл не найден";
        QTest::newRow("folder") << "folder"
                                << "это не обычный файл";
        QTest::newRow("pipe") << "pipe"
                              << "это не обычный файл";
        QTest::newRow("dangling link") << "link"
                                       << "это не обычный файл";
        QTest::newRow("too large") << "large"
                                   << "слишком большой файл";
    }
    void unreadableFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("c.csv");
        if (kind == "folder") QDir().mkpath(path);
        if (kind == "pipe") QCOMPARE(QProcess::execute("mkfifo", {path}), 0);
        if (kind == "link") QVERIFY(QFile::link(dir.filePath("nowhere"), path));
        if (kind == "large") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(CatalogueReadLimit + 1));
        }
        QString error;
        QVERIFY(!readCatalogueFile(path, &error));
        QVERIFY2(error.startsWith(reason), qPrintable(error));
    }

    // What add-place writes: a new file with its header, or a row in the columns, line ends
    // and separator of the file it joins.
    void placeRowNewFile() {
        PlaceEntry p;
        p.name = QStringLiteral("Пункт; с точкой с запятой");
        for (int m = 0; m < 12; ++m) {
            p.temperature[std::size_t(m)] = -10.5 + m;
            p.pressure[std::size_t(m)] = 1.25 + m;
        }
        p.source = QStringLiteral("проект x.kvr");
        QString error;
        const QByteArray text = withPlaceAppended(std::nullopt, p, &error);
        QVERIFY2(!text.isEmpty(), qPrintable(error));
        QVERIFY(text.startsWith("\xEF\xBB\xBFПункт;t1;t2;"));
        QVERIFY(text.contains(";e12;Источник\r\n\"Пункт; с точкой с запятой\";-10,5;-9,5;"));
        QVERIFY(text.endsWith(";12,25;проект x.kvr\r\n"));
        const CatalogueFile back = parseCatalogue(text);
        QVERIFY(back.problems.empty());
        QCOMPARE(back.places.size(), std::size_t(1));
        QCOMPARE(back.places[0].name, p.name);
        QCOMPARE(back.places[0].temperature, p.temperature);
        QCOMPARE(back.places[0].pressure, p.pressure);
    }
    void placeRowJoinsTheFile() {
        // LF, points, no line end at the end, another order and an unknown column.
        QStringList h = placeHeadings();
        h.removeLast();
        h.prepend(QStringLiteral("Код"));
        h.move(1, h.size() - 1);  // "Пункт" last
        QStringList row{QStringLiteral("7")};
        for (int m = 0; m < 24; ++m) row << QStringLiteral("1.5");
        row << QStringLiteral("Пункт Б");
        const QByteArray old = (h.join(';') + "\n" + row.join(';')).toUtf8();
        PlaceEntry p;
        p.name = QStringLiteral("Пункт В");
        for (int m = 0; m < 12; ++m) {
            p.temperature[std::size_t(m)] = -0.25;
            p.pressure[std::size_t(m)] = 3;
        }
        QString error;
        const QByteArray text = withPlaceAppended(old, p, &error);
        QVERIFY2(!text.isEmpty(), qPrintable(error));
        QVERIFY(text.startsWith(old + "\n;-0.25;"));
        QVERIFY(text.endsWith(";3;3;Пункт В\n"));
        const CatalogueFile back = parseCatalogue(text);
        QVERIFY(back.problems.empty());
        QCOMPARE(back.places.size(), std::size_t(2));
        QCOMPARE(back.places[1].temperature[11], std::optional(-0.25));
    }
    void placeRowRefusals_data() {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("reason");
        const QByteArray places = climates({place("Пункт А", 1, 1)});
        QTest::newRow("the place is there")
            << places << "ПУНКТ  А" << 0.0 << "пункт «Пункт А» уже есть в справочнике (строка 2)";
        QTest::newRow("a materials catalogue")
            << QByteArray(kMaterials) << "Пункт Б" << 0.0
            << "это справочник материалов, а пункт добавляется в справочник климата";
        QTest::newRow("a broken catalogue") << QByteArray("x;y\n") << "Пункт Б" << 0.0
                                            << "справочник нельзя дополнить: строка 1: нет ни";
        QTest::newRow("no city") << QByteArray() << "  " << 0.0
                                 << "в проекте не указан район строительства";
        QTest::newRow("a temperature out of range")
            << QByteArray() << "Пункт Б" << -80.0
            << "значение t1 = -80 недопустимо: должно быть от -70 до +50 °С";
    }
    void placeRowRefusals() {
        QFETCH(QByteArray, existing);
        QFETCH(QString, name);
        QFETCH(double, t);
        QFETCH(QString, reason);
        PlaceEntry p;
        p.name = name;
        for (int m = 0; m < 12; ++m) {
            p.temperature[std::size_t(m)] = m == 0 ? t : 0;
            p.pressure[std::size_t(m)] = 1;
        }
        QString error;
        const auto old = existing.isEmpty() ? std::nullopt : std::optional(existing);
        QVERIFY(withPlaceAppended(old, p, &error).isEmpty());
        QVERIFY2(error.startsWith(reason), qPrintable(error));
    }
    void placeRowIntoAnEmptyFile() {
        PlaceEntry p;
        p.name = QStringLiteral("Пункт А");
        for (int m = 0; m < 12; ++m) p.temperature[std::size_t(m)] = p.pressure[std::size_t(m)] = 1;
        QString error;
        const QByteArray text = withPlaceAppended(QByteArray("\xEF\xBB\xBF\r\n"), p, &error);
        QVERIFY2(text.startsWith("\xEF\xBB\xBFПункт;t1"), text.constData());
        QCOMPARE(parseCatalogue(text).places.size(), std::size_t(1));
    }

    // A catalogue kept in a real spreadsheet: LibreOffice Calc builds an .ods from the test's
    // rows (numbers as numbers), then saves it as CSV with ";" and UTF-8 in a Russian locale,
    // and the program reads that file from the user's folder.
    void savedByLibreOfficeCalc() {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice is not installed (./test installs it)");
        QTemporaryDir work;
        // Plain names: the locale Calc runs in need not be installed to decode others.
        const QString csv = work.filePath("catalogue.csv");
        test::writeFile(csv, utf8("Название;Плотность, кг/м³;Теплоёмкость;Теплопроводность А;"
                                  "Теплопроводность Б;Паропроницаемость;Источник\n"
                                  "\"Материал; с точкой с запятой\";1234.5;0.9;0.125;0.25;0.0625;"
                                  "\"таблица \"\"7\"\"\"\n"
                                  "Материал без c;50;;0.5;;0.75;таблица 8\n"));
        QByteArray log;
        QVERIFY2(test::runCalc(work.path(),
                               {"--infilter=CSV:59,34,76,1,,1033", "--convert-to", "ods",
                                "--outdir", work.path(), csv},
                               work.filePath("catalogue.ods"), &log),
                 log.constData());
        QFile::remove(csv);
        const QString out = work.filePath("out");
        QVERIFY2(test::runCalc(work.path(),
                               {"--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1",
                                "--outdir", out, work.filePath("catalogue.ods")},
                               out + "/catalogue.csv", &log),
                 log.constData());
        const QByteArray saved = test::readAll(out + "/catalogue.csv");
        // Calc wrote the numbers it held with the decimal comma of its locale.
        QVERIFY2(saved.contains(";1234,5;0,9;0,125;0,25;0,0625;"), saved.constData());

        test::CatalogueTree tree;
        const QString path = tree.write("home", "calc.csv", saved);
        QString error;
        const std::optional<CatalogueFile> f = readCatalogueFile(path, &error);
        QVERIFY2(f, qPrintable(error));
        QVERIFY2(f->problems.empty(), qPrintable(problemLines(*f).join('\n')));
        const auto kept = loadCatalogue();
        const Catalogue& c = *kept;
        const MaterialEntry* a = material(c, "Материал; с точкой с запятой");
        QVERIFY(a);
        QCOMPARE(a->file, path);
        QCOMPARE(*a->density, 1234.5);
        QCOMPARE(*a->heatCapacity, 0.9);
        QCOMPARE(*a->conductivityA, 0.125);
        QCOMPARE(*a->conductivityB, 0.25);
        QCOMPARE(*a->permeability, 0.0625);
        QCOMPARE(a->source, QStringLiteral("таблица \"7\""));
        const MaterialEntry* b = material(c, "Материал без c");
        QVERIFY(b);
        QVERIFY(!b->heatCapacity && !b->conductivityB);
        QCOMPARE(*b->permeability, 0.75);
    }

    // The CSV a Russian spreadsheet saves by default: ";", Windows-1251, decimal commas, from
    // real LibreOffice Calc. `check` says which encoding it read; add-place writes in it.
    void windows1251FromLibreOfficeCalc() {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("LibreOffice is not installed (./test installs it)");
        QTemporaryDir work;
        const QString csv = work.filePath("places.csv");
        QStringList row{"Пункт"};
        for (int m = 1; m <= 12; ++m) row << QStringLiteral("t%1").arg(m);
        for (int m = 1; m <= 12; ++m) row << QStringLiteral("e%1").arg(m);
        QStringList values{"Пункт Ёлкино"};
        for (int m = 1; m <= 12; ++m) values << QStringLiteral("-%1.5").arg(m);
        for (int m = 1; m <= 12; ++m) values << QStringLiteral("%1.25").arg(m);
        test::writeFile(csv, (row.join(';') + "\n" + values.join(';') + "\n").toUtf8());
        QByteArray log;
        QVERIFY2(test::runCalc(work.path(),
                               {"--infilter=CSV:59,34,76,1,,1033", "--convert-to", "ods",
                                "--outdir", work.path(), csv},
                               work.filePath("places.ods"), &log),
                 log.constData());
        QFile::remove(csv);
        const QString out = work.filePath("out");
        QVERIFY2(test::runCalc(work.path(),
                               // 34: Windows-1251 in LibreOffice's numbering (22 is
                               // ISO-8859-15, which writes Cyrillic as "?").
                               {"--convert-to", "csv:Text - txt - csv (StarCalc):59,34,34",
                                "--outdir", out, work.filePath("places.ods")},
                               out + "/places.csv", &log),
                 log.constData());
        const QByteArray saved = test::readAll(out + "/places.csv");
        // Calc wrote Windows-1251 (not UTF-8) with the decimal comma.
        QVERIFY2(saved.contains(encodeCp1251("Пункт Ёлкино;-1,5;")), saved.constData());
        QVERIFY(!saved.contains("Пункт"));

        QString error;
        const std::optional<CatalogueFile> f = readCatalogueFile(out + "/places.csv", &error);
        QVERIFY2(f, qPrintable(error));
        QVERIFY(f->usable);
        QVERIFY(f->windows1251);
        QVERIFY2(f->problems.empty(), qPrintable(problemLines(*f).join('\n')));
        QCOMPARE(f->places.size(), std::size_t(1));
        QCOMPARE(f->places[0].name, QStringLiteral("Пункт Ёлкино"));
        QCOMPARE(*f->places[0].temperature[11], -12.5);
        QCOMPARE(*f->places[0].pressure[0], 1.25);

        PlaceEntry p;
        p.name = QStringLiteral("Пункт Б");
        for (std::size_t m = 0; m < 12; ++m) p.temperature[m] = p.pressure[m] = 2;
        const QByteArray joined = withPlaceAppended(saved, p, &error);
        QVERIFY2(joined.startsWith(saved), qPrintable(error));
        QVERIFY(joined.contains(encodeCp1251("Пункт Б;2;")));
        const CatalogueFile again = parseCatalogue(joined);
        QVERIFY(again.windows1251);
        QCOMPARE(again.places.size(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(TestCatalogueRead)
#include "test_catalogue_read.moc"

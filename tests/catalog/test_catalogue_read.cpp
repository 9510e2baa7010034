// Catalogue files as the program reads them: the CSV cells, the encodings, the headings, the
// numbers, every problem with its line and column.
#include <QtTest>

#include "CatalogueTexts.h"
#include "CatalogueTree.h"
#include "Files.h"
#include "catalog/Catalogue.h"
#include "catalog/CatalogueBuiltin.h"
#include "catalog/CatalogueWrite.h"
#include "catalog/CsvTable.h"
#include "format/FixedText.h"

// Feeds literal table texts to readCsv and parseCatalogue, and single values to the number,
// value-text and key functions, then compares the results exactly, Russian messages included. A
// slot whose name ends in _data fills a table of named rows, and Qt Test then runs the slot of the
// same name once for each row, fetching the columns by name. The slots share no state: each builds
// its own text and parses it afresh, so they may run alone or in any order. Lines and columns are
// counted from 1, and a column is a cell, not a character.
class TestCatalogueRead : public QObject {
    Q_OBJECT
  private slots:
    // The lines column holds the line of the file on which each record starts, which differs from
    // the record's number once a quoted cell contains a line break. Both lists must have one entry
    // per record, because csvCells walks them with the same index.
    void csvCells_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("LF") << utf8("a;b\nc;d\n") << QList<QStringList>{{"a", "b"}, {"c", "d"}}
                            << QList<int>{1, 2};
        QTest::newRow("CRLF, no last line end")
            << utf8("a;b\r\nc;d") << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
        // A lone CR ends a record too, and the one after b does not open a third, empty record.
        QTest::newRow("CR") << utf8("a\rb\r") << QList<QStringList>{{"a"}, {"b"}}
                            << QList<int>{1, 2};
        // The three bytes of the mark must not end up in the first cell: a heading with an
        // invisible character in front of it would no longer match its name.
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
        // Separators, not contents, make the cells: two semicolons give three empty cells, the
        // last of them after the final separator.
        QTest::newRow("empty cells")
            << utf8(";;\n") << QList<QStringList>{{"", "", ""}} << QList<int>{1};
    }
    void csvCells() {
        QFETCH(QByteArray, text);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<int>, lines);
        const CsvTable t = readCsv(text);
        QCOMPARE(t.error, QString());
        // A failed QCOMPARE returns from the slot, so checking the size here keeps the loop below
        // from indexing past the end of t.records.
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
        // The line expected is 2, where the quote opens, although the reader only knows that it is
        // unclosed at the end of the text, some lines further on.
        QTest::newRow("a quote never closed")
            << utf8("a;b\r\nc;\"open\r\nmore\r\n") << 2 << QStringLiteral("не закрыта");
        // The length 8 is given because the text contains zero bytes, and without it QByteArray
        // would stop at the first one. The literal is split after \xFE because a hex escape takes
        // in every hex digit that follows, so an "a" written directly behind it would become part
        // of the escape.
        QTest::newRow("UTF-16 with its mark") << QByteArray(
                                                     "\xFF\xFE"
                                                     "a\0;\0b\0",
                                                     8)
                                              << 1 << QStringLiteral("UTF-16");
        // Ten bytes of little-endian UTF-16: 1F 04 is П, and the semicolon, the second П, CR and
        // LF follow, each in two bytes. With no mark to go by, the encoding has to be recognised
        // from the bytes themselves, and the message says that the mark is missing.
        QTest::newRow("UTF-16 without a mark") << QByteArray("\x1F\x04;\0\x1F\x04\r\0\n\0", 10) << 1
                                               << QStringLiteral("UTF-16 (без метки");
    }
    // Bytes that are no UTF-8 are the code page a Russian spreadsheet saves by default.
    void notUtf8IsWindows1251_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("cell");
        // CC starts a two-byte sequence in UTF-8, but EE cannot continue one, so the text is not
        // UTF-8. Read as Windows-1251 the same six bytes are the six letters of the expected word.
        QTest::newRow("Cyrillic") << QByteArray("a;b\r\n\xCC\xEE\xF1\xEA\xE2\xE0;1\r\n")
                                  << QStringLiteral("Москва");
        // The offending byte stands on the third line, after plain ASCII, so the decision on the
        // encoding has to take in the whole text and not just its beginning. In Windows-1251 the
        // byte 80 is Ђ.
        QTest::newRow("a lone continuation byte")
            << QByteArray("ok\n\nx\x80y\n") << QStringLiteral("xЂy");
        // D0 announces a second byte that the end of the text cuts off. It must count as invalid
        // UTF-8, not as a character still to come, and is then Р in Windows-1251.
        QTest::newRow("a sequence cut at the end")
            << QByteArray("ok\nab\xD0") << QStringLiteral("abР");
    }
    void notUtf8IsWindows1251() {
        QFETCH(QByteArray, text);
        QFETCH(QString, cell);
        const CsvTable t = readCsv(text);
        QVERIFY(t.error.isEmpty());
        QCOMPARE(t.encoding, CsvEncoding::Windows1251);
        // The cell under test is the first one of the last record in all the rows, so a new row
        // has to put its odd bytes there.
        QCOMPARE(t.records.back().cells[0], cell);
        // The counterpart: D0 9C is a complete UTF-8 sequence, the letter М, so Cyrillic that is
        // valid UTF-8 must not fall back to the code page.
        QVERIFY(readCsv("a;b\n\xD0\x9C;1\n").encoding == CsvEncoding::Utf8);
    }
    // Runs each text through both layers. readCsv gives the error and its line in fatal, and
    // parseCatalogue has to turn the same failure into an unusable file whose reason begins with
    // that line.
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
        // A cell is quoted when it holds the separator or a quote, or begins with a blank, and a
        // quote inside it is doubled. The empty last cell is written as nothing after the final
        // semicolon, so five cells give four separators, and the result carries no line end of its
        // own.
        QCOMPARE(csvLine({QStringLiteral("a"), QStringLiteral("b;c"), QStringLiteral("q\"q"),
                          QStringLiteral(" pad"), QString()}),
                 QByteArray("a;\"b;c\";\"q\"\"q\";\" pad\";"));
        // A line break must be quoted as well: written bare, it would split the row, and
        // records[0] would hold only the cell "x".
        const QStringList back =
            readCsv(csvLine({QStringLiteral("x\ny"), QStringLiteral("z")})).records[0].cells;
        QCOMPARE(back, (QStringList{QStringLiteral("x\ny"), QStringLiteral("z")}));
    }

    // The value column counts only where isNumber is true; the 0.0 in the refused rows is a filler
    // that numbers does not look at. A refusal is an empty optional, so that 0 stays a value of
    // its own.
    void numbers_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "0,84" << true << 0.84;
        QTest::newRow("point") << "0.84" << true << 0.84;
        QTest::newRow("blanks around") << "  12  " << true << 12.0;
        QTest::newRow("typographic minus") << QString::fromUtf8("−10,2") << true << -10.2;
        // U+00A0 is the no-break space, accepted between groups of three digits just as the plain
        // blank is in the next row: "1 800,5" is 1800.5.
        QTest::newRow("groups of a Russian spreadsheet")
            << QString::fromUtf8("1\u00A0800,5") << true << 1800.5;
        QTest::newRow("groups with blanks") << "12 345" << true << 12345.0;
        QTest::newRow("exponent") << "4e-2" << true << 0.04;
        // The blank is followed by one digit instead of three, so this is two numbers in one cell
        // rather than a grouped one. Joining them would silently read 125.
        QTest::newRow("blank inside that is no group") << "12 5" << false << 0.0;
        // With a point and a comma together it is unclear which one separates the decimals, so the
        // cell is refused instead of guessed at.
        QTest::newRow("both separators") << "1.234,5" << false << 0.0;
        QTest::newRow("text") << "около 5" << false << 0.0;
        QTest::newRow("a range") << "0,03-0,05" << false << 0.0;
        // The syntax is that of a number, but the value exceeds what a double can hold, and
        // infinity must not get into a catalogue.
        QTest::newRow("infinite") << "1e999" << false << 0.0;
    }
    void numbers() {
        QFETCH(QString, cell);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> v = catalogueNumber(cell);
        QCOMPARE(v.has_value(), isNumber);
        // The condition keeps the empty optional of a refused cell from being dereferenced.
        // QCOMPARE on plain doubles is a fuzzy comparison, which is enough here; valueTexts checks
        // the exact value.
        if (isNumber) QCOMPARE(*v, value);
    }

    // The shortest digits that give the value back, never an exponent, for the few decimals of
    // a catalogue as for any other value; and read back as the same value.
    void valueTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimals") << 0.84 << "0.84";
        QTest::newRow("whole") << 2500.0 << "2500";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("six decimals") << 0.000001 << "0.000001";
        QTest::newRow("seven decimals") << 0.0000001 << "0.0000001";
        // The sum is not the double nearest to 0.3, so "0.3" would read back as a different value.
        // It takes 17 significant digits to name this one, while one third further down gets by
        // with 16.
        QTest::newRow("a sum's last digit") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("large with decimals") << 123456789.125 << "123456789.125";
        QTest::newRow("beyond 10^9") << 1000000000.5 << "1000000000.5";
        QTest::newRow("no exponent") << 1e21 << "1000000000000000000000";
        QTest::newRow("one third") << 1.0 / 3 << "0.3333333333333333";
    }
    void valueTexts() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(catalogueValueText(value), text);
        // With false as the second argument the decimal separator is a comma. QString(text) makes
        // a copy because replace works in place, and the next check still needs the text with its
        // point.
        QCOMPARE(catalogueValueText(value, false), QString(text).replace(u'.', u','));
        // Wrapped in std::optional the doubles are compared with ==, not with the fuzzy comparison
        // QCOMPARE uses for plain doubles, so a text that loses even the last bit of the value
        // fails here.
        QCOMPARE(catalogueNumber(text), std::optional<double>(value));
        QCOMPARE(catalogueNumber(QString(text).replace(u'.', u',')), std::optional<double>(value));
    }

    // A quoted cell is read without its quotes wherever it stands in the row, the characters
    // after its closing quote kept with a remark at that cell, and the cells after it whole.
    void quotedCellsAmongOthers() {
        // Row 1 holds a plain cell, a quoted one with a doubled quote and a stray c after its
        // closing quote, a quoted one with a separator and a line break, and a plain one again. In
        // row 2 the first cell is an empty pair of quotes, and the four quotes of the second are
        // an opening one, a doubled one and a closing one, which leaves a single quote character.
        const CsvTable t = readCsv(utf8("x;\"a\"\"b\"c;\"q;\r\nr\";plain\r\n\"\";\"\"\"\"\r\n"));
        QCOMPARE(t.error, QString());
        QCOMPARE(t.records.size(), std::size_t(2));
        QCOMPARE(t.records[0].cells,
                 (QStringList{"x", "a\"bc", QStringLiteral("q;\r\nr"), "plain"}));
        QCOMPARE(t.records[1].cells, (QStringList{"", "\""}));
        QCOMPARE(t.records[1].line, 3);
        // Only the stray c earns a remark; doubled quotes, separators and line breaks inside
        // quotes are ordinary content. A remark does not set the error, so the table remains
        // readable.
        QCOMPARE(t.remarks.size(), std::size_t(1));
        QCOMPARE(t.remarks[0].line, 1);
        QCOMPARE(t.remarks[0].column, 2);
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
        // The last letter of the conductivity heading is the Latin A, which looks the same as the
        // Cyrillic one but is a different character. Compared as it stands, it would leave the
        // required column missing.
        QTest::newRow("a Latin A") << utf8("Название;Теплопроводность A;Паропроницаемость, мг");
        QTest::newRow("quoted headings") << utf8(
            "\"Название\";\"Теплопроводность А\";"
            "\"Паропроницаемость\"");
    }
    void headings() {
        QFETCH(QByteArray, header);
        // The text is a heading row and nothing more, so this also shows that a catalogue without
        // any entries is usable and has no problems.
        const CatalogueFile f = parseCatalogue(header + "\r\n");
        QVERIFY2(f.usable, qPrintable(f.reason));
        QCOMPARE(f.kind, std::optional(CatalogueKind::Materials));
        QVERIFY(f.problems.empty());
    }

    // The headings departments write: each value lands in its field, А and Б apart.
    void everydayHeadings_data() {
        // The four numbers differ from one another, so a value that lands in the wrong field shows
        // up, above all А and Б changing places. They are also exact in binary, which the == on
        // the optionals in everydayHeadings relies on.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("headingLine");
        QTest::newRow("Наименование, λА, коэффициент")
            << utf8(
                   "Наименование;Плотность кг/м³;Теплопроводность λА, Вт/(м·°С);"
                   "Теплопроводность λБ;Коэффициент паропроницаемости μ, мг/(м·ч·Па)\n"
                   "М;100;0,5;0,75;0,125\n")
            << 1;
        QTest::newRow("(А) and (Б)")
            << utf8(
                   "Наименование материала;Плотность, кг/м³;Теплопроводность (А), Вт/(м·°С);"
                   "Теплопроводность (Б), Вт/(м·°С);Паропроницаемость мг/(м·ч·Па)\n"
                   "М;100;0,5;0,75;0,125\n")
            << 1;
        QTest::newRow("a title and an empty row above")
            << utf8(
                   "Справочник кафедры;;;;\n;;;;\nНазвание;Плотность;Теплопроводность А;"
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
        // Neither line holds a heading that is known, so there is nothing to tell a title from a
        // misspelt heading row. The reason therefore has to close with the hint about removing the
        // title.
        const CatalogueFile f = parseCatalogue(utf8("Мой справочник\nчто-то;ещё\n"));
        QVERIFY(!f.usable);
        QVERIFY2(f.reason.endsWith(QStringLiteral(
                     "если над названиями столбцов стоит заголовок таблицы, удалите его")),
                 qPrintable(f.reason));
    }
    void tooManyHeadingColumns() {
        // Builds 100001 columns, the first of them a genuine climate heading, so that the refusal
        // comes from their number. The message is compared with CatalogueColumnLimit itself, and
        // the limit can change without an edit here as long as it stays below that count.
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
        // Four values lie just outside their range (366 days at most, +20 °С at most, 0 days at
        // least, -70 °С at least) and the last is no number at all. The messages are expected in
        // the order of the columns.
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
        // The place and its twelve temperatures and twelve pressures make 25 cells ahead of the
        // optional ones. The row from place has to fill exactly these, or every optional value
        // would slide under a neighbouring heading.
        QStringList h{QStringLiteral("Пункт")};
        for (int m = 1; m <= 12; ++m) h << QStringLiteral("t%1").arg(m);
        for (int m = 1; m <= 12; ++m) h << QStringLiteral("e%1").arg(m);
        const QString text =
            h.join(';') + ';' + headings + "\n" + place("Пункт А", -5, 3) + ';' + values + "\n";
        const CatalogueFile f = parseCatalogue(text.toUtf8());
        QVERIFY2(f.usable, qPrintable(f.reason));
        QStringList texts;
        // The text of a problem is the message alone; problemLines puts the line and column in
        // front of it.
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
        // Gives 370 for the first month up to 1360 for the twelfth, all far above the limit of 50,
        // as pressures copied from a table in pascals would be.
        for (int m = 1; m <= 12; ++m) row << QString::number(280 + 90 * m);
        const CatalogueFile f =
            parseCatalogue((h.join(';') + "\n" + row.join(';') + "\n").toUtf8());
        // Unlike a single value out of range, which costs one place, this makes the whole file
        // unusable: the unit concerns all the rows. The hint has to appear both in the reason and
        // in the first problem.
        QVERIFY(!f.usable);
        QVERIFY(f.places.empty());
        QVERIFY2(f.reason.contains(QStringLiteral("похоже, они записаны в паскалях")),
                 qPrintable(f.reason));
        QVERIFY(
            problemLines(f)[0].contains(QStringLiteral("похоже, давление записано в паскалях")));
    }

    // Values a box cannot show as themselves, or that single precision turns to 0 or infinity.
    void valuesTooSmallOrLarge_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("reason");
        QTest::newRow("1e-50") << "1e-50"
                               << "слишком мало: в расчёте оно стало бы нулём";
        // Still above 0 as a denormal in single precision, but below the smallest normal float,
        // about 1.2e-38, and refused with the same message as 1e-50.
        QTest::newRow("1e-39") << "1e-39"
                               << "слишком мало: в расчёте оно стало бы нулём";
        QTest::newRow("1e308") << "1e308"
                               << "слишком велико";
        // The size is judged before the sign: the message is "too large", not the "must be above
        // 0" that a value such as -0,1 gets in the same column.
        QTest::newRow("-1e308") << "-1e308"
                                << "слишком велико";
        QTest::newRow("1e-30 serves") << "1e-30"
                                      << "";
    }
    void valuesTooSmallOrLarge() {
        QFETCH(QString, cell);
        QFETCH(QString, reason);
        const CatalogueFile f = parseCatalogue(
            ("Название;Теплопроводность А;Паропроницаемость\nМ;0,5;" + cell + "\n").toUtf8());
        if (reason.isEmpty()) {
            QVERIFY(f.problems.empty());
            QCOMPARE(f.materials.size(), std::size_t(1));
            // The value is kept as a double but has to survive the conversion to float, so the
            // check is made on the converted value.
            QVERIFY(float(*f.materials[0].permeability) > 0);
            return;
        }
        QCOMPARE(f.problems.size(), std::size_t(1));
        QCOMPARE(f.problems[0].text,
                 "значение " + cell + " недопустимо: " + reason + "; строка пропущена");
        QVERIFY(f.materials.empty());
    }

    // Sheets: thickness and resistance; the layer's permeability is δ / Rп. A row needs both.
    void sheets() {
        // The film has thickness 0.0002 and resistance 8, hence a permeability of 0.0002 / 8 =
        // 0.000025. The brick leaves both empty and uses its own permeability. The third row gives
        // a resistance without a thickness: that marks it as a sheet, but nothing can be divided,
        // so it is dropped and the missing cell named.
        const CatalogueFile f =
            parseCatalogue(utf8("Название;Толщина;Сопротивление паропроницанию;Теплопроводность А;"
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
        const CatalogueFile only = parseCatalogue(utf8(
            "Название;Толщина, м;Сопротивление паропроницанию, м²·ч·Па/мг\nПлёнка;0,0002;8\n"));
        QVERIFY2(only.usable, qPrintable(only.reason));
        QCOMPARE(only.materials.size(), std::size_t(1));
    }

    // In a file of sheets alone a row without a resistance is a sheet that lacks it: it is left
    // out, not taken as a material without its permeability.
    void sheetsAloneNeedTheirValues() {
        // The brick row would be a material in a table with a permeability column, as in sheets.
        // Here that column does not exist, so the row is held to the rules for sheets and each of
        // its two empty cells gets its own problem.
        const CatalogueFile f =
            parseCatalogue(utf8("Название;Толщина;Сопротивление паропроницанию;Теплопроводность А\n"
                                "Плёнка;0,0002;8;0,3\nКирпич;;;0,5\n"));
        QVERIFY2(f.usable, qPrintable(f.reason));
        QCOMPARE(f.materials.size(), std::size_t(1));
        QVERIFY(f.materials[0].sheet());
        QCOMPARE(problemLines(f),
                 (QStringList{"строка 3, столбец 2 (B, «Толщина»): нет значения: строка пропущена",
                              "строка 3, столбец 3 (C, «Сопротивление паропроницанию»): нет "
                              "значения: строка пропущена"}));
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
        // The months are indexed from 0, so element 11 is the twelfth column: the row starts at -5
        // and rises by one degree a month, and -5 + 11 is 6.
        QCOMPARE(*f.places[0].temperature[11], 6.0);
        QCOMPARE(*f.places[0].pressure[0], 3.0);
    }

    void materialsRead() {
        // The path is not opened, as the contents come from the first argument. It is only handed
        // on to each entry, which together with its line tells where a material was read.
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
        // An empty optional, not 0: a zero would pass for a value that was given.
        QVERIFY(!b.heatCapacity && !b.conductivityB);
        QCOMPARE(*b.conductivityA, 0.25);
    }

    // Each problem with its line and column, in Russian; the value in question is left out and
    // the rest of the file serves.
    void problems_data() {
        // In expected stands the complete list of lines that problemLines gives, so an additional
        // problem fails a row just as a missing one does. The usable flag is false only where the
        // headings fail; a bad cell or a skipped row leaves the file usable.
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
            << QStringList{QStringLiteral(
                   "строка 3, столбец 4 (D, «Паропроницаемость»): значение "
                   "-0,1 недопустимо: должно быть больше 0; строка пропущена")}
            << true;
        // The names differ in case and in a trailing blank and are still the same material. The
        // message quotes the later name with the blank removed and points back to the line of the
        // earlier one.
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
        // The sample has 27 characters, whatever its wording says, and the message gives that
        // count. Only the name of the layer is cut to 25; no skipped row is reported.
        QTest::newRow("a short name too long")
            << utf8(
                   "Название;Краткое название;Теплопроводность А;Паропроницаемость\n"
                   "М;Двадцать шесть знаков ровно;1;1\n")
            << QStringList{QStringLiteral("строка 2, столбец 2 (B, «Краткое название»): краткое "
                                          "название длиннее 25 знаков (27): в имя слоя "
                                          "запишутся первые 25")}
            << true;
        // The second heading differs only in case and so counts as the same column. For columns
        // the first one wins, whereas for repeated names of materials it is the later row.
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
        // Only the mark and one empty line: the text is not zero bytes long, yet has no heading
        // row and has to count as empty.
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
    // Covers what the messages in problems do not show: the entries that are left. A density that
    // is no number is dropped from its material while the conductivity beside it stays, and the
    // refused value becomes an empty field.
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
        // A pressure of 0 is allowed, in contrast to a conductivity or a permeability, which has
        // to be above 0.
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
        // Only the seventh month carries the value under test and the others hold a harmless 1, so
        // any problem must come from that month.
        for (int m = 0; m < 12; ++m) row << (m == 6 ? t : QStringLiteral("1"));
        for (int m = 0; m < 12; ++m) row << (m == 6 ? e : QStringLiteral("1"));
        const CatalogueFile f = parseCatalogue(climates({row.join(';')}));
        QCOMPARE(int(f.problems.size()), problems);
        for (const CatalogueProblem& p : f.problems) {
            QCOMPARE(p.line, 2);
            // Column 1 is the place, 2 to 13 are the temperatures and 14 to 25 the pressures, so
            // the seventh month lies in 1 + 7 = 8 and 13 + 7 = 20.
            QVERIFY(p.column == 8 || p.column == 20);  // t7, e7
            QVERIFY(p.text.contains(QStringLiteral("недопустимо")));
        }
        // A place with a value refused is left out whole: no pick mixes it with another's.
        QCOMPARE(f.places.size(), std::size_t(problems ? 0 : 1));
    }

    void columnLettersAsASpreadsheet() {
        // The numbers start at 1 and there is no letter for zero, so 26 is still the single letter
        // Z and 27 = 1 · 26 + 1 becomes AA. A plain conversion to base 26 would go wrong at
        // exactly this step.
        QCOMPARE(columnLetters(1), QStringLiteral("A"));
        QCOMPARE(columnLetters(26), QStringLiteral("Z"));
        QCOMPARE(columnLetters(27), QStringLiteral("AA"));
        QCOMPARE(columnLetters(28), QStringLiteral("AB"));
    }

    void filterKey() {
        // Two keys with different strictness. searchKey drops case, ё and all blanks, so part of a
        // name is found however it is spaced. entryKey decides whether two names are the same
        // entry: it trims the ends and reduces a run of blanks to one, but keeps the break between
        // words, so the joined spelling remains a different name.
        QCOMPARE(searchKey(QStringLiteral("Ёж  Бетон")), searchKey(QStringLiteral("ежбетон")));
        QVERIFY(searchKey(QStringLiteral("Кладка из силикатного"))
                    .contains(searchKey(QStringLiteral("КЛАДКА ИЗСИЛ"))));
        QCOMPARE(entryKey(QStringLiteral(" Жёлтый  кирпич ")),
                 entryKey(QStringLiteral("желтый кирпич")));
        QVERIFY(entryKey(QStringLiteral("желтыйкирпич")) !=
                entryKey(QStringLiteral("желтый кирпич")));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header;
// without it the meta-object would be missing when linking.
QTEST_GUILESS_MAIN(TestCatalogueRead)
#include "test_catalogue_read.moc"

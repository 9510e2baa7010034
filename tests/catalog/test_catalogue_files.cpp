// The catalogues as files: the built-in one against its data, the merged catalogue of a tree of
// real folders, the row that add-place writes, and files saved by a real spreadsheet.
#include <QtTest>

#include "CatalogueTexts.h"
#include "CatalogueTree.h"
#include "Files.h"
#include "catalog/Catalogue.h"
#include "catalog/CatalogueBuiltin.h"
#include "catalog/CatalogueWrite.h"
#include "catalog/CsvTable.h"
#include "format/FixedText.h"

// Checks catalogue files at the byte and cell level, from reading and merging to the row add-place
// writes. Expected values come from a plain reading of the shipped CSV, from small catalogues
// written into real folders, or from files that LibreOffice Calc has saved. Reading goes through
// readCatalogueFile or parseCatalogue for one file and loadCatalogue for the merged result, and
// text from withPlaceAppended is usually parsed again to show that writer and reader agree. The
// tests do not depend on each other's order, since each builds its own folders and entries. Cases
// that need Calc are skipped when soffice cannot be found.
class TestCatalogueFiles : public QObject {
    Q_OBJECT
  private slots:
    // The built-in catalogue is the shipped CSV of catalog/data/, cell by cell: every row of
    // the files is an entry with exactly its figures, read here by a plain split of its own.
    void builtinIsTheShippedData() {
        // This reader knows nothing of quotes: it cuts at each semicolon, so it suits the shipped
        // data only while no cell there holds a quoted separator. A file that cannot be opened
        // gives no rows, and the size checks below then fail before rows are indexed.
        const auto cells = [](const QString& path) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return std::vector<QStringList>{};
            std::vector<QStringList> rows;
            // Trimming drops the CR of a CRLF line, yet a trailing semicolon stays, so an empty
            // last cell is still counted as a cell.
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    rows.push_back(QString::fromUtf8(line).trimmed().split(';'));
            return rows;
        };
        const QString data = QStringLiteral(KVR_SOURCE_DIR "/catalog/data/");
        const std::vector<QStringList> materials = cells(data + "materials.csv");
        const std::vector<QStringList> climates = cells(data + "climates.csv");
        // The counts include the heading row: 53 lines mean 52 materials, and 71 lines mean 70
        // places. Adding a row to the data means changing these numbers. They also guarantee that
        // the heading row read below exists.
        QCOMPARE(materials.size(), std::size_t(53));
        QCOMPARE(climates.size(), std::size_t(71));
        // What the program compiled in is those bytes.
        QFile m(data + "materials.csv"), c(data + "climates.csv");
        QVERIFY(m.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
        // Whole byte strings are compared because the cell reader above trims lines and skips
        // blank ones, so a changed line end or an extra empty line would not show in its rows.
        QCOMPARE(builtinMaterialsText(), m.readAll());
        QCOMPARE(builtinClimatesText(), c.readAll());
        // The repository's copy is the shared one, where it stands beside the checkout.
        for (const char* name : {"materials.csv", "climates.csv"}) {
            QFile shared(QStringLiteral("/work/shared/catalogues/") + name), ours(data + name);
            // Opening is a condition here, not a check: where the shared folder is absent the
            // comparison is passed over and the test goes on.
            if (shared.open(QIODevice::ReadOnly) && ours.open(QIODevice::ReadOnly))
                QCOMPARE(ours.readAll(), shared.readAll());
        }

        // An empty cell becomes an absent value, never zero, and "0,75" becomes 0.75. Text that is
        // no number also gives an absent value, so the check below that the files have no problems
        // is needed too: without it a cell the program rejected could match by accident.
        const auto number = [](const QString& cell) -> std::optional<double> {
            if (cell.isEmpty()) return std::nullopt;
            bool ok = false;
            const double v = QString(cell).replace(',', '.').toDouble(&ok);
            return ok ? std::optional(v) : std::nullopt;
        };
        // The order is fixed, materials first and climates second. The merged-tree test relies on
        // the same two indices when it asks for the built-in counts.
        const std::vector<CatalogueFile>& files = builtinCatalogues();
        QCOMPARE(files.size(), std::size_t(2));
        const CatalogueFile& mf = files[0];
        const CatalogueFile& cf = files[1];
        QVERIFY2(mf.usable && mf.problems.empty(), qPrintable(problemLines(mf).join('\n')));
        QVERIFY2(cf.usable && cf.problems.empty(), qPrintable(problemLines(cf).join('\n')));
        // The heading row is no entry, hence the minus one. Once the sizes agree, row r of the
        // file pairs with entry r - 1, which also makes the built-in catalogue keep the order of
        // the file.
        QCOMPARE(mf.materials.size(), materials.size() - 1);
        QCOMPARE(cf.places.size(), climates.size() - 1);
        const QStringList mh = materials[0];
        QCOMPARE(mh.mid(0, 8),
                 (QStringList{"Название", "Краткое название", "Плотность, кг/м³",
                              "Теплоёмкость, кДж/(кг·°С)", "Теплопроводность А, Вт/(м·°С)",
                              "Теплопроводность Б, Вт/(м·°С)", "Паропроницаемость, мг/(м·ч·Па)",
                              "Источник"}));
        for (std::size_t r = 1; r < materials.size(); ++r) {
            const QStringList& row = materials[r];
            // Figures are compared as optionals, so an empty cell has to match an absent value and
            // a zero in its place would fail.
            const MaterialEntry& e = mf.materials[r - 1];
            QCOMPARE(e.name, row[0]);
            QCOMPARE(e.shortName, row[1]);
            QCOMPARE(e.density, number(row[2]));
            QCOMPARE(e.heatCapacity, number(row[3]));
            QCOMPARE(e.conductivityA, number(row[4]));
            QCOMPARE(e.conductivityB, number(row[5]));
            QCOMPARE(e.permeability, number(row[6]));
            QCOMPARE(e.source, row[7]);
            // An empty file name is what marks an entry as built in; the last check of this test
            // shows the text such a name is given for the user.
            QVERIFY(e.file.isEmpty());
            QVERIFY(!e.sheet());
        }
        const QStringList ch = climates[0];
        // The 31 columns are the name, 12 temperatures, 12 pressures, 5 heating-season and
        // cold-spell figures and the source. In indices that is 0, 1 to 12, 13 to 24, 25 to 29 and
        // 30.
        QCOMPARE(ch.size(), 31);
        QCOMPARE(ch.mid(25, 6), (QStringList{"zот", "tот", "zот10", "tот10", "tн5", "Источник"}));
        for (std::size_t r = 1; r < climates.size(); ++r) {
            const QStringList& row = climates[r];
            const PlaceEntry& p = cf.places[r - 1];
            QCOMPARE(p.name, row[0]);
            // Months count from 0 in the entry while column 0 holds the name, so month i is read
            // from columns i + 1 and i + 13. For December, i = 11, these are columns 12 and 24.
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
        // Both variables belong to the whole process and later tests run in it too, so their
        // values are taken before the first change.
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS"), home = qgetenv("XDG_DATA_HOME");
        // The list runs from the least to the most important folder, because a later one overrides
        // an earlier one. The variable names the most important first, so /a and /b come out
        // reversed, the user's folder goes last, and the relative path is dropped.
        qputenv("XDG_DATA_DIRS", "/a:relative:/b");
        qputenv("XDG_DATA_HOME", "/h");
        QCOMPARE(catalogueFolders(),
                 (QStringList{"/b/kvr/catalogues", "/a/kvr/catalogues", "/h/kvr/catalogues"}));
        // One variable is unset and the other set to an empty string, so both ways of having no
        // value are shown to lead to the default folders. The system defaults come out reversed as
        // well: /usr/share before /usr/local/share.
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
        // "Материал общий" gets conductivity 2 here, 3 in the site folder under a lower-case name,
        // and 4 in the home folder. The number found after the merge therefore tells which file
        // won.
        tree.write("system", "a-materials.csv",
                   "Название;Теплопроводность А;Паропроницаемость\n"
                   "Материал системный;1;1\nМатериал общий;2;2\n");
        tree.write("system", "b-places.csv", climates({place("Пункт А", -10, 2)}));
        tree.write("site", "materials.csv",
                   "Название;Теплопроводность А;Паропроницаемость\nматериал общий;3;3\n");
        // The user's file starts with a byte order mark and ends its lines with CRLF, unlike the
        // other material files. Were the mark taken as part of the first heading, the name column
        // would not be recognised.
        tree.write("home", "my.csv",
                   utf8("\xEF\xBB\xBFНазвание;Теплопроводность А;Паропроницаемость\r\n"
                        "Материал общий;4;4\r\nЖелезобетон;5;5\r\n"));
        tree.write("home", "z-places.csv", climates({place("пункт а", -20, 1)}));
        // Neither heading is a known column, so the kind of catalogue cannot be told. The path is
        // kept because the message has to name the file in full.
        const QString broken = tree.write("home", "broken.csv", "Имя;Значение\n");
        // These bytes are not valid UTF-8, since 0xE0 cannot continue the sequence that 0xCD
        // starts. The reader must fall back to the other encoding and then refuse the file for its
        // headings, not for its bytes.
        const QString cp1251 = tree.write("site", "old.csv", QByteArray("\xCD\xE0\xE7\xE2\n"));
        // The name ends like a catalogue's but belongs to a folder. It is passed over silently:
        // the three skipped files counted below are the pipe, broken.csv and old.csv.
        QDir().mkpath(tree.folder("home") + "/folder.csv");
        // A pipe so named is refused without waiting for a writer; a hidden file is no
        // catalogue (a spreadsheet's lock, an editor's copy).
        const QString pipe = tree.folder("home") + "/pipe.csv";
        QCOMPARE(QProcess::execute("mkfifo", {pipe}), 0);
        tree.write("home", ".hidden.csv", "Название;Теплопроводность А;Паропроницаемость\nH;1;1\n");
        tree.write("home", "notes.txt", "Название;Теплопроводность А;Паропроницаемость\nX;1;1\n");

        // The shared pointer has to outlive the reference and the entry pointers taken from it
        // below, so it is held in a variable for the whole test.
        const std::shared_ptr<const Catalogue> kept = loadCatalogue();
        const Catalogue& c = *kept;
        // The built-in entries first, the overrides where the first entry of the name stood.
        QCOMPARE(c.materials.front().name, QStringLiteral("Железобетон"));
        // "Железобетон" is a built-in name that the user's file repeats with conductivity 5. The
        // entry must carry the user's figure and path, which shows that a folder file overrides
        // the built-in data.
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
        // The merge treats names that differ only in case as one, but this lookup wants the exact
        // spelling. The lower-case form is not found because the winning home file wrote the name
        // with a capital letter.
        QVERIFY(!material(c, "материал общий"));
        QVERIFY(!material(c, "X"));
        QVERIFY(!material(c, "H"));
        // The built-in sizes are asked for instead of written as numbers. The tree adds just two
        // new material names, the system one and the shared one, since "Железобетон" replaces a
        // built-in entry; the two spellings of "Пункт А" add a single place.
        const std::size_t builtinMaterials = builtinCatalogues()[0].materials.size();
        const std::size_t builtinPlaces = builtinCatalogues()[1].places.size();
        QCOMPARE(c.materials.size(), builtinMaterials + 2);
        QCOMPARE(c.places.size(), builtinPlaces + 1);
        // The surviving entry takes its spelling from the file that won, here the lower-case name,
        // together with that file's -20 where the system file has -10.
        QCOMPARE(c.places.back().name, QStringLiteral("пункт а"));
        QCOMPARE(*c.places.back().temperature[0], -20.0);
        QVERIFY(!c.builtinOnly(CatalogueKind::Materials));
        // The user's place that replaced the department's is said.
        QCOMPARE(c.replacedText(CatalogueKind::Climates, "пункт а",
                                tree.folder("home") + "/z-places.csv"),
                 QStringLiteral("заменяет запись из ") + tree.folder("system") + "/b-places.csv");
        QCOMPARE(c.replacedText(CatalogueKind::Materials, "Железобетон",
                                tree.folder("home") + "/my.csv"),
                 QString());  // a built-in entry replaced is no news

        // The broken files are skipped, each named with its reason in the one message.
        QCOMPARE(c.skipped.size(), std::size_t(3));
        // The heading is in the plural because three files were skipped; the picker's test with a
        // single broken file expects the singular. The reasons are matched only up to their fixed
        // beginning, so the rest of the wording may change.
        const QString text = c.skippedMessage();
        QVERIFY(text.contains(pipe + QStringLiteral(" — это не обычный файл")));
        QVERIFY(text.startsWith(QStringLiteral("Справочники не прочитаны и пропущены:")));
        QVERIFY(text.contains(broken + QStringLiteral(" — строка 1: нет ни столбца")));
        // A Windows-1251 file is read as such: this one names no kind.
        QVERIFY(text.contains(cp1251 + QStringLiteral(" — строка 1: нет ни столбца")));
    }

    void unreadableFiles_data() {
        // Each row names a way to spoil the path and the beginning of the expected message. The
        // strings given to addColumn must match the QFETCH names below, or the fetch fails at run
        // time.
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
        // Nothing exists under this path yet. The kind "missing" matches none of the branches
        // below, so for it the path is left that way.
        const QString path = dir.filePath("c.csv");
        if (kind == "folder") QDir().mkpath(path);
        if (kind == "pipe") QCOMPARE(QProcess::execute("mkfifo", {path}), 0);
        // The link points to a name that does not exist. It must be reported as something other
        // than a regular file, not as a missing one, since the directory entry itself is there.
        if (kind == "link") QVERIFY(QFile::link(dir.filePath("nowhere"), path));
        if (kind == "large") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Resizing gives a file one byte over the limit without building its content in
            // memory. The size alone has to cause the refusal, as there is no catalogue text
            // inside.
            QVERIFY(f.resize(CatalogueReadLimit + 1));
        }
        QString error;
        // Failure shows in two ways at once: no catalogue is returned, and the error string is
        // filled with a reason.
        QVERIFY(!readCatalogueFile(path, &error));
        QVERIFY2(error.startsWith(reason), qPrintable(error));
    }

    // What add-place writes: a new file with its header, or a row in the columns, line ends
    // and separator of the file it joins.
    void placeRowNewFile() {
        PlaceEntry p;
        p.name = QStringLiteral("Пункт; с точкой с запятой");
        for (int m = 0; m < 12; ++m) {
            // The halves and quarters are exact in binary, so the parsed values can equal the
            // originals. Temperatures run from -10.5 to 0.5 and pressures from 1.25 to 12.25,
            // which is the last figure looked for in the text.
            p.temperature[std::size_t(m)] = -10.5 + m;
            p.pressure[std::size_t(m)] = 1.25 + m;
        }
        p.source = QStringLiteral("проект x.kvr");
        QString error;
        // No existing text means a new file, and the writer then picks its own form: byte order
        // mark, semicolons, CRLF and decimal commas. An empty result would mean a refusal, with
        // the reason in the error string.
        const QByteArray text = withPlaceAppended(std::nullopt, p, &error);
        QVERIFY2(!text.isEmpty(), qPrintable(error));
        QVERIFY(text.startsWith("\xEF\xBB\xBFПункт;t1;t2;"));
        // The name holds the separator, so it must be written in quotes; unquoted it would split
        // into two cells and shift each figure by a column. The source follows e12 directly, so
        // the new heading has no heating-season columns.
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
        // The last heading is the source, so the file being joined has no column for it. With
        // "Код" put first and "Пункт" moved to the end there are 26 columns, matching the 1 + 24 +
        // 1 cells of the row.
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
        // The old bytes must stay as they were, with the line end they lacked added before the new
        // row. The row opens with a bare separator because nothing is known for "Код", and it uses
        // the decimal point found in the file.
        QVERIFY(text.startsWith(old + "\n;-0.25;"));
        QVERIFY(text.endsWith(";3;3;Пункт В\n"));
        const CatalogueFile back = parseCatalogue(text);
        QVERIFY(back.problems.empty());
        QCOMPARE(back.places.size(), std::size_t(2));
        // Index 11 is December, so the new row was placed by the headings and not by a fixed
        // column order.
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
            // Only January takes the tested value and the other months get figures that are
            // allowed, so the message has to name t1 and no other column.
            p.temperature[std::size_t(m)] = m == 0 ? t : 0;
            p.pressure[std::size_t(m)] = 1;
        }
        QString error;
        // In the data rows an empty byte array stands for a file that does not exist. A file that
        // exists but holds nothing is a different input and has its own test below.
        const auto old = existing.isEmpty() ? std::nullopt : std::optional(existing);
        QVERIFY(withPlaceAppended(old, p, &error).isEmpty());
        QVERIFY2(error.startsWith(reason), qPrintable(error));
    }
    void placeRowIntoAnEmptyFile() {
        PlaceEntry p;
        p.name = QStringLiteral("Пункт А");
        for (int m = 0; m < 12; ++m) p.temperature[std::size_t(m)] = p.pressure[std::size_t(m)] = 1;
        QString error;
        // The file holds only a byte order mark and a line end, so there is no heading to follow.
        // It must be filled like a new one, with the mark and heading at the very start.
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
        // The rows carry the awkward cases: a separator inside a quoted name, doubled quotes in
        // the source, and empty cells for heat capacity and conductivity Б in the second row.
        // Numbers have decimal points here so that a comma in the output can only come from Calc.
        test::writeFile(csv, utf8("Название;Плотность, кг/м³;Теплоёмкость;Теплопроводность А;"
                                  "Теплопроводность Б;Паропроницаемость;Источник\n"
                                  "\"Материал; с точкой с запятой\";1234.5;0.9;0.125;0.25;0.0625;"
                                  "\"таблица \"\"7\"\"\"\n"
                                  "Материал без c;50;;0.5;;0.75;таблица 8\n"));
        QByteArray log;
        // The filter options give separator and quote by character code, 59 for the semicolon and
        // 34 for the double quote. This step has to store 1234.5 as a number; kept as text it
        // would come out of the export below with its point unchanged.
        QVERIFY2(test::runCalc(work.path(),
                               {"--infilter=CSV:59,34,76,1,,1033", "--convert-to", "ods",
                                "--outdir", work.path(), csv},
                               work.filePath("catalogue.ods"), &log),
                 log.constData());
        // With the handwritten file gone and the export sent to its own folder, what is read next
        // can only be Calc's work.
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
        // The file is read directly before the merged catalogue is loaded, so a refusal or a bad
        // row is shown with its own text and not merely as a missing material.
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
        // Cells left empty in the spreadsheet must come back as absent values. A zero would be
        // offered to the user as a real figure.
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
        // The letter Ё lies outside the unbroken run А to я in Windows-1251, so a conversion that
        // handles only that run would lose it here.
        QStringList values{"Пункт Ёлкино"};
        // The month number is part of each figure, from -1.5 to -12.5 and from 1.25 to 12.25, so a
        // shifted column would show as a wrong value.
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
        // The literal is UTF-8, so this looks for UTF-8 Cyrillic in the saved bytes. Finding any
        // would mean Calc had ignored the requested encoding and the reading below proved nothing
        // about Windows-1251.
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
        // Calc's bytes must remain as the beginning of the result, and the new row must be encoded
        // like them. A UTF-8 row added to this file would leave two encodings in one text.
        const QByteArray joined = withPlaceAppended(saved, p, &error);
        QVERIFY2(joined.startsWith(saved), qPrintable(error));
        QVERIFY(joined.contains(encodeCp1251("Пункт Б;2;")));
        const CatalogueFile again = parseCatalogue(joined);
        QVERIFY(again.windows1251);
        QCOMPARE(again.places.size(), std::size_t(2));
    }
};

// No widgets are used, so a main without a GUI is enough and the test runs where there is no
// display. The moc include after it is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestCatalogueFiles)
#include "test_catalogue_files.moc"

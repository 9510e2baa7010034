// kvr catalogue check, list and add-place run as the teacher runs them, over real folders.
#include <QtTest>

#include "CatalogueTree.h"
#include "Files.h"
#include "ModuleLayout.h"
#include "Programs.h"
#include "catalog/CatalogueFile.h"
#include "format/FixedText.h"
#include "project/ProjectFile.h"

using test::readAll;
using test::Run;
using test::runKvr;

namespace {

// Takes the literal's bytes up to its closing zero without converting them, so the files hold
// exactly what is written here.
QByteArray utf8(const char* s) {
    return QByteArray(s);
}

// Drops empty parts, so the final line break adds no element and blank lines go unnoticed. Tests
// that care about the line breaks of the error output compare it whole instead.
QStringList lines(const QByteArray& out) {
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

// A project whose Rosna climate the test declares.
QByteArray projectWith(const QString& city, float t0, float e0) {
    // The steps of 1.5 and 0.25 are exact in binary, so the expected texts can be written out in
    // full. With t0 = -20 and e0 = 1 the temperatures run from -18.5 to -2 and the pressures from
    // 1.25 to 4.
    kvr::Project p;
    p.header = kvr::currentHeader();
    const QByteArray c = kvr::toFixedText(city, 25);
    // std::copy checks no bounds, so the length given to toFixedText() must not exceed the size of
    // City.
    std::copy(c.begin(), c.end(), kvr::rosna::model(p).City.begin());
    // The months are elements 1 to 12; element 0 keeps its initial value.
    for (int m = 1; m <= 12; ++m) {
        kvr::rosna::model(p).MonthTemp[std::size_t(m)] = t0 + 1.5f * float(m);
        kvr::rosna::model(p).MonthVapourPressure[std::size_t(m)] = e0 + 0.25f * float(m);
    }
    return kvr::writeProject(p);
}

// Four columns are enough for a materials file without remarks: density, heat capacity and the
// short name may be missing. addPlaceRefusals() uses it as a valid catalogue of the wrong kind.
const char* const kClean =
    "Название;Теплопроводность А;Паропроницаемость;Источник\r\nМатериал К;0,5;0,1;т. 1\r\n";

}  // namespace

// Each test starts the program through runKvr() and judges it by exit status, output and error
// output. The status is 0 for success, 1 when check finds problems in a file it could open, and 2
// when a command is refused. Results go to the output and refusals to the error output.
class TestCatalogueCli : public QObject {
    Q_OBJECT
  private slots:
    void checkClean() {
        QTemporaryDir dir;
        // The Cyrillic name has to come back unchanged in the summary, so the path's encoding is
        // tested in both directions.
        const QString path = dir.filePath("чистый.csv");
        test::writeFile(path, kClean);
        const Run r = runKvr({"catalogue", "check", path});
        QCOMPARE(r.status, 0);
        QCOMPARE(lines(r.out),
                 QStringList{"«" + path + "»: справочник материалов, записей: 1, замечаний нет."});
        QCOMPARE(r.err, QByteArray());
    }
    void checkProblems() {
        QTemporaryDir dir;
        const QString path = dir.filePath("m.csv");
        test::writeFile(path, utf8("Название;Плотность;Теплопроводность А;Паропроницаемость\n"
                                   "А;0;x;0,1\nБ;1;1;1\nб;1;1;1\n"));
        const Run r = runKvr({"catalogue", "check", path});
        QCOMPARE(r.status, 1);
        QCOMPARE(lines(r.out),
                 (QStringList{"строка 2, столбец 2 (B, «Плотность»): значение 0 недопустимо: "
                              "должно быть больше 0",
                              "строка 2, столбец 3 (C, «Теплопроводность А»): «x» — не число",
                              "строка 4, столбец 1 (A, «Название»): «б» уже есть в строке 3; "
                              "читается эта строка",
                              "«" + path + "»: справочник материалов, записей: 2, замечаний: 3."}));
    }
    void checkFileTheProgramSkips() {
        QTemporaryDir dir;
        const QString path = dir.filePath("c.csv");
        // The first heading marks a climate file, so each absent month column is reported on a
        // line of its own: 11 temperatures, 12 pressures and then the summary, 24 lines. The
        // status is still 1, because the file itself could be opened.
        test::writeFile(path, utf8("Пункт;t1\n"));
        const Run r = runKvr({"catalogue", "check", path});
        QCOMPARE(r.status, 1);
        const QStringList out = lines(r.out);
        QCOMPARE(out.size(), 11 + 12 + 1);  // t2 … t12, e1 … e12, the summary
        QCOMPARE(out[0], QStringLiteral("строка 1: нет столбца «t2»"));
        QCOMPARE(out.last(), "«" + path + "»: справочник не может быть прочитан программой.");
    }
    // Each row gives the arguments after "catalogue" and the whole error text with its line break.
    // Where the arguments themselves are refused, the files named need not exist.
    void checkRefusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing file") << QStringList{"check", "/нет/такого.csv"}
                                      << "kvr: Не удалось прочитать файл «/нет/такого.csv»: файл "
                                         "не найден\n";
        // A folder that exists gets a reason different from that of a missing path.
        QTest::newRow("a folder") << QStringList{"check", "/tmp"}
                                  << "kvr: Не удалось прочитать файл «/tmp»: это не обычный файл "
                                     "(папка, канал, устройство или ссылка в никуда)\n";
        QTest::newRow("no file") << QStringList{"check"}
                                 << "kvr: нужен один файл справочника (см. kvr --help)\n";
        QTest::newRow("two files") << QStringList{"check", "a.csv", "b.csv"}
                                   << "kvr: нужен один файл справочника (см. kvr --help)\n";
        QTest::newRow("an option") << QStringList{"check", "--fix", "a.csv"}
                                   << "kvr: неизвестный параметр --fix (см. kvr --help)\n";
        // An empty list leaves "catalogue" as the only argument.
        QTest::newRow("no sub-command") << QStringList{}
                                        << "kvr: нужна команда check, list или add-place (см. kvr "
                                           "--help)\n";
        QTest::newRow("unknown sub-command")
            << QStringList{"merge"}
            << "kvr: неизвестная команда catalogue merge (см. kvr --help)\n";
        QTest::newRow("list with a kind unknown")
            << QStringList{"list", "--kind", "walls"}
            << "kvr: --kind: ожидается materials или climates, а не walls (см. kvr --help)\n";
        QTest::newRow("list with a file")
            << QStringList{"list", "x.csv"} << "kvr: лишний аргумент x.csv (см. kvr --help)\n";
        QTest::newRow("add-place with one file")
            << QStringList{"add-place", "a.kvr"}
            << "kvr: нужны файл проекта и файл справочника климата (см. kvr --help)\n";
    }
    void checkRefusals() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const Run r = runKvr(QStringList{"catalogue"} + args);
        QCOMPARE(r.status, 2);
        // Compared in full, so a second message or a missing line break fails too; the empty
        // output below shows that nothing was printed before the refusal.
        QCOMPARE(QString::fromUtf8(r.err), error);
        QCOMPARE(r.out, QByteArray());
    }
    void helpNamesTheCommands() {
        const Run r = runKvr({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("kvr catalogue check ФАЙЛ.csv | list [--kind materials|climates]"));
        QVERIFY(r.out.contains("add-place ФАЙЛ.kvr СПРАВОЧНИК.csv"));
    }

    // The merged catalogue of a tree of real folders: one entry a line, the fields tab
    // separated, the point as decimal separator, empty fields for missing values, the file.
    void list() {
        // Has to outlive the last run of the program, since its destructor puts back the XDG
        // variables that point to these folders.
        test::CatalogueTree tree;
        // The columns stand in another order than in the listing, so they must be found by their
        // headings. "1 200" has a space between its digits and has to be read as 1200.
        const QString system =
            tree.write("system", "m.csv",
                       utf8("Источник;Паропроницаемость;Название;Теплопроводность А;Плотность;"
                            "Краткое название;Теплоёмкость;Теплопроводность Б\n"
                            "т. 2;0,25;Материал Л;1,5;1 200;Л;0,75;\n"
                            "т. 3;0,5;Железобетон;2;;;;\n"));
        const QString user = tree.write(
            "home", "c.csv",
            (kvr::placeHeadings().join(';') + "\n" +
             QStringLiteral("Пункт П;-1;-2;-3;-4;-5;-6;-7;-8;-9;-10;-11;-12,5;1;2;3;4;5;6;7;8;9;10;"
                            "11;12;т. 4\n"))
                .toUtf8());
        // Has neither of the headings that tell the two kinds apart. Such a file costs a warning
        // on the error output, while the other files are listed and the status stays 0.
        const QString broken = tree.write("home", "z.csv", utf8("Что-то;ещё\n"));
        const Run r = runKvr({"catalogue", "list"});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.err),
                 "kvr: справочник «" + broken +
                     "» пропущен: строка 1: нет ни столбца «Название» (справочник материалов), ни "
                     "столбца «Пункт» (справочник климата)\n");
        const QStringList out = lines(r.out);
        // Six materials from the built-in sample, one of them replaced in its place, then the new
        // material and the place.
        QCOMPARE(out.size(), 6 + 1 + 1);
        // The sample's concrete replaced where it stood, by the system file's row.
        QCOMPARE(out[0], "material\tЖелезобетон\t\t\t\t2\t\t0.5\tт. 3\t" + system);
        for (int i = 1; i < 6; ++i) {
            // Empty parts are kept here, unlike in lines(), because a missing value is an empty
            // field. Only so does the file stay at index 9.
            const QStringList f = out[i].split('\t');
            QCOMPARE(f.size(), 10);
            QCOMPARE(f[0], QStringLiteral("material"));
            QCOMPARE(f[9], QStringLiteral("builtin"));
        }
        // The empty field between 1.5 and 0.25 is the second conductivity, which the row leaves
        // blank.
        QCOMPARE(out[6], "material\tМатериал Л\tЛ\t1200\t0.75\t1.5\t\t0.25\tт. 2\t" + system);
        QCOMPARE(out[7],
                 "place\tПункт П\t-1\t-2\t-3\t-4\t-5\t-6\t-7\t-8\t-9\t-10\t-11\t-12.5\t1\t2\t3\t"
                 "4\t5\t6\t7\t8\t9\t10\t11\t12\tт. 4\t" +
                     user);

        const Run places = runKvr({"catalogue", "list", "--kind", "climates"});
        QCOMPARE(places.status, 0);
        // The two kinds together make up the full listing: the last line here, the first seven
        // below.
        QCOMPARE(lines(places.out), QStringList{out[7]});
        const Run materials = runKvr({"catalogue", "list", "--kind", "materials"});
        QCOMPARE(lines(materials.out), out.mid(0, 7));
    }

    // add-place: the project's city and its 24 values, into a new file with its header, then
    // read back by list; a second time is refused and changes nothing.
    void addPlace() {
        test::CatalogueTree tree;
        QTemporaryDir dir;
        const QString project = dir.filePath("студент.kvr");
        test::writeFile(project, projectWith(QStringLiteral("Пункт Тестовый"), -20, 1));
        // Lies in the tree's home folder, so the list command further down finds the new file
        // without being given its path.
        const QString catalogue = tree.folder("home") + "/климат.csv";
        // add-place makes the file but not its folder; addPlaceWhereNoFileCanBe() shows the
        // refusal when the folder is missing.
        QDir().mkpath(tree.folder("home"));
        const Run r = runKvr({"catalogue", "add-place", project, catalogue});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(lines(r.out),
                 QStringList{"Пункт «Пункт Тестовый» добавлен в «" + catalogue + "»."});
        // Read as bytes, because the byte order mark, the line ends and the decimal comma are all
        // part of what is checked.
        const QByteArray text = readAll(catalogue);
        QVERIFY(text.startsWith("\xEF\xBB\xBFПункт;t1;t2;t3;t4;t5;t6;t7;t8;t9;t10;t11;t12;e1;"));
        // January is -20 + 1.5 = -18.5 and each month adds 1.5. The row ends with 1 + 11 × 0.25 =
        // 3.75 and 1 + 12 × 0.25 = 4, followed by a source made from the project's file name
        // without its folder.
        QVERIFY(text.contains(";e12;Источник\r\nПункт Тестовый;-18,5;-17;-15,5;"));
        QVERIFY(text.endsWith(";3,75;4;проект студент.kvr\r\n"));

        // What add-place writes must pass the program's own check without a remark.
        const Run check = runKvr({"catalogue", "check", catalogue});
        QCOMPARE(check.status, 0);
        const Run listed = runKvr({"catalogue", "list", "--kind", "climates"});
        QCOMPARE(lines(listed.out),
                 QStringList{"place\tПункт Тестовый\t-18.5\t-17\t-15.5\t-14\t-12.5\t-11\t-9.5\t-8\t"
                             "-6.5\t-5\t-3.5\t-2\t1.25\t1.5\t1.75\t2\t2.25\t2.5\t2.75\t3\t3.25\t"
                             "3.5\t3.75\t4\tпроект студент.kvr\t" +
                             catalogue});

        // A second place joins the file; the same one again is refused.
        const QString other = dir.filePath("другой.kvr");
        test::writeFile(other, projectWith(QStringLiteral("Пункт Второй"), 0, 2));
        QCOMPARE(runKvr({"catalogue", "add-place", other, catalogue}).status, 0);
        const QByteArray two = readAll(catalogue);
        // The earlier bytes have to stay as they were, with the new row after them; its last
        // pressure is 2 + 12 × 0.25 = 5.
        QVERIFY(two.startsWith(text));
        QVERIFY(two.endsWith(";5;проект другой.kvr\r\n"));
        const Run again = runKvr({"catalogue", "add-place", project, catalogue});
        QCOMPARE(again.status, 2);
        QCOMPARE(QString::fromUtf8(again.err),
                 "kvr: Пункт не добавлен в «" + catalogue +
                     "»: пункт «Пункт Тестовый» уже есть в справочнике (строка 2)\n");
        QCOMPARE(readAll(catalogue), two);
    }
    // "%2" in an error stands for the catalogue's path, which is known only once the test has made
    // its temporary folder.
    void addPlaceRefusals_data() {
        QTest::addColumn<QByteArray>("project");
        QTest::addColumn<QByteArray>("catalogue");  // empty: no file
        QTest::addColumn<QString>("error");
        const QByteArray ok = projectWith(QStringLiteral("Пункт"), 0, 0);
        QTest::newRow("not a project")
            << QByteArray("hello") << QByteArray() << "Этот файл не для меня или не моей версии!";
        QTest::newRow("a materials catalogue")
            << ok << QByteArray(kClean)
            << "Пункт не добавлен в «%2»: это справочник материалов, а пункт добавляется в "
               "справочник климата";
        QTest::newRow("a catalogue not UTF-8")
            << ok << QByteArray("\xCF\xF3\xED\xEA\xF2\n")
            << "Пункт не добавлен в «%2»: справочник нельзя дополнить: строка 1: знак 1 строки "
               "не в кодировке UTF-8";
        QTest::newRow("no city") << projectWith(QString(), 0, 0) << QByteArray()
                                 << "Пункт не добавлен в «%2»: в проекте не указан район "
                                    "строительства";
        // With t0 = -90 the months run from -88.5 to -72, all below the limit of -70, yet only the
        // first one is named.
        QTest::newRow("a temperature out of range")
            << projectWith(QStringLiteral("Пункт"), -90, 0) << QByteArray()
            << "Пункт не добавлен в «%2»: значение t1 = -88,5 недопустимо: должно быть от -70 до "
               "+50 °С";
    }
    void addPlaceRefusals() {
        QFETCH(QByteArray, project);
        QFETCH(QByteArray, catalogue);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString p = dir.filePath("p.kvr"), c = dir.filePath("c.csv");
        test::writeFile(p, project);
        if (!catalogue.isEmpty()) test::writeFile(c, catalogue);
        const Run r = runKvr({"catalogue", "add-place", p, c});
        QCOMPARE(r.status, 2);
        const QString err = QString::fromUtf8(r.err);
        // An error about the catalogue follows the program's name directly, while one about the
        // project file has that file's path in front. Only the beginning is compared, and the
        // count below keeps the message to one line.
        QVERIFY2(err.startsWith("kvr: " + QString(error).replace("%2", c)) ||
                     err.startsWith("kvr: " + p + ": " + error),
                 qPrintable(err));
        QCOMPARE(err.count('\n'), 1);
        // Nothing written: the catalogue as it was, or still none.
        QCOMPARE(readAll(c), catalogue);
        // Tells an absent file from an empty one, which the comparison of contents alone could
        // not.
        QCOMPARE(QFile::exists(c), !catalogue.isEmpty());
    }
    void addPlaceWhereNoFileCanBe() {
        QTemporaryDir dir;
        const QString p = dir.filePath("p.kvr");
        test::writeFile(p, projectWith(QStringLiteral("Пункт"), 0, 0));
        // A catalogue that does not exist yet is no error in itself, so the missing folder shows
        // only when the file is written. The existing folder named like a catalogue already fails
        // at reading.
        const Run noFolder = runKvr({"catalogue", "add-place", p, dir.filePath("нет/c.csv")});
        QCOMPARE(noFolder.status, 2);
        QVERIFY(noFolder.err.startsWith("kvr: Не удалось записать файл"));
        QDir().mkpath(dir.filePath("папка.csv"));
        const Run folder = runKvr({"catalogue", "add-place", p, dir.filePath("папка.csv")});
        QCOMPARE(folder.status, 2);
        QVERIFY(folder.err.startsWith("kvr: Не удалось прочитать файл"));
        const Run same = runKvr({"catalogue", "add-place", p, p});
        QCOMPARE(same.status, 2);
        QVERIFY(same.err.startsWith("kvr: Справочник совпадает с файлом проекта"));
    }
};

// No display is needed: the test only starts the program and reads files, so a core application
// without windows is enough.
QTEST_GUILESS_MAIN(TestCatalogueCli)
#include "test_catalogue_cli.moc"

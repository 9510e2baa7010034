// A project opened into the program's real module forms shows its values in their boxes and is
// saved again unchanged.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "app/FileCommands.h"
#include "app/frmMaine.h"
#include "project/ProjectFile.h"
#include "tests/support/Files.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"

using namespace kvr;
using namespace kvr::rosna;
using namespace kvr::volna;
using namespace kvr::komnar;

// Drives the File menu's open and save through a real main window, with scripted paths in place of
// file dialogs and a log that catches the messages. The forms are then looked up through
// kvr::Forms, and their widgets are read by object name. Two tests go from file to form to file
// and check both ends; the last one feeds randomly altered bytes to the open path and makes
// whatever forms exist save and calculate.
class TestFileForms : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // The C locale is set after the application setup, so it is the default that counts when
        // the tests run; the expected texts are written with a decimal point, as in "0.12".
        kvr::setupApplication(*qApp);
        QLocale::setDefault(QLocale::c());
        registerModules();
    }
    // Qt Test calls this before each test function and each data row. Forms are reached through
    // kvr::Forms and not through the window, so without this a test could find the forms, and the
    // values, of the one before.
    void init() { kvr::Forms::destroyAll(); }

    void openedProjectShowsItsValuesAndSavesUnchanged() {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("again.kvr"));
        frmMaine window;
        installFileCommands(window);
        test::MessageLog log;
        // The answers are used in order: the first path serves mnuOpen, the second mnuSave.
        // Swapping them would open a file that does not exist yet.
        test::FileAnswers files({test::fixturePath("project-known.kvr"), out});
        window.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        // An empty log means the open raised no message; checking it here stops the test before it
        // looks for forms that a refused file would not have filled.
        QCOMPARE(log.texts(), QStringList());

        ModuleForm* rosna = kvr::Forms::existing(kvr::rosna::RosnaModule);
        QVERIFY(rosna);
        // A missing box gives "(none)" and not an empty text, so a renamed widget shows up in the
        // failure output as something other than a blank value.
        auto box = [&](const char* name) {
            auto* b = rosna->findChild<QLineEdit*>(QLatin1String(name));
            return b ? b->text() : QStringLiteral("(none)");
        };
        // Stored texts show without their padding; saving pads them again.
        QCOMPARE(box("Text11"), QStringLiteral("Москва"));
        QCOMPARE(box("Text6"), QStringLiteral("Кирпич"));
        QCOMPARE(box("Text7"), QStringLiteral("0.12"));
        QCOMPARE(box("Text5"), QStringLiteral("0.81"));
        QCOMPARE(box("Text12_1"), QStringLiteral("-10.2"));
        QCOMPARE(box("Text14_12"), QStringLiteral("3.6"));
        QCOMPARE(box("Text15"), QStringLiteral("125"));
        QCOMPARE(box("Text10"), QStringLiteral("0.87"));

        ModuleForm* volna = kvr::Forms::existing(kvr::volna::VolnaModule);
        QVERIFY(volna);
        auto volnaBox = [&](const char* name) {
            auto* b = volna->findChild<QLineEdit*>(QLatin1String(name));
            return b ? b->text() : QStringLiteral("(none)");
        };
        QCOMPARE(volnaBox("Text26"), QStringLiteral("100"));
        QCOMPARE(volnaBox("Text28"), QStringLiteral("72"));
        QCOMPARE(volnaBox("Text3"), QStringLiteral("0.51"));
        QCOMPARE(volnaBox("Text27"), QStringLiteral("1800"));
        QCOMPARE(volnaBox("Text24"), QStringLiteral("0.87"));

        ModuleForm* komnar = kvr::Forms::existing(kvr::komnar::KomnarModule);
        QVERIFY(komnar);
        auto komnarBox = [&](const QString& name) {
            auto* b = komnar->findChild<QLineEdit*>(name);
            return b ? b->text() : QStringLiteral("(none)");
        };
        QCOMPARE(komnarBox(QStringLiteral("Text4")), QStringLiteral("5"));
        QCOMPARE(komnarBox(QStringLiteral("Text10_7")), QStringLiteral("2.5"));
        auto* count4 = komnar->findChild<QComboBox*>(QStringLiteral("Combo4_1"));
        QVERIFY(count4);
        // The list's index is the count itself, with entry 0 for no windows, so index 2 means two.
        QCOMPARE(count4->currentIndex(), 2);  // two windows on wall 4

        window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
        QCOMPARE(log.texts(), QStringList());
        // The student's fields come back trimmed; every module block as it was read.
        const QByteArray known = test::readAll(test::fixturePath("project-known.kvr"));
        const QByteArray again = test::readAll(out);
        // The sizes are compared first, because the checks below cut both files at the same fixed
        // offsets and a shifted block would only show as a confusing difference.
        QCOMPARE(again.size(), known.size());
        QCOMPARE(again.mid(RosnaOffset, RosnaBlockSize), known.mid(RosnaOffset, RosnaBlockSize));
        QCOMPARE(again.mid(VolnaOffset, VolnaBlockSize), known.mid(VolnaOffset, VolnaBlockSize));
        QCOMPARE(again.mid(KomnarOffset, KomnarBlockSize),
                 known.mid(KomnarOffset, KomnarBlockSize));
        // This field lies ahead of the module blocks and is checked against a literal: four bytes
        // of text, then 21 spaces to fill its 25 bytes.
        QCOMPARE(again.mid(49, 25), QByteArray("\xCF\xB8\xF2\xF0").leftJustified(25, ' '));
    }

    // Each row gives a fixture and what must be seen both in the forms and in the file saved from
    // them. Entry k of counts belongs to the list Combo4_k and to element k + 1 of WindowCount.
    void emptyCountsAndNoLayersOpenAndSaveAsTheFormWrites_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("counts");  // the lists of walls 3..6 after opening
        QTest::addColumn<int>("rosnaLayers");
        QTest::addColumn<int>("volnaLayers");
        // Empty counts are expected as index 0 in the lists and come back from saving as a stored
        // 0, no longer empty.
        QTest::newRow("all counts empty")
            << "edge-counts-all-empty.kvr" << QList<int>{0, 0, 0, 0} << 3 << 2;
        QTest::newRow("two empty")
            << "edge-counts-one-empty.kvr" << QList<int>{1, 2, 0, 0} << 3 << 2;
        QTest::newRow("element 0 an integer")
            << "edge-counts-first-integer.kvr" << QList<int>{1, 2, 0, 0} << 3 << 2;
        // Here the saved file differs from the one read: a layer count of 0 is shown as one layer
        // and is therefore written as 1.
        QTest::newRow("layer counts 0")
            << "edge-layers-zero.kvr" << QList<int>{1, 2, 0, 0} << 1 << 1;
    }
    void emptyCountsAndNoLayersOpenAndSaveAsTheFormWrites() {
        QFETCH(QString, file);
        QFETCH(QList<int>, counts);
        QFETCH(int, rosnaLayers);
        QFETCH(int, volnaLayers);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("again.kvr"));
        frmMaine window;
        installFileCommands(window);
        test::MessageLog log;
        test::FileAnswers files({test::fixturePath(qPrintable(file)), out});
        window.findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        QCOMPARE(log.texts(), QStringList());
        ModuleForm* komnar = kvr::Forms::existing(kvr::komnar::KomnarModule);
        QVERIFY(komnar);
        // Combo4_0 to Combo4_3 stand for walls 3 to 6. With counts {1, 2, 0, 0}, Combo4_1 must
        // stand at index 2 and Combo4_2 at 0.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(
                komnar->findChild<QComboBox*>(QStringLiteral("Combo4_%1").arg(k))->currentIndex(),
                counts[k]);
        // A stored layer count of 0 shows one layer.
        const auto layerList = [](kvr::Module m) {
            // Both forms have a list named Combo2, so the search has to start from the module's
            // own form. Its number of entries, not its current index, is the layer count.
            return kvr::Forms::existing(m)->findChild<QComboBox*>(QStringLiteral("Combo2"));
        };
        QCOMPARE(layerList(kvr::rosna::RosnaModule)->count(), rosnaLayers);
        QCOMPARE(layerList(kvr::volna::VolnaModule)->count(), volnaLayers);

        window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
        QCOMPARE(log.texts(), QStringList());
        // The form writes every count as an integer and element 0 empty: 1545 bytes again.
        const QByteArray again = test::readAll(out);
        QCOMPARE(again.size(), ProjectFileSize);
        const auto p = readProject(again);
        QVERIFY(p);
        QVERIFY(!kvr::komnar::model(*p).WindowCount[0]);
        // Comparing with a filled optional makes an empty element fail even where the expected
        // count is 0. Element 0 is left out of the loop since it must stay empty, hence the i - 1.
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(kvr::komnar::model(*p).WindowCount[std::size_t(i)],
                     std::optional<std::int16_t>(counts[i - 1]));
        QCOMPARE(int(kvr::rosna::model(*p).LayerCount), rosnaLayers);
        QCOMPARE(int(kvr::volna::model(*p).LayerCount), volnaLayers);
    }

    void damagedFilesThroughTheForms() {
        // What the container accepts, the forms take without harm: odd counts, huge, tiny and
        // non-finite numbers in every box.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.kvr"));
        const QByteArray known = test::readAll(test::fixturePath("project-known.kvr"));
        frmMaine window;
        installFileCommands(window);
        test::MessageLog log;
        // The form writes each block at the length it always writes.
        const qsizetype written[] = {RosnaBlockSize, VolnaBlockSize, KomnarBlockSize};
        // The fixed seed gives the same 300 damaged files on each run, so a failing round can be
        // repeated.
        QRandomGenerator rng(1221);
        int opened = 0;
        for (int round = 0; round < 300; ++round) {
            QByteArray b = known;
            // Changes 1 to 24 bytes at positions from 124 to the last one; the first 124 bytes
            // stay as they were. The loop draws n once, and a position may be hit twice.
            for (int i = 0, n = 1 + int(rng.bounded(24)); i < n; ++i)
                b[int(rng.bounded(b.size() - 124)) + 124] = char(rng.bounded(256));
            // Rounds 0, 6, 12 take the second pattern and 3, 9, 15 the first. The start is at most
            // size - 5, so four bytes are swapped for four and the length stays the same. The
            // explicit length 4 matters: the first pattern begins with a zero byte, at which a
            // plain literal would end.
            if (round % 3 == 0)  // a non-finite or huge value somewhere
                b.replace(
                    124 + int(rng.bounded(b.size() - 128)), 4,
                    round % 2 ? QByteArray("\0\0\xC0\x7F", 4) : QByteArray("\xFF\xFF\x7F\x7F", 4));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
            // Closing flushes the bytes to disk before openProjectPath reads the same path.
            f.close();
            log.clear();
            const bool loaded = openProjectPath(window, path);
            // The window must accept exactly the files that readProject accepts, and a message
            // must appear exactly when one is refused. The log is cleared each round so that only
            // this file's messages count.
            QCOMPARE(loaded, readProject(b).has_value());
            QCOMPARE(log.calls().empty(), loaded);
            opened += loaded ? 1 : 0;
            // Forms stay alive between rounds, so after a refused file the ones from earlier
            // rounds are checked again; before the first successful open there may be none.
            for (kvr::Module m : kvr::allModules())
                if (ModuleForm* form = kvr::Forms::existing(m)) {
                    // The array is indexed by moduleIndex, so its order, rosna, volna, komnar, has
                    // to agree with that function.
                    QCOMPARE(test::savedBlock(m).size(), written[moduleIndex(m)]);
                    // No result is compared; the calculation only has to return whatever numbers
                    // the boxes hold.
                    form->calculate();
                }
        }
        // Guards the test itself: if nearly all files were refused, the forms would hardly meet
        // any damaged values.
        QVERIFY(opened > 50);
    }
};

QTEST_MAIN(TestFileForms)
#include "test_file_forms.moc"

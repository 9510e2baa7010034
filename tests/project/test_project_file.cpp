// The project file container: layout, refusals, texts, the saved date, the atomic save and a
// robustness run of random and damaged files through the reader.
#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "format/FixedText.h"
#include "format/JsonValues.h"
#include "project/ProjectFile.h"
#include "project/ProjectJson.h"
#include "rosna/RosnaModule.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleLayout.h"

using namespace kvr;
using namespace kvr::rosna;
using namespace kvr::volna;
using namespace kvr::komnar;

namespace {

// Returns the bytes of the 1545-byte fixture that most tests here start from. Each call hands out
// a value the caller may change, so a damaged copy made in one test does not reach the next.
QByteArray known() {
    return test::fixtureBytes("project-known.kvr");
}

// Takes the array by value, so the write lands in a copy and calls can be nested, as
// layerCountZeroIsKeptAsStored does to change two counts. The offset is absolute in the file and
// must lie inside the array.
QByteArray withByte(QByteArray bytes, int offset, char value) {
    bytes[offset] = value;
    return bytes;
}

// Overwrites two bytes with the low byte first, the order the file stores its integers in. Both
// offset and offset + 1 must lie inside the array, because the raw pointer write is not checked.
QByteArray withInt16(QByteArray bytes, int offset, qint16 value) {
    qToLittleEndian<qint16>(value, bytes.data() + offset);
    return bytes;
}

// Pads a short header with blanks and cuts a long one to HeaderSize, so the replacement has
// exactly the length it replaces and the offsets behind the header do not move.
QByteArray withHeader(QByteArray bytes, const QByteArray& header) {
    bytes.replace(0, HeaderSize, header.leftJustified(HeaderSize, ' ', true));
    return bytes;
}

// A device that accepts `limit` bytes, then fails.
class FailingDevice : public QIODevice {
  public:
    // The device opens itself for writing because QIODevice refuses a write on a device that is
    // not open. No test has to call open() first.
    explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
    QByteArray written;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write that crosses the limit is taken in part and reported with the smaller count; the
    // error comes with the next call. With limit 600 and 1545 bytes offered, the first call
    // returns 600 and a second one returns -1. Code under test therefore has to handle a short
    // write as well as a failure.
    qint64 writeData(const char* data, qint64 len) override {
        const qint64 n = std::min(len, limit_ - qint64(written.size()));
        if (n <= 0) return -1;
        written.append(data, n);
        return n;
    }

  private:
    qint64 limit_;
};

}  // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name ending
// in _data, wherever either stands in the class; the latter supplies the rows that QFETCH reads by
// column name. A failed QCOMPARE or QVERIFY returns from the slot at once, so clean-up that must
// happen belongs in a scope guard or a destructor.
class TestProjectFile : public QObject {
    Q_OBJECT
  private slots:
    // The constants are checked against plain numbers, so a change of the layout fails here even
    // if reader and writer change together. The sums agree: 16 bytes of header, 8 of date and 4 ×
    // 25 of student texts make 124; 124 + 420 = 544, 544 + 785 = 1329 and 1329 + 216 = 1545.
    void offsetsAndLengths() {
        QCOMPARE(RosnaOffset, 124);
        QCOMPARE(VolnaOffset, 544);
        QCOMPARE(RosnaBlockSize, 420);
        QCOMPARE(VolnaBlockSize, 785);
        QCOMPARE(KomnarBlockSize, 216);
        QCOMPARE(ProjectFileSize, 1545);

        Project p;
        p.header = currentHeader();
        p.saved = 46742.75;
        p.student[0] = studentText(QStringLiteral("Иванов"));
        const QByteArray bytes = writeProject(p);
        QCOMPARE(bytes.size(), 1545);
        QCOMPARE(bytes.left(16), QByteArray("KVR1.0          "));
        QCOMPARE(qFromLittleEndian<double>(bytes.constData() + 16), 46742.75);
        // The text is stored as one cp1251 byte per letter and filled up with blanks to 25, with
        // no length and no terminating NUL.
        QCOMPARE(bytes.mid(24, 25), QByteArray("\xC8\xE2\xE0\xED\xEE\xE2").leftJustified(25, ' '));
        QCOMPARE(bytes.mid(124, 420), saveRosnaBlock(kvr::rosna::model(p)));
        QCOMPARE(bytes.mid(544, 785), saveVolnaBlock(kvr::volna::model(p)));
        // The Komnar block has 216 bytes when one of its five window counts is empty, as in the
        // start-up input. Each further empty count takes two bytes off the block, so 216 is not a
        // fixed length for every project.
        QCOMPARE(bytes.mid(1329, 216), saveKomnarBlock(kvr::komnar::model(p)));
    }

    // Compares the bytes of a second write instead of the fields, so a field that the reader drops
    // or alters shows up without being listed here.
    void startUpBlocksOpenAgain() {
        // A project saved before any module was shown holds the start-up input of each.
        Project p;
        p.header = currentHeader();
        const QByteArray bytes = writeProject(p);
        const auto back = readProject(bytes);
        QVERIFY(back);
        QCOMPARE(writeProject(*back), bytes);
    }

    // Checks single values first, to prove that the reader finds each at its place, and then the
    // whole file. A reader and writer with the same wrong offset would pass the round trip alone,
    // but not the comparison with known values.
    void knownFileReadsAndWritesBackByteForByte() {
        const QByteArray bytes = known();
        QCOMPARE(bytes.size(), 1545);
        const auto p = readProject(bytes);
        QVERIFY(p);
        QCOMPARE(p->saved, 46742.75);
        QCOMPARE(dateFromDays(p->saved), QDateTime(QDate(2027, 12, 21), QTime(18, 0)));
        // The padding belongs to the text that is read back: trailing blanks are not trimmed, and
        // the leading blanks of the next student are kept too. The third text has exactly 25
        // letters and so carries no padding.
        QCOMPARE(studentString(p->student[0]), QStringLiteral("Иванов").leftJustified(25, ' '));
        QCOMPARE(studentString(p->student[1]), QStringLiteral("  Пётр").leftJustified(25, ' '));
        QCOMPARE(studentString(p->student[2]), QStringLiteral("Константинопольский-Задун"));
        QCOMPARE(QByteArray(kvr::rosna::model(*p).City.data(), 6),
                 QByteArray("\xCC\xEE\xF1\xEA\xE2\xE0"));
        QCOMPARE(int(kvr::rosna::model(*p).LayerCount), 3);
        QCOMPARE(kvr::rosna::model(*p).Thickness[1], 0.12f);
        QCOMPARE(kvr::rosna::model(*p).Thickness[4], 0.5f);  // a removed layer travels
        QCOMPARE(kvr::rosna::model(*p).MonthTemp[12], -7.6f);
        QCOMPARE(int(kvr::rosna::model(*p).InsulationDensity), 125);
        QCOMPARE(kvr::rosna::model(*p).UniformityR, 0.87f);
        QCOMPARE(int(kvr::volna::model(*p).LayerCount), 2);
        QCOMPARE(kvr::volna::model(*p).Density[1], 1800.0f);
        QCOMPARE(int(kvr::volna::model(*p).PointCount), 100);
        QCOMPARE(int(kvr::volna::model(*p).EndTime), 72);
        QCOMPARE(int(kvr::volna::model(*p).Regime[2]), 4);
        QCOMPARE(kvr::volna::model(*p).SunPeakTime, 13.0f);
        QCOMPARE(kvr::komnar::model(*p).RoomDepth, 5.0f);
        // An empty window count is a state of its own, different from a stored 0, which is why the
        // field is an optional.
        QVERIFY(!kvr::komnar::model(*p).WindowCount[0]);
        QCOMPARE(kvr::komnar::model(*p).WindowCount[2], std::optional<std::int16_t>(2));
        QCOMPARE(int(kvr::komnar::model(*p).WallType[3]), 2);
        QCOMPARE(int(kvr::komnar::model(*p).CeilingType), 3);
        QCOMPARE(kvr::komnar::model(*p).KValue[7], 2.5f);
        QCOMPARE(kvr::komnar::model(*p).AirVelocity, 0.2f);
        // Covers the fields not named above: a value lost or changed in reading would make the
        // written bytes differ from the fixture.
        QCOMPARE(writeProject(*p), bytes);
        // The blocks as the modules read them from their offsets.
        QCOMPARE(saveRosnaBlock(kvr::rosna::model(*p)), bytes.mid(124, 420));
        QCOMPARE(saveVolnaBlock(kvr::volna::model(*p)), bytes.mid(544, 785));
        QCOMPARE(saveKomnarBlock(kvr::komnar::model(*p)), bytes.mid(1329, 216));
    }

    // The accepted rows have major version 1 and a one-digit minor one, in capitals, with blanks
    // allowed in front and behind. KVR1.7 passes although the writer puts KVR1.0, while KVR1.10
    // does not.
    void header_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("KVR1.0") << QByteArray("KVR1.0") << true;
        QTest::newRow("KVR1.7") << QByteArray("KVR1.7") << true;
        QTest::newRow("leading blanks") << QByteArray("   KVR1.0") << true;
        QTest::newRow("KVR2.0") << QByteArray("KVR2.0") << false;
        QTest::newRow("KVR1.10") << QByteArray("KVR1.10") << false;
        QTest::newRow("KVR0.9") << QByteArray("KVR0.9") << false;
        QTest::newRow("lower case") << QByteArray("kvr1.0") << false;
        QTest::newRow("no minor") << QByteArray("KVR1") << false;
        // The explicit length 16 keeps the NULs, which a plain string literal would lose at the
        // first one. As the array already fills the header, header() adds no blanks to it.
        QTest::newRow("NUL padded") << QByteArray("KVR1.0\0\0\0\0\0\0\0\0\0\0", 16) << false;
        QTest::newRow("blank") << QByteArray() << false;
        QTest::newRow("another program") << QByteArray("PK\x03\x04\x14\0\0\0", 8) << false;
    }
    // Tests the header check alone and then through readProject on an otherwise good file, so a
    // refusal there can come from nothing but the header.
    void header() {
        QFETCH(QByteArray, header);
        QFETCH(bool, accepted);
        const QByteArray h = header.leftJustified(HeaderSize, ' ', true);
        QCOMPARE(headerAccepted(h), accepted);
        QCOMPARE(readProject(withHeader(known(), header)).has_value(), accepted);
    }

    // Every refusal reads the same to the user; the reader says which value it refused.
    void refusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("offset");
        const QByteArray k = known();
        // KomnarOffset is 1329. The offsets added to it hold for the known file, whose window
        // count 0 is empty; with an integer there, everything behind it would lie two bytes
        // further on.
        const int komnar = KomnarOffset;
        QTest::newRow("empty") << QByteArray() << ""
                               << "header" << 0;
        QTest::newRow("another program") << withHeader(k, "PK\x03\x04") << ""
                                         << "header" << 0;
        // The header passes and the first field after it is missing, so the refusal names the date
        // at offset 16, not the header.
        QTest::newRow("header only") << k.left(16) << ""
                                     << "saved" << 16;
        // The offset reported is where the field begins, not where the bytes run out: AirVelocity
        // is a four-byte float at 1541 to 1544, and the cut takes its last byte.
        QTest::newRow("one byte short") << k.left(1544) << "komnar"
                                        << "AirVelocity" << 1541;
        // The count stands at 124 + 25 = 149, behind the 25 bytes of City. Six is the highest
        // count that opens, see limitsThatOpen_data.
        QTest::newRow("Rosna LayerCount 7") << withByte(k, 124 + 25, 7) << "rosna"
                                            << "LayerCount" << 149;
        // The value 255 tells whether the byte is checked over its full range: taken as a signed
        // number it would be -1 and slip past a check of the upper limit alone.
        QTest::newRow("Rosna LayerCount 255") << withByte(k, 124 + 25, char(255)) << "rosna"
                                              << "LayerCount" << 149;
        QTest::newRow("Volna LayerCount 11") << withByte(k, 544, 11) << "volna"
                                             << "LayerCount" << 544;
        QTest::newRow("Volna outdoor Regime 6") << withByte(k, 544 + 467, 6) << "volna"
                                                << "Regime[1]" << 544 + 467;
        QTest::newRow("Volna indoor Regime 200") << withByte(k, 544 + 468, char(200)) << "volna"
                                                 << "Regime[2]" << 544 + 468;
        QTest::newRow("Komnar wall type 3") << withByte(k, komnar + 110, 3) << "komnar"
                                            << "WallType[0]" << komnar + 110;
        QTest::newRow("Komnar ceiling type 4") << withByte(k, komnar + 114, 4) << "komnar"
                                               << "CeilingType" << komnar + 114;
        QTest::newRow("Komnar floor type 7") << withByte(k, komnar + 115, 7) << "komnar"
                                             << "FloorType" << komnar + 115;
        // Element 0 is empty (2 bytes), elements 1 to 4 hold counts (4 bytes each).
        QTest::newRow("Komnar window count 4") << withInt16(k, komnar + 96, 4) << "komnar"
                                               << "WindowCount[1]" << komnar + 94;
        // Each filled count is a two-byte tag followed by a two-byte value. Element 1 has its tag
        // at 94 and its value at 96, element 2 at 98 and 100. A bad value is reported at the tag,
        // where the element begins, hence a write at 100 and an expected offset of 98.
        QTest::newRow("Komnar window count -1") << withInt16(k, komnar + 100, -1) << "komnar"
                                                << "WindowCount[2]" << komnar + 98;
        QTest::newRow("Komnar tag code 3") << withInt16(k, komnar + 94, 3) << "komnar"
                                           << "WindowCount[1]" << komnar + 94;
        QTest::newRow("Komnar tag code 1") << withInt16(k, komnar + 106, 1) << "komnar"
                                           << "WindowCount[4]" << komnar + 106;
    }
    // The user's text is the same for each row, while block, field and offset differ. For the
    // header and the date the block name is empty, since they belong to no module.
    void refusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, block);
        QFETCH(QString, field);
        QFETCH(int, offset);
        QString error;
        fields::BlockRefusal refused;
        QVERIFY(!readProject(bytes, &error, &refused));
        QCOMPARE(error, QString::fromUtf8(NotMyFileText));
        QCOMPARE(refused.block, block);
        QCOMPARE(refused.field, field);
        QCOMPARE(refused.offset, qsizetype(offset));
    }

    // The file road of the window and the command line: a file that is not there or cannot be
    // read is told apart from one refused, and the log, when asked for, says what was refused.
    void readProjectFileSaysWhatItRefused() {
        // The directory and what was written into it are removed when the object goes out of
        // scope, also when a check fails and returns early.
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("плохой.kvr"));
        test::writeFile(bad, withByte(known(), 544, 11));
        const QString good = dir.filePath(QStringLiteral("good.kvr"));
        test::writeFile(good, known());

        const ProjectRead read = readProjectFile(good);
        QCOMPARE(read.failure, ProjectRead::Failure::None);
        QVERIFY(read.project);
        QCOMPARE(writeProject(*read.project), known());

        // Off unless asked for: nothing is written.
        static QStringList logged;
        // The list is static because a message handler is a plain function pointer, so the lambda
        // cannot capture a local. A static outlives the call, hence the clearing before use.
        logged.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
                logged << QString::fromLatin1(c.category) + QStringLiteral(": ") + m;
            });
        // Puts back the handler and the filter rules on each way out of the slot. Without the
        // guard a failed comparison would leave the handler installed, and Qt Test would no longer
        // get the messages of the tests that follow.
        auto restore = qScopeGuard([&] {
            qInstallMessageHandler(previous);
            QLoggingCategory::setFilterRules(QString());
        });
        const ProjectRead refused = readProjectFile(bad);
        QCOMPARE(refused.failure, ProjectRead::Failure::Refused);
        QVERIFY(!refused.project);
        QCOMPARE(refused.refused.block, QStringLiteral("volna"));
        QCOMPARE(refused.refused.field, QStringLiteral("LayerCount"));
        QCOMPARE(refused.refused.offset, qsizetype(544));
        QCOMPARE(readProjectFile(dir.filePath(QStringLiteral("none.kvr"))).failure,
                 ProjectRead::Failure::Unreadable);
        // A directory exists but cannot be read as a file, so it counts as unreadable, not as
        // refused; no refusal of a field is involved.
        QCOMPARE(readProjectFile(dir.path()).failure, ProjectRead::Failure::Unreadable);
        // Checked after three failures and before the filter rule is set, so it proves that the
        // category is silent by default.
        QCOMPARE(logged, QStringList());

        // The rule switches on the info level of this one category. It is process-wide, which is
        // why the guard above resets it.
        QLoggingCategory::setFilterRules(QStringLiteral("kvr.file.info=true"));
        readProjectFile(bad);
        readProjectFile(dir.filePath(QStringLiteral("none.kvr")));
        // One line per failed read, in order: the refused file with block, field and offset, the
        // missing one with the system's reason. The inner parentheses keep the commas of the list
        // from being taken as macro arguments.
        QCOMPARE(logged,
                 (QStringList{QStringLiteral("kvr.file: refused ") + bad +
                                  QStringLiteral(": block volna, field LayerCount, offset 544"),
                              QStringLiteral("kvr.file: cannot read ") +
                                  dir.filePath(QStringLiteral("none.kvr")) +
                                  QStringLiteral(": файл не найден")}));
    }

    // The highest values that still open, the counterparts of the rows in refusals_data: 6 against
    // 7 Rosna layers, 10 against 11 Volna layers, Regime 5 against 6, 3 windows against 4, floor
    // type 6 against 7.
    void limitsThatOpen_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray k = known();
        QTest::newRow("Rosna 6 layers") << withByte(k, 124 + 25, 6);
        QTest::newRow("Volna 10 layers") << withByte(k, 544, 10);
        QTest::newRow("Volna Regime 5") << withByte(k, 544 + 467, 5);
        QTest::newRow("Komnar 3 windows") << withInt16(k, KomnarOffset + 96, 3);
        QTest::newRow("Komnar floor type 6") << withByte(k, KomnarOffset + 115, 6);
        // Read as a block, the tail would have the tag xxxx and a length of 0x78787878, far more
        // than the 92 bytes left. What follows the three blocks does not decide whether the file
        // opens.
        QTest::newRow("bytes after the blocks") << k + QByteArray(100, 'x');
    }
    void limitsThatOpen() {
        QFETCH(QByteArray, bytes);
        QVERIFY(readProject(bytes));
    }

    // A writer that stored the corrected count of one layer would change a file by merely opening
    // and saving it.
    void layerCountZeroIsKeptAsStored() {
        // The file keeps its 0; only opening into the forms and the calculation make it one
        // layer.
        const QByteArray k = withByte(withByte(known(), 124 + 25, 0), 544, 0);
        const auto p = readProject(k);
        QVERIFY(p);
        QCOMPARE(int(kvr::rosna::model(*p).LayerCount), 0);
        QCOMPARE(int(kvr::volna::model(*p).LayerCount), 0);
        QCOMPARE(writeProject(*p), k);
    }

    void everyFileOfTheFormatRoundTrips_data() {
        // Files that the forms never write, built from the byte tables
        // (fixtures/make_edge_fixtures.py): each opens and comes back byte for byte.
        QTest::addColumn<QString>("name");
        // The size follows from the empty counts: 1537 bytes with all five empty and two more for
        // each one filled. Two empty give 1537 + 3 × 2 = 1543, none gives 1547.
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("emptyCounts");
        QTest::newRow("known") << "project-known.kvr" << 1545 << 1;
        QTest::newRow("all counts empty") << "edge-counts-all-empty.kvr" << 1537 << 5;
        QTest::newRow("two counts empty") << "edge-counts-one-empty.kvr" << 1543 << 2;
        QTest::newRow("element 0 an integer") << "edge-counts-first-integer.kvr" << 1547 << 0;
        // Non-finite numbers, and -0 in the next row, are cases where equal values and equal bytes
        // part: NaN differs from itself and -0 equals 0. The test compares bytes for that reason.
        QTest::newRow("non-finite values") << "edge-non-finite.kvr" << 1545 << 1;
        QTest::newRow("date -0") << "edge-date-negative-zero.kvr" << 1545 << 1;
        QTest::newRow("extreme floats") << "edge-extreme-floats.kvr" << 1545 << 1;
        QTest::newRow("subnormal date") << "edge-date-subnormal.kvr" << 1545 << 1;
        QTest::newRow("layer counts 0") << "edge-layers-zero.kvr" << 1545 << 1;
    }
    // After the modules' blocks, a later version's optional blocks (tag, length, bytes): what no
    // module here takes, cut or whole, leaves the three blocks opened and is named, never a
    // refusal; saving writes the blocks the document holds.
    void bytesAfterTheBlocksOpenWithAWarning_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("warning");
        // A block is framed by four bytes of tag and four of length, low byte first, followed by
        // that many bytes. Here the frame announces 3 and abc follows, 11 bytes in all. The third
        // row announces 9 with the same three bytes behind it and is therefore cut.
        QTest::newRow("unknown block")
            << QByteArray("TEST\x03\0\0\0abc", 11) << QStringLiteral("offset 1545: unknown block");
        // Two bytes are too few even for a tag, so the warning gives just the offset. Once the
        // frame is whole, a cut block is named by its tag.
        QTest::newRow("cut frame") << QByteArray("TE") << QStringLiteral("offset 1545: cut block");
        QTest::newRow("cut bytes")
            << QByteArray("TEST\x09\0\0\0abc", 11) << QStringLiteral("offset 1545: cut block TEST");
    }
    void bytesAfterTheBlocksOpenWithAWarning() {
        QFETCH(QByteArray, tail);
        QFETCH(QString, warning);
        const QByteArray known = test::fixtureBytes("project-known.kvr");
        QStringList warnings;
        const auto p = readProject(known + tail, nullptr, nullptr, &warnings);
        QVERIFY(p);
        QCOMPARE(warnings, QStringList{warning});
        // The unknown tail is not carried along: the saved file ends after the three blocks.
        QCOMPARE(writeProject(*p), known);
        // The same list is passed again without clearing it. The reader adds to the caller's list
        // and does not empty it, so one list can collect the warnings of several files.
        QVERIFY(readProject(known, nullptr, nullptr, &warnings));
        QCOMPARE(warnings, QStringList{warning});  // a file without them adds none
    }

    // The thermal-protection inputs: one tagged block after the three, which stay byte for byte
    // those of the same project without it; a project without inputs writes no block.
    void thermalInputsFollowTheBlocks() {
        const QByteArray bytes = test::fixtureBytes("rosna-thermal.kvr");
        const QByteArray plain = known();
        // The block is 8 bytes of frame and 15 of inputs, the 0x0f checked in the frame below. The
        // file is thus the known one with 23 bytes appended.
        QCOMPARE(bytes.size(), plain.size() + 8 + 15);
        QCOMPARE(bytes.first(plain.size()), plain);
        QCOMPARE(bytes.sliced(plain.size(), 8), QByteArray("THRM\x0f\0\0\0", 8));
        for (kvr::Module m : kvr::allModules()) QCOMPARE(blockOf(bytes, m), blockOf(plain, m));
        QStringList warnings;
        const auto p = readProject(bytes, nullptr, nullptr, &warnings);
        QVERIFY(p);
        QCOMPARE(warnings, QStringList());
        // A reference into the project held by p, so it is valid just as long as p is.
        const std::optional<rosna::ThermalModel>& t = rosna::document(*p).thermal;
        QVERIFY(t);
        QCOMPARE(int(t->BuildingType), 2);
        QCOMPARE(t->HeatingDays, std::int16_t(214));
        QCOMPARE(t->HeatingTemp, -3.1f);
        QCOMPARE(t->DesignTemp, -28.0f);
        QCOMPARE(t->RegionFactor, 1.0f);
        // Comparing as hex lets a failure show readable bytes at the difference.
        QCOMPARE(writeProject(*p).toHex(), bytes.toHex());
        // dump → build keeps the block.
        QString error;
        // Goes through the actual JSON text, not just the map, so the writing and parsing of
        // numbers is part of what is tested.
        const auto built = projectFromJson(parseJson(jsonText(projectToJson(*p)))->toMap(), &error);
        QVERIFY2(built, qPrintable(error));
        QCOMPARE(writeProject(*built).toHex(), bytes.toHex());
        // Without the inputs the file is the one of today.
        Project without = *p;
        rosna::document(without).thermal.reset();
        QCOMPARE(writeProject(without).toHex(), plain.toHex());
        // The key is left out altogether instead of being written as null. The count of nulls in
        // everyFileOfTheFormatRoundTrips relies on null standing for empty window counts alone.
        QVERIFY(!projectToJson(without).contains(QStringLiteral("thermal")));
        QVERIFY(!rosna::document(*readProject(plain)).thermal);
    }

    // A cut or damaged block of the inputs opens the three blocks with a warning, the inputs
    // left out; an unknown block after it leaves the inputs read.
    void damagedThermalBlockOpensWithAWarning_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("inputs");
        const QByteArray block = test::fixtureBytes("rosna-thermal.kvr").sliced(1545);
        // The block has 23 bytes, so the lengths are 1, 4, 7, 10, 13, 16, 19 and 22. The first
        // three end inside the frame, the others inside the inputs.
        for (int n = 1; n < block.size(); n += 3)
            QTest::addRow("cut to %d bytes", n) << block.first(n) << false;
        // Here the frame is whole and its length agrees with the bytes present, but the inputs are
        // one byte short, and in the next row one too long. The length matches the file, so the
        // refusal must come from the module that takes the block.
        QTest::newRow("14 bytes of inputs")
            << QByteArray("THRM\x0e\0\0\0", 8) + block.sliced(8, 14) << false;
        QTest::newRow("16 bytes of inputs")
            << QByteArray("THRM\x10\0\0\0", 8) + block.sliced(8) + '\0' << false;
        QTest::newRow("unknown block after it") << block + QByteArray("NEXT\x01\0\0\0x", 9) << true;
    }
    void damagedThermalBlockOpensWithAWarning() {
        QFETCH(QByteArray, tail);
        QFETCH(bool, inputs);
        QStringList warnings;
        const auto p = readProject(known() + tail, nullptr, nullptr, &warnings);
        QVERIFY(p);
        // Exactly one warning for each row, also for the unknown block behind good inputs. Its
        // wording is checked in blocksNotTakenAreSteppedOver.
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(rosna::document(*p).thermal.has_value(), inputs);
        for (kvr::Module m : kvr::allModules())
            QCOMPARE(p->module(m).block(), readProject(known())->module(m).block());
    }

    // A block no module here takes, or one its module refuses, is stepped over by its length
    // with a warning, so the thermal inputs after it are read; a cut frame ends the reading, the
    // three blocks opened.
    void blocksNotTakenAreSteppedOver_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("inputs");
        QTest::addColumn<QStringList>("warnings");
        const QByteArray thermal = test::fixtureBytes("rosna-thermal.kvr").sliced(1545);
        const QByteArray next("NEXT\x03\0\0\0abc", 11);
        // A block of length 0 is a whole block. The reader has to move on by the 8 bytes of its
        // frame, or it would meet the same frame again.
        const QByteArray empty("LATE\0\0\0\0", 8);
        const QString unknown = QStringLiteral("offset %1: unknown block");
        // Offsets in warnings count from the start of the file and point at the block's tag. The
        // 11 bytes of the first block put the second at 1545 + 11 = 1556, and the one behind the
        // 23 bytes of inputs stands at 1568.
        QTest::newRow("unknown, then the inputs")
            << next + thermal << true << QStringList{unknown.arg(1545)};
        QTest::newRow("two unknown, the second empty, then the inputs")
            << next + empty + thermal << true << QStringList{unknown.arg(1545), unknown.arg(1556)};
        QTest::newRow("the inputs, then unknown")
            << thermal + next << true << QStringList{unknown.arg(1545 + thermal.size())};
        // A refused block is stepped over like an unknown one: 8 bytes of frame and 14 of inputs
        // take the reader from 1545 to 1567, where it finds the next block.
        QTest::newRow("refused inputs, then unknown")
            << QByteArray("THRM\x0e\0\0\0", 8) + thermal.sliced(8, 14) + next << false
            << QStringList{QStringLiteral("offset 1545: refused block THRM"), unknown.arg(1567)};
        // Five bytes hold the whole tag THRM but not the length, so the warning does not name the
        // block. In the row below the frame is complete and the name appears.
        QTest::newRow("unknown, then a cut frame")
            << next + thermal.first(5) << false
            << QStringList{unknown.arg(1545), QStringLiteral("offset 1556: cut block")};
        QTest::newRow("unknown, then cut inputs")
            << next + thermal.first(thermal.size() - 1) << false
            << QStringList{unknown.arg(1545), QStringLiteral("offset 1556: cut block THRM")};
        // The length has all bits set, so it is the largest unsigned value and -1 if taken as
        // signed. Either a negative step or an overflowing sum would send the reader astray; it
        // has to stop here, and the inputs behind are not read.
        QTest::newRow("a length past the end, then the inputs")
            << QByteArray("NEXT\xff\xff\xff\xff", 8) + thermal << false
            << QStringList{QStringLiteral("offset 1545: cut block NEXT")};
    }
    void blocksNotTakenAreSteppedOver() {
        QFETCH(QByteArray, tail);
        QFETCH(bool, inputs);
        QFETCH(QStringList, warnings);
        QStringList found;
        const auto p = readProject(known() + tail, nullptr, nullptr, &found);
        QVERIFY(p);
        // Compares the texts and their order, so the warnings must come in the order of the blocks
        // in the file.
        QCOMPARE(found, warnings);
        for (kvr::Module m : kvr::allModules())
            QCOMPARE(p->module(m).block(), readProject(known())->module(m).block());
        const std::optional<rosna::ThermalModel>& t = rosna::document(*p).thermal;
        QCOMPARE(t.has_value(), inputs);
        if (inputs) {
            // The inputs are those of the file without the unknown block.
            const auto plain = readProject(test::fixtureBytes("rosna-thermal.kvr"));
            QCOMPARE(writeProject(*p).toHex(), writeProject(*plain).toHex());
        }
    }

    // Takes each fixture along two roads, read and write, then JSON text and back, and expects the
    // same bytes from both. Its rows stand further up, in everyFileOfTheFormatRoundTrips_data.
    void everyFileOfTheFormatRoundTrips() {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, emptyCounts);
        const QByteArray bytes = test::fixtureBytes(qPrintable(name));
        QCOMPARE(bytes.size(), size);
        QString error;
        const auto p = readProject(bytes, &error);
        QVERIFY2(p, qPrintable(error));
        int empty = 0;
        for (const auto& c : kvr::komnar::model(*p).WindowCount) empty += c ? 0 : 1;
        QCOMPARE(empty, emptyCounts);
        // These fixtures have nothing after the third block, so the rest of the file from
        // KomnarOffset on is the Komnar block, whatever its length.
        QCOMPARE(blockOf(bytes, komnar::KomnarModule).size(), qsizetype(size - KomnarOffset));
        QCOMPARE(writeProject(*p).toHex(), bytes.toHex());
        const QByteArray text = jsonText(projectToJson(*p));
        // Ties each null to an empty window count. A NaN or infinity written as null would raise
        // the count for the non-finite fixture and could not be restored to its bytes.
        QCOMPARE(text.count("null"), qsizetype(emptyCounts));
        const auto built = projectFromJson(parseJson(text)->toMap(), &error);
        QVERIFY2(built, qPrintable(error));
        QCOMPARE(writeProject(*built).toHex(), bytes.toHex());
    }

    void studentTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("readBack");
        const QString s25 = QStringLiteral("Константинопольский-Задун");
        QTest::newRow("exactly 25") << s25 << encodeCp1251(s25) << s25;
        // The text is cut at 25 letters, which are 25 bytes as cp1251 has one byte per letter.
        // Nothing is reported: the 26th letter is just missing when read back.
        QTest::newRow("26 cut") << s25 + QStringLiteral("ь") << encodeCp1251(s25) << s25;
        QTest::newRow("padded") << QStringLiteral("Ёлкина")
                                << QByteArray("\xA8\xEB\xEA\xE8\xED\xE0").leftJustified(25, ' ')
                                << QStringLiteral("Ёлкина").leftJustified(25, ' ');
        // Each letter that cp1251 lacks becomes one question mark, so the length stays the same,
        // and the loss is permanent: the text reads back with the marks.
        QTest::newRow("outside the code page")
            << QStringLiteral("Łódź") << QByteArray("??d?").leftJustified(25, ' ')
            << QStringLiteral("??d?").leftJustified(25, ' ');
    }
    void studentTexts() {
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        QFETCH(QString, readBack);
        const FixedText25 t = studentText(text);
        QCOMPARE(QByteArray(t.data(), 25), stored);
        QCOMPARE(studentString(t), readBack);
    }

    void everyByteOfATextSurvivesJson() {
        // dump and build reproduce a file byte for byte, whatever its texts hold (0x98, which
        // the code page leaves undefined, and NUL included).
        for (int pass = 0; pass < 3; ++pass) {
            // The three passes fill the 4 × 25 bytes of the student texts with the values 0 to 99,
            // 100 to 199 and 200 to 255 followed by 0 to 43, so all 256 occur. In pass 1, k = 52
            // gives 152, which is 0x98, in student 2 at position 2.
            Project p;
            p.header = currentHeader();
            for (int k = 0; k < 100; ++k)
                p.student[std::size_t(k / 25)][std::size_t(k % 25)] = char((pass * 100 + k) % 256);
            const auto back = projectFromJson(projectToJson(p), nullptr);
            QVERIFY(back);
            QCOMPARE(writeProject(*back), writeProject(p));
        }
    }

    void date_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("epoch") << 0.0 << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("1.1.1900 noon") << 2.5 << QDateTime(QDate(1900, 1, 1), QTime(12, 0));
        // Before the epoch the whole part counts days backwards but the fraction still counts
        // forwards from midnight. -1.25 is one day back, 29.12.1899, and then a quarter of a day
        // on, 06:00. Plain addition would give 18:00 on 28.12.1899.
        QTest::newRow("before the epoch") << -1.25 << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        QTest::newRow("2027 evening") << 46742.75 << QDateTime(QDate(2027, 12, 21), QTime(18, 0));
        // 9:15:42 is 33342 seconds, and 33342 / 86400 has no exact binary form. Cutting the
        // fraction instead of rounding it could give 41 seconds.
        QTest::newRow("seconds") << 45000.0 + (3600.0 * 9 + 60 * 15 + 42) / 86400.0
                                 << QDateTime(QDate(2023, 3, 15), QTime(9, 15, 42));
        QTest::newRow("31.12.9999") << 2958465.0 << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
    }
    void date() {
        QFETCH(double, days);
        QFETCH(QDateTime, moment);
        QCOMPARE(dateFromDays(days), moment);
        // The tolerance of 1e-9 days is under a tenth of a millisecond. It allows for the rounding
        // of the division and would still show an error of a whole millisecond.
        QVERIFY(std::fabs(daysFromDate(moment) - days) < 1e-9);
    }

    void datesOutsideTheCalendarAreInvalid() {
        // Day 2958465 is 31.12.9999, the last one accepted in date_data, so 2958466.5 falls in the
        // year 10000. NaN and the infinities must be caught before a conversion to an integer,
        // which is undefined for them in C++.
        for (double d : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e10, -1e10, 2958466.5})
            QVERIFY2(!dateFromDays(d).isValid(), qPrintable(QString::number(d)));
        // Such a date still opens: the file's content is what matters.
        QByteArray k = known();
        // Offset 16 is the saved date, right behind the header.
        qToLittleEndian<double>(std::nan(""), k.data() + 16);
        QVERIFY(readProject(k));
    }

    // The limits are the failure at the first byte, after one byte, in the middle and before the
    // last byte. Checking what arrived as well as the result shows that the bytes went out in
    // order, without gaps or repeats.
    void failingDeviceIsReported() {
        const QByteArray bytes = known();
        for (qint64 limit : {qint64(0), qint64(1), qint64(600), qint64(1544)}) {
            FailingDevice d(limit);
            QVERIFY(!writeAll(d, bytes));
            QCOMPARE(d.written, bytes.left(limit));
        }
        // A limit equal to the file's size is the boundary on the other side: the last byte still
        // fits and the write must succeed.
        FailingDevice whole(1545);
        QVERIFY(writeAll(whole, bytes));
    }

    void atomicSaveReplacesWholly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("work.kvr"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is longer than the new one, 5000 bytes against 1545. Writing over it in
        // place without cutting it would leave old bytes at the end.
        old.write(QByteArray(5000, 'o'));
        old.close();
        QVERIFY(saveFileAtomically(path, known()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), known());
        // The hidden files are listed too, so a temporary file left beside the target would be
        // found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"work.kvr"});
    }

    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<qint64>("failAfter");
        QTest::newRow("nothing written") << qint64(0);
        QTest::newRow("half written") << qint64(700);
        QTest::newRow("one byte short") << qint64(1544);
    }
    // Uses the overload that hands a device to a callback, so the failure can be placed after a
    // chosen number of bytes. The old contents must stay whole and no temporary file may remain.
    void failedSaveKeepsTheOldFile() {
        QFETCH(qint64, failAfter);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("work.kvr"));
        const QByteArray oldBytes(5000, 'o');
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(oldBytes);
        old.close();
        const QByteArray bytes = known();
        QString error;
        // The disk "fills up" after failAfter bytes.
        const bool saved = saveFileAtomically(
            path,
            [&](QIODevice& device) { return writeAll(device, bytes.left(failAfter)) && false; },
            &error);
        // The callback writes the first failAfter bytes and then returns false whatever writeAll
        // said. The save must take that false as the failure and drop what was written so far,
        // even though no write went wrong.
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), oldBytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"work.kvr"});
    }

    void saveToAPlaceThatCannotHoldAFile() {
        QTemporaryDir dir;
        // The target is made a directory that is not empty, so it cannot be replaced by a file.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("taken.kvr/inner")));
        QVERIFY(!saveFileAtomically(dir.filePath(QStringLiteral("taken.kvr")), known()));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taken.kvr/inner"))).isDir());
        // The parent directory does not exist. The save fails and does not create it, which the
        // next check confirms.
        QVERIFY(!saveFileAtomically(dir.filePath(QStringLiteral("missing/work.kvr")), known()));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"taken.kvr"});
    }

    void readFileBytesOfWhatIsNoFile() {
        QTemporaryDir dir;
        QVERIFY(!readFileBytes(dir.path()));
        QVERIFY(!readFileBytes(dir.filePath(QStringLiteral("none.kvr"))));
        // A pipe would block the reader for good.
        const QString fifo = dir.filePath(QStringLiteral("pipe.kvr"));
        // The name goes to the system call as encoded bytes, since mkfifo takes no QString. No
        // writer is ever attached, so opening the pipe for reading in the ordinary way would hang
        // the test; its kind has to be found out without waiting on it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!readFileBytes(fifo));
    }

    void randomAndDamagedFiles() {
        // Every input is either opened or refused; what opens writes a file that opens again,
        // and survives dump and build.
        QRandomGenerator rng(20261221);
        const QByteArray base = known();
        int opened = 0, refused = 0;
        // The remainder of the round picks the kind of damage, which gives each of the four 1500
        // inputs.
        for (int round = 0; round < 6000; ++round) {
            QByteArray b;
            switch (round % 4) {
                case 0: {  // a few bytes changed
                    b = base;
                    const int n = 1 + int(rng.bounded(8));
                    // The first 16 bytes are left alone. A damaged header would be refused
                    // straight away and the fields behind it not reached.
                    for (int i = 0; i < n; ++i)
                        b[int(rng.bounded(b.size() - 16)) + 16] = char(rng.bounded(256));
                    break;
                }
                case 1: {  // cut or lengthened
                    // The upper bound of bounded() is not included, so size + 1 allows each length
                    // from 0 to the whole file. About half of the inputs then get up to 63 equal
                    // bytes added, which may fill a cut field or follow the blocks.
                    b = base.left(int(rng.bounded(base.size() + 1)));
                    if (rng.bounded(2))
                        b += QByteArray(int(rng.bounded(64)), char(rng.bounded(256)));
                    break;
                }
                case 2: {  // noise behind a good header
                    b = base.left(16);
                    // The length is 1544, 1545 or 1546: one short, exact, or one over. The bytes
                    // gained by resize are not initialised, and the loop below sets all of them.
                    b.resize(1545 + int(rng.bounded(3)) - 1);
                    for (int i = 16; i < b.size(); ++i) b[i] = char(rng.bounded(256));
                    break;
                }
                default: {  // noise in the counts, types and tags only
                    b = base;
                    // Random bytes elsewhere seldom hit these few places. A changed tag matters
                    // beyond its own element, because a filled count is two bytes longer than an
                    // empty one and moves all that follows. Values up to 15 lie on both sides of
                    // the limits, so some inputs open and some are refused.
                    for (int off : {124 + 25, 544, 544 + 466, 544 + 467, 544 + 468, 544 + 452,
                                    KomnarOffset + 92, KomnarOffset + 94, KomnarOffset + 96,
                                    KomnarOffset + 110, KomnarOffset + 113, KomnarOffset + 114,
                                    KomnarOffset + 115})
                        if (rng.bounded(3) == 0) b[off] = char(rng.bounded(16));
                    break;
                }
            }
            const auto p = readProject(b);
            if (!p) {
                ++refused;
                continue;
            }
            ++opened;
            // Everything read is written back as it was (what follows the blocks is no part of
            // the project).
            const QByteArray written = writeProject(*p);
            // The written file must be a prefix of the input. If it were longer than the input,
            // left() would return the input whole and the comparison would fail too.
            QCOMPARE(written, b.left(written.size()));
            const auto again = readProject(written);
            QVERIFY(again);
            // A second round trip must change nothing. Comparing bytes keeps this valid for the
            // NaN values that random bytes can produce.
            QCOMPARE(writeProject(*again), written);

            // Through the text of `kvr dump` and back through `kvr build`: every byte.
            QString error;
            const auto viaJson =
                projectFromJson(parseJson(jsonText(projectToJson(*p)))->toMap(), &error);
            QVERIFY2(viaJson, qPrintable(error));
            QCOMPARE(writeProject(*viaJson).toHex(), written.toHex());
        }
        // Guards against a run that proves nothing: were all inputs refused, the checks inside the
        // loop would be skipped and the test would still pass. The two counts always add up to
        // 6000.
        QVERIFY(opened > 500);
        QVERIFY(refused > 500);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "test_project_file.moc"

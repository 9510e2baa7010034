// The modules' blocks in the project file and their JSON, once over the module table: where
// each block stands, byte-exact round trips of any valid block, refusals that name the block,
// the field and the byte, the JSON keys in file order. Then what each module's block holds of
// its own: offsets worked out by hand, its rules, its JSON and the refresh on opening.
#include <QCborMap>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "format/BlockBytes.h"
#include "format/Fields.h"
#include "format/FixedText.h"
#include "format/JsonValues.h"
#include "komnar/KomnarBlock.h"
#include "komnar/KomnarJson.h"
#include "komnar/KomnarRefresh.h"
#include "project/Modules.h"
#include "project/Project.h"
#include "project/ProjectFields.h"
#include "project/ProjectFile.h"
#include "project/ProjectJson.h"
#include "rosna/RosnaBlock.h"
#include "rosna/RosnaCalc.h"
#include "rosna/RosnaJson.h"
#include "rosna/RosnaRefresh.h"
#include "tests/support/Files.h"
#include "tests/support/ModuleLayout.h"
#include "volna/VolnaBlock.h"
#include "volna/VolnaJson.h"
#include "volna/VolnaRefresh.h"

using namespace kvr;
using namespace kvr::rosna;
using namespace kvr::volna;
using namespace kvr::komnar;
using fields::Range;

namespace {

// Where the file keeps each block, as the format fixes it (the Komnar block as the form
// writes it); "head" is the header, the date and the student's texts.
struct Place {
    // The name labels a test row. The block is the key under which the field list and the JSON
    // file the object, so it must match what moduleKey gives.
    const char* name;
    const char* block;  // its object in the field list and the JSON, "" for the head
    // Counted in bytes from the start of the file. Komnar's size is that of a block with four
    // window counts held and one empty, since an empty count is stored two bytes shorter.
    int offset;
    int size;
};
// Each offset is the sum of the sizes before it: 124, then 124 + 420 = 544, then 544 + 785 = 1329,
// and 1329 + 216 = 1545 is the whole file. Rows stand in file order, which placeOf and the JSON
// key test rely on.
constexpr Place Places[] = {{"head", "", 0, 124},
                            {"Rosna", "rosna", 124, 420},
                            {"Volna", "volna", 544, 785},
                            {"Komnar", "komnar", 1329, 216}};

// Skips the head in row 0, so module index 0 lands on row 1. This holds as long as the module
// table and the rows above keep the same order.
const Place& placeOf(Module m) {
    return Places[1 + moduleIndex(m)];
}

// Reads the fixture afresh on each call, so a test may change the bytes it gets without touching
// another test.
QByteArray known() {
    return test::fixtureBytes("project-known.kvr");
}

// Ends the whole run when the fixture does not read: QVERIFY returns from a void function and
// cannot be used in a helper that returns a value.
Project knownProject() {
    const std::optional<Project> p = readProject(known());
    if (!p) qFatal("project-known.kvr does not read");
    return *p;
}

// A row per module, its index in the column "module".
void moduleRows() {
    // The index is passed as an int, and each test turns it back with Module(module).
    // blocksStandAtTheirOffsets checks that this conversion and moduleIndex agree.
    QTest::addColumn<int>("module");
    for (Module m : allModules()) QTest::newRow(moduleName(m)) << int(moduleIndex(m));
}

// The head and a row per module, the place's index in the column "place".
void placeRows() {
    // Rows run over the four places, head first, so the index also tells a test whether it has the
    // head (0) or a module's object.
    QTest::addColumn<int>("place");
    for (int i = 0; i < 4; ++i) QTest::newRow(Places[i].name) << i;
}

// One stored value as the field list lays it out in a file: its object ("" the head), its
// field (an array's element as "Name[i]"), where it begins and the bytes it takes; for an
// integer its width and range, for a window count (tagged) whether it holds a value.
struct Slot {
    // Empty for a value that stands directly in the project, as the head's do.
    QString block;
    QString field;
    // Counted from the start of the file and not of the block, so it can be compared directly with
    // the offset of a refusal.
    qsizetype offset = 0;
    qsizetype size = 0;
    // Integer and Tagged values have limits a test can step over. Reals, dates and texts stay
    // Other, and the range tests pass them by.
    enum Kind { Other, Integer, Tagged } kind = Other;
    Range range{0, 0};
    bool hasValue = false;
};

// Walks the field list of a project with its values (an empty count takes 2 bytes, a count 4)
// and lists every value, and the keys of each object in order.
class SlotMap {
  public:
    // In file order, as add appends each value at the running offset. The short-file test needs
    // that order to find the first value cut off.
    std::vector<Slot> values;
    // An array gives one entry, for its first element, since the JSON has one key for the whole
    // array.
    std::vector<std::pair<QString, QString>> keys;  // object, key

    // The stored value does not matter here, only the four bytes it takes. The fixed-size members
    // below likewise use their argument for its type alone.
    void real(const char* key, float) { add(key, 4); }
    template <std::size_t N>
    void reals(const char* key, const std::array<float, N>&) {
        // Gives a slot per element, named as a refusal names it, such as MonthTemp[3].
        for (std::size_t i = 0; i < N; ++i) add(key, 4, int(i));
    }
    template <std::size_t K, std::size_t N>
    void realRows(const char* key, const std::array<std::array<float, K>, N>&) {
        // The outer index runs slowest, as the rows lie in the file. In Volna's RegimeParam
        // element [1][0] therefore comes 25 values, or 100 bytes, after [0][0].
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t k = 0; k < K; ++k) add(key, 4, int(i), int(k));
    }
    void date(const char* key, double) { add(key, 8); }
    template <fields::StoredInteger I>
    void integer(const char* key, I, Range range = fields::fullRange<I>()) {
        // The width follows from the stored type: one byte for std::uint8_t and two for
        // std::int16_t. A field without a range of its own gets the whole range of its type.
        addInteger(key, sizeof(I), range);
    }
    template <fields::StoredInteger I, std::size_t N, class R = Range>
    void integers(const char* key, const std::array<I, N>&,
                  const R& ranges = fields::fullRange<I>()) {
        // The ranges are either one Range for the whole array or a list with one per element.
        // Volna's Regime shows the need: element 0 may hold 200 while elements 1 and 2 stop at 5.
        for (std::size_t i = 0; i < N; ++i) {
            if constexpr (std::is_same_v<R, Range>)
                addInteger(key, sizeof(I), ranges, int(i));
            else
                addInteger(key, sizeof(I), ranges[i], int(i));
        }
    }
    template <std::size_t N>
    void text(const char* key, const std::array<char, N>&, const fields::TextRule* = nullptr) {
        // A text takes its full N bytes whatever it holds, so a rule on its content does not move
        // the fields after it.
        add(key, N);
    }
    template <std::size_t N, std::size_t M>
    void texts(const char* key, const std::array<std::array<char, N>, M>&) {
        for (std::size_t i = 0; i < M; ++i) add(key, N, int(i));
    }
    template <std::size_t N>
    void tagged(const char* key, const std::array<std::optional<std::int16_t>, N>& a, Range range) {
        // The one member whose size depends on the value: two bytes of code, and two more for the
        // count when there is one. An empty element moves everything after it two bytes forward,
        // which is why the map is built from a project and not from the types alone.
        for (std::size_t i = 0; i < N; ++i) {
            // The reference points into the vector and holds only until the next add, so the slot
            // is completed at once.
            Slot& s = add(key, a[i] ? 4 : 2, int(i));
            s.kind = Slot::Tagged;
            s.range = range;
            s.hasValue = a[i].has_value();
        }
    }
    template <class M>
    void object(const char* key, const M& m) {
        // The object's own key belongs to the enclosing object, so it is noted before block_
        // changes. That is how the module keys come to stand among the head's.
        keys.emplace_back(block_, QString::fromLatin1(key));
        // The outer name is put back afterwards, so values that follow the object are filed under
        // the right one. The running offset is not reset, as objects lie end to end in the file.
        const QString outer = block_;
        block_ = QString::fromLatin1(key);
        fieldsOf(*this, m);
        block_ = outer;
    }

    // Keeps the file order, so front and back of the result are the first and last value of the
    // block. For the head the name is the empty text.
    std::vector<Slot> of(const QString& block) const {
        std::vector<Slot> out;
        for (const Slot& s : values)
            if (s.block == block) out.push_back(s);
        return out;
    }

  private:
    // An index of -1 means none: a plain field has neither, an array has i, and rows have i and k.
    Slot& add(const char* key, qsizetype size, int i = -1, int k = -1) {
        // True for a plain field, for element [0] and for [0][0], and false for the rest, so the
        // key is listed once. Element [1][0] fails on i and [0][1] fails on k.
        if (i <= 0 && k <= 0) keys.emplace_back(block_, QString::fromLatin1(key));
        QString field = QString::fromLatin1(key);
        if (i >= 0) field += QStringLiteral("[%1]").arg(i);
        if (k >= 0) field += QStringLiteral("[%1]").arg(k);
        values.push_back(Slot{block_, field, at_, size});
        // Moves on only after the slot took the old offset. Sizes 25 and 1 at the start of the
        // Rosna block give City at 124, LayerCount at 149 and the next value at 150.
        at_ += size;
        return values.back();
    }
    // Two-byte and one-byte integers both come here. The slot keeps its size, from which the tests
    // work out what the type itself can hold.
    void addInteger(const char* key, qsizetype size, Range range, int i = -1) {
        Slot& s = add(key, size, i);
        s.kind = Slot::Integer;
        s.range = range;
    }
    QString block_;
    qsizetype at_ = 0;
};

// The offsets fit a file only if its window counts are empty in the same places as in this
// project.
SlotMap slotsOf(const Project& p) {
    SlotMap map;
    fieldsOf(map, p);
    return map;
}

// Writes the file of a project from its field list: the values of `p` outside the object
// `target`, inside it any value the reader accepts (reals and dates of any bits, texts of any
// bytes, integers within their ranges, counts empty or within theirs).
class RandomFile {
  public:
    // Keeps a reference to the caller's generator and the caller's key pointer, so both must
    // outlive this object. As the generator runs on from one file to the next, each file gets
    // other values.
    RandomFile(QRandomGenerator& rng, const char* target) : rng_(rng), target_(target) {}

    // Takes 32 random bits as a float, so NaNs with any payload, infinities and denormals turn up
    // as well. Outside the target the value is copied.
    void real(const char*, float x) { w_.f32(on_ ? std::bit_cast<float>(rng_.generate()) : x); }
    template <std::size_t N>
    void reals(const char* key, const std::array<float, N>& a) {
        // Each element goes through real, which draws anew for each, and likewise the rows below
        // go through here.
        for (float x : a) real(key, x);
    }
    template <std::size_t K, std::size_t N>
    void realRows(const char* key, const std::array<std::array<float, K>, N>& a) {
        for (const auto& row : a) reals(key, row);
    }
    void date(const char*, double x) {
        // Uses 64 random bits, so the value need not be a date that exists. The reader is expected
        // to keep the bits as they are.
        w_.f64(on_ ? std::bit_cast<double>(quint64(rng_.generate64())) : x);
    }
    template <fields::StoredInteger I>
    void integer(const char*, I x, Range range = fields::fullRange<I>()) {
        // Draws within the field's range, since the reader refuses anything outside it and the
        // file would then be no test of a round trip.
        put(on_ ? I(within(range)) : x);
    }
    template <fields::StoredInteger I, std::size_t N, class R = Range>
    void integers(const char* key, const std::array<I, N>& a,
                  const R& ranges = fields::fullRange<I>()) {
        for (std::size_t i = 0; i < N; ++i) {
            // The same choice as in SlotMap: one range for the array, or one for each element.
            // Both classes must offer the same members, because the same fieldsOf walks them.
            if constexpr (std::is_same_v<R, Range>)
                integer(key, a[i], ranges);
            else
                integer(key, a[i], ranges[i]);
        }
    }
    template <std::size_t N>
    void text(const char*, const std::array<char, N>& t, const fields::TextRule* rule = nullptr) {
        // A text with a rule keeps the project's own bytes even inside the target, as random bytes
        // could break the rule. A text without one gets any byte from 0 to 255.
        std::array<char, N> out = t;
        if (on_ && !rule)
            for (char& c : out) c = char(rng_.bounded(256));
        w_.text(out);
    }
    template <std::size_t N, std::size_t M>
    void texts(const char* key, const std::array<std::array<char, N>, M>& a) {
        for (const auto& t : a) text(key, t);
    }
    template <std::size_t N>
    void tagged(const char*, const std::array<std::optional<std::int16_t>, N>& a, Range range) {
        for (const auto& v : a) {
            // Outside the target the count is copied, empty or not. Inside it about one in three
            // is made empty, and the others get a count within the range, so random Komnar blocks
            // run from 208 to 218 bytes.
            const std::optional<std::int16_t> out =
                !on_                   ? v
                : rng_.bounded(3) == 0 ? std::nullopt
                                       : std::optional<std::int16_t>(std::int16_t(within(range)));
            // Code 0 stands alone and code 2 is followed by the count. Writing a count after 0
            // would shift the fields behind it by two bytes.
            w_.i16(out ? 2 : 0);
            if (out) w_.i16(*out);
        }
    }
    template <class M>
    void object(const char* key, const M& m) {
        // Compares the characters, since the two keys need not be the same pointer. The flag is
        // cleared after the object, so the modules around the target keep the known values and a
        // failure points at the target.
        on_ = std::strcmp(key, target_) == 0;
        fieldsOf(*this, m);
        on_ = false;
    }

    // Empties the writer into the result, so it is called once, after fieldsOf has walked the
    // whole project.
    QByteArray take() { return w_.take(); }

  private:
    // Both ends are included: for 0..3 the remainder is taken by 4 and gives 0 to 3. The sum
    // starts at the minimum, so negative ranges work too.
    long long within(Range r) {
        return r.min + (long long)(rng_.generate64() % quint64(r.max - r.min + 1));
    }
    void put(std::uint8_t x) { w_.u8(x); }
    void put(std::int16_t x) { w_.i16(x); }
    QRandomGenerator& rng_;
    const char* target_;
    bool on_ = false;
    BlockWriter w_;
};

// `bytes` at `offset` replaced by the little-endian integer of `width` bytes.
QByteArray withInteger(QByteArray bytes, qsizetype offset, qsizetype width, long long value) {
    // Any width other than 1 is written as two bytes. The value is cut to that width, so callers
    // leave out values the type cannot hold: -1 in a byte would be stored as 255, another case
    // altogether.
    if (width == 1)
        bytes[offset] = char(value);
    else
        qToLittleEndian<qint16>(qint16(value), bytes.data() + offset);
    return bytes;
}

// The known file with the block of `m` replaced by `block` (the Komnar block ends the file).
QByteArray withBlock(Module m, const QByteArray& block) {
    const QByteArray k = known();
    const Place& p = placeOf(m);
    // Komnar's block may be longer or shorter than the known one, so everything from its offset on
    // is dropped. Cutting by the fixed size would leave bytes of the old block behind a shorter
    // new one.
    const qsizetype after = m == kvr::komnar::KomnarModule ? k.size() : p.offset + p.size;
    return k.left(p.offset) + block + k.mid(after);
}

// The module's block read alone, as its module's codec reads it.
bool blockOpens(Module m, const QByteArray& block) {
    // Komnar leaves the switch by break and is read below it, so the function ends in a return on
    // every path.
    switch (m) {
        case kvr::rosna::RosnaModule:
            return openRosnaBlock(block).has_value();
        case kvr::volna::VolnaModule:
            return openVolnaBlock(block).has_value();
        case kvr::komnar::KomnarModule:
            break;
    }
    return openKomnarBlock(block).has_value();
}

QString describe(const fields::BlockRefusal& r) {
    return refusalText(r);
}

// ---- what each module holds

RosnaText fixed(const QString& s) {
    // The result is 25 bytes long, cut or filled up with blanks, so the copy fills the whole array
    // and takes nothing past the end.
    const QByteArray b = toFixedText(s, 25);
    RosnaText t{};
    std::memcpy(t.data(), b.constData(), 25);
    return t;
}

template <class T>
T at(const QByteArray& b, int offset) {
    // Copied byte by byte because fields stand at odd offsets, such as the float at 201, where
    // reading through a float pointer is not allowed. The value is taken in the byte order of the
    // machine, so it matches the file on a little-endian one.
    T v;
    std::memcpy(&v, b.constData() + offset, sizeof v);
    return v;
}

// A Rosna model whose every element differs, so that a field at a wrong offset shows.
RosnaModel distinctRosna() {
    RosnaModel m;
    // All elements are filled, also those beyond the four layers and the elements 0, because the
    // block stores whole arrays whatever LayerCount says.
    m.City = fixed(QStringLiteral("Екатеринбург"));
    m.LayerCount = 4;
    for (int k = 0; k < 7; ++k) {
        m.LayerName[std::size_t(k)] = fixed(QStringLiteral("Слой %1").arg(k));
        m.Thickness[std::size_t(k)] = 0.01f * float(k + 1);
        m.Conductivity[std::size_t(k)] = 0.1f * float(k + 1);
        m.VapourPermeability[std::size_t(k)] = 0.001f * float(k + 1);
    }
    for (int i = 0; i < 13; ++i) {
        m.MonthTemp[std::size_t(i)] = -20.5f + float(i);
        m.MonthVapourPressure[std::size_t(i)] = 1.25f + float(i);
    }
    m.IndoorTemp = {1.5f, 20, 22};
    m.IndoorHumidity = {2.5f, 55, 60};
    // Negative, so a reader that took the two bytes as unsigned would show. The 250 below does the
    // same for a byte read as signed.
    m.InsulationDensity = -1234;
    m.MoistureGainLimit = 250;
    m.UniformityR = 0.87f;
    return m;
}

void putReal(QByteArray& b, int offset, float v) {
    // Goes through the bits of the float and not through the codec's writer, so the expected block
    // in volnaOffsets does not rest on the code it checks.
    qToLittleEndian(std::bit_cast<std::uint32_t>(v), b.data() + offset);
}

void setName(VolnaModel& m, int i, const QString& text) {
    // Always fills the 25 bytes, with blanks after the text. Names not set this way keep the zero
    // bytes of a new model, and the tests tell the two apart.
    const QByteArray t = toFixedText(text, 25);
    std::memcpy(m.LayerName[static_cast<std::size_t>(i)].data(), t.constData(), 25);
}

// A Volna model whose every field differs from its neighbours, so a shifted offset shows.
VolnaModel distinctVolna() {
    VolnaModel m;
    m.LayerCount = 3;
    // Eleven elements, 0 to 10, though only three layers are in use, as the whole arrays are
    // stored.
    for (int i = 0; i <= 10; ++i) {
        m.Thickness[i] = 0.01f * float(i + 1);
        m.Conductivity[i] = 0.1f * float(i + 1);
        m.HeatCapacity[i] = 1.0f + float(i);
        m.Density[i] = 1000.0f + float(i);
    }
    // Only the first and the last usable name are written. The nine others stay zero, so one model
    // covers written and never-written names.
    setName(m, 1, QStringLiteral("Кирпич"));
    setName(m, 10, QStringLiteral("Штукатурка"));
    m.PointCount = 73;
    m.EndTime = 48;
    m.AlphaIn = 8.7f;
    m.AlphaOut = 23.0f;
    m.UniformityR = 0.87f;
    // Element 0 holds 9, which elements 1 and 2 would be refused for. It shows that the unused
    // element is kept as stored.
    m.Regime = {9, 2, 5};
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 25; ++k) m.RegimeParam[s][k] = float(100 * s + k) + 0.5f;
    m.SolarAbsorption = 0.7f;
    m.SolarPeak = 400;
    m.SunDuration = 12;
    m.SunPeakTime = 13;
    return m;
}

// A Komnar block of known values, written independently of the codec.
QByteArray knownKomnar(quint16 tag1 = 2, qint16 count1 = 1, quint8 wall3 = 0,
                       quint8 floorType = 6) {
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, and a float as eight bytes. Both settings are
    // needed to get the file's four little-endian bytes.
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (float v : {20.5f, -31.f, 5.5f, 4.25f, 3.f, 1.75f, 0.8f, 150.f}) s << v;
    for (float v : {0.f, 1.f, 0.f, 0.f, 0.f}) s << v;   // offsets
    for (float v : {0.f, 1.5f, 0.f, 0.f, 0.f}) s << v;  // widths
    for (float v : {9.f, 0.f, 0.f, 0.f, 0.f}) s << v;   // spacings, element 0 as stored
    // Element 0 is empty, a code without a count. It takes bytes 92 and 93, so element 1 begins at
    // 94.
    s << quint16(0);
    // The arguments let a test spoil one value each. With a code other than 2 no count follows and
    // the block is 214 bytes long instead of 216.
    s << tag1;
    if (tag1 == 2) s << count1;
    for (int i = 2; i <= 4; ++i) s << quint16(2) << qint16(0);
    // Four wall types at 110 to 113, the ceiling at 114 and the floor at 115. The values differ
    // from each other as far as their ranges allow.
    s << wall3 << quint8(1) << quint8(2) << quint8(0) << quint8(3) << floorType;
    // Element 0 is 0 and the others rise from -29 to -19. The coefficients on the next line rise
    // by a half up to 5.5 at element 11.
    for (int i = 0; i < 12; ++i) s << float(i == 0 ? 0 : -30 + i);
    for (int i = 0; i < 12; ++i) s << float(i * 0.5f);
    s << 0.3f;
    return b;
}

QByteArray withByte(QByteArray b, int offset, int value) {
    // The array is passed by value, so the caller's block stays whole and can serve the next row.
    b[offset] = char(value);
    return b;
}

}  // namespace

// The shared tests get a module or a place as a data row and find their offsets in Places and in a
// SlotMap. Those below them pin each module down with numbers written out by hand, so an error
// common to the field list and the codec still shows.
class TestModuleBlocks : public QObject {
    Q_OBJECT
  private slots:
    // ---- shared by every module

    // The module table lists the blocks in file order, and each stands at its offset: in a
    // start-up project as in the known file, as saving writes it and as blockOf finds it.
    void blocksStandAtTheirOffsets_data() { moduleRows(); }
    void blocksStandAtTheirOffsets() {
        QFETCH(int, module);
        const Module m = Module(module);
        const Place& place = placeOf(m);
        // The other shared tests lean on this conversion there and back. A table in another order
        // than the module values would make them check the wrong block.
        QCOMPARE(int(moduleIndex(m)), module);
        Project startUp;
        startUp.header = currentHeader();
        const QByteArray file = writeProject(startUp);
        // 124 + 420 + 785 + 216. A new Komnar model has element 0 of its window counts empty and
        // the other four set, which gives the 216.
        QCOMPARE(file.size(), 1545);
        // The block saved alone and the block found by blockOf must both equal the bytes at the
        // offset, so three ways to the same bytes are checked against one another.
        QCOMPARE((startUp).module(m).block(), file.mid(place.offset, place.size));
        QCOMPARE(blockOf(file, m).toByteArray(), file.mid(place.offset, place.size));

        const QByteArray k = known();
        QCOMPARE((knownProject()).module(m).block(), k.mid(place.offset, place.size));
        QCOMPARE(blockOf(k, m).toByteArray(), k.mid(place.offset, place.size));

        // The field list lays the block out the same way.
        const std::vector<Slot> values = slotsOf(startUp).of(QString::fromLatin1(place.block));
        QVERIFY(!values.empty());
        // First and last value are enough to pin the block, since SlotMap lays the values end to
        // end without gaps.
        QCOMPARE(values.front().offset, qsizetype(place.offset));
        QCOMPARE(values.back().offset + values.back().size, qsizetype(place.offset + place.size));
    }

    // Any block the reader accepts comes back byte for byte, through the file and through the
    // JSON of dump and build: NaN patterns, zero bytes and the code page's undefined byte in
    // the texts, empty window counts included.
    void anyValidBlockRoundTrips_data() { moduleRows(); }
    void anyValidBlockRoundTrips() {
        QFETCH(int, module);
        const Module m = Module(module);
        const Project k = knownProject();
        // A fixed seed for each module, so a failure comes back on the next run and each module
        // gets its own series.
        QRandomGenerator rng(20261221 + quint32(module));
        for (int n = 0; n < 500; ++n) {
            RandomFile random(rng, moduleKey(m));
            // Only the object with this module's key is random. The head and the other modules
            // keep the known file's values.
            fieldsOf(random, k);
            const QByteArray file = random.take();
            fields::BlockRefusal refused;
            QString error;
            const std::optional<Project> p = readProject(file, &error, &refused);
            QVERIFY2(p, qPrintable(describe(refused)));
            // Compared as bytes because a NaN does not equal itself, so comparing models would
            // fail on a correct round trip. Hex keeps the two sides readable when they differ.
            QCOMPARE(writeProject(*p).toHex(), file.toHex());
            QCOMPARE((*p).module(m).block(), blockOf(file, m).toByteArray());
            // Goes through the JSON text and not just the value tree, so the way numbers and odd
            // characters are written and parsed is tested as well.
            const std::optional<QCborValue> json = parseJson(jsonText(projectToJson(*p)), &error);
            QVERIFY2(json, qPrintable(error));
            const std::optional<Project> built = projectFromJson(json->toMap(), &error);
            QVERIFY2(built, qPrintable(error));
            QCOMPARE(writeProject(*built).toHex(), file.toHex());
        }
    }

    // Every integer of a block opens at both ends of its range and is refused one beyond,
    // the refusal naming the block, the field and the byte where the value stands.
    void integersOutsideTheirRangeAreRefused_data() { moduleRows(); }
    void integersOutsideTheirRangeAreRefused() {
        QFETCH(int, module);
        const Module m = Module(module);
        const QByteArray k = known();
        int checked = 0;
        // Offsets come from the known project and are used on the known file, where the window
        // counts are empty in the same places.
        for (const Slot& s : slotsOf(knownProject()).of(QString::fromLatin1(moduleKey(m)))) {
            if (s.kind != Slot::Integer) continue;
            // What the stored width can hold at all: one byte is unsigned, two bytes are signed.
            const long long typeMin = s.size == 1 ? 0 : -32768;
            const long long typeMax = s.size == 1 ? 255 : 32767;
            for (long long v : {s.range.min, s.range.max}) {
                const QByteArray file = withInteger(k, s.offset, s.size, v);
                const std::optional<Project> p = readProject(file);
                QVERIFY2(p, qPrintable(s.field + QStringLiteral(" = %1").arg(v)));
                // A value at the end of its range must come back as it was and not be corrected on
                // the way.
                QCOMPARE(writeProject(*p), file);
            }
            for (long long v : {s.range.min - 1, s.range.max + 1}) {
                // A range that fills its type has nothing beyond it to store. For a byte with the
                // range 0..255 both -1 and 256 are left out, and the field adds no refusal.
                if (v < typeMin || v > typeMax) continue;
                fields::BlockRefusal refused;
                QString error;
                QVERIFY2(!readProject(withInteger(k, s.offset, s.size, v), &error, &refused),
                         qPrintable(s.field + QStringLiteral(" = %1").arg(v)));
                // The message for the user is the same whatever was wrong. Which value it was is
                // told by the refusal alone.
                QCOMPARE(error, QString::fromUtf8(NotMyFileText));
                QCOMPARE(refused.block, QString::fromLatin1(moduleKey(m)));
                QCOMPARE(refused.field, s.field);
                QCOMPARE(refused.offset, s.offset);
                ++checked;
            }
        }
        // Rosna's and Volna's layer counts, Volna's regimes, Komnar's types.
        QVERIFY(checked >= 1);
    }

    // A window count's code is 0 (empty) or 2 (a count follows); any other code, or a count
    // outside 0..3, is refused where the count begins.
    void windowCountsOutsideTheirRulesAreRefused() {
        const QByteArray k = known();
        int checked = 0;
        for (const Slot& s : slotsOf(knownProject()).of(QStringLiteral("komnar"))) {
            if (s.kind != Slot::Tagged) continue;
            QList<QByteArray> wrong;
            // The codes next to the two valid ones, 0 and 2. The bytes after the code stay as they
            // are, so the reader must stop at the code itself.
            for (qint16 code : {1, 3, -1}) {
                QByteArray b = k;
                qToLittleEndian<qint16>(code, b.data() + s.offset);
                wrong << b;
            }
            // An empty element has no count to spoil: the two bytes after its code belong to the
            // next element.
            if (s.hasValue) {
                // The offset plus 2 steps over the code to the count.
                wrong << withInteger(k, s.offset + 2, 2, s.range.max + 1)
                      << withInteger(k, s.offset + 2, 2, s.range.min - 1);
            }
            for (const QByteArray& file : wrong) {
                fields::BlockRefusal refused;
                QVERIFY2(!readProject(file, nullptr, &refused), qPrintable(s.field));
                QCOMPARE(refused.block, QStringLiteral("komnar"));
                QCOMPARE(refused.field, s.field);
                // Also for a bad count the offset is that of its code. For element 1 that is 1329
                // + 94 = 1423, though the count itself stands at 1425.
                QCOMPARE(refused.offset, s.offset);
                ++checked;
            }
        }
        // Three wrong codes for each of the five elements and two wrong counts for each of the
        // four that hold one: 23 in all.
        QCOMPARE(checked, 5 * 3 + 4 * 2);  // the known file holds element 0 empty
    }

    // A file that ends inside a block is refused at the value that does not fit, whichever
    // byte it ends at.
    void shortFilesAreRefusedWhereTheyEnd_data() { placeRows(); }
    void shortFilesAreRefusedWhereTheyEnd() {
        QFETCH(int, place);
        const Place& p = Places[place];
        const QByteArray k = known();
        const std::vector<Slot> values = slotsOf(knownProject()).of(QString::fromLatin1(p.block));
        const qsizetype end = values.back().offset + values.back().size;
        // Starts with a file that ends right before the block, where its first value is refused,
        // and stops one byte short of the block's end, where something is still missing.
        for (qsizetype length = p.offset; length < end; ++length) {
            // The first value that the bytes do not hold whole.
            const Slot* cut = nullptr;
            // The values are in file order, so the first one that ends past the cut is the one the
            // reader trips over. A Rosna file of 148 bytes is cut in City, at 124, and one of 149
            // bytes at LayerCount.
            for (const Slot& s : values) {
                if (s.offset + s.size > length) {
                    cut = &s;
                    break;
                }
            }
            QVERIFY(cut);
            fields::BlockRefusal refused;
            QVERIFY(!readProject(k.left(length), nullptr, &refused));
            QCOMPARE(refused.block, QString::fromLatin1(p.block));
            QCOMPARE(refused.field, cut->field);
            QCOMPARE(refused.offset, cut->offset);
        }
    }

    // The JSON of dump writes the head's keys, then the modules in the module table's order,
    // each object's keys in file order.
    void jsonKeysInFileOrder_data() { placeRows(); }
    void jsonKeysInFileOrder() {
        QFETCH(int, place);
        const Place& p = Places[place];
        const Project project = knownProject();
        const QByteArray text = jsonText(projectToJson(project));
        QStringList want;
        // Takes the keys in the order the field list gives them, which is the order of the bytes
        // in the file.
        for (const auto& [block, key] : slotsOf(project).keys)
            if (block == QLatin1String(p.block)) want << key;
        // For the head the list also holds the modules' own keys. Comparing it with the module
        // table ties the order of the field list to that of the table.
        if (place == 0) {
            QStringList head{"header", "saved", "student"};
            for (Module m : allModules()) head << QString::fromLatin1(moduleKey(m));
            QCOMPARE(want, head);
        }
        // Searched inside the object alone: other objects share some keys.
        qsizetype from = 0, to = text.size();
        // The head has no object of its own and is searched for from the start of the text to its
        // end.
        if (*p.block) {
            // The brace in the pattern makes sure the object itself is found and not a plain value
            // under the same name.
            from = text.indexOf(QByteArray("\"") + p.block + "\": {");
            QVERIFY(from > 0);
            // The next module's object bounds the search, so a key missing here is not found in
            // the one after it. The last module has no next and is searched to the end of the
            // text.
            const qsizetype next =
                place + 1 < 4 ? text.indexOf(QByteArray("\"") + Places[place + 1].block + "\": {")
                              : -1;
            if (next > 0) to = next;
        }
        qsizetype at = from;
        for (const QString& key : want) {
            // Each search begins at the key found before, so a key that stands too early is
            // missed, and the order is checked along with the presence.
            const qsizetype found = text.indexOf("\"" + key.toLatin1() + "\":", at);
            QVERIFY2(found > at && found < to, qPrintable(key));
            at = found;
        }
        // The head's empty name finds no map, while each module's key does.
        QCOMPARE(projectToJson(project).value(QString::fromLatin1(p.block)).isMap(), place > 0);
    }

    // A refusal of build names the object and the key.
    void jsonRefusalsNameTheKey_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");  // undefined: key removed
        QTest::addColumn<QString>("named");
        // The places of the modules in the module table, as Module(module) takes them.
        const int rosna = 0, volna = 1, komnar = 2;
        const QJsonValue missing(QJsonValue::Undefined);
        QTest::newRow("rosna missing") << rosna << "UniformityR" << missing << "rosna.UniformityR";
        // One more than the six layers a Rosna wall may have.
        QTest::newRow("rosna 7 layers")
            << rosna << "LayerCount" << QJsonValue(7) << "rosna.LayerCount";
        QTest::newRow("rosna short array")
            << rosna << "MonthTemp" << QJsonValue(QJsonArray{1, 2}) << "rosna.MonthTemp";
        // Above 32767, the most that the two signed bytes of this field hold. A silent cast would
        // store -25536 instead.
        QTest::newRow("rosna density range")
            << rosna << "InsulationDensity" << QJsonValue(40000) << "rosna.InsulationDensity";
        QTest::newRow("rosna dw negative")
            << rosna << "MoistureGainLimit" << QJsonValue(-1) << "rosna.MoistureGainLimit";
        QTest::newRow("rosna text as number") << rosna << "City" << QJsonValue(5) << "rosna.City";
        QTest::newRow("volna missing") << volna << "EndTime" << missing << "volna.EndTime";
        QTest::newRow("volna text for number")
            << volna << "AlphaIn" << QJsonValue("x") << "volna.AlphaIn";
        // One above what a byte holds, and a cast would turn it into 0.
        QTest::newRow("volna byte range")
            << volna << "PointCount" << QJsonValue(256) << "volna.PointCount";
        QTest::newRow("volna layer count")
            << volna << "LayerCount" << QJsonValue(11) << "volna.LayerCount";
        // Only the middle element is wrong, and the refusal gives its index, not just the array's
        // name.
        QTest::newRow("volna regime")
            << volna << "Regime" << QJsonValue(QJsonArray{0, 6, 4}) << "volna.Regime[1]";
        // The outer array has its right length of three, so the refusal must come from the first
        // row, which lacks its 25 values.
        QTest::newRow("volna short values")
            << volna << "RegimeParam"
            << QJsonValue(QJsonArray{QJsonArray{}, QJsonArray{}, QJsonArray{}})
            << "volna.RegimeParam[0]";
        QTest::newRow("volna short names")
            << volna << "LayerName" << QJsonValue(QJsonArray{"a"}) << "volna.LayerName";
        QTest::newRow("komnar missing") << komnar << "RoomWidth" << missing << "komnar.RoomWidth";
        QTest::newRow("komnar text")
            << komnar << "IndoorTemp" << QJsonValue("x") << "komnar.IndoorTemp";
        // Element 0 is null, which stands for an empty count and is accepted. The 4 after it is
        // above the highest count of 3.
        QTest::newRow("komnar count 4")
            << komnar << "WindowCount" << QJsonValue(QJsonArray{QJsonValue(), 4, 0, 0, 0})
            << "komnar.WindowCount[1]";
        QTest::newRow("komnar short array")
            << komnar << "KValue" << QJsonValue(QJsonArray{1, 2}) << "komnar.KValue";
        QTest::newRow("komnar ceiling 4")
            << komnar << "CeilingType" << QJsonValue(4) << "komnar.CeilingType";
        QTest::newRow("komnar wall 3")
            << komnar << "WallType" << QJsonValue(QJsonArray{0, 3, 0, 0}) << "komnar.WallType[1]";
    }
    void jsonRefusalsNameTheKey() {
        QFETCH(int, module);
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, named);
        const QString object = QString::fromLatin1(moduleKey(Module(module)));
        // Starts from a project that builds, so the one changed key is the only reason for the
        // refusal.
        QJsonObject o = projectToJson(knownProject()).toJsonObject();
        QJsonObject inner = o.value(object).toObject();
        if (value.isUndefined())
            inner.remove(key);
        else
            inner[key] = value;
        // The inner object is a copy, so the change counts only once it is put back.
        o[object] = inner;
        QString error;
        QVERIFY(!projectFromJson(QCborMap::fromJsonObject(o), &error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    // Each module's own rules on the values of its block, in a file and read alone.
    void blockRules_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("field");  // empty: the block opens
        QTest::addColumn<int>("offset");     // in the block
        const int rosna = 0, volna = 1, komnar = 2;
        const QByteArray r = saveRosnaBlock(distinctRosna());
        // Byte 25 of the Rosna block, right after the 25 bytes of City, is the layer count.
        QTest::newRow("rosna 6 layers") << rosna << withByte(r, 25, 6) << "" << 0;
        QTest::newRow("rosna 7 layers") << rosna << withByte(r, 25, 7) << "LayerCount" << 25;
        QTest::newRow("rosna 255 layers") << rosna << withByte(r, 25, 255) << "LayerCount" << 25;
        // Read as stored; opening makes it one layer (layerCountZeroOpensAsOne).
        QTest::newRow("rosna 0 layers") << rosna << withByte(r, 25, 0) << "" << 0;
        const QByteArray v = saveVolnaBlock(VolnaModel{});
        QTest::newRow("volna ten layers") << volna << withByte(v, 0, 10) << "" << 0;
        QTest::newRow("volna eleven layers") << volna << withByte(v, 0, 11) << "LayerCount" << 0;
        QTest::newRow("volna 255 layers") << volna << withByte(v, 0, 255) << "LayerCount" << 0;
        // Bytes 466 to 468 are the three elements of Regime. Elements 1 and 2 take 0 to 5, so 5
        // opens and 6 is refused.
        QTest::newRow("volna outdoor regime 5") << volna << withByte(v, 467, 5) << "" << 0;
        QTest::newRow("volna outdoor regime 6")
            << volna << withByte(v, 467, 6) << "Regime[1]" << 467;
        QTest::newRow("volna indoor regime 6")
            << volna << withByte(v, 468, 6) << "Regime[2]" << 468;
        // Element 0 has no rule of its own, and 200 in it must open and be written back.
        QTest::newRow("volna unused regime element") << volna << withByte(v, 466, 200) << "" << 0;
        QTest::newRow("komnar known") << komnar << knownKomnar() << "" << 0;
        QTest::newRow("komnar wall type 3")
            << komnar << knownKomnar(2, 1, 3) << "WallType[0]" << 110;
        QTest::newRow("komnar floor type 7")
            << komnar << knownKomnar(2, 1, 0, 7) << "FloorType" << 115;
        // The bad count stands at 96, but the refusal points at 94, where the element begins with
        // its code.
        QTest::newRow("komnar count 4") << komnar << knownKomnar(2, 4) << "WindowCount[1]" << 94;
        QTest::newRow("komnar count -1") << komnar << knownKomnar(2, -1) << "WindowCount[1]" << 94;
        // With a code other than 2 the helper leaves the count out, so the reader has to refuse
        // the code before it takes the next two bytes for a count.
        QTest::newRow("komnar tag 3") << komnar << knownKomnar(3) << "WindowCount[1]" << 94;
        QTest::newRow("komnar tag 1") << komnar << knownKomnar(1) << "WindowCount[1]" << 94;
    }
    void blockRules() {
        QFETCH(int, module);
        QFETCH(QByteArray, block);
        QFETCH(QString, field);
        QFETCH(int, offset);
        const Module m = Module(module);
        // The block read alone and the block inside a file must be judged alike, as both ways lead
        // to the same field rules.
        QCOMPARE(blockOpens(m, block), field.isEmpty());
        const QByteArray file = withBlock(m, block);
        fields::BlockRefusal refused;
        const std::optional<Project> p = readProject(file, nullptr, &refused);
        QCOMPARE(p.has_value(), field.isEmpty());
        if (p) {
            // What opens must also be written back unchanged, so an odd but allowed value is not
            // mended on the way.
            QCOMPARE(writeProject(*p), file);
            return;
        }
        QCOMPARE(refused.block, QString::fromLatin1(moduleKey(m)));
        QCOMPARE(refused.field, field);
        // The row gives the offset within the block and the refusal that in the file: Volna's
        // Regime[1] at 467 is reported at 544 + 467 = 1011.
        QCOMPARE(refused.offset, qsizetype(placeOf(m).offset + offset));
    }

    // The block codecs read a block alone: Rosna's and Volna's of their exact length, Komnar's
    // by its content.
    void blockAloneOfAWrongLength_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("opens");
        const QByteArray r = saveRosnaBlock(distinctRosna());
        const QByteArray v = saveVolnaBlock(VolnaModel{});
        const QByteArray k = knownKomnar();
        QTest::newRow("rosna one byte short") << 0 << r.left(419) << false;
        // Adding the character puts one zero byte at the end. Even that is refused, since the
        // length must be exactly 420.
        QTest::newRow("rosna one byte long") << 0 << r + '\0' << false;
        QTest::newRow("rosna empty") << 0 << QByteArray() << false;
        QTest::newRow("volna one byte short") << 1 << v.left(784) << false;
        QTest::newRow("volna one byte long") << 1 << v + 'x' << false;
        QTest::newRow("volna empty") << 1 << QByteArray() << false;
        // The cut falls inside the last value, the four bytes of AirVelocity at 212.
        QTest::newRow("komnar one byte short") << 2 << k.left(KomnarBlockSize - 1) << false;
        // Empty counts make Komnar's length vary, so its reader stops after its last value and
        // leaves the bytes that follow alone.
        QTest::newRow("komnar bytes after it") << 2 << k + "more" << true;
        QTest::newRow("komnar empty") << 2 << QByteArray() << false;
    }
    void blockAloneOfAWrongLength() {
        QFETCH(int, module);
        QFETCH(QByteArray, block);
        QFETCH(bool, opens);
        QCOMPARE(blockOpens(Module(module), block), opens);
    }

    // A wall of 0 layers is read as stored and opens as one layer, in both wall modules.
    void layerCountZeroOpensAsOne_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("offset");
        // Offsets in the file: Rosna's count stands at 25 in its block, Volna's is the first byte
        // of its own.
        QTest::newRow("Rosna") << 0 << 124 + 25;
        QTest::newRow("Volna") << 1 << 544;
    }
    void layerCountZeroOpensAsOne() {
        QFETCH(int, module);
        QFETCH(int, offset);
        const QByteArray file = withByte(known(), offset, 0);
        const std::optional<Project> read = readProject(file);
        QVERIFY(read);
        // Reading alone must not touch the 0, otherwise a file would change by being read and
        // written. The correction to 1 belongs to open below.
        QCOMPARE(writeProject(*read), file);
        Project doc;
        doc.open(*read, QLocale::c());
        const int stored =
            module == 0 ? kvr::rosna::model(*read).LayerCount : kvr::volna::model(*read).LayerCount;
        const int opened =
            module == 0 ? kvr::rosna::model(doc).LayerCount : kvr::volna::model(doc).LayerCount;
        QCOMPARE(stored, 0);
        QCOMPARE(opened, 1);
    }

    // ---- Rosna

    void rosnaStartUpBlock() {
        const QByteArray b = saveRosnaBlock(RosnaModel{});
        QCOMPARE(b.size(), 420);
        QCOMPARE(b.left(25), toFixedText(QStringLiteral("Москва"), 25));
        // One byte for each letter in code page 1251, so the name takes 6 bytes and blanks fill
        // the other 19.
        QCOMPARE(b.left(6), QByteArray("\xCC\xEE\xF1\xEA\xE2\xE0"));
        QCOMPARE(quint8(b.at(25)), quint8(1));
        // Names never written hold zero bytes; every number is zero.
        QCOMPARE(b.mid(26), QByteArray(420 - 26, '\0'));
    }

    void rosnaOffsets() {
        const RosnaModel m = distinctRosna();
        const QByteArray b = saveRosnaBlock(m);
        QCOMPARE(b.size(), RosnaBlockSize);
        QCOMPARE(b.left(25), toFixedText(QStringLiteral("Екатеринбург"), 25));
        QCOMPARE(quint8(b.at(25)), quint8(4));
        // Each array begins where the one before it ends: 26 + 7 * 25 = 201, then steps of 7 * 4 =
        // 28 to 229, 257 and 285. The two of 13 months take 52 bytes each, to 337 and 389.
        for (int k = 0; k < 7; ++k) {
            QCOMPARE(b.mid(26 + 25 * k, 25), toFixedText(QStringLiteral("Слой %1").arg(k), 25));
            QCOMPARE(at<float>(b, 201 + 4 * k), 0.01f * float(k + 1));
            QCOMPARE(at<float>(b, 229 + 4 * k), 0.1f * float(k + 1));
            QCOMPARE(at<float>(b, 257 + 4 * k), 0.001f * float(k + 1));
        }
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(at<float>(b, 285 + 4 * i), -20.5f + float(i));
            QCOMPARE(at<float>(b, 337 + 4 * i), 1.25f + float(i));
        }
        QCOMPARE(at<float>(b, 389), 1.5f);
        QCOMPARE(at<float>(b, 393), 20.0f);
        QCOMPARE(at<float>(b, 397), 22.0f);
        QCOMPARE(at<float>(b, 401), 2.5f);
        QCOMPARE(at<float>(b, 409), 60.0f);
        // After two arrays of three floats, 389 + 24 = 413. The two-byte and the one-byte integer
        // put UniformityR at 416, and its four bytes end the block at 420.
        QCOMPARE(at<qint16>(b, 413), qint16(-1234));
        QCOMPARE(quint8(b.at(415)), quint8(250));
        QCOMPARE(at<float>(b, 416), 0.87f);
        // Little-endian on the disk: 0.87f is 0x3F5EB852.
        QCOMPARE(b.mid(416, 4), QByteArray("\x52\xB8\x5E\x3F", 4));

        const auto back = openRosnaBlock(b);
        QVERIFY(back);
        QVERIFY(*back == m);
    }

    void rosnaJson() {
        RosnaModel m = distinctRosna();
        m.LayerName[6] = RosnaText{};  // never written: 25 zero characters
        // JSON has no number for NaN or infinity, so they are written as texts and must be read
        // back from them.
        m.MonthTemp[0] = std::numeric_limits<float>::quiet_NaN();
        m.MonthTemp[1] = -std::numeric_limits<float>::infinity();
        const QJsonObject o = rosnaModelToJson(m).toJsonObject();
        // Twelve letters and 13 blanks: the filling is part of the stored text and is not trimmed
        // in the JSON.
        QCOMPARE(o.value("City").toString(), QStringLiteral("Екатеринбург") + QString(13, ' '));
        QCOMPARE(o.value("LayerName").toArray().at(6).toString(), QString(25, QChar(0)));
        QCOMPARE(o.value("MonthTemp").toArray().at(0).toString(), QStringLiteral("NaN"));
        QCOMPARE(o.value("MonthTemp").toArray().at(1).toString(), QStringLiteral("-Infinity"));
        QCOMPARE(o.value("UniformityR").toDouble(), 0.87);  // the shortest text of the float
        // Through the text of a file, as `kvr dump` writes it and `kvr build` reads it.
        const QCborMap read = parseJson(jsonText(rosnaModelToJson(m)))->toMap();
        QString error;
        const auto back = rosnaModelFromJson(read, &error);
        QVERIFY2(back, qPrintable(error));
        // Compared as blocks and not as models, because the NaN in MonthTemp would make two equal
        // models differ.
        QCOMPARE(saveRosnaBlock(*back), saveRosnaBlock(m));
    }

    void rosnaJsonCutsAndPadsTexts() {
        QJsonObject o = rosnaModelToJson(RosnaModel{}).toJsonObject();
        // 29 characters long. The cut after 25 falls right behind the blank, which is kept as the
        // last character.
        o["City"] = QStringLiteral("Петропавловск-Камчатский край");
        QString error;
        const auto m = rosnaModelFromJson(QCborMap::fromJsonObject(o), &error);
        QVERIFY(m);
        QCOMPARE(saveRosnaBlock(*m).left(25),
                 toFixedText(QStringLiteral("Петропавловск-Камчатский "), 25));
    }

    // The boxes show at most 7 significant digits; what they show is what the form keeps.
    void rosnaRefreshThroughTheBoxes() {
        RosnaModel read;
        read.MonthTemp[1] = 1.23456789f;
        read.MonthTemp[2] = std::numeric_limits<float>::quiet_NaN();
        read.MonthVapourPressure[12] = 0.1f;
        // Seven digits show 20.00000, so the small remainder is gone once the box is stored back.
        read.IndoorTemp[2] = 20.0000019f;
        read.Thickness[1] = 0.123456789f;
        read.Thickness[2] = 0.123456789f;  // not shown on opening: stays as read
        read.UniformityR = 3.14159274f;
        read.InsulationDensity = -7;
        read.MoistureGainLimit = 200;  // clamped only when the box is left
        // A locale with a decimal comma: the values survive only if the box's text is read in the
        // same locale it was written in.
        const RosnaModel m = refreshRosna(read, QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(m.MonthTemp[1], 1.234568f);
        // The text of a NaN is no number, so nothing is stored and the value stays.
        QVERIFY(std::isnan(m.MonthTemp[2]));
        QCOMPARE(m.MonthVapourPressure[12], 0.1f);
        QCOMPARE(m.IndoorTemp[2], 20.0f);
        QCOMPARE(m.Thickness[1], 0.1234568f);
        QCOMPARE(m.Thickness[2], 0.123456789f);
        QCOMPARE(m.UniformityR, 3.141593f);
        QCOMPARE(m.InsulationDensity, qint16(-7));
        QCOMPARE(m.MoistureGainLimit, quint8(200));
        QVERIFY(m.City == read.City);
        // A second opening changes nothing more.
        QCOMPARE(saveRosnaBlock(refreshRosna(m, QLocale(QLocale::Russian))), saveRosnaBlock(m));
    }

    void rosnaCalcJson() {
        RosnaModel m = distinctRosna();
        // The lowest conductivity of the wall, where the other layers have 0.1 or more, so that
        // InsulationLayer comes out as 2.
        m.Conductivity[2] = 0.04f;
        m.MonthTemp = {0, 1, 2, 3, 8, 12, 16, 18, 16, 11, 6, 2, 1};  // no frost: η not computed
        // The leading colons are needed: this test method has the same name and would be found
        // first.
        const QJsonObject o = ::rosnaCalcJson(m).toJsonObject();
        QCOMPARE(o.value("ok").toBool(), true);
        const QJsonObject r = o.value("results").toObject();
        const QStringList keys = {"InsulationLayer",
                                  "dw",
                                  "Rp_nar",
                                  "Rp_o",
                                  "Rp_vn",
                                  "Rout",
                                  "Rtotal",
                                  "z0",
                                  "z1",
                                  "z2",
                                  "z3",
                                  "tn0",
                                  "tn1",
                                  "tn2",
                                  "tn3",
                                  "en",
                                  "en0",
                                  "ev1",
                                  "ev2",
                                  "ev",
                                  "t0",
                                  "t1",
                                  "t2",
                                  "t3",
                                  "E0",
                                  "E1",
                                  "E2",
                                  "E3",
                                  "E",
                                  "Rp1_tr",
                                  "eta",
                                  "Rp2_tr"};
        // The same number of keys and each expected one present mean that no key is missing and
        // none is extra.
        QCOMPARE(r.keys().size(), keys.size());
        for (const QString& k : keys) QVERIFY2(r.contains(k), qPrintable(k));
        const RosnaOutcome direct = calculateRosna(m);
        QVERIFY(direct.results);
        QCOMPARE(r.value("InsulationLayer").toInt(), 2);
        // The JSON holds the shortest text of a single, so the cast back to float gives exactly
        // the calculated value.
        QCOMPARE(float(r.value("E").toDouble()), direct.results->E);
        // Seven of the twelve months lie between 6 and 18 degrees: 8, 12, 16, 18, 16, 11 and 6.
        // The other five are at 3 or below.
        QCOMPARE(r.value("z3").toInt(), 7);
        // A value that was not computed is null, but its key is still there, as the loop above has
        // checked.
        QVERIFY(r.value("eta").isNull());

        m.UniformityR = 0;
        const QJsonObject refused = ::rosnaCalcJson(m).toJsonObject();
        // The default of true makes the test fail when the key is missing, which a plain toBool
        // would let through as false.
        QCOMPARE(refused.value("ok").toBool(true), false);
        QCOMPARE(
            refused.value("message").toString(),
            QStringLiteral(
                "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен."));
        QVERIFY(!refused.contains("results"));
    }

    // ---- Volna

    void volnaStartUpModel() {
        const VolnaModel m;
        QCOMPARE(m.LayerCount, 1);
        QCOMPARE(m.PointCount, 100);
        QCOMPARE(m.UniformityR, 0.87f);
        QCOMPARE(m.Regime[1], 0);
        QCOMPARE(m.Regime[2], 4);
        QCOMPARE(m.EndTime, 0);
        QCOMPARE(m.LayerName[1][0], '\0');
        const QByteArray b = saveVolnaBlock(m);
        QCOMPARE(b.size(), VolnaBlockSize);
        // These offsets come from the format by hand: the count at 0, eleven names and four arrays
        // of eleven floats up to 452, and Regime[2] at 468.
        QCOMPARE(quint8(b[0]), 1);
        QCOMPARE(quint8(b[452]), 100);
        QCOMPARE(test::floatAt(b, 462), 0.87f);
        QCOMPARE(quint8(b[468]), 4);
    }

    // The writer's bytes against a block assembled by hand from the offsets of the format.
    void volnaOffsets() {
        const VolnaModel m = distinctVolna();
        // Starts as zeros, so the names that were never written need no line of their own, and a
        // stray byte in the codec's output shows as a difference.
        QByteArray want(VolnaBlockSize, '\0');
        want[0] = char(3);
        // Eleven names of 25 bytes fill 1 to 275, then each array of eleven floats takes 44 bytes:
        // 276, 320, 364 and 408, ending at 452.
        for (int i = 0; i <= 10; ++i) {
            std::memcpy(want.data() + 1 + 25 * i, m.LayerName[i].data(), 25);
            putReal(want, 276 + 4 * i, m.Thickness[i]);
            putReal(want, 320 + 4 * i, m.Conductivity[i]);
            putReal(want, 364 + 4 * i, m.HeatCapacity[i]);
            putReal(want, 408 + 4 * i, m.Density[i]);
        }
        want[452] = char(73);
        want[453] = char(48);
        putReal(want, 454, 8.7f);  // inner coefficient first
        putReal(want, 458, 23.0f);
        putReal(want, 462, 0.87f);
        want[466] = char(9);
        want[467] = char(2);
        want[468] = char(5);
        // Rows of 25 floats one after another. The last, [2][24], stands at 469 + 4 * 74 = 765 and
        // ends at 769, where SolarAbsorption begins.
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 25; ++k) putReal(want, 469 + 4 * (25 * s + k), m.RegimeParam[s][k]);
        putReal(want, 769, 0.7f);
        putReal(want, 773, 400);
        putReal(want, 777, 12);
        putReal(want, 781, 13);
        QCOMPARE(saveVolnaBlock(m), want);
        QCOMPARE(QByteArray(want.constData() + 26, 6), encodeCp1251(QStringLiteral("Кирпич")));
        // The last of the 25 bytes of name 1, which begins at 26: a written name is filled with
        // blanks, not zeros.
        QCOMPARE(want.at(26 + 24), ' ');
        QCOMPARE(want.at(1), '\0');  // name 0 never written
    }

    void volnaRoundTripKeepsNames() {
        const QByteArray b = saveVolnaBlock(distinctVolna());
        const auto m = openVolnaBlock(b);
        QVERIFY(m);
        QCOMPARE(saveVolnaBlock(*m), b);
        QCOMPARE(fromFixedText(QByteArrayView(m->LayerName[10].data(), 25)).trimmed(),
                 QStringLiteral("Штукатурка"));
        // Never-written names keep their zero bytes.
        QCOMPARE(m->LayerName[5], (std::array<char, 25>{}));
        QCOMPARE(m->RegimeParam[2][24], 224.5f);
    }

    void volnaJson() {
        const VolnaModel m = distinctVolna();
        const QJsonObject o = volnaModelToJson(m).toJsonObject();
        QCOMPARE(o.value("Regime").toArray().size(), 3);
        QCOMPARE(o.value("RegimeParam").toArray().at(1).toArray().size(), 25);
        QCOMPARE(o.value("LayerName").toArray().at(5).toString(), QString(25, QChar(0)));
        // The single nearest to 8.7 is not the double 8.7. The comparison holds because the
        // shortest decimal text goes into the JSON and not the widened value.
        QCOMPARE(o.value("AlphaIn").toDouble(), 8.7);  // shortest text of the single
        // Through the text of a document, as dump and build pass it.
        const QCborMap back = parseJson(jsonText(volnaModelToJson(m)))->toMap();
        QString error;
        const auto m2 = volnaModelFromJson(back, &error);
        QVERIFY2(m2, qPrintable(error));
        QCOMPARE(saveVolnaBlock(*m2), saveVolnaBlock(m));
    }

    void volnaJsonTextsPaddedAndCut() {
        QJsonObject o = volnaModelToJson(VolnaModel{}).toJsonObject();
        QJsonArray names = o.value("LayerName").toArray();
        // Five letters get 20 blanks behind them, and the name of 30 characters after it loses its
        // last five.
        names[1] = QStringLiteral("Бетон");
        names[2] = QString(30, QLatin1Char('x'));
        o["LayerName"] = names;
        const auto m = volnaModelFromJson(QCborMap::fromJsonObject(o), nullptr);
        QVERIFY(m);
        QCOMPARE(fromFixedText(QByteArrayView(m->LayerName[1].data(), 25)),
                 QStringLiteral("Бетон") + QString(20, QLatin1Char(' ')));
        QCOMPARE(fromFixedText(QByteArrayView(m->LayerName[2].data(), 25)),
                 QString(25, QLatin1Char('x')));
    }

    // Opening stores back what the boxes show: at most 7 significant digits, for the scheme
    // values and layer 1 only.
    void volnaRefresh() {
        // The model has three layers, but opening shows the first. So Thickness[1] is rounded
        // while Thickness[2] and the regime values, which have no box at that moment, keep their
        // bits.
        VolnaModel m = distinctVolna();
        m.AlphaOut = 1.23456789f;
        m.Thickness[1] = 0.123456789f;
        m.Thickness[2] = 0.123456789f;
        m.UniformityR = std::numeric_limits<float>::quiet_NaN();
        m.RegimeParam[1][1] = 1.23456789f;
        const VolnaModel r = refreshVolna(m, QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(r.AlphaOut, 1.234568f);
        QCOMPARE(r.Thickness[1], 0.1234568f);
        QCOMPARE(r.Thickness[2], 0.123456789f);
        QCOMPARE(r.RegimeParam[1][1], 1.23456789f);
        QVERIFY(std::isnan(r.UniformityR));  // a text that is no number stores nothing
        QCOMPARE(r.PointCount, 73);
        QCOMPARE(r.AlphaIn, 8.7f);
    }

    // ---- Komnar

    void komnarStartUpBlockOffsets() {
        const QByteArray b = saveKomnarBlock(KomnarModel{});
        QCOMPARE(b.size(), KomnarBlockSize);
        QCOMPARE(test::floatAt(b, 0), 21.f);
        QCOMPARE(test::floatAt(b, 4), -28.f);
        QCOMPARE(test::floatAt(b, 16), 6.f);
        QCOMPARE(test::floatAt(b, 20), 1.5f);
        QCOMPARE(test::floatAt(b, 24), 1.5f);
        // Five window counts in 18 bytes: element 0 is empty and takes two, and each of the other
        // four holds a 0 and takes four. A count of 0 and an empty one are thus different in the
        // file.
        QCOMPARE(b.mid(92, 18), QByteArray::fromHex("0000"
                                                    "02000000"
                                                    "02000000"
                                                    "02000000"
                                                    "02000000"));
        QCOMPARE(b.mid(110, 6), QByteArray(6, '\0'));
        QCOMPARE(test::floatAt(b, 116), 0.f);
        // Elements 1 to 7 start at the outdoor temperature of -28. Element 0 and those from 8 on
        // stay 0.
        for (int i = 1; i <= 7; ++i) QCOMPARE(test::floatAt(b, 116 + 4 * i), -28.f);
        QCOMPARE(test::floatAt(b, 116 + 4 * 8), 0.f);
        QCOMPARE(test::floatAt(b, 164 + 4 * 7), 0.f);
        QCOMPARE(test::floatAt(b, 212), 0.2f);
    }

    void komnarKnownBytesFieldByField() {
        const auto m = openKomnarBlock(knownKomnar());
        QVERIFY(m);
        QCOMPARE(m->IndoorTemp, 20.5f);
        QCOMPARE(m->OutdoorTemp, -31.f);
        QCOMPARE(m->RoomWidth, 5.5f);
        QCOMPARE(m->RoomDepth, 4.25f);
        QCOMPARE(m->RoomHeight, 3.f);
        QCOMPARE(m->WindowHeight, 1.75f);
        QCOMPARE(m->SillHeight, 0.8f);
        QCOMPARE(m->InfiltrationLoss, 150.f);
        QCOMPARE(m->WindowOffset[1], 1.f);
        QCOMPARE(m->WindowWidth[1], 1.5f);
        QCOMPARE(m->WindowSpacing[0], 9.f);
        QVERIFY(!m->WindowCount[0]);
        QCOMPARE(m->windowCount(1), 1);
        QCOMPARE(int(m->WallType[1]), 1);
        QCOMPARE(int(m->WallType[2]), 2);
        QCOMPARE(int(m->CeilingType), 3);
        QCOMPARE(int(m->FloorType), 6);
        // The last of the twelve, -30 + 11. With KValue[11] as 11 * 0.5 it shows that both arrays
        // were read to their ends.
        QCOMPARE(m->TempBehind[11], -19.f);
        QCOMPARE(m->KValue[11], 5.5f);
        QCOMPARE(m->AirVelocity, 0.3f);
        // Has no place in the block, so opening leaves it at 0.
        QCOMPARE(int(m->SurfCount), 0);
        // Everything the form writes comes back byte for byte.
        QCOMPARE(saveKomnarBlock(*m), knownKomnar());
    }

    void komnarEmptyCountReadsAsZero() {
        // Element 1 empty: two bytes shorter; what follows still lands in its field.
        const QByteArray b = knownKomnar(0);
        // Code 0 without a count makes 214 bytes. AirVelocity moves from 212 to 210, and reading
        // it correctly below shows that the reader took the shift along.
        QCOMPARE(b.size(), KomnarBlockSize - 2);
        const auto m = openKomnarBlock(b);
        QVERIFY(m);
        QVERIFY(!m->WindowCount[1]);
        QCOMPARE(m->windowCount(1), 0);
        QCOMPARE(m->AirVelocity, 0.3f);
    }

    void komnarJson() {
        auto m = openKomnarBlock(knownKomnar(0));
        QVERIFY(m);
        const QJsonObject o = komnarModelToJson(*m).toJsonObject();
        // An empty count is null and a stored 0 is the number 0. Were both written as 0, the block
        // would come back two bytes longer for each empty element.
        QVERIFY(o["WindowCount"].toArray().at(0).isNull());
        QVERIFY(o["WindowCount"].toArray().at(1).isNull());
        QCOMPARE(o["WindowCount"].toArray().at(2).toInt(), 0);
        QCOMPARE(o["AirVelocity"].toDouble(), 0.3);  // shortest text of the float
        QString error;
        const auto back = komnarModelFromJson(QCborMap::fromJsonObject(o), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(saveKomnarBlock(*back), saveKomnarBlock(*m));
        QCOMPARE(back->WindowCount, m->WindowCount);
    }

    void komnarCalcJsonShapes() {
        // A start-up model is refused for its coefficients. The second model below sets elements 1
        // to 7 to 1 to get past this check.
        const QJsonObject refused = komnarCalcJson(KomnarModel{}).toJsonObject();
        QCOMPARE(refused["ok"].toBool(), false);
        QCOMPARE(refused["message"].toString(),
                 QString("Неверные значения коэффициентов теплопередачи. Расчёт остановлен!"));
        KomnarModel m;
        for (int i = 1; i <= 7; ++i) m.KValue[i] = 1;
        // One window in wall 2, one wide and one from the corner, so that the results include a
        // window surface.
        m.WindowCount[2] = 1;
        m.WindowWidth[2] = 1;
        m.WindowOffset[2] = 1;
        const QJsonObject o = komnarCalcJson(m).toJsonObject();
        QCOMPARE(o["ok"].toBool(), true);
        const QJsonObject r = o["results"].toObject();
        QCOMPARE(r["SurfCount"].toInt(), 7);
        // One letter for each of the seven surfaces.
        QCOMPARE(r["SurfCode"].toString(), QString("ajppppw"));
        QCOMPARE(r["SurfArea"].toArray().size(), 8);
        QCOMPARE(r["SurfArea"].toArray().at(0).toDouble(), 36.0);
        // 36 * 6 / 2 = 108, half the area of six faces of 36. The window takes its area from its
        // wall, so it does not change the sum.
        QCOMPARE(r["SurfArea"].toArray().at(7).toDouble(),
                 36.0 * 6 / 2);  // window area moves, total stays
        QCOMPARE(r["ViewFactor"].toArray().size(), 8);
        QCOMPARE(r["ViewFactor"].toArray().at(7).toArray().size(), 8);
        // Cast to float because the JSON holds the shortest text of a single, which as a double
        // differs from 1/7.
        QCOMPARE(float(r["ViewFactor"].toArray().at(7).toArray().at(0).toDouble()), 1.f / 7);
        QCOMPARE(r["PosFactor"].toArray().size(), 7);
        QCOMPARE(r["Emissivity"].toArray().size(), 8);
        QCOMPARE(r["SurfTemp"].toArray().size(), 5);
        QCOMPARE(r["SurfTemp"].toArray().at(4).toArray().size(), 10);
        QCOMPARE(r["AlphaRad"].toArray().at(0).toArray().size(), 8);
        QCOMPARE(r["AlphaConv"].toArray().size(), 5);
        QCOMPARE(r["HeatLoss"].toArray().size(), 5);
    }

    void komnarRefreshStoresWhatTheBoxesShow() {
        // Fields with a box come back as that box shows them, and fields without one must come
        // back unchanged. Both kinds are set to values on which the difference shows.
        KomnarModel read;
        read.IndoorTemp = 20.123456789f;  // shows 7 digits: 20.12346
        read.OutdoorTemp = -25;
        read.TempBehind[7] = -40;         // contradicts tн: follows it
        read.TempBehind[3] = 1.0000001f;  // shows "1"
        read.AirVelocity = 12;            // outside 0..10: the box shows 0
        read.InfiltrationLoss = 20000;    // not stored: stays
        read.KValue[2] = -1;              // not stored: stays
        read.KValue[3] = 0.33333334f;
        read.WindowCount[2] = 2;
        read.WindowWidth[2] = 1.2f;
        // Made empty on purpose, to compare with element 0, which starts empty and has no list of
        // its own.
        read.WindowCount[3].reset();
        read.SurfCount = 8;
        const KomnarModel m = refreshKomnar(read, QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(m.IndoorTemp, 20.12346f);
        QCOMPARE(m.OutdoorTemp, -25.f);
        // Element 7 takes over OutdoorTemp, so the -40 that was read gives way to -25.
        QCOMPARE(m.TempBehind[7], -25.f);
        QCOMPARE(m.TempBehind[3], 1.f);
        QCOMPARE(m.AirVelocity, 0.f);
        QCOMPARE(m.InfiltrationLoss, 20000.f);
        QCOMPARE(m.KValue[2], -1.f);
        QCOMPARE(m.KValue[3], 0.3333333f);
        QCOMPARE(m.windowCount(2), 2);
        QCOMPARE(m.WindowWidth[2], 1.2f);
        // The list shows an empty count as 0 and the form stores it as an integer.
        QCOMPARE(m.WindowCount[3], std::optional<std::int16_t>(0));
        // Element 0 is not shown, so it stays empty, and a file saved after opening keeps its
        // two-byte form there.
        QVERIFY(!m.WindowCount[0]);
        QCOMPARE(int(m.SurfCount), 8);
    }
};

// Needs no window system, as these tests work on bytes and values alone. A test that draws or lays
// out text would need the full QTEST_MAIN.
QTEST_GUILESS_MAIN(TestModuleBlocks)
#include "test_module_blocks.moc"

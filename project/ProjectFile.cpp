/*
 * Turns project files into models and back. Reading goes front to back: the head, then each
 * module's block, whose parsed length tells where the next one starts, then the framed optional
 * blocks, where a problem costs only a warning. Writing serializes the modules, reads each of
 * their main blocks back as a check, and gives an empty result when one fails. The order of
 * allModules() fixes the layout in both directions, so changing it changes the file format. The
 * remaining functions convert fixed texts and day counts to Qt types and back.
 */
#include "project/ProjectFile.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/AppInfo.h"
#include "format/FilePaths.h"
#include "format/FixedText.h"
#include "project/Modules.h"
#include "project/ProjectFields.h"

namespace kvr {

namespace {

// Off unless asked for (QT_LOGGING_RULES="kvr.file.info=true"): the program writes no log, and
// a headless command's error stays one line.
Q_LOGGING_CATEGORY(lcFile, "kvr.file", QtWarningMsg)

// The calendar the saved date can stand for (years 100 to 9999, as the date type of the files'
// first writer).
constexpr double kFirstDay = -657434.0;
// The fraction stops about 86 ms short of midnight, so the rounding in dateFromDays() cannot carry
// past 31.12.9999.
constexpr double kLastDay = 2958465.999999;
constexpr qint64 kMsPerDay = 86400000;

QDate epoch() {
    return QDate(1899, 12, 30);
}

template <std::size_t N>
void copyInto(std::array<char, N>& to, QByteArrayView from) {
    // `from` must hold at least N bytes; exactly N are copied and no terminating NUL is added.
    std::memcpy(to.data(), from.data(), N);
}

using fields::viewOf;

// Ties the field list of the head to the offsets in the header file: 16 + 8 + 4 * 25 = 124. A
// field added to only one of them stops the build.
static_assert(fields::blockSize<ProjectHead>() == BlocksOffset);

// The length of a module's block at the start of `bytes` when it parses.
std::optional<qsizetype> blockLength(Module m, QByteArrayView bytes) {
    const ModuleEntry& e = moduleEntry(m);
    // A block of one fixed size is measured by that size alone, without parsing. A variable one
    // has to be parsed by a temporary module document to learn where it ends.
    if (e.blockSize == e.minBlockSize)
        return bytes.size() >= e.blockSize ? std::optional<qsizetype>(e.blockSize) : std::nullopt;
    qsizetype n = 0;
    if (!e.create()->readBlock(bytes, &n, nullptr)) return std::nullopt;
    return n;
}

void putExtra(QByteArray& out, const char* tag, const QByteArray& block) {
    // Four bytes are taken from `tag` whatever its length, and readExtras() compares the table's
    // whole text with four bytes, so a tag must be exactly four characters long.
    out.append(tag, ExtraTagSize);
    const auto n = quint32(block.size());
    // The length goes out lowest byte first: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out.append(char((n >> (8 * i)) & 0xFF));
    out.append(block);
}

// The optional blocks after the modules' blocks. One that is not taken (a later version's tag,
// or bytes its module refuses) is stepped over by its length with a line in *warnings, so a
// block after it is still read; a cut frame ends the reading so, the rest of the file unread.
void readExtras(Project& p, QByteArrayView rest, qsizetype at, QStringList* warnings) {
    auto warn = [&](const QString& why) {
        if (warnings) *warnings << QStringLiteral("offset %1: %2").arg(at).arg(why);
    };
    while (!rest.isEmpty()) {
        if (rest.size() < ExtraHeadSize) return warn(QStringLiteral("cut block"));
        const QByteArrayView tag = rest.first(ExtraTagSize);
        quint32 n = 0;
        // The cast to quint8 keeps a byte above 7F from being sign-extended and setting the higher
        // bits of n.
        for (int i = 0; i < 4; ++i) n |= quint32(quint8(rest[ExtraTagSize + i])) << (8 * i);
        // The length is held against what is left after the frame's head, which is not negative
        // here, so sliced() below stays within the file.
        if (qsizetype(n) > rest.size() - ExtraHeadSize)
            return warn(QStringLiteral("cut block %1").arg(QString::fromLatin1(tag)));
        std::optional<Module> owner;
        // With equal tags the last module in the order would win, so tags must differ between
        // modules. A module without a tag is passed over.
        for (Module m : allModules())
            if (const char* t = moduleEntry(m).extraTag; t && tag == QByteArrayView(t)) owner = m;
        if (!owner)
            warn(QStringLiteral("unknown block"));
        else if (!p.module(*owner).readExtraBlock(rest.sliced(ExtraHeadSize, n)))
            warn(QStringLiteral("refused block %1").arg(QString::fromLatin1(tag)));
        // Taken, unknown and refused blocks all advance here; one of length 0 still moves on by
        // its eight head bytes.
        rest = rest.sliced(ExtraHeadSize + n);
        at += ExtraHeadSize + n;
    }
}

std::optional<Project> refuse(QString* error) {
    if (error) *error = QString::fromUtf8(NotMyFileText);
    return std::nullopt;
}

}  // namespace

std::array<char, HeaderSize> currentHeader() {
    std::array<char, HeaderSize> h;
    // headerAccepted() takes this text back only while the minor version has a single digit.
    copyInto(
        h, toFixedText(QStringLiteral("KVR%1.%2").arg(VersionMajor).arg(VersionMinor), HeaderSize));
    return h;
}

bool headerAccepted(QByteArrayView header) {
    if (header.size() != HeaderSize) return false;
    // Only blanks are trimmed; a NUL or a tab makes the header foreign.
    qsizetype b = 0, e = header.size();
    while (b < e && header[b] == ' ') ++b;
    while (e > b && header[e - 1] == ' ') --e;
    // Keeps the length given to sliced() from going negative; a header of blanks alone has e - b
    // == 0 and ends here.
    if (e - b < 2) return false;
    const QByteArrayView rest = header.sliced(b, e - b - 2);
    return rest == QByteArray("KVR" + QByteArray::number(VersionMajor));
}

// Sums the sizes the forms write. In a file whose variable block has another length the later
// blocks lie elsewhere, and blockOf() finds them.
int blockOffset(Module module) {
    int at = BlocksOffset;
    for (Module m : allModules()) {
        if (m == module) break;
        at += moduleEntry(m).blockSize;
    }
    return at;
}

int projectFileSize() {
    int n = BlocksOffset;
    for (Module m : allModules()) n += moduleEntry(m).blockSize;
    return n;
}

int shortestProjectSize() {
    int n = BlocksOffset;
    for (Module m : allModules()) n += moduleEntry(m).minBlockSize;
    return n;
}

std::optional<Project> readProject(QByteArrayView bytes, QString* error,
                                   fields::BlockRefusal* refused, QStringList* warnings) {
    // The header comes first: a foreign file is refused before its blocks are looked at.
    qsizetype at = 0;
    const std::optional<ProjectHead> head = readFieldBlock<ProjectHead>(bytes, &at, refused);
    if (!head) return refuse(error);
    Project p;
    p.header = head->header;
    p.saved = head->saved;
    p.student = head->student;
    for (Module m : allModules()) {
        qsizetype n = 0;
        fields::BlockRefusal why;
        // The module gets everything from `at` to the end of the file and reports in n how much
        // belongs to it, since only it knows the length of a variable block.
        if (!p.module(m).readBlock(bytes.sliced(at), &n, &why)) {
            if (refused) {
                why.block = QString::fromLatin1(moduleKey(m));
                // The module counts the offset from the start of its own block; adding `at` makes
                // it an offset in the file.
                why.offset += at;
                *refused = why;
            }
            return refuse(error);
        }
        at += n;
    }
    // Reached only when every module's block was accepted, so a refused file carries no warnings
    // about optional blocks.
    readExtras(p, bytes.sliced(at), at, warnings);
    if (error) error->clear();
    return p;
}

ProjectRead readProjectFile(const QString& path) {
    ProjectRead read;
    const std::optional<QByteArray> bytes = readFileBytes(path, 1 << 20, &read.reason);
    if (!bytes) {
        read.failure = ProjectRead::Failure::Unreadable;
        qCInfo(lcFile).noquote()
            << QStringLiteral("cannot read %1: %2").arg(printablePath(path), read.reason);
        return read;
    }
    read.project = readProject(*bytes, nullptr, &read.refused, &read.warnings);
    if (!read.project) {
        read.failure = ProjectRead::Failure::Refused;
        qCInfo(lcFile).noquote()
            << QStringLiteral("refused %1: %2").arg(printablePath(path), refusalText(read.refused));
    }
    for (const QString& w : read.warnings)
        qCInfo(lcFile).noquote()
            << QStringLiteral("left out of %1: %2").arg(printablePath(path), w);
    return read;
}

QString refusalText(const fields::BlockRefusal& refused) {
    // readProject() names a block only for a module's refusal, so an empty name stands for the
    // head.
    const QString block = refused.block.isEmpty() ? QStringLiteral("head") : refused.block;
    return QStringLiteral("block %1, field %2, offset %3")
        .arg(block, refused.field)
        .arg(refused.offset);
}

QByteArray assembleProject(const std::array<char, HeaderSize>& header, double saved,
                           const std::array<FixedText25, 4>& student,
                           const std::vector<QByteArray>& blocks) {
    if (blocks.size() != moduleTable().size()) return {};
    for (Module m : allModules()) {
        const QByteArray& b = blocks[moduleIndex(m)];
        qsizetype n = 0;
        // A block must parse and also use up all its bytes. A reader finds the next block by the
        // parsed length, so one surplus byte would shift everything behind it.
        if (!moduleEntry(m).create()->readBlock(b, &n, nullptr) || n != b.size()) return {};
    }
    const ProjectHead head{header, saved, student};
    QByteArray out = writeFieldBlock(head);
    out.reserve(projectFileSize());
    for (const QByteArray& b : blocks) out.append(b);
    return out;
}

QByteArray assembleProject(const std::array<char, HeaderSize>& header, double saved,
                           const std::array<FixedText25, 4>& student, const Project& p) {
    std::vector<QByteArray> blocks;
    blocks.reserve(p.modules.size());
    for (Module m : allModules()) blocks.push_back(p.module(m).block());
    QByteArray out = assembleProject(header, saved, student, blocks);
    // Without this return, refused blocks would yield a result holding nothing but optional
    // frames, and callers could no longer tell the failure by its emptiness.
    if (out.isEmpty()) return out;
    // A module with no tag or with empty extra data adds no frame, so a project without such data
    // ends right after the last module's block.
    for (Module m : allModules())
        if (const char* tag = moduleEntry(m).extraTag)
            if (const QByteArray extra = p.module(m).extraBlock(); !extra.isEmpty())
                putExtra(out, tag, extra);
    return out;
}

QByteArray writeProject(const Project& p) {
    // The texts come from `student`; shownStudent does not enter here.
    return assembleProject(p.header, p.saved, p.student, p);
}

// Measures each block in turn up to the one wanted, so one that cannot be measured hides those
// behind it. The result is a view into `file` and is valid only as long as those bytes are.
QByteArrayView blockOf(QByteArrayView file, Module module) {
    qsizetype at = BlocksOffset;
    if (file.size() < at) return {};
    for (Module m : allModules()) {
        const std::optional<qsizetype> n = blockLength(m, file.sliced(at));
        if (!n) return {};
        if (m == module) return file.sliced(at, *n);
        at += *n;
    }
    return {};
}

FixedText25 studentText(const QString& text) {
    FixedText25 t;
    copyInto(t, toFixedText(text, StudentTextSize));
    return t;
}

QString studentString(const FixedText25& text) {
    return fromFixedText(viewOf(text));
}

QString studentField(const FixedText25& text) {
    const QString s = studentString(text);
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

QDateTime dateFromDays(double days) {
    // The finiteness test is needed because NaN compares false with both bounds and would pass
    // them.
    if (!std::isfinite(days) || days < kFirstDay || days > kLastDay) return {};
    // The whole part counts days from the epoch, the fraction is the time of day also before
    // it (-1.25 is 29.12.1899 06:00).
    const double whole = std::trunc(days);
    // Rounding to whole milliseconds absorbs the binary error of the fraction: 2.5 gives day 2 and
    // 43200000 ms, which is 01.01.1900 12:00.
    qint64 ms = std::llround(std::fabs(days - whole) * double(kMsPerDay));
    qint64 day = qint64(whole);
    // A fraction just short of a full day can round up to 86400000 ms, which is no valid time of
    // day: 1.999999999 does so and becomes day 2 at 0 ms.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += whole < 0 ? -1 : 1;
    }
    return QDateTime(epoch().addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double daysFromDate(const QDateTime& moment) {
    // An invalid moment gives the same 0 as midnight of the epoch, so the two cannot be told apart
    // afterwards.
    if (!moment.isValid()) return 0;
    const qint64 day = epoch().daysTo(moment.date());
    const double frac = double(moment.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before the epoch the time of day is subtracted, matching dateFromDays(): 29.12.1899 06:00
    // has day -1 and frac 0.25 and gives -1.25, where adding would give -0.75.
    return day >= 0 ? double(day) + frac : double(day) - frac;
}

}  // namespace kvr

#include "project/ProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/AppInfo.h"
#include "format/FilePaths.h"
#include "format/FixedText.h"
#include "project/ProjectFields.h"

namespace kvr {

namespace {

// Off unless asked for (QT_LOGGING_RULES="kvr.file.info=true"): the program writes no log, and
// a headless command's error stays one line.
Q_LOGGING_CATEGORY(lcFile, "kvr.file", QtWarningMsg)

// The calendar the saved date can stand for (years 100 to 9999, as the date type of the files'
// first writer).
constexpr double kFirstDay = -657434.0;
constexpr double kLastDay = 2958465.999999;
constexpr qint64 kMsPerDay = 86400000;

QDate epoch() {
    return QDate(1899, 12, 30);
}

template <std::size_t N>
void copyInto(std::array<char, N>& to, QByteArrayView from) {
    std::memcpy(to.data(), from.data(), N);
}

using fields::viewOf;

// The document holds more than the file and is no literal type: the file's size from its parts.
constexpr std::size_t headSize() {
    struct {
        std::array<char, HeaderSize> header{};
        double saved = 0;
        std::array<FixedText25, 4> student{};
    } head;
    fields::BlockFieldSize s;
    headFieldsOf(s, head);
    return s.n_;
}
static_assert(headSize() + fields::blockSize<rosna::RosnaModel>() +
                  fields::blockSize<volna::VolnaModel>() +
                  fields::blockSize<komnar::KomnarModel>() ==
              ProjectFileSize);
static_assert(HeaderSize + 8 + 4 * StudentTextSize == RosnaOffset);

// The length of the Komnar block at the start of `bytes` when it parses (and, with `exact`,
// takes exactly that many bytes).
std::optional<qsizetype> komnarBlockLength(QByteArrayView bytes, qsizetype exact = -1) {
    qsizetype n = 0;
    if (!komnar::openKomnarBlock(bytes, &n) || (exact >= 0 && n != exact)) return std::nullopt;
    return n;
}

std::optional<Project> refuse(QString* error) {
    if (error) *error = QString::fromUtf8(NotMyFileText);
    return std::nullopt;
}

}  // namespace

std::array<char, HeaderSize> currentHeader() {
    std::array<char, HeaderSize> h;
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
    if (e - b < 2) return false;
    const QByteArrayView rest = header.sliced(b, e - b - 2);
    return rest == QByteArray("KVR" + QByteArray::number(VersionMajor));
}

std::optional<Project> readProject(QByteArrayView bytes, QString* error,
                                   fields::BlockRefusal* refused) {
    // The header comes first: a foreign file is refused before its blocks are looked at.
    std::optional<Project> p = readFieldBlock<Project>(bytes, nullptr, refused);
    if (!p) return refuse(error);
    if (error) error->clear();
    return p;
}

ProjectRead readProjectFile(const QString& path) {
    ProjectRead read;
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes) {
        read.failure = ProjectRead::Failure::Unreadable;
        qCInfo(lcFile).noquote() << "cannot read" << printablePath(path);
        return read;
    }
    read.project = readProject(*bytes, nullptr, &read.refused);
    if (!read.project) {
        read.failure = ProjectRead::Failure::Refused;
        qCInfo(lcFile).noquote()
            << QStringLiteral("refused %1: %2").arg(printablePath(path), refusalText(read.refused));
    }
    return read;
}

QString refusalText(const fields::BlockRefusal& refused) {
    const QString block = refused.block.isEmpty() ? QStringLiteral("head") : refused.block;
    return QStringLiteral("block %1, field %2, offset %3")
        .arg(block, refused.field)
        .arg(refused.offset);
}

QByteArray assembleProject(const std::array<char, HeaderSize>& header, double saved,
                           const std::array<FixedText25, 4>& student, QByteArrayView rosnaBlock,
                           QByteArrayView volnaBlock, QByteArrayView komnarBlock) {
    if (rosnaBlock.size() != rosna::RosnaBlockSize || volnaBlock.size() != volna::VolnaBlockSize ||
        !komnarBlockLength(komnarBlock, komnarBlock.size()))
        return {};
    struct Head {
        const std::array<char, HeaderSize>& header;
        const double& saved;
        const std::array<FixedText25, 4>& student;
    };
    const Head head{header, saved, student};
    fields::BlockFieldWriter w;
    headFieldsOf(w, head);
    QByteArray out = w.take();
    out.reserve(ProjectFileSize);
    out.append(rosnaBlock);
    out.append(volnaBlock);
    out.append(komnarBlock);
    return out;
}

QByteArray writeProject(const Project& p) {
    return assembleProject(p.header, p.saved, p.student, rosna::saveRosnaBlock(p.rosna),
                           volna::saveVolnaBlock(p.volna), komnar::saveKomnarBlock(p.komnar));
}

QByteArrayView blockOf(QByteArrayView file, int module) {
    switch (module) {
        case 0:
            if (file.size() < RosnaOffset + rosna::RosnaBlockSize) return {};
            return file.sliced(RosnaOffset, rosna::RosnaBlockSize);
        case 1:
            if (file.size() < VolnaOffset + volna::VolnaBlockSize) return {};
            return file.sliced(VolnaOffset, volna::VolnaBlockSize);
        case 2:
            if (file.size() < KomnarOffset) return {};
            if (const auto n = komnarBlockLength(file.sliced(KomnarOffset)))
                return file.sliced(KomnarOffset, *n);
            return {};
        default:
            return {};
    }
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
    if (!std::isfinite(days) || days < kFirstDay || days > kLastDay) return {};
    // The whole part counts days from the epoch, the fraction is the time of day also before
    // it (-1.25 is 29.12.1899 06:00).
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * double(kMsPerDay));
    qint64 day = qint64(whole);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += whole < 0 ? -1 : 1;
    }
    return QDateTime(epoch().addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double daysFromDate(const QDateTime& moment) {
    if (!moment.isValid()) return 0;
    const qint64 day = epoch().daysTo(moment.date());
    const double frac = double(moment.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    return day >= 0 ? double(day) + frac : double(day) - frac;
}

std::optional<QByteArray> readFileBytes(const QString& path, qint64 limit) {
    const QByteArray native = encodePath(path);
    if (native.isEmpty() || native.contains('\0')) return std::nullopt;
    // Only a regular file: a pipe or a device named *.kvr would block or never end, so the
    // opening itself must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    QByteArray bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (ok && bytes.size() < limit) {
        char chunk[65536];
        const auto want = std::size_t(std::min<qint64>(qint64(sizeof chunk), limit - bytes.size()));
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(chunk, n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

}  // namespace kvr

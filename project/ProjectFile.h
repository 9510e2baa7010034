#pragma once
// The project file: header, moment of saving, the student's four texts, then the Rosna and
// Volna blocks of fixed length and the Komnar block, whose empty window counts make it shorter.
// Reading parses the whole file into fresh models and refuses it as a whole; saving goes through
// saveFileAtomically (AtomicWrite.h).
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "format/AtomicWrite.h"
#include "format/Fields.h"
#include "komnar/KomnarBlock.h"
#include "project/Project.h"
#include "rosna/RosnaBlock.h"
#include "volna/VolnaBlock.h"

namespace kvr {

inline constexpr int DateOffset = 16;
inline constexpr int StudentOffset = 24;
inline constexpr int RosnaOffset = StudentOffset + 4 * StudentTextSize;   // 124
inline constexpr int VolnaOffset = RosnaOffset + rosna::RosnaBlockSize;   // 544
inline constexpr int KomnarOffset = VolnaOffset + volna::VolnaBlockSize;  // 1329
// As the form writes it; a file with empty window counts is shorter (1537 bytes at least).
inline constexpr int ProjectFileSize = KomnarOffset + komnar::KomnarBlockSize;  // 1545

// Refusal of a file that is not a project of this major version, or is damaged.
inline constexpr const char* NotMyFileText =
    "Этот файл не для меня или не моей версии! Я его загрузить не могу!";
// Refusal of a name without ".kvr" or of a file that does not exist.
inline constexpr const char* NotKvrNameText = "Этот файл не для меня, найди другой!";
inline constexpr const char* NotSavedText =
    "Файл не сохранён. Попробуйте записать под другим именем.";

// "KVR1.0" padded with blanks to 16 bytes.
std::array<char, HeaderSize> currentHeader();
// Whether a header belongs to this major version: blanks trimmed from both ends, the last two
// characters dropped, the rest reads "KVR" and the major version ("KVR1.7" yes, "KVR1.10" no).
bool headerAccepted(QByteArrayView header);

// The whole project, or nullopt (the message in *error, the place in *refused) for a wrong
// header or a block its module refuses (a file that ends before its Komnar block is complete
// included). The Komnar block is read by its content; bytes after it are ignored.
std::optional<Project> readProject(QByteArrayView bytes, QString* error = nullptr,
                                   fields::BlockRefusal* refused = nullptr);

// A project file read whole, as the window's open command and the headless commands read it;
// the document is not touched, so a refused file changes nothing.
struct ProjectRead {
    enum class Failure { None, Unreadable, Refused };
    std::optional<Project> project;
    Failure failure = Failure::None;
    fields::BlockRefusal refused;  // where a Refused file was refused
};
// Reads `path` (a name as FilePaths.h holds it). A failure is logged under "kvr.file" (off
// unless asked for: QT_LOGGING_RULES="kvr.file.info=true") with what was refused.
ProjectRead readProjectFile(const QString& path);
// "block komnar, field WindowCount[2], offset 1421" (the head is "block head").
QString refusalText(const fields::BlockRefusal& refused);
// The file of the project: ProjectFileSize bytes when the window counts are as the form holds
// them.
QByteArray writeProject(const Project& project);

// The container around blocks that the forms wrote; an empty result when a block is not one of
// its module (then nothing must be written).
QByteArray assembleProject(const std::array<char, HeaderSize>& header, double saved,
                           const std::array<FixedText25, 4>& student, QByteArrayView rosnaBlock,
                           QByteArrayView volnaBlock, QByteArrayView komnarBlock);

// The block of module m (0 Rosna, 1 Volna, 2 Komnar) in a file already read; empty when the
// file holds no such block.
QByteArrayView blockOf(QByteArrayView file, int module);

// Fixed texts of the student: the box text cut or padded to 25 bytes, and back as stored.
FixedText25 studentText(const QString& text);
QString studentString(const FixedText25& text);
// The field as opening puts it into its box: blanks (only they) trimmed from both ends.
QString studentField(const FixedText25& text);

// Days since 30.12.1899 (as the saved date) to local time and back. An invalid moment for a
// date that is not finite or lies outside any calendar.
QDateTime dateFromDays(double days);
double daysFromDate(const QDateTime& moment);

// Reads at most `limit` bytes of a regular file (a name as FilePaths.h holds it); nullopt when
// it is none or cannot be opened or read (the file is only read, so a read-only file opens).
std::optional<QByteArray> readFileBytes(const QString& path, qint64 limit = 1 << 20);

}  // namespace kvr

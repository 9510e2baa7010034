#pragma once
// The project file: header, moment of saving, the student's four texts, then each registered
// module's block in the table's order (a block may be of variable length), then the modules'
// optional blocks, each with its tag and length. Reading parses the whole file into fresh
// models and refuses it as a whole; saving goes through saveFileAtomically (AtomicWrite.h).
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "format/AtomicWrite.h"
#include "format/Fields.h"
#include "project/Project.h"

namespace kvr {

inline constexpr int DateOffset = 16;
inline constexpr int StudentOffset = 24;
// Where the first module's block begins.
inline constexpr int BlocksOffset = StudentOffset + 4 * StudentTextSize;  // 124
// Where a module's block begins in a file as the forms write it.
int blockOffset(Module module);
// The file as the forms write it (the three modules: 1545 bytes), and the shortest file a
// project can be (every block at its shortest).
int projectFileSize();
int shortestProjectSize();
// The length of the optional blocks' frame: the tag, then the length of the bytes that follow.
inline constexpr int ExtraTagSize = 4;
inline constexpr int ExtraHeadSize = ExtraTagSize + 4;

// Refusal of a file that is not a project of this major version, or is damaged.
inline constexpr const char* NotMyFileText =
    "Этот файл не для меня или не моей версии! Я его загрузить не могу!";
// Refusal of a name without ".kvr" or of a file that does not exist.
inline constexpr const char* NotKvrNameText = "Этот файл не для меня, найди другой!";
// Opening a file whose optional blocks after the three could not be taken (cut, or written by
// a later version).
inline constexpr const char* ExtraBlockSkippedText =
    "Файл открыт без части дополнительных данных: они повреждены или записаны другой версией "
    "программы. При сохранении они не будут записаны.";
inline constexpr const char* NotSavedText =
    "Файл не сохранён. Попробуйте записать под другим именем.";

// "KVR1.0" padded with blanks to 16 bytes.
std::array<char, HeaderSize> currentHeader();
// Whether a header belongs to this major version: blanks trimmed from both ends, the last two
// characters dropped, the rest reads "KVR" and the major version ("KVR1.7" yes, "KVR1.10" no).
bool headerAccepted(QByteArrayView header);

// The whole project, or nullopt (the message in *error, the place in *refused) for a wrong
// header or a block its module refuses (a file that ends before its last block is complete
// included). After the modules' blocks come the optional blocks: one that is cut, unknown or
// refused by its module is left out with a line in *warnings, and the file opens.
std::optional<Project> readProject(QByteArrayView bytes, QString* error = nullptr,
                                   fields::BlockRefusal* refused = nullptr,
                                   QStringList* warnings = nullptr);

// A project file read whole, as the window's open command and the headless commands read it;
// the document is not touched, so a refused file changes nothing.
struct ProjectRead {
    enum class Failure { None, Unreadable, Refused };
    std::optional<Project> project;
    Failure failure = Failure::None;
    fields::BlockRefusal refused;  // where a Refused file was refused
    QStringList warnings;          // the optional blocks left out
};
// Reads `path` (a name as FilePaths.h holds it). A failure is logged under "kvr.file" (off
// unless asked for: QT_LOGGING_RULES="kvr.file.info=true") with what was refused.
ProjectRead readProjectFile(const QString& path);
// "block komnar, field WindowCount[2], offset 1421" (the head is "block head").
QString refusalText(const fields::BlockRefusal& refused);
// The file of the project: projectFileSize() bytes when the blocks are as the forms write them.
QByteArray writeProject(const Project& project);

// The container around blocks that the forms wrote, one per module in the table's order; an
// empty result when a block is not one of its module (then nothing must be written).
QByteArray assembleProject(const std::array<char, HeaderSize>& header, double saved,
                           const std::array<FixedText25, 4>& student,
                           const std::vector<QByteArray>& blocks);
// The same around the blocks of a document (its optional blocks included).
QByteArray assembleProject(const std::array<char, HeaderSize>& header, double saved,
                           const std::array<FixedText25, 4>& student, const Project& blocks);

// The block of a module in a file already read; empty when the file holds no such block.
QByteArrayView blockOf(QByteArrayView file, Module module);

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

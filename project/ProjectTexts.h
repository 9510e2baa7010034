#pragma once
// What the document says to the user about a project file, in one place for a translation.

namespace kvr {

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
// After the key of a header that build would not write.
inline constexpr const char* HeaderRefusalText =
    "заголовок, который программа не откроет (нужен «KVR%1.» и одна цифра)";

}  // namespace kvr

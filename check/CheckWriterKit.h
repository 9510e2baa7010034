#pragma once
// What the writers of the group check share (CheckWriters.h): number and date texts, the reason
// of a refusal in short. Only the writers include it.
#include <QDateTime>
#include <QLocale>
#include <QString>

#include "base/Text.h"
#include "check/GroupCheck.h"

namespace kvr::checkwriters {

// The shortest text that reads back to the same 32-bit value, with the locale's separator; a
// negative zero is a zero.
QString shortestText(float v, const QLocale& locale);
QString patternText(float v, const char* pattern, const QLocale& locale);
QString isoDate(const QDateTime& d, QChar between);
bool hasDate(const CheckRecord& r);
// A terminal must never receive a control character from a file name or a stored text.
QString terminalText(QString s);
// A refused calculation's reason without the words every refusal ends with.
QString shortReason(const QString& message);

}  // namespace kvr::checkwriters

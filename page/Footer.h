#pragma once
// The page footer every report draws last, and the clock it prints.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

namespace kvr {

class ReportSurface;

void prnAutors(ReportSurface& surface);

// The local date and time in the locale's general date format (date and time with seconds).
QString generalDateText(const QDateTime& moment, const QLocale& locale = QLocale());

// The moment the footer prints; tests fix it.
QDateTime reportNow();
void setReportClock(std::function<QDateTime()> clock);

}  // namespace kvr

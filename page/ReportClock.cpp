// The footer's clock and date text apart from its drawing: the headless commands that draw
// nothing print dates too.
#include "page/Footer.h"

namespace kvr {

namespace {
std::function<QDateTime()>& clock() {
    static std::function<QDateTime()> c;
    return c;
}
}  // namespace

QDateTime reportNow() {
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setReportClock(std::function<QDateTime()> c) {
    clock() = std::move(c);
}

QString generalDateText(const QDateTime& moment, const QLocale& locale) {
    // The long time format may carry a time-zone name; the general date has none.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(moment.time(), timeFormat);
}

}  // namespace kvr

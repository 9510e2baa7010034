#include "page/Footer.h"

#include "base/AppInfo.h"
#include "page/MeasureSurface.h"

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

double footerTop(ReportSurface& surface) {
    const double size = surface.fontSize();
    surface.setFontSize(5);
    const double top = surface.rangeHeight() - 3 * surface.textWidth(QStringLiteral("1"));
    surface.setFontSize(size);
    return top;
}

void prnAutors(ReportSurface& surface) {
    surface.setFontSize(5);
    surface.setCurrentY(surface.rangeHeight() - 3 * surface.textWidth(QStringLiteral("1")));
    const QString authors;  // the authors' mark is left empty
    surface.print({QStringLiteral("Программа расчётов KVR. ") + authors +
                   QStringLiteral("Версия: ") + QString::fromUtf8(kvr::VersionText) +
                   QStringLiteral("  ") +
                   kvr::generalDateText(kvr::reportNow(), surface.locale())});
}

}  // namespace kvr

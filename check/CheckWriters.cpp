/*
 * Picks the writer for a check's output and sums up its counts in one line. checkFormatOf() turns
 * a file name into the format that checkOutput() branches on; of the three writers only the HTML
 * one is given the path.
 */
#include "check/CheckWriters.h"

#include <QFileInfo>

#include "check/CheckColumns.h"
#include "check/CheckTexts.h"
#include "check/CheckWriterKit.h"

namespace kvr {

using namespace checktext;

using namespace checkwriters;

std::optional<CheckFormat> checkFormatOf(const QString& path) {
    // Only the part after the last dot counts, so "group.v2.CSV" gives "csv".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) return CheckFormat::Csv;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return CheckFormat::Html;
    if (suffix == QLatin1String("json")) return CheckFormat::Json;
    return std::nullopt;
}

QString summaryLine(const CheckSummary& s) {
    QString line =
        u(FilesSummary).arg(s.files).arg(s.read).arg(s.files - s.read) + QLatin1Char('.');
    for (Module m : allModules()) {
        line +=
            QLatin1Char(' ') + u(ModuleDoneText).arg(u(moduleName(m))).arg(s.ok[moduleIndex(m)]);
        // A module without a pass rule shows only how many calculations were done.
        if (hasPassRule(m)) line += u(PassCount).arg(s.pass[moduleIndex(m)]);
        line += QLatin1Char('.');
    }
    return line;
}

QByteArray checkOutput(CheckFormat format, const CheckResult& result, const QLocale& locale,
                       const QString& path) {
    switch (format) {
        case CheckFormat::Csv:
            return checkCsv(result, locale);
        case CheckFormat::Html:
            return checkHtml(result, locale, path);
        // JSON leaves the switch for the return below, so the function returns a value on every
        // path.
        case CheckFormat::Json:
            break;
    }
    return checkJson(result);
}

}  // namespace kvr

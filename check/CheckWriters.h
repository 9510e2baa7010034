#pragma once
// The outputs of the group check: the table for a terminal, JSON, CSV for a spreadsheet and a
// self-contained HTML page. `kvr check` and the group check window write through these.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <optional>

#include "check/GroupCheck.h"

namespace kvr {

enum class CheckFormat { Csv, Html, Json };
// By the extension (any case); nullopt for any other.
std::optional<CheckFormat> checkFormatOf(const QString& path);

// One line: files, read, and per module the calculations done (and the Rosna passes).
QString summaryLine(const CheckSummary& summary);

// The terminal table: columns aligned by what a terminal shows (characters, not bytes), Russian
// headings, then the summary line.
QString checkTable(const CheckResult& result, const QLocale& locale);

// {"files": [record, …], "summary": {…}}, numbers as `kvr calc` writes them.
QByteArray checkJson(const CheckResult& result);

// RFC 4180 with ";" between fields, CRLF, UTF-8 with a byte-order mark, the locale's decimal
// separator; one header line, one line per record with every key result.
QByteArray checkCsv(const CheckResult& result, const QLocale& locale);

// One page with no outside resources: the summary, then every key result in a table sorted by a
// click on a heading. `htmlPath` is where it will stand, so that the file names link to the
// records' PDFs.
QByteArray checkHtml(const CheckResult& result, const QLocale& locale,
                     const QString& htmlPath = QString());

QByteArray checkOutput(CheckFormat format, const CheckResult& result, const QLocale& locale,
                       const QString& path);

// How many columns a terminal gives the text (a wide character two, a combining mark none).
int displayWidth(const QString& text);

}  // namespace kvr

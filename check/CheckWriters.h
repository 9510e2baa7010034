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
// headings, a refused calculation's reason under its file, then each group of files with the
// same input and the summary line. Within `width` columns when it is more than 0: shorter
// headings, the values on a line of their own under each file, or one block per file, as the
// width allows; 0 gives the whole table on one line per file.
QString checkTable(const CheckResult& result, const QLocale& locale, int width = 0);

// {"files": [record, …], "same_input": {module: [group, …]}, "summary": {…}}, numbers as
// `kvr calc` writes them.
QByteArray checkJson(const CheckResult& result);

// RFC 4180 with ";" between fields, CRLF, UTF-8 with a byte-order mark, the locale's decimal
// separator; one header line, one line per record with every key result and each module's
// group of the same input and its size.
QByteArray checkCsv(const CheckResult& result, const QLocale& locale);

// One page with no outside resources: the summary, every key result in a table sorted by a
// click on a heading, then the members of each group of the same input. `htmlPath` is where it will
// stand, so that the file names link to the records' PDFs.
QByteArray checkHtml(const CheckResult& result, const QLocale& locale,
                     const QString& htmlPath = QString());

QByteArray checkOutput(CheckFormat format, const CheckResult& result, const QLocale& locale,
                       const QString& path);

// How many columns a terminal gives the text (a wide character two, a combining mark none).
int displayWidth(const QString& text);

}  // namespace kvr

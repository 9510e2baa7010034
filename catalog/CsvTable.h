#pragma once
// The cells of a spreadsheet's CSV text: ";" between cells, quotes as RFC 4180 allows them,
// UTF-8 with or without a byte-order mark or else Windows-1251, CRLF, LF or CR line ends.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace kvr {

enum class CsvEncoding { Utf8, Windows1251 };

struct CsvRecord {
    int line = 0;  // the physical line (from 1) where the record begins
    QStringList cells;
};

// A remark of the reader: where (line from 1, cell from 1; 0: the whole line) and what.
struct CsvRemark {
    int line = 0;
    int column = 0;
    QString text;
};

// What a reader says of the text as a whole, besides its cells.
struct CsvText {
    // Non-empty when the text cannot be read as a table at all (UTF-16, a quote never
    // closed); `fatal` says where.
    QString error;
    CsvRemark fatal;
    // What was read all the same, but not as written (characters after a closing quote).
    std::vector<CsvRemark> remarks;
    // How the text was written, so that a line added to it matches.
    bool byteOrderMark = false;
    CsvEncoding encoding = CsvEncoding::Utf8;
    QByteArray lineEnd = "\r\n";
    bool endsWithLineEnd = true;
};

struct CsvTable : CsvText {
    std::vector<CsvRecord> records;
};

// The cells as views of one decoded text: a catalogue of 100 000 rows has close to a million
// cells, and only the few an entry keeps need their own string.
struct CsvCells : CsvText {
    struct Span {
        qsizetype start = 0, size = 0;
    };
    struct Row {
        int line = 0;  // as CsvRecord's
        qsizetype first = 0, count = 0;
    };
    QString text;  // decoded, each quoted cell unquoted where it stood
    std::vector<Span> spans;
    std::vector<Row> rows;

    QStringView cell(const Row& r, qsizetype i) const {
        const Span s = spans[std::size_t(r.first + i)];
        return QStringView(text).sliced(s.start, s.size);
    }
    QStringList cells(const Row& r) const;
};

CsvCells readCsvCells(QByteArrayView bytes);
CsvTable readCsv(QByteArrayView bytes);

// One record as a line of CSV with ";" (a cell quoted when it must be), without the line end.
QByteArray csvLine(const QStringList& cells);

}  // namespace kvr

#include "catalog/CsvTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "format/FixedText.h"

namespace kvr {

namespace {

// The offset of the first byte that is no part of a well-formed UTF-8 character, or -1.
qsizetype firstBadUtf8(QByteArrayView b) {
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(b[i]); };
    qsizetype i = 0;
    while (i < b.size()) {
        // Eight bytes at a time while they are ASCII, as most of a catalogue is.
        while (i + 8 <= b.size()) {
            std::uint64_t word;
            std::memcpy(&word, b.data() + i, 8);
            if (word & 0x8080808080808080u) break;
            i += 8;
        }
        if (i >= b.size()) break;
        const unsigned c = at(i);
        int more = 0;
        unsigned min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            // Two bytes (all of Cyrillic): never too long, never a surrogate.
            if (i + 1 >= b.size() || (at(i + 1) & 0xC0) != 0x80) return i;
            i += 2;
            continue;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            min = 0x10000;
        } else {
            return i;
        }
        if (i + more >= b.size()) return i;
        unsigned code = c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const unsigned d = at(i + k);
            if ((d & 0xC0) != 0x80) return i;
            code = (code << 6) | (d & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        i += more + 1;
    }
    return -1;
}

// Why the text is UTF-16 (a byte-order mark, or the zero bytes of ASCII characters written in
// two bytes); empty when it is not.
QString utf16Text(QByteArrayView b) {
    const QString save =
        QStringLiteral(": сохраните его как CSV в кодировке UTF-8 или Windows-1251");
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF"))
        return QStringLiteral("файл в кодировке UTF-16") + save;
    const qsizetype n = std::min<qsizetype>(b.size(), 4096);
    if (n < 4) return QString();
    qsizetype zeros = 0;
    for (qsizetype i = 0; i < n; ++i) zeros += b[i] == 0;
    if (zeros * 4 >= n)
        return QStringLiteral("похоже, файл в кодировке UTF-16 (без метки порядка байтов)") + save;
    return QString();
}

}  // namespace

QStringList CsvCells::cells(const Row& r) const {
    QStringList out;
    out.reserve(r.count);
    for (qsizetype i = 0; i < r.count; ++i) out << cell(r, i).toString();
    return out;
}

CsvCells readCsvCells(QByteArrayView bytes) {
    CsvCells t;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        t.byteOrderMark = true;
        bytes = bytes.sliced(3);
    }
    if (const QString why = utf16Text(bytes); !why.isEmpty()) {
        t.error = why;
        t.fatal = {1, 0, t.error};
        return t;
    }
    QString& text = t.text;
    // Cyrillic text in Windows-1251 is almost never valid UTF-8: a file that is not is the
    // code page a Russian spreadsheet saves by default.
    if (firstBadUtf8(bytes) >= 0) {
        t.encoding = CsvEncoding::Windows1251;
        text = decodeCp1251(bytes);
    } else {
        text = QString::fromUtf8(bytes);
    }
    if (const qsizetype lf = text.indexOf(QLatin1Char('\n')); lf >= 0)
        t.lineEnd = lf > 0 && text.at(lf - 1) == QLatin1Char('\r') ? "\r\n" : "\n";
    else if (text.contains(QLatin1Char('\r')))
        t.lineEnd = "\r";
    t.endsWithLineEnd =
        text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));

    // A cell's characters are moved down over its quotes where it stands: what is written is
    // never ahead of what is read, and a cell without quotes is not moved at all.
    char16_t* const d = reinterpret_cast<char16_t*>(text.data());
    const qsizetype n = text.size();
    {
        // Rows are as wide as the first, mostly; a guess that is no limit.
        const qsizetype firstLine = text.indexOf(QLatin1Char('\n'));
        const qsizetype width =
            firstLine < 0 ? 1 : QStringView(text).first(firstLine).count(QLatin1Char(';')) + 1;
        const qsizetype lines = firstLine < 0 ? 1 : n / (firstLine + 1) + 1;
        t.spans.reserve(std::size_t(std::min<qsizetype>(lines * width, n + 1)));
        t.rows.reserve(std::size_t(std::min<qsizetype>(lines, n + 1)));
    }
    int line = 1;
    CsvCells::Row row{line, 0, 0};
    bool quoted = false;     // inside a quoted cell
    bool wasQuoted = false;  // the cell began with a quote that has closed
    bool remarked = false;   // the cell has its remark already
    int quoteLine = 0;
    bool pending = false;      // something of a record has been read
    qsizetype cellStart = -1;  // where the cell's characters stand; -1: none yet
    qsizetype w = 0;           // where its next character goes
    const auto add = [&](qsizetype i) {
        if (cellStart < 0) cellStart = w = i;
        if (w != i) d[w] = d[i];
        ++w;
    };
    const auto endCell = [&] {
        t.spans.push_back(cellStart < 0 ? CsvCells::Span{}
                                        : CsvCells::Span{cellStart, w - cellStart});
        ++row.count;
        cellStart = -1;
        wasQuoted = false;
        remarked = false;
    };
    const auto endRecord = [&] {
        endCell();
        t.rows.push_back(row);
        row = CsvCells::Row{line, qsizetype(t.spans.size()), 0};
        pending = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && d[i + 1] == u'"') {
                    add(i);
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                add(i);
                if (c == u'\n' || (c == u'\r' && !(i + 1 < n && d[i + 1] == u'\n'))) ++line;
            }
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n') ++i;
            ++line;
            endRecord();
            continue;
        }
        pending = true;
        if (c != u';' && c != u'"' && !wasQuoted) {
            // The rest of a plain cell's run: nothing in it to look at one by one.
            qsizetype j = i + 1;
            // Letters stand above ';' in the code table: only the rest are compared.
            while (j < n && (d[j] > u';' ||
                             (d[j] != u';' && d[j] != u'"' && d[j] != u'\r' && d[j] != u'\n')))
                ++j;
            if (cellStart < 0) cellStart = w = i;
            if (w != i) std::memmove(d + w, d + i, std::size_t(j - i) * sizeof(char16_t));
            w += j - i;
            i = j - 1;
            continue;
        }
        if (c == u';') {
            endCell();
        } else if (c == u'"' && cellStart < 0 && !wasQuoted) {
            quoted = true;
            quoteLine = line;
        } else {
            if (wasQuoted && !remarked) {
                t.remarks.push_back({row.line, int(row.count) + 1,
                                     QStringLiteral("после закрывающей кавычки стоят ещё знаки; "
                                                    "они прочитаны как часть ячейки")});
                remarked = true;
            }
            add(i);
        }
    }
    if (quoted) {
        t.error = QStringLiteral("кавычка, открытая в этой строке, не закрыта до конца файла");
        t.fatal = {quoteLine, int(row.count) + 1, t.error};
        t.rows.clear();
        t.spans.clear();
        return t;
    }
    if (pending || cellStart >= 0 || row.count > 0 || wasQuoted) endRecord();
    return t;
}

CsvTable readCsv(QByteArrayView bytes) {
    CsvCells cells = readCsvCells(bytes);
    CsvTable t;
    t.records.reserve(cells.rows.size());
    for (const CsvCells::Row& r : cells.rows) t.records.push_back({r.line, cells.cells(r)});
    static_cast<CsvText&>(t) = std::move(static_cast<CsvText&>(cells));
    return t;
}

QByteArray csvLine(const QStringList& cells) {
    QByteArray out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ';';
        const QString& s = cells[i];
        // Besides the separator, quotes and line breaks, a space at either end calls for quotes.
        // Inner quotes are doubled: 5" becomes "5""".
        const bool quote = s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) ||
                           s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')) ||
                           s.startsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char(' '));
        if (quote)
            out +=
                '"' + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8() + '"';
        else
            out += s.toUtf8();
    }
    return out;
}

}  // namespace kvr

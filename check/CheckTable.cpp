// The group check as a table on a terminal.
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <charconv>
#include <cmath>

#include "base/AppInfo.h"
#include "check/CheckColumns.h"
#include "check/CheckTexts.h"
#include "check/CheckWriterKit.h"
#include "check/CheckWriters.h"
#include "format/JsonValues.h"
#include "format/NumberText.h"
#include "page/Footer.h"

namespace kvr {

using namespace checktext;

using namespace checkwriters;

namespace {

// Lays the group check out as plain text for a terminal of a given width. checkTable first turns
// every record into finished strings, then measures the columns, chooses one of three layouts and
// prints the rows, the groups of same input and the summary. The measuring has to wait for the
// strings, because the widths come from them. Padding and line breaking both count with
// displayWidth, in terminal columns and not in characters, so wide and combining characters stay
// aligned. There is one row per record in the same order, which lets the groups find their names
// by record index.
QString padded(const QString& s, int width, bool right) {
    const QString fill(std::max(0, width - displayWidth(s)), QLatin1Char(' '));
    return right ? fill + s : s + fill;
}

// The text in lines of at most `width` columns (0: one line), broken at blanks; the lines after
// the first start with `indent` blanks. A word longer than a line stands alone on its line.
QString fitted(const QString& text, int width, int indent = 0) {
    // The result ends with a line break in either case, so callers add none.
    if (width <= 0 || displayWidth(text) <= width) return text + QLatin1Char('\n');
    const QString lead(indent, QLatin1Char(' '));
    QString out, line;
    int used = 0;
    bool start = true;  // nothing on the line yet but its indent
    // The split keeps empty parts, so blanks at the start of a text survive and callers can indent
    // the first line with them.
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const int w = displayWidth(word);
        // The 1 is the blank before the word. With width 6 and indent 2, "aa bbb cc" fills the
        // first line exactly with "aa bbb" (2 + 1 + 3), and "cc" moves to the next line behind two
        // blanks.
        if (!start && used + 1 + w > width) {
            out += line + QLatin1Char('\n');
            line = lead;
            used = indent;
            start = true;
        }
        if (!start) {
            line += QLatin1Char(' ');
            ++used;
        }
        line += word;
        used += w;
        start = false;
    }
    return out + line + QLatin1Char('\n');
}

// A terminal heading on two lines: the words but the last above, the last below.
std::pair<QString, QString> twoLines(const QString& head) {
    // "a b c" gives "a b" above and "c" below. A single word goes below, next to the values, with
    // nothing above it.
    const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) return {QString(), head};
    return {head.left(blank), head.mid(blank + 1)};
}

// One record as a terminal shows it.
struct TerminalRecord {
    QString file;
    QString unreadable;  // why it was not read; empty when it was
    QString student, group;
    QStringList values;      // one per value column
    QStringList refusals;    // a line per refused module
    QStringList blockLines;  // the lines of its block on a narrow terminal
};

// ---- CSV ----

}  // namespace

// Counts the terminal columns of a text. It works on whole code points, so a surrogate pair counts
// as one character. Marks that combine with the letter before them and format characters such as
// direction marks take no column, and the East Asian and emoji ranges take two: "e" with a
// combining accent is 1, U+4E2D is 2.
int displayWidth(const QString& text) {
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category cat = QChar::category(c);
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing ||
            cat == QChar::Other_Format)
            continue;
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
                          (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

// Returns the whole output as one string. A width of 0 or less means no limit, and then the plain
// table is always used.
QString checkTable(const CheckResult& result, const QLocale& locale, int width) {
    const std::vector<const CheckColumn*> columns = checkColumns(OnTerminal);
    // The file, the student and the group lead; the values follow.
    constexpr int kLead = 3;
    const int count = int(columns.size());

    std::vector<TerminalRecord> rows;
    rows.reserve(result.records.size());
    for (const CheckRecord& r : result.records) {
        TerminalRecord t;
        t.file = isolatedName(r.file);
        // An unread record has no values at all, so the code below has to test unreadable before
        // it touches them.
        if (!r.read()) {
            t.unreadable = terminalText(u(UnreadLowerPrefix) + r.error);
            rows.push_back(std::move(t));
            continue;
        }
        t.student = terminalText(r.student);
        t.group = terminalText(r.group);
        std::optional<Module> refusedShown;
        // Each turn must add exactly one value, even an empty one, since later code finds the
        // value of column c at c - kLead. The first three columns have to be the file, the student
        // and the group.
        for (int i = kLead; i < count; ++i) {
            const CheckColumn& c = *columns[std::size_t(i)];
            if (c.module && !r.module(*c.module).ok) {
                // The module's first column says so, and a line of its own gives the reason.
                const bool first = refusedShown != c.module;
                refusedShown = c.module;
                t.values << (first ? u(ErrorCell) : QString());
                if (first) {
                    const QString why = u(moduleName(*c.module)) + u(ModuleNotCalculatedText) +
                                        shortReason(r.module(*c.module).message);
                    t.refusals << why;
                    t.blockLines << why;
                }
                continue;
            }
            QString v;
            if (c.field == CheckField::Verdict) {
                v = verdictText(columnPass(c, r));
            } else if (c.field == CheckField::SameInput) {
                v = sameInputText(result, r);
            } else if (const std::optional<float> n = columnNumber(c, r)) {
                v = patternText(*n, c.pattern, locale);
            }
            t.values << v;
            // A block names each value itself, so empty ones can be left out there; in the table
            // they must keep their place.
            if (!v.isEmpty()) t.blockLines << c.terminal + u(": ") + v;
        }
        rows.push_back(std::move(t));
    }

    QStringList heads;
    for (const CheckColumn* c : columns) heads << c->terminal;
    // Measures each column as the widest of its heading and its cells. With split the heading
    // counts as two lines, and only the longer of them matters.
    const auto widths = [&](bool split) {
        std::vector<int> w(std::size_t(count), 0);
        for (int c = 0; c < count; ++c) {
            const auto [above, below] = twoLines(heads[c]);
            w[std::size_t(c)] =
                split ? std::max(displayWidth(above), displayWidth(below)) : displayWidth(heads[c]);
        }
        for (const TerminalRecord& t : rows) {
            w[0] = std::max(w[0], displayWidth(t.file));
            // An unreadable file's reason runs on past the columns and widens none of them.
            if (!t.unreadable.isEmpty()) continue;
            w[1] = std::max(w[1], displayWidth(t.student));
            w[2] = std::max(w[2], displayWidth(t.group));
            for (int c = kLead; c < count; ++c)
                w[std::size_t(c)] = std::max(w[std::size_t(c)], displayWidth(t.values[c - kLead]));
        }
        return w;
    };
    // The width of the columns from `from` up to but not including `to`, with two blanks between
    // neighbours: 10, 5 and 4 make 19 + 4 = 23.
    const auto span = [](const std::vector<int>& w, int from, int to) {
        int sum = 2 * (to - from - 1);
        for (int c = from; c < to; ++c) sum += w[std::size_t(c)];
        return sum;
    };

    // The whole table when it fits (or nothing limits it), with two-line headings when only
    // they make it fit; then the values on a line of their own under each file; on a narrow
    // terminal a block per file.
    enum class Layout { Table, TwoLines, Blocks };
    bool split = false;
    std::vector<int> w = widths(false);
    // Split headings are tried only when the one-line table is too wide. They stay in use even if
    // the table still does not fit, so the values on lines of their own profit from the narrower
    // columns too.
    if (width > 0 && span(w, 0, count) > width) {
        w = widths(true);
        split = true;
    }
    constexpr int kIndent = 4;
    // With leading columns of 20, 12 and 6 and three values of 8, the table needs 72 columns and
    // the indented values 4 + 28 = 32. A width of 80 thus gives the table, 60 the two lines and 30
    // the blocks.
    const Layout layout = width <= 0 || span(w, 0, count) <= width   ? Layout::Table
                          : kIndent + span(w, kLead, count) <= width ? Layout::TwoLines
                                                                     : Layout::Blocks;

    // Prints cells that belong to the columns starting at `from`; a caller that passes part of a
    // row must pass the matching start, or widths and alignment come from other columns.
    const auto line = [&](const QStringList& cells, int from, int indent) {
        QString out(indent, QLatin1Char(' '));
        for (int k = 0; k < cells.size(); ++k) {
            const int c = from + k;
            const bool last = k == cells.size() - 1;
            const bool number = columns[std::size_t(c)]->isNumber();
            // Numbers are set to the right, so even the last one needs its padding; a last text
            // cell does not.
            out += last && !number ? cells[k] : padded(cells[k], w[std::size_t(c)], number);
            if (!last) out += QStringLiteral("  ");
        }
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
        return out + QLatin1Char('\n');
    };
    const auto headLines = [&](int from, int indent) {
        const QStringList part = heads.mid(from);
        if (!split) return line(part, from, indent);
        QStringList above, below;
        for (const QString& h : part) {
            const auto [a, b] = twoLines(h);
            above << a;
            below << b;
        }
        QString top = line(above, from, indent);
        // When all the headings of this part are single words the upper line is empty and is left
        // out.
        return (top.trimmed().isEmpty() ? QString() : top) + line(below, from, indent);
    };
    // The first line of a record in the two-line layout. If the three leading columns do not fit
    // next to each other, they are given up and the texts run on, broken at blanks.
    const auto leadLine = [&](const TerminalRecord& t) {
        if (!t.unreadable.isEmpty())
            return fitted(padded(t.file, w[0], false) + QStringLiteral("  ") + t.unreadable, width,
                          kIndent);
        if (span(w, 0, kLead) <= width) return line({t.file, t.student, t.group}, 0, 0);
        return fitted(t.file + QStringLiteral("  ") + t.student + QStringLiteral("  ") + t.group,
                      width, kIndent);
    };

    QString out;
    switch (layout) {
        case Layout::Table:
            out += headLines(0, 0);
            for (const TerminalRecord& t : rows) {
                if (!t.unreadable.isEmpty()) {
                    // The indent is the file column plus its gap, so the further lines of a reason
                    // start below its first word: with a file column of 20 they begin after 22
                    // blanks.
                    out += fitted(padded(t.file, w[0], false) + QStringLiteral("  ") + t.unreadable,
                                  width, w[0] + 2);
                    continue;
                }
                out += line(QStringList{t.file, t.student, t.group} + t.values, 0, 0);
                for (const QString& why : t.refusals)
                    out += fitted(QStringLiteral("  ") + why, width, kIndent);
            }
            break;
        case Layout::TwoLines:
            out += line(heads.mid(0, kLead), 0, 0);
            out += headLines(kLead, kIndent);
            for (const TerminalRecord& t : rows) {
                out += leadLine(t);
                // An unread file is complete with its first line, which already carries the
                // reason.
                if (!t.unreadable.isEmpty()) continue;
                out += line(t.values, kLead, kIndent);
                for (const QString& why : t.refusals)
                    out += fitted(QString(kIndent, QLatin1Char(' ')) + why, width, kIndent + 2);
            }
            break;
        case Layout::Blocks:
            // The blocks have no heading lines, because each value line starts with its own
            // heading.
            for (const TerminalRecord& t : rows) {
                out += fitted(t.file, width, 2);
                if (!t.unreadable.isEmpty()) {
                    out += fitted(QStringLiteral("  ") + t.unreadable, width, kIndent);
                } else {
                    // The trim removes the separator when the student or the group is empty; when
                    // both are, no line is printed.
                    const QString who =
                        QStringList{t.student, t.group}.join(QStringLiteral("  ")).trimmed();
                    if (!who.isEmpty()) out += fitted(QStringLiteral("  ") + who, width, kIndent);
                    for (const QString& l : t.blockLines)
                        out += fitted(QStringLiteral("  ") + l, width, kIndent);
                }
                out += QLatin1Char('\n');
            }
            break;
    }

    // Each group's members once, after the table.
    QString groups;
    for (Module m : allModules()) {
        const std::vector<SameInputGroup>& list = result.sameInput[std::size_t(m)];
        for (std::size_t n = 0; n < list.size(); ++n) {
            groups += fitted(sameGroupCaption(m, int(n + 1), list[n]) + QLatin1Char(':'), width, 2);
            // The group holds record indices, and rows has an entry for each record, read or not,
            // so the same index gives the name.
            for (int i : list[n])
                groups += fitted(QStringLiteral("  ") + rows[std::size_t(i)].file, width, kIndent);
        }
    }
    if (!groups.isEmpty()) {
        // The blocks already end with an empty line; the other layouts need one before the groups.
        if (layout != Layout::Blocks) out += QLatin1Char('\n');
        out += fitted(sameInputHeading(), width) + groups + QLatin1Char('\n');
    }
    out += fitted(summaryLine(result.summary), width);
    return out;
}

}  // namespace kvr

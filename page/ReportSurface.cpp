/*
 * Turns print lists into positioned runs of text, leaving measuring and drawing to the concrete
 * surface's virtual methods. Printing shares one current position: a run is drawn there and moves
 * x on by its width, while a line end resets x and moves y down. Wrapped column text is first cut
 * into pieces that fit and then goes through the same print path, so tabs and line ends behave
 * alike in both.
 */
#include "page/ReportSurface.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace kvr {

namespace {

// The text's lines, split where printing would split them.
QStringList linesOf(const QString& text) {
    // A CR LF pair counts as one break. Empty text gives one empty line, and a break at the end
    // gives an empty last line, so both still take up a line when printed.
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            line += c;
            continue;
        }
        lines << line;
        line.clear();
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    lines << line;
    return lines;
}

}  // namespace

void ReportSurface::setFontSize(double points) {
    fontSize_ = points;
    stateChanged();
}

void ReportSurface::setBold(bool on) {
    bold_ = on;
    stateChanged();
}

void ReportSurface::setColor(const QColor& c) {
    color_ = c;
    stateChanged();
}

QString ReportSurface::fmt(double value, const char* pattern) const {
    return kvr::formatNumber(value, QString::fromUtf8(pattern), locale_);
}

void ReportSurface::clear() {
    x_ = 0;
    y_ = 0;
}

// The step is the height of the font set at this moment, so a size change before the line ends
// changes the spacing.
void ReportSurface::newLine() {
    x_ = 0;
    y_ += textHeight();
}

void ReportSurface::printText(const QString& raw) {
    QString text = raw;
    text.remove(QChar(0));  // never-written fixed texts hold NULs: they print as nothing
    qsizetype start = 0;
    while (true) {
        qsizetype cr = start;
        while (cr < text.size() && text.at(cr) != QLatin1Char('\r') &&
               text.at(cr) != QLatin1Char('\n'))
            ++cr;
        if (cr == text.size()) cr = -1;
        const QString run = text.mid(start, cr < 0 ? -1 : cr - start);
        if (!run.isEmpty()) {
            drawText(x_, y_, run);
            x_ += textWidth(run);
        }
        if (cr < 0) break;
        newLine();
        start = cr + 1;
        if (text.at(cr) == QLatin1Char('\r') && start < text.size() &&
            text.at(start) == QLatin1Char('\n'))
            ++start;
    }
}

void ReportSurface::print(std::initializer_list<PrintItem> items) {
    bool keepLine = false;
    for (const PrintItem& item : items) {
        keepLine = false;
        const auto& v = item.value();
        if (const auto* text = std::get_if<QString>(&v)) {
            printText(*text);
        } else if (const auto* f = std::get_if<float>(&v)) {
            printText(kvr::printItem(*f, locale_));
        } else if (const auto* i = std::get_if<long long>(&v)) {
            printText(kvr::printItem(*i, locale_));
        } else if (const auto* tab = std::get_if<Tab>(&v)) {
            // Columns below 1 count as column 1. A target left of the position is reached on the
            // next line, so text already printed is not overprinted.
            const double target = (std::max(tab->column, 1) - 1) * columnUnit();
            // A small tolerance keeps a position that is "at" the column from wrapping.
            if (x_ > target + 1e-9) {
                newLine();
            }
            x_ = target;
        } else if (const auto* sep = std::get_if<Sep>(&v)) {
            keepLine = true;
            if (*sep == Sep::Comma) {
                const double zone = 14 * columnUnit();
                // Always moves on, even from a zone's start: with a column unit of 1, x = 5 goes
                // to 14 and x = 14 to 28. The tolerance counts an x a rounding error short of 14
                // as 14.
                x_ = (std::floor(x_ / zone + 1e-9) + 1) * zone;
            }
        }
    }
    if (!keepLine) newLine();
}

void ReportSurface::printInColumn(int column, const QString& text) {
    const Tab tab(std::max(column, 1));
    // On a surface without a right edge the room is infinite, and lines break only where the text
    // does.
    const double room = rightEdge() - (tab.column - 1) * columnUnit();
    for (QString rest : linesOf(text)) {
        bool broken = false;
        while (rest.size() > 1 && textWidth(rest) > room) {
            // The longest head that fits, but at least one character; then back to the last
            // blank in it, so that a word wider than the room alone is broken.
            qsizetype fit = 1, over = rest.size();
            // Halves the gap between a length taken as fitting and one known to be too wide. It
            // ends with fit one below over, so rest.at(fit) below is a valid index.
            while (over - fit > 1) {
                const qsizetype mid = (fit + over) / 2;
                (textWidth(rest.left(mid)) <= room ? fit : over) = mid;
            }
            qsizetype cut = fit;
            // With room for 12 characters, "alpha beta gamma" fits up to "alpha beta g"; the last
            // blank is at 10, so "alpha beta" is printed and "gamma" remains. A blank at 0 is not
            // used, as it would leave an empty head.
            if (rest.at(fit) != QLatin1Char(' ')) {
                const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), fit - 1);
                if (blank > 0) cut = blank;
            }
            // Keeps a surrogate pair whole; cut stays at least 1, so each round shortens the rest.
            if (cut > 1 && rest.at(cut - 1).isHighSurrogate()) --cut;
            QString head = rest.left(cut);
            while (head.endsWith(QLatin1Char(' '))) head.chop(1);
            print({tab, head});
            rest.remove(0, cut);
            while (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
            broken = true;
        }
        // A line broken at its last blank has nothing left for a line of its own.
        if (!broken || !rest.isEmpty()) print({tab, rest});
    }
}

}  // namespace kvr

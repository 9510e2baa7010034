/*
 * Keeps a page as rows of characters: drawText rounds a position to a row and column and writes
 * into lines_, and page() joins the rows without their trailing blanks. Text on rows outside the
 * grid is dropped.
 */
#include "page/TextSurface.h"

#include <cmath>

namespace kvr {

namespace {
int roundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
}  // namespace

TextSurface::TextSurface() : lines_(LineCount) {}

void TextSurface::clear() {
    ReportSurface::clear();
    lines_.assign(LineCount, QString());
}

void TextSurface::drawText(double x, double y, const QString& text) {
    const int row = roundHalfUp(y);
    if (row < 0 || row >= LineCount) return;
    int col = roundHalfUp(x);
    QString& line = lines_[static_cast<std::size_t>(row)];
    for (QChar ch : text) {
        // Blanks and NULs advance the column without writing, so overlapping text does not erase
        // what is already there; characters left of column 0 are skipped too.
        if (col >= 0 && ch != QLatin1Char(' ') && ch != QChar(0)) {
            if (line.size() <= col) line.append(QString(col + 1 - line.size(), QLatin1Char(' ')));
            line[col] = ch;
        }
        ++col;
    }
}

void TextSurface::drawPicture(const QPicture&, double, double y, double, double) {
    const double x = currentX();
    setCurrentX(0);
    drawText(0, y, QStringLiteral("[рисунок]"));
    setCurrentX(x);
}

QString TextSurface::line(int i) const {
    if (i < 0 || i >= LineCount) return {};
    QString l = lines_[static_cast<std::size_t>(i)];
    while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    return l;
}

QString TextSurface::page() const {
    QString out;
    for (int i = 0; i < LineCount; ++i) out += line(i) + QLatin1Char('\n');
    return out;
}

}  // namespace kvr

#include "page/ReportSurface.h"

#include <algorithm>
#include <cmath>

QString StudentData::fullName() const {
    return surname.trimmed() + QLatin1Char(' ') + firstName.trimmed() + QLatin1Char(' ') +
           patronymic.trimmed();
}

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
                x_ = (std::floor(x_ / zone + 1e-9) + 1) * zone;
            }
        }
    }
    if (!keepLine) newLine();
}

#include "volna/VolnaGraph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "doc/NumberText.h"

namespace {

// Classic palette entries the graph uses.
const QColor Black(0, 0, 0), LightBlue(0, 0, 255), LightGreen(0, 255, 0), LightRed(255, 0, 0);

// Points to pixels of the box (96 per inch); pixel sizes replay the same on every device.
int pixelSize(double points) {
    return std::max(1, int(std::lround(points * 96.0 / 72.0)));
}

// The drawing state of a picture box with a user scale: current position, pen, font; text
// printed with its top-left corner at the current position.
class PictureBox {
  public:
    PictureBox(QPainter& p, const VolnaGraphScale& s, QFont font)
        : p_(p), s_(s), font_(std::move(font)) {
        sx_ = VolnaGraphWidth / s.width;
        sy_ = VolnaGraphHeight / s.height;
        p_.setFont(font_);
        p_.setRenderHint(QPainter::Antialiasing, false);
    }

    double x = 0, y = 0;  // current position, user units

    void setPointSize(double points) {
        font_.setPixelSize(pixelSize(points));
        fontChanged();
    }
    void setBold(bool on) {
        font_.setBold(on);
        fontChanged();
    }
    void setPen(int width, Qt::PenStyle style) {
        width_ = width;
        style_ = style;
    }
    double textWidth(const QString& t) const { return metrics_.horizontalAdvance(t) / sx_; }
    double textHeight() const { return metrics_.height() / sy_; }

    void line(double x1, double y1, double x2, double y2, const QColor& c) {
        QPen pen(c, width_, style_);
        pen.setCapStyle(style_ == Qt::SolidLine ? Qt::RoundCap : Qt::FlatCap);
        p_.setPen(pen);
        p_.drawLine(QPointF(px(x1), py(y1)), QPointF(px(x2), py(y2)));
        x = x2;
        y = y2;
    }
    void print(const QString& t, bool lineEnd) {
        p_.setPen(Black);
        p_.drawText(QPointF(px(x), py(y) + metrics_.ascent()), t);
        if (lineEnd) {
            x = s_.left;
            y += textHeight();
        } else {
            x += textWidth(t);
        }
    }

  private:
    void fontChanged() {
        p_.setFont(font_);
        metrics_ = QFontMetricsF(font_);
    }
    double px(double ux) const { return (ux - s_.left) * sx_; }
    double py(double uy) const { return (uy - s_.top) * sy_; }

    QPainter& p_;
    VolnaGraphScale s_;
    QFont font_;
    QFontMetricsF metrics_{font_};
    double sx_ = 1, sy_ = 1;
    int width_ = 1;
    Qt::PenStyle style_ = Qt::SolidLine;
};

}  // namespace

VolnaGraphScale volnaGraphScale(const VolnaModel& m) {
    const double p11 = m.RegimeParam[1][1], span = double(m.RegimeParam[2][1]) - p11;
    const double end = m.EndTime;
    return {p11 - span / 3, -end / 16, span / 3 * 1.2 + span, 1.1 * end};
}

int volnaTickStep(float span) {
    // A span below ten degrees gave a step of 0 and a division by it.
    const double s = std::floor(double(span) / 10);
    return s >= 1 && s < 1e6 ? int(s) : 1;
}

std::vector<int> volnaTicks(float p11, float p21) {
    std::vector<int> ticks;
    if (!(p21 > p11) || std::fabs(p11) > 1e6 || std::fabs(p21) > 1e6) return ticks;
    const int s = volnaTickStep(p21 - p11);
    for (int x = int(std::floor(double(p11) / s)) * s + s; x <= p21; x += s) ticks.push_back(x);
    return ticks;
}

bool volnaLevelLabelled(int F, int pointCount) {
    const int k = int(std::nearbyint(pointCount / 20.0));  // halves to even
    return F == 1 || (k > 0 && F % k == 1);
}

QPicture drawVolnaGraph(const VolnaModel& m, const VolnaResults& r, const QFont& boxFont,
                        double headerPoints, const QLocale& locale) {
    QPicture picture;
    picture.setBoundingRect(QRect(0, 0, VolnaGraphWidth, VolnaGraphHeight));
    if (r.Steps.empty() || m.EndTime == 0) return picture;
    const QLocale l = kvr::numberLocale(locale);
    const float p11 = m.RegimeParam[1][1], p21 = m.RegimeParam[2][1], p22 = m.RegimeParam[2][2];
    const double end = m.EndTime;
    const VolnaGraphScale scale = volnaGraphScale(m);
    if (!(scale.width > 0)) return picture;

    QPainter painter(&picture);
    QFont font = boxFont;
    font.setPixelSize(pixelSize(headerPoints));
    PictureBox box(painter, scale, font);

    // Frame.
    double X0 = p11, X1 = p21, Y0 = 0;
    box.x = p11 - 15 * box.textWidth(QStringLiteral("0"));
    box.y = -1.4 * box.textHeight();
    box.print(QStringLiteral("T1   Tn"), true);
    box.setPointSize(5);

    for (const VolnaStep& s : r.Steps) {
        box.setPen(3, Qt::SolidLine);
        box.line(X0, Y0, s.T1, s.tau0, LightBlue);
        box.line(X1, Y0, s.Tn, s.tau0, LightRed);
        X0 = s.T1;
        X1 = s.Tn;
        Y0 = s.tau0;
        if (volnaLevelLabelled(s.F, m.PointCount)) {
            box.x = p11 - 16 * box.textWidth(QStringLiteral("0"));
            const double y = box.y - box.textHeight() / 2.6;
            box.y = y;
            box.print(kvr::formatNumber(X0, QStringLiteral("0.0  "), l), false);
            box.y = y;
            box.print(kvr::formatNumber(X1, QStringLiteral("0.0  "), l), false);
            box.y = y;
            box.x = p11 - box.textWidth(kvr::formatNumber(Y0, QStringLiteral("0.00 "), l));
            box.print(kvr::formatNumber(Y0, QStringLiteral("0.00"), l), true);
            box.setPen(1, Qt::DotLine);
            box.line(p11, Y0, p21, Y0, Black);
        }
        if (s.mark) {
            box.setPen(2, Qt::SolidLine);
            box.line(p11, s.tau0, p21, s.tau0, LightBlue);
            box.x -= box.textWidth(QStringLiteral("00000"));
            box.setBold(true);
            box.print(kvr::printItem(s.tau0, l), true);
            box.setBold(false);
            box.setPen(2, Qt::SolidLine);
        }
    }

    // Axes.
    box.setPen(2, Qt::SolidLine);
    box.line(p11, 0, p21, 0, Black);
    box.line(p11, 0, p11, end, Black);
    box.print(QStringLiteral("Время, ч"), true);
    box.line(p22, 0, p22, end, LightGreen);
    box.setPen(1, Qt::DotLine);
    for (int x : volnaTicks(p11, p21)) {
        const QString text = kvr::printItem(static_cast<long long>(x), l);
        box.x = x - box.textWidth(text);
        box.y = -1.1 * box.textHeight();
        box.print(text, true);
        box.line(x, 0, x, end, Black);
    }
    box.x = std::trunc(double(p21)) - box.textWidth(QStringLiteral("123156"));
    box.y = -2 * box.textHeight();
    box.print(QStringLiteral(" t, градус"), true);
    painter.end();
    picture.setBoundingRect(QRect(0, 0, VolnaGraphWidth, VolnaGraphHeight));
    return picture;
}

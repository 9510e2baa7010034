#include "volna/VolnaGraph.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "format/NumberText.h"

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
    // A text height at another size, in user units.
    double textHeightAt(double points) const {
        QFont f = font_;
        f.setPixelSize(pixelSize(points));
        return QFontMetricsF(f).height() / sy_;
    }
    // One pixel in user units across and down.
    double pixelX() const { return 1 / sx_; }
    double pixelY() const { return 1 / sy_; }
    QPointF toPixels(double ux, double uy) const { return {px(ux), py(uy)}; }
    // Where a text printed at (ux, uy) stands, in pixels of the box: its letters without the
    // blanks before and after them, from the top of the line to its descent.
    QRectF textRect(const QString& t, double ux, double uy, bool bold = false) const {
        QFont f = font_;
        f.setBold(bold);
        const QFontMetricsF m(f);
        qsizetype first = 0;
        while (first < t.size() && t.at(first) == QLatin1Char(' ')) ++first;
        const QString letters = t.mid(first).trimmed();
        return QRectF(px(ux) + m.horizontalAdvance(t.left(first)), py(uy),
                      m.horizontalAdvance(letters), m.height());
    }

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

// A line as drawn: its ends in pixels and half its width (the caps counted round).
struct Stroke {
    QPointF a, b;
    double half;
};

double distance(const QPointF& p, const QRectF& r) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

double distance(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
    const QPointF q = a + t * ab - p;
    return std::hypot(q.x(), q.y());
}

// Whether a stroke touches a text, `air` pixels around it included.
bool covers(const Stroke& s, const QRectF& text, double air) {
    const QRectF r = text.adjusted(-air, -air, air, air);
    if (r.contains(s.a) || r.contains(s.b)) return true;
    const QLineF line(s.a, s.b);
    const QPointF c[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    double d = std::min(distance(s.a, r), distance(s.b, r));
    for (int i = 0; i < 4; ++i) {
        if (line.intersects(QLineF(c[i], c[(i + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
        d = std::min(d, distance(c[i], s.a, s.b));
    }
    return d < s.half;
}

// The lines of the whole graph, so that a label placed during the run avoids those drawn after
// it too.
std::vector<Stroke> strokesOf(const PictureBox& box, const VolnaModel& m, const VolnaResults& r) {
    const double p11 = m.RegimeParam[1][1], p21 = m.RegimeParam[2][1], p22 = m.RegimeParam[2][2];
    const double end = m.EndTime;
    std::vector<Stroke> strokes;
    auto add = [&](double x1, double y1, double x2, double y2, int width) {
        strokes.push_back({box.toPixels(x1, y1), box.toPixels(x2, y2), width / 2.0});
    };
    double X0 = p11, X1 = p21, Y0 = 0;
    for (const VolnaStep& s : r.Steps) {
        add(X0, Y0, s.T1, s.tau0, 3);
        add(X1, Y0, s.Tn, s.tau0, 3);
        X0 = s.T1;
        X1 = s.Tn;
        Y0 = s.tau0;
        if (volnaLevelLabelled(s.F, m.PointCount)) add(p11, Y0, p21, Y0, 1);
        if (s.mark) add(p11, s.tau0, p21, s.tau0, 2);
    }
    add(p11, 0, p21, 0, 2);
    add(p11, 0, p11, end, 2);
    add(p22, 0, p22, end, 2);
    for (int x : volnaTicks(float(p11), float(p21))) add(x, 0, x, end, 1);
    return strokes;
}

// Whether a text may stand at `rect`: inside the box, clear of every line and of every text
// placed before it.
bool free(const QRectF& rect, const std::vector<Stroke>& strokes,
          const std::vector<QRectF>& texts) {
    constexpr double Air = 0.5;
    if (!QRectF(0, 0, VolnaGraphWidth, VolnaGraphHeight).contains(rect)) return false;
    for (const QRectF& t : texts)
        if (t.adjusted(-Air, -Air, Air, Air).intersects(rect)) return false;
    for (const Stroke& s : strokes)
        if (covers(s, rect, Air)) return false;
    return true;
}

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

    // The labels keep their sizes and the places the scale gives them, moved just so far that
    // no two of them touch and no line runs over one: the scale numbers and the degree caption
    // stand above the first time level's label (the first number once ran into "0,00" and the
    // red line over the last), the time caption below the ends of the vertical lines, and the
    // switch-off time where it finds room beside its line.
    const std::vector<Stroke> strokes = strokesOf(box, m, r);
    std::vector<QRectF> texts;
    const double gap = box.pixelY();
    const double h = box.textHeightAt(5);
    const double firstLevelTop = r.Steps.front().tau0 - h / 2.6;

    // Frame.
    float X0 = p11, X1 = p21, Y0 = 0;
    const double headerHeight = box.textHeight();
    box.x = p11 - 15 * box.textWidth(QStringLiteral("0"));
    box.y = std::min(-1.4 * headerHeight, firstLevelTop - gap - headerHeight);
    texts.push_back(box.textRect(QStringLiteral("T1   Tn"), box.x, box.y));
    box.print(QStringLiteral("T1   Tn"), true);
    box.setPointSize(5);
    // The texts drawn with the axes are known now: the switch-off time keeps clear of them.
    const double tickY = std::min(-1.1 * h, firstLevelTop - gap - h);
    const QString degrees = QStringLiteral(" t, градус");
    const double degreesX = std::trunc(double(p21)) - box.textWidth(QStringLiteral("123156"));
    const double degreesY = std::min(-2 * h, tickY - 2 * gap - h);  // clear of descenders
    const double timeY = end + 2 * gap;  // below the round ends of the vertical lines
    for (int x : volnaTicks(p11, p21)) {
        const QString text = kvr::printItem(static_cast<long long>(x), l);
        texts.push_back(box.textRect(text, x - box.textWidth(text), tickY));
    }
    texts.push_back(box.textRect(degrees, degreesX, degreesY));
    texts.push_back(box.textRect(QStringLiteral("Время, ч"), p11, timeY));
    // The labels of the time levels: both surface temperatures, then the time.
    auto temperature = [&](float t) { return kvr::formatNumber(t, QStringLiteral("0.0  "), l); };
    const double levelX = p11 - 16 * box.textWidth(QStringLiteral("0"));
    auto timeX = [&](float t) {
        return p11 - box.textWidth(kvr::formatNumber(t, QStringLiteral("0.00 "), l));
    };
    for (const VolnaStep& s : r.Steps) {
        if (!volnaLevelLabelled(s.F, m.PointCount)) continue;
        const double y = s.tau0 - h / 2.6;
        texts.push_back(box.textRect(temperature(s.T1), levelX, y));
        texts.push_back(
            box.textRect(temperature(s.Tn), levelX + box.textWidth(temperature(s.T1)), y));
        texts.push_back(
            box.textRect(kvr::formatNumber(s.tau0, QStringLiteral("0.00"), l), timeX(s.tau0), y));
    }

    for (const VolnaStep& s : r.Steps) {
        box.setPen(3, Qt::SolidLine);
        box.line(X0, Y0, s.T1, s.tau0, LightBlue);
        box.line(X1, Y0, s.Tn, s.tau0, LightRed);
        X0 = s.T1;
        X1 = s.Tn;
        Y0 = s.tau0;
        if (volnaLevelLabelled(s.F, m.PointCount)) {
            box.x = levelX;
            const double y = box.y - h / 2.6;
            for (float t : {X0, X1}) {
                box.y = y;
                box.print(temperature(t), false);
            }
            box.y = y;
            box.x = timeX(Y0);
            box.print(kvr::formatNumber(Y0, QStringLiteral("0.00"), l), true);
            box.setPen(1, Qt::DotLine);
            box.line(p11, Y0, p21, Y0, Black);
        }
        if (s.mark) {
            box.setPen(2, Qt::SolidLine);
            box.line(p11, s.tau0, p21, s.tau0, LightBlue);
            const QString when = kvr::printItem(s.tau0, l);
            // Below the mark's line at its end, else the free place nearest to it beside the
            // line (above or below it, along it across the whole box: the margins left and
            // right of the grid hold no lines), farther from it only when the line has none.
            const double x0 = box.x - box.textWidth(QStringLiteral("00000"));
            double x = x0, y = s.tau0;
            bool placed = false;
            for (int reach : {int(h / gap) + 2, 4 * int(h / gap)}) {
                struct Row {
                    double y;
                    int cost;  // pixels away from the first choice
                    std::vector<Stroke> strokes;
                };
                std::vector<Row> rows;
                for (int k = 1; k <= reach; ++k)
                    for (bool below : {true, false}) {
                        // Above the line costs a text's height more: below is its place.
                        Row row{below ? s.tau0 + k * gap : s.tau0 - k * gap - h,
                                k - 1 + (below ? 0 : int(h / gap)),
                                {}};
                        const QRectF band = box.textRect(when, x0, row.y, true);
                        for (const Stroke& st : strokes)
                            if (std::max(st.a.y(), st.b.y()) + st.half >= band.top() - 1 &&
                                std::min(st.a.y(), st.b.y()) - st.half <= band.bottom() + 1)
                                row.strokes.push_back(st);
                        rows.push_back(std::move(row));
                    }
                for (int cost = 0; cost <= reach + 2 * VolnaGraphWidth && !placed; ++cost)
                    for (const Row& row : rows) {
                        const int across = cost - row.cost;
                        if (across < 0) continue;
                        for (int side : {-1, 1}) {
                            const double tx = x0 + side * across * box.pixelX();
                            if (!placed &&
                                free(box.textRect(when, tx, row.y, true), row.strokes, texts)) {
                                x = tx;
                                y = row.y;
                                placed = true;
                            }
                            if (across == 0) break;
                        }
                        if (placed) break;
                    }
                if (placed) break;
            }
            box.x = x;
            box.y = y;
            box.setBold(true);
            texts.push_back(box.textRect(when, x, y, true));
            box.print(when, true);
            box.setBold(false);
            box.setPen(2, Qt::SolidLine);
        }
    }

    // Axes.
    box.setPen(2, Qt::SolidLine);
    box.line(p11, 0, p21, 0, Black);
    box.line(p11, 0, p11, end, Black);
    box.y = timeY;
    box.print(QStringLiteral("Время, ч"), true);
    box.line(p22, 0, p22, end, LightGreen);
    box.setPen(1, Qt::DotLine);
    for (int x : volnaTicks(p11, p21)) {
        const QString text = kvr::printItem(static_cast<long long>(x), l);
        box.x = x - box.textWidth(text);
        box.y = tickY;
        box.print(text, true);
        box.line(x, 0, x, end, Black);
    }
    box.x = degreesX;
    box.y = degreesY;
    box.print(degrees, true);
    painter.end();
    picture.setBoundingRect(QRect(0, 0, VolnaGraphWidth, VolnaGraphHeight));
    return picture;
}

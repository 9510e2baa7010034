#pragma once
// Where the texts of a figure may stand: inside its box, clear of every line drawn in it and of
// every text placed before, with a little air around each. A graph names its lines first (also
// those it draws after a label) and then places its labels one by one; a label that finds no
// room where it belongs takes the free place nearest to it.
#include <QPointF>
#include <QRectF>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace kvr {

class LabelPlacer {
  public:
    // A line as drawn: its ends in pixels of the box and half its width (the caps counted
    // round).
    struct Stroke {
        QPointF a, b;
        double half;
    };
    // A row of places at height y, with its cost before any step across and the most steps
    // across it allows.
    struct Row {
        double y;
        int cost;
        int reach = std::numeric_limits<int>::max();
    };
    // The rectangle a label covers when it stands at (x, y), user units to box pixels.
    using Extent = std::function<QRectF(double x, double y)>;

    explicit LabelPlacer(const QRectF& box, double air = 0.5) : box_(box), air_(air) {}

    void addStroke(const QPointF& a, const QPointF& b, double width) {
        strokes_.push_back({a, b, width / 2});
    }
    void addText(const QRectF& rect) { texts_.push_back(rect); }
    const std::vector<Stroke>& strokes() const { return strokes_; }
    const std::vector<QRectF>& texts() const { return texts_; }

    // Whether a text may stand at `rect`.
    bool free(const QRectF& rect) const { return free(rect, strokes_); }
    // The same, counting only these lines.
    bool free(const QRectF& rect, const std::vector<Stroke>& strokes) const;

    // The free place of least cost: a row's own cost, one more for each step of `stepX` to the
    // left or the right of x0 (left first); nullopt when none costs at most `maxCost`. `accept`,
    // where given, may refuse a place before it is tested (out of bounds, a label's leader line
    // crossing a text); it should be the cheaper test.
    std::optional<QPointF> nearest(
        const std::vector<Row>& rows, double x0, double stepX, int maxCost, const Extent& extent,
        const std::function<bool(double x, double y)>& accept = {}) const;

    // Whether a line drawn from a to b would run over a text placed.
    bool crossesText(const QPointF& a, const QPointF& b, double width) const;

    // Whether a stroke touches a text, `air` pixels around it included.
    static bool covers(const Stroke& s, const QRectF& text, double air);

  private:
    bool free(const QRectF& rect, const std::vector<Stroke>& strokes,
              const std::vector<QRectF>& texts) const;

    QRectF box_;
    double air_;
    std::vector<Stroke> strokes_;
    std::vector<QRectF> texts_;
};

}  // namespace kvr

#include "page/PainterSurface.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QStaticText>
#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace kvr {

namespace {

constexpr double TwipsPerInch = 1440;
// The page image's x starts this far left of the text's left edge.
constexpr double ImageLeft = -1600;

// Shaping text is most of a page's cost, and the viewer draws the same page again at every
// scroll step: keep each run's advance and laid-out text per font.
struct RunKey {
    int pixelSize;
    bool bold;
    QString text;
    bool operator==(const RunKey&) const = default;
};
size_t qHash(const RunKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.pixelSize, k.bold, k.text);
}

struct Run {
    double advance = 0;
    QStaticText laidOut;
};

const Run& cachedRun(const QFont& font, const QString& text) {
    // Laid-out texts hold on to font engines: let them go with the application, not after it.
    static QHash<RunKey, Run>* const runs = [] {
        auto* h = new QHash<RunKey, Run>;
        qAddPostRoutine([] { runs->clear(); });
        return h;
    }();
    QHash<RunKey, Run>& cache = *runs;
    RunKey key{font.pixelSize(), font.bold(), text};
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    if (cache.size() > 20000) cache.clear();
    Run run;
    run.advance = QFontMetricsF(font).horizontalAdvance(text);
    run.laidOut.setText(text);
    run.laidOut.setTextFormat(Qt::PlainText);
    run.laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    return *cache.insert(std::move(key), std::move(run));
}

}  // namespace

QString PainterSurface::typeface() {
    return QStringLiteral("Liberation Sans");
}

QFont PainterSurface::reportFont(double points, bool bold) {
    QFont f(typeface());
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, qRound(points * 20)));
    f.setBold(bold);
    // Unhinted outlines give the same advances on the screen, the printer and the PDF, so a
    // line measured once stands the same on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double PainterSurface::averageCharWidthTwips(double points, bool bold) {
    // Qt's averageCharWidth() reads the font's own average over all its glyphs, Cyrillic and
    // symbols included, which makes a column a third wider than the lowercase average the
    // layouts assume: a 125-column line would not fit A4. So weigh the letters as text does.
    static std::map<std::pair<int, bool>, double> cache;
    const auto key = std::make_pair(qRound(points * 20), bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    static constexpr std::array<int, 26> weights = {64, 14, 27, 35, 100, 20, 14, 42, 63,
                                                    3,  6,  35, 20, 56,  56, 17, 4,  49,
                                                    56, 71, 31, 10, 18,  3,  18, 2};
    const QFontMetricsF m(reportFont(points, bold));
    double sum = 166 * m.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i)
        sum +=
            weights[static_cast<std::size_t>(i)] * m.horizontalAdvance(QLatin1Char(char('a' + i)));
    const double w = sum / 1000;
    cache.emplace(key, w);
    return w;
}

PainterSurface::PainterSurface(QPainter& painter, const PageGeometry& page, Target target)
    : painter_(painter), page_(page), target_(target) {
    QPaintDevice* device = painter.device();
    double perTwipX = 1, perTwipY = 1;
    if (target == Target::PageImage) {
        // Painter units of an image are device-independent pixels; the image is the sheet.
        const double dpr = device->devicePixelRatioF();
        perTwipX = device->width() / dpr / page.paper.width();
        perTwipY = device->height() / dpr / page.paper.height();
        unitX_ = page.paper.width() / (page.printableWidth() - ImageLeft);
        unitY_ = page.paper.height() / (page.printableHeight() - page.top);
    } else {
        perTwipX = device->logicalDpiX() / TwipsPerInch;
        perTwipY = device->logicalDpiY() / TwipsPerInch;
    }
    painter.setWorldTransform(QTransform::fromScale(perTwipX, perTwipY));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (target == Target::Printer) {
        // Text past the printable area is lost, as on the page image past its edges.
        painter.setClipRect(QRectF(0, 0, page.printableWidth(), page.printableHeight()));
    }
    stateChanged();
}

double PainterSurface::toPainterX(double x) const {
    return target_ == Target::PageImage ? (x - ImageLeft) * unitX_ : x;
}

double PainterSurface::toPainterY(double y) const {
    return target_ == Target::PageImage ? (y - page_.top) * unitY_ : y;
}

double PainterSurface::sheetX(double x) const {
    x = placedX(x);
    return target_ == Target::PageImage ? toPainterX(x) : page_.printable.left() + x;
}

double PainterSurface::sheetY(double y) const {
    y = placedY(y);
    return target_ == Target::PageImage ? toPainterY(y) : page_.printable.top() + y;
}

void PainterSurface::stateChanged() {
    font_ = reportFont(fontSize(), bold());
    const QFontMetricsF m(font_);
    // A line is the font's height without the external leading, as text height is measured
    // on the page; the leading would push the longest reports into the footer.
    lineSpacing_ = m.height();
    column_ = averageCharWidthTwips(fontSize(), bold()) / unitX_;
}

double PainterSurface::textWidth(const QString& text) const {
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\r')))
        widest = std::max(widest, cachedRun(font_, line).advance);
    return widest / unitX_;
}

double PainterSurface::textHeight(const QString& text) const {
    const auto lines = std::max<qsizetype>(1, text.count(QLatin1Char('\r')) + 1);
    return static_cast<double>(lines) * lineSpacing_ / unitY_;
}

QSizeF PainterSurface::sheetTwipsPerUnit() const {
    return target_ == Target::PageImage ? QSizeF(unitX_, unitY_) : QSizeF(1, 1);
}

double PainterSurface::rangeHeight() const {
    return target_ == Target::PageImage ? page_.printableHeight() - page_.top
                                        : page_.printableHeight();
}

void PainterSurface::clear() {
    ReportSurface::clear();
    // A sheet already on the printer cannot be wiped; only the image is filled.
    if (target_ == Target::PageImage)
        painter_.fillRect(QRectF(QPointF(0, 0), page_.paper), Qt::white);
}

void PainterSurface::drawText(double x, double y, const QString& text) {
    painter_.setFont(font_);
    painter_.setPen(color());
    // A laid-out text is placed by its top-left corner.
    const QPointF at(toPainterX(placedX(x)), toPainterY(placedY(y)));
    const QStaticText& run = cachedRun(font_, text).laidOut;
    if (bodyScale() == 1) {
        painter_.drawStaticText(at, run);
        return;
    }
    painter_.save();
    painter_.translate(at);
    painter_.scale(bodyScale(), bodyScale());
    painter_.drawStaticText(QPointF(0, 0), run);
    painter_.restore();
}

void PainterSurface::drawPicture(const QPicture& picture, double x, double y, double w, double h) {
    const QRectF box = picture.boundingRect();
    x = placedX(x);
    y = placedY(y);
    w *= bodyScale();
    h *= bodyScale();
    if (box.isEmpty() || w <= 0 || h <= 0) return;
    painter_.save();
    // Replaying the recorded drawing at the target's resolution keeps lines and text sharp.
    painter_.translate(toPainterX(x), toPainterY(y));
    painter_.scale(w * unitX_ / box.width(), h * unitY_ / box.height());
    painter_.translate(-box.topLeft());
    // QPainter replays a picture at its recorded resolution, scaling it by the device's
    // resolution over the picture's; the box above already fixes the size, so undo that.
    if (const QPaintDevice* device = painter_.device();
        device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
        painter_.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                       double(picture.logicalDpiY()) / device->logicalDpiY());
    painter_.drawPicture(QPointF(0, 0), picture);
    painter_.restore();
}

}  // namespace kvr

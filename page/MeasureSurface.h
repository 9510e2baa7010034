#pragma once
// A surface that only measures: where a part of a page would end on a real surface, drawing
// nothing, so that a report can make room (smaller graphs, fewer blank lines) before it draws.
// The real surface's font follows the measured one's while it lives and is put back after.
#include <algorithm>
#include <functional>

#include "page/ReportSurface.h"

namespace kvr {

class MeasureSurface : public ReportSurface {
  public:
    explicit MeasureSurface(ReportSurface& real)
        : real_(real), size_(real.fontSize()), bold_(real.bold()) {
        setLocale(real.locale());
        setFontSize(real.fontSize());
        setBold(real.bold());
        setCurrentY(real.currentY());
    }
    ~MeasureSurface() override {
        real_.setFontSize(size_);
        real_.setBold(bold_);
    }
    MeasureSurface(const MeasureSurface&) = delete;
    MeasureSurface& operator=(const MeasureSurface&) = delete;

    double textWidth(const QString& t) const override { return real_.textWidth(t); }
    double textHeight(const QString& t) const override { return real_.textHeight(t); }
    double columnUnit() const override { return real_.columnUnit(); }
    double rangeHeight() const override { return real_.rangeHeight(); }
    double rightEdge() const override { return real_.rightEdge(); }
    void clear() override {}
    void drawPicture(const QPicture&, double, double y, double, double h) override { reach(y + h); }
    QSizeF sheetTwipsPerUnit() const override { return real_.sheetTwipsPerUnit(); }
    QSizeF layoutTwipsPerUnit() const override { return real_.layoutTwipsPerUnit(); }
    bool showsPictures() const override { return false; }
    bool footerStarts() override {
        ReportSurface::footerStarts();
        inFooter_ = true;
        return false;
    }
    // The lowest point the page's text and pictures reach before the footer.
    double bodyBottom() const { return bottom_; }

  protected:
    void drawText(double, double y, const QString& t) override { reach(y + textHeight(t)); }
    void stateChanged() override {
        real_.setFontSize(fontSize());
        real_.setBold(bold());
    }

  private:
    void reach(double y) {
        if (!inFooter_) bottom_ = std::max(bottom_, y);
    }

    ReportSurface& real_;
    double size_;
    bool bold_;
    double bottom_ = 0;
    bool inFooter_ = false;
};

// Where the footer of `prnAutors` starts on this surface.
double footerTop(ReportSurface& surface);

// Draws a page that ends with `prnAutors`: measured first, and where its body would reach the
// footer, drawn at the scale that ends it at the footer's top.
void drawAboveTheFooter(ReportSurface& surface, const std::function<void(ReportSurface&)>& draw);

}  // namespace kvr

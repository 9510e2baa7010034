#pragma once
// A surface that only measures: where a part of a page would end on a real surface, drawing
// nothing, so that a report can make room (smaller graphs, fewer blank lines) before it draws.
// The real surface's font follows the measured one's while it lives and is put back after.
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
    void drawPicture(const QPicture&, double, double, double, double) override {}
    QSizeF sheetTwipsPerUnit() const override { return real_.sheetTwipsPerUnit(); }
    QSizeF layoutTwipsPerUnit() const override { return real_.layoutTwipsPerUnit(); }
    bool showsPictures() const override { return false; }

  protected:
    void drawText(double, double, const QString&) override {}
    void stateChanged() override {
        real_.setFontSize(fontSize());
        real_.setBold(bold());
    }

  private:
    ReportSurface& real_;
    double size_;
    bool bold_;
};

// Where the footer of `prnAutors` starts on this surface.
double footerTop(ReportSurface& surface);

}  // namespace kvr

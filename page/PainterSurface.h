#pragma once
// The report surface on a QPainter: the page image of the viewer, a printer or a PDF writer.
// One drawing code for all three; only the mapping of surface units to the paper differs.
#include <QFont>
#include <QRectF>
#include <QSizeF>

#include "page/ReportSurface.h"

class QPainter;

namespace kvr {

// A printer's page in twips (1/1440 inch).
struct PageGeometry {
    QSizeF paper;      // the whole sheet, margins included
    QRectF printable;  // the area the printer reaches, from the sheet's top-left corner
    double top = 0;    // T: the top coordinate of the page image

    double printableWidth() const { return printable.width(); }    // W
    double printableHeight() const { return printable.height(); }  // H
};

class PainterSurface : public ReportSurface {
  public:
    // PageImage: the painter covers the whole sheet; x runs from -1600 at the left edge to W at
    // the right edge, y from T at the top edge to H at the bottom edge.
    // Printer: the painter's origin is the corner of the printable area; units are twips.
    enum class Target { PageImage, Printer };

    // The painter must be active; its device fixes the resolution. The surface sets the
    // painter's transform and leaves it so.
    PainterSurface(QPainter& painter, const PageGeometry& page, Target target);

    // The one face of every report.
    static QString typeface();
    // The font a report text of this size and weight is drawn with, sized in twips
    // (pixel size = points x 20), so that one painter unit is one twip on every device.
    static QFont reportFont(double points, bool bold);
    // Average character width of that font in twips: the width of a line of lowercase text
    // and blanks in their usual mix, the measure by which the reports' columns were laid out.
    static double averageCharWidthTwips(double points, bool bold);

    double textWidth(const QString& text) const override;
    double textHeight(const QString& text = QStringLiteral("1")) const override;
    double columnUnit() const override { return column_; }
    double rangeHeight() const override;
    // W: the right edge of the printable area, on the page image the sheet's right edge.
    double rightEdge() const override { return page_.printableWidth(); }
    void clear() override;
    void drawPicture(const QPicture& picture, double x, double y, double w, double h) override;
    QSizeF sheetTwipsPerUnit() const override;
    // The units are the printer's twips on every target.
    QSizeF layoutTwipsPerUnit() const override { return {1, 1}; }

    bool scalesBody() const override { return true; }
    // Where a coordinate of the body stands on this surface at full size: times the body's
    // scale.
    double placedX(double x) const { return x * bodyScale(); }
    double placedY(double y) const { return y * bodyScale(); }

    // Where a surface coordinate lies on the sheet, in twips from its top-left corner.
    double sheetX(double x) const;
    double sheetY(double y) const;
    const PageGeometry& page() const { return page_; }
    Target target() const { return target_; }

  protected:
    void drawText(double x, double y, const QString& text) override;
    void stateChanged() override;

  private:
    // Painter units are twips: from the sheet's corner (page image) or the printable corner.
    double toPainterX(double x) const;
    double toPainterY(double y) const;

    QPainter& painter_;
    PageGeometry page_;
    Target target_;
    double unitX_ = 1, unitY_ = 1;  // twips per surface unit
    QFont font_;
    double column_ = 0;
    double lineSpacing_ = 0;
};

}  // namespace kvr

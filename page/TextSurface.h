#pragma once
// A page of plain text: one character per column unit, 90 lines of one unit each.
// Tests and `kvr report -o x.txt` compare reports on it.
#include <QStringList>
#include <vector>

#include "page/ReportSurface.h"

namespace kvr {

class TextSurface : public ReportSurface {
  public:
    static constexpr int LineCount = 90;

    TextSurface();

    double textWidth(const QString& text) const override { return double(text.size()); }
    double textHeight(const QString& = QStringLiteral("1")) const override { return 1; }
    double columnUnit() const override { return 1; }
    double rangeHeight() const override { return LineCount; }
    void clear() override;
    void drawPicture(const QPicture& picture, double x, double y, double w, double h) override;
    // A character cell stands for 120 × 240 twips, on the sheet and in the layout alike.
    QSizeF sheetTwipsPerUnit() const override { return {120, 240}; }
    QSizeF layoutTwipsPerUnit() const override { return {120, 240}; }
    // A picture shows as one marked line.
    bool showsPictures() const override { return false; }

    // Line i of the page, without trailing blanks.
    QString line(int i) const;
    // The whole page: 90 lines, each ended by "\n".
    QString page() const;

  protected:
    void drawText(double x, double y, const QString& text) override;

  private:
    std::vector<QString> lines_;
};

}  // namespace kvr

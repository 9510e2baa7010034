#pragma once
// The surface every report draws on, and the print-line model written once on top of it:
// current position, font size, bold, colour, Tab(n), ";" and "," with 14-column zones,
// number items with and without a format.
#include <QColor>
#include <QLocale>
#include <QPicture>
#include <QSizeF>
#include <QString>
#include <initializer_list>
#include <limits>
#include <variant>

#include "format/NumberText.h"
#include "page/StudentData.h"

namespace kvr {

// Column stop: column n starts at x = (n - 1) column units. The constructor lets `Tab(3)`
// stand in a print list with compilers that lack parenthesised aggregate initialisation.
struct Tab {
    // Tab(n) as the reports write it; clang before 16 has no parenthesised aggregates.
    constexpr explicit Tab(int c) : column(c) {}
    int column;
};

// Separators after an item: ";" keeps the position, "," moves to the next 14-column zone.
enum class Sep { Semi, Comma };
inline constexpr Sep semi = Sep::Semi;
inline constexpr Sep comma = Sep::Comma;

// One item of a printed line. A number without a format prints in the general form of its
// type with the sign blank; a number with a format is a text (ReportSurface::fmt).
class PrintItem {
  public:
    PrintItem(const char* text) : v_(QString::fromUtf8(text)) {}
    PrintItem(const QString& text) : v_(text) {}
    PrintItem(float number) : v_(number) {}
    // Reports print single-precision model values; a double is printed as one.
    PrintItem(double number) : v_(static_cast<float>(number)) {}
    PrintItem(int number) : v_(static_cast<long long>(number)) {}
    PrintItem(long long number) : v_(number) {}
    PrintItem(Tab tab) : v_(tab) {}
    PrintItem(Sep sep) : v_(sep) {}

    using Value = std::variant<QString, float, long long, Tab, Sep>;
    const Value& value() const { return v_; }

  private:
    Value v_;
};

class ReportSurface {
  public:
    virtual ~ReportSurface() = default;

    // Text state.
    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentY(double y) { y_ = y; }
    void setCurrentX(double x) { x_ = x; }
    double fontSize() const { return fontSize_; }
    void setFontSize(double points);
    bool bold() const { return bold_; }
    void setBold(bool on);
    QColor color() const { return color_; }
    void setColor(const QColor& c);

    // Numbers follow this locale (the user's unless a caller sets one).
    const QLocale& locale() const { return locale_; }
    void setLocale(const QLocale& l) { locale_ = kvr::numberLocale(l); }
    // A number by a pattern such as "0.00", in this surface's locale.
    QString fmt(double value, const char* pattern) const;

    // Prints the items from the current position, then ends the line unless the last item is
    // a separator. Items stand next to each other as with ";" between them; `comma` moves to
    // the next zone. A carriage return inside a text ends the line there.
    void print(std::initializer_list<PrintItem> items = {});
    // Ends the current line: x to 0, y down by one line of the current font.
    void newLine();
    // Prints the text from column `column` as print({Tab(column), text}) does; where it would
    // pass the right edge, it goes on in the next lines in the same column, broken after a
    // word, or within a word wider than the room. A line break in the text goes on in the
    // column too.
    void printInColumn(int column, const QString& text);

    // Primitives of a concrete surface, in its units.
    virtual double textWidth(const QString& text) const = 0;
    virtual double textHeight(const QString& text = QStringLiteral("1")) const = 0;
    // Average character width of the current font: the column unit.
    virtual double columnUnit() const = 0;
    // Bottom minus top of the coordinate range.
    virtual double rangeHeight() const = 0;
    // The right edge of the area text may reach; a surface without one (the text page) holds
    // lines of any length.
    virtual double rightEdge() const { return std::numeric_limits<double>::infinity(); }
    // Fills with the background and puts the position at (0, 0).
    virtual void clear();
    // Draws a recorded picture with its top-left corner at (x, y), w × h surface units.
    virtual void drawPicture(const QPicture& picture, double x, double y, double w, double h) = 0;

    // What a unit measures, for what a report places by size rather than by line or column.
    // Twips of the sheet that one unit spans across and down: a picture at its natural size.
    virtual QSizeF sheetTwipsPerUnit() const = 0;
    // Twips of the printed page that one unit stands for: the reports' fixed distances are
    // written in them. A page image stretches them onto its sheet, so the two may differ.
    virtual QSizeF layoutTwipsPerUnit() const = 0;
    // False where drawPicture only marks the picture's place, so a caller need not draw one.
    virtual bool showsPictures() const { return true; }

    // A page whose body would run into the footer is drawn smaller: `scale` times across and
    // down from the origin, laid out as at full size (the same columns, breaks and lines), so
    // that nothing is cut and no width grows. Only a surface that draws to a sheet scales; the
    // text page keeps its lines.
    virtual bool scalesBody() const { return false; }
    void setBodyScale(double scale) {
        bodyScale_ = scalesBody() && scale > 0 && scale < 1 ? scale : 1;
    }
    double bodyScale() const { return bodyScale_; }
    // The footer follows: it stands at its full size and place whatever the body's scale.
    // False where only its place counts (a measure), so that its clock is not read.
    virtual bool footerStarts() {
        bodyScale_ = 1;
        return true;
    }

  protected:
    // Draws one run of text (no line breaks) with its top at y.
    virtual void drawText(double x, double y, const QString& text) = 0;
    // Font size, bold or colour changed.
    virtual void stateChanged() {}

  private:
    void printText(const QString& text);

    double x_ = 0, y_ = 0;
    double fontSize_ = 8;
    double bodyScale_ = 1;
    bool bold_ = false;
    QColor color_ = Qt::black;
    QLocale locale_ = kvr::numberLocale();
};

}  // namespace kvr

#pragma once
// A report page drawn whole on one device: a PDF file, a page image (PNG or the screen) or
// the text page. The viewer and `kvr report` draw through these, so both give the same page.
#include <QImage>
#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

#include "page/PainterSurface.h"

class QPagedPaintDevice;

namespace kvr {

// Draws one report on the surface it is given.
using PageDrawing = std::function<void(ReportSurface&)>;

// The "Файл PDF" device: A4 portrait with the printable area of an office printer.
PageGeometry pdfPageGeometry();

// Draws the page on a printer or PDF writer already set to `page`; `locale` rules the
// numbers. False, with the reason, when the device refuses to start or end the page.
bool printPage(QPagedPaintDevice& device, const PageGeometry& page, const PageDrawing& draw,
               QString* error, const QLocale& locale = QLocale());

// The pages one after another on such a device; false, with the reason, as printPage.
bool printPages(QPagedPaintDevice& device, const PageGeometry& page,
                const std::vector<PageDrawing>& pages, QString* error,
                const QLocale& locale = QLocale());

// The PDF document of one page (A4 portrait, the printable area of pdfPageGeometry()).
QByteArray pdfDocument(const PageDrawing& draw, QString* error, const QLocale& locale = QLocale());
// The PDF document of these pages in order, each as pdfDocument draws its one.
QByteArray pdfPages(const std::vector<PageDrawing>& pages, QString* error,
                    const QLocale& locale = QLocale());
// Writes it to `path` whole or not at all.
bool writePdf(const PageDrawing& draw, const QString& path, QString* error,
              const QLocale& locale = QLocale());

struct RenderedPage {
    QImage image;
    double endY = 0;       // the surface's current y after the drawing
    double endSheetY = 0;  // the same, in twips from the top edge of the sheet
};
// The page image: the whole sheet at `dpi` device-independent pixels per inch, times
// `devicePixelRatio` real pixels (the image carries the ratio, so it paints at its size).
RenderedPage renderPageImage(const PageDrawing& draw, const PageGeometry& page, double dpi,
                             double devicePixelRatio = 1, const QLocale& locale = QLocale());
bool writePng(const PageDrawing& draw, const QString& path, int dpi, QString* error,
              const QLocale& locale = QLocale());

// The page on the text surface: 90 lines, each ended by "\n".
QString textPage(const PageDrawing& draw, const QLocale& locale = QLocale());

// The name of a printed report's job as a queue lists it: the module and the student, so that
// a student finds the own page at a shared printer.
QString printJobTitle(const QString& module, const StudentData& student);

}  // namespace kvr

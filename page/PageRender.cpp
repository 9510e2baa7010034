/*
 * Runs report drawings against a surface and delivers the result as printed pages, PDF bytes, an
 * image or plain text. The PDF path goes from writePdf through pdfDocument and pdfPages to
 * printPages, which is also the way to a real printer; the PNG path goes through renderPageImage.
 * Both file writers build the complete bytes in memory before saveWhole touches the destination,
 * so a failed drawing or encoding leaves the target file alone. Failures come back as false or an
 * empty array, with the reason in `error` when that pointer is not null.
 */
#include "page/PageRender.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "base/AppInfo.h"
#include "format/AtomicWrite.h"
#include "format/FilePaths.h"
#include "page/TextSurface.h"

namespace kvr {

namespace {

// A4 in twips (210 x 297 mm) and the PDF page's margins, close to what a laser printer
// cannot reach: 10 mm on the left, 6 mm on the right, 4.2 mm at the top and bottom. The
// reports were laid out for such a page: the longest Rosna lines and the widest report
// (125 columns at 8 points) fit its width, a room of eight surfaces ends above the footer.
constexpr double A4Width = 11906, A4Height = 16838;
constexpr double LeftMargin = 567, TopMargin = 240, RightMargin = 340, BottomMargin = 240;
constexpr int PdfResolution = 1200;

QString writeFailure(const QString& path, const QString& reason) {
    return QStringLiteral("Не удалось записать файл «%1»: %2").arg(printablePath(path), reason);
}

bool saveWhole(const QString& path, const QByteArray& bytes, QString* error) {
    // The reason goes to a local string first, because `error` may be null.
    QString why;
    if (saveFileAtomically(path, bytes, &why)) return true;
    if (error) *error = writeFailure(path, why);
    return false;
}

}  // namespace

PageGeometry pdfPageGeometry() {
    PageGeometry g;
    g.paper = QSizeF(A4Width, A4Height);
    // QRectF takes a width and a height, not the far corner: here 10999 x 16358 twips.
    g.printable = QRectF(LeftMargin, TopMargin, A4Width - LeftMargin - RightMargin,
                         A4Height - TopMargin - BottomMargin);
    return g;
}

bool printPage(QPagedPaintDevice& device, const PageGeometry& page, const PageDrawing& draw,
               QString* error, const QLocale& locale) {
    return printPages(device, page, {draw}, error, locale);
}

bool printPages(QPagedPaintDevice& device, const PageGeometry& page,
                const std::vector<PageDrawing>& pages, QString* error, const QLocale& locale) {
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error) *error = QStringLiteral("Не удалось начать печать страницы.");
        return false;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Beginning the painter has already opened the first sheet, so only later pages ask for a
        // new one. An empty list still begins and ends the painter and returns true.
        if (i > 0 && !device.newPage()) {
            painter.end();
            if (error) *error = QStringLiteral("Не удалось начать новую страницу.");
            return false;
        }
        // Each page starts from a fresh surface, as a page printed on its own.
        PainterSurface surface(painter, page, PainterSurface::Target::Printer);
        surface.setLocale(locale);
        surface.clear();
        // An empty std::function would throw when called, so it leaves a blank page instead.
        if (pages[i]) pages[i](surface);
    }
    // Ending explicitly exposes a failure to finish the document, which the painter's destructor
    // would swallow.
    if (!painter.end()) {
        if (error) *error = QStringLiteral("Не удалось закончить печать страницы.");
        return false;
    }
    return true;
}

QByteArray pdfDocument(const PageDrawing& draw, QString* error, const QLocale& locale) {
    return pdfPages({draw}, error, locale);
}

QByteArray pdfPages(const std::vector<PageDrawing>& pages, QString* error, const QLocale& locale) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const PageGeometry page = pdfPageGeometry();
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        writer.setCreator(QStringLiteral("%1 %2").arg(QString::fromUtf8(AppTitle),
                                                      QString::fromUtf8(VersionText)));
        // Twips divided by 20 are points, the unit named in the layout: 567 becomes 28.35. These
        // margins must match pdfPageGeometry(), since the surface takes the painter's origin to be
        // the corner of the printable area.
        const QMarginsF margins(LeftMargin / 20, TopMargin / 20, RightMargin / 20,
                                BottomMargin / 20);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                                         QPageLayout::Point));
        if (!printPages(writer, page, pages, error, locale)) return {};
    }
    return bytes;
}

bool writePdf(const PageDrawing& draw, const QString& path, QString* error, const QLocale& locale) {
    const QByteArray bytes = pdfDocument(draw, error, locale);
    // An empty array is the sign of failure here; printPages has already filled in the reason.
    if (bytes.isEmpty()) return false;
    return saveWhole(path, bytes, error);
}

RenderedPage renderPageImage(const PageDrawing& draw, const PageGeometry& page, double dpi,
                             double devicePixelRatio, const QLocale& locale) {
    RenderedPage out;
    // The size in device-independent pixels first, so every ratio paints the same size.
    const auto pixels = [&](double twips) {
        // At 96 dpi the A4 width of 11906 twips is 793.7, rounded to 794 logical pixels; a ratio
        // of 1.5 then gives 1191 real ones. The minimum of 1 keeps a tiny dpi from rounding the
        // logical size to zero.
        const double logical = std::max(1.0, std::round(twips * dpi / 1440));
        return static_cast<int>(std::lround(logical * devicePixelRatio));
    };
    const int w = pixels(page.paper.width());
    const int h = pixels(page.paper.height());
    out.image = QImage(w, h, QImage::Format_RGB32);
    // Must be set before the surface is built, because its constructor divides the image's size by
    // this ratio to find its scale.
    out.image.setDevicePixelRatio(devicePixelRatio);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi * devicePixelRatio / 0.0254));
    out.image.setDotsPerMeterX(dotsPerMeter);
    out.image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&out.image);
    PainterSurface surface(painter, page, PainterSurface::Target::PageImage);
    surface.setLocale(locale);
    surface.clear();
    if (draw) draw(surface);
    out.endY = surface.currentY();
    // The two ends differ because the image stretches the surface's range onto the sheet: with
    // pdfPageGeometry(), 16358 units cover 16838 twips, so y = 1000 lies about 1029 twips down.
    out.endSheetY = surface.sheetY(surface.currentY());
    return out;
}

bool writePng(const PageDrawing& draw, const QString& path, int dpi, QString* error,
              const QLocale& locale) {
    // With a ratio of 1, `dpi` counts the file's real pixels: 300 gives 2480 x 3508.
    const RenderedPage page = renderPageImage(draw, pdfPageGeometry(), dpi, 1, locale);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!page.image.save(&buffer, "PNG")) {
        if (error)
            *error = writeFailure(path, QStringLiteral("изображение не удалось закодировать"));
        return false;
    }
    return saveWhole(path, bytes, error);
}

QString textPage(const PageDrawing& draw, const QLocale& locale) {
    TextSurface surface;
    surface.setLocale(locale);
    surface.clear();
    if (draw) draw(surface);
    return surface.page();
}

QString printJobTitle(const QString& module, const StudentData& student) {
    const QString name = student.fullName();
    QString title = QStringLiteral("%1 %2").arg(QString::fromUtf8(AppTitle), module);
    if (!name.isEmpty()) title += QStringLiteral(" — ") + name;
    return title;
}

}  // namespace kvr

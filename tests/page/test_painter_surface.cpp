// The painter surface on the page image, a printer's page and a PDF file, and the page
// renderings of the headless report command.
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QRegularExpression>
#include <QtTest>

#include "page/Footer.h"
#include "page/MeasureSurface.h"
#include "page/PageRender.h"
#include "page/PainterSurface.h"
#include "page/TextSurface.h"
#include "tests/support/Pixels.h"
#include "tests/support/Programs.h"
#include "tests/support/RecordedPage.h"
#include "tests/support/SamplePage.h"

using namespace kvr;

using test::RecordingSurface;

namespace {

constexpr double A4Width = 11906, A4Height = 16838;  // 210 x 297 mm in twips

void drawSample(ReportSurface& s) {
    sample::drawPage(s, sample::student());
}

// A painter on an image covering the sheet at 96 dpi, for the page-image surface.
struct ImagePage {
    QImage image;
    QPainter painter;
    std::unique_ptr<PainterSurface> surface;
    explicit ImagePage(const PageGeometry& g, double dpi = 96) {
        image = QImage(qRound(g.paper.width() * dpi / 1440), qRound(g.paper.height() * dpi / 1440),
                       QImage::Format_RGB32);
        painter.begin(&image);
        surface = std::make_unique<PainterSurface>(painter, g, PainterSurface::Target::PageImage);
        surface->clear();
    }
};

// A painter on a PDF writer set to the PDF device's page, for the printer surface.
struct PrinterPage {
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    std::unique_ptr<PainterSurface> surface;
    explicit PrinterPage(const PageGeometry& g) {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        writer->setResolution(600);
        writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(g.printable.left() / 20, g.printable.top() / 20,
                                                    (g.paper.width() - g.printable.right()) / 20,
                                                    (g.paper.height() - g.printable.bottom()) / 20),
                                          QPageLayout::Point));
        painter.begin(writer.get());
        surface = std::make_unique<PainterSurface>(painter, g, PainterSurface::Target::Printer);
    }
};

}  // namespace

class TestPainterSurface : public QObject {
    Q_OBJECT
  private slots:
    void longPageEndsAboveTheFooter_data();
    void longPageEndsAboveTheFooter();
    void pdfDeviceIsA4Portrait();
    void pageImageCoordinates();
    void columnsAndLinesStandAlikeOnImageAndPaper_data();
    void columnsAndLinesStandAlikeOnImageAndPaper();
    void widestReportLineFitsA4();
    void printInColumnKeepsToTheRightEdge_data();
    void printInColumnKeepsToTheRightEdge();
    void footerStandsJustAboveTheBottom_data();
    void footerStandsJustAboveTheBottom();
    void textStartsAtTheLeftOfTheTextArea();
    void pictureIsDrawnSharp();
    void pictureKeepsItsSizeOnEveryDevice();
    void pdfHoldsThePageText();
    void pdfIntoAMissingFolderFails();
    void pngHasTheSheetSizeAtItsDpi();
    void screenImageHonoursDevicePixelRatio();
};

void TestPainterSurface::pdfDeviceIsA4Portrait() {
    const PageGeometry g = kvr::pdfPageGeometry();
    QCOMPARE(g.paper, QSizeF(A4Width, A4Height));
    QVERIFY(QRectF(QPointF(0, 0), g.paper).contains(g.printable));
    QVERIFY(g.printable.left() > 0 && g.printable.top() > 0);
    QByteArray pdf = kvr::pdfDocument(drawSample, nullptr);
    QVERIFY(pdf.startsWith("%PDF"));
    QTemporaryDir dir;
    QFile f(dir.filePath("a.pdf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    const QString info = test::runTool("pdfinfo", {f.fileName()});
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842")),
             qPrintable(info));
    QVERIFY(info.contains(QRegularExpression("Pages:\\s+1\\n")));
}

void TestPainterSurface::pageImageCoordinates() {
    const PageGeometry g = kvr::pdfPageGeometry();
    ImagePage page(g);
    const PainterSurface& s = *page.surface;
    // x -1600 .. W spans the sheet's width, y T .. H its height.
    QCOMPARE(s.sheetX(-1600), 0.0);
    QCOMPARE(s.sheetX(g.printableWidth()), A4Width);
    QCOMPARE(s.sheetY(0), 0.0);
    QCOMPARE(s.sheetY(g.printableHeight()), A4Height);
    QCOMPARE(s.rangeHeight(), g.printableHeight());

    PrinterPage printer(g);
    QCOMPARE(printer.surface->sheetX(0), g.printable.left());
    QCOMPARE(printer.surface->sheetY(0), g.printable.top());
    QCOMPARE(printer.surface->rangeHeight(), g.printableHeight());
}

void TestPainterSurface::columnsAndLinesStandAlikeOnImageAndPaper_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    for (double pt : {5.0, 8.0, 9.0, 10.0, 12.0}) {
        QTest::addRow("%g pt", pt) << pt << false;
        QTest::addRow("%g pt bold", pt) << pt << true;
    }
}

void TestPainterSurface::columnsAndLinesStandAlikeOnImageAndPaper() {
    // Fonts are in points on every device: a column and a line are the same length on the
    // sheet whether drawn on the page image or on paper.
    QFETCH(double, points);
    QFETCH(bool, bold);
    const PageGeometry g = kvr::pdfPageGeometry();
    ImagePage image(g);
    PrinterPage printer(g);
    for (PainterSurface* s : {image.surface.get(), printer.surface.get()}) {
        s->setFontSize(points);
        s->setBold(bold);
        s->print({Tab(55), semi});
    }
    const double onImage =
        image.surface->sheetX(image.surface->currentX()) - image.surface->sheetX(0);
    const double onPaper = printer.surface->currentX();
    QVERIFY2(qAbs(onImage - onPaper) < 0.01,
             qPrintable(QString("%1 %2").arg(onImage).arg(onPaper)));
    // A line of `points` points is at least as tall as the font and not twice so.
    const double lineOnImage =
        image.surface->sheetY(image.surface->textHeight()) - image.surface->sheetY(0);
    const double lineOnPaper = printer.surface->textHeight();
    QVERIFY(qAbs(lineOnImage - lineOnPaper) < 0.01);
    QVERIFY(lineOnPaper >= points * 20 && lineOnPaper < points * 40);
    // Two lines of text are twice as tall as one.
    QCOMPARE(printer.surface->textHeight("a\rb"), 2 * lineOnPaper);
}

void TestPainterSurface::widestReportLineFitsA4() {
    // The widest report sets columns up to 125 at 8 points: the dummy line of 125 columns
    // and its real last heading must end inside the printable width.
    const PageGeometry g = kvr::pdfPageGeometry();
    PrinterPage printer(g);
    PainterSurface& s = *printer.surface;
    s.setFontSize(8);
    QVERIFY2(125 * s.columnUnit() <= g.printableWidth(),
             qPrintable(QString::number(125 * s.columnUnit())));
    s.print({Tab(126), semi});
    QVERIFY(s.currentX() <= g.printableWidth());
    s.print();
    s.print({Tab(104), "пoтoлoчной", Tab(118), "нaпoльной", semi});
    QVERIFY(s.currentX() <= g.printableWidth());
    s.print();
    s.print({Tab(120), s.fmt(-12.34, "0.00"), semi});
    QVERIFY(s.currentX() <= g.printableWidth());

    // On the page image the same line ends inside the sheet.
    ImagePage image(g);
    image.surface->setFontSize(8);
    image.surface->print({Tab(120), "-12,34", semi});
    QVERIFY(image.surface->sheetX(image.surface->currentX()) < A4Width);
}

void TestPainterSurface::printInColumnKeepsToTheRightEdge_data() {
    QTest::addColumn<bool>("onImage");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");  // as the lines are printed, one run each
    const QString name = QStringLiteral("Иванова Мария Петровна");
    const QString longest = QStringLiteral(
        "Константинопольская-Задун Александра-Анастасия-Мари Ворошиловградская-Шварцен");
    const QString word = QString(40, QChar(0x0429));  // Щ, a wide letter, and no blank
    for (const bool onImage : {false, true}) {
        const char* sheet = onImage ? "image" : "paper";
        QTest::addRow("fits, %s", sheet) << onImage << 55 << name << QStringList{name};
        QTest::addRow("words, %s", sheet)
            << onImage << 55 << longest
            << QStringList{"Константинопольская-Задун", "Александра-Анастасия-Мари",
                           "Ворошиловградская-Шварцен"};
        QTest::addRow("blanks at a break, %s", sheet)
            << onImage << 55
            << QStringLiteral("Константинопольская-Задун    Александра-Анастасия  ")
            << QStringList{"Константинопольская-Задун", "Александра-Анастасия  "};
        QTest::addRow("line break, %s", sheet)
            << onImage << 58 << QStringLiteral("Иванова\rМария\r\nПетровна")
            << QStringList{"Иванова", "Мария", "Петровна"};
        QTest::addRow("a word wider than the room, %s", sheet)
            << onImage << 55 << word << QStringList();
    }
}

void TestPainterSurface::printInColumnKeepsToTheRightEdge() {
    QFETCH(bool, onImage);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    test::RecordedPage page(onImage);
    RecordingSurface& s = page.surface();
    s.setFontSize(12);
    s.printInColumn(column, text);
    const std::vector<test::TextRun>& runs = page.runs();
    QVERIFY2(page.outside().isEmpty(), qPrintable(page.outside().join('\n')));
    QVERIFY(!runs.empty());
    QStringList printed;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Every line in the column, one under the other.
        QCOMPARE(runs[i].x, (column - 1) * s.columnUnit());
        QCOMPARE(runs[i].y, double(i) * s.textHeight());
        printed << runs[i].text;
    }
    QCOMPARE(s.currentY(), double(runs.size()) * s.textHeight());
    QCOMPARE(s.currentX(), 0.0);
    if (!lines.isEmpty()) {
        QCOMPARE(printed, lines);
    } else {
        // A word broken within: each line as full as the room allows, nothing lost.
        QVERIFY(runs.size() >= 2);
        QCOMPARE(printed.join(QString()), text);
        for (std::size_t i = 0; i + 1 < runs.size(); ++i)
            QVERIFY(runs[i].x + s.textWidth(runs[i].text + text.at(0)) > page.right());
    }
    if (lines.size() == 1) {
        // A text that fits is printed as the column's print prints it.
        test::RecordedPage plain(onImage);
        plain.surface().setFontSize(12);
        plain.surface().print({Tab(column), text});
        QCOMPARE(plain.runs().size(), std::size_t(1));
        QCOMPARE(plain.runs()[0].x, runs[0].x);
        QCOMPARE(plain.runs()[0].text, runs[0].text);
        QCOMPARE(plain.surface().currentY(), s.currentY());
    }
}

void TestPainterSurface::footerStandsJustAboveTheBottom_data() {
    QTest::addColumn<bool>("onImage");
    QTest::addColumn<int>("reportLines");
    QTest::newRow("image, short report") << true << 3;
    QTest::newRow("image, long report") << true << 60;
    QTest::newRow("paper, short report") << false << 3;
    QTest::newRow("paper, long report") << false << 60;
}

void TestPainterSurface::footerStandsJustAboveTheBottom() {
    QFETCH(bool, onImage);
    QFETCH(int, reportLines);
    const PageGeometry g = kvr::pdfPageGeometry();
    ImagePage image(g);
    PrinterPage printer(g);
    PainterSurface& s = onImage ? *image.surface : *printer.surface;
    s.setFontSize(9);
    for (int i = 0; i < reportLines; ++i) s.print({"line", i});
    prnAutors(s);
    // The footer's line ends within a sixth of an inch of the range's bottom.
    const double bottom = s.sheetY(s.rangeHeight());
    const double end = s.sheetY(s.currentY());
    QVERIFY2(end <= bottom && end > bottom - 240,
             qPrintable(QString("%1 %2").arg(end).arg(bottom)));
}

void TestPainterSurface::textStartsAtTheLeftOfTheTextArea() {
    // On the image text starts at x = 0, a little under 1600 twips from the sheet's edge
    // (more when the printable width is narrower); on paper at the printable area's edge.
    const PageGeometry g = kvr::pdfPageGeometry();
    const kvr::RenderedPage page = kvr::renderPageImage(drawSample, g, 96);
    const double expectedX = 1600 * A4Width / (g.printableWidth() + 1600) / 15;
    int left = page.image.width();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < page.image.width(); ++x)
            if (qGray(page.image.pixel(x, y)) < 128) left = std::min(left, x);
    QVERIFY2(qAbs(left - expectedX) <= 2, qPrintable(QString("%1 %2").arg(left).arg(expectedX)));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("p.pdf");
    QVERIFY(kvr::writePdf(drawSample, pdf, nullptr));
    const QString boxes = test::runTool("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>Расчёт</word>");
    const auto m = word.match(boxes);
    QVERIFY2(m.hasMatch(), qPrintable(boxes.left(2000)));
    QVERIFY(qAbs(m.captured(1).toDouble() - g.printable.left() / 20) < 2);
    QVERIFY(qAbs(m.captured(2).toDouble() - g.printable.top() / 20) < 4);
}

void TestPainterSurface::pictureIsDrawnSharp() {
    // A recorded picture, half black and half white, drawn eight times its size: replayed
    // as drawing, its edge stays one pixel wide instead of a smeared ramp.
    QPicture picture;
    {
        QPainter p(&picture);
        p.fillRect(QRect(0, 0, 20, 20), Qt::black);
        p.fillRect(QRect(20, 0, 20, 20), Qt::white);
    }
    const PageGeometry g = kvr::pdfPageGeometry();
    ImagePage page(g);
    page.surface->drawPicture(picture, 0, 0, 40 * 8 * 15, 20 * 8 * 15);
    page.painter.end();
    const int row = qRound(page.surface->sheetY(10 * 8 * 15) / 15);
    int grey = 0, black = 0;
    for (int x = 0; x < page.image.width(); ++x) {
        const int v = qGray(page.image.pixel(x, row));
        if (v < 20)
            ++black;
        else if (v < 235)
            ++grey;
    }
    QVERIFY2(grey <= 2, qPrintable(QString::number(grey)));
    // 20 picture units at 8 pixels each, on the slightly wide units of the page image.
    const double expected = (page.surface->sheetX(20 * 8 * 15) - page.surface->sheetX(0)) / 15;
    QVERIFY2(qAbs(black - expected) <= 1.5, qPrintable(QString("%1 %2").arg(black).arg(expected)));
}

namespace {
// The bounding box of the dark pixels.
QRect darkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}
}  // namespace

void TestPainterSurface::pictureKeepsItsSizeOnEveryDevice() {
    // A picture asked for 2 x 1 inches covers 2 x 1 inches of the sheet on the page image at
    // any resolution and on the PDF page, whatever resolution it was recorded at.
    QPicture picture;
    {
        QPainter p(&picture);
        p.fillRect(QRect(0, 0, 300, 150), Qt::black);
    }
    const auto draw = [&](ReportSurface& s) {
        s.drawPicture(picture, 0, 0, 2880, 1440);  // the printer's units are twips
    };
    const PageGeometry g = kvr::pdfPageGeometry();
    for (double dpi : {96.0, 150.0}) {
        const kvr::RenderedPage page = kvr::renderPageImage(
            [&](ReportSurface& s) {
                auto& p = static_cast<PainterSurface&>(s);
                // 2880 x 1440 twips of the sheet in the image's own units.
                const double w = 2880 / (p.sheetX(1) - p.sheetX(0));
                const double h = 1440 / (p.sheetY(1) - p.sheetY(0));
                s.drawPicture(picture, 0, 0, w, h);
            },
            g, dpi);
        const QRect box = darkBox(page.image);
        QVERIFY2(
            qAbs(box.width() - 2 * dpi) <= 2 && qAbs(box.height() - dpi) <= 2,
            qPrintable(QString("%1 dpi: %2 x %3").arg(dpi).arg(box.width()).arg(box.height())));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath("picture.pdf");
    QVERIFY(kvr::writePdf(draw, pdf, nullptr));
    QVERIFY(test::runTool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, dir.filePath("p")})
                .isEmpty());
    const QRect box = darkBox(QImage(dir.filePath("p.png")));
    QVERIFY2(qAbs(box.width() - 144) <= 2 && qAbs(box.height() - 72) <= 2,
             qPrintable(QString("%1 x %2").arg(box.width()).arg(box.height())));
    // It stands at the printable area's corner.
    QVERIFY(qAbs(box.left() - g.printable.left() / 20) <= 2);
    QVERIFY(qAbs(box.top() - g.printable.top() / 20) <= 2);
}

void TestPainterSurface::pdfHoldsThePageText() {
    kvr::setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(10, 30, 0)); });
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    QString error;
    const bool ok = kvr::writePdf(drawSample, pdf, &error, QLocale(QLocale::Russian));
    kvr::setReportClock({});
    QVERIFY2(ok, qPrintable(error));
    const QString text = test::runTool("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.contains(QString::fromUtf8(sample::Title)), qPrintable(text));
    QVERIFY(text.contains("Иванова Мария Петровна"));
    QVERIFY(text.contains(QRegularExpression(
        "Программа расчётов KVR\\. Версия: 1\\.0\\.10\\s+21\\.12\\.2026 10:30:00")));
    // The widest table came out whole, its last column included.
    QVERIFY(text.contains(QRegularExpression("нaпoльной\\s*\\n")));
    QVERIFY(text.contains(QRegularExpression("19,05\\s+26,16")));
}

void TestPainterSurface::pdfIntoAMissingFolderFails() {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/page.pdf");
    QString error;
    QVERIFY(!kvr::writePdf(drawSample, path, &error));
    QVERIFY2(error.contains("page.pdf"), qPrintable(error));
    QVERIFY(!QFile::exists(path));
    // A folder in the file's place is refused too, and left alone.
    QVERIFY(!kvr::writePdf(drawSample, dir.path(), &error));
    QVERIFY(QFileInfo(dir.path()).isDir());
}

void TestPainterSurface::pngHasTheSheetSizeAtItsDpi() {
    QTemporaryDir dir;
    const QString png = dir.filePath("page.png");
    QVERIFY(kvr::writePng(drawSample, png, 150, nullptr));
    QImage image(png);
    // 210 x 297 mm at 150 dpi.
    QCOMPARE(image.size(), QSize(1240, 1754));
    QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 150);
    QVERIFY(test::darkPixels(image, image.rect()) > 1000);
}

void TestPainterSurface::screenImageHonoursDevicePixelRatio() {
    const PageGeometry g = kvr::pdfPageGeometry();
    const kvr::RenderedPage one = kvr::renderPageImage(drawSample, g, 96, 1);
    const kvr::RenderedPage two = kvr::renderPageImage(drawSample, g, 96, 2);
    QCOMPARE(one.image.size(), QSize(794, 1123));
    QCOMPARE(two.image.size(), QSize(1588, 2246));
    QCOMPARE(two.image.deviceIndependentSize(), QSizeF(794, 1123));
    QCOMPARE(one.endSheetY, two.endSheetY);
    // The same text stands in the same place, drawn with twice the pixels.
    const QRect band(0, 0, 794, 30);
    const int d1 = test::darkPixels(one.image, band);
    const int d2 = test::darkPixels(two.image, QRect(0, 0, 1588, 60));
    QVERIFY2(d2 > 3 * d1 && d2 < 5 * d1, qPrintable(QString("%1 %2").arg(d1).arg(d2)));
}

namespace {
// A page of `lines` numbered lines reaching the right edge, then the footer.
void drawLines(kvr::ReportSurface& s, int lines) {
    for (int i = 1; i <= lines; ++i) {
        s.print({kvr::Tab(1), QStringLiteral("Строка %1").arg(i), kvr::semi});
        s.setCurrentX(s.rightEdge() - s.textWidth(QStringLiteral("край")));
        s.print({QStringLiteral("край")});
    }
    kvr::prnAutors(s);
}
}  // namespace

// A page that would run into the footer is drawn whole above it, smaller on both axes with its
// lines and columns as at full size, the footer at its place and size; a page that fits is
// drawn as without the fitting, and the text page keeps every line.
void TestPainterSurface::longPageEndsAboveTheFooter_data() {
    QTest::addColumn<bool>("onImage");
    QTest::addColumn<int>("lines");
    for (const bool onImage : {false, true})
        for (const int lines : {20, 120, 400})
            QTest::addRow("%s, %d lines", onImage ? "image" : "paper", lines) << onImage << lines;
}
void TestPainterSurface::longPageEndsAboveTheFooter() {
    QFETCH(bool, onImage);
    QFETCH(int, lines);
    test::RecordedPage plain(onImage), fitted(onImage);
    drawLines(plain.surface(), lines);
    kvr::drawAboveTheFooter(fitted.surface(),
                            [lines](kvr::ReportSurface& s) { drawLines(s, lines); });
    QCOMPARE(fitted.runs().size(), plain.runs().size());
    test::verifyAboveTheFooter(fitted);
    QVERIFY2(fitted.outside().isEmpty(), qPrintable(fitted.outside().join('\n')));
    QCOMPARE(fitted.surface().bodyScale(), 1.0);
    const test::TextRun& footer = fitted.runs().back();
    QCOMPARE(footer.y, plain.runs().back().y);
    QCOMPARE(footer.right, plain.runs().back().right);
    const bool overflows = plain.runs()[plain.runs().size() - 2].bottom > footer.y;
    const double k = fitted.runs()[1].right / plain.runs()[1].right;
    if (!overflows) {
        for (std::size_t i = 0; i < plain.runs().size(); ++i) {
            QCOMPARE(fitted.runs()[i].x, plain.runs()[i].x);
            QCOMPARE(fitted.runs()[i].y, plain.runs()[i].y);
        }
    } else {
        // Uniform: the last line's bottom and every run's width shrink by the same factor.
        QVERIFY(k < 1);
        const std::size_t last = plain.runs().size() - 2;
        QVERIFY(qAbs(fitted.runs()[last].bottom - k * plain.runs()[last].bottom) < 1e-6 * footer.y);
        QVERIFY(qAbs(fitted.runs()[last].bottom - footer.y) < 1e-6 * footer.y);
    }
    const auto page = [lines](kvr::ReportSurface& s) { drawLines(s, lines); };
    kvr::TextSurface a, b;
    a.clear();
    b.clear();
    page(a);
    kvr::drawAboveTheFooter(b, page);
    QCOMPARE(b.page(), a.page());
}

QTEST_MAIN(TestPainterSurface)
#include "test_painter_surface.moc"

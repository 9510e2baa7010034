// The results viewer, headless, drawing the reports of the program's document.
#include <QApplication>
#include <QCborMap>
#include <QClipboard>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

#include "app/AppSetup.h"
#include "base/AppInfo.h"
#include "page/Footer.h"
#include "page/PainterSurface.h"
#include "project/Project.h"
#include "rosna/RosnaBlock.h"
#include "rosna/frmRosna.h"
#include "tests/support/Pixels.h"
#include "tests/support/Programs.h"
#include "tests/support/RosnaFixture.h"
#include "tests/support/SamplePage.h"
#include "tests/support/TestSupport.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"
#include "ui/frmRes.h"
#include "volna/VolnaCalc.h"

using namespace kvr;
using namespace kvr::rosna;
using namespace kvr::volna;

namespace {

// Each report ends with the footer, which asks the report clock once: the number of pages drawn.
int drawings = 0;

// Where the chosen module's page ends on the viewer's sheet: the footer's top and bottom.
struct FooterPlace {
    // Both in twips from the top of the sheet, so they compare directly with the paper's height of
    // 16838.
    double top = 0, end = 0;
};
// Draws the module once more on an image that is thrown away and reads where the drawing position
// stands afterwards. The footer is drawn last, so that position is its bottom, and one text height
// above it is its top.
FooterPlace footerOf(kvr::Module m, const PageGeometry& sheet) {
    const int counted = drawings;  // the test's own drawing does not count
    FooterPlace place;
    kvr::renderPageImage(
        [&](ReportSurface& s) {
            kvr::Forms::project().draw(m, s);
            // Sheet positions come from the painter surface. With any other surface both values
            // stay 0, and the range check in scrollMaximumReachesTheFooter then fails.
            if (auto* p = dynamic_cast<PainterSurface*>(&s)) {
                place.end = p->sheetY(p->currentY());
                place.top = p->sheetY(p->currentY() - p->textHeight());
            }
        },
        sheet, 96);
    // Put back because callers compare drawings with exact counts.
    drawings = counted;
    return place;
}

// The viewer shows exactly the page the document draws for the module.
bool showsPageOf(frmRes& v, kvr::Module m) {
    const int counted = drawings;
    // Drawn at the window's own pixel ratio; at another ratio the two images would differ in size
    // and never match.
    const QImage expected = kvr::renderPageImage(kvr::Forms::project().drawing(m), v.pageGeometry(),
                                                 96, v.devicePixelRatioF())
                                .image;
    drawings = counted;
    // QImage takes images of different formats as unequal, so both sides are brought to one format
    // first.
    return expected.convertToFormat(QImage::Format_RGB32) ==
           v.pageImage().convertToFormat(QImage::Format_RGB32);
}

// With -layout the words of one printed line stay on one line of text, which the footer's pattern
// relies on; "-" sends the text to standard output instead of a file.
QString pdfText(const QString& path) {
    return test::runTool("pdftotext", {"-layout", path, "-"});
}

}  // namespace

// QtTest runs init and cleanup around every test and every data row, so each one starts with a new
// viewer and a count of 0. What initTestCase sets is shared by all of them.
class TestViewer : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsWithoutPrintersChooseThePdfFile();
    void choosingAModuleDrawsItsPageFromTheTop();
    void everyModuleDrawsWithoutItsForm();
    void scrollMaximumReachesTheFooter();
    void scrollingMovesThePageBy300Twips();
    void copyPlacesTheWholePage();
    void calculateRunsTheModuleThenShowsTheTop();
    void printToPdfFile_data();
    void printToPdfFile();
    void cancelledSaveDialogPrintsNothing();
    void pdfFileFailureIsReported();
    void printerWithoutDriverWarnsAndStillShowsA4();
    void openerChoosesTheModuleOrKeepsTheLast();
    void keysAndWheelScroll();
    void rosnaCalculateOnInvalidInputShowsRosnasMessage_data();
    void rosnaCalculateOnInvalidInputShowsRosnasMessage();
    void rosnaCalculateThenPrintShowsTheResults();

  private:
    // The viewer reads the printer source and draws its first page when it is created, so a test
    // sets its own source and opens its message log before the first call.
    frmRes& viewer() { return frmRes::instance(); }
};

void TestViewer::initTestCase() {
    kvr::setupApplication(*qApp);
    // The tests type "0,87" and look for printed numbers with a decimal comma, so the locale must
    // not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    kvr::setReportClock([] {
        ++drawings;
        // A fixed time lets the PDF tests look for the footer's exact date and time.
        return QDateTime(QDate(2026, 12, 21), QTime(11, 5, 9));
    });
    kvr::Forms::setStudent(sample::student());
    frmRes::registerOpener();
}

void TestViewer::init() {
    // No form: the viewer draws from the document alone.
    for (kvr::Module m : kvr::allModules()) kvr::Forms::setModuleFactory(m, {});
    // No printers, whatever the machine has: the PDF file is then the one entry of the list and is
    // already chosen, which the printing tests rely on.
    frmRes::setPrinterSource([] { return QList<PrinterEntry>{}; });
    // Reset while no viewer exists, so that the first drawing of a new one counts as 1.
    drawings = 0;
}

// QtTest calls this after a failed test too, so the tests can change factories and the printer
// source without restoring them.
void TestViewer::cleanup() {
    frmRes::destroyInstance();
    kvr::Forms::destroyAll();
    frmRes::setPrinterSource({});
}

void TestViewer::listsWithoutPrintersChooseThePdfFile() {
    // Opened before the viewer, to catch messages that come up while it is being created.
    test::MessageLog log;
    frmRes& v = viewer();
    // Other tests choose by these positions: 0 is Rosna, 1 Volna and 2 Komnar.
    QCOMPARE(v.Combo1()->count(), 5);
    QCOMPARE(v.Combo1()->itemText(0), QStringLiteral("Rosna"));
    QCOMPARE(v.Combo1()->itemText(1), QStringLiteral("Volna"));
    QCOMPARE(v.Combo1()->itemText(2), QStringLiteral("Komnar"));
    QCOMPARE(v.Combo1()->itemText(3), QStringLiteral("Rosna — графики"));
    QCOMPARE(v.Combo1()->itemText(4), QStringLiteral("Rosna — теплозащита"));
    QCOMPARE(v.Combo1()->currentIndex(), 0);
    QCOMPARE(v.Combo2()->count(), 1);
    QCOMPARE(v.Combo2()->itemText(0), QStringLiteral("Файл PDF"));
    QVERIFY(v.pdfChosen());
    QCOMPARE(v.Combo2()->toolTip(), QStringLiteral("Принтер"));
    // The page has A4's sheet: 210 x 297 mm at 15 twips a pixel.
    QCOMPARE(v.pageGeometry().paper, QSizeF(11906, 16838));
    // 11906 / 15 = 793.7 and 16838 / 15 = 1122.5, rounded up to whole pixels. The device
    // independent size leaves out the screen's scale.
    QCOMPARE(v.pageImage().deviceIndependentSize(), QSizeF(794, 1123));
    // Filling the two lists and choosing their first entries must not cause further drawings.
    QCOMPARE(drawings, 1);
    QVERIFY(showsPageOf(v, kvr::rosna::RosnaModule));
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
}

void TestViewer::choosingAModuleDrawsItsPageFromTheTop() {
    frmRes& v = viewer();
    // Moved away from 0 so that the return to the top can be seen. Scrolling redraws as well, so
    // the count is taken after it.
    v.VScroll1()->setValue(5);
    const int before = drawings;
    test::choose(v.Combo1(), 1);
    QCOMPARE(v.VScroll1()->value(), 0);
    // The new module and the bar's return to 0 together cost one drawing, not two.
    QCOMPARE(drawings, before + 1);
    QVERIFY(showsPageOf(v, kvr::volna::VolnaModule));
    test::choose(v.Combo1(), 0);
    QCOMPARE(drawings, before + 2);
    QVERIFY(showsPageOf(v, kvr::rosna::RosnaModule));
}

void TestViewer::everyModuleDrawsWithoutItsForm() {
    frmRes& v = viewer();
    // Two blank pages would also be equal, so showsPageOf alone does not prove that something was
    // drawn.
    QVERIFY(test::darkPixels(v.pageImage(), v.pageImage().rect()) > 100);
    test::choose(v.Combo1(), 2);
    QVERIFY(showsPageOf(v, kvr::komnar::KomnarModule));
    QVERIFY(test::darkPixels(v.pageImage(), v.pageImage().rect()) > 100);
    QCOMPARE(v.pageImage().deviceIndependentSize(), QSizeF(794, 1123));
    for (kvr::Module m : kvr::allModules()) QVERIFY(!kvr::Forms::existing(m));
}

void TestViewer::scrollMaximumReachesTheFooter() {
    frmRes& v = viewer();
    const FooterPlace footer = footerOf(kvr::rosna::RosnaModule, v.pageGeometry());
    const FooterPlace* form = &footer;
    // The footer stands near the foot of the sheet but still on it.
    QVERIFY(form->end > 16000 && form->end < 16838);
    // The page area above the button frame is 8520 twips high, less the horizontal bar's 255
    // while the page is wider than the window; the window's top stands at value x 300 twips
    // of the sheet.
    const int area = v.findChild<QWidget*>("PageView")->height() * 15;
    // In pixels the area is 568 high, or 551 with the horizontal bar. The window is not shown yet,
    // so isVisible would be false here; isVisibleTo tells whether the bar will show along with the
    // window.
    QCOMPARE(area, v.HScroll1()->isVisibleTo(&v) ? 8520 - 255 : 8520);
    const int max = v.VScroll1()->maximum();
    // The window's bottom edge stands at value x 300 + area. With an area of 8265 and a footer
    // ending at 16500, 28 reaches 16665 and is enough, while 27 reaches 16365 and is not.
    QVERIFY2(max * 300 + area >= form->end, qPrintable(QString::number(max)));
    QVERIFY((max - 1) * 300 + area < form->end);  // and no further than needed
    QCOMPARE(v.VScroll1()->minimum(), 0);

    // At the maximum the footer's text is on screen, above the button frame.
    v.show();
    v.VScroll1()->setValue(max);
    QWidget* view = v.findChild<QWidget*>("PageView");
    QVERIFY(view);
    const QImage shot = view->grab().toImage();
    // From sheet twips to window pixels: at a maximum of 28 a footer from 16260 to 16500 covers
    // rows 524 to 540. Rounding outwards keeps rows that are partly covered.
    const int top = qFloor((form->top - max * 300) / 15);
    const int bottom = qCeil((form->end - max * 300) / 15);
    QVERIFY(bottom <= shot.height());
    QVERIFY(test::darkPixels(shot, QRect(0, top, shot.width(), bottom - top)) > 20);
    v.hide();
}

void TestViewer::scrollingMovesThePageBy300Twips() {
    frmRes& v = viewer();
    v.show();
    QWidget* view = v.findChild<QWidget*>("PageView");
    const int before = drawings;
    const QImage at0 = view->grab().toImage();
    v.VScroll1()->setValue(1);
    QVERIFY(drawings > before);  // scrolling redraws
    const QImage at1 = view->grab().toImage();
    // 300 twips are 20 pixels: row y at value 1 shows what row y + 20 showed at value 0.
    // The page's left 750 twips (50 pixels) stand outside the window.
    const QImage& page = v.pageImage();
    bool matched = true;
    for (int y = 0; y < 200 && matched; ++y)
        for (int x = 0; x < 600 && matched; ++x) {
            // Window row 5 at value 1 is row 25 at value 0, and window column 10 is column 60 of
            // the page image. The page image itself does not scroll.
            matched = at1.pixel(x, y) == at0.pixel(x, y + 20);
            matched = matched && at0.pixel(x, y) == page.pixel(x + 50, y);
        }
    QVERIFY(matched);
    v.hide();
}

void TestViewer::copyPlacesTheWholePage() {
    frmRes& v = viewer();
    // Old text shows whether the copy replaces the clipboard's content or merely adds an image to
    // it.
    QApplication::clipboard()->setText("stale");
    QTest::mouseClick(v.Command2(), Qt::LeftButton);
    const QImage copied = QApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(794, 1123));
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
             v.pageImage().convertToFormat(QImage::Format_RGB32));
}

void TestViewer::calculateRunsTheModuleThenShowsTheTop() {
    test::MessageLog log;
    frmRes& v = viewer();
    test::choose(v.Combo1(), 1);
    v.VScroll1()->setValue(4);
    const int before = drawings;
    QTest::mouseClick(v.Command3(), Qt::LeftButton);
    // The module's own message: Volna refuses the empty wall of a new project.
    const QString refused = QString::fromStdString(calculateVolna(VolnaModel{}).message);
    QVERIFY(!refused.isEmpty());
    QCOMPARE(log.texts(), QStringList{refused});
    QCOMPARE(QString::fromStdString(kvr::volna::state(kvr::Forms::project()).outcome.message),
             refused);
    QVERIFY(kvr::rosna::state(kvr::Forms::project()).outcome.message.empty());  // Rosna was not run
    QCOMPARE(v.VScroll1()->value(), 0);
    // Running the module and returning the bar from 4 to 0 still end in a single drawing.
    QCOMPARE(drawings, before + 1);
    QVERIFY(!kvr::Forms::existing(kvr::volna::VolnaModule));
}

void TestViewer::printToPdfFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("suffix appended") << "report"
                                     << "report.pdf";
    // The suffix is recognised in capitals too, so no second one is added; the name also takes
    // Cyrillic letters through the dialog and the file system.
    QTest::newRow("suffix kept") << "Отчёт.PDF"
                                 << "Отчёт.PDF";
}

void TestViewer::printToPdfFile() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    test::MessageLog log;
    // Answers the save dialog with this path, so that the click on Command1 does not wait for a
    // person.
    test::FileAnswers files({dir.filePath(typed)});
    frmRes& v = viewer();
    // A copy taken before printing, for the comparison at the end.
    const QImage screen = v.pageImage();
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QCOMPARE(files.calls().size(), std::size_t(1));
    QCOMPARE(files.calls()[0].kind, kvr::FileDialogKind::Save);
    QVERIFY(files.calls()[0].filter.contains("*.pdf"));
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    QVERIFY(QFile::exists(dir.filePath(written)));
    // Read straight after the click: the file must be complete by the time the click returns.
    const QString text = pdfText(dir.filePath(written));
    QVERIFY2(text.contains(QString::fromUtf8(kvr::RosnaCaption)), qPrintable(text));
    QVERIFY(text.contains("Иванова Мария Петровна"));
    QVERIFY(text.contains("ПГС-21 гр. 3"));
    // The gap between the version and the date depends on how pdftotext lays out the line, hence
    // \s+.
    QVERIFY(text.contains(QRegularExpression(
        "Программа расчётов KVR\\. Версия: 1\\.0\\.10\\s+21\\.12\\.2026 11:05:09")));
    // The screen keeps its page.
    QCOMPARE(v.pageImage(), screen);
}

void TestViewer::cancelledSaveDialogPrintsNothing() {
    QTemporaryDir dir;
    test::MessageLog log;
    test::FileAnswers files;  // cancels
    QTest::mouseClick(viewer().Command1(), Qt::LeftButton);
    QCOMPARE(files.calls().size(), std::size_t(1));
    QVERIFY(log.calls().empty());
    // The dialog is answered before a page is drawn for the printer, so cancelling costs no
    // drawing.
    QCOMPARE(drawings, 1);  // the screen drawing only
}

void TestViewer::pdfFileFailureIsReported() {
    QTemporaryDir dir;
    test::MessageLog log;
    // The folder does not exist, so the file cannot be created although the dialog returned a
    // path.
    test::FileAnswers files({dir.filePath("no such folder/report.pdf")});
    QTest::mouseClick(viewer().Command1(), Qt::LeftButton);
    QCOMPARE(log.calls().size(), std::size_t(1));
    QVERIFY2(log.last().startsWith("Возможны проблемы с печатью! 5 "), qPrintable(log.last()));
    QVERIFY(log.last().contains("report.pdf"));
    QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::None);
    QCOMPARE(log.calls()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestViewer::printerWithoutDriverWarnsAndStillShowsA4() {
    // Must come before viewer(), which asks for the printers as it is created.
    frmRes::setPrinterSource([] { return QList<PrinterEntry>{{"Кафедра-нет-такого", ""}}; });
    test::MessageLog log;
    frmRes& v = viewer();
    QCOMPARE(v.Combo2()->count(), 2);
    QCOMPARE(v.Combo2()->itemText(0), QStringLiteral("Кафедра-нет-такого"));
    QCOMPARE(v.Combo2()->itemText(1), QStringLiteral("Файл PDF"));
    // The first printer is chosen even though it cannot be used; the PDF entry follows the
    // printers.
    QCOMPARE(v.Combo2()->currentIndex(), 0);
    QVERIFY(!v.pdfChosen());
    // Both come while the viewer is created: first the warning, then the report of the problem.
    QCOMPARE(log.calls().size(), std::size_t(2));
    QCOMPARE(log.calls()[0].text,
             QStringLiteral("Принтер не обнаружен. Печать на принтер невозможна!"));
    QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Warning);
    QVERIFY2(log.calls()[1].text.startsWith("Возможны проблемы с печатью! 1 "),
             qPrintable(log.last()));
    QCOMPARE(log.calls()[1].icon, kvr::MsgIcon::None);
    // The page is still shown on an A4 sheet.
    QCOMPARE(v.pageImage().deviceIndependentSize(), QSizeF(794, 1123));
    QVERIFY(drawings >= 1);
    QVERIFY(showsPageOf(v, kvr::rosna::RosnaModule));
    // Printing on it reports the problem instead of pretending.
    log.clear();
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    QCOMPARE(log.calls().size(), std::size_t(1));
    QVERIFY(log.last().startsWith("Возможны проблемы с печатью! "));
    // Choosing the PDF entry brings no message.
    log.clear();
    test::choose(v.Combo2(), 1);
    QVERIFY(v.pdfChosen());
    QVERIFY(log.calls().empty());
}

void TestViewer::openerChoosesTheModuleOrKeepsTheLast() {
    int seen = -1;
    bool visible = false;
    int drawingsAtShow = 0;
    // showResults returns only after the modal viewer is closed, so the look at it is queued
    // beforehand. The zero timer fires in the viewer's own event loop, notes what is on screen and
    // clicks Command4, which closes it; without that click the test would hang.
    auto closeSoon = [&] {
        QTimer::singleShot(0, [&] {
            frmRes& v = viewer();
            seen = v.Combo1()->currentIndex();
            visible = v.isVisible() && v.isModal();
            drawingsAtShow = drawings;
            QTest::mouseClick(v.Command4(), Qt::LeftButton);
        });
    };
    closeSoon();
    kvr::Forms::showResults(kvr::volna::VolnaModule);
    QCOMPARE(seen, 1);
    QVERIFY(visible);
    QVERIFY(!viewer().isVisible());
    // Opened again as last chosen: the showing alone redraws the page.
    const int before = drawings;
    closeSoon();
    // With no argument the viewer keeps Volna. The list's choice does not change, so the redraw
    // cannot come from a new choice.
    kvr::Forms::showResults();
    QCOMPARE(seen, 1);
    QVERIFY(drawingsAtShow > before);
    closeSoon();
    kvr::Forms::showResults(kvr::rosna::RosnaModule);
    QCOMPARE(seen, 0);
}

void TestViewer::keysAndWheelScroll() {
    frmRes& v = viewer();
    v.show();
    const int max = v.VScroll1()->maximum();
    QVERIFY(max > 2);
    // The keys go to a button, not to the bar: the window scrolls wherever the focus is.
    QTest::keyClick(v.Command3(), Qt::Key_End);
    QCOMPARE(v.VScroll1()->value(), max);
    QTest::keyClick(v.Command3(), Qt::Key_Home);
    QCOMPARE(v.VScroll1()->value(), 0);
    QTest::keyClick(v.Command3(), Qt::Key_PageDown);
    QVERIFY(v.VScroll1()->value() > 0);
    QWidget* view = v.findChild<QWidget*>("PageView");
    // An angle of -120 is one notch of the wheel towards the user.
    QWheelEvent down(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int at = v.VScroll1()->value();
    QApplication::sendEvent(view, &down);
    // One notch is three steps, cut off at the maximum: with a maximum of 28, 20 goes to 23 and 27
    // goes to 28.
    QCOMPARE(v.VScroll1()->value(), std::min(max, at + 3));
    // Another module's page starts at its top.
    test::choose(v.Combo1(), 2);
    QCOMPARE(v.VScroll1()->value(), 0);
    v.hide();
}

namespace {
// Prints the viewer's page through the save dialog and returns its text. The PDF entry must be
// chosen. The folder is deleted on return, after the text has been read.
QString printedPdfText(frmRes& v) {
    QTemporaryDir dir;
    test::FileAnswers files({dir.filePath("rosna.pdf")});
    QTest::mouseClick(v.Command1(), Qt::LeftButton);
    return pdfText(dir.filePath("rosna.pdf"));
}
}  // namespace

void TestViewer::rosnaCalculateOnInvalidInputShowsRosnasMessage_data() {
    QTest::addColumn<QString>("typedR");
    QTest::addColumn<QString>("message");
    // An empty typedR leaves the form's field as it starts.
    QTest::newRow("start-up r of 0")
        << QString()
        << "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен.";
    // 0,87 lies within the allowed range, so the calculation passes that check and stops at the
    // next one, the number of layers.
    QTest::newRow("one layer") << "0,87"
                               << "Число слоёв меньше 2. Расчёт остановлен!";
}

void TestViewer::rosnaCalculateOnInvalidInputShowsRosnasMessage() {
    QFETCH(QString, typedR);
    QFETCH(QString, message);
    // Replaces the empty factory set by init: this test needs the real form, to type into its
    // field.
    kvr::Forms::setModuleFactory(kvr::rosna::RosnaModule, [] { return new frmRosna; });
    test::MessageLog log;
    frmRes& v = viewer();
    if (!typedR.isEmpty()) {
        auto* r = kvr::Forms::module(kvr::rosna::RosnaModule)->findChild<QLineEdit*>("Text10");
        QVERIFY(r);
        test::typeInto(r, typedR);
        test::leave(r);
    }
    v.VScroll1()->setValue(3);
    QTest::mouseClick(v.Command3(), Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{message});
    QCOMPARE(log.calls()[0].icon, kvr::MsgIcon::Warning);
    QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule)), 0);
    // A refused calculation returns to the top of the page as well.
    QCOMPARE(v.VScroll1()->value(), 0);
    log.clear();
    // The page can still be printed after a refusal, with a notice in place of the results, and
    // printing adds no message of its own.
    const QString text = printedPdfText(v);
    QVERIFY2(text.contains("Результаты расчёта"), qPrintable(text));
    QVERIFY(text.contains("Расчёты не были проведены!"));
    QVERIFY(log.calls().empty());
}

void TestViewer::rosnaCalculateThenPrintShowsTheResults() {
    // The whole road: the input of a fixture, "Расчёт" in the viewer, the page on paper.
    const RosnaModel& model = test::rosnaReportFixture().model;
    kvr::Forms::setModuleFactory(kvr::rosna::RosnaModule, [] { return new frmRosna; });
    test::MessageLog log;
    frmRes& v = viewer();
    // The model goes in as a saved block opened by the form, so saving and reading it are tested
    // on the way.
    QVERIFY(test::openBlock(*kvr::Forms::module(kvr::rosna::RosnaModule), kvr::rosna::RosnaModule,
                            saveRosnaBlock(model)));
    QTest::mouseClick(v.Command3(), Qt::LeftButton);
    QVERIFY2(log.calls().empty(), qPrintable(log.texts().join('|')));
    QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule)), 1);
    const QString text = printedPdfText(v);
    QVERIFY2(text.contains("Расчёт влажностного режима ограждения"), qPrintable(text));
    QVERIFY(text.contains("Иванова Мария Петровна"));
    // The text mixes Latin and Cyrillic letters that look alike, and the search compares character
    // by character. Typed anew in one alphabet it would no longer be found.
    QVERIFY(text.contains("Упpyгocть вoдянoгo пapa внyтpeннeгo вoздyxa, Пa"));
    QVERIFY(!text.contains("Расчёты не были проведены!"));
    // The last results line and the footer both made it onto the sheet.
    QVERIFY(text.contains(QRegularExpression("Rп2,тp =\\d+,\\d\\d")));
    QVERIFY(text.contains(QRegularExpression(
        "Программа расчётов KVR\\. Версия: 1\\.0\\.10\\s+21\\.12\\.2026 11:05:09")));
    QVERIFY(log.calls().empty());
}

// Creates the QApplication that widgets need and runs the slots. The class is declared in a source
// file, so its moc output has to be included below.
QTEST_MAIN(TestViewer)
#include "test_viewer.moc"

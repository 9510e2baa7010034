// The results viewer on a small screen at 200 % (1280 × 720 pixels, 640 × 360 of the window's
// units; tests/ui.cmake sets the screen and the scale): the window with its title bar fits the
// screen's available area, and every control of the bottom row stays in reach.
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "rosna/RosnaModule.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"
#include "ui/frmRes.h"

using namespace kvr;

namespace {

int inkBottom(const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return y;
    return -1;
}

}  // namespace

class TestViewerSmallScreen : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // The scale the test is about, not a larger screen.
        QCOMPARE(screen->availableGeometry().size(), QSize(640, 360));
        frmRes::registerOpener();
        frmRes::setPrinterSource([] { return QList<PrinterEntry>{}; });
        registerModules();
        QFile f(QStringLiteral(KVR_FIXTURES "/project-known.kvr"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const std::optional<kvr::Project> read = kvr::readProject(f.readAll());
        QVERIFY(read);
        kvr::Forms::openProject(*read);
        test::MessageLog quiet;
        kvr::Forms::module(kvr::rosna::RosnaModule)->calculate();
        QVERIFY(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule));
    }
    void cleanupTestCase() {
        frmRes::destroyInstance();
        kvr::Forms::destroyAll();
        frmRes::setPrinterSource({});
    }

    void fitsTheAvailableArea() {
        frmRes& v = frmRes::instance();
        test::choose(v.Combo1(), 0);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QRect room = v.screen()->availableGeometry();
        QTRY_VERIFY2(room.contains(v.frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(v.frameGeometry().x())
                                    .arg(v.frameGeometry().y())
                                    .arg(v.frameGeometry().width())
                                    .arg(v.frameGeometry().height())));
        // Not smaller than it must be.
        QCOMPARE(v.frameGeometry().height(), room.height());
        QVERIFY(v.minimumHeight() <= v.height());
        QVERIFY(v.minimumWidth() <= v.width());

        // Each control of the row wholly inside the window, none over another, in their order.
        QWidget* frame = v.findChild<QGroupBox*>(QStringLiteral("Frame1"));
        QVERIFY(frame);
        QCOMPARE(frame->geometry(), QRect(0, v.height() - 49, v.width(), 49));
        const QList<QWidget*> row{v.Combo1(), v.Command3(), v.Command2(),
                                  v.Combo2(), v.Command1(), v.Command4()};
        int right = 0;
        for (QWidget* w : row) {
            const QRect g(w->mapTo(&v, QPoint(0, 0)), w->size());
            QVERIFY2(v.rect().contains(g), qPrintable(w->objectName()));
            QVERIFY2(g.left() >= right, qPrintable(w->objectName()));
            QVERIFY2(w->width() >= 50, qPrintable(w->objectName()));
            right = g.right() + 1;
        }
        // The page still scrolls to its footer above the row.
        const int area = v.findChild<QWidget*>(QStringLiteral("PageView"))->height() * 15;
        QVERIFY(area > 0);
        const int max = v.VScroll1()->maximum();
        v.VScroll1()->setValue(max);
        const QImage& page = v.pageImage();
        QVERIFY(max * 300 + area >= (inkBottom(page) + 1) / page.devicePixelRatio() * 15);

        // "Закрыть" is in reach: a click where it stands closes the viewer.
        QTest::mouseClick(v.Command4(), Qt::LeftButton);
        QTRY_VERIFY(!v.isVisible());
    }
};

QTEST_MAIN(TestViewerSmallScreen)
#include "test_viewer_small_screen.moc"

// The results viewer's window with the real Rosna page: every line can be reached on screen
// with the horizontal bar, and an enlarged window grows its page area with the row of controls
// kept at the bottom.
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "TestSupport.h"
#include "app/AppSetup.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "ui/Forms.h"
#include "ui/ModuleForm.h"
#include "ui/frmRes.h"

using namespace kvr;

namespace {

// The rightmost column of the page image holding ink: the end of its longest line.
int inkRight(const QImage& image) {
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) return x;
    return -1;
}

// The lowest row holding ink: the foot of the footer.
int inkBottom(const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return y;
    return -1;
}

QWidget* pageView(frmRes& v) {
    return v.findChild<QWidget*>(QStringLiteral("PageView"));
}

}  // namespace

class TestViewerWindow : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        kvr::setupApplication(*qApp);
        QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
        frmRes::registerOpener();
        frmRes::setPrinterSource([] { return QList<PrinterEntry>{}; });
        registerModules();
        QFile f(QStringLiteral(KVR_FIXTURES "/project-known.kvr"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::optional<kvr::Project> read = kvr::readProject(bytes);
        QVERIFY(read);
        kvr::Forms::openProject(*read);
        for (kvr::Module m : kvr::allModules()) {
            test::MessageLog quiet;
            kvr::Forms::module(m)->calculate();
        }
        QCOMPARE(quint8(kvr::Forms::project().resultsValid(kvr::rosna::RosnaModule)), quint8(1));
    }
    void cleanupTestCase() {
        frmRes::destroyInstance();
        kvr::Forms::destroyAll();
        frmRes::setPrinterSource({});
    }
    void cleanup() {
        frmRes::instance().hide();
        frmRes::instance().resize(frmRes::instance().minimumSize());
    }

    // At the least size the Rosna page runs past the right edge; at the bar's end its last
    // column of ink is on screen, and the bar goes no further than needed.
    void everyColumnOfThePageCanBeSeen() {
        frmRes& v = frmRes::instance();
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QWidget* view = pageView(v);
        const QImage& page = v.pageImage();
        const int right = inkRight(page);
        const int left = 50;  // the page's left 750 twips stand outside the window
        QVERIFY2(right - left >= view->width(), "the page fits: nothing to show");
        QScrollBar* across = v.HScroll1();
        QVERIFY(across->isVisible());
        QCOMPARE(across->minimum(), 0);
        const int max = across->maximum();
        QVERIFY(right - left - max * 20 < view->width());
        QVERIFY(page.width() - left - (max - 1) * 20 > view->width());
        // The bar moves the page by 300 twips a step; the vertical offset stays as it is.
        v.VScroll1()->setValue(2);
        across->setValue(max);
        const QImage shot = view->grab().toImage();
        bool same = true;
        for (int y = 0; y < shot.height() && same; y += 3)
            for (int x = 0; x < shot.width() && same; ++x) {
                const int px = x + left + max * 20, py = y + 2 * 20;
                const QRgb want = px < page.width() && py < page.height() ? page.pixel(px, py)
                                                                          : qRgb(255, 255, 255);
                same = qGray(shot.pixel(x, y)) / 64 == qGray(want) / 64;
            }
        QVERIFY(same);
        // Keys and a sideways wheel move it too.
        QTest::keyClick(v.Combo1(), Qt::Key_Left);
        QCOMPARE(across->value(), max - 1);
        QWheelEvent sideways(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), QPoint(),
                             QPoint(120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                             false);
        QApplication::sendEvent(view, &sideways);
        QCOMPARE(across->value(), 0);
        QCOMPARE(v.VScroll1()->value(), 2);
        // Choosing a module shows its page from the top left corner.
        across->setValue(max);
        test::choose(v.Combo1(), 1);
        QCOMPARE(across->value(), 0);
        QCOMPARE(v.VScroll1()->value(), 0);
    }

    // Enlarged, the window grows its page area; the controls keep their places in the frame,
    // which stays along the bottom; the vertical maximum still just reaches the page's end.
    void enlargedWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wider") << QSize(900, 617);
        QTest::newRow("taller") << QSize(712, 1000);
        QTest::newRow("page whole") << QSize(900, 1300);
    }
    void enlargedWindow() {
        QFETCH(QSize, size);
        frmRes& v = frmRes::instance();
        test::choose(v.Combo1(), 0);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QWidget* frame = v.findChild<QGroupBox*>(QStringLiteral("Frame1"));
        QList<QRect> controls;
        for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            controls << w->geometry();
        const int maxBefore = v.VScroll1()->maximum();
        v.resize(size);
        QTRY_COMPARE(v.size(), size);
        QWidget* view = pageView(v);
        const bool across = v.pageImage().width() - 50 > size.width() - 17;
        QCOMPARE(v.HScroll1()->isVisible(), across);
        QCOMPARE(view->geometry(),
                 QRect(0, 0, size.width() - 17, size.height() - 49 - (across ? 17 : 0)));
        QCOMPARE(v.VScroll1()->geometry(), QRect(view->width(), 0, 17, view->height()));
        QCOMPARE(frame->geometry(), QRect(0, size.height() - 49, size.width(), 49));
        QList<QRect> after;
        for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            after << w->geometry();
        QCOMPARE(after, controls);
        // The same rule as at the least size, with the taller area.
        const int area = view->height() * 15;
        const int max = v.VScroll1()->maximum();
        QVERIFY(max <= maxBefore);
        // The footer's foot comes into sight at the maximum, one step less does not reach the
        // end of its line.
        const int foot = (inkBottom(v.pageImage()) + 1) * 15;
        QVERIFY(max * 300 + area >= foot);
        if (max > 0) QVERIFY((max - 1) * 300 + area < foot + 300);
        v.VScroll1()->setValue(max);
        QCOMPARE(v.VScroll1()->value(), max);
    }

    // The window offers maximising; it never shrinks below the size of its layout.
    void maximisable() {
        frmRes& v = frmRes::instance();
        QVERIFY(v.windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(v.minimumSize(), QSize(712, 617));
        QCOMPARE(v.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.showMaximized();
        QTRY_VERIFY(v.width() > 712 || v.height() > 617);
        QCOMPARE(pageView(v)->width(), v.width() - 17);
        QCOMPARE(v.findChild<QGroupBox*>(QStringLiteral("Frame1"))->y(), v.height() - 49);
        v.showNormal();
    }
};

QTEST_MAIN(TestViewerWindow)
#include "test_viewer_window.moc"

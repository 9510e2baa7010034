/*
 * Draws the module's report onto a text surface and compares the page row by row, with and without
 * results, then measures a recorded picture on rendered pixels. The helpers supply student and
 * model, ResVolna lays out the page, and TextSurface gives it back as lines counted from 0.
 * Expected row numbers depend on the rows above them, so a change to the heading or to the number
 * of layers moves what follows. The report clock is fixed once, before the first case, because the
 * footer prints the time.
 */
#include <QPainter>
#include <QtTest>
#include <cstring>

#include "format/FixedText.h"
#include "page/Footer.h"
#include "page/PageRender.h"
#include "page/TextSurface.h"
#include "tests/support/PageLine.h"
#include "tests/support/RecordedPage.h"
#include "volna/VolnaCalc.h"
#include "volna/VolnaReport.h"

using namespace kvr;
using namespace kvr::volna;

namespace {

// The stray blanks matter: the name must come out as one trimmed text, "Иванов Пётр Ильич", while
// the group keeps its leading blank and loses the trailing one.
StudentData student() {
    return {QStringLiteral("  Иванов "), QStringLiteral("Пётр"), QStringLiteral(" Ильич"),
            QStringLiteral(" ПГС-2-21 ")};
}

// Columns count from 0, so at(2, text) puts two blanks before the text.
QString at(int column, const QString& text) {
    return QString(column, QLatin1Char(' ')) + text;
}

// Layers are numbered from 1. The second gets no name, so its row must show a bare "2 .". Regime
// is left at its defaults, which the report prints as 1 for the outside air and 5 for the inside.
VolnaModel brick() {
    VolnaModel m;
    m.LayerCount = 2;
    const QByteArray name = kvr::toFixedText(QStringLiteral("Кирпич"), 25);
    // Exactly 25 bytes are copied however short the name is, so the converted text has to be
    // padded to at least that length.
    std::memcpy(m.LayerName[1].data(), name.constData(), 25);
    m.Thickness[1] = 0.38f;
    m.Conductivity[1] = 0.7f;
    m.HeatCapacity[1] = 0.88f;
    m.Density[1] = 1800;
    m.Thickness[2] = 0.02f;
    m.Conductivity[2] = 0.81f;
    m.HeatCapacity[2] = 0.84f;
    m.Density[2] = 1700;
    m.AlphaIn = 8.7f;
    m.AlphaOut = 23;
    m.EndTime = 24;
    m.RegimeParam[1][1] = -25;
    m.RegimeParam[2][1] = 20;
    m.RegimeParam[2][2] = 12;
    return m;
}

}  // namespace

// QtTest runs initTestCase first, then the other slots in order. A slot ending in _data is no case
// itself: it fills the table whose rows the slot of the same name runs through.
class TestVolnaReport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        kvr::setReportClock([] { return QDateTime(QDate(2026, 12, 21), QTime(10, 30, 5)); });
    }

    void withoutResults() {
        TextSurface s;
        s.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // The null results pointer selects the page without a calculation. The model is untouched,
        // so this case also pins its defaults: 100 points, one layer, r = 0,87.
        ResVolna(s, student(), VolnaModel{}, nullptr);
        const QStringList want = {
            test::pageLine({{9, "Нестационарная теплопередача"}, {54, "Иванов Пётр Ильич"}}),
            at(54, " ПГС-2-21"),
            test::pageLine({{2, "Исходные данные"}, {33, "Коэфф. теплообмена, Вт/(м2*К)"}}),
            test::pageLine({{2, "Параметры расчётной схемы:"}, {53, "наружная поверхность 0"}}),
            test::pageLine({{2, "Число точек расчёта 100"}, {53, "внутренняя поверхность 0"}}),
            at(2, "Время окончания расчёта, ч 0"),
            "",
            at(2, "Характеристика ограждения:"),
            at(2, "Число слоёв ограждения: 1"),
            at(2, "Коэффициент теплотехнической однородности, r  0,87"),
            "",
            test::pageLine({{4, "Наименование"},
                            {38, "Толщина"},
                            {52, "Теплопроводность (/r)"},
                            {77, "Уд. теплоёмк."},
                            {95, "Плотность"}}),
            test::pageLine(
                {{8, "слоя"}, {42, "м"}, {60, "Вт/м"}, {79, "кДж/(кг*К)"}, {97, "кг/м3"}}),
            test::pageLine(
                {{3, "1 ."}, {41, "0"}, {57, "0"}, {65, "(0,000)"}, {82, "0"}, {98, "0"}}),
            "",
            "Результаты расчёта",
            "Расчёты не были проведены!",
        };
        for (int i = 0; i < want.size(); ++i) QCOMPARE(s.line(i), want[i]);
        // The 17 expected lines fill rows 0 to 16. Rows 17 to 86 must stay blank, which catches
        // stray output between the text and the footer on row 87.
        for (int i = int(want.size()); i < 87; ++i) QCOMPARE(s.line(i), QString());
        QCOMPARE(s.line(87),
                 QStringLiteral("Программа расчётов KVR. Версия: 1.0.10  21.12.2026 10:30:05"));
    }

    void zeroUniformityShowsNoReducedConductivity() {
        TextSurface s;
        VolnaModel m;
        // The bracketed value is conductivity divided by r. With r = 0 and conductivity 0.81 a
        // plain division would give infinity, so the page must show "(-)" in its place.
        m.UniformityR = 0;
        m.Conductivity[1] = 0.81f;
        ResVolna(s, student(), m, nullptr);
        QVERIFY(s.page().contains(QStringLiteral("(-)")));
        QVERIFY(!s.page().contains(QStringLiteral("inf"), Qt::CaseInsensitive));
        QVERIFY(!s.page().contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    }

    void withResults() {
        const VolnaModel m = brick();
        const VolnaOutcome o = calculateVolna(m);
        // QVERIFY returns from the case on failure, so the dereference of o.results below is
        // reached only when there are results.
        QVERIFY(o.results);
        TextSurface s;
        s.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        ResVolna(s, student(), m, &*o.results);
        QCOMPARE(s.line(8), at(2, "Число слоёв ограждения: 2"));
        // 0.7 / 0.87 = 0.80459…
        QCOMPARE(s.line(13), test::pageLine({{3, "1 .Кирпич"},
                                             {41, "0,38"},
                                             {57, "0,7"},
                                             {65, "(0,805)"},
                                             {82, "0,88"},
                                             {98, "1800"}}));
        // 0.81 / 0.87 = 0.93103…, printed as 0,931. This second layer row moves the results
        // heading from row 15, where the one-layer page has it, to row 16.
        QCOMPARE(s.line(14), test::pageLine({{3, "2 ."},
                                             {41, "0,02"},
                                             {57, "0,81"},
                                             {65, "(0,931)"},
                                             {82, "0,84"},
                                             {98, "1700"}}));
        QCOMPARE(s.line(16), QStringLiteral("Результаты расчёта"));
        QCOMPARE(s.line(17), QString());
        QCOMPARE(s.line(18), at(2, "Режим расчёта температуры наружного воздуха: 1. T=const"));
        QCOMPARE(s.line(19), at(2, "Температура воздуха, градусы -25"));
        QCOMPARE(s.line(20), QString());
        QCOMPARE(
            s.line(21),
            at(2, "Режим расчёта температуры внутреннего воздуха: 5. Охлаждение ограждения (Q=0)"));
        QCOMPARE(s.line(22), at(2, "Температура до отключения СО, градусы  20"));
        QCOMPARE(s.line(23), at(2,
                                "Температура внутренней поверхности ограждения, до которой идёт "
                                "охлаждение, градусы  12"));
        // A text surface cannot show the graph, so this marker row stands for it. It proves that a
        // picture was drawn after the regime lines, not what the picture contains.
        QCOMPARE(s.line(24), QStringLiteral("[рисунок]"));
        for (int i = 25; i < 87; ++i) QCOMPARE(s.line(i), QString());
        QVERIFY(!s.page().contains(QStringLiteral("Расчёты не были проведены!")));
        // Optional output for looking at the page: the variable holds a path without extension,
        // and the same drawing is written beside it as .png and .pdf. Unset, the case writes no
        // files.
        if (qEnvironmentVariableIsSet("VOLNA_REPORT_PNG")) {
            const auto draw = [&](ReportSurface& r) { ResVolna(r, student(), m, &*o.results); };
            const QLocale ru(QLocale::Russian, QLocale::Russia);
            QVERIFY(kvr::writePng(draw, qEnvironmentVariable("VOLNA_REPORT_PNG") + ".png", 100,
                                  nullptr, ru));
            QVERIFY(kvr::writePdf(draw, qEnvironmentVariable("VOLNA_REPORT_PNG") + ".pdf", nullptr,
                                  ru));
        }
        // The graph's 7035 twips in hundredths of a millimetre / 1.8.
        QVERIFY(qFuzzyCompare(volnaGraphAdvance(), 7035 * 2540.0 / 1440 / 1.8));
    }

    // A recorded picture keeps its size on a page of any resolution (PDF and printers replay
    // at 1200 dpi and more).
    void picturePastedAtItsSize_data() {
        // Side lengths expected from these rows are dpi times ratio: 96, 150, 600 and, for the
        // last, 150 * 2 = 300 pixels.
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("ratio");
        QTest::newRow("96 dpi") << 96.0 << 1.0;
        QTest::newRow("150 dpi") << 150.0 << 1.0;
        QTest::newRow("600 dpi") << 600.0 << 1.0;
        QTest::newRow("150 dpi at ratio 2") << 150.0 << 2.0;
    }
    void picturePastedAtItsSize() {
        QFETCH(double, dpi);
        QFETCH(double, ratio);
        QPicture pic;
        {
            // The inner block ends the painter before the picture is used, since a QPicture is
            // complete only once its painter has finished.
            QPainter p(&pic);
            p.fillRect(QRect(0, 0, 96, 96), Qt::black);
        }
        pic.setBoundingRect(QRect(0, 0, 96, 96));
        const auto draw = [&](ReportSurface& r) {
            auto& ps = dynamic_cast<PainterSurface&>(r);
            // Differences of two positions drop the sheet's offset and leave the scale per report
            // unit. Dividing 1440 twips by it gives the size that covers one inch on the sheet: at
            // a scale of 2, that is 720 units.
            const double ux = ps.sheetX(1) - ps.sheetX(0), uy = ps.sheetY(1) - ps.sheetY(0);
            r.drawPicture(pic, 0, 1000, 1440 / ux, 1440 / uy);  // one inch square
        };
        const QImage img = kvr::renderPageImage(draw, kvr::pdfPageGeometry(), dpi, ratio).image;
        // The limits start inverted, so a page with no dark pixel yields a negative size and fails
        // the checks below.
        int minX = img.width(), maxX = -1, minY = img.height(), maxY = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        // Pixel limits are inclusive, hence the + 1 in both checks. Two pixels of tolerance allow
        // for rounding at the edges: at 300 expected, 298 to 302 pass.
        const double inch = dpi * ratio;
        QVERIFY2(std::abs(maxX - minX + 1 - inch) <= 2,
                 qPrintable(QString::number(maxX - minX + 1)));
        QVERIFY2(std::abs(maxY - minY + 1 - inch) <= 2,
                 qPrintable(QString::number(maxY - minY + 1)));
    }

    // Regimes are stored from 0 but printed from 1, so regime 1 is expected as "2.". The rows list
    // what must follow from the outside air heading on.
    void otherRegimes_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("cosine") << 1
                                << QStringList{
                                       "  Режим расчёта температуры наружного воздуха: 2. "
                                       "T=TC+AT*COS(2*PI*(TIME-ZM)/24)",
                                       "   1", "   2", "   3"};
        // The test sets four parameters, yet the blank line after "3" shows that the fourth must
        // not be printed.
        QTest::newRow("cold snap without its hour")
            << 2
            << QStringList{
                   "  Режим расчёта температуры наружного воздуха: 3. Режим резкого похолодания",
                   "   1", "   2", "   3", ""};
        // These values come from the model's solar fields, not from RegimeParam, whose 1 to 4 must
        // not appear here.
        QTest::newRow("solar values")
            << 3
            << QStringList{
                   "  Режим расчёта температуры наружного воздуха: 4. Учёт солнечной радиации",
                   "   0,7", "   400", "   12", "   13"};
        QTest::newRow("table prints nothing")
            << 5
            << QStringList{
                   "  Режим расчёта температуры наружного воздуха: 6. Таблица изменения температур",
                   ""};
    }
    void otherRegimes() {
        QFETCH(int, regime);
        QFETCH(QStringList, lines);
        VolnaModel m = brick();
        m.Regime[1] = static_cast<std::uint8_t>(regime);
        for (int k = 1; k <= 4; ++k) m.RegimeParam[1][k] = float(k);
        m.SolarAbsorption = 0.7f;
        m.SolarPeak = 400;
        m.SunDuration = 12;
        m.SunPeakTime = 13;
        VolnaResults fake;  // the page prints the regimes whatever the run gave
        // One empty step keeps Steps from being empty without running a calculation.
        fake.Steps.push_back({});
        TextSurface s;
        s.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        ResVolna(s, student(), m, &fake);
        // Row 18 holds the outside regime heading only for a two-layer model such as brick().
        for (int i = 0; i < lines.size(); ++i) QCOMPARE(s.line(18 + i), lines[i]);
    }
};

QTEST_MAIN(TestVolnaReport)
#include "test_volna_report.moc"

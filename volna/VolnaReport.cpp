/*
 * Prints the report of a wall calculation on a surface, from top to bottom: heading, calculation
 * parameters beside the surface coefficients, layer table, results and footer. The input part is
 * printed whether or not there are results. With results, the regimes of both sides come next and
 * the graph is redrawn from the model and the steps, not taken from a stored picture. Position is
 * kept by the surface's current Y, which ResVolna saves and restores where blocks stand side by
 * side or the graph has to be passed.
 */
#include "volna/VolnaReport.h"

#include <cmath>

#include "base/AppInfo.h"
#include "base/Text.h"
#include "format/FixedText.h"
#include "page/Footer.h"
#include "page/PainterSurface.h"
#include "page/ReportHeading.h"
#include "volna/VolnaGraph.h"
#include "volna/VolnaTexts.h"

namespace kvr::volna {

namespace {

constexpr double TwipsPerPixel = 15;
// 421 pixels make 6315 twips, and the 469 pixels of height 7035.
constexpr double GraphWidthTwips = VolnaGraphWidth * TwipsPerPixel;
constexpr double GraphHeightTwips = VolnaGraphHeight * TwipsPerPixel;

// The graph as the calculation drew it in Picture1, pasted at its natural size.
void pasteGraph(ReportSurface& s, const VolnaModel& m, const VolnaResults& results,
                bool headerAt5Points) {
    // Size 8 is what the header prints at for a first run; with headerAt5Points set,
    // volnaHeaderPoints() gives 5 instead.
    const QFont face(PainterSurface::typeface(), 8);
    const VolnaGraphStyle style{face, volnaHeaderPoints(face, headerAt5Points), s.locale()};
    kvr::drawFigure(s, 100, s.currentY(), QSizeF(GraphWidthTwips, GraphHeightTwips), VolnaGraphBox,
                    [&](QPainter& p) { drawVolnaGraph(p, m, results, style); });
}

// Prints an empty line, the regime's name and then its parameters for side 1 (outdoor) or 2
// (indoor). The range test guards the lookup in RegimeFrames: an index above 5 prints an empty
// name and no parameters.
void printRegime(ReportSurface& s, const VolnaModel& m, int side) {
    const auto& p = m.RegimeParam[static_cast<std::size_t>(side)];
    const int regime = m.Regime[static_cast<std::size_t>(side)];
    s.print();
    s.print({Tab(3),
             QStringLiteral("Режим расчёта температуры ") +
                 (side == 1 ? QStringLiteral("наружного") : QStringLiteral("внутреннего")) +
                 QStringLiteral(" воздуха: ") +
                 (regime >= 0 && regime < 6 ? u(kvr::volna::RegimeFrames[regime]) : QString())});
    switch (regime) {
        case RegimeConstant:
            s.print({Tab(3), u(kvr::volna::AirTempCaption), " ", p[1]});
            break;
        case RegimeCosine:
        case RegimeColdSnap:  // the hour of the minimum is not printed
            for (int k = 1; k <= 3; ++k) s.print({Tab(3), p[static_cast<std::size_t>(k)]});
            break;
        case RegimeSolar:
            // The solar values are single fields of the model, not slots of RegimeParam, so they
            // come out the same whichever side has this regime.
            for (float v : {m.SolarAbsorption, m.SolarPeak, m.SunDuration, m.SunPeakTime})
                s.print({Tab(3), v});
            break;
        case RegimeCooling:
            s.print({Tab(3), u(kvr::volna::TempBeforeSwitchOffCaption), " ", p[1]});
            s.print({Tab(3), u(kvr::volna::CoolingLimitCaption), " ", p[2]});
            break;
        // RegimeTable ends here too: its name is printed, its hourly values are not.
        default:
            break;
    }
}

}  // namespace

// Converts the graph's height from twips to hundredths of a millimetre (1440 twips and 2540
// hundredths to the inch), then divides by 1.8: 7035 twips give about 12409, and the result is
// about 6894.
double volnaGraphAdvance() {
    return GraphHeightTwips * 2540.0 / 1440.0 / 1.8;
}

void ResVolna(ReportSurface& s, const StudentData& student, const VolnaModel& m,
              const VolnaResults* results, bool headerAt5Points) {
    printReportHeading(s, {{Tab(10), u(kvr::volna::Title)}, {}, {Tab(3), "Исходные данные"}},
                       student, 55);

    s.setFontSize(10);
    // Top of a two-column block: the left column is printed from here, then the position returns
    // to Y2 for the right one.
    const double Y2 = s.currentY();
    s.setBold(true);
    s.print();
    s.print({Tab(3), "Параметры расчётной схемы:"});
    s.setBold(false);
    s.setFontSize(9);
    s.print({Tab(3), u(kvr::volna::PointCountCaption), static_cast<long long>(m.PointCount)});
    s.print({Tab(3), u(kvr::volna::EndTimeCaption), static_cast<long long>(m.EndTime)});

    s.setCurrentY(Y2);
    s.setFontSize(10);
    s.setBold(true);
    s.print({Tab(34), u(kvr::volna::HeatTransferCaption)});
    s.setFontSize(9);
    s.setBold(false);
    s.print({Tab(54), u(kvr::volna::OuterSurfaceCaption), m.AlphaOut});
    s.print({Tab(54), u(kvr::volna::InnerSurfaceCaption), m.AlphaIn});
    // The right column has one line less than the left; these two empty lines bring the position
    // below both.
    s.print();
    s.print();

    s.setFontSize(10);
    s.setBold(true);
    s.print({Tab(3), "Характеристика ограждения:"});
    s.setFontSize(9);
    s.setBold(false);
    s.print({Tab(3), "Число слоёв ограждения:", static_cast<long long>(m.LayerCount)});
    s.print({Tab(3), "Коэффициент теплотехнической однородности, r ", m.UniformityR});
    s.print();

    s.print({Tab(5), "Наименование", Tab(39), "Толщина", Tab(53), "Теплопроводность (/r)", Tab(78),
             "Уд. теплоёмк.", Tab(96), "Плотность"});
    s.print(
        {Tab(9), "слоя", Tab(43), "м", Tab(61), "Вт/м", Tab(80), "кДж/(кг*К)", Tab(98), "кг/м3"});
    // The layer arrays have 11 elements with 0 unused, so a larger count must not drive the loop
    // past index 10.
    const int layers = std::min<int>(m.LayerCount, VolnaMaxLayers);
    for (int i = 1; i <= layers; ++i) {
        // The length is given explicitly because a name that fills its 25 bytes has no closing
        // zero.
        const QString name =
            kvr::fromFixedText(QByteArrayView(m.LayerName[i].data(), 25)).trimmed();
        // A conductivity of 0.7 with r = 0.87 is shown as 0.805 beside the entered value.
        const float reduced = m.Conductivity[i] / m.UniformityR;
        // With r = 0 (refused by the calculation) there is no reduced value to show.
        const QString reducedText =
            std::isfinite(reduced) ? s.fmt(reduced, "(0.000)") : QStringLiteral("(-)");
        s.print({Tab(3), i, ".", name, Tab(41), m.Thickness[i], Tab(57), m.Conductivity[i], Tab(66),
                 reducedText, Tab(82), m.HeatCapacity[i], Tab(98), m.Density[i]});
    }

    s.print();
    s.setFontSize(12);
    s.setBold(true);
    s.print({"Результаты расчёта"});
    s.setBold(false);

    if (results) {
        s.setFontSize(10);
        // Taken before the regime lines, so the advance below is measured from their top and not
        // from the top of the graph.
        const double Y3 = s.currentY();
        s.setFontSize(9);
        printRegime(s, m, 1);
        printRegime(s, m, 2);
        pasteGraph(s, m, *results, headerAt5Points);
        // Sets the position outright, whatever the regime lines and the graph left; the advance is
        // divided by the surface's layout unit before it is added to Y3.
        s.setCurrentY(volnaGraphAdvance() / s.layoutTwipsPerUnit().height() + Y3);
    } else {
        s.print({u(kvr::NotCalculatedText)});
    }
    prnAutors(s);
}

}  // namespace kvr::volna

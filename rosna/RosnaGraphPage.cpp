/*
 * Prints the report page in a fixed order: heading, period conditions, warnings, two graphs, the
 * table of faces, the conclusion on condensation and the verdict, then the footer. The texts below
 * the graphs are first run on a measuring surface, and the height they leave decides how far the
 * graphs shrink. The same lambda then prints them for real, so anything added there is measured as
 * well. Without results only a notice stands between heading and footer. The helpers share the
 * surface's font state and hand it back at size 9, not bold.
 */
#include "rosna/RosnaGraphPage.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "base/AppInfo.h"
#include "base/Text.h"
#include "page/Figure.h"
#include "page/Footer.h"
#include "page/MeasureSurface.h"
#include "page/PainterSurface.h"
#include "page/ReportHeading.h"
#include "rosna/RosnaGraph.h"
#include "rosna/RosnaWarnings.h"

namespace kvr::rosna {

namespace {

constexpr double TwipsPerPixel = 15;
const char* const Unit = " м²·ч·Па/мг";

constexpr const char* kMonthNames[12] = {"январь",   "февраль", "март",   "апрель",
                                         "май",      "июнь",    "июль",   "август",
                                         "сентябрь", "октябрь", "ноябрь", "декабрь"};

// Draws a graph below the current line, `scale` times its natural size, and moves past it.
void pasteGraph(ReportSurface& s, QSize box, double scale, const kvr::FigureDrawing& draw) {
    // The figure's size is in twips, while currentY counts layout units, so the height is divided
    // by the twips in one unit before the line moves down. Only the twips carry the scale; the box
    // goes on at its natural size.
    const QSizeF twips = QSizeF(box) * TwipsPerPixel * scale;
    kvr::drawFigure(s, 0, s.currentY(), twips, box, draw);
    s.setCurrentY(s.currentY() + twips.height() / s.layoutTwipsPerUnit().height());
}

// Leaves size 9, not bold, behind; the text after a heading relies on that.
void heading(ReportSurface& s, const QString& text) {
    s.setFontSize(10);
    s.setBold(true);
    s.print({text});
    s.setFontSize(9);
    s.setBold(false);
}

// The layers a range of depth lies in, from the inner surface outwards, by number and name.
QStringList layersOf(const RosnaModel& m, const RosnaProfile& p, double x0, double x1) {
    QStringList names;
    const double lo = std::min(x0, x1), hi = std::max(x0, x1);
    for (const RosnaProfileLayer& l : p.layers) {
        const double a = std::min(l.x0, l.x1), b = std::max(l.x0, l.x1);
        // The overlap must be strict, so a layer that only touches the range at a face is left
        // out: for 100 to 200 mm, a layer from 0 to 100 gives 100 > 100, false. A range of zero
        // width never overlaps strictly and is tested with closed bounds instead, so a plane lying
        // on a face names the layers on both sides.
        if (std::min(hi, b) > std::max(lo, a) || (lo == hi && lo >= a && lo <= b)) {
            const QString name = rosnaLayerName(m, l.layer);
            names << (name.isEmpty() ? QString::number(l.layer)
                                     : QStringLiteral("%1 «%2»").arg(l.layer).arg(name));
        }
    }
    return names;
}

// An empty list takes the plural, as two or more layers do.
QString layerWord(const QStringList& layers) {
    return layers.size() == 1 ? u("слой ") : u("слои ");
}

// Rows alternate between faces and layers: n layers have n + 1 faces. The profile must have at
// least one point, because the first is read unconditionally; the caller checks this.
void printTable(ReportSurface& s, const RosnaModel& m, const RosnaProfile& p) {
    heading(s, u("Температура и давление водяного пара на границах слоёв"));
    s.print({Tab(3), "Граница, слой", Tab(30), "x, мм", Tab(39), "R, м²·°C/Вт", Tab(52),
             "Rп, м²·ч·Па/мг", Tab(69), "t, °C", Tab(77), "E, Па", Tab(85), "e, Па"});
    const RosnaProfilePoint& inner = p.points.front();
    for (std::size_t i = 0; i <= p.layers.size(); ++i) {
        QString face;
        if (i == 0)
            face = u("внутренняя поверхность");
        else if (i == p.layers.size())
            face = u("наружная поверхность");
        else
            face = QStringLiteral("слои %1 и %2").arg(p.layers[i - 1].layer).arg(p.layers[i].layer);
        const std::size_t k = p.facePoint(i);
        // Point indices are compared, not depths, so a row is starred only when its face is the
        // very point chosen as the plane.
        if (k == p.plane) face += QLatin1Char('*');
        const RosnaProfilePoint& pt = p.points[k];
        // R and Rп from the inner surface, as graph 2 is drawn.
        s.print({Tab(3), face, Tab(30), s.fmt(1000.0 * pt.x, "0.0"), Tab(39),
                 s.fmt(double(inner.R) - double(pt.R), "0.000"), Tab(52),
                 s.fmt(double(inner.Rp) - double(pt.Rp), "0.000"), Tab(69), s.fmt(pt.t, "0.0"),
                 Tab(77), s.fmt(pt.E, "0"), Tab(85), s.fmt(pt.e, "0")});
        // The last face is the outer surface, with no layer after it to describe.
        if (i < p.layers.size()) {
            const int k2 = p.layers[i].layer;
            const QString name = rosnaLayerName(m, k2);
            s.print({Tab(5), QStringLiteral("слой %1").arg(k2) +
                                 (name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(name)) +
                                 u(", δ = ") +
                                 s.fmt(1000.0 * (double(p.layers[i].x1) - p.layers[i].x0), "0.0") +
                                 u(" мм")});
        }
    }
    s.print({Tab(3), "* плоскость возможной конденсации"});
}

// Answers two separate questions: whether e crosses E at all (p.zones), and where vapour condenses
// along the real line (c.zones). One sentence serves for both only when both lists are empty.
void printConclusion(ReportSurface& s, const RosnaModel& m, const RosnaProfile& p) {
    const RosnaCondensation& c = p.condensation;
    s.setFontSize(10);
    s.setBold(true);
    // This branch returns early, so it has to restore the ordinary font itself.
    if (p.zones.empty() && c.zones.empty()) {
        s.print({"Линия e не пересекает линию E: в расчётный период конденсации нет."});
        s.setFontSize(9);
        s.setBold(false);
        return;
    }
    if (p.zones.empty()) {
        s.print({"Линия e не пересекает линию E."});
    } else {
        s.print({"Линия e пересекает линию E: зона возможной конденсации"});
        s.setFontSize(9);
        s.setBold(false);
        for (const RosnaZone& z : p.zones) {
            const QStringList layers = layersOf(m, p, z.x0, z.x1);
            s.print({Tab(3), u("от ") + s.fmt(1000.0 * z.x0, "0.0") + u(" до ") +
                                 s.fmt(1000.0 * z.x1, "0.0") +
                                 u(" мм от внутренней поверхности, ") +
                                 (layers.size() == 1 ? u("слой:") : u("слои:"))});
            // Three layers a line: six long names would run off the page.
            for (qsizetype i = 0; i < layers.size(); i += 3)
                s.print({Tab(5), layers.mid(i, 3).join(QStringLiteral(", ")) +
                                     (i + 3 < layers.size() ? QStringLiteral(",") : QString())});
        }
    }
    s.setFontSize(10);
    s.setBold(true);
    if (c.zones.empty()) {
        s.print({"Зона конденсации: в расчётный период конденсации нет."});
    } else {
        // Each zone by its depths and layers; the flux condenses in all of them together.
        QStringList parts;
        for (const RosnaCondensationZone& z : c.zones) {
            const QStringList layers = layersOf(m, p, z.x0, z.x1);
            parts << u("от ") + s.fmt(1000.0 * z.x0, "0.0") + u(" до ") +
                         s.fmt(1000.0 * z.x1, "0.0") + u(" мм, ") + layerWord(layers) +
                         layers.join(QStringLiteral(", "));
        }
        // The flux is optional; a dash is printed when it has no value, so that it can't be
        // mistaken for zero.
        const QString flux = c.flux ? s.fmt(*c.flux, "0.00") : u("—");
        s.printInColumn(1, u("Зона конденсации: ") + parts.join(QStringLiteral("; ")) +
                               u("; конденсируется ") + flux + u(" мг/(м²·ч)"));
    }
    s.setFontSize(9);
    s.setBold(false);
}

// Enough decimals, two at least, that two different values do not print alike.
int decimalsApart(const ReportSurface& s, double a, double b) {
    static const char* const patterns[] = {"0.00", "0.000", "0.0000", "0.00000", "0.000000"};
    for (int d = 0; d < 5; ++d)
        if (s.fmt(a, patterns[d]) != s.fmt(b, patterns[d])) return d;
    // Values equal in all five patterns, up to six decimals, fall back to two decimals.
    return 0;
}

// Here d is an index into the patterns, not a number of decimals: 0 gives two decimals and 4 gives
// six. The table must stay the same as in decimalsApart, which supplies the index.
QString fmtDecimals(const ReportSurface& s, double v, int d) {
    static const char* const patterns[] = {"0.00", "0.000", "0.0000", "0.00000", "0.000000"};
    return s.fmt(v, patterns[std::clamp(d, 0, 4)]);
}

// The headline comes from passesVapourCheck, while the lines below compare each requirement on
// their own. A failed check ends with the missing resistance.
void printVerdict(ReportSurface& s, const RosnaResults& r) {
    s.setFontSize(10);
    s.setBold(true);
    const bool passes = passesVapourCheck(r);
    s.print({passes ? "Сопротивление паропроницанию достаточно:"
                    : "Сопротивление паропроницанию недостаточно:"});
    s.setFontSize(9);
    s.setBold(false);
    const auto compare = [&](const char* name, float required) {
        const QString rn = u(name);
        // A negative requirement is met by any resistance, so no comparison is printed.
        if (required < 0) {
            s.print({Tab(3), rn + u(" = ") + s.fmt(required, "0.00") + u(" < 0: условие Rп.вн ≥ ") +
                                 rn + u(" выполнено при любом Rп.вн")});
            return;
        }
        const bool holds = r.Rp_vn >= required;
        // Keeps a near miss readable: 1.234 against 1.2341 would print as 1.23 < 1.23, so index 2
        // is chosen and the line reads 1.2340 < 1.2341.
        const int d = decimalsApart(s, r.Rp_vn, required);
        s.print({Tab(3), u("Rп.вн = ") + fmtDecimals(s, r.Rp_vn, d) +
                             (holds ? u(" ≥ ") : u(" < ")) + rn + u(" = ") +
                             fmtDecimals(s, required, d) + u(Unit) + u(" — ") +
                             (holds ? u("условие выполнено") : u("условие не выполнено"))});
    };
    compare("Rп1,тр", r.Rp1_tr);
    // An empty eta means that no month has a mean temperature below 0 °C, so the second
    // requirement does not apply.
    if (r.eta)
        compare("Rп2,тр", r.Rp2_tr);
    else
        s.print({Tab(3),
                 "Rп2,тр: нет месяцев со средней температурой ниже 0 °C — проверка не "
                 "требуется"});
    if (!passes) {
        // The larger requirement governs. Without eta the first one stands in both places, so
        // Rp2_tr has no influence. With requirements 1.5 and 2.1 and an actual 1.2, the shortfall
        // is 0.9.
        const double needed = std::max(r.Rp1_tr, r.eta ? r.Rp2_tr : r.Rp1_tr);
        const double missing = needed - double(r.Rp_vn);
        // Comparing with zero keeps a small shortfall visible: 0.003 prints as 0.003 and not as
        // 0.00.
        const QString t = fmtDecimals(s, missing, decimalsApart(s, missing, 0));
        s.printInColumn(
            3, u("не хватает ") + t + u(Unit) + u(": нужна пароизоляция с Rп не менее ") + t);
    }
}

}  // namespace

void ResRosnaGraphs(ReportSurface& s, const StudentData& student, const RosnaModel& m,
                    const RosnaResults* results) {
    printReportHeading(s, {{Tab{1}, "Графики влажностного режима ограждения"}}, student, 55);
    s.print();
    if (!results) {
        s.setBold(true);
        s.print({kvr::NotCalculatedText});
        s.setBold(false);
        prnAutors(s);
        return;
    }
    const RosnaProfile& p = results->profile;

    s.setFontSize(9);
    // The accumulation period has its own temperature and pressure and no month. Otherwise the
    // month 1..12 becomes an index 0..11, and the clamp keeps a number outside that range within
    // the table of names.
    if (p.period == RosnaPeriod::Accumulation)
        s.print({u("Расчётный период: период влагонакопления (tн0 = ") + s.fmt(p.tn, "0.0") +
                 u(" °C, eн0 = ") + s.fmt(p.en, "0") + u(" Па)")});
    else
        s.print({u("Расчётный период: самый холодный месяц (") +
                 u(kMonthNames[std::clamp(p.month, 1, 12) - 1]) + u(", tн = ") +
                 s.fmt(p.tn, "0.0") + u(" °C, eн = ") + s.fmt(p.en, "0") + u(" Па)")});
    s.print({u("tв = ") + s.fmt(p.tv, "0.0") + u(" °C, eв = ") + s.fmt(p.ev, "0") + u(" Па")});
    s.printInColumn(1, u("E — по формуле программы (насыщение над водой); таблицы норм ниже 0 °C "
                         "дают E надо льдом, поэтому там их значения ниже."));
    for (const QString& w : rosnaWarnings(*results, s.locale())) {
        s.setBold(true);
        s.printInColumn(1, u("Внимание: ") + w + QLatin1Char('.'));
        s.setBold(false);
    }
    s.print();

    // The texts under the graphs and the two headings, measured first: where they would reach
    // the footer, the graphs give way.
    const auto texts = [&](ReportSurface& on) {
        on.print();
        // printTable reads the first point, so a profile without points gets no table.
        if (!p.points.empty()) printTable(on, m, p);
        on.print();
        printConclusion(on, m, p);
        on.print();
        printVerdict(on, *results);
    };
    double needed = 0;
    {
        kvr::MeasureSurface measure(s);
        // Starting from zero makes the final currentY the height of everything measured.
        measure.setCurrentY(0);
        // Only the height of the headings counts here, not their wording. They also leave the font
        // as the texts will find it in the printing pass.
        heading(measure, u("Распределение температуры"));
        heading(measure, u("Распределение давления"));
        texts(measure);
        needed = measure.currentY();
    }
    // Both graphs at full size, in layout units: 270 + 292 = 562 pixels, or 8430 twips.
    const double graphs = double(RosnaTemperatureBox.height() + RosnaPressureBox.height()) *
                          TwipsPerPixel / s.layoutTwipsPerUnit().height();
    // Must be taken before the graph headings are printed, since their height is already in
    // needed.
    const double room = kvr::footerTop(s) - s.currentY() - needed;
    // Graphs needing 100 units with 80 free are drawn at 0.8. They are not enlarged when room is
    // left over, and stop shrinking at half size, even if the room comes out negative.
    const double scale = std::clamp(room / graphs, 0.5, 1.0);

    const RosnaGraphStyle style{QFont(PainterSurface::typeface()), s.locale()};
    heading(s, u("Распределение температуры по толщине ограждения"));
    pasteGraph(s, RosnaTemperatureBox, scale,
               [&](QPainter& painter) { drawRosnaTemperatureGraph(painter, m, *results, style); });
    heading(s, u("Распределение давления водяного пара в масштабе сопротивлений паропроницанию"));
    pasteGraph(s, RosnaPressureBox, scale,
               [&](QPainter& painter) { drawRosnaPressureGraph(painter, m, *results, style); });
    texts(s);
    prnAutors(s);
}

}  // namespace kvr::rosna

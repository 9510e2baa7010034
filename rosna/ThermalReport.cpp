/*
 * Prints the thermal-protection page: heading, input data, eight worked steps and footer.
 * ResRosnaThermal decides how much can be shown, then printInput and printSteps write their parts
 * onto the same surface. Results are taken from ThermalResults and not worked out again, apart
 * from the layer ratios and the saturation pressure, which it doesn't hold. Font size and weight
 * are state of the surface, shared by the helpers, so each one that changes them sets them back to
 * the 9-point regular body text.
 */
#include "rosna/ThermalReport.h"

#include <algorithm>

#include "base/AppInfo.h"
#include "base/Text.h"
#include "format/FixedText.h"
#include "page/Footer.h"
#include "page/ReportHeading.h"

namespace kvr::rosna {

namespace {

// NULs go before the trim: QChar(0) is not white space, so blanks standing before a NUL tail would
// otherwise survive. A field of blanks and NULs ends up empty, which the callers test to leave out
// the «name».
QString stored(const RosnaText& t) {
    QString s = kvr::fromFixedText(QByteArrayView(t.data(), qsizetype(t.size())));
    s.remove(QChar(0));
    return s.trimmed();
}

// A number as a write-up puts it into a formula: the minus as a minus sign, a negative value in
// parentheses where it follows an operator.
QString num(const ReportSurface& s, double v, const char* pattern, bool bracket = false) {
    QString t = s.fmt(v, pattern);
    if (!t.startsWith(QLatin1Char('-'))) return t;
    t[0] = QChar(0x2212);
    return bracket ? QLatin1Char('(') + t + QLatin1Char(')') : t;
}
// The counterpart of num for values shown as entered, without a fixed number of decimals. With
// bracket set, -3 gives (−3), so a formula reads 20 − (−3).
QString gen(const ReportSurface& s, float v, bool bracket = false) {
    QString t = kvr::generalText(v, s.locale());
    if (!t.startsWith(QLatin1Char('-'))) return t;
    t[0] = QChar(0x2212);
    return bracket ? QLatin1Char('(') + t + QLatin1Char(')') : t;
}

// Always leaves 9-point regular behind, whatever was set before, so the lines that follow need no
// font calls.
void heading(ReportSurface& s, const QString& text) {
    s.setFontSize(10);
    s.setBold(true);
    s.print({text});
    s.setFontSize(9);
    s.setBold(false);
}

// A line of the write-up, indented and wrapped on paper in its column.
void line(ReportSurface& s, const QString& text) {
    s.printInColumn(4, text);
}

QString verdict(bool held) {
    return held ? u("условие выполнено") : u("условие не выполнено");
}

void printInput(ReportSurface& s, const RosnaModel& m, const ThermalModel& in) {
    heading(s, u("Исходные данные"));
    // The inputs are stored without range checks, so the type may lie outside the table. The
    // number is printed as it is, and just the name lookup is guarded.
    const bool known = in.BuildingType >= 1 && in.BuildingType <= BuildingTypeCount;
    const QString type =
        known ? u(BuildingTypes[std::size_t(in.BuildingType - 1)].name) : u("не выбран");
    s.print({u("Район строительства:"), comma, stored(m.City)});
    s.printInColumn(1, u("Тип здания: ") + QString::number(in.BuildingType) + u(". ") + type);
    s.print({u("Продолжительность отопительного периода zот = ") + QString::number(in.HeatingDays) +
             u(" сут")});
    s.print({u("Средняя температура отопительного периода tот = ") + gen(s, in.HeatingTemp) +
             u(" °С")});
    s.printInColumn(1, u("Расчётная температура наружного воздуха (наиболее холодной пятидневки, "
                         "обеспеченностью 0,92) tн = ") +
                           gen(s, in.DesignTemp) + u(" °С"));
    // Index 1 is the period whose boxes the form labels ХП. The steps below use the same index, so
    // both parts show the same indoor air.
    s.print({u("Температура внутреннего воздуха tв = ") + gen(s, m.IndoorTemp[1]) +
             u(" °С, относительная влажность φв = ") + gen(s, m.IndoorHumidity[1]) + u(" %")});
    s.print({u("Региональный коэффициент mр = ") + gen(s, in.RegionFactor) +
             u("; коэффициент теплотехнической однородности r = ") + gen(s, m.UniformityR)});
    s.print({u("Коэффициент теплоотдачи внутренней поверхности αв = ") + num(s, AlphaIn, "0.0") +
             u(" Вт/(м²·°С)")});
}

// Needs a building type from 1 to BuildingTypeCount and an insulation layer from 1 to
// RosnaMaxLayers. Both are used as indexes without a further test here, and ResRosnaThermal checks
// them before the call.
void printSteps(ReportSurface& s, const RosnaModel& m, const ThermalModel& in,
                const ThermalResults& r) {
    const BuildingTypeRow& row = BuildingTypes[std::size_t(in.BuildingType - 1)];
    const float tv = m.IndoorTemp[1];
    const QString tvText = num(s, tv, "0.0");

    heading(s, u("1. Градусо-сутки отопительного периода"));
    // With tв = 20, tот = −3 and 200 days the line reads (20 − (−3))·200 = 4600. The right side is
    // the stored result, so it may differ slightly from what the rounded operands give.
    line(s, u("ГСОП = (tв − tот)·zот = (") + tvText + u(" − ") +
                num(s, in.HeatingTemp, "0.0", true) + u(")·") + QString::number(in.HeatingDays) +
                u(" = ") + num(s, r.GSOP, "0") + u(" °С·сут/год"));

    heading(s, u("2. Требуемое сопротивление теплопередаче"));
    line(s, u("R0тр = a·ГСОП + b = ") + s.locale().toString(row.a, 'g', 6) + u("·") +
                num(s, r.GSOP, "0") + u(" + ") + s.locale().toString(row.b, 'g', 6) + u(" = ") +
                num(s, r.R0_tr, "0.00") + u(" м²·°С/Вт"));
    line(s, u("R0норм = mр·R0тр = ") + gen(s, in.RegionFactor) + u("·") + num(s, r.R0_tr, "0.00") +
                u(" = ") + num(s, r.R0_norm, "0.00") + u(" м²·°С/Вт"));

    heading(s, u("3. Приведённое сопротивление теплопередаче ограждения"));
    // Layer arrays are indexed from 1. The clamp keeps the loops inside them, and a count of 0
    // still shows layer 1.
    const int n = std::clamp<int>(m.LayerCount, 1, RosnaMaxLayers);
    QString terms;
    for (int k = 1; k <= n; ++k) {
        const auto i = std::size_t(k);
        const double ratio = double(m.Thickness[i]) / double(m.Conductivity[i]);
        const QString name = stored(m.LayerName[i]);
        line(s, u("слой ") + QString::number(k) +
                    (name.isEmpty() ? QString() : u(" «") + name + u("»")) + u(": δ") +
                    QString::number(k) + u("/λ") + QString::number(k) + u(" = ") +
                    gen(s, m.Thickness[i]) + u("/") + gen(s, m.Conductivity[i]) + u(" = ") +
                    num(s, ratio, "0.000") + u(" м²·°С/Вт"));
        // Each term brings its own leading plus, so the string can be appended straight after
        // 0.158 in the R0 line.
        terms += u(" + ") + gen(s, m.Thickness[i]) + u("/") + gen(s, m.Conductivity[i]);
    }
    // 0.158 takes the place of 1/αв + 1/αн. For layers 0.38/0.76 and 0.1/0.04 with r = 0.9:
    // 0.9·(0.158 + 0.5 + 2.5) = 2.84.
    line(s, u("R0 = r·(1/αв + Σδi/λi + 1/αн) = r·(") + num(s, 0.158, "0.000") + u(" + Σδi/λi) ="));
    line(s, u("   = ") + gen(s, m.UniformityR) + u("·(") + num(s, 0.158, "0.000") + terms +
                u(") = ") + num(s, r.R0, "0.00") + u(" м²·°С/Вт"));

    heading(s, u("4. Температурный перепад и температура внутренней поверхности"));
    // For tв = 20, tн = −25 and R0 = 2.5: 45/(2.5·8.7) = 2.07, which makes τв 17.93.
    line(s, u("Δt0 = (tв − tн)/(R0·αв) = (") + tvText + u(" − ") +
                num(s, in.DesignTemp, "0.0", true) + u(")/(") + num(s, r.R0, "0.00") + u("·") +
                num(s, AlphaIn, "0.0") + u(") = ") + num(s, r.dt0, "0.00") + u(" °С"));
    line(s, u("τв = tв − Δt0 = ") + tvText + u(" − ") + num(s, r.dt0, "0.00") + u(" = ") +
                num(s, r.tau_v, "0.00") + u(" °С"));

    heading(s, u("5. Точка росы внутреннего воздуха"));
    // E(tв) is evaluated here just to show the factor; the product printed is Rosna's own eв1.
    line(s, u("eв = E(tв)·φв/100 = ") + num(s, SaturationPressure(tv), "0.0") + u("·") +
                gen(s, m.IndoorHumidity[1]) + u("/100 = ") + num(s, r.ev1, "0.0") + u(" Па"));
    if (r.t_dew)
        line(s, u("tр, при которой E(tр) = eв: tр = ") + num(s, *r.t_dew, "0.00") + u(" °С"));
    else
        line(s, u("tр не определена: eв ниже наименьшего давления насыщения формулы"));

    heading(s, u("6. Нормируемый температурный перепад"));
    // The order of the cases matters. A fixed Δtн wins even without a dew point; next, a missing
    // dew point falls back to the cap, or to no limit if the row has none. The last branch may
    // therefore read t_dew. Both branches that read dt_n rely on the calculation having set it
    // whenever a cap or a dew point exists. With tв = 20, tр = 10.7 and a cap of 7, the difference
    // 9.3 gives way to 7.
    if (row.dtn)
        line(s, u("Δtн = ") + num(s, *row.dtn, "0.0") + u(" °С"));
    else if (!r.t_dew && row.dtnCap)
        line(s, u("Δtн = tв − tр, но не более ") + num(s, *row.dtnCap, "0") +
                    u(": tр не определена, Δtн = ") + num(s, *r.dt_n, "0.0") + u(" °С"));
    else if (!r.t_dew)
        line(s, u("Δtн = tв − tр: tр не определена, перепад не ограничен"));
    else
        line(s, u("Δtн = tв − tр") +
                    (row.dtnCap ? u(", но не более ") + num(s, *row.dtnCap, "0") : QString()) +
                    u(" = ") + tvText + u(" − ") + num(s, *r.t_dew, "0.00", true) + u(" → Δtн = ") +
                    num(s, *r.dt_n, "0.00") + u(" °С"));

    heading(s, u("7. Требуемая толщина утеплителя"));
    const int w = r.InsulationLayer;
    QString others;
    // The insulation layer is left out of the sum because its thickness is the unknown. Terms
    // carry a leading minus, as they are subtracted.
    for (int k = 1; k <= n; ++k)
        if (k != w)
            others += u(" − ") + gen(s, m.Thickness[std::size_t(k)]) + u("/") +
                      gen(s, m.Conductivity[std::size_t(k)]);
    const QString wname = stored(m.LayerName[std::size_t(w)]);
    line(s, u("Слой утеплителя: ") + QString::number(w) +
                (wname.isEmpty() ? QString() : u(" «") + wname + u("»")) + u(", λw = ") +
                gen(s, m.Conductivity[std::size_t(w)]) + u(" Вт/(м·°С), δw = ") +
                gen(s, m.Thickness[std::size_t(w)]) + u(" м"));
    // This is the R0 formula solved for the insulation layer's thickness with R0норм as the
    // target. For λw = 0.04, R0норм = 3.15, r = 0.9 and other layers of 0.5 in all: 0.04·(3.5 −
    // 0.158 − 0.5) = 0.114 m, which the next step rounds up to 0.12.
    line(s, u("δтр = λw·(R0норм/r − ") + num(s, 0.158, "0.000") + u(" − Σ(i≠w) δi/λi) ="));
    line(s, u("   = ") + gen(s, m.Conductivity[std::size_t(w)]) + u("·(") +
                num(s, r.R0_norm, "0.00") + u("/") + gen(s, m.UniformityR) + u(" − ") +
                num(s, 0.158, "0.000") + others + u(") = ") + num(s, r.delta_tr, "0.000") +
                u(" м") + (r.delta_tr == 0 ? u(" (не меньше 0)") : QString()));
    line(s,
         u("δокр = ") + num(s, r.delta_round, "0.00") + u(" м (δтр, округлённая вверх до 0,01 м)"));

    heading(s, u("8. Выводы"));
    // The verdicts come from the stored flags, not from the printed numbers. An R0 of 3.146
    // against 3.149 shows as 3.15 ≥ 3.15 and can still be reported as not met.
    line(s, u("R0 ≥ R0норм: ") + num(s, r.R0, "0.00") + u(" ≥ ") + num(s, r.R0_norm, "0.00") +
                u(" — ") + verdict(r.passR0));
    if (r.dt_n)
        line(s, u("Δt0 ≤ Δtн: ") + num(s, r.dt0, "0.00") + u(" ≤ ") + num(s, *r.dt_n, "0.00") +
                    u(" — ") + verdict(r.passDt));
    else
        line(s, u("Δt0 ≤ Δtн: Δtн не ограничен — ") + verdict(r.passDt));
    if (r.t_dew)
        line(s, u("τв > tр: ") + num(s, r.tau_v, "0.00") + u(" > ") + num(s, *r.t_dew, "0.00") +
                    u(" — ") + verdict(r.passDew));
    else
        line(s, u("τв > tр: tр не определена — ") + verdict(r.passDew));
    line(s, u("Требуемая толщина утеплителя δокр = ") + num(s, r.delta_round, "0.00") + u(" м"));
}

}  // namespace

void ResRosnaThermal(ReportSurface& s, const StudentData& student, const RosnaModel& m,
                     const ThermalModel* in, const ThermalResults* r) {
    printReportHeading(s, {{Tab{1}, u("Теплозащита ограждения")}}, student, 55);
    s.print();
    s.setFontSize(9);
    // Without inputs there is nothing to list, so the page is the heading, this notice and the
    // footer. The footer has to be printed here because the return skips the one at the end.
    if (!in) {
        s.setBold(true);
        s.print({u(NoThermalInputText)});
        s.setBold(false);
        prnAutors(s);
        return;
    }
    printInput(s, m, *in);
    s.print();
    s.setFontSize(12);
    s.setBold(true);
    s.print({u("Расчёт")});
    s.setBold(false);
    s.setFontSize(9);
    // Besides the missing results, this guards the two values printSteps uses as indexes. If
    // either is out of range, the page keeps its input data and says that nothing was calculated.
    if (r && in->BuildingType >= 1 && in->BuildingType <= BuildingTypeCount &&
        r->InsulationLayer >= 1 && r->InsulationLayer <= RosnaMaxLayers)
        printSteps(s, m, *in, *r);
    else
        s.print({kvr::NotCalculatedText});
    prnAutors(s);
}

}  // namespace kvr::rosna

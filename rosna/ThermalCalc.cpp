/*
 * Checks a wall's thermal protection: the required resistance, the temperature drop at the inner
 * surface and the dew point, and works out the insulation thickness needed. It builds on a
 * successful Rosna outcome, from which it takes the total resistance, the vapour pressure and the
 * insulation layer. Inputs are tested first, and the first bad one ends the work with a message.
 * Later values pass through one Store, whose failure flag is read once before the verdicts.
 */
#include "rosna/ThermalCalc.h"

#include <cfloat>
#include <cmath>

#include "base/AppInfo.h"
#include "rosna/RosnaStore.h"

namespace kvr::rosna {

// Chosen by BuildingType minus 1. A row without a fixed permitted drop takes it from the dew
// point, with an upper limit where one is given.
const std::array<BuildingTypeRow, BuildingTypeCount> BuildingTypes{{
    {"Жилые здания, гостиницы, общежития, школы, интернаты", 0.00035, 1.4, 4.0, std::nullopt, 8},
    {"Лечебно-профилактические и детские учреждения, дома-интернаты для престарелых", 0.00035, 1.4,
     4.0, std::nullopt, 10},
    {"Общественные, административные и бытовые здания", 0.0003, 1.2, 4.5, std::nullopt, 8},
    {"Производственные здания с сухим и нормальным режимами", 0.0002, 1.0, std::nullopt, 7.0, 8},
    {"Помещения с влажным или мокрым режимом", 0.0003, 1.2, std::nullopt, std::nullopt, 8},
}};

namespace {

ThermalOutcome refusal(const std::string& text) {
    return ThermalOutcome{std::nullopt, text};
}

}  // namespace

double roundUpThickness(double m) {
    // Written as a negation so that NaN also gives 0.
    if (!(m > 0)) return 0;
    const double step = std::round(m * 100) / 100;
    // A whole centimetre must not go up because of binary rounding: 0.07 * 100 is slightly above
    // 7, and the ceiling alone would give 0.08. A real excess does go up: 0.123 gives 0.13.
    if (std::fabs(m - step) <= 1e-9) return step;
    return std::ceil(m * 100) / 100;
}

std::optional<float> dewPoint(float p) {
    if (!std::isfinite(p)) return std::nullopt;
    // The rising branch starts at the polynomial's lowest point.
    float lo = float(SaturationFormulaMinimum);
    // Below the lowest pressure of the formula no temperature on the rising branch fits, so there
    // is no dew point.
    if (p < SaturationPressure(lo)) return std::nullopt;
    if (p == SaturationPressure(lo)) return lo;
    float hi = lo;
    // Looks for an upper bound in steps of 20 degrees, at most 64 of them.
    for (int i = 0; i < 64 && !(SaturationPressure(hi) >= p); ++i) hi += 20;
    if (!(SaturationPressure(hi) >= p)) return std::nullopt;
    // The lowest single whose pressure reaches p: the branch rises, so halving finds it.
    for (;;) {
        // The pressure at lo stays below p and the one at hi reaches it. When the two are
        // neighbouring singles the midpoint rounds to one of them, which ends the loop.
        const float mid = float((double(lo) + double(hi)) / 2);
        if (mid == lo || mid == hi) break;
        if (SaturationPressure(mid) >= p)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

ThermalOutcome calculateThermal(const RosnaModel& wall, const ThermalModel& in) {
    return calculateThermal(wall, calculateRosna(wall), in);
}

ThermalOutcome calculateThermal(const RosnaModel& m, const RosnaOutcome& rosna,
                                const ThermalModel& in) {
    // The outcome must belong to this same wall: Rtotal and the layer number come from it,
    // thicknesses and conductivities from m.
    if (!rosna.results) return refusal(rosna.message);
    const RosnaResults& rr = *rosna.results;
    const float tv = m.IndoorTemp[1];

    if (in.BuildingType < 1 || in.BuildingType > BuildingTypeCount)
        return refusal("Не выбран тип здания. Расчёт остановлен!");
    // Zero means not entered and gets its own message ahead of the range test.
    if (in.HeatingDays == 0) return refusal("Не задана продолжительность отопительного периода");
    if (in.HeatingDays < 1 || in.HeatingDays > 366)
        return refusal(
            "Неверная продолжительность отопительного периода zот: 1...366 сут. Расчёт "
            "остановлен!");
    // The negated form of these range tests also refuses NaN.
    if (!(in.HeatingTemp >= -60.0f && in.HeatingTemp <= 20.0f))
        return refusal(
            "Неверная средняя температура отопительного периода tот: -60...+20 оС. Расчёт "
            "остановлен!");
    // Keeps the degree-days below positive.
    if (!(in.HeatingTemp < tv))
        return refusal(
            "Средняя температура отопительного периода tот должна быть ниже температуры "
            "внутреннего воздуха. Расчёт остановлен!");
    if (!(in.DesignTemp >= -70.0f && in.DesignTemp <= 20.0f))
        return refusal(
            "Неверная расчётная температура наружного воздуха tн: -70...+20 оС. Расчёт "
            "остановлен!");
    if (!(in.DesignTemp < tv))
        return refusal(
            "Расчётная температура наружного воздуха tн должна быть ниже температуры внутреннего "
            "воздуха. Расчёт остановлен!");
    if (!(in.RegionFactor >= 0.63f && in.RegionFactor <= 1.0f))
        return refusal("Неверный региональный коэффициент mр: 0,63...1. Расчёт остановлен!");

    const BuildingTypeRow& row = BuildingTypes[std::size_t(in.BuildingType - 1)];
    Store store;
    ThermalResults res;
    res.GSOP = store((double(tv) - double(in.HeatingTemp)) * double(in.HeatingDays));
    // For the first building type and 5000 degree-days: 0.00035 * 5000 + 1.4 = 3.15.
    res.R0_tr = store(row.a * double(res.GSOP) + row.b);
    res.R0_norm = store(double(in.RegionFactor) * double(res.R0_tr));
    res.R0 = rr.Rtotal;
    res.dt0 = store((double(tv) - double(in.DesignTemp)) / (double(res.R0) * AlphaIn));
    res.tau_v = store(double(tv) - double(res.dt0));
    res.ev1 = rr.ev1;
    res.t_dew = dewPoint(rr.ev1);
    if (row.dtn) {
        res.dt_n = float(*row.dtn);
    } else if (res.t_dew) {
        // With indoor air at 20 and a dew point of 9 the difference is 11; a row with a limit of 7
        // takes 7, one without keeps 11.
        double d = double(tv) - double(*res.t_dew);
        if (row.dtnCap && d > *row.dtnCap) d = *row.dtnCap;
        res.dt_n = store(d);
    } else if (row.dtnCap) {
        res.dt_n = float(*row.dtnCap);
    }

    const int w = rr.InsulationLayer;
    const double r = m.UniformityR;
    double others = 0;
    for (int k = 1; k <= m.LayerCount; ++k)
        if (k != w)
            others += double(m.Thickness[std::size_t(k)]) / double(m.Conductivity[std::size_t(k)]);
    const double need =
        double(m.Conductivity[std::size_t(w)]) * (double(res.R0_norm) / r - 0.158 - others);
    // Tested before negative values become 0, or minus infinity would pass as a wall that needs no
    // insulation.
    if (!std::isfinite(need)) return refusal(kvr::ArithmeticFailureText);
    res.InsulationLayer = rr.InsulationLayer;
    res.delta_tr = store(need < 0 ? 0.0 : need);
    res.delta_round = store(roundUpThickness(need < 0 ? 0.0 : need));
    if (store.failed()) return refusal(kvr::ArithmeticFailureText);

    // Resistance and drop pass at exact equality, but the surface must be strictly warmer than the
    // dew point. A missing permitted drop or dew point counts as passed.
    res.passR0 = res.R0 >= res.R0_norm;
    res.passDt = !res.dt_n || res.dt0 <= *res.dt_n;
    res.passDew = !res.t_dew || res.tau_v > *res.t_dew;
    return ThermalOutcome{res, {}};
}

}  // namespace kvr::rosna

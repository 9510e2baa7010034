/*
 * Computes the moisture regime of a layered wall from layer, climate and indoor data. The input is
 * checked first and any refusal returns at once with a message and no results. The coldest-side
 * resistances and the period means then feed the temperatures and saturated pressures in the
 * plane, which in turn give the two required resistances, so the order of the steps matters. One
 * Store object goes through all the arithmetic, and its failure state is asked once after the
 * input checks and once before the profile is built.
 */
#include "rosna/RosnaCalc.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "base/AppInfo.h"
#include "rosna/RosnaStore.h"

namespace kvr::rosna {

namespace {

double saturation(double t) {
    return 0.0284857709 * t * t * t + 0.0003739249 * t * t * t * t + 1.3849695275 * t * t +
           44.047915754 * t + 611.1136044985;
}

// The floor of 1 Pa applies after narrowing to float. A value that is not a number fails the
// comparison and is passed on unchanged.
float saturationStored(float t, Store& store) {
    const float p = store(saturation(t));
    return p < 1.0f ? 1.0f : p;
}

// February counts as 29 days, so twelve months add up to 366.
int daysOf(int month) {
    switch (month) {
        case 2:
            return 29;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

RosnaOutcome refusal(const std::string& text) {
    return RosnaOutcome{std::nullopt, text};
}

}  // namespace

// The range is tested before the cast, because converting a double beyond float's range is
// undefined. Input that is not a number also gives infinity.
float SaturationPressure(float t) {
    const double p = saturation(t);
    if (!std::isfinite(p) || p > double(FLT_MAX)) return HUGE_VALF;
    return p < 1.0 ? 1.0f : static_cast<float>(p);
}

// With no accumulation period Rp2_tr keeps its 0, so the second comparison then only asks that
// Rp_vn is not negative.
bool passesVapourCheck(const RosnaResults& r) {
    return r.Rp_vn >= r.Rp1_tr && r.Rp_vn >= r.Rp2_tr;
}

RosnaOutcome calculateRosna(const RosnaModel& m) {
    const float r = m.UniformityR;
    // Written as a negation so that a value that is not a number is refused too.
    if (!(r > 0 && r <= 1))
        return refusal(
            "Ошибка в коэффициенте теплотехнической однородности >0...1. Расчёт остановлен.");
    const int n = m.LayerCount;
    if (n < 2) return refusal("Число слоёв меньше 2. Расчёт остановлен!");
    // A count the file block would have refused cannot reach past the arrays here either.
    if (n > RosnaMaxLayers) return refusal(kvr::ArithmeticFailureText);
    // Layers are numbered from 1, as in the messages; element 0 of the arrays is not read.
    // Conductivity and permeability become divisors below.
    for (int k = 1; k <= n; ++k) {
        const auto i = std::size_t(k);
        if (m.Thickness[i] == 0) return refusal("Не задана толщина слоя " + std::to_string(k));
        if (m.Conductivity[i] == 0)
            return refusal("Не задан коэфф. теплопроводности слоя " + std::to_string(k));
        if (m.VapourPermeability[i] == 0)
            return refusal("Не задан коэфф. паропроницания слоя " + std::to_string(k));
    }
    for (int k = 1; k <= 2; ++k) {
        const float phi = m.IndoorHumidity[std::size_t(k)];
        if (!(phi >= 1 && phi <= 100))
            return refusal("Неверное значение относительной влажности. 1...100%");
    }

    // Picks the layer of lowest conductivity, and on a tie the one with the highest number: 0.7,
    // 0.04, 0.04 gives layer 3. Layer 1 is only the starting value, so 0.04, 0.7 leaves w at 0 and
    // is refused.
    int w = 0;
    float lowest = m.Conductivity[1];
    for (int k = 2; k <= n; ++k) {
        if (m.Conductivity[std::size_t(k)] <= lowest) {
            w = k;
            lowest = m.Conductivity[std::size_t(k)];
        }
    }
    if (w == 0) return refusal("Не найден слой утеплителя. Расчёт остановлен!");

    // Input that is not a number would slip silently past the period tests below.
    Store store;
    // Humidities and UniformityR need no such test, since their range checks already refuse
    // anything not finite.
    auto finite = [&store](float v) {
        if (!std::isfinite(v)) store.fail();
    };
    for (int k = 1; k <= n; ++k) {
        finite(m.Thickness[std::size_t(k)]);
        finite(m.Conductivity[std::size_t(k)]);
        finite(m.VapourPermeability[std::size_t(k)]);
    }
    for (int mo = 1; mo <= 12; ++mo) {
        finite(m.MonthTemp[std::size_t(mo)]);
        finite(m.MonthVapourPressure[std::size_t(mo)]);
    }
    for (int k = 1; k <= 2; ++k) finite(m.IndoorTemp[std::size_t(k)]);
    if (store.failed()) return refusal(kvr::ArithmeticFailureText);

    RosnaResults res;
    res.InsulationLayer = static_cast<std::uint8_t>(w);
    res.dw = m.Thickness[std::size_t(w)];

    double vapourOuter = double(0.0053f), thermalOuter = double(r) * 0.0435;
    double vapourAll = double(0.031f), thermalAll = double(r) * 0.158;
    // Layers run from the outside inwards, so those with k < w lie outside the plane. The
    // insulation itself counts only towards the totals, and therefore falls into Rp_vn.
    for (int k = 1; k <= n; ++k) {
        const auto i = std::size_t(k);
        const double vapour = double(m.Thickness[i]) / double(m.VapourPermeability[i]);
        const double thermal = double(m.Thickness[i]) * double(r) / double(m.Conductivity[i]);
        if (k < w) {
            vapourOuter += vapour;
            thermalOuter += thermal;
        }
        vapourAll += vapour;
        thermalAll += thermal;
    }
    res.Rp_nar = store(vapourOuter);
    res.Rout = store(thermalOuter);
    res.Rp_o = store(vapourAll);
    res.Rtotal = store(thermalAll);
    // Subtracts the two stored floats rather than the double sums, so Rp_vn agrees with the values
    // reported beside it.
    res.Rp_vn = store(double(res.Rp_o) - double(res.Rp_nar));

    double annual = 0, sum1 = 0, sum2 = 0, sum3 = 0, sum0 = 0, pressure0 = 0;
    int z0 = 0, z1 = 0, z2 = 0, z3 = 0, months0 = 0;
    for (int mo = 1; mo <= 12; ++mo) {
        const double t = m.MonthTemp[std::size_t(mo)];
        const double e = 100.0 * double(m.MonthVapourPressure[std::size_t(mo)]);
        annual += e;
        // Both bounds belong to the middle group: -5 and 5 count in z2.
        if (t < -5) {
            ++z1;
            sum1 += t;
        } else if (t <= 5) {
            ++z2;
            sum2 += t;
        } else {
            ++z3;
            sum3 += t;
        }
        // A separate count that overlaps the groups above: a month at -7 is in z1 and here, one at
        // -2 in z2 and here, one at 0 only in z2.
        if (t < 0) {
            z0 += daysOf(mo);
            ++months0;
            sum0 += t;
            pressure0 += e;
        }
    }
    res.z0 = static_cast<std::int16_t>(z0);
    res.z1 = static_cast<std::uint8_t>(z1);
    res.z2 = static_cast<std::uint8_t>(z2);
    res.z3 = static_cast<std::uint8_t>(z3);
    // An empty group gives 0 instead of a division by zero. For tn1 and tn0 that 0 also marks the
    // period as absent, since a mean of negative temperatures cannot be 0.
    res.tn1 = z1 ? store(sum1 / z1) : 0.0f;
    res.tn2 = z2 ? store(sum2 / z2) : 0.0f;
    res.tn3 = z3 ? store(sum3 / z3) : 0.0f;
    res.tn0 = months0 ? store(sum0 / months0) : 0.0f;
    res.en0 = months0 ? store(pressure0 / months0) : 0.0f;
    res.en = store(annual / 12);

    const double tv1 = m.IndoorTemp[1], tv2 = m.IndoorTemp[2];
    res.ev1 = store(double(saturationStored(m.IndoorTemp[1], store)) * m.IndoorHumidity[1] / 100);
    res.ev2 = store(double(saturationStored(m.IndoorTemp[2], store)) * m.IndoorHumidity[2] / 100);
    // The first indoor condition holds for the z1 and z2 months, the second for z3: with 3, 4 and
    // 5 months, ev is (7·ev1 + 5·ev2) / 12.
    res.ev = store(((z1 + z2) * double(res.ev1) + z3 * double(res.ev2)) / 12);

    // The share of the thermal resistance lying outside the plane. With Rout 0.5 and Rtotal 2.5, q
    // is 0.2, so -10 outdoors and 20 indoors give -4 in the plane.
    const double q = store(double(res.Rout) / double(res.Rtotal));
    if (res.tn1 != 0) {
        res.t1 = store(res.tn1 + q * (tv1 - res.tn1));
        res.E1 = saturationStored(res.t1, store);
    }
    res.t2 = store(res.tn2 + q * (tv1 - res.tn2));
    res.E2 = saturationStored(res.t2, store);
    res.t3 = store(res.tn3 + q * (tv2 - res.tn3));
    res.E3 = saturationStored(res.t3, store);
    if (res.tn0 != 0) {
        res.t0 = store(res.tn0 + q * (tv1 - res.tn0));
        res.E0 = saturationStored(res.t0, store);
    }
    // A period without months has zero weight, so E1 left at 0 does not distort the mean.
    res.E = store((z2 * double(res.E2) + z1 * double(res.E1) + z3 * double(res.E3)) / 12);
    // Solves for the inner resistance at which the inflow (ev - E) / Rp1_tr equals the outflow (E
    // - en) / Rp_nar. For ev 1200, E 900, en 600 and Rp_nar 2 it is 2.
    res.Rp1_tr = store((double(res.ev) - res.E) * res.Rp_nar / (double(res.E) - res.en));
    if (res.tn0 != 0) {
        const double eta = store((double(res.E0) - res.en0) * 0.0024 * z0 / res.Rp_nar);
        res.eta = float(eta);
        res.Rp2_tr = store((double(res.ev1) - res.E0) * (0.0024 * z0) /
                           (double(m.InsulationDensity) * res.dw * m.MoistureGainLimit + eta));
    }
    // Must precede the profile, which is built from the fields of res filled above.
    if (store.failed()) return refusal(kvr::ArithmeticFailureText);
    res.profile = rosnaProfile(m, res);
    // Every temperature E was evaluated at: the indoor air, the plane in each period computed,
    // the profile's points.
    std::vector<float> at = {m.IndoorTemp[1], m.IndoorTemp[2], res.t2, res.t3};
    // t1 and t0 keep a default 0 when their period is absent, and that was never a temperature E
    // was evaluated at.
    if (res.tn1 != 0) at.push_back(res.t1);
    if (res.tn0 != 0) at.push_back(res.t0);
    for (const RosnaProfilePoint& pt : res.profile.points) at.push_back(pt.t);
    // Keeps the lowest temperature under the limit: -30, -35, -29 leaves -35. The results are
    // still returned; the field only flags them.
    for (float t : at)
        if (double(t) < SaturationFormulaMinimum &&
            !(res.belowSaturationFormula && *res.belowSaturationFormula <= t))
            res.belowSaturationFormula = t;
    return RosnaOutcome{res, {}};
}

}  // namespace kvr::rosna

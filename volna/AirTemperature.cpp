/*
 * Turns one side's regime and its parameters into an air temperature at hour tau, adding solar
 * heating in the regimes that allow it. The cooling regime also writes to the shared context, so
 * the caller sets the inner surface temperature before the call and reads the coefficient after
 * it.
 */
#include "volna/AirTemperature.h"

#include <cmath>

namespace kvr::volna {

namespace {

double solarAddition(const VolnaModel& m, float tau) {
    const float from = m.SunPeakTime - m.SunDuration / 2;
    const float to = m.SunDuration / 2 + m.SunPeakTime;
    // The strict bounds also turn away a zero duration before the division below, and keep the
    // cosine within a quarter period of its peak.
    if (!(from < tau && tau < to)) return 0;
    const float intensity = static_cast<float>(
        m.SolarPeak * std::cos(double(VolnaPi) * (tau - m.SunPeakTime) / m.SunDuration));
    return double(intensity) * m.SolarAbsorption / m.AlphaOut;
}

}  // namespace

std::optional<float> AirTemperature(const VolnaModel& m, float tau, int side, AirContext& ctx) {
    if (side < 1 || side > 2) return std::nullopt;
    const auto& p = m.RegimeParam[static_cast<std::size_t>(side)];
    const float p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4];
    double t = 0;
    bool solar = true;
    switch (m.Regime[static_cast<std::size_t>(side)]) {
        case RegimeConstant:
        case RegimeSolar:
            t = p1;
            break;
        case RegimeCosine:
            t = p1 + double(p2 / 2) * std::cos(double(VolnaTwoPi) * (tau - p3) / 24);
            break;
        case RegimeColdSnap: {
            const float half = p3 / 2;
            // A triangular dip: p1 = -10, p2 = -30, p3 = 10, p4 = 20 give -30 + 2.5 * 2 * 20 / 10
            // = -20 at hour 17.5.
            if (p4 - half < tau && tau < p4 + half)
                t = p2 + std::fabs(double(tau) - p4) * 2 * (double(p1) - p2) / p3;
            else
                t = p1;
            break;
        }
        case RegimeCooling:
            solar = false;
            if (tau <= ctx.stepHours) {
                t = p1;
            } else {
                ctx.alphaInActive = 0;
                t = ctx.innerSurface;
            }
            break;
        case RegimeTable: {
            solar = false;
            const double h = std::nearbyint(double(tau));  // halves to the even hour
            // Negated so that NaN fails too; 12.5 reads entry 12, 13.5 entry 14.
            if (!(h >= 0 && h <= 24)) return std::nullopt;
            t = p[static_cast<std::size_t>(h)];
            break;
        }
        default:
            return std::nullopt;
    }
    if (solar) t = static_cast<float>(t) + solarAddition(m, tau);
    const float result = static_cast<float>(t);
    if (!std::isfinite(result)) return std::nullopt;
    return result;
}

}  // namespace kvr::volna

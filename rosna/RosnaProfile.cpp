#include "rosna/RosnaProfile.h"

#include <algorithm>
#include <cmath>

#include "rosna/RosnaCalc.h"

namespace kvr::rosna {

namespace {

// The surfaces' resistances as the calculation starts its sums from them.
constexpr float OuterVapourResistance = 0.0053f;
constexpr double OuterThermalResistance = 0.0435;

// The zone's end between two points: where the straight line through their e − E is 0.
float crossing(const RosnaProfilePoint& a, double da, const RosnaProfilePoint& b, double db) {
    return static_cast<float>(double(a.x) + (double(b.x) - double(a.x)) * da / (da - db));
}

std::vector<RosnaZone> zonesOf(const std::vector<RosnaProfilePoint>& points) {
    std::vector<RosnaZone> zones;
    bool inside = false;
    double previous = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = double(points[i].e) - double(points[i].E);
        if (d > 0 && !inside) {
            zones.push_back(
                {i == 0 ? points[0].x : crossing(points[i - 1], previous, points[i], d), 0});
            inside = true;
        } else if (!(d > 0) && inside) {
            zones.back().x1 = crossing(points[i - 1], previous, points[i], d);
            inside = false;
        }
        previous = d;
    }
    // A zone reaching the outer surface ends at its depth.
    if (inside) zones.back().x1 = points.back().x;
    return zones;
}

}  // namespace

RosnaProfile rosnaProfile(const RosnaModel& m, const RosnaResults& res) {
    RosnaProfile p;
    if (res.z0 > 0) {
        p.period = RosnaPeriod::Accumulation;
        p.tn = res.tn0;
        p.en = res.en0;
    } else {
        p.period = RosnaPeriod::Coldest;
        p.month = 1;
        for (int mo = 2; mo <= 12; ++mo)
            if (m.MonthTemp[std::size_t(mo)] < m.MonthTemp[std::size_t(p.month)]) p.month = mo;
        p.tn = m.MonthTemp[std::size_t(p.month)];
        p.en = static_cast<float>(100.0 * double(m.MonthVapourPressure[std::size_t(p.month)]));
    }
    p.tv = m.IndoorTemp[1];
    p.ev = res.ev1;

    const int n = std::min<int>(m.LayerCount, RosnaMaxLayers);
    const double r = m.UniformityR;
    const int steps = RosnaProfile::StepsPerLayer;
    // The resistances of the layers wholly outside layer k, summed from the outdoor air inwards
    // as the calculation sums them.
    std::vector<double> thermalOutside(std::size_t(n) + 2), vapourOutside(std::size_t(n) + 2);
    thermalOutside[1] = r * OuterThermalResistance;
    vapourOutside[1] = double(OuterVapourResistance);
    for (int k = 1; k <= n; ++k) {
        const auto i = std::size_t(k);
        thermalOutside[i + 1] =
            thermalOutside[i] + double(m.Thickness[i]) * r / double(m.Conductivity[i]);
        vapourOutside[i + 1] =
            vapourOutside[i] + double(m.Thickness[i]) / double(m.VapourPermeability[i]);
    }

    double depth = 0;  // of the inner face of the layer, from the inner surface
    for (int k = n; k >= 1; --k) {
        const auto i = std::size_t(k);
        const double thickness = m.Thickness[i];
        p.layers.push_back({k, static_cast<float>(depth), static_cast<float>(depth + thickness)});
        for (int j = k == n ? 0 : 1; j <= steps; ++j) {
            // The part of the layer's thickness outside the point.
            const double outside = thickness * (steps - j) / steps;
            RosnaProfilePoint pt;
            pt.x = static_cast<float>(depth + thickness * j / steps);
            pt.R = static_cast<float>(thermalOutside[i] + outside * r / double(m.Conductivity[i]));
            pt.Rp =
                static_cast<float>(vapourOutside[i] + outside / double(m.VapourPermeability[i]));
            const double q = static_cast<float>(double(pt.R) / double(res.Rtotal));
            pt.t = static_cast<float>(p.tn + q * (double(p.tv) - p.tn));
            pt.E = SaturationPressure(pt.t);
            pt.e = static_cast<float>(double(p.en) + double(pt.Rp) / double(res.Rp_o) *
                                                         (double(p.ev) - double(p.en)));
            // The outer face of the insulation layer: its first point outwards.
            if (k == res.InsulationLayer && j == steps) p.plane = p.points.size();
            p.points.push_back(pt);
        }
        depth += thickness;
    }
    p.zones = zonesOf(p.points);
    p.condensation = rosnaCondensation(p, res.Rp_o);
    return p;
}

}  // namespace kvr::rosna

#pragma once
// The stored fields of VolnaModel in file order (doc/Fields.h): the block of the project file
// and the "volna" object of `kvr dump` are both walked from this list.
#include <concepts>
#include <type_traits>

#include "format/Fields.h"
#include "volna/VolnaModel.h"

namespace kvr::volna {

// The regime frames are indexed by the sides' regimes; element 0 is never used as an index.
inline constexpr std::array<kvr::fields::Range, 3> RegimeRanges{
    {{0, 255}, {0, VolnaRegimeCount - 1}, {0, VolnaRegimeCount - 1}}};

template <class V, class M>
requires std::same_as<std::remove_const_t<M>, VolnaModel>
constexpr void fieldsOf(V& v, M& m) {
    v.integer("LayerCount", m.LayerCount, {0, VolnaMaxLayers});
    v.texts("LayerName", m.LayerName);
    v.reals("Thickness", m.Thickness);
    v.reals("Conductivity", m.Conductivity);
    v.reals("HeatCapacity", m.HeatCapacity);
    v.reals("Density", m.Density);
    v.integer("PointCount", m.PointCount);
    v.integer("EndTime", m.EndTime);
    v.real("AlphaIn", m.AlphaIn);  // the inner coefficient comes first in the file
    v.real("AlphaOut", m.AlphaOut);
    v.real("UniformityR", m.UniformityR);
    v.integers("Regime", m.Regime, kvr::volna::RegimeRanges);
    v.realRows("RegimeParam", m.RegimeParam);
    v.real("SolarAbsorption", m.SolarAbsorption);
    v.real("SolarPeak", m.SolarPeak);
    v.real("SunDuration", m.SunDuration);
    v.real("SunPeakTime", m.SunPeakTime);
}

}  // namespace kvr::volna

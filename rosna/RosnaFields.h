#pragma once
// The stored fields of RosnaModel in file order (doc/Fields.h): the block of the project file
// and the "rosna" object of `kvr dump` are both walked from this list.
#include <concepts>
#include <type_traits>

#include "format/Fields.h"
#include "rosna/RosnaModel.h"

namespace kvr::rosna {

template <class V, class M>
requires std::same_as<std::remove_const_t<M>, RosnaModel>
constexpr void fieldsOf(V& v, M& m) {
    v.text("City", m.City);
    // The layer list holds at most six entries; a larger count would reach past the arrays.
    v.integer("LayerCount", m.LayerCount, {0, RosnaMaxLayers});
    v.texts("LayerName", m.LayerName);
    v.reals("Thickness", m.Thickness);
    v.reals("Conductivity", m.Conductivity);
    v.reals("VapourPermeability", m.VapourPermeability);
    v.reals("MonthTemp", m.MonthTemp);
    v.reals("MonthVapourPressure", m.MonthVapourPressure);
    v.reals("IndoorTemp", m.IndoorTemp);
    v.reals("IndoorHumidity", m.IndoorHumidity);
    v.integer("InsulationDensity", m.InsulationDensity);
    v.integer("MoistureGainLimit", m.MoistureGainLimit);
    v.real("UniformityR", m.UniformityR);
}

}  // namespace kvr::rosna

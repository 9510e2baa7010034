#pragma once
// The stored fields of ThermalModel in block order: the extra block of the project file and the
// "thermal" object of `kvr dump` are both walked from this list.
#include <concepts>
#include <type_traits>

#include "format/Fields.h"
#include "rosna/ThermalModel.h"

namespace kvr::rosna {

template <class V, class M>
requires std::same_as<std::remove_const_t<M>, ThermalModel>
constexpr void fieldsOf(V& v, M& m) {
    // No ranges here: a value the check refuses is still the student's, kept byte for byte.
    v.integer("BuildingType", m.BuildingType);
    v.integer("HeatingDays", m.HeatingDays);
    v.real("HeatingTemp", m.HeatingTemp);
    v.real("DesignTemp", m.DesignTemp);
    v.real("RegionFactor", m.RegionFactor);
}

}  // namespace kvr::rosna

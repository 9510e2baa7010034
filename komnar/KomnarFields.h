#pragma once
// The stored fields of KomnarModel in file order (doc/Fields.h): the block of the project file
// and the "komnar" object of `kvr dump` are both walked from this list. SurfCount is not
// stored.
#include <concepts>
#include <type_traits>

#include "format/Fields.h"
#include "komnar/KomnarModel.h"

namespace kvr::komnar {

template <class V, class M>
requires std::same_as<std::remove_const_t<M>, KomnarModel>
constexpr void fieldsOf(V& v, M& m) {
    v.real("IndoorTemp", m.IndoorTemp);
    v.real("OutdoorTemp", m.OutdoorTemp);
    v.real("RoomWidth", m.RoomWidth);
    v.real("RoomDepth", m.RoomDepth);
    v.real("RoomHeight", m.RoomHeight);
    v.real("WindowHeight", m.WindowHeight);
    v.real("SillHeight", m.SillHeight);
    v.real("InfiltrationLoss", m.InfiltrationLoss);
    v.reals("WindowOffset", m.WindowOffset);
    v.reals("WindowWidth", m.WindowWidth);
    v.reals("WindowSpacing", m.WindowSpacing);
    v.tagged("WindowCount", m.WindowCount, {0, kvr::komnar::MaxWindows});
    v.integers("WallType", m.WallType, kvr::fields::Range{0, kvr::komnar::WallTypeCount - 1});
    v.integer("CeilingType", m.CeilingType, {0, kvr::komnar::CeilingTypeCount - 1});
    v.integer("FloorType", m.FloorType, {0, kvr::komnar::FloorTypeCount - 1});
    v.reals("TempBehind", m.TempBehind);
    v.reals("KValue", m.KValue);
    v.real("AirVelocity", m.AirVelocity);
}

}  // namespace kvr::komnar

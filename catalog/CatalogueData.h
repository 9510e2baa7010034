#pragma once
// The bytes of catalog/data/, compiled in by a source CMake generates from them.
#include <cstddef>

namespace kvr::catalogueData {

extern const char materials[];
extern const std::size_t materialsSize;
extern const char climates[];
extern const std::size_t climatesSize;

}  // namespace kvr::catalogueData

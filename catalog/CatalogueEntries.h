#pragma once
// The entries of the catalogues as the program holds them: a material (by its permeability, or
// a sheet by its thickness and resistance) and a place with its monthly climate and, where the
// file gives them, the heating period and the coldest five-day period.
#include <QString>
#include <array>
#include <optional>

namespace kvr {

// The longest text a pick writes into a layer's name or the city (the project file's field).
inline constexpr int CatalogueNameLimit = 25;

struct MaterialEntry {
    QString name;
    QString shortName;                                   // as written; empty when absent
    std::optional<double> density;                       // кг/м³
    std::optional<double> heatCapacity;                  // кДж/(кг·°С)
    std::optional<double> conductivityA, conductivityB;  // Вт/(м·°С)
    std::optional<double> permeability;                  // мг/(м·ч·Па)
    // A sheet (film, membrane) is given by these two instead of a permeability.
    std::optional<double> thickness;   // м
    std::optional<double> resistance;  // м²·ч·Па/мг
    QString source;
    QString file;  // the path it was read from; empty for the built-in catalogue
    int line = 0;

    bool sheet() const { return resistance.has_value(); }
    // What a pick writes into a layer's name: the short name, else the name.
    QString layerName() const { return shortName.isEmpty() ? name : shortName; }
    // The permeability a layer takes: a sheet's thickness / resistance, so that the layer's
    // δ/μ is the sheet's resistance.
    std::optional<double> layerPermeability() const {
        if (!sheet()) return permeability;
        if (!thickness) return std::nullopt;
        return *thickness / *resistance;
    }
};

struct PlaceEntry {
    QString name;
    std::array<std::optional<double>, 12> temperature;  // °С, January first
    std::array<std::optional<double>, 12> pressure;     // гПа
    // The heating period of daily means ≤ 8 °С and ≤ 10 °С: its length (сут) and its mean
    // temperature (°С); the coldest five-day period's mean, probability 0.92 (°С).
    std::optional<double> heatingDays, heatingTemperature;
    std::optional<double> heatingDays10, heatingTemperature10;
    std::optional<double> coldestFiveDays;
    QString source;
    QString file;
    int line = 0;
};

}  // namespace kvr

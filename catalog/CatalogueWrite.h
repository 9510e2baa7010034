#pragma once
// The rows `kvr catalogue add-place` and the climate picker add to a climates catalogue, written
// in the columns, separator, encoding and line ends of the file they join.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalog/CatalogueEntries.h"

namespace kvr {

// The headings of a new climates catalogue.
QStringList placeHeadings();
// The whole text of the catalogue `existing` (the bytes of a readable climates catalogue, or
// none for a new file) with the row of `place` appended, in the columns of that file. Empty,
// with the reason in *error, when the row cannot be added (another kind of file, the place
// already there, a value outside its range).
QByteArray withPlaceAppended(const std::optional<QByteArray>& existing, const PlaceEntry& place,
                             QString* error);

// Why a place taken from a project cannot be added (no city, no climate, a value out of its
// range); empty when it can.
QString placeProblem(const PlaceEntry& place);

// How long an addition waits for another one adding to the same folder.
inline constexpr int CatalogueLockWaitMs = 3000;

enum class AddPlaceResult { Added, Refused, Busy, Failed };

// Adds `place` to the climates catalogue `path` (created with its headings when missing, its
// folder too when it is the user's catalogue folder), the file read and replaced whole under
// the folder's lock. Refused: the place or the file cannot take it; Busy: another program held
// the file; Failed: it could not be read or written. *error says why.
AddPlaceResult addPlaceToFile(const QString& path, const PlaceEntry& place, QString* error);

}  // namespace kvr

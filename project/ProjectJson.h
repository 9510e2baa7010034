#pragma once
// The project file as the JSON of `kvr dump` and `kvr build`.
#include <QCborMap>
#include <QString>
#include <optional>

#include "project/ProjectFile.h"

namespace kvr {

QCborMap projectToJson(const Project& project);
// nullopt with the refusal in *error, naming the key, for a missing key, a value of the wrong
// kind, an integer outside its field's range or a header the reader would refuse.
std::optional<Project> projectFromJson(const QCborMap& json, QString* error);

}  // namespace kvr

#pragma once
// The project file as the JSON of `kvr dump` and `kvr build`.
#include <QJsonObject>
#include <QString>
#include <optional>

#include "doc/ProjectFile.h"

namespace kvr {

QJsonObject projectToJson(const Project& project);
// nullopt with the refusal in *error, naming the key, for a missing key, a value of the wrong
// kind or an integer outside its field's range.
std::optional<Project> projectFromJson(const QJsonObject& json, QString* error);

}  // namespace kvr

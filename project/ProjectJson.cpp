#include "project/ProjectJson.h"

#include "project/ProjectFields.h"

namespace kvr {

QCborMap projectToJson(const Project& p) {
    return writeFieldJson(p);
}

std::optional<Project> projectFromJson(const QCborMap& json, QString* error) {
    // The three module objects are asked for after the head and read after all of them.
    return readFieldJson<Project>(json, QString(), error);
}

}  // namespace kvr

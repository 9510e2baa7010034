#include "project/ProjectJson.h"

#include "format/JsonValues.h"
#include "project/ProjectFields.h"

namespace kvr {

QCborMap projectToJson(const Project& p) {
    QCborMap o = writeFieldJson(ProjectHead{p.header, p.saved, p.student});
    for (Module m : allModules()) o.insert(QString::fromLatin1(moduleKey(m)), p.module(m).toJson());
    for (Module m : allModules())
        if (const char* key = moduleEntry(m).extraKey)
            if (const QCborMap extra = p.module(m).extraJson(); !extra.isEmpty())
                o.insert(QString::fromLatin1(key), extra);
    return o;
}

std::optional<Project> projectFromJson(const QCborMap& json, QString* error) {
    // The head first; each module's object is asked for after it and read after all of them,
    // so that a missing object is named before a fault inside another.
    JsonReader root(json, QString());
    ProjectHead head;
    fields::JsonFieldReader(root).walk(head);
    std::vector<JsonReader> objects;
    for (Module m : allModules()) objects.push_back(root.object(moduleKey(m)));
    Project p;
    for (Module m : allModules()) p.module(m).fromJson(objects[moduleIndex(m)]);
    // An optional block is written only when its key is given.
    for (Module m : allModules())
        if (const char* key = moduleEntry(m).extraKey; key && json.contains(QLatin1String(key)))
            p.module(m).extraFromJson(root.object(key));
    if (!root.ok()) {
        if (error) *error = root.error();
        return std::nullopt;
    }
    p.header = head.header;
    p.saved = head.saved;
    p.student = head.student;
    return p;
}

}  // namespace kvr

/*
 * Turns a Project into a CBOR map and builds one back from such a map. Both directions handle the
 * header, the saved value and the student texts here and pass each module's part to that module's
 * own converter. Reading has two stages: one JsonReader goes through the top-level keys, and the
 * module converters run only if it has refused nothing. A caller gets either a full model or
 * nullopt with a reason, not a half-filled Project.
 */
#include "doc/ProjectJson.h"

#include <cstring>

#include "doc/FixedText.h"
#include "doc/JsonValues.h"
#include "komnar/KomnarJson.h"
#include "rosna/RosnaJson.h"
#include "shell/AppInfo.h"
#include "volna/VolnaJson.h"

namespace kvr {

namespace {

template <std::size_t N>
QString textOf(const std::array<char, N>& a) {
    return fromFixedText(QByteArrayView(a.data(), qsizetype(N)));
}

template <std::size_t N>
std::array<char, N> fixedOf(const QString& text) {
    std::array<char, N> a;
    const QByteArray b = toFixedText(text, int(N));
    // Copies exactly N bytes, so toFixedText must return at least N; the array is uninitialised
    // until then.
    std::memcpy(a.data(), b.data(), N);
    return a;
}

// The module's object, or an empty one after naming the key in the reader's refusal.
QCborMap moduleObject(const QCborMap& json, const char* key, JsonReader& reader) {
    const QCborValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        reader.fail(QString::fromLatin1(key), QStringLiteral("отсутствует"));
    else if (!v.isMap())
        reader.fail(QString::fromLatin1(key), QStringLiteral("ожидается объект"));
    // toMap() yields an empty map for a missing key or a wrong kind, so the caller can go on to
    // the next module and look at the reader once.
    return v.toMap();
}

}  // namespace

QCborMap projectToJson(const Project& p) {
    QStringList student;
    for (const FixedText25& t : p.student) student << textOf(t);
    QCborMap o;
    o.insert(QStringLiteral("header"), textOf(p.header));
    o.insert(QStringLiteral("saved"), jsonDouble(p.saved));
    o.insert(QStringLiteral("student"), jsonTexts(student));
    o.insert(QStringLiteral("rosna"), rosnaModelToJson(p.rosna));
    o.insert(QStringLiteral("volna"), volnaModelToJson(p.volna));
    o.insert(QStringLiteral("komnar"), komnarModelToJson(p.komnar));
    return o;
}

std::optional<Project> projectFromJson(const QCborMap& json, QString* error) {
    JsonReader r(json, QString());
    Project p;
    p.header = fixedOf<HeaderSize>(r.text("header"));
    // A file with another header is one the program refuses to open: build never writes it.
    if (r.ok() && !headerAccepted(QByteArrayView(p.header.data(), HeaderSize)))
        r.fail(QStringLiteral("header"),
               QStringLiteral("заголовок, который программа не откроет (нужен «KVR%1.» и одна "
                              "цифра)")
                   .arg(VersionMajor));
    p.saved = r.real64("saved");
    const QStringList student = r.texts("student", 4);
    // The size bound keeps the index valid if the reader hands back fewer than 4 texts.
    for (int i = 0; i < 4 && i < student.size(); ++i)
        p.student[std::size_t(i)] = fixedOf<StudentTextSize>(student[i]);

    const QCborMap rosna = moduleObject(json, "rosna", r);
    const QCborMap volna = moduleObject(json, "volna", r);
    const QCborMap komnar = moduleObject(json, "komnar", r);
    // Stops before any module is parsed: if "volna" is missing and "rosna" holds a bad value, the
    // missing object is the one reported.
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    QString why;
    auto rm = rosnaModelFromJson(rosna, &why);
    if (!rm) {
        if (error) *error = why;
        return std::nullopt;
    }
    auto vm = volnaModelFromJson(volna, &why);
    if (!vm) {
        if (error) *error = why;
        return std::nullopt;
    }
    auto km = komnarModelFromJson(komnar, &why);
    if (!km) {
        if (error) *error = why;
        return std::nullopt;
    }
    p.rosna = *rm;
    p.volna = *vm;
    p.komnar = *km;
    return p;
}

}  // namespace kvr

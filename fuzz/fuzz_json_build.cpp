// Any bytes as the JSON of `kvr build`: refused with a reason, or built into a file that kvr
// opens and that dump and build reproduce.
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "format/JsonValues.h"
#include "project/ProjectFile.h"
#include "project/ProjectJson.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto doc = kvr::parseJson(text, &error);
    if (!doc) {
        fuzz::check(!error.isEmpty() && !error.contains(QLatin1Char('\n')),
                    "a refusal gives one line");
        return 0;
    }
    // The text the codec writes reads back to the same text.
    const QByteArray written = kvr::jsonText(*doc);
    const auto reread = kvr::parseJson(written);
    fuzz::check(reread && kvr::jsonText(*reread) == written, "JSON text is a fixed point");
    if (!doc->isMap()) return 0;
    const auto p = kvr::projectFromJson(doc->toMap(), &error);
    if (!p) {
        fuzz::check(error.startsWith(QStringLiteral("ключ ")), "a refusal names the key");
        return 0;
    }
    const QByteArray file = kvr::writeProject(*p);
    fuzz::check(kvr::readProject(file).has_value(), "build writes only files that kvr opens");
    fuzz::followProject(file);
    return 0;
}

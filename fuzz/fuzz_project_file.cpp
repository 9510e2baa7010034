// Any bytes as a project file: either refused, or opened with everything downstream.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "project/ProjectFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!kvr::readProject(bytes)) return 0;
    fuzz::followProject(bytes);
    return 0;
}

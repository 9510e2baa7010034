#pragma once
// What both fuzz targets share: a broken property stops the run with its name (libFuzzer keeps
// the input that broke it), and the program's environment is set up once.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void broken(const char* property) {
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

inline void check(bool holds, const char* property) {
    if (!holds) broken(property);
}

// Fonts, pictures and the offscreen platform, as `kvr report` has them.
void setUp(int* argc, char*** argv);

// The whole road of a project that opened: the three refreshes of opening, the calculations,
// the text pages, the project as the forms would save it and read again, dump and build. `file`
// is what readProject accepted.
void followProject(QByteArrayView file);

}  // namespace fuzz

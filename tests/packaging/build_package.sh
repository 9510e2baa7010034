#!/usr/bin/env bash
# The package tests' own Release build: the .deb, and the same installation in a DESTDIR.
# Usage: build_package.sh SOURCE BUILD DESTDIR CXX
set -eu
src=$1 build=$2 dest=$3 cxx=$4
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVR_SANITIZE=OFF -DKVR_TESTS=OFF \
    -DKVR_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" >/dev/null
rm -f "$build"/kvr_*.deb
cmake --build "$build" -j"${KVR_PACKAGE_JOBS:-6}" --target package
rm -rf "$dest"
DESTDIR="$dest" cmake --install "$build" >/dev/null

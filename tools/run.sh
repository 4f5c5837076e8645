#!/bin/sh
# Installs what is needed, builds the program and runs it.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vantris
exec ./build/app/vantris "$@"

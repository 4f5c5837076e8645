#!/bin/sh
# Installs what is needed, builds the program and the demo content, and runs the program on
# that content.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vantris content
# Until the display exists the program has no window: by default it runs 60 frames of the
# main loop and ends in order. Arguments given to this script go to the program instead.
if [ "$#" -eq 0 ]; then set -- -frames 60; fi
VANTRIS_HOME="$(pwd)/build/home" exec ./build/app/vantris "$@"

#!/bin/sh
# Installs what is needed, builds the program and the demo content, and runs the program on
# that content in its window. Arguments given to this script go to the program.
# Without a desktop (no DISPLAY and no WAYLAND_DISPLAY) the game runs under Xvfb for a
# fixed number of frames and saves a screenshot through the game's own screenshot message.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
. tools/generator.sh
cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vantris content
export VANTRIS_HOME="$(pwd)/build/home"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ./build/app/vantris "$@"
fi
shot="$(pwd)/build/screenshot.png"
rm -f "$shot"
# A 1024 by 768 screen: the game fills it in full screen, as on a small desktop.
VANTRIS_NO_MESSAGE_BOX=1 xvfb-run -a -s "-screen 0 1024x768x24" ./build/app/vantris -frames 1500 -screenshot "$shot" "$@"
if [ -f "$shot" ]; then
    echo "Screenshot of the running game: $shot"
else
    echo "No screenshot was written" >&2
    exit 1
fi

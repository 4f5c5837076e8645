#!/bin/sh
# Installs the Debian packages the build, the tests and the content tools need.
# Runs as root on a fresh Debian 12 machine; skips the download when all are present.
# The tests that play the game under a window manager start openbox on their own Xvfb, and
# offer the game's size as a display mode there with xrandr (x11-xserver-utils).
set -eu
packages="build-essential cmake ninja-build ccache lld pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  uuid-dev zlib1g-dev libminizip-dev libtinyxml-dev libsqlite3-dev
  sqlite3 zip unzip xvfb xauth xdotool openbox x11-xserver-utils
  libsdl2-dev libx11-dev libgl-dev libepoxy-dev libgl1-mesa-dri libegl1
  libpng-dev libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libogg-dev libvorbis-dev libtheora-dev libsamplerate0-dev
  imagemagick sox vorbis-tools ffmpeg"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
fi

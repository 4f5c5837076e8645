#!/bin/sh
# Builds the demo game's content from the text sources under content/ into a home folder
# laid out as the game's standard assigns expect ("export:db/...", "system:...", ...).
#
#   sh tools/build-content.sh <home folder> [item ...]
#
# Items are paths below the home folder (e.g. export/db/static.db4); without any, every
# item is built. An item is rebuilt only when it is missing or older than one of its
# sources or than this script. Each item is written to a temporary file first and moved
# into place, so an interrupted build never leaves a half-written file that looks current.
# The output depends only on the sources and the tools' versions.
set -eu

if [ "$#" -lt 1 ]; then
    echo "usage: $0 <home folder> [item ...]" >&2
    exit 2
fi

script=$0
source_dir=$(cd "$(dirname "$0")/../content" && pwd)
home=$1
shift

# Every item: "<path below home> <source below content/>".
items="export/db/static.db4 db/static.sql
export/db/game.db4 db/game.sql
export_win32/system/blueprints.xml system/blueprints.xml"

# The folders the standard assigns lead to, so that every assign names an existing folder.
folders="export/db export/anims export/sequences export/wiidata export/meshes export/abc
export_common/meshes export_common_win32/frame export_common_win32/models
export_win32/system/data export_win32/system/shaders export_win32/video
export_win32/textures export_win32/audio/music export_win32/audio/ambient
export_win32/audio/effects export_win32/sui export_win32/q2dmodels/levels
export_win32/q2dmodels/particles export_win32/fonts music"

for folder in $folders; do
    mkdir -p "$home/$folder"
done

# The SQL fragments added to a database's main script: db/game.sql is followed by every
# db/game.d/*.sql in name order, so each feature keeps its rows in a file of its own.
fragments() {
    dir="${1%.sql}.d"
    if [ -d "$dir" ]; then
        for f in "$dir"/*.sql; do [ -f "$f" ] && echo "$f"; done
    fi
    return 0
}

# True when the target must be (re)built from the source (and its fragments).
stale() {
    [ ! -f "$1" ] || [ "$2" -nt "$1" ] || [ "$script" -nt "$1" ] && return 0
    for f in $(fragments "$2"); do
        [ "$f" -nt "$1" ] && return 0
    done
    return 1
}

# Runs the SQL text of $2 into a new SQLite file at $1; stops at the first error.
build_db() {
    tmp="$1.tmp"
    rm -f "$tmp" "$tmp-journal"
    if ! cat "$2" $(fragments "$2") | sqlite3 -batch -bail "$tmp"; then
        rm -f "$tmp" "$tmp-journal"
        echo "build-content: $2: SQL failed" >&2
        exit 1
    fi
    mv -f "$tmp" "$1"
}

copy_file() {
    tmp="$1.tmp"
    cp "$2" "$tmp"
    mv -f "$tmp" "$1"
}

build_item() {
    found=""
    while read -r target source; do
        [ "$target" = "$1" ] || continue
        found=1
        out="$home/$target"
        src="$source_dir/$source"
        if [ ! -f "$src" ]; then
            echo "build-content: missing source $src" >&2
            exit 1
        fi
        stale "$out" "$src" || continue
        mkdir -p "$(dirname "$out")"
        echo "build-content: $target"
        case "$target" in
            *.db4) build_db "$out" "$src" ;;
            *) copy_file "$out" "$src" ;;
        esac
    done <<EOF
$items
EOF
    if [ -z "$found" ]; then
        echo "build-content: unknown item $1" >&2
        exit 1
    fi
}

if [ "$#" -eq 0 ]; then
    set -- $(echo "$items" | while read -r target source; do echo "$target"; done)
fi
for item in "$@"; do
    build_item "$item"
done

#!/bin/sh
# Fuzzes the readers of files a player or content author can change (zip archives, XML,
# spreadsheets, binary files, saved worlds, kept journals, profiles, interface layouts, "cursors.xml",
# "windows.xml", the mini-games' saved texts, the options of a profile, the -input file)
# with libFuzzer.
#
#   sh tools/fuzz.sh SECONDS [TARGET...]
#
# Installs clang and its libFuzzer runtime when missing (apt-get), builds the targets of
# tests/fuzz/ with -fsanitize=fuzzer,address,undefined,float-cast-overflow in build-fuzz/, makes a seed
# corpus from real files (zip, sqlite3, the test fixtures), and runs each target for
# SECONDS seconds. Inputs that crash a target are kept in build-fuzz/fuzz-crashes/<target>/;
# once fixed, copy them to tests/fuzz/regressions/<target>/, where the normal test build
# replays them.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: sh tools/fuzz.sh SECONDS [TARGET...]" >&2
    exit 2
fi
seconds=$1
shift
targets=${*:-zip xmlreader excelxmlreader binaryreader world journalplayback profile layout cursors windows minigame options input}

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
jobs=${FUZZ_JOBS:-3}

# Compiler and runtime.
missing=""
command -v clang++ >/dev/null 2>&1 || missing="$missing clang"
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    missing="$missing libclang-rt-14-dev"
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y --no-install-recommends $missing
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DVANTRIS_SANITIZE=ON -DVANTRIS_FUZZ=ON -DVANTRIS_BENCH=OFF >/dev/null
for target in $targets; do
    cmake --build "$build" -j"$jobs" --target "fuzz_$target"
done

# Seeds from real files.
seeds=$build/fuzz-seeds
rm -rf "$seeds"
mkdir -p "$seeds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in $targets; do mkdir -p "$seeds/$target"; done

if [ -d "$seeds/zip" ]; then
    mkdir -p "$work/z/texts"
    printf 'hello world\n' > "$work/z/a.txt"
    printf '<Texts><Text id="1">Hello</Text></Texts>\n' > "$work/z/texts/en.xml"
    : > "$work/z/empty.txt"
    (cd "$work/z" &&
        zip -q -r "$seeds/zip/deflated.zip" a.txt texts empty.txt &&
        zip -q -0 "$seeds/zip/stored.zip" a.txt &&
        zip -q -fz "$seeds/zip/zip64.zip" a.txt texts/en.xml &&
        zip -q -P secret "$seeds/zip/encrypted.zip" a.txt &&
        zip -q -Z bzip2 "$seeds/zip/bzip2.zip" texts/en.xml &&
        cat a.txt | zip -q "$seeds/zip/streamed.zip" -)
fi
for target in xmlreader excelxmlreader; do
    [ -d "$seeds/$target" ] && cp "$root"/tests/data/io/*.xml "$seeds/$target/"
done
if [ -d "$seeds/binaryreader" ]; then
    cp "$root"/tests/data/io/*.xml "$seeds/binaryreader/" 2>/dev/null || true
    printf '\001\002\003\004\005\006\007\010abcdefgh\000\000\200\077' > "$seeds/binaryreader/values.bin"
fi
if [ -d "$seeds/world" ]; then
    stamp="Wed Apr 25 09:51:50 2012"
    { cat "$root/content/db/game.sql"
      [ -d "$root/content/db/game.d" ] && cat "$root"/content/db/game.d/*.sql 2>/dev/null || true
      echo "CREATE TABLE _Version_ (Version TEXT); INSERT INTO _Version_ VALUES ('$stamp');"
    } | sqlite3 "$seeds/world/world.db4"
    # Triggers stand for refusals in play (the target puts them back after the check): one
    # refuses a row, one keeps the save's statements from compiling.
    cp "$seeds/world/world.db4" "$seeds/world/refusing.db4"
    sqlite3 "$seeds/world/refusing.db4" \
        "CREATE TRIGGER refuse BEFORE UPDATE ON _Instance_Item BEGIN SELECT RAISE(ABORT, 'no'); END;"
    cp "$seeds/world/world.db4" "$seeds/world/uncompilable.db4"
    sqlite3 "$seeds/world/uncompilable.db4" \
        "CREATE TRIGGER log AFTER DELETE ON _Instance_Item BEGIN INSERT INTO Missing VALUES (1); END;"
    echo "CREATE TABLE _Version_ (Version TEXT); INSERT INTO _Version_ VALUES ('$stamp');" |
        sqlite3 "$seeds/world/bare.db4"
    echo "CREATE TABLE _Version_ (Version TEXT); INSERT INTO _Version_ VALUES ('other build');" |
        sqlite3 "$seeds/world/other.db4"
fi
if [ -d "$seeds/journalplayback" ]; then
    # A hot journal: the sqlite3 tool killed inside a transaction whose changes reached the
    # file (a small page cache spills them). The seed holds the copy's and the world's sizes
    # (little-endian), the copy, the world the tool plays the journal back into, the journal.
    le32() {
        for shift in 0 8 16 24; do
            printf "\\$(printf %03o $(($1 >> shift & 255)))"
        done
    }
    for page in 4096 512; do
        j=$work/journal-$page
        mkdir -p "$j"
        sqlite3 "$j/copy.db" "PRAGMA page_size=$page; CREATE TABLE t(x);
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<12)
            INSERT INTO t SELECT randomblob(1500) FROM n;"
        printf 'PRAGMA cache_size=2;\nBEGIN; UPDATE t SET x=randomblob(1800); INSERT INTO t VALUES (randomblob(3000));\n.shell kill -9 $PPID\n' |
            sqlite3 "$j/copy.db" >/dev/null 2>&1 || true
        cp "$j/copy.db" "$j/world.db"
        cp "$j/copy.db-journal" "$j/world.db-journal"
        sqlite3 "$j/world.db" "PRAGMA schema_version;" >/dev/null
        { le32 "$(wc -c < "$j/copy.db")"; le32 "$(wc -c < "$j/world.db")"
          cat "$j/copy.db" "$j/world.db" "$j/copy.db-journal"; } > "$seeds/journalplayback/hot-$page"
    done
fi
if [ -d "$seeds/profile" ]; then
    cat > "$seeds/profile/profile.xml" <<'XML'
<?xml version="1.0"?>
<Profile>
  <attrName title="MusicVolume" type="float" value="0.75"/>
  <attrName title="Fullscreen" type="bool" value="true"/>
  <attrName title="LastLevel" type="string" value="demo_hall"/>
  <attrName title="Hints" type="int" value="3"/>
  <attrName title="Tint" type="float4" value="0.5,0.5,0.5,1"/>
</Profile>
XML
fi

# Interface layouts: every layout of the demo, each through the element factory.
[ -d "$seeds/layout" ] && cp "$root"/content/ui/*.xml "$seeds/layout/"
[ -d "$seeds/cursors" ] && cp "$root/content/ui/cursors.xml" "$seeds/cursors/"
[ -d "$seeds/windows" ] && cp "$root/content/ui/windows.xml" "$seeds/windows/"
if [ -d "$seeds/minigame" ]; then
    # The saved texts the games write: hidden or found items (Guid;flag pairs), the lock's
    # dials (Guid;position pairs) and the painting's pieces (piece;hotspot pairs).
    d1=6f1c0e52-7d7a-4c39-9b43-0a3c3f9c2c01
    d2=6f1c0e52-7d7a-4c39-9b43-0a3c3f9c2c02
    printf '%s;1;%s;0' $d1 $d2 > "$seeds/minigame/items.txt"
    printf '%s;3;%s;5' $d1 $d2 > "$seeds/minigame/dials.txt"
    printf '1_1;hotspot_1_1;2_1;hotspot_2_1;3_2;hotspot_3_2' > "$seeds/minigame/pieces.txt"
    : > "$seeds/minigame/empty.txt"
fi
if [ -d "$seeds/options" ]; then
    cat > "$seeds/options/profile.xml" <<'XML'
<?xml version="1.0"?>
<Profile>
  <attrName title="nickname" type="string" value="Ann"/>
  <attrName title="options_cursor" type="bool" value="true"/>
  <attrName title="options_fullscreen" type="bool" value="false"/>
  <attrName title="music_slide" type="float" value="0.75"/>
  <attrName title="sound_slide" type="float" value="0.5"/>
  <attrName title="ambient_slide" type="float" value="0"/>
</Profile>
XML
fi
if [ -d "$seeds/input" ]; then
    cat > "$seeds/input/walk.txt" <<'TXT'
# New game from the menu, then a click in the hall.
wait ready
move 512 400
press left
release left
wait 30 frames
move 100 700
press right
release right
wait 2 frames
close
TXT
fi

# Run.
status=0
for target in $targets; do
    corpus=$build/fuzz-corpus/$target
    crashes=$build/fuzz-crashes/$target
    mkdir -p "$corpus" "$crashes"
    dict=""
    case $target in
        xmlreader|excelxmlreader|profile|layout|cursors|windows|options) dict="-dict=$root/tests/fuzz/xml.dict" ;;
    esac
    echo "== fuzz_$target for $seconds s"
    if ! ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 "$build/tests/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -fork=1 -ignore_crashes=1 \
        -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$crashes/" $dict \
        "$corpus" "$seeds/$target" >"$build/fuzz-$target.log" 2>&1; then
        status=1
    fi
    found=$(find "$crashes" -type f | wc -l)
    echo "   $found crashing inputs in $crashes (log: build-fuzz/fuzz-$target.log)"
    [ "$found" -eq 0 ] || status=1
done
exit $status

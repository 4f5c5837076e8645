#!/bin/sh
# Adds the large measurement levels "crowd_10000" and "crowd_30000" to a copy of the built
# content: 10,000 and 30,000 small decorations (the hall's key picture at a quarter of its
# size, 16 by 8 pixels) spread over the screen at depths 1 to 50, visible and clickable, as
# a content author crowding a level would place them; and "crowd_0", the same level empty,
# to measure them against. game_bench and timed runs of the
# program use them:
#   cp -r build/home /tmp/crowd && sh tools/crowd-levels.sh /tmp/crowd
#   VANTRIS_HOME=/tmp/crowd build/app/vantris -level crowd_30000 -frametimes 3 -frames 200
set -eu
home="${1:?usage: crowd-levels.sh CONTENT_HOME}"
db="$home/export/db/game.db4"
[ -f "$db" ] || { echo "crowd-levels.sh: no world template at $db" >&2; exit 1; }
if [ -n "$(sqlite3 "$db" "SELECT Id FROM _Instance_Levels WHERE Id LIKE 'crowd\_%' ESCAPE '\\' LIMIT 1")" ]; then
    echo "crowd-levels.sh: $db has its crowd levels already" >&2
    exit 1
fi
# The transforms are 4 by 4 float matrices stored as little-endian blobs; awk writes the
# IEEE bits of the whole-number positions.
awk 'function f(n,   e, p, bits) {
         if (n == 0) return "00000000";
         e = 0; p = 1;
         while (p * 2 <= n) { p *= 2; e++ }
         bits = (127 + e) * 8388608 + (n - p) * 8388608 / p;
         return sprintf("%02X%02X%02X%02X", bits % 256, int(bits / 256) % 256,
                        int(bits / 65536) % 256, int(bits / 16777216));
     }
     BEGIN {
         quarter = "0000803E"; one = "0000803F"; zero = "00000000";
         size = "00008041" "00000041" zero zero;  # 16 by 8
         print "BEGIN;";
         serial = 0;
         split("0 10000 30000", counts, " ");
         for (c = 1; c <= 3; c++) {
             level = "crowd_" counts[c];
             printf "INSERT INTO _Instance_Levels (Id, _Layers, Name, EnterCount, Textures, Q2DEnabled)" \
                    " VALUES (\047%s\047, \047\047, \047%s\047, 0, \047\047, 0);\n", level, level;
             for (i = 0; i < counts[c]; i++) {
                 serial++;
                 guid = sprintf("43525744" "0000000000000000" "%02X%02X%02X%02X", serial % 256,
                                int(serial / 256) % 256, int(serial / 65536) % 256, int(serial / 16777216));
                 transform = quarter zero zero zero  zero quarter zero zero  zero zero one zero \
                             f((i * 37) % 1008) f((i * 53) % 760) f(1 + i % 50) one;
                 printf "INSERT INTO _Instance_Decoration (Guid, Id, Name, _Level, _Layers, Transform," \
                        " Q2DGraphics, Q2DVisible, Q2DEnabled, Q2DInputSize, Q2DInputClickMask, BaseOpacity," \
                        " NormalSize, Draggable) VALUES (X\047%s\047, \047crowd%d\047, \047crowd%d\047," \
                        " \047%s\047, \047\047, X\047%s\047, \047scene/hall_key\047, 1, 1, X\047%s\047, \047\047," \
                        " 255, X\047%s\047, 0);\n", guid, serial, serial, level, transform, size, size;
             }
         }
         print "COMMIT;";
     }' | sqlite3 "$db"

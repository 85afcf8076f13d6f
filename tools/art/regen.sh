#!/bin/sh
# Builds the placeholder tools and writes every image of tools/art/manifest/*.csv under assets/,
# then every sound of assets/data/music_se_file.csv and music_bgm_file.csv under assets/music/.
# The same manifests and lists give the same bytes.
#   tools/art/regen.sh [make_placeholders options, e.g. --names]
# BUILD_DIR (default build-art) is the build directory used for the tools.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-"$root/build-art"}
"$root/scripts/deps"
cmake -S "$root" -B "$build" -DTERVOLK_TESTS=OFF >/dev/null
cmake --build "$build" --target make_placeholders make_sounds -j4 >/dev/null
"$build/tools/art/make_placeholders" --manifests "$root/tools/art/manifest" --out "$root/assets" "$@"
"$build/tools/sound/make_sounds" --data "$root/assets/data" --out "$root/assets/music"

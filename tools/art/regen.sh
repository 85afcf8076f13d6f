#!/bin/sh
# Builds the placeholder-art tool and writes every image of tools/art/manifest/*.csv under assets/.
#   tools/art/regen.sh [make_placeholders options]
# BUILD_DIR (default build-art) is the build directory used for the tool.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-"$root/build-art"}
cmake -S "$root" -B "$build" -DTERVOLK_TESTS=OFF >/dev/null
cmake --build "$build" --target make_placeholders -j4 >/dev/null
exec "$build/tools/art/make_placeholders" --manifests "$root/tools/art/manifest" --out "$root/assets" "$@"

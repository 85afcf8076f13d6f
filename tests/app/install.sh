#!/usr/bin/env bash
# cmake --install puts the executable in bin/ and the package in share/tervolk/assets/, and the
# installed game starts on its own package.
#   install.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$cmake" --install "$build" --prefix "$tmp/prefix" >/dev/null
exe=$tmp/prefix/bin/tervolk
assets=$tmp/prefix/share/tervolk/assets
[ -x "$exe" ] || { echo "no executable at $exe"; exit 1; }
[ -n "$(ls "$assets/data"/*.csv 2>/dev/null)" ] || { echo "no package at $assets"; exit 1; }
"$exe" --help >"$tmp/help.log" 2>&1 || true
grep -qF "package directory (default $assets)" "$tmp/help.log" ||
  { cat "$tmp/help.log"; echo "the installed executable does not default to its package"; exit 1; }
cd "$tmp"
if ! "$exe" --headless --frames 30 --data-dir "$tmp/data" --backend "$tmp/backend.sqlite" \
    --screenshot "$tmp/first.png" >"$tmp/run.log" 2>&1; then
  cat "$tmp/run.log"
  echo "the installed game did not run"
  exit 1
fi
# (The package names fonts it does not ship; the engine's fallback font stands in, as in any run.)
if grep -vE '^font .* not found, using ' "$tmp/run.log" | grep -E 'not found|missing|cannot'; then
  echo "the installed game misses files of its package"
  exit 1
fi
[ -s "$tmp/first.png" ] || { echo "no first frame"; exit 1; }
grep -E '^tervolk [0-9]+\.[0-9]+\.[0-9]+ \(build .+\)$' "$tmp/run.log" ||
  { cat "$tmp/run.log"; echo "no version line"; exit 1; }

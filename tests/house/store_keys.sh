#!/usr/bin/env bash
# Store keys are named once, in core/StoreKeys.h: no "key_..." literal in the game's code elsewhere
# (comments may name keys). Usage: store_keys.sh [repository root]. Fails on each literal found.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
dirs=()
for d in core battle home party online app; do [ -d "$d" ] && dirs+=("$d"); done
hits=$(grep -rnP --include='*.h' --include='*.cpp' '^(?:(?!//).)*"key_[A-Za-z0-9]' "${dirs[@]}" | grep -v '^core/StoreKeys\.')
if [ -n "$hits" ]; then
  printf '%s\n' "$hits"
  echo 'store-key literals outside core/StoreKeys.h: name them there and use the constant' >&2
  exit 1
fi
echo "store keys are named once"

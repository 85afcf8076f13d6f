#!/usr/bin/env bash
# A popup never knows its opener's type: no game source casts to a screen type (a class named
# *Scene in the game's folders). A popup answers through ExLayer's callbacks or a callback its
# opener hands it.
# Usage: popup_casts.sh [repository root]. Prints each cast and fails when there is one.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

dirs=(core party battle home online)
screens=$(grep -rhoE --include='*.h' '^[[:space:]]*class[[:space:]]+[A-Za-z0-9_]+Scene[[:space:]]*[:{]' "${dirs[@]}" |
  sed -E 's/^[[:space:]]*class[[:space:]]+([A-Za-z0-9_]+Scene).*/\1/' | sort -u | paste -sd'|' -)
if [ -z "$screens" ]; then
  echo "no screen types found under ${dirs[*]}" >&2
  exit 2
fi
hits=$(grep -rnE --include='*.h' --include='*.cpp' \
  "(dynamic|static|reinterpret)_cast[[:space:]]*<[[:space:]]*(const[[:space:]]+)?($screens)[[:space:]]*\*" "${dirs[@]}")
if [ -n "$hits" ]; then
  printf '%s\n' "$hits"
  echo "a game source casts to a screen type; hand the popup a callback instead" >&2
  exit 1
fi
echo "no popup casts to a screen type"

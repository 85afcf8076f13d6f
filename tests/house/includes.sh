#!/usr/bin/env bash
# The include rules of the house: arrows point down.
#   engine <- core <- party, battle, home, online <- app (the screen list, main)
# engine includes nothing of the game or the host; the host only the engine; core no subsystem;
# party, battle, home and online not each other; no game folder includes app/; an include is
# written "folder/File.h" from the repository root (engine's own headers may name a file of engine/
# alone), never with "../"; a rule file (*Rules.h/.cpp) includes only the engine headers it uses,
# never engine/Engine.h or engine/Services.h.
# The build enforces the same arrows (each library sees only the folders below it); this check
# names every offending line at once.
# Usage: includes.sh [repository root]. Prints each upward include and fails when there is one.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

# folder pattern, then the folders its files must not include
rules=(
  'engine/'                    'core|battle|party|home|online|host|app'
  'host/'                      'core|battle|party|home|online|app'
  'core/'                      'battle|party|home|online|host|app'
  'battle/'                    'party|home|online|host|app'
  'home/'                      'party|battle|online|host|app'
  'party/'                     'battle|home|online|host|app'
  'online/'                    'party|battle|home|host|app'
)

bad=0
for ((i = 0; i < ${#rules[@]}; i += 2)); do
  dir=${rules[i]}
  banned=${rules[i + 1]}
  [ -d "$dir" ] || continue
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($banned)/" "$dir")
  if [ -n "$hits" ]; then
    printf '%s\n' "$hits"
    bad=1
  fi
done
# No include climbs out of its folder with "../".
hits=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' \
  engine host core party battle home online app 2>/dev/null)
if [ -n "$hits" ]; then
  printf '%s\n' "$hits"
  bad=1
fi
# A rule file includes only the engine headers it uses, never the umbrella ones.
hits=$(find . -path ./build -prune -o -path './build-*' -prune -o -name '*Rules.h' -print -o -name '*Rules.cpp' -print |
  xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/(Engine|Services)\.h"' 2>/dev/null)
if [ -n "$hits" ]; then
  printf '%s\n' "$hits"
  echo "a rule file includes an umbrella engine header" >&2
  bad=1
fi
if [ "$bad" -ne 0 ]; then
  echo "upward includes or umbrella includes in rule files (see the rule at the top of tests/house/includes.sh)" >&2
  exit 1
fi
echo "includes point down"

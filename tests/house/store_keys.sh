#!/usr/bin/env bash
# Store keys are named once, in core/StoreKeys.h: no "key_..." literal in the game's code elsewhere
# (comments may name keys). In tests/ (but tests/engine, whose store knows no game) every key named
# by a literal is one that core/StoreKeys.h names, or a member of a family it names (its prefix and
# an index or a suffix), so that no test writes a key the game never reads; a key made up for a
# test of the machinery itself carries the comment "made-up key" on its line.
# Usage: store_keys.sh [repository root]. Fails on each literal found.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
status=0
dirs=()
for d in core battle home party online app; do [ -d "$d" ] && dirs+=("$d"); done
hits=$(grep -rnP --include='*.h' --include='*.cpp' '^(?:(?!//).)*"key_[A-Za-z0-9]' "${dirs[@]}" | grep -v '^core/StoreKeys\.')
if [ -n "$hits" ]; then
  printf '%s\n' "$hits"
  echo 'store-key literals outside core/StoreKeys.h: name them there and use the constant' >&2
  status=1
fi

if [ -d tests ]; then
  # The keys and key prefixes StoreKeys.h names ("key_st_" alone is too wide to stand for a family).
  known=$(cat core/StoreKeys.h core/StoreKeys.cpp | grep -v '^ *//' | grep -oP '"\Kkey_[A-Za-z0-9_]*(?=")' | grep -vx 'key_st_' | sort -u)
  unknown=$(grep -rn --include='*.h' --include='*.cpp' '"key_' tests | grep -v '^tests/engine/' |
    grep -v 'made-up key' | sed 's://.*$::' |
    awk -v known="$known" '
      BEGIN { n = split(known, k, "\n") }
      {
        line = $0
        while (match(line, /"key_[A-Za-z0-9_]*/)) {
          lit = substr(line, RSTART + 1, RLENGTH - 1)
          line = substr(line, RSTART + RLENGTH)
          ok = 0
          for (i = 1; i <= n && !ok; ++i) {
            if (lit == k[i]) ok = 1
            else if (index(lit, k[i]) == 1) {
              rest = substr(lit, length(k[i]) + 1)
              if (k[i] ~ /_$/ || rest ~ /^_/ || (k[i] ~ /pre$/ && rest ~ /^[0-9]+$/)) ok = 1
            }
          }
          if (!ok) { split($0, at, ":"); print at[1] ":" at[2] ": " lit }
        }
      }')
  if [ -n "$unknown" ]; then
    printf '%s\n' "$unknown"
    echo 'tests name store keys that core/StoreKeys.h does not: use its constants' >&2
    status=1
  fi
fi
[ "$status" = 0 ] && echo "store keys are named once"
exit "$status"

#!/usr/bin/env bash
# Every source file of a library folder is listed in that folder's CMakeLists.txt (the lists are
# written out, so a file added without its line would silently stay out of the build), and every
# listed file exists.
# Usage: sources.sh [repository root].
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
bad=0
for dir in engine host core party battle home online app; do
  listed=$(grep -oE '^[[:space:]]+[A-Za-z0-9_/]+\.cpp[[:space:]]*$' "$dir/CMakeLists.txt" | tr -d ' \t' | sort)
  present=$(cd "$dir" && find . -name '*.cpp' | sed 's#^\./##' | sort)
  for f in $(comm -13 <(printf '%s\n' "$listed") <(printf '%s\n' "$present")); do
    echo "$dir/$f is not listed in $dir/CMakeLists.txt"
    bad=1
  done
  for f in $(comm -23 <(printf '%s\n' "$listed") <(printf '%s\n' "$present")); do
    echo "$dir/CMakeLists.txt lists $f, which does not exist"
    bad=1
  done
done
[ "$bad" -eq 0 ] && echo "every source file is listed"
exit $bad

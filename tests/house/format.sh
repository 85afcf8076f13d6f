#!/usr/bin/env bash
# Every tracked C++ file is in the house format (.clang-format at the root); prints the files that
# are not and fails. Fix with: clang-format -i FILE
# Usage: format.sh [repository root].
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/deps installs it)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
else
  files=$(find engine host core party battle home online app tests tools -name '*.cpp' -o -name '*.h')
fi
out=$(for f in $files; do [ -f "$f" ] && printf '%s\n' "$f"; done |
  xargs -P "$(nproc)" -n 20 clang-format --dry-run -Werror 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  bad=$(printf '%s\n' "$out" | grep -oE '^[^:]+\.(cpp|h):[0-9]+' | cut -d: -f1 | sort -u)
  printf '%s\n' "${bad:-$out}"
  echo "not in the house format: run clang-format -i on the files above" >&2
  exit 1
fi
echo "every source file is in the house format"

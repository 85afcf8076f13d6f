#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/ and runs each for a
# bounded time from its seeds (tests/fuzz/seeds/<target>/, plus the package's CSV files for the
# CSV reader). Fails on a crash; the crashing input is kept under build-fuzz/crashes/.
#   tests/fuzz/run.sh [seconds per target, default 6]
set -euo pipefail
cd "$(dirname "$0")/../.."
secs=${1:-6}
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz: clang with libFuzzer is not installed (scripts/deps installs it); skipped"
  exit 0
fi
build=build-fuzz
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
CC=clang CXX=clang++ cmake -S . -B "$build" -DTERVOLK_FUZZ=ON -DTERVOLK_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for f in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
cmake --build "$build" -j"$jobs" --target "${targets[@]}" >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
mkdir -p "$build/crashes"
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz/seeds/$t" ] && seeds+=("tests/fuzz/seeds/$t")
  [ "$t" = csv_fuzz ] && seeds+=(assets/data)
  if [ "$t" = tables_fuzz ]; then
    # Each table's package file behind its selector byte.
    mkdir -p "$build/seeds/$t"
    TERVOLK_FUZZ_WRITE_SEEDS="$build/seeds/$t" "$build/$t" >/dev/null 2>&1 || { echo "fuzz: $t seeds not written"; failed=1; }
    seeds+=("$build/seeds/$t")
  fi
  if "$build/$t" -max_total_time="$secs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/crashes/$t-" "$corpus" "${seeds[@]}" >"$build/$t.log" 2>&1; then
    echo "fuzz: $t ok ($(grep -Eo 'cov: [0-9]+' "$build/$t.log" | tail -1))"
  else
    echo "fuzz: $t FAILED (log $build/$t.log)"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$build/$t.log" | head -20 || true
    failed=1
  fi
done
exit $failed

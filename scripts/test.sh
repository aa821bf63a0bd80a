#!/usr/bin/env bash
# Installs what is missing, builds Vendrake with its tests and runs every test. The GUI
# tests start their own Xvfb and their own loopback fake web.
# When they pass: the fuzz target runs over the keyword trimming and the address rules
# (built with clang into build-fuzz/), and the whole suite runs once more in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
# Every build here treats a compiler warning as an error.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
strict=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON

# Runs one build's tests. When some fail, their first assertions are said again last,
# where a reader of a long log (or of its tail only) finds them.
run_tests() {
  if ctest --test-dir "$1" --output-on-failure "${@:2}"; then
    return 0
  fi
  local log=$1/Testing/Temporary/LastTest.log
  echo "=== the first failed assertions ==="
  grep -E -A14 ': Failure$' "$log" | cut -c1-240 | head -60 || true
  echo "=== failed test cases ==="
  grep -E '^\[  FAILED  \] .*\([0-9]+ ms\)' "$log" | sort -u | head -15 || true
  return 1
}

"$top/scripts/install-deps.sh" --test
"$top/scripts/build.sh" "$strict"
run_tests "${VENDRAKE_BUILD_DIR:-$top/build}"

# The fuzz target needs only the core.
fuzz=${VENDRAKE_FUZZ_BUILD_DIR:-$top/build-fuzz}
cmake -S "$top" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVENDRAKE_FUZZ=ON -DVENDRAKE_BUILD_GUI=OFF "$strict" >/dev/null
cmake --build "$fuzz" -j"$(nproc)" --target fuzz_search
run_tests "$fuzz" -L fuzz

asan=${VENDRAKE_ASAN_BUILD_DIR:-$top/build-asan}
VENDRAKE_BUILD_DIR=$asan "$top/scripts/build.sh" -DVENDRAKE_SANITIZE=ON "$strict"
run_tests "$asan"

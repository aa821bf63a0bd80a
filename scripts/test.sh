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
"$top/scripts/install-deps.sh" --test
"$top/scripts/build.sh" "$strict"
ctest --test-dir "${VENDRAKE_BUILD_DIR:-$top/build}" --output-on-failure

# The fuzz target needs only the core.
fuzz=${VENDRAKE_FUZZ_BUILD_DIR:-$top/build-fuzz}
cmake -S "$top" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVENDRAKE_FUZZ=ON -DVENDRAKE_BUILD_GUI=OFF "$strict" >/dev/null
cmake --build "$fuzz" -j"$(nproc)" --target fuzz_search
ctest --test-dir "$fuzz" -L fuzz --output-on-failure

asan=${VENDRAKE_ASAN_BUILD_DIR:-$top/build-asan}
VENDRAKE_BUILD_DIR=$asan "$top/scripts/build.sh" -DVENDRAKE_SANITIZE=ON "$strict"
ctest --test-dir "$asan" --output-on-failure

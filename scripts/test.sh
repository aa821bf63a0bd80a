#!/usr/bin/env bash
# Installs what is missing, builds Vendrake with its tests and runs every test. The GUI
# tests start their own Xvfb and their own loopback fake web.
# When they pass: the fuzz target runs over the keyword trimming and the address rules
# (built with clang into build-fuzz/), and the whole suite runs once more in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --test
"$top/scripts/build.sh"
ctest --test-dir "${VENDRAKE_BUILD_DIR:-$top/build}" --output-on-failure

# The fuzz target needs only the core.
fuzz=${VENDRAKE_FUZZ_BUILD_DIR:-$top/build-fuzz}
cmake -S "$top" -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVENDRAKE_FUZZ=ON -DVENDRAKE_BUILD_GUI=OFF >/dev/null
cmake --build "$fuzz" -j"$(nproc)" --target fuzz_search
ctest --test-dir "$fuzz" -L fuzz --output-on-failure

asan=${VENDRAKE_ASAN_BUILD_DIR:-$top/build-asan}
VENDRAKE_BUILD_DIR=$asan "$top/scripts/build.sh" -DVENDRAKE_SANITIZE=ON
ctest --test-dir "$asan" --output-on-failure

#!/usr/bin/env bash
# Installs what is missing, builds Vendrake with its tests and runs every test. The GUI
# tests start their own Xvfb and their own loopback fake web.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" --test
"$top/scripts/build.sh"
ctest --test-dir "${VENDRAKE_BUILD_DIR:-$top/build}" --output-on-failure

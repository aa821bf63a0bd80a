#!/usr/bin/env bash
# Installs what is missing, builds Vendrake and starts it. Arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
exec "${VENDRAKE_BUILD_DIR:-$top/build}/shell/vendrake" "$@"

#!/usr/bin/env bash
# Formats the C++ sources as .clang-format says; with --check, changes nothing and fails
# when a file is not formatted so (the test `format` runs it that way).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
command -v clang-format >/dev/null || { echo "clang-format is missing: scripts/install-deps.sh --test installs it" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find core browse shell res tests bench -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
fi
if [[ "${1:-}" == "--check" ]]; then
  exec clang-format --dry-run --Werror "${files[@]}"
fi
clang-format -i "${files[@]}"

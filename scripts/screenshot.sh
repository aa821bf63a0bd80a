#!/usr/bin/env bash
# Starts Vendrake under its own Xvfb with the loopback fake web as its network (both from
# tests/support/vendrake_world.py), takes a screenshot once the nine start pages have
# loaded, types keywords and presses Enter as a person would, and takes a second one once
# the nine result pages have loaded, and a third with the window at 800 x 600. Writes
# start.png, search.png and search-800x600.png into the folder given (default: docs/).
# `GDK_SCALE=2 scripts/screenshot.sh DIR` takes them at scale 2.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/docs}")

if [[ -z "${VENDRAKE_FAKEWEB_PORT:-}" ]]; then
  mkdir -p "$out"
  "$top/scripts/install-deps.sh" --test
  "$top/scripts/build.sh"
  # Runs this script again inside a world of its own, removed when it ends.
  # A screen as large in the window's own pixels at any GDK_SCALE.
  scale=${GDK_SCALE:-1}
  exec python3 "$top/tests/support/vendrake_world.py" --screen $((1280 * scale))x$((860 * scale))x24 --results \
    -- "$0" "$out"
fi

log=$TMPDIR/vendrake.log
"${VENDRAKE_BUILD_DIR:-$top/build}/shell/vendrake" --verbose 2>"$log" &
program=$!

# Waits until the program's --verbose log has nine lines that match the pattern.
wait_for_nine() {
  local deadline=$((SECONDS + 60))
  until [[ $(grep -cE "^vendrake: [0-9.]+ $1" "$log") -ge 9 ]]; do
    kill -0 "$program" 2>/dev/null || { cat "$log" >&2; echo "vendrake ended early" >&2; exit 1; }
    ((SECONDS < deadline)) || { echo "timed out waiting for nine '$1' lines" >&2; exit 1; }
    sleep 0.1
  done
}

wait_for_nine "start page loaded: "
window=$(xdotool search --sync --onlyvisible --name " - Vendrake$" | tail -1)
xdotool windowfocus --sync "$window"
import -window "$window" "$out/start.png"
xdotool type --delay 40 "red bike"
xdotool key Return
wait_for_nine "page loaded: "
import -window "$window" "$out/search.png"
# The same window made as small as an 800 x 600 screen allows.
# --sync returns once the X server has the window at that size.
xdotool windowsize --sync "$window" 800 600
import -window "$window" "$out/search-800x600.png"
kill "$program"
echo "screenshots in $out"

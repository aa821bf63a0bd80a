#!/usr/bin/env bash
# Starts Vendrake under its own Xvfb, with openbox as its window manager and the loopback
# fake web as its network (all from tests/support/vendrake_world.py), takes a screenshot
# once the nine start pages have loaded, types keywords and presses Enter as a person
# would, and takes more once the nine result pages have loaded: at the window's own size,
# at 1180 x 800 and at 800 x 600.
#
#   scripts/screenshot.sh [FOLDER [LANGUAGE...]]
#
# Writes start.png, search.png, search-1180x800.png and search-800x600.png into the
# folder (default: docs/); for each language given (en de fr es it) the same with the
# language after the name (start-de.png, search-de-800x600.png, ...), each from a first
# start with settings of its own. `GDK_SCALE=2 scripts/screenshot.sh DIR` takes them at
# scale 2.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/docs}")
shift || true

if [[ -z "${VENDRAKE_FAKEWEB_PORT:-}" ]]; then
  mkdir -p "$out"
  "$top/scripts/install-deps.sh" --test
  "$top/scripts/build.sh"
  # Runs this script again inside a world of its own, removed when it ends.
  # A screen as large in the window's own pixels at any GDK_SCALE.
  scale=${GDK_SCALE:-1}
  exec python3 "$top/tests/support/vendrake_world.py" --screen $((1280 * scale))x$((860 * scale))x24 --results \
    --window-manager -- "$0" "$out" "$@"
fi

# Waits until the program's --verbose log has nine lines that match the pattern.
wait_for_nine() {
  local deadline=$((SECONDS + 60))
  until [[ $(grep -cE "^vendrake: [0-9.]+ $1" "$log") -ge 9 ]]; do
    kill -0 "$program" 2>/dev/null || { cat "$log" >&2; echo "vendrake ended early" >&2; exit 1; }
    ((SECONDS < deadline)) || { echo "timed out waiting for nine '$1' lines" >&2; exit 1; }
    sleep 0.1
  done
}

# Takes the shots of one start: `$1` is the language ("" for the environment's own).
shoot() {
  local language=$1 suffix=${1:+-$1}
  log=$TMPDIR/vendrake$suffix.log
  : >"$log"
  # A first start each time: the window's size and the searches are not carried over.
  # LANGUAGE picks the catalogue once the locale is not C; de_DE.UTF-8 is the locale the
  # set-up generates.
  local speak=()
  case $language in
  "") ;;
  en) speak=(LANG=C.UTF-8 LANGUAGE=) ;;
  *) speak=(LANG=de_DE.UTF-8 LANGUAGE="$language") ;;
  esac
  env XDG_CONFIG_HOME="$TMPDIR/config$suffix" "${speak[@]}" \
    "${VENDRAKE_BUILD_DIR:-$top/build}/shell/vendrake" --verbose 2>"$log" &
  program=$!
  wait_for_nine "start page loaded: "
  window=$(xdotool search --sync --onlyvisible --name " - Vendrake$" | tail -1)
  xdotool windowactivate --sync "$window"
  import -window "$window" "$out/start$suffix.png"
  xdotool type --delay 40 "red bike"
  xdotool key Return
  wait_for_nine "page loaded: "
  import -window "$window" "$out/search$suffix.png"
  # --sync returns once the X server has the window at that size.
  for size in 1180x800 800x600; do
    xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}"
    # The window manager moves the window after resizing it; the program lays out anew.
    xdotool sleep 0.5
    import -window "$window" "$out/search$suffix-$size.png"
  done
  kill "$program"
  wait "$program" || true
}

if (($# == 0)); then
  shoot ""
else
  for language in "$@"; do
    shoot "$language"
  done
fi
echo "screenshots in $out"

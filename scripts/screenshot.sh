#!/usr/bin/env bash
# Starts Vendrake under its own Xvfb with the loopback fake web as its network, takes a
# screenshot at start, types keywords and presses Enter as a person would, and takes a
# second one. Writes start.png and search.png into the folder given (default: docs/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/docs}
mkdir -p "$out"
"$top/scripts/install-deps.sh" --test
"$top/scripts/build.sh"

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((50 + RANDOM % 200))
Xvfb "$display" -screen 0 1280x860x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1

modes=()
for host in rover.ebay.com deals.ebay.com search.ebay.com stores.ebay.com wantitnow.ebay.com \
            search.reviews.ebay.com www.shopping.com www.pricetrends.com; do
  modes+=(--mode-for "$host=result")
done
python3 "$top/tests/fakeweb/fakeweb.py" --idle 120 "${modes[@]}" >"$work/port" &
for _ in $(seq 50); do [[ -s "$work/port" ]] && break; sleep 0.1; done
port=$(awk '{print $2}' "$work/port")

export DISPLAY=$display XDG_CONFIG_HOME=$work/config http_proxy=http://127.0.0.1:$port
"${VENDRAKE_BUILD_DIR:-$top/build}/shell/vendrake" &
sleep 4
window=$(xdotool search --name "Vendrake" | tail -1)
import -window "${window:-root}" "$out/start.png"
xdotool type --delay 40 "red bike"
xdotool key Return
sleep 4
import -window "${window:-root}" "$out/search.png"
echo "screenshots in $out"

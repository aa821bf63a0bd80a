#!/usr/bin/env bash
# Installs the Debian 12 packages Vendrake needs, skipping those already there.
#   scripts/install-deps.sh          what building and running need
#   scripts/install-deps.sh --test   also what the tests need (Xvfb, ImageMagick, ...)
#   scripts/install-deps.sh [--test] PACKAGE...   and these packages too
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwebkit2gtk-4.1-dev
  glib-networking fonts-dejavu-core at-spi2-core bubblewrap xdg-dbus-proxy
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev xvfb imagemagick python3 x11-utils xdotool dbus-daemon desktop-file-utils appstream groff-base man-db dpkg-dev file lintian clang libclang-rt-14-dev)
  shift
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

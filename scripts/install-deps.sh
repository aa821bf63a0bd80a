#!/usr/bin/env bash
# Installs the Debian 12 packages Vendrake needs, skipping those already there.
#   scripts/install-deps.sh          what building and running need
#   scripts/install-deps.sh --test   also what the tests need (Xvfb, ImageMagick, ...)
#   scripts/install-deps.sh [--test] PACKAGE...   and these packages too
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwebkit2gtk-4.1-dev gettext
  glib-networking ca-certificates fonts-dejavu-core at-spi2-core bubblewrap xdg-dbus-proxy
)
tests=false
if [[ "${1:-}" == "--test" ]]; then
  tests=true
  packages+=(locales libgtest-dev xvfb imagemagick python3 python3-pyatspi x11-utils xdotool openbox dbus-daemon openssl nginx-light iproute2 desktop-file-utils appstream groff-base man-db dpkg-dev file lintian clang clang-format libclang-rt-14-dev)
  shift
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests run the program in German, which needs that locale generated.
if $tests && ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  echo "Generating the locale de_DE.UTF-8"
  $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen
fi

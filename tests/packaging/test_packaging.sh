#!/usr/bin/env bash
# Installs the built program into a staging folder and checks what a desktop needs from
# it (desktop entry, AppStream metadata, icons, man page), then builds the Debian package,
# checks it with lintian, installs it with apt-get, runs the installed program and removes
# the package again.
#
#   tests/packaging/test_packaging.sh BUILD_DIR
#
# ctest runs it with the build's names in the environment: VENDRAKE_VERSION,
# VENDRAKE_VERSION_TEXT and VENDRAKE_APP_ID.
#
# Installing the package needs root (or sudo). Runs every check it can and exits non-zero
# if any failed.
set -euo pipefail

if [[ $# -ne 1 || ! -f "$1/CMakeCache.txt" ]]; then
  echo "usage: $0 BUILD_DIR (a configured and built CMake build folder)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
app_id=${VENDRAKE_APP_ID:?set by ctest}
vendor_folder=${VENDRAKE_VENDOR_FOLDER:?set by ctest}
version=${VENDRAKE_VERSION:?set by ctest}
version_text=${VENDRAKE_VERSION_TEXT:?set by ctest}

failures=0
check() { echo "-- $*"; }
pass() { echo "   ok: $*"; }
fail() { echo "   FAILED: $*"; failures=$((failures + 1)); }
# Stops at once: later checks depend on this one.
die() { echo "   FAILED: $*"; exit 1; }

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || die "installing the package needs root or sudo"
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# The package is installed and removed again below, so it must not be there already.
if dpkg-query -W -f='${Status}' vendrake 2>/dev/null | grep -q 'install ok installed'; then
  die "the vendrake package is installed already; remove it first (apt-get remove vendrake)"
fi
[[ ! -e /usr/bin/vendrake ]] || die "/usr/bin/vendrake exists already; this test would replace it"

work=$(mktemp -d)
installed_by_us=0
cleanup() {
  if [[ $installed_by_us -eq 1 ]]; then
    $sudo apt-get remove -y -q vendrake >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- Install into a staging folder ---------------------------------------------------
stage=$work/stage
check "cmake --install $build --prefix /usr with DESTDIR=$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log" >&2; die "cmake --install failed"; }
(cd "$stage" && find . -type f -o -type l | sed 's|^\./|/|' | sort) >"$work/staged.txt"
sed 's/^/   /' "$work/staged.txt"

desktop=$stage/usr/share/applications/$app_id.desktop
metainfo=$stage/usr/share/metainfo/$app_id.metainfo.xml
manpage_gz=$stage/usr/share/man/man1/vendrake.1.gz
doc=$stage/usr/share/doc/vendrake
check "the installed files are where the desktop and Debian's tools look for them"
for f in "$stage/usr/bin/vendrake" "$desktop" "$metainfo" "$manpage_gz" \
         "$stage/usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
         "$doc/copyright" "$doc/changelog.gz"; do
  [[ -f "$f" ]] || die "missing ${f#"$stage"}"
done
[[ -x "$stage/usr/bin/vendrake" ]] || die "/usr/bin/vendrake is not executable"
pass "executable, desktop entry, metainfo, man page, scalable icon, copyright and changelog present"
manpage=$work/vendrake.1
gzip -dc "$manpage_gz" >"$manpage"

check "the installed executable does not point into the build tree"
if readelf -d "$stage/usr/bin/vendrake" | grep -E 'RPATH|RUNPATH'; then
  fail "the installed executable keeps a run path"
else
  pass "no RPATH/RUNPATH"
fi

# --- Desktop entry and AppStream metadata ----------------------------------------------
check "desktop-file-validate ${desktop#"$stage"}"
if out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z "$out" ]]; then
  pass "valid, no warnings"
else
  fail "desktop-file-validate: $out"
fi

check "the desktop entry's names in every language the program speaks"
before=$failures
while read -r language; do
  for key in GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=." "$desktop" || fail "no $key[$language] in the desktop entry"
  done
  # The action's name, below the main group's.
  sed -n '/^\[Desktop Action new-search\]/,$p' "$desktop" | grep -q "^Name\[$language\]=." ||
    fail "no Name[$language] for the New Search action"
done <"$top/po/LINGUAS"
if ((failures == before)); then pass "in $(tr '\n' ' ' <"$top/po/LINGUAS")"; fi

check "appstreamcli validate --no-net ${metainfo#"$stage"}"
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
  pass "$(tail -n 1 <<<"$out")"
else
  fail "appstreamcli validate: $out"
fi

check "desktop entry, icon, metainfo and window class use one id ($app_id)"
entry_value() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
icon_name=$(entry_value Icon)
wm_class=$(entry_value StartupWMClass)
read -r component_id launchable release_version < <(python3 - "$metainfo" <<'EOF'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
launch = root.find("launchable[@type='desktop-id']")
release = root.find("releases/release")
print(root.findtext("id", "-").strip(),
      launch.text.strip() if launch is not None else "-",
      release.get("version") if release is not None else "-")
EOF
)
declare -A ids=(
  ["desktop entry file name"]=$(basename "$desktop" .desktop)
  ["desktop entry Icon="]=$icon_name
  ["desktop entry StartupWMClass="]=$wm_class
  ["metainfo <id>"]=$component_id
  ["metainfo <launchable>"]=${launchable%.desktop}
)
for what in "${!ids[@]}"; do
  if [[ "${ids[$what]}" == "$app_id" ]]; then
    pass "$what: ${ids[$what]}"
  else
    fail "$what is '${ids[$what]}', expected '$app_id'"
  fi
done
[[ "$launchable" == "$app_id.desktop" ]] || fail "launchable '$launchable' names no desktop file"
exec_cmd=$(entry_value Exec)
exec_cmd=${exec_cmd%% *}
if [[ -x "$stage/usr/bin/$exec_cmd" ]]; then
  pass "Exec= runs $exec_cmd, installed in /usr/bin"
else
  fail "Exec= names '$exec_cmd', which is not installed in /usr/bin"
fi

check "icons: folders named NxN (or scalable), the image size matching the folder"
hicolor=$stage/usr/share/icons/hicolor
sizes_found=()
for dir in "$hicolor"/*/; do
  name=$(basename "$dir")
  icon_files=$(find "$dir" -type f | sort)
  if [[ "$name" == scalable ]]; then
    if [[ "$icon_files" != "$dir""apps/$app_id.svg" ]]; then
      fail "scalable/ holds '$icon_files', expected apps/$app_id.svg"
    elif ! file -b "$icon_files" | grep -q 'SVG'; then
      fail "scalable/apps/$app_id.svg is no SVG image"
    else
      pass "scalable/apps/$app_id.svg"
    fi
    continue
  fi
  if [[ ! "$name" =~ ^([0-9]+)x([0-9]+)$ || "${BASH_REMATCH[1]}" != "${BASH_REMATCH[2]}" ]]; then
    fail "icon folder '$name' is not named NxN"
    continue
  fi
  if [[ "$icon_files" != "$dir""apps/$app_id.png" ]]; then
    fail "$name/ holds '$icon_files', expected apps/$app_id.png"
    continue
  fi
  size=$(file -b "$icon_files" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
  if [[ "$size" == "$name" ]]; then
    pass "$name/apps/$app_id.png is $size"
    sizes_found+=("$name")
  else
    fail "$name/apps/$app_id.png is '${size:-not a PNG}'"
  fi
done
for wanted in 16x16 32x32 48x48 256x256; do
  [[ " ${sizes_found[*]} " == *" $wanted "* ]] || fail "no $wanted icon"
done

# --- Man page ----------------------------------------------------------------------
check "man page renders without warnings"
if warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$manpage" 2>&1) && [[ -z "$warnings" ]]; then
  pass "groff -man -Tutf8 -ww: no warnings"
else
  fail "groff: $warnings"
fi
man -l "$manpage" >/dev/null 2>&1 || fail "man -l cannot show the page"
# Plain ASCII text, one long line per paragraph, for the checks below.
rendered=$(LC_ALL=C.UTF-8 groff -man -Tascii -P-cbou -rLL=200n "$manpage")
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "COMPATIBILITY SWITCHES" FILES "EXIT STATUS" \
               ENVIRONMENT; do
  grep -qx "$section" <<<"$rendered" || fail "man page has no $section section"
done
files=$(sed -n '/^FILES$/,/^EXIT STATUS$/p' <<<"$rendered")
for place in "\$XDG_CONFIG_HOME/$vendor_folder/Vendrake.conf" "\$XDG_DATA_HOME/$vendor_folder/" \
             "\$XDG_CACHE_HOME/$vendor_folder/"; do
  grep -qF "$place" <<<"$files" || fail "FILES does not name $place"
done
environment=$(sed -n '/^ENVIRONMENT$/,$p' <<<"$rendered")
for variable in DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME http_proxy; do
  grep -qE "^ {7}$variable\$" <<<"$environment" || fail "ENVIRONMENT does not explain $variable"
done
# Every switch of the README's command-line tables is in OPTIONS or COMPATIBILITY
# SWITCHES, and these name no other switch.
readme_switches=$(sed -n '/^## Command line/,/^## /p' "$top/README.md" | grep '^| `' |
  cut -d'|' -f2 | grep -o -- '-[-A-Za-z]*[A-Za-z]' | sort -u)
man_switches=$(sed -n '/^OPTIONS$/,/^FILES$/p' <<<"$rendered" | grep -E '^ {7}-' |
  grep -o -- '-[-A-Za-z]*[A-Za-z]' | sort -u)
compatibility=$(sed -n '/^COMPATIBILITY SWITCHES$/,/^FILES$/p' <<<"$rendered")
for switch in -Register -Unregister -Embedding -Automation -dde -p -pt; do
  grep -qE "(^ {7}|, )$switch([ ,]|\$)" <<<"$compatibility" ||
    fail "$switch is not under COMPATIBILITY SWITCHES"
done
for word in registry Registry INI; do
  ! grep -qw "$word" <<<"$rendered" || fail "the man page speaks of '$word'"
done
[[ -n "$readme_switches" ]] || die "found no switches in the README's command-line table"
if [[ "$readme_switches" == "$man_switches" ]]; then
  pass "OPTIONS lists the README's $(wc -l <<<"$readme_switches") switches"
else
  fail "man page OPTIONS and README differ: $(diff <(echo "$readme_switches") <(echo "$man_switches") | grep '^[<>]' | tr '\n' ' ')"
fi
for status in 0 1 2; do
  sed -n '/^EXIT STATUS$/,/^[A-Z]/p' <<<"$rendered" | grep -qE "^ +$status " ||
    fail "EXIT STATUS does not explain $status"
done
pass "sections, settings file and exit statuses checked"

# --- Debian package ------------------------------------------------------------------
check "cpack -G DEB in $build"
rm -f "$build"/vendrake_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake) >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; die "cpack failed"; }
debs=("$build"/vendrake_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || die "cpack made no single vendrake_*.deb"
deb=${debs[0]}
pass "$(basename "$deb")"

check "package fields (dpkg-deb -I)"
dpkg-deb -I "$deb" | sed 's/^/   /'
field() { dpkg-deb -f "$deb" "$1"; }
echo "   Depends: $(field Depends)"
declare -A expected_fields=(
  [Package]=vendrake [Version]=$version [Section]=web
  [Maintainer]="Orrimax <support@orrimax.com>" [Architecture]=$(dpkg --print-architecture)
)
for name in "${!expected_fields[@]}"; do
  [[ "$(field "$name")" == "${expected_fields[$name]}" ]] ||
    fail "$name is '$(field "$name")', expected '${expected_fields[$name]}'"
done
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
# glib-networking is named by hand; the libraries come from dpkg-shlibdeps.
for lib in glib-networking libc6 'libstdc\+\+6' 'libwxgtk3\.2-[0-9]+' 'libwxbase3\.2-[0-9]+' \
           'libwebkit2gtk-4\.1-[0-9]+' 'libgtk-3-[0-9]+'; do
  grep -qxE "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
[[ "$(basename "$deb")" == "vendrake_${version}_$(dpkg --print-architecture).deb" ]] ||
  fail "unexpected package file name $(basename "$deb")"

check "lintian $(basename "$deb")"
# Every tag of the error and warning kinds fails; information and pedantic tags are shown.
if lintian_out=$(lintian --fail-on error,warning --display-info "$deb" 2>&1); then
  pass "no error or warning${lintian_out:+; notes:}"
  [[ -z "$lintian_out" ]] || sed 's/^/   /' <<<"$lintian_out"
else
  fail "lintian: $lintian_out"
fi

check "the package holds exactly what cmake --install stages"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$work/packaged.txt"
if diff "$work/staged.txt" "$work/packaged.txt" >"$work/contents.diff"; then
  pass "$(wc -l <"$work/packaged.txt") files, same as the staged install"
else
  fail "package and staged install differ: $(tr '\n' ' ' <"$work/contents.diff")"
fi

# --- Install, run, remove ---------------------------------------------------------------
check "apt-get install ./$(basename "$deb")"
(cd "$build" && $sudo apt-get install -y -q "./$(basename "$deb")") >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; die "apt-get install failed"; }
installed_by_us=1
[[ -x /usr/bin/vendrake ]] || die "/usr/bin/vendrake missing after install"
pass "installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' vendrake)"
if missing=$(ldd /usr/bin/vendrake | grep 'not found'); then
  fail "unresolved libraries: $missing"
fi

check "/usr/bin/vendrake --version (no display)"
if out=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/vendrake --version 2>&1); then
  if [[ "$out" == "$version_text" ]]; then
    pass "prints '$out'"
  else
    fail "printed '$out', expected '$version_text'"
  fi
else
  fail "exit status $? (output '$out')"
fi
[[ "$release_version" == "$version" ]] ||
  fail "metainfo's newest release is '$release_version', the program says '$version_text'"

check "apt-get remove vendrake"
$sudo apt-get remove -y -q vendrake >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; die "apt-get remove failed"; }
installed_by_us=0
for f in /usr/bin/vendrake "/usr/share/applications/$app_id.desktop" \
         "/usr/share/metainfo/$app_id.metainfo.xml" /usr/share/man/man1/vendrake.1.gz \
         /usr/share/doc/vendrake; do
  [[ ! -e "$f" ]] || fail "$f is still there after removal"
done
pass "/usr/bin/vendrake and the desktop files are gone"

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all packaging checks passed"

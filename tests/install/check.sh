#!/usr/bin/env bash
# Checks of what `cmake --install` and `cpack` give, each with the tools of its own ecosystem:
#   check.sh CASE BUILD_DIR PREFIX
# `install` installs the build into PREFIX (anew) and checks the layout; `makefiles` builds and
# installs the sources anew with CMake's Unix Makefiles generator; the other cases check that
# installed tree, or (`package`) the Debian package made from the build.
set -euo pipefail
case_name=$1 build=$2 prefix=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gyrell-install-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The installed tree, relative to the prefix.
icon_sizes=(128 16 32 48 64)
layout=(
  bin/gyrell
  share/applications/gyrell.desktop
  share/gyrell/control.hlp
)
for size in "${icon_sizes[@]}"; do layout+=("share/icons/hicolor/${size}x$size/apps/gyrell.png"); done
layout+=(
  share/man/man1/gyrell.1.gz
  share/xscreensaver/config/gyrell.xml
)

# The tree installed into PREFIX is the layout, and its program can be run.
expect_layout() {
  local found
  found=$(cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort)
  [ "$found" = "$(printf '%s\n' "${layout[@]}")" ] || fail "installed files:"$'\n'"$found"
  [ -x "$1/bin/gyrell" ] || fail "bin/gyrell is not executable"
}

check_install() {
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix"
  expect_layout "$prefix"
}

# CMake's default generator on Linux, Unix Makefiles (the one Debian's packaging tools use),
# in a build directory of its own: what is installed builds, and installs as the layout.
check_makefiles() {
  local source tree="$scratch/makefiles"
  source=$(cd "$(dirname "$0")/../.." && pwd)
  cmake -S "$source" -B "$tree" -G "Unix Makefiles" >"$scratch/configure.log" 2>&1 ||
    fail "configuring: $(cat "$scratch/configure.log")"
  cmake --build "$tree" --target gyrell gyrell_man_page gyrell_icons -- -j4 >"$scratch/build.log" 2>&1 ||
    fail "building: $(tail -n 30 "$scratch/build.log")"
  cmake --install "$tree" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 ||
    fail "installing: $(cat "$scratch/install.log")"
  expect_layout "$scratch/prefix"
}

# How long a wait for what must come lasts, in seconds: long, since a loaded machine takes its
# time, and a wait whose condition comes ends when it comes.
wait_limit=30

# Polls COMMAND... every 0.1 s until it succeeds; fails when it has not within the wait limit.
wait_until() {
  local end=$((SECONDS + wait_limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# An Xvfb server of its own; sets DISPLAY.
start_x() {
  exec 3>"$scratch/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_until test -s "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  export DISPLAY=:$(cat "$scratch/display")
}

screen_hash() { import -window root rgb:- 2>/dev/null | md5sum; }
screen_is_not() { [ "$(screen_hash)" != "$1" ]; }
# The screen shows something other than HASH, and the same a moment later.
screen_settled_off() {
  local now
  now=$(screen_hash)
  [ "$now" != "$1" ] && sleep 0.3 && [ "$(screen_hash)" = "$now" ]
}

# Sends keys and waits until the screen shows something else.
keys_changing_the_screen() {
  local before
  before=$(screen_hash)
  xdotool key --delay 100 "$@"
  wait_until screen_is_not "$before" || fail "the screen did not change after $*"
}

# Opens setup with EXE (run from a directory of its own), opens the change-password dialog
# and asks it for help with F1; what the program wrote to stderr is left in $scratch/stderr.
ask_for_help() {
  local exe=$1 profile="$scratch/profile-$RANDOM" before
  mkdir -p "$profile" "$scratch/elsewhere"
  before=$(screen_hash)
  (cd "$scratch/elsewhere" && exec "$exe" --profile-dir "$profile" --display sdl --seconds 120 /c) \
    2>"$scratch/stderr" &
  local pid=$!
  pids+=("$pid")
  local window
  window=$(timeout "$wait_limit" xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) ||
    fail "$exe showed no window: $(cat "$scratch/stderr")"
  xdotool mousemove --window "$window" 10 10
  wait_until screen_settled_off "$before" || fail "$exe never painted its dialog"
  xdotool key alt+p                      # Password Protected
  keys_changing_the_screen alt+s         # Set Password...
  keys_changing_the_screen F1            # help, or the box that says it cannot start
  kill "$pid"
  wait "$pid" || true
}

check_help() {
  start_x
  # The installed copy finds its help wherever it is started from: F1 opens the viewer and
  # nothing is reported.
  ask_for_help "$prefix/bin/gyrell"
  ! grep -q "cannot show help" "$scratch/stderr" || fail "the installed copy: $(cat "$scratch/stderr")"
  # A copy alone, without its help, says where it looked.
  mkdir -p "$scratch/alone/bin"
  cp "$prefix/bin/gyrell" "$scratch/alone/bin/"
  ask_for_help "$scratch/alone/bin/gyrell"
  grep -qF "no file control.hlp in $scratch/alone/share/gyrell, $scratch/alone/bin/help" \
    "$scratch/stderr" || fail "a copy without help: '$(cat "$scratch/stderr")'"
}

check_man() {
  local page="$prefix/share/man/man1/gyrell.1.gz" warnings
  warnings=$(zcat "$page" | groff -ww -z -man 2>&1)
  [ -z "$warnings" ] || fail "groff: $warnings"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man: $warnings"
  local text
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
  # Every host option of --help, and every display it lists, has its place in the page.
  local options
  options=$("$prefix/bin/gyrell" --help | grep -oE '^  (-[-a-z]+|[a-z0-9-]+ )' | tr -d ' ')
  for option in $options; do
    grep -qF -- "$option" <<<"$text" || fail "the man page does not mention $option"
  done
  for word in xss-lock xautolock .xscreensaver XSCREENSAVER_WINDOW XDG_CONFIG_HOME \
              XDG_RUNTIME_DIR WAYLAND_DISPLAY SDL_VIDEODRIVER control.ini "EXIT STATUS"; do
    grep -qF -- "$word" <<<"$text" || fail "the man page does not mention $word"
  done
}

# The desktop entry is valid, and its icon is in the icon theme's folders at every size: a PNG of
# that size, with transparency.
check_desktop() {
  desktop-file-validate "$prefix/share/applications/gyrell.desktop"
  grep -qx 'Exec=gyrell /c' "$prefix/share/applications/gyrell.desktop" || fail "no Exec=gyrell /c"
  grep -qx 'Icon=gyrell' "$prefix/share/applications/gyrell.desktop" || fail "no Icon=gyrell"
  local size icon found
  for size in "${icon_sizes[@]}"; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/gyrell.png"
    found=$(identify -format '%m %wx%h %A' "$icon" 2>&1) || fail "$icon: $found"
    [[ $found =~ ^"PNG ${size}x$size "(True|Blend)$ ]] ||
      fail "$icon is '$found', not a PNG of ${size}x$size with alpha"
  done
}

check_xscreensaver() {
  local xml="$prefix/share/xscreensaver/config/gyrell.xml"
  xmllint --noout "$xml"
  [ "$(xmllint --xpath 'string(/screensaver/@name)' "$xml")" = gyrell ] || fail "not named gyrell"
  [ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")" = --root ] ||
    fail "the command is not gyrell --root"
  [ -n "$(xmllint --xpath 'string(/screensaver/@_label)' "$xml")" ] || fail "no label"
}

check_package() {
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" ||
    fail "cpack: $(cat "$scratch/cpack.log")"
  local deb
  deb=$(ls "$scratch"/package/gyrell_*.deb)
  [ "$(dpkg-deb -f "$deb" Package)" = gyrell ] || fail "the package is not named gyrell"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for needed in libsdl2-2.0-0 libgif7 libfreetype6 libfontconfig1 fonts-dejavu-core; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Recommends)" = "xfonts-100dpi, xfonts-75dpi" ] ||
    fail "Recommends is not xfonts-100dpi, xfonts-75dpi: $(dpkg-deb -f "$deb" Recommends)"
  local files
  files=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' | sort)
  [ "$files" = "$(printf '%s\n' "${layout[@]}")" ] || fail "the package holds:"$'\n'"$files"
  # lintian, where it is there, reports everything; only errors fail, but not those of what a
  # package built outside Debian's tools lacks by nature: a changelog and a copyright file, and
  # a real maintainer address (GYRELL_PACKAGE_MAINTAINER) until the packager sets one.
  if command -v lintian >/dev/null; then
    local tags
    tags=$(lintian --allow-root "$deb" 2>/dev/null || true)
    [ -n "$tags" ] && printf 'lintian:\n%s\n' "$tags"
    local errors
    errors=$(grep '^E:' <<<"$tags" | grep -vE ' (no-changelog|no-copyright-file|bogus-mail-host)( |$)' || true)
    [ -z "$errors" ] || fail "lintian errors: $errors"
  fi
}

"check_$case_name"

#!/usr/bin/env bash
# Runs a command on an X server of its own, so that GUI tests run side by side without sharing
# focus, pointer or clipboard. Xvfb picks a free display itself (-displayfd), so servers started
# at the same moment never race for one number as `xvfb-run -a` can.
#   scripts/with-xvfb.sh COMMAND [ARGS...]
set -uo pipefail

dir=$(mktemp -d "${TMPDIR:-/tmp}/brisko-xvfb.XXXXXX") || exit 1
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The server reads every cookie in its file whatever the display, so one cookie made before the
# number is known serves; the client's entry is added for that number once it is.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY="$dir/auth"
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie" 2>/dev/null

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" 3>"$dir/display" \
  2>"$dir/xvfb.log" &
xvfb=$!
if ! read -r number <"$dir/display" || [ -z "$number" ]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
xauth -q add ":$number" . "$cookie" 2>/dev/null
export DISPLAY=":$number"
# A Wayland session would otherwise draw the windows on the desktop.
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

"$@"
exit $?

#!/usr/bin/env bash
# The kill test of the window with many rounds (./test.sh runs 20): the window is killed while
# typing, and every restart must offer the typed text. `scripts/kill-test.sh [ROUNDS]`, default 300.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-300}"
cmake --preset release >/dev/null
cmake --build --preset release --target gui_tst_killrecovery
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
export BRISKO_KILL_ROUNDS="$rounds"
state="$(mktemp -d)"
trap 'rm -rf "$state"' EXIT
export XDG_CONFIG_HOME="$state"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bin/gui_tst_killrecovery
fi
exec build/release/bin/gui_tst_killrecovery

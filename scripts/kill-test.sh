#!/usr/bin/env bash
# The kill tests with many rounds (./test.sh runs few): two editor processes on one wiki killed
# one after the other, where the restart must offer the text of the one that did not save (100
# rounds); then the window killed while typing, where every restart must offer the typed text.
# `scripts/kill-test.sh [ROUNDS]`, the window's rounds, default 300.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-300}"
cmake --preset release >/dev/null
cmake --build --preset release --target gui_tst_killrecovery test_wiki
BRISKO_TWO_KILL_ROUNDS=100 build/release/bin/test_wiki \
  --gtest_filter='RecoveryKillTest.TwoEditorsOnOneWikiLoseNothingOfTheOneThatDidNotSave'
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

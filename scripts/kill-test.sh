#!/usr/bin/env bash
# The kill tests with many rounds (./test.sh runs few): two editor processes on one wiki killed
# one after the other, where the restart must offer the text of the one that did not save (100
# rounds); the same with two window processes typing on one page, the second saving now and then
# (100 rounds); then the window killed while typing, where every restart must offer the typed text.
# `scripts/kill-test.sh [ROUNDS]`, the single window's rounds, default 300.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-300}"
cmake --preset release >/dev/null
cmake --build --preset release --target gui_tst_killrecovery gui_tst_twowindows test_wiki
BRISKO_TWO_KILL_ROUNDS=100 build/release/bin/test_wiki \
  --gtest_filter='RecoveryKillTest.TwoEditorsOnOneWikiLoseNothingOfTheOneThatDidNotSave'
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"
state="$(mktemp -d)"
trap 'rm -rf "$state"' EXIT
export XDG_CONFIG_HOME="$state"
# The many rounds outlast the test library's five minutes per test function.
export QTEST_FUNCTION_TIMEOUT=$((6 * 3600 * 1000))
# On a server of its own unless a display is given.
gui() {
  if [ -z "${DISPLAY:-}" ]; then
    bash scripts/with-xvfb.sh "$@"
  else
    "$@"
  fi
}
BRISKO_TWO_WINDOW_ROUNDS=100 gui build/release/bin/gui_tst_twowindows twoWindowsKilledAtRandomLoseNoWordOfTheFirst
BRISKO_KILL_ROUNDS="$rounds" gui build/release/bin/gui_tst_killrecovery

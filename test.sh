#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest, then builds the
# core and its tests under AddressSanitizer and UndefinedBehaviorSanitizer and runs those too.
#   ./test.sh --no-asan   the normal build and its tests only (a quicker local run)
#   ./test.sh --core      the Qt-free core alone (-DBRISKO_GUI=OFF), no sanitizer build
#   ./test.sh --asan      the sanitizer build alone
# Further arguments go to every ctest run (e.g. -R '^script\.').
set -euo pipefail
cd "$(dirname "$0")"

# Tests run side by side, two per usable core (nproc heeds taskset), as many of them wait on
# child programs, locks or the web view; a later -j in the arguments wins.
jobs=$(($(nproc) * 2))

mode=all
case "${1:-}" in
  --no-asan) mode=normal; shift ;;
  --core) mode=core; shift ;;
  --asan) mode=asan; shift ;;
esac

bash scripts/install-deps.sh
# An include that runs up the layers, or a file .clang-format would change, fails before
# anything is built.
python3 scripts/check-layers.py
bash scripts/check-format.sh

run_asan() {
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  # Any report fails the run.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --preset asan --timeout 900 -j "$jobs" "$@"
}

if [ "$mode" = asan ]; then
  run_asan "$@"
  exit
fi
if [ "$mode" = core ]; then
  cmake --preset core >/dev/null
  cmake --build --preset core
  exec ctest --preset core --timeout 600 -j "$jobs" "$@"
fi

cmake --preset release >/dev/null
cmake --build --preset release
# QtWebEngine refuses its sandbox as root; tests run the view without it. Each window test
# starts an Xvfb of its own (scripts/with-xvfb.sh).
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --preset release --timeout 600 -j "$jobs" "$@"
if [ "$mode" = all ]; then
  run_asan "$@"
fi

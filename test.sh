#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest.
# `./test.sh --core` builds and tests the Qt-free core alone (-DBRISKO_GUI=OFF) instead;
# `./test.sh --asan` the core and its tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
# An include that runs up the layers, or a file .clang-format would change, fails before
# anything is built.
python3 scripts/check-layers.py
bash scripts/check-format.sh
if [ "${1:-}" = "--asan" ]; then
  shift
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  # Any report fails the run.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    exec ctest --preset asan --timeout 900 "$@"
fi
if [ "${1:-}" = "--core" ]; then
  shift
  cmake --preset core >/dev/null
  cmake --build --preset core
  exec ctest --preset core --timeout 600 "$@"
fi
cmake --preset release >/dev/null
cmake --build --preset release

# QtWebEngine refuses its sandbox as root; tests run the view without it.
export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset release --timeout 600 "$@"
else
  ctest --preset release --timeout 600 "$@"
fi

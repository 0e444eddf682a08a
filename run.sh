#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Brisko.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brisko brisko-cli brisko_resources

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found. To run Brisko without one, use:" >&2
  echo "  QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a build/release/bin/brisko" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  # QtWebEngine will not start its sandbox as root.
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/release/bin/brisko "$@"

#!/usr/bin/env bash
# The long kill test: brisko-cli killed at random moments while it changes a wiki, RUNS times
# (default 1000). Builds the core preset's command-line tool and tests first.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-1000}"
cmake --preset core >/dev/null
cmake --build --preset core --target brisko-cli test_cli
BRISKO_KILL_RUNS="$runs" build/core/tests/test_cli --gtest_filter='KillSafetyCliTest.*'

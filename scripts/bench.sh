#!/usr/bin/env bash
# Builds the benchmarks in Release with BRISKO_BENCH=ON and runs them all, printing one report
# table; the table is also written as build/bench-report/report.md and report.json.
#   scripts/bench.sh                 everything (about 10 minutes on two cores, builds excluded)
#   scripts/bench.sh --no-window     without the window rows (no GUI build, no Xvfb)
#   scripts/bench.sh --only storage  one group: conversion, pathological, session, storage, window
#   scripts/bench.sh --reuse         programs timed in process keep their results from the last run
# Run it on a machine that is otherwise idle: every figure is a wall-clock time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

window=1
reuse=()
only="conversion,pathological,session,storage,window"
while [ $# -gt 0 ]; do
  case "$1" in
    --no-window) window=0 ;;
    --only) only="$2"; shift ;;
    --reuse) reuse=(--reuse) ;;
    *) echo "usage: scripts/bench.sh [--no-window] [--only GROUPS] [--reuse]" >&2; exit 2 ;;
  esac
  shift
done
case ",$only," in *,window,*) ;; *) window=0 ;; esac

# The peers (cmark-gfm, md4c) and the CommonMark text the conversion rows read.
bash bench/setup.sh

jobs="$(nproc)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"
gui_args=()
if [ "$window" -eq 1 ]; then
  cmake --preset bench-gui >/dev/null
  cmake --build --preset bench-gui -j "$jobs" --target bench_window bench_links_window brisko_resources
  gui_args=(--gui-build build/bench-gui/bin)
fi

exec python3 bench/report.py --build build/bench/bin --out build/bench-report --only "$only" "${gui_args[@]}" "${reuse[@]}"

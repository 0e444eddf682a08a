#!/usr/bin/env bash
# Builds the benchmarks in Release with BRISKO_BENCH=ON (in the release build, or the core-only
# bench build without the window rows) and runs them all, printing one report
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
if [ "$window" -eq 1 ]; then
  # The release build ./test.sh made already holds every library; turning the benchmarks on there
  # only adds their programs, so a run after the tests compiles a few files instead of two builds.
  cmake --preset release -DBRISKO_BENCH=ON >/dev/null
  cmake --build --preset release -j "$jobs" --target benchmarks
  bin=build/release/bin
  gui_args=(--gui-build "$bin")
else
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "$jobs" --target benchmarks
  bin=build/bench/bin
  gui_args=()
fi

exec python3 bench/report.py --build "$bin" --out build/bench-report --only "$only" "${gui_args[@]}" "${reuse[@]}"

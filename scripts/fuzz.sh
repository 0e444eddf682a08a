#!/usr/bin/env bash
# Builds every fuzz target with clang (all project libraries instrumented) and runs each for
# SECONDS (default 600) at low priority, starting from fuzz/corpus/<target> and the target's
# dictionary; at most FUZZ_JOBS targets (default 2) run at once, as the machine is shared.
# Names after SECONDS pick targets (default: every fuzz/fuzz_*.cpp).
# Findings land in build/fuzz/findings/<target>/, logs in build/fuzz/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
jobs="${FUZZ_JOBS:-2}"
if ! command -v clang++ >/dev/null; then
  apt-get install -y --no-install-recommends clang
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRISKO_FUZZ=ON -DBRISKO_GUI=OFF -DBRISKO_TESTS=OFF >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi
nice -n 10 cmake --build build/fuzz --target "${names[@]}"

run_one() {
  local name="$1" target="build/fuzz/bin/$1" work="build/fuzz/corpus/$1" findings="build/fuzz/findings/$1"
  mkdir -p "$work" "$findings"
  # A conversion that takes 30 s or 2 GB is a finding too.
  local options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  local seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  nice -n 10 "$target" "${options[@]}" "$work" "${seeds[@]}" >"build/fuzz/$name.log" 2>&1 || true
  local done_line
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "build/fuzz/$name.log" | tail -1 || true)
  local found
  found=$(find "$findings" -type f | wc -l)
  echo "== $name: ${done_line:-did not finish, see build/fuzz/$name.log}; findings: $found"
  grep -E '^(==[0-9]+==ERROR|SUMMARY)' "build/fuzz/$name.log" || true
}

running=0
for name in "${names[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

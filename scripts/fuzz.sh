#!/usr/bin/env bash
# Builds every fuzz target with clang (all project libraries instrumented) and runs each for
# SECONDS (default 600) at the lowest priority, starting from fuzz/corpus/<target> and the
# target's dictionary. Findings land in build/fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
if ! command -v clang++ >/dev/null; then
  apt-get install -y --no-install-recommends clang
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRISKO_FUZZ=ON -DBRISKO_GUI=OFF -DBRISKO_TESTS=OFF >/dev/null
names=()
for source in fuzz/fuzz_*.cpp; do names+=("$(basename "$source" .cpp)"); done
cmake --build build/fuzz --target "${names[@]}"
for name in "${names[@]}"; do
  target="build/fuzz/bin/$name"
  work="build/fuzz/corpus/$name"
  findings="build/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  echo "== $name: $seconds s"
  nice -n 19 "$target" "${options[@]}" "$work" "${seeds[@]}" 2>&1 | tee "build/fuzz/$name.log" |
    grep -E '^(#[0-9]+ +DONE|stat::|==[0-9]+==ERROR|SUMMARY)' || true
done

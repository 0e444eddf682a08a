#!/usr/bin/env bash
# Prepares the Markdown-style benchmark: the two peer libraries it is measured against
# (benchmark-only Debian packages) and the large input text, fetched into bench/data/fetched
# (ignored by git).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(libcmark-gfm-dev libcmark-gfm-extensions-dev libmd4c-dev libmd4c-html0-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

fetched="$here/data/fetched"
if [ ! -f "$fetched/commonmark.txt" ]; then
  command -v npm >/dev/null || { echo "npm is needed to fetch the benchmark text" >&2; exit 1; }
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && npm install --silent --no-save --no-package-lock commonmark-spec >/dev/null)
  mkdir -p "$fetched"
  cp "$work/node_modules/commonmark-spec/spec.txt" "$fetched/commonmark.txt"
fi
echo "bench data: $fetched/commonmark.txt"

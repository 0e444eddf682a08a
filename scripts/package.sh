#!/usr/bin/env bash
# Builds the Debian package of Brisko into build/package/ (brisko_<version>_<arch>.deb).
# Its dependencies are the run-time libraries the programs actually link, found by
# dpkg-shlibdeps.
#   scripts/package.sh            build with 2 jobs
#   JOBS=8 scripts/package.sh     build with more
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Packaging tools: dpkg-shlibdeps (dpkg-dev) and file, which CPack uses to find the binaries.
tools=(dpkg-dev file)
missing=()
for p in "${tools[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "${JOBS:-2}"
rm -f "$build"/brisko_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/brisko_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends

#!/usr/bin/env bash
# Builds the Debian package of Brisko into build/package/ (brisko_<version>_<arch>.deb).
# Its dependencies are the run-time libraries the programs actually link, found by
# dpkg-shlibdeps.
#   scripts/package.sh            build with 2 jobs
#   JOBS=8 scripts/package.sh     build with more
set -euo pipefail
cd "$(dirname "$0")/.."

# Besides the build's packages: dpkg-shlibdeps (dpkg-dev) and file, which CPack uses to
# find the binaries.
bash scripts/install-deps.sh dpkg-dev file

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISKO_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "${JOBS:-2}"
rm -f "$build"/brisko_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/brisko_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends

#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Brisko needs.
# Idempotent: packages already present are skipped without touching apt.
# Packages given as arguments are installed too (scripts/package.sh adds its tools so).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  libsqlite3-dev sqlite3 libpcre2-dev libicu-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
  libqt6opengl6-dev libqt6svg6 libqscintilla2-qt6-dev qt6-translations-l10n
  libqpdf-dev qpdf poppler-utils
  libxkbcommon-dev xvfb xauth dbus-x11 fonts-noto-cjk fonts-dejavu-core adwaita-icon-theme
  python3
  librsvg2-bin desktop-file-utils libxml2-utils shared-mime-info
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop user gets: the
# layout, the desktop entry, the file type, the icons, the manual page, and that the
# installed brisko-cli renders with the installed templates alone.
# usage: check-install.sh CMAKE BUILD_DIR GUI(ON|OFF)
set -euo pipefail

cmake_command=$1
build_dir=$2
gui=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR="$work/root" "$cmake_command" --install "$build_dir" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
prefix="$work/root/usr"

# --- Layout -------------------------------------------------------------------------
expected=(
  bin/brisko-cli
  share/brisko/template/default/main.html
  share/brisko/css/light
  share/brisko/plugin/color.json
  share/man/man1/brisko-cli.1
)
if [ "$gui" = ON ]; then
  expected+=(
    bin/brisko
    share/applications/brisko.desktop
    share/mime/packages/brisko.xml
    share/icons/hicolor/scalable/apps/brisko.svg
  )
fi
for path in "${expected[@]}"; do
  [ -e "$prefix/$path" ] || fail "missing $path"
done
for program in brisko-cli brisko; do
  if [ -e "$prefix/bin/$program" ] && [ ! -x "$prefix/bin/$program" ]; then fail "$program is not executable"; fi
done

# --- Icons: each PNG has the size of its folder -------------------------------------
png_size() {  # width and height from the IHDR chunk
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'
}
if [ "$gui" = ON ]; then
  for size in 16 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/brisko.png"
    if [ ! -f "$png" ]; then
      fail "missing ${size} px icon"
    elif [ "$(png_size "$png")" != "${size}x${size}" ]; then
      fail "${size} px icon is $(png_size "$png")"
    fi
  done
fi

# --- Desktop entry and file type ----------------------------------------------------
if [ "$gui" = ON ]; then
  entry="$prefix/share/applications/brisko.desktop"
  if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate: $report"
  fi
  grep -qx 'Exec=brisko %f' "$entry" || fail "the entry does not pass the file to brisko"
  grep -qx 'Icon=brisko' "$entry" || fail "the entry does not name the installed icon"
  grep -qx 'MimeType=application/x-brisko-wiki;' "$entry" || fail "the entry does not claim the wiki type"

  mime="$prefix/share/mime/packages/brisko.xml"
  xmllint --noout "$mime" || fail "the MIME package is not well-formed XML"
  mkdir -p "$work/mime/packages"
  cp "$mime" "$work/mime/packages/"
  # Inside the data home, so that it takes the folder as one of its own and says nothing else.
  if ! XDG_DATA_HOME="$work" update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || [ -s "$work/mime.log" ]; then
    fail "update-mime-database: $(cat "$work/mime.log")"
  fi
  grep -qx 'application/x-brisko-wiki application/vnd.sqlite3' "$work/mime/subclasses" 2>/dev/null ||
    fail "the wiki type is not a sub-class of the SQLite 3 type"
  grep -q ':application/x-brisko-wiki:\*\.wiki$' "$work/mime/globs2" 2>/dev/null ||
    fail "*.wiki does not map to the wiki type"
fi

# --- Manual page: one entry for every command of the help text ----------------------
cli="$prefix/bin/brisko-cli"
man="$prefix/share/man/man1/brisko-cli.1"
if [ -x "$cli" ] && [ -f "$man" ]; then
  grep -q '^\.TH BRISKO\\-CLI 1 ' "$man" || fail "the manual page has no title line"
  commands=$("$cli" --help | awk '/^commands:/ { on = 1; next } on && /^  [^ ]/ { print $1 }')
  [ -n "$commands" ] || fail "brisko-cli --help lists no commands"
  for command in $commands; do
    grep -q "^\.B $command\\b" "$man" || fail "the manual page lacks the command $command"
  done
fi

# --- The installed tool renders with the installed templates ------------------------
# Run from an empty folder, with a marker in the installed template, so that only the
# installed resources can produce it.
if [ -x "$cli" ]; then
  marker='<!-- installed template -->'
  printf '%s\n' "$marker" >>"$prefix/share/brisko/template/default/main.html"
  mkdir -p "$work/run"
  (
    cd "$work/run"
    "$cli" new notes.wiki
    printf '# Installed\n\nRendered from share/brisko.\n' | "$cli" add notes.wiki Hello
    "$cli" render notes.wiki Hello --template default --design light >page.html
  ) 2>"$work/render.log" || fail "render with the installed tool: $(cat "$work/render.log")"
  if [ -f "$work/run/page.html" ]; then
    grep -qF "$marker" "$work/run/page.html" || fail "the page was not rendered with the installed template"
    grep -q 'Rendered from share/brisko.' "$work/run/page.html" || fail "the page text is missing from the render"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed layout checked under $prefix"

#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a folder above its own.

Prints, for each folder, the folders its files include. The table below is the whole rule:
a folder may include itself and the folders it names, nothing else. A new folder must be
added to the table before its files are accepted.
"""
import pathlib
import re
import sys

CORE_BASE = {"util"}
ALLOWED = {
    "util": set(),
    "storage": {"util"},
    "conversion": {"util"},
    "script": {"util"},
    "language": {"util"},
    "editing": {"util", "conversion"},
    "wiki": {"util", "storage", "conversion", "language"},
    "macros": {"util", "storage", "conversion", "script", "language", "editing", "wiki"},
    "io": {"util", "storage", "conversion", "language", "wiki"},
    "app/rules": {"util", "storage", "conversion", "language", "wiki"},
}
CORE = set(ALLOWED) - {"app/rules"}
ALLOWED["cli"] = CORE | {"app/rules"}
ALLOWED["ui"] = CORE
ALLOWED["macros/ui"] = CORE | {"ui"}
ALLOWED["editor"] = CORE | {"ui", "macros/ui"}
ALLOWED["app"] = CORE | {"app/rules", "ui", "editor", "macros/ui"}

# Folders that belong to the layer of the folder they sit in.
NESTED = {"ui/dialogs": "ui", "conversion/markdown": "conversion", "conversion/pukiwiki": "conversion",
          "conversion/generated": "conversion"}
# Headers the build generates for every layer.
GENERATED = {"Version.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative: str) -> str:
    parts = relative.split("/")[:-1]
    for depth in (2, 1):
        key = "/".join(parts[:depth])
        if key in NESTED:
            return NESTED[key]
        if key in ALLOWED:
            return key
    return "/".join(parts) or "."


def main() -> int:
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    uses: dict[str, set[str]] = {}
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        folder = layer_of(relative)
        uses.setdefault(folder, set())
        for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if included in GENERATED or "/" not in included:
                continue
            target = layer_of(included)
            if target == folder:
                continue
            uses[folder].add(target)
            if folder not in ALLOWED:
                faults.append(f"src/{relative}: folder {folder} is not in the layer table")
            elif target not in ALLOWED[folder]:
                faults.append(f"src/{relative}: includes {included}, but {folder} may not include {target}")
    for folder in sorted(uses):
        print(f"{folder:12} -> {', '.join(sorted(uses[folder])) or '(nothing)'}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

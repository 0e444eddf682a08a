#!/usr/bin/env python3
"""Writes the brisko-cli manual page in roff from the tool's own help texts.

usage: make-manpage.py BRISKO_CLI OUTPUT

The command list is read from `brisko-cli --help` (lines indented by two spaces below
"commands:"), and each command's section from `brisko-cli COMMAND --help`, so the page
never drifts from the program.
"""

import re
import subprocess
import sys


def run(cli, *args):
    result = subprocess.run([cli, *args], capture_output=True, text=True, check=True)
    return result.stdout


def roff(text):
    # Backslashes first; a minus that starts an option is a real minus sign in roff.
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])-|(?<=-)-", r"\\-", text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def command_names(help_text):
    names = []
    in_commands = False
    for line in help_text.splitlines():
        if line == "commands:":
            in_commands = True
        elif in_commands and re.match(r"^  \S", line):
            names.append(line.split()[0])
        elif in_commands and line and not line.startswith(" "):
            in_commands = False
    return names


def command_section(cli, name):
    lines = run(cli, name, "--help").splitlines()
    usage = lines[0].removeprefix("usage: ") if lines else "brisko-cli " + name
    out = [".TP", ".B " + roff(usage.removeprefix("brisko-cli ").strip())]
    paragraph_open = False
    for line in lines[1:]:
        if not line.strip():
            if paragraph_open:
                out.append(".IP")
            paragraph_open = False
            continue
        out.append(roff(line.strip()))
        paragraph_open = True
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make-manpage.py BRISKO_CLI OUTPUT")
    cli, output = sys.argv[1], sys.argv[2]
    version = run(cli, "--version").strip()
    names = command_names(run(cli, "--help"))
    if not names:
        sys.exit("make-manpage.py: no commands found in the help text of " + cli)

    page = [
        '.TH BRISKO\\-CLI 1 "" "%s" "User Commands"' % roff(version),
        ".SH NAME",
        "brisko\\-cli \\- work on Brisko wiki files from the command line",
        ".SH SYNOPSIS",
        ".B brisko\\-cli",
        ".I COMMAND",
        "[\\fIARGS\\fR...]",
        ".br",
        ".B brisko\\-cli",
        "\\-\\-help | \\-\\-version",
        ".SH DESCRIPTION",
        "A Brisko wiki is one SQLite file (\\fI*.wiki\\fR) holding its pages.",
        ".B brisko\\-cli",
        "creates wikis, lists, adds, changes, searches and deletes pages, and converts page",
        "text or whole pages to HTML without the window.",
        "Texts on standard input and output are UTF\\-8.",
        "Every command takes \\fB\\-\\-help\\fR.",
        ".SH COMMANDS",
    ]
    for name in names:
        page += command_section(cli, name)
    page += [
        ".SH EXIT STATUS",
        "0 on success, 1 when an operation is refused, 2 for a usage error.",
        "Errors are written to standard error as",
        ".BI \"brisko\\-cli: \" message\\fR.",
        ".SH FILES",
        ".TP",
        ".I ../share/brisko/",
        "relative to the program: the templates (\\fItemplate/\\fR), designs (\\fIcss/\\fR)",
        "and plugins (\\fIplugin/\\fR) used by \\fBrender\\fR and \\fBconvert\\fR.",
    ]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()

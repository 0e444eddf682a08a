#!/usr/bin/env python3
"""Runs every benchmark of a built tree and prints one report table (scripts/bench.sh calls it).

Each row: the median, the spread (relative standard deviation of the repetitions, or min-max for
timed commands), throughput or memory where it applies, and the ratio to each peer measured in the
same run (our median / the peer's median: below 1 means faster than the peer). The table is also
written as Markdown and JSON into the output folder, with the goals of the benchmark checked.
"""
import argparse
import json
import os
import platform
import resource
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

MB = 1 << 20
ROWS = []
LOG = None


def log(text):
    print(text, flush=True)
    if LOG:
        LOG.write(text + "\n")
        LOG.flush()


def add_row(group, name, median_ms, spread, throughput="", ratios=None, notes="", extra=None):
    row = {"group": group, "name": name, "median_ms": median_ms, "spread": spread,
           "throughput": throughput, "ratios": ratios or {}, "notes": notes}
    if extra:
        row.update(extra)
    ROWS.append(row)
    log(f"  {name}: {fmt_ms(median_ms)} {spread} {throughput} "
        + " ".join(f"{k} x{v:.2f}" for k, v in (ratios or {}).items()) + f" {notes}")


def fmt_ms(ms):
    if ms is None:
        return "-"
    return f"{ms:.3f} ms" if ms < 1 else f"{ms:.1f} ms" if ms < 1000 else f"{ms / 1000:.2f} s"


# ---- Google Benchmark programs -------------------------------------------------------------------

REUSE = False


def run_gbench(binary, out_json, args=(), env=None):
    cmd = [str(binary), f"--benchmark_out={out_json}", "--benchmark_out_format=json", *args]
    if REUSE and Path(out_json).exists():
        log("reusing " + str(out_json))
    else:
        log("$ " + " ".join(cmd))
        with open(str(out_json) + ".log", "w") as console:
            done = subprocess.run(cmd, stdout=console, stderr=subprocess.STDOUT,
                                  env=dict(os.environ, **env) if env else None)
        if done.returncode != 0:
            # A crash or a kill (out of memory) is a finding too: the other rows still run.
            add_row("Failed", f"{Path(binary).name} exited with {done.returncode}", None, "-")
            return {}
    data = json.loads(Path(out_json).read_text())
    results = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        kind = b.get("aggregate_name")
        entry = results.setdefault(name, {})
        if kind:
            entry[kind] = b
        else:
            entry.setdefault("runs", []).append(b)
    return results


def to_ms(b, key="real_time"):
    unit = b.get("time_unit", "ns")
    return b[key] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}[unit]


def gb_median(entry):
    if "median" in entry:
        return to_ms(entry["median"])
    return statistics.median(to_ms(r) for r in entry["runs"])


def gb_spread(entry):
    if "cv" in entry:
        return f"±{entry['cv']['real_time'] * 100:.1f}%"
    if "stddev" in entry and "mean" in entry and to_ms(entry["mean"]) > 0:
        return f"±{to_ms(entry['stddev']) / to_ms(entry['mean']) * 100:.1f}%"
    return "-"


def conversion_rows(build, out):
    res = run_gbench(build / "bench_markdown_peers", out / "conversion.json", ["--benchmark_min_time=0.2"])
    inputs = [("Spec1MB", "CommonMark text x5"), ("Spec10MB", "CommonMark text x50"),
              ("WikiPage20KB", "realistic 20 KB page"), ("WikiPage1MB", "1 MB page")]
    for key, label in inputs:
        for lib, notation in (("Brisko", "Markdown style"), ("Pukiwiki", "PukiWiki style")):
            entry = res.get(f"{lib}/{key}")
            if not entry:
                continue
            med = gb_median(entry)
            size = entry.get("median", entry.get("runs", [{}])[0]).get("bytes_per_second", 0)
            ratios = {}
            if lib == "Brisko":
                for peer, peer_name in (("CmarkGfm", "cmark-gfm"), ("Md4c", "md4c")):
                    p = res.get(f"{peer}/{key}")
                    if p:
                        ratios[peer_name] = med / gb_median(p)
            add_row("Conversion", f"{notation}, {label}", med, gb_spread(entry),
                    f"{size / MB:.0f} MB/s" if size else "", ratios)
    for key, label in inputs:
        for peer, peer_name in (("CmarkGfm", "cmark-gfm"), ("Md4c", "md4c")):
            entry = res.get(f"{peer}/{key}")
            if entry:
                size = entry.get("median", {}).get("bytes_per_second", 0)
                add_row("Conversion", f"peer {peer_name}, {label}", gb_median(entry), gb_spread(entry),
                        f"{size / MB:.0f} MB/s" if size else "")


def pathological_rows(build, out):
    for binary, notation in (("bench_markdown", "Markdown style"), ("bench_pukiwiki_pathological", "PukiWiki style")):
        res = run_gbench(build / binary, out / f"{binary}.json", ["--benchmark_min_time=0.05"])
        names = []
        for name in res:
            if name.startswith("Pathological/") and name.endswith("/1M"):
                names.append(name[len("Pathological/"):-3])
        for name in names:
            small, large = res.get(f"Pathological/{name}/100K"), res.get(f"Pathological/{name}/1M")
            if not small or not large:
                continue
            s, l = gb_median(small), gb_median(large)
            growth = l / s if s > 0 else 0
            flag = "OVER x12" if growth > 12 else ""
            add_row("Pathological", f"{notation}: {name}", l, gb_spread(large), f"{l:.1f} ms/MB",
                    notes=f"100 KB {s:.2f} ms, growth x{growth:.1f} {flag}".strip(),
                    extra={"growth": growth, "flag": bool(flag)})


def large_page_rows(build, out):
    res = run_gbench(build / "bench_large_page", out / "large_page.json")
    for notation in ("Markdown", "PukiWiki"):
        # The run's name carries its settings after the size ("/iterations:1").
        entry = next((v for k, v in res.items() if k.startswith(f"LargePage/{notation}/50M")), None)
        if not entry:
            continue
        run = entry.get("median", entry.get("runs", [{}])[0])
        per_byte = run.get("peak_per_page_byte", 0)
        add_row("Pathological", f"{notation} style: one 50 MB page", gb_median(entry), gb_spread(entry),
                f"peak +{run.get('peak_MB', 0):.0f} MB ({per_byte:.1f}x the page)",
                extra={"large_page": True, "peak_per_byte": per_byte})


def session_rows(build, out):
    res = run_gbench(build / "bench_wiki_session", out / "session.json", ["--benchmark_repetitions=3"])
    labels = {"BM_OpenWiki/2": "open a 2-page wiki in-process (session)",
              "BM_OpenWiki/100000": "open a 100,000-page wiki in-process (session)",
              "BM_PageCommands": "create, rename, delete a page among 100,000 (session)"}
    for key, label in labels.items():
        for name, entry in res.items():
            if name.startswith(key) and (name == key or name[len(key)] in "/_"):
                add_row("Storage", label, gb_median(entry), gb_spread(entry))
                break


def search_rows(build, out, large_wiki):
    env = {"BRISKO_BENCH_LARGE_WIKI": str(large_wiki)} if large_wiki else {}
    res = run_gbench(build / "bench_page_search", out / "page_search.json", ["--benchmark_repetitions=3"], env=env)
    labels = {"Keystroke/ascii_word": "keystroke to results, ASCII word ('quokka'), 100,000 pages (search)",
              "Keystroke/ascii_word_ranked": "keystroke to ranked results, ASCII word, 100,000 pages (search)",
              "Keystroke/japanese_word": "keystroke to results, Japanese word ('議事録'), 100,000 pages (search)",
              "Keystroke/pattern": "keystroke to results, pattern ('^The needle'), 100,000 pages (search)",
              "TypedOn/ascii_word": "keystroke typed on, ASCII word ('quokk' to 'quokka'), previous results narrowed, 100,000 pages (search)",
              "TypedOn/japanese_word": "keystroke typed on, Japanese word ('議事' to '議事録'), previous results narrowed, 100,000 pages (search)",
              "ReplaceAcrossPages": "replace across 1,000 pages, plan and apply (search)"}
    for key, label in labels.items():
        entry = res.get(key)
        if not entry:
            continue
        run = entry.get("median") or (entry.get("runs") or [{}])[0]
        counts = f"{run['pages']:.0f} pages, {run['matches']:.0f} matches" if "pages" in run else ""
        add_row("Storage", label, gb_median(entry), gb_spread(entry), notes=counts)


def history_rows(build, out):
    res = run_gbench(build / "bench_page_history", out / "history.json", ["--benchmark_repetitions=3"])
    labels = {"BM_SaveLargePageWithoutHistory": "save a 1 MB page, no history kept (history)",
              "BM_SaveLargePageWithHistory": "save a 1 MB page, history kept and thinned (history)",
              "BM_SaveLargePageWithHistoryBeforeThinning": "save a 1 MB page, history kept, not thinned (history)",
              "BM_SessionSaveLargePage": "save a 1 MB page as the window does (history)",
              "BM_JournalLargePage": "journal 1 MB of unsaved text (history)",
              "BM_OpenHundredThousandPages/history:0": "open a 100,000-page wiki, no history (history)",
              "BM_OpenHundredThousandPages/history:1": "open a 100,000-page wiki, 100,000 versions (history)"}
    for key, label in labels.items():
        for name, entry in res.items():
            if name == key or name.startswith(key + "/"):
                add_row("Storage", label, gb_median(entry), gb_spread(entry))
                break


def attachment_rows(build, out):
    res = run_gbench(build / "bench_attachments", out / "attachments.json", ["--benchmark_repetitions=3"])
    labels = {"BM_OpenWithAttachments/attachments:0": "open a 100,000-page wiki, no attachments (attachments)",
              "BM_OpenWithAttachments/attachments:1": "open a 100,000-page wiki, 1 GB of attachments (attachments)"}
    for key, label in labels.items():
        for name, entry in res.items():
            if name == key or name.startswith(key + "/"):
                add_row("Storage", label, gb_median(entry), gb_spread(entry))
                break


def links_rows(build, out):
    res = run_gbench(build / "bench_links", out / "links.json", ["--benchmark_repetitions=3"])
    labels = {"BM_BuildIndex": "link index of 100,000 pages built (session)",
              "BM_SaveThenBacklinks": "save, then the page's backlinks, 100,000 pages (session)",
              "BM_SwitcherKeystroke/fresh_scattered": "quick switcher keystroke, fresh query, 100,000 pages (session)",
              "BM_SwitcherKeystroke/typed_on": "quick switcher keystroke, typed on, 100,000 pages (session)"}
    for key, label in labels.items():
        for name, entry in res.items():
            if name.startswith(key) and (name == key or name[len(key)] in "/_"):
                heap = (entry.get("median") or (entry.get("runs") or [{}])[0]).get("heap_MB")
                add_row("Links", label, gb_median(entry), gb_spread(entry),
                        notes=f"{heap:.0f} MB held" if heap else "", extra={"heap_mb": heap})
                break


def vault_import_rows(build, out):
    res = run_gbench(build / "bench_vault_import", out / "vault_import.json", ["--benchmark_repetitions=3"])
    for name, entry in res.items():
        if name.startswith("BM_ImportVault"):
            run = entry.get("median") or (entry.get("runs") or [{}])[0]
            peak = run.get("peak_MB")
            add_row("Import", "import a 10,000-note vault with 2,000 images (session)", gb_median(entry),
                    gb_spread(entry), notes=f"{peak:.0f} MB peak" if peak else "",
                    extra={"peak_mb": peak, "cpu_ms": to_ms(run, "cpu_time") if run else None})
            break


# ---- Timed commands -------------------------------------------------------------------------------

def timed(cmd, reps, stdin=b"", env=None, between=None):
    """Wall and CPU seconds of `cmd`, output through a pipe (grep stops early on /dev/null)."""
    walls, cpus = [], []
    out = b""
    for i in range(reps):
        if between:
            between(i)
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        p = subprocess.run(cmd(i) if callable(cmd) else cmd, input=stdin, capture_output=True, env=env)
        walls.append((time.perf_counter() - t0) * 1000)
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append((r1.ru_utime + r1.ru_stime - r0.ru_utime - r0.ru_stime) * 1000)
        if p.returncode not in (0, 1):
            raise RuntimeError(f"{cmd} failed: {p.stderr.decode(errors='replace')}")
        out = p.stdout
    return walls, cpus, out


def spread_of(values):
    return f"{min(values):.0f}-{max(values):.0f} ms" if values else "-"


def make_large_wiki(build, out):
    data = out / "data"
    data.mkdir(parents=True, exist_ok=True)
    wiki, text = data / "large.wiki", data / "large.txt"
    log("$ make_bench_wiki (100,000 pages)")
    t0 = time.perf_counter()
    made = subprocess.run([str(build / "make_bench_wiki"), str(wiki), str(text)], check=True,
                          capture_output=True, text=True).stdout.strip()
    log(f"  {made} in {time.perf_counter() - t0:.1f} s")
    return wiki, text


def storage_rows(build, out, reps):
    cli = build / "brisko-cli"
    wiki, text = make_large_wiki(build, out)
    text_mb = text.stat().st_size / MB
    env = dict(os.environ, LC_ALL="C.UTF-8")

    def cli_row(name, args, reps=reps, peers=None, stdin=b"", cmd=None, between=None):
        walls, cpus, output = timed(cmd or [str(cli), *args], reps, stdin=stdin, env=env, between=between)
        med, cpu = statistics.median(walls), statistics.median(cpus)
        ratios, notes = {}, f"cpu {cpu:.0f} ms"
        cpu_ratios = {}
        for peer_name, peer_cmd in (peers or {}).items():
            pw, pc, pout = timed(peer_cmd, reps, env=env)
            ratios[peer_name] = med / statistics.median(pw)
            cpu_ratios[peer_name] = cpu / max(statistics.median(pc), 0.001)
            notes += f"; {peer_name} {statistics.median(pw):.0f} ms (cpu {statistics.median(pc):.0f}, cpu ratio x{cpu / max(statistics.median(pc), 0.001):.2f})"
        lines = output.count(b"\n")
        add_row("Storage", name, med, spread_of(walls), f"{text_mb / (med / 1000):.0f} MB/s" if peers else "",
                ratios, notes + (f"; {lines} lines out" if args and args[0] in ("search", "pages") else ""),
                extra={"cpu_ms": cpu, "cpu_ratios": cpu_ratios})
        return output

    w = str(wiki)
    cli_row("open and list (pages), 100,000 pages", ["pages", w])
    cli_row("render one 20 KB page", ["render", w, "Render target"], reps=reps * 2)
    cli_row("literal search, any case ('needle')", ["search", w, "needle"],
            peers={"grep -ciF": ["grep", "-ciF", "needle", str(text)]})
    cli_row("literal search, any case ('quokka', mixed case in text)", ["search", w, "quokka"],
            peers={"grep -ciF": ["grep", "-ciF", "quokka", str(text)]})
    cli_row("literal search, match case ('needle')", ["search", w, "needle", "--match-case"],
            peers={"grep -cF": ["grep", "-cF", "needle", str(text)]})
    cli_row("literal search, Japanese word ('議事録')", ["search", w, "議事録", "--match-case"],
            peers={"grep -cF": ["grep", "-cF", "議事録", str(text)]})
    cli_row("regex search, any case ('^The needle')", ["search", w, "^The needle", "--regex"],
            peers={"grep -ciP": ["grep", "-ciP", "^The needle", str(text)]})
    cli_row("regex search, match case ('^The needle')", ["search", w, "^The needle", "--regex", "--match-case"],
            peers={"grep -cP": ["grep", "-cP", "^The needle", str(text)]})
    # Commands that write: on a copy, so that the generated wiki stays as generated.
    work = out / "data" / "work.wiki"
    shutil.copyfile(wiki, work)
    wk = str(work)
    # After the first run a repeated sort finds every page in place; turning the direction each run
    # moves every page.
    cli_row("sort by title", ["sort", wk, "--by", "title"], reps=max(3, reps // 2))
    cli_row("sort by title, every page moves (ascending and descending in turn)", None,
            cmd=lambda i: [str(cli), "sort", wk, "--by", "title", *(["--desc"] if i % 2 == 0 else [])],
            reps=max(3, reps // 2))
    cli_row("sort by update time", ["sort", wk, "--by", "updated"], reps=max(3, reps // 2))
    cli_row("sort by update time, every page moves (ascending and descending in turn)", None,
            cmd=lambda i: [str(cli), "sort", wk, "--by", "updated", *(["--desc"] if i % 2 == 0 else [])],
            reps=max(3, reps // 2))
    middle = subprocess.run([str(cli), "pages", wk], capture_output=True, text=True).stdout.splitlines()[50000]
    middle_title = middle.split("\t", 5)[5]
    cli_row("insert a page in the middle", None, stdin="# New\n\ntext\n".encode(),
            cmd=lambda i: [str(cli), "add", wk, f"bench new page {i}", "--after", middle_title])
    cli_row("delete one page", None, cmd=lambda i: [str(cli), "delete", wk, f"bench new page {i}"])
    work.unlink()
    return wiki


# ---- Window --------------------------------------------------------------------------------------

def gui_rows(gui_build, cli, out, large_wiki, reps):
    binary = gui_build / "bench_window"
    if not binary.exists() or not shutil.which("xvfb-run"):
        log("window benchmarks skipped: no GUI build or no xvfb-run")
        return
    env = dict(os.environ, QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu")
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # QtWebEngine refuses its sandbox as root
    small = out / "data" / "two-page.wiki"
    small.unlink(missing_ok=True)
    subprocess.run([str(cli), "new", str(small)], check=True)
    for title in ("First", "Second"):
        subprocess.run([str(cli), "add", str(small), title], input=f"# {title}\n\nA short page.\n".encode(), check=True)
    xvfb = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]

    def run_lines(args):
        log("$ bench_window " + " ".join(args))
        p = subprocess.run([*xvfb, str(binary), *args], capture_output=True, text=True, env=env, timeout=900)
        (out / "window.log").open("a").write(p.stdout + p.stderr)
        return [json.loads(line) for line in p.stdout.splitlines() if line.startswith("{")]

    startup = {}
    for label, wiki in (("two-page", small), ("100,000-page", large_wiki)):
        times, rss = [], []
        for _ in range(reps):
            for row in run_lines(["--startup", str(wiki)]):
                times.append(row["ms"][0])
                rss.append(row.get("rss_kb", 0) / 1024)
        if times:
            startup[label] = (statistics.median(times), statistics.median(rss))
            add_row("Window", f"start-up to first page, {label} wiki", statistics.median(times), spread_of(times),
                    f"{statistics.median(rss):.0f} MB resident")
    if len(startup) == 2:
        ROWS[-1]["notes"] = (f"+{startup['100,000-page'][0] - startup['two-page'][0]:.0f} ms and "
                             f"+{startup['100,000-page'][1] - startup['two-page'][1]:.0f} MB over the two-page wiki")
        ROWS[-1]["startup_delta_ms"] = startup["100,000-page"][0] - startup["two-page"][0]
        ROWS[-1]["rss_delta_mb"] = startup["100,000-page"][1] - startup["two-page"][1]
    for row in run_lines(["--interactive", str(large_wiki)]):
        ms = [m for m in row["ms"] if m >= 0]
        if ms:
            add_row("Window", row["row"], statistics.median(ms), spread_of(ms), notes=row.get("note", ""))
    links = gui_build / "bench_links_window"
    if links.exists():
        log("$ bench_links_window " + str(large_wiki))
        p = subprocess.run([*xvfb, str(links), str(large_wiki)], capture_output=True, text=True, env=env,
                           timeout=900)
        (out / "window.log").open("a").write(p.stdout + p.stderr)
        for row in (json.loads(line) for line in p.stdout.splitlines() if line.startswith("{")):
            add_row("Window", row["row"], statistics.median(row["ms"]), spread_of(row["ms"]),
                    notes=row.get("note", ""), extra={"max_ms": max(row["ms"])})


# ---- Report --------------------------------------------------------------------------------------

def find(name_start):
    for row in ROWS:
        if row["name"].startswith(name_start):
            return row
    return None


def goals():
    checks = []

    def check(goal, row_name, value_of, limit, unit, cpu_of=None):
        row = find(row_name)
        if not row:
            checks.append((goal, None, "not measured"))
            return
        value = value_of(row)
        figure = f"{value:.2f}{unit} (goal {limit}{unit})"
        if cpu_of:
            # On a shared machine the processor time tells what the wall clock cannot.
            figure += f"; by processor time {cpu_of(row):.2f}{unit}"
        checks.append((goal, value <= limit, figure))

    check("render of one page under 0.1 s", "render one", lambda r: r["median_ms"] / 1000, 0.1, " s",
          lambda r: r["cpu_ms"] / 1000)
    check("literal search, any case, within 1.5x grep -F", "literal search, any case ('needle')",
          lambda r: r["ratios"]["grep -ciF"], 1.5, "x", lambda r: r["cpu_ratios"]["grep -ciF"])
    check("literal search, match case, within 1.5x grep -F", "literal search, match case",
          lambda r: r["ratios"]["grep -cF"], 1.5, "x", lambda r: r["cpu_ratios"]["grep -cF"])
    check("regex search within 2x grep -P", "regex search, any case", lambda r: r["ratios"]["grep -ciP"], 2, "x",
          lambda r: r["cpu_ratios"]["grep -ciP"])
    check("regex search (match case) within 2x grep -P", "regex search, match case",
          lambda r: r["ratios"]["grep -cP"], 2, "x", lambda r: r["cpu_ratios"]["grep -cP"])
    check("keystroke to DOM, 131 KB page, within 30 ms after the pause", "keystroke to DOM, 131 KB",
          lambda r: r["median_ms"], 30, " ms")
    check("keystroke to DOM, 1 MB page, within 150 ms after the pause", "keystroke to DOM, 1 MB",
          lambda r: r["median_ms"], 150, " ms")
    check("keystroke to DOM, 1 MB page, within 30 ms after the pause", "keystroke to DOM, 1 MB",
          lambda r: r["median_ms"], 30, " ms")
    for label in ("CommonMark text x5", "CommonMark text x50", "realistic 20 KB page", "1 MB page"):
        check(f"Markdown style, {label}, within md4c's time", f"Markdown style, {label}",
              lambda r: r["ratios"].get("md4c", 1e9), 1.0, "x")
    for label in ("realistic 20 KB page", "1 MB page"):
        markdown = find(f"Markdown style, {label}")
        if markdown:
            check(f"PukiWiki style, {label}, as fast as the Markdown style", f"PukiWiki style, {label}",
                  lambda r: r["median_ms"] / markdown["median_ms"], 1.0, "x")
    check("PukiWiki style, one 50 MB page under 0.5 s", "PukiWiki style: one 50 MB page",
          lambda r: r["median_ms"] / 1000, 0.5, " s")
    check("link index of 100,000 pages within 250 ms", "link index of 100,000 pages built",
          lambda r: r["median_ms"], 250, " ms")
    check("... holding under 40 MB", "link index of 100,000 pages built", lambda r: r.get("heap_mb") or 1e9, 40,
          " MB")
    check("the window's sliced link index within 2x of 250 ms", "link index built in slices",
          lambda r: r["median_ms"], 500, " ms")
    check("page switch, 20 KB page, within 80 ms", "page switch, 20 KB page", lambda r: r["median_ms"], 80, " ms")
    check("100,000-page wiki opens within 0.15 s of the two-page wiki", "start-up to first page, 100,000",
          lambda r: r.get("startup_delta_ms", 1e9) / 1000, 0.15, " s")
    check("100,000-page wiki holds under 100 MB more", "start-up to first page, 100,000",
          lambda r: r.get("rss_delta_mb", 1e9), 100, " MB")
    listing = find("open and list (pages), 100,000 pages")
    if listing:
        for goal, row_name in (("sort by title within 40 ms of pages", "sort by title"),
                               ("... every page moving", "sort by title, every page moves"),
                               ("sort by update time within 40 ms of pages", "sort by update time"),
                               ("... every page moving", "sort by update time, every page moves"),
                               ("insert among 100,000 pages within 40 ms of pages", "insert a page in the middle"),
                               ("delete among 100,000 pages within 40 ms of pages", "delete one page")):
            check(goal, row_name, lambda r: r["median_ms"] - listing["median_ms"], 40, " ms",
                  lambda r: r["cpu_ms"] - listing["cpu_ms"])
    without = find("save a 1 MB page, no history kept")
    if without:
        check("saving a 1 MB page with history costs under 5 ms more", "save a 1 MB page, history kept and thinned",
              lambda r: r["median_ms"] - without["median_ms"], 5, " ms")
        check("... before any thinning", "save a 1 MB page, history kept, not thinned",
              lambda r: r["median_ms"] - without["median_ms"], 5, " ms")
    plain = find("open a 100,000-page wiki, no history")
    if plain:
        # Within the spread of a shared machine: 10 %.
        check("100,000-page wiki opens no slower with a history", "open a 100,000-page wiki, 100,000 versions",
              lambda r: r["median_ms"] / plain["median_ms"], 1.1, "x")
    bare = find("open a 100,000-page wiki, no attachments")
    if bare:
        check("100,000-page wiki opens within 10 % with 1 GB of attachments",
              "open a 100,000-page wiki, 1 GB of attachments", lambda r: r["median_ms"] / bare["median_ms"], 1.1, "x")
    check("10,000-note vault with 2,000 images imported under 30 s", "import a 10,000-note vault",
          lambda r: r["median_ms"] / 1000, 30, " s", lambda r: (r.get("cpu_ms") or 0) / 1000)
    check("... holding under 500 MB", "import a 10,000-note vault", lambda r: r.get("peak_mb") or 1e9, 500, " MB")
    check("backlinks fresh within 50 ms of a save, 100,000 pages", "save to backlinks listed again",
          lambda r: r["median_ms"], 50, " ms")
    check("quick switcher results within 30 ms of a keystroke, 100,000 pages",
          "quick switcher keystroke to results", lambda r: r["median_ms"], 30, " ms")
    for r in ROWS:
        if r.get("large_page"):
            checks.append((f"{r['name']}: under 2 s and under 10x the page in memory",
                           r["median_ms"] < 2000 and r["peak_per_byte"] < 10,
                           f"{fmt_ms(r['median_ms'])}, {r['peak_per_byte']:.1f}x"))
    flagged = [r["name"] for r in ROWS if r.get("flag")]
    patho = [r for r in ROWS if r["group"] == "Pathological"]
    if patho:
        worst = max(patho, key=lambda r: r.get("growth", 0))
        checks.append(("pathological inputs grow at most x12 from 100 KB to 1 MB", not flagged,
                       f"worst x{worst['growth']:.1f} ({worst['name']})"
                       + (f"; over: {', '.join(flagged)}" if flagged else "")))
    return checks


def ratio_text(ratios):
    return ", ".join(f"{k} x{v:.2f}" for k, v in ratios.items())


def write_report(out, meta, started):
    checks = goals()
    header = ["Group", "Benchmark", "Median", "Spread", "Throughput / memory", "Ratio to peer", "Notes"]
    body = [[r["group"], r["name"], fmt_ms(r["median_ms"]), r["spread"], r["throughput"], ratio_text(r["ratios"]),
             r["notes"]] for r in ROWS]
    widths = [max(len(str(x)) for x in col) for col in zip(header, *body)]
    widths[-1] = min(widths[-1], 70)
    lines = ["  ".join(str(c)[:w].ljust(w) for c, w in zip(row, widths)).rstrip() for row in [header] + body]
    print("\n" + "\n".join(lines))
    print("\nGoals:")
    for goal, met, figure in checks:
        print(f"  [{'met' if met else 'NOT met' if met is not None else '  -  '}] {goal}: {figure}")
    print(f"\n{meta['machine']}; load average {meta['load_before']} before, {meta['load_after']} after; "
          f"{time.time() - started:.0f} s")
    md = [f"# Benchmark report\n", f"{meta['date']}, commit {meta['commit']}, {meta['machine']}, "
          f"load average {meta['load_before']} before and {meta['load_after']} after the run.\n",
          "Ratio = our median / the peer's median in the same run (below 1 is faster than the peer).\n",
          "| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    md += ["| " + " | ".join(str(c).replace("|", "\\|") for c in row) + " |" for row in body]
    md += ["\n## Goals\n", "| Goal | Met | Figure |", "|---|---|---|"]
    md += [f"| {g} | {'yes' if m else 'no' if m is not None else '-'} | {f} |" for g, m, f in checks]
    (out / "report.md").write_text("\n".join(md) + "\n")
    (out / "report.json").write_text(json.dumps(
        {"meta": meta, "rows": ROWS, "goals": [{"goal": g, "met": m, "figure": f} for g, m, f in checks]},
        indent=1, ensure_ascii=False))
    print(f"written: {out / 'report.md'}, {out / 'report.json'}")


def load():
    return " ".join(f"{x:.2f}" for x in os.getloadavg())


def main():
    global LOG, REUSE
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=Path, help="bin folder of the bench build")
    parser.add_argument("--gui-build", type=Path, help="bin folder of the GUI bench build")
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--only", default="conversion,pathological,session,storage,window")
    parser.add_argument("--reuse", action="store_true",
                        help="take the results of programs timed in process from an earlier run's JSON")
    args = parser.parse_args()
    REUSE = args.reuse
    args.out.mkdir(parents=True, exist_ok=True)
    LOG = (args.out / "run.log").open("a" if REUSE else "w")
    started = time.time()
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    meta = {"date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), "commit": commit,
            "machine": f"{os.cpu_count()} cores, {cpu}, {platform.system()} {platform.release()}",
            "load_before": load()}
    only = set(args.only.split(","))
    large = args.out / "data" / "large.wiki"
    if "conversion" in only:
        log("== conversion"); conversion_rows(args.build, args.out)
    if "pathological" in only:
        log("== pathological inputs"); pathological_rows(args.build, args.out)
        log("== large pages"); large_page_rows(args.build, args.out)
    if "session" in only:
        log("== session"); session_rows(args.build, args.out)
        log("== history"); history_rows(args.build, args.out)
        log("== links"); links_rows(args.build, args.out)
        log("== attachments"); attachment_rows(args.build, args.out)
        log("== import"); vault_import_rows(args.build, args.out)
    if "storage" in only:
        log("== storage at scale"); large = storage_rows(args.build, args.out, args.reps)
        log("== search as you type"); search_rows(args.build, args.out, large)
    if "window" in only and args.gui_build:
        if not large.exists():  # the window rows alone still open the 100,000-page wiki
            large, _ = make_large_wiki(args.build, args.out)
        log("== window"); gui_rows(args.gui_build, args.build / "brisko-cli", args.out, large, 3)
    meta["load_after"] = load()
    write_report(args.out, meta, started)


if __name__ == "__main__":
    sys.exit(main())

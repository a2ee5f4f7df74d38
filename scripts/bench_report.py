#!/usr/bin/env python3
"""bench_report.py ROUNDS_DIR DOCS_DIR [--save-baseline]: docs/performance.md,
performance.png and scaling.png from the rounds of one `make bench`; with
--save-baseline the DLL's medians also become docs/bench_baseline.json, the
yardstick later runs are held to (no row more than 10 % slower).
bench_report.py --check DOCS_DIR [--rows FILE]: checks the report's words
(bench/report_rows.json unless FILE) against the rows of the last run that
DOCS_DIR records (bench_baseline.json and performance.md's every row).

Each round holds win_N.json (the Windows bench host: the DLL through its
exports, the copies and the plain forms, one process) and native_N.json
(the peers, Google Benchmark medians). Every row is "workload/implementation"
with a time per item in the workload's unit. A ratio is taken within each
round (the reference's time per item over the DLL's: above 1 the DLL is
faster), then the report quotes the median over the rounds and the lowest
and highest round. Which rows are compared, their targets and the report's
prose are in bench/report_rows.json."""
import glob
import json
import os
import platform
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS_FILE = os.path.normpath(os.path.join(HERE, "..", "bench", "report_rows.json"))
# what the report says where the words have no explanation for a missed mark
UNWRITTEN = "(no explanation written yet: add {} in bench/report_rows.json)"
NO_RATIO_LIMIT = UNWRITTEN.format('a "limit" to its ratio')
NO_FLOOR_LIMIT = UNWRITTEN.format('a "limit" to its floor')
NO_BENDS = UNWRITTEN.format('"bends" to its series')


def load_words(path):
    """The report's words with every {name} of a shared text filled in, and
    the problems found on the way (unknown names)."""
    with open(path) as f:
        words = json.load(f)
    texts, problems = words.get("texts", {}), []

    def fill(text, where):
        def one(m):
            if m.group(1) not in texts:
                problems.append(f"{where}: no shared text {m.group(1)}")
                return m.group(0)
            return texts[m.group(1)]
        return re.sub(r"\{(\w+)\}", one, text)

    for part in ("ratios", "floors"):
        for e in words.get(part, []):
            for field in ("how", "limit"):
                if field in e:
                    e[field] = fill(e[field], f"{part} {e.get('label', '?')} {field}")
    return words, problems


def known_rows(docs):
    """The rows the last run measured: the baseline's and the every-row table
    of the report."""
    rows = set()
    with open(os.path.join(docs, "bench_baseline.json")) as f:
        rows.update(json.load(f)["rows"])
    with open(os.path.join(docs, "performance.md")) as f:
        report = f.read()
    every = report.split("## Every row", 1)[1] if "## Every row" in report else ""
    rows.update(re.findall(r"^\| (\S+/\S+) \|", every, re.M))
    return rows


def check_words(words, rows):
    """Problems of the report's words: a row no run measures, a series with
    no rows, a limit of a ratio without a target, a label given twice."""
    problems, labels = [], set()
    needed = {"ratios": ("label", "row", "against", "target", "how"), "floors": ("label", "row", "floor")}
    for part, fields in needed.items():
        for e in words.get(part, []):
            where = f"{part} {e.get('label', '?')}"
            problems += [f"{where}: no {k}" for k in fields if k not in e]
            if e.get("label") in labels:
                problems.append(f"{where}: the label is given twice")
            labels.add(e.get("label"))
            named = [e.get("row")] + list(e.get("against", []))
            problems += [f"{where}: no row {r} in the last run" for r in named if r is not None and r not in rows]
            if part == "ratios" and "limit" in e and e.get("target") is None:
                problems.append(f"{where}: a limit but no target")
    for name in words.get("series", {}):
        if not any(re.fullmatch(rf"scale_{re.escape(name)}_\d+/qv", r) for r in rows):
            problems.append(f"series {name}: no scale_{name}_N/qv row in the last run")
    return problems


def load_rounds(folder):
    """[{row: ns per item}] per round, the Windows context, the native context."""
    rounds, win_ctx, native_ctx, series = [], {}, {}, {}
    for path in sorted(glob.glob(os.path.join(folder, "win_*.json")),
                       key=lambda p: int(re.findall(r"\d+", os.path.basename(p))[0])):
        n = re.findall(r"\d+", os.path.basename(path))[0]
        ns = {}
        with open(path) as f:
            data = json.load(f)
        win_ctx = data["context"]
        for b in data["benchmarks"]:
            ns[b["name"]] = b["median_ns"]
            if "series" in b:
                series.setdefault(b["series"], {})[b["name"]] = b["size"]
        native = os.path.join(folder, f"native_{n}.json")
        if os.path.exists(native):
            with open(native) as f:
                data = json.load(f)
            native_ctx = data["context"]
            for b in data["benchmarks"]:
                if b.get("aggregate_name") != "median" or not b.get("items_per_second"):
                    continue
                name = "/".join(b.get("run_name", b["name"]).split("/")[-2:])
                ns.setdefault(name, 1e9 / b["items_per_second"])
        rounds.append(ns)
    return rounds, win_ctx, native_ctx, series


def spread(values):
    return statistics.median(values), min(values), max(values)


def ratio_rounds(rounds, mine, refs):
    """The speed ratio in each round that holds both sides, the fastest
    reference of the round taken; and the reference used most."""
    out, used = [], []
    for ns in rounds:
        have = [r for r in refs if r in ns]
        if mine not in ns or not have:
            continue
        ref = min(have, key=lambda r: ns[r])
        out.append(ns[ref] / ns[mine])
        used.append(ref)
    return out, (max(set(used), key=used.count) if used else None)


def fmt_ns(v):
    if v >= 1e6:
        return f"{v / 1e6:.3g} ms"
    if v >= 1e3:
        return f"{v / 1e3:.3g} µs"
    return f"{v:.3g} ns"


def fmt_rate(ns):
    r = 1e9 / ns
    for div, u in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if r >= div:
            return f"{r / div:.3g} {u}/s"
    return f"{r:.3g} /s"


def sh(*cmd):
    try:
        return subprocess.run(cmd, capture_output=True, text=True, timeout=20).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return ""


def cpu_mhz():
    """The nominal clock: the one cycles per item are quoted at."""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("cpu MHz"):
                    return float(line.split(":", 1)[1])
    except OSError:
        pass
    return 0.0


def caches():
    out = []
    for d in sorted(glob.glob("/sys/devices/system/cpu/cpu0/cache/index*")):
        try:
            level = open(os.path.join(d, "level")).read().strip()
            kind = open(os.path.join(d, "type")).read().strip()
            size = open(os.path.join(d, "size")).read().strip()
            shared = open(os.path.join(d, "shared_cpu_list")).read().strip()
        except OSError:
            continue
        out.append(f"L{level} {kind} {size} (shared by processors {shared})")
    return out


def machine(win_ctx, native_ctx, nrounds):
    model = ""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    flags = ", ".join(f"{k.upper().replace('41', '4.1')} {'yes' if win_ctx.get(k) else 'no'}"
                      for k in ("sse2", "ssse3", "sse41", "avx", "osxsave", "avx2"))
    load_avg = ", ".join(f"{x:.2f}" for x in native_ctx.get("load_avg", []))
    mingw = sh("i686-w64-mingw32-g++", "--version").splitlines()[:1]
    gxx = sh("g++", "--version").splitlines()[:1]
    return [
        f"- Processor: {model or win_ctx.get('brand', 'unknown')} ({win_ctx.get('vendor', '')}), "
        f"{os.cpu_count()} logical processors, {cpu_mhz():.0f} MHz nominal",
        "- Caches: " + "; ".join(caches()),
        f"- CPUID as the bench host reads it under Wine: {flags}; XGETBV: YMM state "
        f"{'saved' if win_ctx.get('ymm_saved') else 'not saved'} by the system",
        f"- Processor path: **{win_ctx.get('path', '?')}**. The DLL offers no way to read the path it chose, "
        "so this is the path its start-up rules pick from those flags (SSSE3, then SSE4.1, then AVX2 when "
        "the system saves the YMM state).",
        f"- System: {platform.system()} {platform.release()}, {sh('wine', '--version') or 'Wine'}; "
        f"load average when the first native round began {load_avg or 'unknown'}",
        f"- Compilers: {mingw[0] if mingw else 'mingw-w64'} for the DLL and the bench host; "
        f"{gxx[0] if gxx else 'g++'} -m32 for the native peers, the DLL's flags "
        "(-O2 -march=i686 -msse2 -mfpmath=sse)",
        f"- Rounds: {nrounds}, each the native peers then the bench host. The bench host passes "
        f"{win_ctx.get('samples', '?')} times over its workloads and takes one sample of every row a pass, "
        f"each a batch of calls of at least {win_ctx.get('min_ms', '?')} ms of QueryPerformanceCounter "
        f"(at {win_ctx.get('ticks_per_second', 0) / 1e6:.3g} MHz); a row's figure in a round is the median "
        f"of its samples. The peers are Google Benchmark medians of as many repetitions, each at least "
        "0.05 s long.",
    ]


def pyplot():
    """matplotlib, loaded only to draw: the check runs without it."""
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    return plt


def ratio_chart(rows, path):
    plt = pyplot()
    rows = rows[::-1]
    fig, ax = plt.subplots(figsize=(11, 0.34 * len(rows) + 1.6))
    med = [r["median"] for r in rows]
    err = [[r["median"] - r["low"] for r in rows], [r["high"] - r["median"] for r in rows]]
    colours = ["tab:blue" if r["target"] is None else "tab:green" if r["median"] >= r["target"] else "tab:red"
               for r in rows]
    ax.barh(range(len(rows)), med, xerr=err, color=colours, capsize=3, error_kw={"elinewidth": 1})
    for i, r in enumerate(rows):
        if r["target"] is not None:
            ax.plot([r["target"]] * 2, [i - 0.42, i + 0.42], color="black", linewidth=2.2)
    ax.set_yticks(range(len(rows)))
    ax.set_yticklabels([r["label"] for r in rows], fontsize=9)
    ax.set_xscale("log")
    ax.axvline(1.0, color="grey", linewidth=1, linestyle="--")
    ax.set_ylim(-0.7, len(rows) - 0.3)
    ax.set_xlabel("speed ratio, the DLL over the reference (log scale; dashed: parity; black marks: targets;\n"
                  "green met, red not met, blue no target; whiskers: lowest and highest round)")
    ax.set_title("qv_pix8.dll under Wine against its peers and limits: medians over the rounds")
    ax.grid(axis="x", which="both", alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def scaling_chart(curves, series, path):
    plt = pyplot()
    fig, ax = plt.subplots(figsize=(10, 7))
    for name, pts in curves.items():
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        ax.plot(xs, ys, marker="o", label=series.get(name, {}).get("title", name))
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("work size (pixels: side x side for the sprites, length for lines, region for fills, "
                  "outline for circles)")
    ax.set_ylabel("time per pixel, ns (median over the rounds)")
    ax.set_title("How the cost per pixel grows with the work, through the DLL")
    ax.grid(which="both", alpha=0.3)
    ax.legend(fontsize=9)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def bends(pts):
    """(size, ns) where the curve turns upward: a point past the cheapest
    one that costs at least 1.3 times it; None when the curve does not."""
    cheapest = min(range(len(pts)), key=lambda i: pts[i][1])
    for x, y in pts[cheapest + 1:]:
        if y >= 1.3 * pts[cheapest][1]:
            return pts[cheapest], (x, y)
    return None


def load(folder, rows_path):
    """The rounds of one run and the report's words."""
    rounds, win_ctx, native_ctx, series = load_rounds(folder)
    if not rounds:
        sys.exit(f"bench_report: no rounds in {folder}")
    words, problems = load_words(rows_path)
    if problems:
        sys.exit("bench_report: " + "; ".join(problems))
    return {"rounds": rounds, "win_ctx": win_ctx, "native_ctx": native_ctx, "series": series, "words": words}


def median_of(rounds, row):
    return statistics.median(ns[row] for ns in rounds if row in ns)


def compute(run, mhz):
    """The figures of the report: the ratios, the floors, the scaling curves
    and every row's spread over the rounds."""
    rounds, words = run["rounds"], run["words"]
    ratios = []
    for e in words["ratios"]:
        values, ref = ratio_rounds(rounds, e["row"], e["against"])
        if not values:
            continue
        m, lo, hi = spread(values)
        ratios.append({"label": e["label"], "mine": e["row"], "ref": ref, "target": e["target"], "how": e["how"],
                       "limit": e.get("limit"), "median": m, "low": lo, "high": hi, "n": len(values),
                       "mine_ns": median_of(rounds, e["row"]), "ref_ns": median_of(rounds, ref)})

    floors = []
    for e in words["floors"]:
        rates = [1e9 / ns[e["row"]] for ns in rounds if e["row"] in ns]
        if not rates:
            continue
        m, lo, hi = spread(rates)
        floors.append({"label": e["label"], "floor": e["floor"], "limit": e.get("limit"),
                       "median": m, "low": lo, "high": hi})

    curves = {}
    for name, members in run["series"].items():
        pts = []
        for row, size in members.items():
            vals = [ns[row] for ns in rounds if row in ns]
            if vals:
                pts.append((size, statistics.median(vals)))
        pts.sort()
        if len(pts) >= 2:
            curves[name] = pts

    every = {}
    for name in sorted(set().union(*rounds)):
        every[name] = spread([ns[name] for ns in rounds if name in ns])
    return {"ratios": ratios, "floors": floors, "curves": curves, "every": every, "mhz": mhz}


def met(r):
    return r["target"] is not None and r["median"] >= r["target"]


def render_ratios(fig):
    table = ["| workload | DLL per item | reference | reference per item | ratio (lowest … highest) | target "
             "| met | how the reference's job differs |", "|---|---|---|---|---|---|---|---|"]
    notes = []
    mhz = fig["mhz"]
    for r in fig["ratios"]:
        yes = "" if r["target"] is None else ("yes" if met(r) else "**no**")
        target = "" if r["target"] is None else f"{r['target']:g}"
        table.append(f"| {r['label']} | {fmt_ns(r['mine_ns'])} | {r['ref']} | {fmt_ns(r['ref_ns'])} | "
                     f"{r['median']:.2f} ({r['low']:.2f} … {r['high']:.2f}) | {target} | {yes} | {r['how']} |")
        if r["target"] is None or met(r):
            continue
        cyc = f"{r['mine_ns'] * mhz / 1e3:.2f} cycles per item against {r['ref_ns'] * mhz / 1e3:.2f} for " \
            f"{r['ref']}" if mhz else f"{r['mine_ns']:.3g} ns per item"
        notes.append(f"- **{r['label']}** ({r['median']:.2f} of {r['target']:g}): measured {cyc} at "
                     f"{mhz:.0f} MHz. {r['limit'] or NO_RATIO_LIMIT}")
    return table, notes


def render_floors(fig):
    if not fig["floors"]:
        return []
    mhz, rows, missed, limits = fig["mhz"], [], [], []
    for f in fig["floors"]:
        m, lo, hi, floor = f["median"], f["low"], f["high"], f["floor"]
        ok = m >= floor
        if not ok:
            missed.append(f"- **{f['label']}** ({m / 1e6:.0f} MB/s of {floor / 1e6:.0f}): "
                          f"{1e9 / m * mhz / 1e3:.2f} cycles per byte at {mhz:.0f} MHz.")
            if f["limit"] and f["limit"] not in limits:
                limits.append(f["limit"])
        rows.append(f"| {f['label']} | {m / 1e6:.0f} MB/s ({lo / 1e6:.0f} … {hi / 1e6:.0f}) | "
                    f"{floor / 1e6:.0f} MB/s | {'yes' if ok else '**no**'} |")
    out = ["", "## Compression rates (plain pixel bytes per second, allocations included)", "",
           "| workload | the DLL (lowest … highest round) | floor | met |", "|---|---|---|---|"] + rows
    if missed:
        out += ["", "Missed floors:", ""] + missed + [""] + (limits or [NO_FLOOR_LIMIT])
    return out


def render_curves(fig, series):
    notes = []
    for name, pts in fig["curves"].items():
        b = bends(pts)
        if b:
            (x0, y0), (x1, y1) = b
            words = series.get(name, {})
            notes.append(f"- **{words.get('title', name)}** bends upward: {y0:.3g} ns per pixel at "
                         f"{x0:,} rising to {y1:.3g} ns at {x1:,}. " + words.get("bends", NO_BENDS))
    return notes or ["No curve bends upward in this run."]


def render_baseline(fig, run, docs, save_baseline):
    """Saves the baseline, or the lines that hold this run against it."""
    baseline_path = os.path.join(docs, "bench_baseline.json")
    every = fig["every"]
    if save_baseline:
        with open(baseline_path, "w") as f:
            json.dump({"about": "medians per item (ns) of the DLL's rows, the yardstick of later runs",
                       "commit": sh("git", "log", "-1", "--format=%h", "--", "src"),
                       "processor": run["win_ctx"].get("brand", ""),
                       "rows": {k: round(v[0], 6) for k, v in sorted(every.items()) if k.endswith("/qv")}},
                      f, indent=0, sort_keys=True)
            f.write("\n")
        return []
    if not os.path.exists(baseline_path):
        return []
    with open(baseline_path) as f:
        saved = json.load(f)
    base = saved["rows"]
    # a row counts as slower only when even its fastest round is, so that
    # one round slowed by the machine's load does not flag it
    slower = [(k, every[k][1] / base[k]) for k in sorted(base) if k in every and every[k][1] > 1.1 * base[k]]
    out = ["", "## Against the baseline", "",
           f"`docs/bench_baseline.json` holds the DLL's medians of an earlier run (sources of commit "
           f"{saved.get('commit', '?')}, {saved.get('processor', 'unknown processor')}; made with "
           f"`make bench BENCH_SAVE_BASELINE=1`); {len([k for k in base if k in every])} of its rows ran "
           "again. It is only a fair yardstick on the same kind of machine."]
    if slower:
        out += ["Rows whose fastest round is more than 10 % slower than it:", "",
                "| row | fastest round's time against the baseline |", "|---|---|"]
        out += [f"| {k} | {r:.2f} x |" for k, r in slower]
    else:
        out += ["No row's fastest round is more than 10 % slower than it."]
    return out


def render(fig, run, docs, save_baseline):
    """Writes the charts and returns the lines of performance.md."""
    os.makedirs(docs, exist_ok=True)
    ratio_chart(fig["ratios"], os.path.join(docs, "performance.png"))
    scaling_chart(fig["curves"], run["words"]["series"], os.path.join(docs, "scaling.png"))
    table, notes = render_ratios(fig)
    met_count = sum(1 for r in fig["ratios"] if met(r))
    targets = sum(1 for r in fig["ratios"] if r["target"] is not None)
    out = ["# Performance", "",
           "Written by `make bench` from the rounds of one run. What is timed is the DLL that ships, "
           "`build/win32/qv_pix8.dll` (the package carries the same code, stripped), loaded by path under Wine "
           "by a Windows bench host built with the same "
           "mingw-w64 toolchain, every command called through its decorated stdcall export and timed with "
           "`QueryPerformanceCounter`. The CRT's `memcpy`, `rep movsb`, a plain SSE2 copy loop, `memset` and "
           "the plain forms of the tests run in the same process. The peers (Allegro 4, SDL2 and OpenCV, "
           "Debian's i386 packages) run natively in the same `make bench`, in rounds alternating with the "
           "bench host. A ratio is taken within each round, the reference's time per item over the DLL's "
           "(above 1 the DLL is faster), and quoted as the median over the rounds with the lowest and "
           "highest round. Items are the workload's unit: pixels drawn or visible, source pixels of a "
           "rotation, bytes, searches.", "",
           f"{met_count} of {targets} targets are met in this run.", "", "## What ran", ""]
    out += machine(run["win_ctx"], run["native_ctx"], len(run["rounds"]))
    out += ["", "## Ratios", "", "![ratios](performance.png)", ""] + table
    if notes:
        out += ["", "## Targets this run does not meet, and what limits them", ""] + notes
    out += render_floors(fig)
    out += ["", "## How the cost grows with the work", "", "![scaling](scaling.png)", ""]
    out += render_curves(fig, run["words"]["series"])
    out += render_baseline(fig, run, docs, save_baseline)
    out += ["", "## Every row", "", "| row | time per item, median (lowest … highest round) | items per second |",
            "|---|---|---|"]
    out += [f"| {name} | {fmt_ns(m)} ({fmt_ns(lo)} … {fmt_ns(hi)}) | {fmt_rate(m)} |"
            for name, (m, lo, hi) in fig["every"].items()]
    return out, met_count, targets


def check(args):
    rows_path = args[args.index("--rows") + 1] if "--rows" in args else ROWS_FILE
    docs = [a for a in args if a not in ("--check", "--rows", rows_path)][0]
    words, problems = load_words(rows_path)
    problems += check_words(words, known_rows(docs))
    for p in problems:
        print(f"{rows_path}: {p}")
    print(f"bench_report: {len(problems)} problems in {rows_path}")
    return 1 if problems else 0


def main():
    if "--check" in sys.argv[1:]:
        sys.exit(check(sys.argv[1:]))
    args = [a for a in sys.argv[1:] if a != "--save-baseline"]
    save_baseline = "--save-baseline" in sys.argv[1:]
    folder, docs = args[0], args[1]
    run = load(folder, ROWS_FILE)
    fig = compute(run, cpu_mhz())
    out, met_count, targets = render(fig, run, docs, save_baseline)
    with open(os.path.join(docs, "performance.md"), "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"bench: wrote {docs}/performance.md, performance.png and scaling.png "
          f"({len(fig['ratios'])} ratios over {len(run['rounds'])} rounds; {met_count} of {targets} targets met)")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""bench_report.py ROUNDS_DIR DOCS_DIR [--save-baseline]: docs/performance.md,
performance.png and scaling.png from the rounds of one `make bench`; with
--save-baseline the DLL's medians also become docs/bench_baseline.json, the
yardstick later runs are held to (no row more than 10 % slower).
bench_report.py --load LOAD_DIR DOCS_DIR: docs/bench_load.md from the runs
of `make bench-load` (how the timings move on a busy machine).
bench_report.py --check DOCS_DIR [--rows FILE]: checks the report's words
(bench/report_rows.json unless FILE) against the rows of the last run that
DOCS_DIR records (bench_baseline.json and performance.md's every row).

Each round holds win_N.json and sse2_N.json (the Windows bench host with the
shipped DLL and with the bench's build capped at the SSE2 path: the DLL
through its exports, the copies and the plain forms, one process each) and
native_N.json (the peers, Google Benchmark repetitions of one short batch
each). Every row is "workload/implementation" with a time per item in the
workload's unit. A sample is the fastest of several batches on both sides;
a row's figure in a round is the median of its samples. A ratio is taken
within each round and path (the reference's time per item over the DLL's:
above 1 the DLL is faster), then the report quotes the median over the
rounds and the lowest round; a target is met when on both paths the median
reaches it and the lowest round reaches MARGIN of it. Which rows are
compared, their targets, why each reference is the strongest and the
report's prose are in bench/report_rows.json."""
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
# the lowest round must reach this share of a target too
MARGIN = 0.85
# the two builds of the DLL, the key of each one's rounds and its name
PATHS = (("win", "dispatched"), ("sse2", "SSE2 build"))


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

    # a shared text may name others; two rounds fill texts named in texts
    for _ in range(2):
        texts = {k: re.sub(r"\{(\w+)\}", lambda m: texts.get(m.group(1), m.group(0)), v) for k, v in texts.items()}
    for part in ("ratios", "floors"):
        for e in words.get(part, []):
            for field in ("how", "limit", "why"):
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
            named = [e.get("row"), e.get("kernel")] + list(e.get("against", [])) + list(e.get("fresh", []))
            problems += [f"{where}: no row {r} in the last run" for r in named if r is not None and r not in rows]
            if part == "ratios" and "limit" in e and e.get("target") is None:
                problems.append(f"{where}: a limit but no target")
            if part == "ratios" and e.get("target") is not None and not e.get("why"):
                problems.append(f"{where}: a target but no why for its reference")
    for name in words.get("series", {}):
        if not any(re.fullmatch(rf"scale_{re.escape(name)}_\d+/qv", r) for r in rows):
            problems.append(f"series {name}: no scale_{name}_N/qv row in the last run")
    return problems


def native_rows(path, batches):
    """{row: ns per item} of one native round: each repetition is one batch,
    timed by the wall clock as the bench host's are (Google Benchmark's own
    rate is by processor time, which a busy machine does not lengthen);
    each sample is the fastest of `batches` repetitions in turn, and the
    row's figure the median of its samples."""
    with open(path) as f:
        data = json.load(f)
    reps = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration" or not b.get("items_per_second"):
            continue
        name = "/".join(b.get("run_name", b["name"]).split("/")[-2:])
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        items = b["items_per_second"] * b["cpu_time"] * scale / 1e9
        reps.setdefault(name, []).append(b["real_time"] * scale / items)
    rows = {}
    for name, ns in reps.items():
        samples = [min(ns[i:i + batches]) for i in range(0, len(ns), batches)]
        rows[name] = statistics.median(samples)
    return data["context"], rows


def load_rounds(folder):
    """[{path: {row: ns per item}}] per round (the DLL's rows and the native
    peers' under each path), the Windows contexts by path, the native
    context and the scaling series."""
    rounds, win_ctx, native_ctx, series, natives = [], {}, {}, {}, set()
    for path in sorted(glob.glob(os.path.join(folder, "win_*.json")),
                       key=lambda p: int(re.findall(r"\d+", os.path.basename(p))[0])):
        n = re.findall(r"\d+", os.path.basename(path))[0]
        per_path = {}
        for key, _ in PATHS:
            ns = {}
            try:
                with open(os.path.join(folder, f"{key}_{n}.json")) as f:
                    data = json.load(f)
            except OSError:
                continue
            win_ctx[key] = data["context"]
            for b in data["benchmarks"]:
                ns[b["name"]] = b["median_ns"]
                if "series" in b and key == "win":
                    series.setdefault(b["series"], {})[b["name"]] = b["size"]
            per_path[key] = ns
        native = os.path.join(folder, f"native_{n}.json")
        if os.path.exists(native):
            native_ctx, peers = native_rows(native, win_ctx.get("win", {}).get("batches", 1))
            natives.update(peers)
            for ns in per_path.values():
                for name, v in peers.items():
                    ns.setdefault(name, v)
        rounds.append(per_path)
    return rounds, win_ctx, native_ctx, series, natives


def spread(values):
    return statistics.median(values), min(values), max(values)


def ratio_rounds(rounds, mine, refs, key):
    """The speed ratio in each round of one path that holds both sides, the
    fastest reference of the round taken; and the reference used most."""
    out, used = [], []
    for per_path in rounds:
        ns = per_path.get(key, {})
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
    ctx = win_ctx.get("win", {})
    model = ""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    flags = ", ".join(f"{k.upper().replace('41', '4.1')} {'yes' if ctx.get(k) else 'no'}"
                      for k in ("sse2", "ssse3", "sse41", "avx", "osxsave", "avx2"))
    load_avg = ", ".join(f"{x:.2f}" for x in native_ctx.get("load_avg", []))
    mingw = sh("i686-w64-mingw32-g++", "--version").splitlines()[:1]
    gxx = sh("g++", "--version").splitlines()[:1]
    return [
        f"- Processor: {model or ctx.get('brand', 'unknown')} ({ctx.get('vendor', '')}), "
        f"{os.cpu_count()} logical processors, {cpu_mhz():.0f} MHz nominal",
        "- Caches: " + "; ".join(caches()),
        f"- CPUID as the bench host reads it under Wine: {flags}; XGETBV: YMM state "
        f"{'saved' if ctx.get('ymm_saved') else 'not saved'} by the system",
        f"- Processor paths: the shipped DLL runs **{ctx.get('path', '?')}**, the path its start-up rules pick "
        "from those flags (SSSE3, then SSE4.1, then AVX2 when the system saves the YMM state; the DLL offers "
        "no way to read it back). The bench also builds `qv_pix8_sse2.dll` from the same sources with "
        "start-up's choice held at SSE2, the floor of a processor without SSSE3; it is never shipped. Both "
        "run in every round.",
        f"- System: {platform.system()} {platform.release()}, {sh('wine', '--version') or 'Wine'}; "
        f"load average when the first native round began {load_avg or 'unknown'}",
        f"- Compilers: {mingw[0] if mingw else 'mingw-w64'} for the DLL and the bench host; "
        f"{gxx[0] if gxx else 'g++'} -m32 for the native peers, the DLL's flags "
        "(-O2 -march=i686 -msse2 -mfpmath=sse)",
        f"- Rounds: {nrounds}, each the native peers, then the bench host with each DLL (the two swap places "
        f"every round). A sample is the fastest of {ctx.get('batches', '?')} batches of calls, each at least "
        f"{ctx.get('min_ms', '?')} ms of the wall clock: the code timed is deterministic, so an interruption "
        "only ever lengthens a batch, and the fastest batch is one it missed. The bench host takes one sample "
        f"of every row in each of {ctx.get('samples', '?')} passes over its workloads "
        f"(`QueryPerformanceCounter`, {ctx.get('ticks_per_second', 0) / 1e6:.3g} MHz); the peers run as many "
        "repetitions of one such batch each (Google Benchmark, repetitions interleaved at random over the "
        "round, each timed by the wall clock too), taken in groups. A row's figure in a round is the median of "
        f"its samples. A target counts as met when, on both paths, the median round reaches it and the lowest "
        f"round reaches {MARGIN:g} of it.",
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
    fig, ax = plt.subplots(figsize=(11, 0.42 * len(rows) + 1.8))
    h = 0.4
    for k, (key, name) in enumerate(PATHS):
        have = [(i, r[key]) for i, r in enumerate(rows) if r.get(key)]
        ys = [i + (h / 2 if k == 0 else -h / 2) for i, _ in have]
        med = [p["median"] for _, p in have]
        err = [[p["median"] - p["low"] for _, p in have], [p["high"] - p["median"] for _, p in have]]
        colours = ["tab:blue" if rows[i]["target"] is None else "tab:green" if path_met(p, rows[i]["target"])
                   else "tab:red" for i, p in have]
        ax.barh(ys, med, height=h, xerr=err, color=colours, capsize=2, error_kw={"elinewidth": 1},
                hatch=None if k == 0 else "///", edgecolor="white" if k == 0 else "black", linewidth=0.3,
                label=name)
    for i, r in enumerate(rows):
        if r["target"] is not None:
            ax.plot([r["target"]] * 2, [i - 0.45, i + 0.45], color="black", linewidth=2.2)
    ax.set_yticks(range(len(rows)))
    ax.set_yticklabels([r["label"] for r in rows], fontsize=9)
    ax.set_xscale("log")
    ax.axvline(1.0, color="grey", linewidth=1, linestyle="--")
    ax.set_ylim(-0.7, len(rows) - 0.3)
    ax.set_xlabel("speed ratio, the DLL over the reference (log scale; dashed: parity; black marks: targets;\n"
                  "upper bar the dispatched path, lower hatched bar the SSE2 build; green met, red not met, "
                  "blue no target;\nwhiskers: lowest and highest round)")
    ax.set_title("qv_pix8.dll under Wine against its references: medians over the rounds")
    ax.grid(axis="x", which="both", alpha=0.3)
    ax.legend(loc="lower right", fontsize=8)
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
    ax.set_title("How the cost per pixel grows with the work, through the DLL (dispatched path)")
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
    rounds, win_ctx, native_ctx, series, natives = load_rounds(folder)
    if not rounds:
        sys.exit(f"bench_report: no rounds in {folder}")
    words, problems = load_words(rows_path)
    if problems:
        sys.exit("bench_report: " + "; ".join(problems))
    return {"rounds": rounds, "win_ctx": win_ctx, "native_ctx": native_ctx, "series": series, "words": words,
            "natives": natives}


def median_of(rounds, key, row):
    vals = [r[key][row] for r in rounds if row in r.get(key, {})]
    return statistics.median(vals) if vals else None


def compute(run, mhz):
    """The figures of the report: the ratios and floors on each path, the
    scaling curves and every row's spread over the rounds."""
    rounds, words = run["rounds"], run["words"]
    ratios = []
    for e in words["ratios"]:
        r = {"label": e["label"], "mine": e["row"], "target": e["target"], "how": e["how"],
             "why": e.get("why"), "limit": e.get("limit"), "ref": None}
        for key, _ in PATHS:
            values, ref = ratio_rounds(rounds, e["row"], e["against"], key)
            if not values:
                continue
            m, lo, hi = spread(values)
            r["ref"] = r["ref"] or ref
            r[key] = {"median": m, "low": lo, "high": hi, "ref": ref, "mine_ns": median_of(rounds, key, e["row"]),
                      "ref_ns": median_of(rounds, key, ref)}
        if r.get("win"):
            ratios.append(r)

    floors = []
    for e in words["floors"]:
        f = {"label": e["label"], "floor": e.get("floor"), "limit": e.get("limit"), "row": e["row"],
             "kernel": e.get("kernel"), "fresh": e.get("fresh")}
        for key, _ in PATHS:
            rates = [1e9 / r[key][e["row"]] for r in rounds if e["row"] in r.get(key, {})]
            if rates:
                m, lo, hi = spread(rates)
                f[key] = {"median": m, "low": lo, "high": hi}
                if f["kernel"] and median_of(rounds, key, f["kernel"]):
                    f[key]["kernel"] = 1e9 / median_of(rounds, key, f["kernel"])
                if f["fresh"]:
                    fresh, warm = (median_of(rounds, key, x) for x in f["fresh"])
                    if fresh and warm:
                        f[key]["faults"] = fresh - warm
        if f.get("win"):
            floors.append(f)

    curves = {}
    for name, members in run["series"].items():
        pts = []
        for row, size in members.items():
            v = median_of(rounds, "win", row)
            if v:
                pts.append((size, v))
        pts.sort()
        if len(pts) >= 2:
            curves[name] = pts

    every = {}
    for key, _ in PATHS:
        names = set().union(*(r.get(key, {}) for r in rounds))
        every[key] = {n: spread([r[key][n] for r in rounds if n in r.get(key, {})]) for n in sorted(names)}
    # the clock each process ran at, from its probe (clock_probe.h): one
    # addition a cycle; the nominal clock where a run has no probe
    clocks = {}
    for key, _ in PATHS:
        p = every[key].get("clock/probe")
        clocks[key] = (1e3 / p[0], 1e3 / p[2], 1e3 / p[1]) if p else None
    p = every["win"].get("clock/native")
    clocks["native"] = (1e3 / p[0], 1e3 / p[2], 1e3 / p[1]) if p else None
    return {"ratios": ratios, "floors": floors, "curves": curves, "every": every, "mhz": mhz, "clocks": clocks,
            "natives": run["natives"]}


def clock_mhz(fig, key, row):
    """The clock a row ran at: its process's probe, median over the rounds."""
    c = fig["clocks"].get("native" if row in fig["natives"] else key)
    return c[0] if c else fig["mhz"]


def path_met(p, target):
    return target is not None and p["median"] >= target and p["low"] >= MARGIN * target


def met(r):
    return r["target"] is not None and all(r.get(key) and path_met(r[key], r["target"]) for key, _ in PATHS)


def fmt_ratio(p):
    return f"{p['median']:.2f} ({p['low']:.2f} … {p['high']:.2f})" if p else "–"


def render_ratios(fig):
    table = ["| workload | reference | DLL per item (dispatched / SSE2) | reference per item | ratio, dispatched "
             "(lowest … highest) | ratio, SSE2 build | target | met | how the reference's job differs |",
             "|---|---|---|---|---|---|---|---|---|"]
    notes, refs = [], []
    mhz = fig["mhz"]
    for r in fig["ratios"]:
        yes = "" if r["target"] is None else ("yes" if met(r) else "**no**")
        target = "" if r["target"] is None else f"{r['target']:g}"
        w, s2 = r.get("win"), r.get("sse2")
        mine = fmt_ns(w["mine_ns"]) + (f" / {fmt_ns(s2['mine_ns'])}" if s2 else "")
        table.append(f"| {r['label']} | {r['ref']} | {mine} | {fmt_ns(w['ref_ns'])} | {fmt_ratio(w)} | "
                     f"{fmt_ratio(s2)} | {target} | {yes} | {r['how']} |")
        if r["target"] is None:
            continue
        why = r["why"][:1].upper() + r["why"][1:]
        refs.append(f"- **{r['label']}**: {r['ref']}. {why}.")
        if met(r):
            continue
        parts = []
        for key, name in PATHS:
            p = r.get(key)
            if not p or path_met(p, r["target"]):
                continue
            mine_mhz, ref_mhz = clock_mhz(fig, key, r["mine"]), clock_mhz(fig, key, p["ref"])
            cyc = (f"{p['mine_ns'] * mine_mhz / 1e3:.3g} cycles per item at {mine_mhz:.0f} MHz against "
                   f"{p['ref_ns'] * ref_mhz / 1e3:.3g} for {p['ref']} at {ref_mhz:.0f} MHz")
            parts.append(f"{name} {p['median']:.2f} (lowest round {p['low']:.2f}): {cyc}")
        notes.append(f"- **{r['label']}** (target {r['target']:g}; " + "; ".join(parts) +
                     f"). {r['limit'] or NO_RATIO_LIMIT}")
    return table, notes, refs


def render_floors(fig):
    if not fig["floors"]:
        return []
    mhz, rows, missed, limits = fig["mhz"], [], [], []
    for f in fig["floors"]:
        cells, ok = [], True
        for key, name in PATHS:
            p = f.get(key)
            if not p:
                cells += ["–", "–"]
                continue
            cells.append(f"{p['median'] / 1e6:.0f} MB/s ({p['low'] / 1e6:.0f} … {p['high'] / 1e6:.0f})")
            extra = []
            if "kernel" in p:
                extra.append(f"kernel alone {p['kernel'] / 1e6:.0f} MB/s")
            if "faults" in p:
                extra.append(f"first touch of a fresh block {p['faults']:.3g} ns/byte")
            cells.append("; ".join(extra))
            if f["floor"] is not None and not (p["median"] >= f["floor"] and p["low"] >= MARGIN * f["floor"]):
                ok = False
                at = clock_mhz(fig, key, f["row"])
                missed.append(f"- **{f['label']}**, {name} ({p['median'] / 1e6:.0f} MB/s, lowest round "
                              f"{p['low'] / 1e6:.0f}, of {f['floor'] / 1e6:.0f}): "
                              f"{1e9 / p['median'] * at / 1e3:.2f} cycles per byte at {at:.0f} MHz.")
        if not ok and f["limit"] and f["limit"] not in limits:
            limits.append(f["limit"])
        floor = "–" if f["floor"] is None else f"{f['floor'] / 1e6:.0f} MB/s"
        verdict = "" if f["floor"] is None else ("yes" if ok else "**no**")
        rows.append(f"| {f['label']} | " + " | ".join(cells) + f" | {floor} | {verdict} |")
    out = ["", "## Compression rates (plain pixel bytes per second, the commands' allocations included)", "",
           "The kernels alone run the library's compression code, compiled into the bench host for the same "
           "path, on warm blocks; a fresh block's first touch is `malloc`, `memset` and `free` of the same "
           "bytes less a `memset` of a warm block, per byte.", "",
           "| workload | dispatched (lowest … highest round) | dispatched: beside it | SSE2 build | SSE2: beside it "
           "| floor | met on both |", "|---|---|---|---|---|---|---|"] + rows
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


def render_frame(fig):
    r = next((x for x in fig["ratios"] if x["mine"] == "frame/qv"), None)
    if not r:
        return []
    out = ["", "## A whole frame", "",
           "One frame on a 640 x 480 screen (bench_data.h, `make_frame_plan`): the background drawn back opaquely, "
           "a flat region of 20 000 pixels filled, 200 sprites of 32 x 32 with index 0 transparent, 20 sprites of "
           "64 x 64 turned, 300 lines, 50 box outlines, 20 ellipses and 100 nearest-colour searches, every step a "
           "call through the DLL's exports. Allegro 4 draws the same frame with its closest routines: blit, "
           "floodfill, draw_sprite, pivot_sprite, line (with the end point), rect, ellipse, and bestfit_color "
           "(6-bit components, no locks).", "",
           "| path | the DLL's frame | share of a 60 Hz frame (16.7 ms) | Allegro's frame | ratio (lowest … highest) |",
           "|---|---|---|---|---|"]
    for key, name in PATHS:
        p = r.get(key)
        if p:
            out.append(f"| {name} | {fmt_ns(p['mine_ns'])} | {p['mine_ns'] / 16.667e6 * 100:.1f} % | "
                       f"{fmt_ns(p['ref_ns'])} | {fmt_ratio(p)} |")
    return out


def render_baseline(fig, run, docs, save_baseline):
    """Saves the baseline, or the lines that hold this run against it."""
    baseline_path = os.path.join(docs, "bench_baseline.json")
    every = fig["every"]["win"]
    if save_baseline:
        with open(baseline_path, "w") as f:
            json.dump({"about": "medians per item (ns) of the DLL's rows, the yardstick of later runs",
                       "commit": sh("git", "log", "-1", "--format=%h", "--", "src"),
                       "processor": run["win_ctx"].get("win", {}).get("brand", ""),
                       "rows": {k: round(v[0], 6) for k, v in sorted(every.items()) if k.endswith("/qv")}},
                      f, indent=0, sort_keys=True)
            f.write("\n")
        return []
    if not os.path.exists(baseline_path):
        return []
    with open(baseline_path) as f:
        saved = json.load(f)
    base = saved["rows"]
    # slower beyond the spread of the rounds: even the fastest round is
    # slower than the baseline's figure
    slower = [(k, every[k][1] / base[k]) for k in sorted(base) if k in every and every[k][1] > base[k]]
    out = ["", "## Against the baseline", "",
           f"`docs/bench_baseline.json` holds the shipped DLL's medians of an earlier run (sources of commit "
           f"{saved.get('commit', '?')}, {saved.get('processor', 'unknown processor')}; made with "
           f"`make bench BENCH_SAVE_BASELINE=1`, samples then the median of 2 ms batches); "
           f"{len([k for k in base if k in every])} of its rows ran again. It is only a fair yardstick on the "
           "same kind of machine. A row is slower beyond the spread of the rounds when even its fastest round "
           "is slower than the baseline."]
    if slower:
        out += ["", "Rows whose fastest round is slower than the baseline:", "",
                "| row | fastest round against the baseline |", "|---|---|"]
        out += [f"| {k} | {r:.2f} x |" for k, r in slower]
    else:
        out += ["", "No row's fastest round is slower than the baseline."]
    return out


def render(fig, run, docs, save_baseline):
    """Writes the charts and returns the lines of performance.md."""
    os.makedirs(docs, exist_ok=True)
    ratio_chart(fig["ratios"], os.path.join(docs, "performance.png"))
    scaling_chart(fig["curves"], run["words"]["series"], os.path.join(docs, "scaling.png"))
    table, notes, refs = render_ratios(fig)
    met_count = sum(1 for r in fig["ratios"] if met(r))
    targets = sum(1 for r in fig["ratios"] if r["target"] is not None)
    out = ["# Performance", "",
           "Written by `make bench` from the rounds of one run. What is timed is the DLL that ships, "
           "`build/win32/qv_pix8.dll` (the package carries the same code, stripped), and beside it in the same "
           "rounds the bench's build of the same sources capped at the SSE2 path, each loaded by path under "
           "Wine by a Windows bench host built with the same mingw-w64 toolchain, every command called through "
           "its decorated stdcall export and timed with `QueryPerformanceCounter`. The CRT's `memcpy`, "
           "`rep movsb`, a plain SSE2 copy loop, `memset`, a classic span fill, the plain forms of the tests and "
           "the library's compression kernels run in the same process. The peers (Allegro 4, SDL2 and OpenCV, "
           "Debian's i386 packages) run natively in the same `make bench`, in rounds alternating with the bench "
           "host. A ratio is taken within each round and path, the reference's time per item over the DLL's "
           "(above 1 the DLL is faster), and quoted as the median over the rounds with the lowest and highest "
           "round. Items are the workload's unit: pixels drawn or visible, source pixels of a rotation, bytes, "
           "searches, frames.", "",
           f"{met_count} of {targets} targets are met on both paths in this run.", "", "## What ran", ""]
    out += machine(run["win_ctx"], run["native_ctx"], len(run["rounds"]))
    c = fig["clocks"]
    if any(c.values()):
        def ghz(v):
            return f"{v[0] / 1e3:.2f} GHz ({v[1] / 1e3:.2f} … {v[2] / 1e3:.2f})" if v else "–"
        out.append(f"- The clock each process ran at, from a chain of dependent additions (one a cycle) timed "
                   f"like every row, median over the rounds (lowest … highest): the shipped DLL's processes "
                   f"{ghz(c['win'])}, the SSE2 build's {ghz(c['sse2'])}, the native peers' {ghz(c['native'])}. "
                   "Cycles per item below are at the clock of the process that ran the row. A ratio within one "
                   "process does not depend on its clock; a ratio against a native peer does, when the clock moved "
                   "between the two processes.")
    if run["words"].get("load"):
        out += ["", "## On a busy machine", "", run["words"]["load"]]
    out += ["", "## Ratios", "", "![ratios](performance.png)", ""] + table
    out += ["", "## The reference of each target, and why it is the strongest one available", ""] + refs
    if notes:
        out += ["", "## Targets this run does not meet, and what limits them", ""] + notes
    out += render_frame(fig)
    out += render_floors(fig)
    out += ["", "## How the cost grows with the work", "", "![scaling](scaling.png)", ""]
    out += render_curves(fig, run["words"]["series"])
    out += render_baseline(fig, run, docs, save_baseline)
    out += ["", "## Every row", "", "| row | time per item, dispatched: median (lowest … highest round) | "
            "SSE2 build | items per second, dispatched |", "|---|---|---|---|"]
    sse2 = fig["every"].get("sse2", {})
    for name, (m, lo, hi) in fig["every"]["win"].items():
        other = sse2.get(name)
        native = name in run["natives"]
        cell = "(native, as dispatched)" if native else (
            f"{fmt_ns(other[0])} ({fmt_ns(other[1])} … {fmt_ns(other[2])})" if other else "–")
        out.append(f"| {name} | {fmt_ns(m)} ({fmt_ns(lo)} … {fmt_ns(hi)}) | {cell} | {fmt_rate(m)} |")
    return out, met_count, targets


LOAD_ROWS = (("rotate_64", "allegro_pivot"), ("rotate_256", "allegro_pivot"), ("fill_whole_640", "allegro"),
             ("ellipse_r200", "allegro"), ("lines_640", "allegro"), ("sprite_key_32", "allegro_draw"),
             ("nearest", "allegro"))


def host_rows(path):
    with open(path) as f:
        return {b["name"]: b["median_ns"] for b in json.load(f)["benchmarks"]}


def native_medians(path):
    """{row: (ns per item by processor time, by the wall clock, ms per batch)}
    of Google Benchmark's medians, as the earlier report read them."""
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = "/".join(b["run_name"].split("/")[-2:])
        items = b["items_per_second"] * b["cpu_time"] / 1e9
        out[name] = (1e9 / b["items_per_second"], b["real_time"] / items, b["real_time"] / 1e6)
    return out


def native_share(path, row):
    """The least share of the wall clock that one repetition of row got on
    the processor, and its batch length in ms."""
    with open(path) as f:
        data = json.load(f)
    reps = [b for b in data["benchmarks"] if b.get("run_type") == "iteration" and b["run_name"].endswith(row)]
    return min(b["cpu_time"] / b["real_time"] for b in reps), statistics.median(
        b["real_time"] * b["iterations"] / 1e6 for b in reps)


def render_load(folder, docs):
    pairs = sorted({int(re.findall(r"\d+", os.path.basename(d))[0]) for d in glob.glob(os.path.join(folder, "quiet_*"))})
    out = ["# Timings on a busy machine", "",
           "Written by `make bench-load` (scripts/bench-load.sh): a few rows timed quiet and then with as many busy "
           "loops as the machine has logical processors, in pairs, by the method `make bench` uses now (a sample "
           "the fastest of 5 batches of at least 0.5 ms, the peers' repetitions timed by the wall clock) and by the "
           "earlier one (the DLL: the median of 7 batches of at least 2 ms; the peers: Google Benchmark's median "
           "of 7 repetitions of at least 50 ms, its rate by processor time, as the earlier report read it). Each "
           "figure is the busy run's time per item over the quiet run's: 1.00 is unmoved.", ""]
    for k in pairs:
        q, b = os.path.join(folder, f"quiet_{k}"), os.path.join(folder, f"busy_{k}")
        if not os.path.exists(os.path.join(b, "dll_old.json")):
            continue
        load = {}
        for d in (q, b):
            try:
                load[d] = open(os.path.join(d, "loadavg")).read().strip()
            except OSError:
                load[d] = "?"
        dn = {d: host_rows(os.path.join(d, "dll_new.json")) for d in (q, b)}
        do = {d: host_rows(os.path.join(d, "dll_old.json")) for d in (q, b)}
        nn = {d: native_rows(os.path.join(d, "native_new.json"), 5)[1] for d in (q, b)}
        no = {d: native_medians(os.path.join(d, "native_old.json")) for d in (q, b)}
        out += [f"## Pair {k} (load average after the quiet run {load[q]}, after the busy run {load[b]})", "",
                "| row | the DLL, earlier method | the DLL, now | the library natively, now | peer, earlier "
                "method (processor time) | peer, earlier method by the wall clock | peer, now | the peer's batch "
                "(ms) and its least processor share, busy |", "|---|---|---|---|---|---|---|---|"]

        def rise(m, row, pick=None):
            try:
                a, c = m[b][row], m[q][row]
            except KeyError:
                return "–"
            if pick is not None:
                a, c = a[pick], c[pick]
            return f"{a / c:.2f}"
        for work, peer in LOAD_ROWS:
            mine, ref = f"{work}/qv", f"{work}/{peer}"
            try:
                share, batch = native_share(os.path.join(b, "native_new.json"), ref)
                cell = f"{batch:.2g} ms, {share * 100:.0f} %"
            except ValueError:
                cell = "–"
            out.append(f"| {work} ({peer}) | {rise(do, mine)} | {rise(dn, mine)} | {rise(nn, mine)} | "
                       f"{rise(no, ref, 0)} | {rise(no, ref, 1)} | {rise(nn, ref)} | {cell} |")
        out.append("")
    with open(os.path.join(docs, "bench_load.md"), "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"bench: wrote {docs}/bench_load.md ({len(pairs)} pairs)")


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
    if sys.argv[1:2] == ["--load"]:
        render_load(sys.argv[2], sys.argv[3])
        return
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

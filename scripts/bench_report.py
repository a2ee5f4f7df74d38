#!/usr/bin/env python3
"""bench_report.py ROUNDS_DIR DOCS_DIR [--save-baseline]: docs/performance.md,
performance.png and scaling.png from the rounds of one `make bench`; with
--save-baseline the DLL's medians also become docs/bench_baseline.json, the
yardstick later runs are held to (no row more than 10 % slower).

Each round holds win_N.json (the Windows bench host: the DLL through its
exports, the copies and the plain forms, one process) and native_N.json
(the peers, Google Benchmark medians). Every row is "workload/implementation"
with a time per item in the workload's unit. A ratio is taken within each
round (the reference's time per item over the DLL's: above 1 the DLL is
faster), then the report quotes the median over the rounds and the lowest
and highest round."""
import glob
import json
import os
import platform
import re
import statistics
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ALLEGRO_PIVOT = "pivot_sprite: turned about the sprite's centre, index 0 transparent, per source pixel"
ALLEGRO_DRAW = "draw_sprite: index 0 always the transparent one"
ALLEGRO_RLE = "draw_rle_sprite: runs of index 0 skipped, the sprite encoded once beforehand"
SDL_RLE = "colour key with RLE acceleration: the sprite encoded once, at the first blit"
COPIES = "the fastest of memcpy, rep movsb and a plain SSE2 loop over the same bytes, in the same process"

# (workload, the DLL's row, references (the fastest in each round is
#  taken), target ratio or None, how the reference's job differs)
COMPARE = [
    ("rotated 64x64 at 37 degrees", "rotate_64/qv", ["rotate_64/allegro_pivot"], 2.0, ALLEGRO_PIVOT),
    ("rotated 256x256 at 37 degrees", "rotate_256/qv", ["rotate_256/allegro_pivot"], 2.0, ALLEGRO_PIVOT),
    ("rotated 64x64, quarter turn", "rotate_q64/qv", ["rotate_q64/allegro_pivot"], 2.0,
     ALLEGRO_PIVOT + "; 64 of Allegro's 256 steps"),
    ("rotated 256x256, quarter turn", "rotate_q256/qv", ["rotate_q256/allegro_pivot"], 2.0,
     ALLEGRO_PIVOT + "; 64 of Allegro's 256 steps"),
    ("rotated 256x256 at 37 degrees vs rotate_sprite", "rotate_256/qv", ["rotate_256/allegro"], None,
     "rotate_sprite: turned about the top-left corner's frame, same pixels per call"),
    ("rotated 256x256 at 37 degrees vs plain", "rotate_256/qv", ["rotate_256/plain"], None,
     "every destination pixel by its formulas"),
    ("transparent 256x256 vs draw_sprite", "sprite_key_256/qv", ["sprite_key_256/allegro_draw"], 4.0, ALLEGRO_DRAW),
    ("transparent 256x256 vs RLE sprite", "sprite_key_256/qv", ["sprite_key_256/allegro_rle"], 2.0, ALLEGRO_RLE),
    ("transparent 256x256 vs SDL2 RLE", "sprite_key_256/qv", ["sprite_key_256/sdl_rle"], 1.5, SDL_RLE),
    ("transparent 32x32 vs draw_sprite", "sprite_key_32/qv", ["sprite_key_32/allegro_draw"], 4.0, ALLEGRO_DRAW),
    ("transparent 32x32 vs RLE sprite", "sprite_key_32/qv", ["sprite_key_32/allegro_rle"], 2.0, ALLEGRO_RLE),
    ("transparent 32x32 vs SDL2 RLE", "sprite_key_32/qv", ["sprite_key_32/sdl_rle"], 1.5, SDL_RLE),
    ("transparent 256x256 vs masked_blit", "sprite_key_256/qv", ["sprite_key_256/allegro"], None,
     "masked_blit: index 0 always the transparent one"),
    ("transparent 256x256 vs plain", "sprite_key_256/qv", ["sprite_key_256/plain"], None, "every pixel tested"),
    ("keep a 640x480 screen", "keep_640/qv", ["memcpy_640/ref", "movsb_640/ref", "sse2_640/ref"], 0.9, COPIES),
    ("keep a 1920x1080 screen", "keep_1920/qv", ["memcpy_1920/ref", "movsb_1920/ref", "sse2_1920/ref"], 0.9, COPIES),
    ("opaque draw-back 640x480", "back_640/qv", ["memcpy_640/ref", "movsb_640/ref", "sse2_640/ref"], 0.9, COPIES),
    ("opaque draw-back 1920x1080", "back_1920/qv", ["memcpy_1920/ref", "movsb_1920/ref", "sse2_1920/ref"], 0.9,
     COPIES),
    ("opaque draw-back 640x480 vs Allegro blit", "back_640/qv", ["back_640/allegro"], None, "the same copy"),
    ("opaque draw-back 640x480 vs SDL2 blit", "back_640/qv", ["back_640/sdl"], None, "the same copy"),
    ("opaque 256x256 sprites vs Allegro blit", "sprite_256/qv", ["sprite_256/allegro"], None, "the same places"),
    ("opaque 32x32 sprites vs Allegro blit", "sprite_32/qv", ["sprite_32/allegro"], None, "the same places"),
    ("10 000 lines 640x480", "lines_640/qv", ["lines_640/allegro"], 5.0,
     "per pixel drawn; Allegro also draws the end point"),
    ("10 000 lines 1920x1080", "lines_1920/qv", ["lines_1920/allegro"], 5.0,
     "per pixel drawn; Allegro also draws the end point"),
    ("10 000 lines 640x480 vs OpenCV", "lines_640/qv", ["lines_640/opencv"], None,
     "per pixel drawn; OpenCV also draws the end point"),
    ("10 000 lines 640x480 vs plain", "lines_640/qv", ["lines_640/plain"], None, "point by point"),
    ("box outlines", "boxes/qv", ["boxes/allegro"], 4.0, "per pixel drawn"),
    ("ellipses radius 10", "ellipse_r10/qv", ["ellipse_r10/allegro"], 3.5,
     "per pixel drawn, each counting its own outline on a cleared bitmap"),
    ("ellipses radius 200", "ellipse_r200/qv", ["ellipse_r200/allegro"], 3.5,
     "per pixel drawn, each counting its own outline on a cleared bitmap"),
    ("ellipses radius 200 vs plain", "ellipse_r200/qv", ["ellipse_r200/plain"], None, "the same pixels"),
    ("lines far off the screen", "lines_far/qv", ["lines_far_cut/qv"], 0.5,
     "per visible pixel, beside the same lines cut to the screen (at most 2 x the cost)"),
    ("boxes far off the screen", "boxes_far/qv", ["boxes_far_cut/qv"], 0.5,
     "per visible pixel, beside the boxes with their corners moved onto the screen's edges (at most 2 x)"),
    ("ellipses far off the screen", "ellipse_far/qv", ["ellipse_r200/qv"], 0.5,
     "per visible pixel, beside circles of radius 200 wholly on the screen (at most 2 x)"),
    ("lines far off the screen vs OpenCV", "lines_far/qv", ["lines_far/opencv"], None,
     "per visible pixel; OpenCV clips first"),
    ("fill a whole 640x480 screen", "fill_whole_640/qv", ["fill_whole_640/allegro"], 4.0, "floodfill, same region"),
    ("fill a whole 1920x1080 screen", "fill_whole_1920/qv", ["fill_whole_1920/allegro"], 4.0,
     "floodfill, same region"),
    ("fill a whole 640x480 screen vs OpenCV", "fill_whole_640/qv", ["fill_whole_640/opencv"], None,
     "four-connected floodFill"),
    ("fill a whole 640x480 screen vs memset", "fill_whole_640/qv", ["memset_640/ref"], None,
     "memset of the same bytes; the fill also reads each row and its two neighbours"),
    ("fill a maze", "fill_maze/qv", ["fill_maze/opencv", "fill_maze/plain"], 1.5,
     "the faster of OpenCV's four-connected floodFill and the plain span fill"),
    ("fill a maze vs Allegro", "fill_maze/qv", ["fill_maze/allegro"], None, "floodfill, same region"),
    ("nearest colour", "nearest/qv", ["nearest/plain"], 8.0, "the tests' plain exact loop, same locks"),
    ("nearest colour, palette and locks changing", "nearest_change/qv", ["nearest_change/plain"], 8.0,
     "the tests' plain exact loop; one entry and one lock changed before every search, in both"),
    ("nearest colour vs a 32-bit loop", "nearest/qv", ["nearest/loop32"], None,
     "one entry at a time in 32-bit arithmetic"),
    ("nearest colour vs Allegro", "nearest/qv", ["nearest/allegro"], None,
     "bestfit_color: 6-bit components, no locks"),
    ("colour step", "colour_step/qv", ["colour_step/plain"], None, "the tests' plain form"),
    ("blur 64x64 and update", "blur_64/qv", ["blur_64/plain"], None, "the tests' plain form"),
    ("compress flat 640x480 vs Allegro", "pack_flat_640/qv", ["pack_flat_640/allegro"], None,
     "get_rle_sprite: runs of index 0 only, into a new block"),
    ("compress flat 640x480 vs plain", "pack_flat_640/qv", ["pack_flat_640/plain"], None, "nibble by nibble"),
    ("decompress flat 640x480 vs Allegro", "unpack_flat_640/qv", ["unpack_flat_640/allegro"], None,
     "draw_rle_sprite: copies runs of other indices whole, into an existing bitmap"),
]

# absolute floors in plain pixel bytes per second, allocations included
FLOORS = [
    ("compress flat 640x480", "pack_flat_640/qv", 1e9),
    ("decompress flat 640x480", "unpack_flat_640/qv", 1e9),
    ("compress noise 640x480", "pack_noise_640/qv", 600e6),
    ("decompress noise 640x480", "unpack_noise_640/qv", 600e6),
    ("compress flat 1920x1080", "pack_flat_1920/qv", 1e9),
    ("decompress flat 1920x1080", "unpack_flat_1920/qv", 1e9),
    ("compress noise 1920x1080", "pack_noise_1920/qv", 600e6),
    ("decompress noise 1920x1080", "unpack_noise_1920/qv", 600e6),
]

# Hand-written explanations of a missed row, by its label: the mechanism
# that limits it. Printed under the measured cycles per item; a missed row
# without one says so, to be written.
LIMITS = {
    "fill a maze": "One-pixel corridors make every pixel a run of its own. A narrow seed's run and both "
                   "neighbour rows come from one 32-byte window (about 20 cycles a pixel, against 34 before "
                   "that path); what remains is one chain per run (take the seed, find the run, push its "
                   "neighbours) with branches that follow the maze and cannot be predicted.",
    "nearest colour": "Integer SSE2 over all 256 entries and their locks at every search (the library uses "
                      "no floating point): channel split, multiply-adds, packing to 16-bit keys, the lock "
                      "mask and the minimum, about 38 vector operations per sixteen entries.",
    "nearest colour, palette and locks changing": "As the fixed palette, plus the check that the colour "
                                                  "table and the locks are those the search last saw.",
    "transparent 256x256 vs SDL2 RLE": "The keyed draw-back reads each slot row and the screen row under it "
                                       "and writes back a select, a vector of pixels at a time; SDL's RLE form "
                                       "holds only the opaque runs, copied whole, and never reads the "
                                       "destination, so its floor is the opaque bytes alone.",
    "transparent 32x32 vs draw_sprite": "A 32-pixel row is two 16-byte selects, so the call (the export, the "
                                        "slot's checks, the clip of the 64 places) weighs on every row; see "
                                        "the draw-back series in the scaling chart, which halves its cost per "
                                        "pixel from 32 x 32 to 256 x 256.",
    "box outlines": "The two vertical sides write one byte per row, each in a cache line of its own (rows "
                    "are 640 bytes apart). A plain loop over the same boxes spends 0.35 ns a pixel on the "
                    "sides and 0.08 ns on the top and bottom rows: about 2 cycles per side line, the rate "
                    "at which the L2 cache, where the 300 KB screen lives, hands lines to the L1 (32 bytes a "
                    "cycle). Four times Allegro would need under 1 cycle a line, faster than lines can "
                    "arrive; the library's outlines run at that limit.",
    "ellipses radius 10": "A radius-10 circle is about ten column steps, so the call's set-up (the box, the "
                          "radii, the first quotients) weighs as much as its pixels.",
    "ellipses radius 200": "Each column step takes its quotients and four short column runs in different "
                           "cache lines.",
    "rotated 256x256, quarter turn": "A quarter turn reads one slot column per screen row: unless it is "
                                     "tiled, every sample is in a different cache line of the 64 KiB slot.",
    "10 000 lines 640x480": "Each pixel is one store, an add and a compare-and-branch on the minor "
                            "step's remainder, which random slopes make unpredictable. The same kernel meets the "
                            "target on 1920 x 1080, and this row moved with the shared machine's load (the "
                            "native build gave 400 and 640 M pixels/s in two runs minutes apart); this "
                            "virtual machine offers no hardware counters to part the branch misses from the "
                            "per-line set-up.",
    "10 000 lines 1920x1080": "Each pixel is one store, an add and a compare-and-branch on the remainder of "
                              "the minor step, which random slopes make unpredictable; the 2 MiB screen is past "
                              "the L2 cache, so each store of a steep line takes a cache line from the L3. The "
                              "row sits at the target's edge: see its spread over the rounds.",
    "lines far off the screen": "Each line first finds its visible part by dividing in 64 bits (ends a "
                                "million pixels out); the cut lines skip that, and a crossing line has only "
                                "about 500 visible pixels to spread it over.",
    "ellipses far off the screen": "The walk starts at the first visible step (two square roots) and runs "
                                   "by differences, adds and compares only, with a square root for each long "
                                   "rise; the flat ellipse still draws one or two pixels a column across the "
                                   "whole screen.",
    "fill a whole 640x480 screen": "Per row the fill writes 640 bytes and reads the rows above and below; "
                                   "what remains is the per-run seed handling of 480 rows, about a tenth of "
                                   "the pixels' cost at 1920 x 1080, where the target is met.",
}

# Read when a compression floor is missed, by a part of the row's label.
FLOOR_LIMITS = {
    "1920x1080": "At 1920 x 1080 the slot (2 MiB) and its form are past the L2 cache, and the commands "
                 "allocate the new block and free the old one at every call; blocks this large are past the "
                 "allocator's reuse, so each call also faults its fresh pages in: natively about 2.2 ms of "
                 "the 3 ms a call takes, some 3.6 us per 4 KiB page on this virtual machine, while the "
                 "kernels alone run at 2.1 to 2.8 GB/s. Flat and noisy pictures run at about the same rate "
                 "there, so the picture is not what limits it. Keeping a block between calls would avoid "
                 "the faults, but a slot command takes and hands back its own blocks, so that a failed "
                 "allocation leaves the slot as it was and emptying the slots gives the memory back.",
}

# Hand-written explanations of a scaling curve that bends upward, by series.
SCALING_NOTES = {
    "keep": "The copy's two buffers (the screen and the slot, side x side bytes each) outgrow the L1 data "
            "cache (32 KiB) from 128 x 128 and the L2 (512 KiB) at 512 x 512; beyond, the copy runs at the "
            "L3's bandwidth and then the memory's.",
    "sprite_key": "Past the L2 cache the draw-back streams the slot and the screen from memory.",
    "rotate": "At 2048 x 2048 the 4 MiB slot is read along turned rows: neighbouring samples of a screen row "
              "lie in different slot rows, so each costs a cache line (and, past the L2, a page walk).",
    "lines": "Short lines pay the call and the clipping set-up on few pixels; the curve falls, then flattens.",
    "fill": "Small regions pay the call and the seed ring's set-up on few pixels.",
    "ellipse": "At radius 2 000 the screen is 16 MiB, past the L2 cache and the reach of the TLB: where the "
               "outline is steep every pixel is in a row of its own, 4 003 bytes from the last, so each "
               "costs a cache line and often a page walk.",
}

SERIES_TITLES = {
    "keep": "keep a side x side image",
    "sprite_key": "draw back with a transparent index",
    "rotate": "rotated draw at 37 degrees",
    "lines": "lines (x: length)",
    "fill": "fill a one-index region (x: pixels)",
    "ellipse": "circle outline (x: outline pixels)",
}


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


def ratio_chart(rows, path):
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


def scaling_chart(curves, path):
    fig, ax = plt.subplots(figsize=(10, 7))
    for name, pts in curves.items():
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        ax.plot(xs, ys, marker="o", label=SERIES_TITLES.get(name, name))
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


def main():
    args = [a for a in sys.argv[1:] if a != "--save-baseline"]
    save_baseline = "--save-baseline" in sys.argv[1:]
    folder, docs = args[0], args[1]
    rounds, win_ctx, native_ctx, series = load_rounds(folder)
    if not rounds:
        sys.exit(f"bench_report: no rounds in {folder}")
    mhz = cpu_mhz()
    rows = []
    for label, mine, refs, target, how in COMPARE:
        ratios, ref = ratio_rounds(rounds, mine, refs)
        if not ratios:
            continue
        m, lo, hi = spread(ratios)
        rows.append({"label": label, "mine": mine, "ref": ref, "target": target, "how": how,
                     "median": m, "low": lo, "high": hi, "n": len(ratios)})

    table = ["| workload | DLL per item | reference | reference per item | ratio (lowest … highest) | target "
             "| met | how the reference's job differs |", "|---|---|---|---|---|---|---|---|"]
    for r in rows:
        mine_ns = statistics.median(ns[r["mine"]] for ns in rounds if r["mine"] in ns)
        ref_ns = statistics.median(ns[r["ref"]] for ns in rounds if r["ref"] in ns)
        met = "" if r["target"] is None else ("yes" if r["median"] >= r["target"] else "**no**")
        target = "" if r["target"] is None else f"{r['target']:g}"
        table.append(f"| {r['label']} | {fmt_ns(mine_ns)} | {r['ref']} | {fmt_ns(ref_ns)} | "
                     f"{r['median']:.2f} ({r['low']:.2f} … {r['high']:.2f}) | {target} | {met} | {r['how']} |")

    notes = []
    for r in rows:
        if r["target"] is None or r["median"] >= r["target"]:
            continue
        mine_ns = statistics.median(ns[r["mine"]] for ns in rounds if r["mine"] in ns)
        ref_ns = statistics.median(ns[r["ref"]] for ns in rounds if r["ref"] in ns)
        cyc = f"{mine_ns * mhz / 1e3:.2f} cycles per item against {ref_ns * mhz / 1e3:.2f} for {r['ref']}" \
            if mhz else f"{mine_ns:.3g} ns per item"
        text = LIMITS.get(r["label"], "(no explanation written yet: add one to LIMITS in scripts/bench_report.py)")
        notes.append(f"- **{r['label']}** ({r['median']:.2f} of {r['target']:g}): measured {cyc} at "
                     f"{mhz:.0f} MHz. {text}")

    floor_rows, floor_missed = [], []
    for label, mine, floor in FLOORS:
        rates = [1e9 / ns[mine] for ns in rounds if mine in ns]
        if not rates:
            continue
        m, lo, hi = spread(rates)
        ok = m >= floor
        if not ok:
            floor_missed.append(f"- **{label}** ({m / 1e6:.0f} MB/s of {floor / 1e6:.0f}): "
                                f"{1e9 / m * mhz / 1e3:.2f} cycles per byte at {mhz:.0f} MHz.")
        floor_rows.append(f"| {label} | {m / 1e6:.0f} MB/s ({lo / 1e6:.0f} … {hi / 1e6:.0f}) | "
                          f"{floor / 1e6:.0f} MB/s | {'yes' if ok else '**no**'} |")

    curves, curve_notes = {}, []
    for name, members in series.items():
        pts = []
        for row, size in members.items():
            vals = [ns[row] for ns in rounds if row in ns]
            if vals:
                pts.append((size, statistics.median(vals)))
        pts.sort()
        if len(pts) < 2:
            continue
        curves[name] = pts
        b = bends(pts)
        if b:
            (x0, y0), (x1, y1) = b
            curve_notes.append(f"- **{SERIES_TITLES.get(name, name)}** bends upward: {y0:.3g} ns per pixel at "
                               f"{x0:,} rising to {y1:.3g} ns at {x1:,}. "
                               + SCALING_NOTES.get(name, "(no explanation written yet: add one to "
                                                         "SCALING_NOTES in scripts/bench_report.py)"))

    os.makedirs(docs, exist_ok=True)
    ratio_chart(rows, os.path.join(docs, "performance.png"))
    scaling_chart(curves, os.path.join(docs, "scaling.png"))

    medians, fastest = {}, {}
    every = ["| row | time per item, median (lowest … highest round) | items per second |", "|---|---|---|"]
    for name in sorted(set().union(*rounds)):
        vals = [ns[name] for ns in rounds if name in ns]
        m, lo, hi = spread(vals)
        medians[name] = m
        fastest[name] = lo
        every.append(f"| {name} | {fmt_ns(m)} ({fmt_ns(lo)} … {fmt_ns(hi)}) | {fmt_rate(m)} |")

    met = sum(1 for r in rows if r["target"] is not None and r["median"] >= r["target"])
    targets = sum(1 for r in rows if r["target"] is not None)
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
           f"{met} of {targets} targets are met in this run.", "", "## What ran", ""]
    out += machine(win_ctx, native_ctx, len(rounds))
    out += ["", "## Ratios", "", "![ratios](performance.png)", ""] + table
    if notes:
        out += ["", "## Targets this run does not meet, and what limits them", ""] + notes
    if floor_rows:
        out += ["", "## Compression rates (plain pixel bytes per second, allocations included)", "",
                "| workload | the DLL (lowest … highest round) | floor | met |", "|---|---|---|---|"] + floor_rows
        if floor_missed:
            limits = [text for part, text in FLOOR_LIMITS.items() if any(part in m for m in floor_missed)]
            out += ["", "Missed floors:", ""] + floor_missed + [""] + (
                limits or ["(no explanation written yet: add one to FLOOR_LIMITS in scripts/bench_report.py)"])
    out += ["", "## How the cost grows with the work", "", "![scaling](scaling.png)", ""]
    out += curve_notes if curve_notes else ["No curve bends upward in this run."]
    baseline_path = os.path.join(docs, "bench_baseline.json")
    if save_baseline:
        with open(baseline_path, "w") as f:
            json.dump({"about": "medians per item (ns) of the DLL's rows, the yardstick of later runs",
                       "commit": sh("git", "log", "-1", "--format=%h", "--", "src"), "processor": win_ctx.get("brand", ""),
                       "rows": {k: round(v, 6) for k, v in sorted(medians.items()) if k.endswith("/qv")}},
                      f, indent=0, sort_keys=True)
            f.write("\n")
    elif os.path.exists(baseline_path):
        with open(baseline_path) as f:
            saved = json.load(f)
        base = saved["rows"]
        # a row counts as slower only when even its fastest round is, so that
        # one round slowed by the machine's load does not flag it
        slower = [(k, fastest[k] / base[k]) for k in sorted(base) if k in fastest and fastest[k] > 1.1 * base[k]]
        out += ["", "## Against the baseline", "",
                f"`docs/bench_baseline.json` holds the DLL's medians of an earlier run (sources of commit "
                f"{saved.get('commit', '?')}, {saved.get('processor', 'unknown processor')}; made with "
                f"`make bench BENCH_SAVE_BASELINE=1`); {len([k for k in base if k in medians])} of its rows ran "
                "again. It is only a fair yardstick on the same kind of machine."]
        if slower:
            out += ["Rows whose fastest round is more than 10 % slower than it:", "",
                    "| row | fastest round's time against the baseline |", "|---|---|"]
            out += [f"| {k} | {r:.2f} x |" for k, r in slower]
        else:
            out += ["No row's fastest round is more than 10 % slower than it."]
    out += ["", "## Every row", ""] + every
    with open(os.path.join(docs, "performance.md"), "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"bench: wrote {docs}/performance.md, performance.png and scaling.png "
          f"({len(rows)} ratios over {len(rounds)} rounds; {met} of {targets} targets met)")


if __name__ == "__main__":
    main()

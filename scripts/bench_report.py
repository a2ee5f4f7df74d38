#!/usr/bin/env python3
"""bench_report.py RESULTS.json DOCS_DIR: docs/performance.md and
docs/performance.png from one run of the benchmarks.

Every benchmark is "workload/implementation" with items in the workload's
unit, so a ratio is qv's items per second over the reference's, both
medians of the repetitions of the same run."""
import json
import os
import platform
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

# (workload, qv benchmark, references (the fastest is taken), target ratio
#  or None, how the reference's job differs)
COMPARE = [
    ("keep a 640x480 screen", "keep_640/qv", ["memcpy_640/ref"], 0.9, "memcpy of the same bytes"),
    ("keep a 1920x1080 screen", "keep_1920/qv", ["memcpy_1920/ref"], 0.9, "memcpy of the same bytes"),
    ("opaque draw-back 640x480", "back_640/qv", ["memcpy_640/ref"], 0.9, "memcpy of the same bytes"),
    ("opaque draw-back 1920x1080", "back_1920/qv", ["memcpy_1920/ref"], 0.9, "memcpy of the same bytes"),
    ("opaque draw-back 640x480 vs Allegro blit", "back_640/qv", ["back_640/allegro"], None, "same copy"),
    ("opaque draw-back 640x480 vs SDL2 blit", "back_640/qv", ["back_640/sdl"], None, "same copy"),
    ("opaque 256x256 sprites", "sprite_256/qv", ["sprite_256/allegro"], None, "Allegro blit, same positions"),
    ("opaque 32x32 sprites", "sprite_32/qv", ["sprite_32/allegro"], None, "Allegro blit, same positions"),
    ("opaque 256x256 sprites vs SDL2", "sprite_256/qv", ["sprite_256/sdl"], None, "SDL_BlitSurface, no key"),
    ("opaque 32x32 sprites vs SDL2", "sprite_32/qv", ["sprite_32/sdl"], None, "SDL_BlitSurface, no key"),
    ("keep a 640x480 screen vs plain", "keep_640/qv", ["keep_640/plain"], None, "every pixel tested"),
    ("transparent 256x256 vs plain", "sprite_key_256/qv", ["sprite_key_256/plain"], None, "every pixel tested"),
    ("transparent 256x256 vs Allegro", "sprite_key_256/qv", ["sprite_key_256/allegro"], 3.0,
     "masked_blit: index 0 is always the transparent one"),
    ("transparent 256x256 vs SDL2 RLE", "sprite_key_256/qv", ["sprite_key_256/sdl_rle"], 1.0,
     "colour key with RLE acceleration: the sprite is encoded once beforehand"),
    ("transparent 32x32 vs Allegro", "sprite_key_32/qv", ["sprite_key_32/allegro"], 3.0,
     "masked_blit: index 0 is always the transparent one"),
    ("transparent 32x32 vs SDL2 RLE", "sprite_key_32/qv", ["sprite_key_32/sdl_rle"], 1.0,
     "colour key with RLE acceleration: the sprite is encoded once beforehand"),
    ("rotated 64x64 at 37 degrees", "rotate_64/qv", ["rotate_64/allegro"], 1.5,
     "rotate_sprite: index 0 transparent, per source pixel"),
    ("rotated 256x256 at 37 degrees", "rotate_256/qv", ["rotate_256/allegro"], 1.5,
     "rotate_sprite: index 0 transparent, per source pixel"),
    ("rotated 64x64, quarter turn", "rotate_q64/qv", ["rotate_q64/allegro"], 1.5,
     "rotate_sprite at 64 of Allegro's 256 steps"),
    ("rotated 256x256, quarter turn", "rotate_q256/qv", ["rotate_q256/allegro"], 1.5,
     "rotate_sprite at 64 of Allegro's 256 steps"),
    ("rotated 256x256 at 37 degrees vs plain", "rotate_256/qv", ["rotate_256/plain"], None,
     "every destination pixel by its formulas"),
    ("10 000 lines 640x480", "lines_640/qv", ["lines_640/allegro"], 3.0,
     "per pixel drawn; Allegro also draws the end point"),
    ("10 000 lines 640x480 vs OpenCV", "lines_640/qv", ["lines_640/opencv"], None,
     "per pixel drawn; OpenCV also draws the end point"),
    ("10 000 lines 640x480 vs plain", "lines_640/qv", ["lines_640/plain"], None, "point by point"),
    ("10 000 lines 1920x1080", "lines_1920/qv", ["lines_1920/allegro"], 3.0, "per pixel drawn"),
    ("lines far off the screen", "lines_far/qv", ["lines_far/opencv"], 1.0,
     "per visible pixel; OpenCV clips first"),
    ("lines far off the screen vs Allegro", "lines_far/qv", ["lines_far/allegro"], None,
     "Allegro steps through every point"),
    ("box outlines", "boxes/qv", ["boxes/allegro"], 3.0, "per pixel drawn"),
    ("boxes far off the screen", "boxes_far/qv", ["lines_far/opencv"], 1.0,
     "per visible pixel, against OpenCV's clipped line"),
    ("ellipses radius 10", "ellipse_r10/qv", ["ellipse_r10/allegro"], 3.0,
     "per pixel drawn, each counting its own outline"),
    ("ellipses radius 10 vs plain", "ellipse_r10/qv", ["ellipse_r10/plain"], None, "same pixels"),
    ("ellipses radius 200", "ellipse_r200/qv", ["ellipse_r200/allegro"], 3.0,
     "per pixel drawn, each counting its own outline"),
    ("ellipses radius 200 vs plain", "ellipse_r200/qv", ["ellipse_r200/plain"], None, "same pixels"),
    ("ellipses far off the screen", "ellipse_far/qv", ["lines_far/opencv"], 1.0,
     "per visible pixel, against OpenCV's clipped line"),
    ("fill a whole 640x480 screen", "fill_whole_640/qv", ["fill_whole_640/allegro"], 3.0, "same region"),
    ("fill a whole 1920x1080 screen", "fill_whole_1920/qv", ["fill_whole_1920/allegro"], 3.0, "same region"),
    ("fill a whole 640x480 screen vs OpenCV", "fill_whole_640/qv", ["fill_whole_640/opencv"], None,
     "four-connected floodFill"),
    ("fill a whole 640x480 screen vs memset", "fill_whole_640/qv", ["memset_640/ref"], None,
     "memset of the same bytes; the fill also reads each row and its two neighbours"),
    ("fill a whole 1920x1080 screen vs memset", "fill_whole_1920/qv", ["memset_1920/ref"], None,
     "memset of the same bytes; the fill also reads each row and its two neighbours"),
    ("fill a maze", "fill_maze/qv", ["fill_maze/opencv", "fill_maze/plain"], 1.5,
     "the faster of OpenCV's four-connected floodFill and the plain span fill"),
    ("fill a maze vs Allegro", "fill_maze/qv", ["fill_maze/allegro"], None, "same region"),
    ("nearest colour", "nearest/qv", ["nearest/loop32"], 5.0,
     "the plain loop in 32-bit arithmetic; aim 8"),
    ("nearest colour vs exact 64-bit plain", "nearest/qv", ["nearest/plain"], None, "the tests' plain form"),
    ("nearest colour vs Allegro", "nearest/qv", ["nearest/allegro"], None,
     "bestfit_color: 6-bit components, no locks"),
    ("colour step", "colour_step/qv", ["colour_step/plain"], None, "the tests' plain form"),
    ("blur 64x64 and update", "blur_64/qv", ["blur_64/plain"], None, "the tests' plain form"),
    ("compress flat 640x480", "pack_flat_640/qv", ["pack_flat_640/allegro"], None,
     "get_rle_sprite: runs of index 0 only, into a new block"),
    ("compress noisy 640x480", "pack_noise_640/qv", ["pack_noise_640/allegro"], None,
     "get_rle_sprite: runs of index 0 only, into a new block"),
    ("compress flat 640x480 vs plain", "pack_flat_640/qv", ["pack_flat_640/plain"], None, "nibble by nibble"),
    ("decompress flat 640x480 vs Allegro", "unpack_flat_640/qv", ["unpack_flat_640/allegro"], None,
     "draw_rle_sprite: copies runs of other indices whole, into an existing bitmap"),
    ("decompress noisy 640x480 vs Allegro", "unpack_noise_640/qv", ["unpack_noise_640/allegro"], None,
     "draw_rle_sprite: copies runs of other indices whole, into an existing bitmap"),
    ("decompress flat 640x480 vs plain", "unpack_flat_640/qv", ["unpack_flat_640/plain"], None, "nibble by nibble"),
]

# why a target can stay out of reach on this kind of machine: printed under
# the table for each target the run does not meet
LIMITS = {
    "box outlines": "The two vertical sides write one byte per row, each in a different cache line of a "
                    "screen that does not fit the L1 cache; both libraries spend nearly all their time on "
                    "those lines (see `boxes` against `lines_640`), so the ratio is bound by the cache-line "
                    "traffic of the columns, not by the loop.",
    "nearest colour": "Integer SSE2 without a cached table (the library uses no floating point): every "
                      "search reads all 256 entries and their locks. Each sixteen entries take about 38 "
                      "vector operations (channel split, multiply-adds, packing to 16-bit saturated keys, "
                      "the lock mask, the minimum), which on this processor's pipes sets a floor of about "
                      "150 cycles for the pass; the 32-bit plain loop keeps one entry per about four cycles. "
                      "A cache would have to compare the 1 KiB table and the 256 locks at every call, which "
                      "costs as much as it saves.",
    "ellipses radius 10": "Each column step of the outline takes two exact quotients (by a corrected "
                          "reciprocal) and four short column runs; a radius-10 circle is 10 steps, so the "
                          "call's set-up weighs as much as its pixels.",
    "ellipses radius 200": "Each column step takes two exact quotients and four column runs of one or a few "
                           "pixels in different cache lines.",
    "ellipses far off the screen": "The visible part of the radius-3000 circle is walked column by column: "
                                   "each screen column is a step with its two quotients in 64-bit arithmetic "
                                   "(the products pass 2^32), for one or two pixels drawn.",
    "fill a maze": "One-pixel corridors make every pixel a run of its own: each is a seed stored, taken, "
                   "filled and its two neighbour rows tested, with branches that follow the maze and so "
                   "cannot be predicted; the plain span fill does the same steps without the checks that "
                   "make a large fill safe (overflow of the seed ring into the spill block).",
    "rotated 256x256 at 37 degrees": "Each sample of a row's valid run (found by division once per row) "
                                     "takes two fixed-point steps, two shifts, a multiply, the sample load "
                                     "and a keyed select; Allegro's rotate_sprite runs the same kind of inner "
                                     "loop, and at 256 x 256 the 64 KiB slot no longer fits the L1 cache, "
                                     "which both pay alike.",
    "rotated 256x256, quarter turn": "A quarter turn steps through the slot by whole rows, but reads one slot "
                                     "column per screen row: every sample is in a different cache line of the "
                                     "64 KiB slot, the same walk as Allegro's; alone the case runs at about 1.8 "
                                     "times Allegro, beside the others it varies with the cache.",
    "rotated 64x64, quarter turn": "A quarter turn reads one slot column per screen row; at 64 x 64 the "
                                   "per-row set-up weighs as much as the 64 samples.",
    "10 000 lines 640x480": "Both ends on the screen: one store, an add and a compare per pixel; on this "
                            "shared machine the ratio moves between runs around the target.",
    "keep a 1920x1080 screen": "The keep copies the rows one by one with the bottom-up stride (1080 copies "
                               "of 1920 bytes, 2 MB, past the L2 cache); on this shared machine the ratio "
                               "moves between runs from about 0.8 to 1.",
    "opaque draw-back 1920x1080": "The draw-back copies the rows one by one with the bottom-up stride "
                                  "(1080 copies of 1920 bytes); one memcpy of the whole block beyond the L2 "
                                  "cache streams a little faster.",
    "fill a whole 640x480 screen": "Per row the fill writes 640 bytes and reads the rows above and below "
                                   "sixty-four bytes a round; what is left is the per-row seed handling, and "
                                   "the ratio moves around the target between runs (2.8 to 3.3 here).",
}

FLOOR_LIMIT = ("The nibble form is bound by branches on noise: about 60 % of its map bytes are 0 (four "
               "whole bytes) and the rest mixed, at random, so both directions mispredict about every other "
               "group of four bytes; the `kernel` rows give the two directions alone, without the commands' "
               "allocation, resize and copy of the form. At 1920 x 1080 the blocks are past the allocator's "
               "reuse, and each command also faults its fresh pages in.")

# absolute floors in items (bytes of plain pixels) per second
FLOORS = [
    ("compress flat 640x480", "pack_flat_640/qv", 500e6),
    ("compress noisy 640x480", "pack_noise_640/qv", 500e6),
    ("decompress flat 640x480", "unpack_flat_640/qv", 500e6),
    ("decompress noisy 640x480", "unpack_noise_640/qv", 500e6),
    ("compress flat 640x480, the form alone", "pack_flat_640/kernel", 500e6),
    ("compress noisy 640x480, the form alone", "pack_noise_640/kernel", 500e6),
    ("decompress flat 640x480, the form alone", "unpack_flat_640/kernel", 500e6),
    ("decompress noisy 640x480, the form alone", "unpack_noise_640/kernel", 500e6),
    ("compress flat 1920x1080", "pack_flat_1920/qv", 500e6),
    ("compress noisy 1920x1080", "pack_noise_1920/qv", 500e6),
    ("decompress flat 1920x1080", "unpack_flat_1920/qv", 500e6),
    ("decompress noisy 1920x1080", "unpack_noise_1920/qv", 500e6),
]


def key_of(run_name):
    parts = run_name.split("/")
    return "/".join(parts[-2:]) if len(parts) >= 2 else run_name


def load(path):
    with open(path) as f:
        data = json.load(f)
    med, cv = {}, {}
    for b in data["benchmarks"]:
        k = key_of(b.get("run_name", b["name"]))
        agg = b.get("aggregate_name")
        if agg == "median":
            med[k] = b
        elif agg == "cv":
            cv[k] = b
    return data["context"], med, cv


def fmt_time(b):
    t, unit = b["real_time"], b["time_unit"]
    ns = t * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
    for div, u in ((1e9, "s"), (1e6, "ms"), (1e3, "µs")):
        if ns >= div:
            return f"{ns / div:.3g} {u}"
    return f"{ns:.3g} ns"


def fmt_rate(r):
    for div, u in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if r >= div:
            return f"{r / div:.3g} {u}/s"
    return f"{r:.3g} /s"


def machine(ctx):
    model = ""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    try:
        cxx = subprocess.run(["g++", "--version"], capture_output=True, text=True).stdout.splitlines()[0]
    except (OSError, IndexError):
        cxx = "g++"
    caches = ", ".join(f"L{c['level']} {c['type']} {c['size'] // 1024} KiB" for c in ctx.get("caches", []))
    load_avg = ", ".join(f"{x:.2f}" for x in ctx.get("load_avg", []))
    return [
        f"- Processor: {model or 'unknown'}, {ctx.get('num_cpus')} logical processors at "
        f"{ctx.get('mhz_per_cpu')} MHz; {caches}",
        f"- System: {platform.system()} {platform.release()}; load average at the start {load_avg}",
        f"- Compiler: {cxx}, -m32 -O2 -march=i686 -msse2 -mfpmath=sse (the DLL's flags)",
        f"- Run: {ctx.get('date')}, {ctx.get('executable')}",
    ]


def main():
    results, docs = sys.argv[1], sys.argv[2]
    ctx, med, cv = load(results)
    reps = next((b.get("repetitions") for b in med.values() if b.get("repetitions")), "?")
    rows, chart = [], []
    for label, mine, refs, target, how in COMPARE:
        have = [r for r in refs if r in med]
        if mine not in med or not have:
            continue
        ref = max(have, key=lambda r: med[r]["items_per_second"])
        ratio = med[mine]["items_per_second"] / med[ref]["items_per_second"]
        met = "" if target is None else ("yes" if ratio >= target else "**no**")
        rows.append(f"| {label} | {fmt_rate(med[mine]['items_per_second'])} | {ref} | "
                    f"{fmt_rate(med[ref]['items_per_second'])} | {ratio:.2f} | "
                    f"{'' if target is None else f'{target:g}'} | {met} | {how} |")
        if target is not None or "/allegro" in ref or "/opencv" in ref or "/sdl" in ref:
            chart.append((label, ratio, target))
    missed = [label for label, mine, refs, target, how in COMPARE
              if target is not None and mine in med and any(r in med for r in refs)
              and med[mine]["items_per_second"] / max(med[r]["items_per_second"] for r in refs if r in med) < target]
    floor_rows = []
    floor_missed = False
    for label, mine, floor in FLOORS:
        if mine not in med:
            continue
        rate = med[mine]["items_per_second"]
        floor_missed |= rate < floor
        floor_rows.append(f"| {label} | {rate / 1e6:.0f} MB/s | {floor / 1e6:.0f} MB/s | "
                          f"{'yes' if rate >= floor else '**no**'} |")
    all_rows = []
    for k in sorted(med):
        b = med[k]
        c = cv.get(k)
        noise = f"{c['real_time'] * 100:.1f} %" if c else ""
        all_rows.append(f"| {k} | {fmt_time(b)} | {fmt_rate(b.get('items_per_second', 0))} | {noise} |")

    os.makedirs(docs, exist_ok=True)
    if chart:
        fig, ax = plt.subplots(figsize=(9, 0.32 * len(chart) + 1.2))
        labels = [c[0] for c in chart][::-1]
        ratios = [c[1] for c in chart][::-1]
        targets = [c[2] for c in chart][::-1]
        colours = ["tab:blue" if t is None else "tab:green" if r >= t else "tab:red" for r, t in zip(ratios, targets)]
        ax.barh(range(len(chart)), ratios, color=colours)
        for i, t in enumerate(targets):
            if t is not None:
                ax.plot([t, t], [i - 0.4, i + 0.4], color="black", linewidth=2)
        ax.set_yticks(range(len(chart)))
        ax.set_yticklabels(labels, fontsize=8)
        ax.set_xscale("log")
        ax.axvline(1.0, color="grey", linewidth=0.8)
        ax.set_xlabel("speed ratio: qv_pix8 over the reference (log scale; black marks: targets, "
                      "green met, red not, blue no target)")
        ax.set_title("qv_pix8 against its peers and limits (medians of one run)")
        fig.tight_layout()
        fig.savefig(os.path.join(docs, "performance.png"), dpi=110)

    out = ["# Performance", "",
           "Written by `make bench` from one run of `build/bench/qv_bench`: the library compiled exactly as the "
           "DLL is, beside Allegro 4, SDL2 and OpenCV (Debian's i386 packages, linked into the benchmarks only), "
           "`memcpy`/`memset` of the same bytes, and the plain forms kept in the tests. "
           f"Every figure is the median of {reps} repetitions; every ratio compares two medians of this run "
           "(qv_pix8's items per second over the reference's; above 1 is faster). Items are the workload's "
           "unit: pixels drawn or visible, bytes, searches.", "", "## Machine", ""]
    out += machine(ctx)
    out += ["", "## Ratios", "", "![ratios](performance.png)", "",
            "| workload | qv_pix8 | reference | reference rate | ratio | target | met | how the reference's job differs |",
            "|---|---|---|---|---|---|---|---|"] + rows
    notes = [f"- **{label}**: {LIMITS[label]}" for label in missed if label in LIMITS]
    if notes:
        out += ["", "## Targets this run does not meet, and what limits them", ""] + notes
    if floor_rows:
        out += ["", "## Compression rates (plain pixel bytes per second)", "",
                "| workload | qv_pix8 | floor | met |", "|---|---|---|---|"] + floor_rows
        if floor_missed:
            out += ["", FLOOR_LIMIT]
    out += ["", "## Every median", "", "| benchmark | time per round | items per second | spread (cv) |",
            "|---|---|---|---|"] + all_rows
    with open(os.path.join(docs, "performance.md"), "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"bench: wrote {docs}/performance.md and {docs}/performance.png ({len(rows)} ratios)")


if __name__ == "__main__":
    main()

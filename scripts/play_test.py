"""play_test.py: the playground's own tests, run through Wine.

  play_test.py results EXE SCRIPT EXPECTED   printed results equal EXPECTED
  play_test.py bad EXE TABLE                 every bad script is refused
  play_test.py picture EXE SCRIPT            each picture shows its dump
  play_test.py exits EXE                     exit status of the other failures

Pictures are checked against the layout that play/picture.h describes,
worked out here on its own: cells of the entry's colour, the faint grid from
scale 4 up, and the strip of used entries. The scripts use the grey palette,
where entry i is (i, i, i)."""
import os
import re
import subprocess
import sys
import tempfile

from png_read import first_difference, read_png

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "wine-run.sh")
BACKGROUND = (224, 224, 224)


def run(exe, script, cwd):
    p = subprocess.run(["bash", WINE_RUN, exe, script], cwd=cwd, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout.replace("\r", ""), p.stderr.replace("\r", "")


def results(exe, script, expected):
    with tempfile.TemporaryDirectory() as tmp:
        rc, out, err = run(exe, os.path.abspath(script), tmp)
    want = open(expected).read()
    if rc != 0 or out != want:
        sys.stdout.write(f"exit {rc}, stderr:\n{err}\n")
        for i, (a, b) in enumerate(zip(out.splitlines() + [""] * 999, want.splitlines())):
            if a != b:
                print(f"output line {i + 1}: got '{a}'\n{' ' * (len(str(i + 1)) + 13)}expected '{b}'")
                break
        return 1
    return 0


def read_table(path):
    """Cases apart by lines of '---': script lines, then '>' lines with the
    messages expected on stderr; '## ' lines are the table's own notes."""
    cases, script, messages = [], [], []
    for line in open(path).read().splitlines() + ["---"]:
        if line.startswith("## "):
            continue
        if line == "---":
            if script or messages:
                cases.append(("\n".join(script) + "\n", messages))
            script, messages = [], []
        elif line.startswith("> "):
            messages.append(line[2:])
        else:
            script.append(line)
    return cases


def bad(exe, table):
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for n, (text, messages) in enumerate(read_table(table), 1):
            with open(os.path.join(tmp, "case.qvs"), "w") as f:
                f.write(text)
            rc, out, err = run(exe, "case.qvs", tmp)
            lines = err.splitlines()
            summary = f"case.qvs: {len(messages)} bad line{'s' if len(messages) > 1 else ''}, nothing run"
            if rc != 2 or out != "" or lines != messages + [summary]:
                print(f"case {n} ({messages[0] if messages else '?'}): exit {rc}, stdout '{out}', stderr {lines}")
                failed += 1
    return 1 if failed else 0


def faint(c):
    return tuple((7 * v + 128) // 8 for v in c)


def expected_picture(dump, scale):
    h, w = len(dump), len(dump[0])
    used = sorted({v for row in dump for v in row})
    swatch = max(scale, 6)
    width = max(w * scale, min(len(used), 16) * (swatch + 1))
    per_row = width // (swatch + 1)
    top = h * scale + scale
    height = top + (len(used) + per_row - 1) // per_row * (swatch + 1)
    rows = [[BACKGROUND] * width for _ in range(height)]
    for y in range(h * scale):
        for x in range(w * scale):
            c = (dump[y // scale][x // scale],) * 3
            grid = scale >= 4 and (x % scale == scale - 1 or y % scale == scale - 1)
            rows[y][x] = faint(c) if grid else c
    for k, v in enumerate(used):
        x0, y0 = k % per_row * (swatch + 1), top + k // per_row * (swatch + 1)
        for y in range(y0, y0 + swatch):
            for x in range(x0, x0 + swatch):
                rows[y][x] = (v, v, v)
    return width, height, rows


def picture(exe, script):
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        rc, out, err = run(exe, os.path.abspath(script), tmp)
        if rc != 0:
            print(f"exit {rc}: {err}")
            return 1
        dump, pictures = None, 0
        for line in out.splitlines():
            m = re.match(r"line \d+: png (\S+) scale (\d+), (\d+) x (\d+)$", line)
            if line.startswith("line ") and " dump " in line:
                dump = []
            elif line.startswith(" ") and dump is not None:
                dump.append([int(v, 16) for v in line.split()])
            elif m:
                want = expected_picture(dump, int(m.group(2)))
                got = read_png(os.path.join(tmp, m.group(1)))
                diff = first_difference(got, want)
                if diff or (got[0], got[1]) != (int(m.group(3)), int(m.group(4))):
                    print(f"{m.group(1)}: {diff or 'printed size differs'}")
                    failed += 1
                pictures += 1
        if pictures == 0:
            print("no picture written")
            return 1
    return 1 if failed else 0


# (arguments, exit status, last line of stderr, stdout); ok.qvs draws a pixel
# and then writes a picture into a folder that does not exist.
EXITS = [
    (["ok.qvs", "ok.qvs"], 1, "usage: qv_play [--dll PATH] [--out DIR] SCRIPT", ""),
    (["missing.qvs"], 1, "cannot read missing.qvs", ""),
    (["--dll", "missing.dll", "ok.qvs"], 4, "cannot load missing.dll", ""),
    (["ok.qvs"], 3, "line 3: cannot write ./no/such/folder.png", "line 2: qv_pset8 @screen 0 0 1 = 0\n"),
]


def exits(exe):
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "ok.qvs"), "w") as f:
            f.write("screen 4 4\nqv_pset8 @screen 0 0 1\npng no/such/folder.png\n")
        for args, status, message, output in EXITS:
            p = subprocess.run(["bash", WINE_RUN, exe] + args, cwd=tmp, capture_output=True, text=True, timeout=120)
            err = p.stderr.replace("\r", "").strip().splitlines()
            out = p.stdout.replace("\r", "")
            if p.returncode != status or not err or err[-1] != message or out != output:
                print(f"{args}: exit {p.returncode}, stderr {err}, stdout '{out}'; expected exit {status}, '{message}'")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    mode, args = sys.argv[1], sys.argv[2:]
    sys.exit({"results": results, "bad": bad, "picture": picture, "exits": exits}[mode](*args))

"""play_test.py: the playground's own tests, run through Wine.

  play_test.py results EXE SCRIPT EXPECTED   printed results equal EXPECTED,
                                             the script read in each encoding
  play_test.py bad EXE TABLE                 every bad script is refused
  play_test.py picture EXE SCRIPT            each picture shows its dump
  play_test.py exits EXE                     exit status and messages of the
                                             other failures
  play_test.py checked EXE DLL SCRIPT EXPECTED  the same with the checked DLL,
                                             its lines under each call

Pictures are checked against the layout that play/picture.h describes,
worked out on its own in picture_model.py. The scripts use the grey palette,
where entry i is (i, i, i)."""
import os
import re
import subprocess
import sys
import tempfile

from picture_model import expected_picture
from png_read import first_difference, read_png

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "wine-run.sh")


def run(exe, script, cwd):
    p = subprocess.run(["bash", WINE_RUN, exe, script], cwd=cwd, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stdout.replace("\r", ""), p.stderr.replace("\r", "")


# The encodings a script may come in: as written, with a UTF-8 byte-order
# mark, and UTF-16 with its mark in either byte order (what Windows
# PowerShell's `>` writes).
ENCODINGS = [
    ("UTF-8", lambda t: t.encode()),
    ("UTF-8 with its mark", lambda t: b"\xef\xbb\xbf" + t.encode()),
    ("UTF-16LE", lambda t: b"\xff\xfe" + t.encode("utf-16-le", "surrogatepass")),
    ("UTF-16BE", lambda t: b"\xfe\xff" + t.encode("utf-16-be", "surrogatepass")),
]


def results(exe, script, expected):
    want = open(expected).read()
    text = open(script, encoding="utf-8").read()
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, encode in ENCODINGS:
            with open(os.path.join(tmp, "script.qvs"), "wb") as f:
                f.write(encode(text))
            rc, out, err = run(exe, "script.qvs", tmp)
            if rc == 0 and out == want:
                continue
            failed += 1
            sys.stdout.write(f"{name}: exit {rc}, stderr:\n{err}\n")
            for i, (a, b) in enumerate(zip(out.splitlines() + [""] * 999, want.splitlines())):
                if a != b:
                    print(f"output line {i + 1}: got '{a}'\n{' ' * (len(str(i + 1)) + 13)}expected '{b}'")
                    break
    return 1 if failed else 0


def checked(exe, dll, script, expected):
    """Addresses change from build to build: each is compared as 0x... ."""
    with tempfile.TemporaryDirectory() as tmp:
        p = subprocess.run(["bash", WINE_RUN, exe, "--dll", os.path.abspath(dll), os.path.abspath(script)], cwd=tmp,
                           capture_output=True, text=True, timeout=120)
    out = re.sub(r"0x[0-9A-F]{8}", "0x...", p.stdout.replace("\r", ""))
    want = open(expected).read()
    if p.returncode != 0 or out != want:
        print(f"exit {p.returncode}, stderr:\n{p.stderr}\noutput:\n{out}")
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
                want = expected_picture(dump, int(m.group(2)))[:3]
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


USAGE = re.escape("usage: qv_play [--dll PATH] [--out DIR] SCRIPT")
# The files the cases run: ok.qvs draws a pixel and then writes a picture
# into a folder that does not exist; fault.qvs hands the release DLL a
# record at 0x7FFF0000, the no-access block below 2 GB that a program
# without a large address space never has mapped, then a call that must
# not run. The UTF-16 scripts echo letters beyond ASCII (and a lone
# surrogate, which becomes U+FFFD) in their messages.
NON_ASCII = "screen 4 4 s\u00e9pia\U0001F600\nscreen 4 4 \ud800\n"
FILES = {
    "ok.qvs": b"screen 4 4\nqv_pset8 @screen 0 0 1\npng no/such/folder.png\n",
    "fault.qvs": b"screen 4 4\nqv_pset8 @screen 0 0 1\nqv_pset8 0x7FFF0000 0 0 1\nqv_pget8 @screen 0 0 0\n",
    "le.qvs": ENCODINGS[2][1](NON_ASCII),
    "be.qvs": ENCODINGS[3][1](NON_ASCII),
    "odd.qvs": ENCODINGS[2][1]("screen 4 4\n") + b"\n",
    "plain16.qvs": "screen 4 4\n".encode("utf-16-le"),
    "zero.qvs": b"screen 4 4\nqv_pset8 @screen 0 0 1\x00\n",
}
NON_ASCII_MESSAGES = [
    "line 1: unknown palette s\u00e9pia\U0001F600 \\(the palettes are grey, xterm\\)",
    "line 2: unknown palette \ufffd \\(the palettes are grey, xterm\\)",
]
HEX = "0x[0-9a-f]{8}"
PSET_LINE = "line 2: qv_pset8 @screen 0 0 1 = 0\n"
# The help ends with the 28 commands, five a line.
HELP = r"usage: qv_play .*\nThe commands:(\n  (qv_\w+ ){4}qv_\w+){5}\n  (qv_\w+ ){2}qv_\w+\n"
# (arguments, exit status, the lines of stderr as patterns, stdout as a
# pattern)
EXITS = [
    (["--help"], 0, [], HELP),
    ([], 1, [USAGE], ""),
    (["ok.qvs", "ok.qvs"], 1, ["one script at a time: ok.qvs, then ok.qvs", USAGE], ""),
    (["--dl", "x.dll", "ok.qvs"], 1, [re.escape("unknown option --dl (the options are --dll PATH, --out DIR, --help)"),
                                     USAGE], ""),
    (["ok.qvs", "--out"], 1, ["--out needs a value", USAGE], ""),
    (["missing.qvs"], 1, ["cannot read missing.qvs"], ""),
    (["odd.qvs"], 1, [re.escape("cannot read odd.qvs: UTF-16 (it starts with a UTF-16 byte-order mark) of an odd "
                                "length, 25 bytes")], ""),
    (["plain16.qvs"], 1, [re.escape("cannot read plain16.qvs: a NUL byte on line 1 (UTF-16 is read only with its "
                                    "byte-order mark)")], ""),
    (["zero.qvs"], 1, [re.escape("cannot read zero.qvs: a NUL byte on line 2 (UTF-16 is read only with its "
                                "byte-order mark)")], ""),
    (["le.qvs"], 2, NON_ASCII_MESSAGES + ["le.qvs: 2 bad lines, nothing run"], ""),
    (["be.qvs"], 2, NON_ASCII_MESSAGES + ["be.qvs: 2 bad lines, nothing run"], ""),
    (["--dll", "missing.dll", "ok.qvs"], 4, ["cannot load missing.dll"], ""),
    (["ok.qvs"], 3, [re.escape("line 3: cannot write ./no/such/folder.png")], re.escape(PSET_LINE)),
    (["fault.qvs"], 6, [f"line 3: qv_pset8 faulted at {HEX} \\(qv_pix8\\.dll\\+0x[0-9a-f]+\\): "
                        f"access violation reading 0x7fff00[0-9a-f]{{2}}"], re.escape(PSET_LINE)),
]


def exits(exe):
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, data in FILES.items():
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(data)
        for args, status, patterns, output in EXITS:
            p = subprocess.run(["bash", WINE_RUN, exe] + args, cwd=tmp, capture_output=True, timeout=120)
            err = p.stderr.decode("utf-8", "replace").replace("\r", "").splitlines()
            out = p.stdout.decode("utf-8", "replace").replace("\r", "")
            matched = len(err) == len(patterns) and all(re.fullmatch(m, e) for m, e in zip(patterns, err))
            if p.returncode != status or not matched or not re.fullmatch(output, out, re.DOTALL):
                print(f"{args}: exit {p.returncode}, stderr {err}, stdout '{out}'; expected exit {status}, {patterns}")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    mode, args = sys.argv[1], sys.argv[2:]
    sys.exit({"results": results, "bad": bad, "picture": picture, "exits": exits, "checked": checked}[mode](*args))

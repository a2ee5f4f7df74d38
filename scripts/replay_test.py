"""replay_test.py: recordings of the checked DLL, replayed by the playground.

  replay_test.py demo WIN32 WORK    the demo host recorded, replayed through both
                                    DLLs; a copy with one word changed fails there
  replay_test.py host WIN32 WORK    the test host (three screens, slots between them,
                                    its own pixels and colours, a dialog) recorded and
                                    replayed; recording changes no result or pixel,
                                    also at its size bound and with a folder it
                                    cannot write
  replay_test.py page WIN32 WORK    the page of pictures in headless Chromium: its
                                    first and last pictures show the screens the
                                    recording says, with the changed pixels outlined

WIN32 is the cross build's folder; WORK a scratch folder, emptied first."""
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

from picture_model import expected_picture

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "wine-run.sh")
OUTLINE = (255, 0, 255)


def win(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(args, env=None, timeout=600):
    e = dict(os.environ)
    e.update(env or {})
    p = subprocess.run(["bash", WINE_RUN] + args, capture_output=True, text=True, timeout=timeout, env=e)
    return p.returncode, p.stdout.replace("\r", ""), p.stderr.replace("\r", "")


def replay(w32, dll, folder, *extra):
    return wine([os.path.join(w32, "qv_play.exe"), "--dll", win(os.path.join(w32, dll))] + list(extra) + [win(folder)])


def call_lines(folder):
    """The script's line numbers of its calls, in order."""
    lines = open(os.path.join(folder, "script.qvs")).read().split("\n")
    return [i + 1 for i, l in enumerate(lines) if l.startswith("qv_")], lines


def expect_clean(w32, dll, folder, problems):
    rc, out, err = replay(w32, dll, folder)
    calls = len(call_lines(folder)[0])
    last = out.strip().splitlines()[-1] if out.strip() else ""
    m = re.match(r"replay: (\d+) calls and (\d+) screens checked, every result and every screen byte as recorded$", last)
    if rc != 0 or not m or int(m.group(1)) != calls or int(m.group(2)) == 0:
        problems.append(f"{dll}: exit {rc}, {calls} calls in the script, last line '{last}', stderr {err[-400:]}")
    return out


def demo(w32, work):
    problems = []
    rec, plain, recorded = (os.path.join(work, n) for n in ("rec", "plain", "recorded"))
    for d in (plain, recorded):
        os.makedirs(d)
    host = os.path.join(w32, "demo", "demo_host.exe")
    wine([host, os.path.join(w32, "qv_pix8.dll"), win(plain)])
    rc, out, err = wine([host, os.path.join(w32, "qv_pix8_checked.dll"), win(recorded)], {"QV_PIX8_RECORD": win(rec)})
    if rc != 0:
        problems.append(f"the recorded demo: exit {rc}: {out[-300:]} {err[-300:]}")
    if open(os.path.join(plain, "showcase.png"), "rb").read() != open(os.path.join(recorded, "showcase.png"), "rb").read():
        problems.append("the demo drew another picture with recording on")
    for dll in ("qv_pix8.dll", "qv_pix8_checked.dll"):
        expect_clean(w32, dll, rec, problems)
    # one word changed, in the middle of the run: the colour of a line
    calls, lines = call_lines(rec)
    lined = [n for n in calls if lines[n - 1].startswith("qv_line8 ")]
    n = lined[len(lined) // 2]
    words = lines[n - 1].split(" ")
    words[4] = str((int(words[4]) + 1) % 256)
    lines[n - 1] = " ".join(words)
    altered = os.path.join(work, "altered")
    shutil.copytree(rec, altered)
    open(os.path.join(altered, "script.qvs"), "w").write("\n".join(lines))
    rc, out, err = replay(w32, "qv_pix8.dll", altered)
    first = out.splitlines()[0] if out else ""
    if rc != 5 or not first.startswith(f"line {n}: {lines[n - 1]}: screen 1 differs from the recording"):
        problems.append(f"the altered copy (line {n}): exit {rc}, output {out[:400]!r}")
    return problems


def log_lines(path):
    """The recorder's lines in a log: kinds 121 and above."""
    return [l for l in open(path).read().replace("\r", "").splitlines() if re.match(r"#12\d warning: ", l)] \
        if os.path.exists(path) else []


def host(w32, work):
    problems = []
    exe = os.path.join(w32, "tests", "record_host.exe")
    checked = os.path.join(w32, "qv_pix8_checked.dll")
    outputs = {"release": wine([exe, os.path.join(w32, "qv_pix8.dll")])[1], "checked": wine([exe, checked])[1]}
    rec = os.path.join(work, "rec")
    outputs["recording"] = wine([exe, checked], {"QV_PIX8_RECORD": win(rec)})[1]
    blocker = os.path.join(work, "a-file")
    open(blocker, "w").write("a file, not a folder\n")
    log = os.path.join(work, "unwritable.log")
    outputs["unwritable"] = wine([exe, checked], {"QV_PIX8_RECORD": win(os.path.join(blocker, "rec")),
                                                  "QV_PIX8_LOG": win(log)})[1]
    if len(set(outputs.values())) != 1 or "digest" not in outputs["release"]:
        problems.append(f"recording changed what the host saw: {outputs}")
    said = log_lines(log)
    if len(said) != 1 or not said[0].startswith("#122 warning: nothing is recorded: cannot write into ") or \
            "called from" in said[0] or os.path.exists(os.path.join(blocker, "rec")):
        problems.append(f"an unwritable folder: the log says {said}")
    for dll in ("qv_pix8.dll", "qv_pix8_checked.dll"):
        out = expect_clean(w32, dll, rec, problems)
        if 'qv_dialog 0 0 0 @buffer answered from the recording: -1, "C:\\windows\\win.ini"' not in out:
            problems.append(f"{dll}: the dialog was not answered from the recording: {out[:300]!r}")
    script = open(os.path.join(rec, "script.qvs")).read()
    for want in ("# refused, not replayed: qv_pset8(0x00000000, 1, 1, 1) = -1",
                 "# not replayed, its text cannot be written as a text line: qv_dialog_setprm(1,",
                 "load-screen 6 ", "@screen4"):
        if want not in script:
            problems.append(f"the recording lacks '{want}'")
    # the size bound, on the demo's long run: one line, a script that stops
    # whole, a folder within the bound, and the same picture
    bounded, pictures = os.path.join(work, "bounded"), os.path.join(work, "pictures")
    os.makedirs(pictures)
    log = os.path.join(work, "bounded.log")
    rc, out, _ = wine([os.path.join(w32, "demo", "demo_host.exe"), checked, win(pictures)],
                      {"QV_PIX8_RECORD": win(bounded), "QV_PIX8_RECORD_LIMIT": "2", "QV_PIX8_LOG": win(log)})
    said = log_lines(log)
    size = sum(os.path.getsize(os.path.join(bounded, f)) for f in os.listdir(bounded))
    last = open(os.path.join(bounded, "script.qvs")).read().rstrip("\n").splitlines()[-1]
    if rc != 0 or len(said) != 1 or not re.match(r"#121 warning: qv_\w+\(.*\): the recording into .* stops after \d+ "
                                                  r"calls: it reached its bound of 2 MiB .* \(called from 0x[0-9A-F]{8}\)$",
                                                  said[0]) or size > 2 << 20 or \
            not last.startswith("# the recording stops here: it reached its bound of 2 MiB"):
        problems.append(f"the bound: exit {rc}, log {said}, {size} bytes, last line '{last}'")
    expect_clean(w32, "qv_pix8.dll", bounded, problems)
    return problems


def read_any_png(path):
    """(w, h, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG, any filters."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    assert depth == 8 and colour in (2, 6), "an 8-bit RGB or RGBA picture"
    n = 3 if colour == 2 else 4
    raw, stride, prev, rows = zlib.decompress(idat), n * w, bytearray(n * w), []
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b, c = prev[i], prev[i - n] if i >= n else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k] for k in range(stride) if n == 3 or k % 4 != 3))
        prev = line
    return w, h, rows


def screens_at(folder, wanted):
    """{call: (w, h, before, after)} of the calls wanted, from the captures
    and the changes file: each screen's body (colour table, pixels)."""
    data = open(os.path.join(folder, "changes.bin"), "rb").read()
    records, at = {}, 8
    while at < len(data):
        call, screen, runs = struct.unpack_from("<3I", data, at)
        at += 12
        rs = []
        for _ in range(runs):
            off, length = struct.unpack_from("<2I", data, at)
            rs.append((off, data[at + 8:at + 8 + length]))
            at += 8 + length
        records[call] = (screen, rs)
    state, sizes, calls, found = {}, {}, 0, {}
    for line in open(os.path.join(folder, "script.qvs")).read().split("\n"):
        words = line.split()
        if words and words[0] == "load-screen":
            blob = open(os.path.join(folder, words[2]), "rb").read()
            _, _, w, h = struct.unpack_from("<4sIII", blob)
            state[int(words[1])], sizes[int(words[1])] = bytearray(blob[16:]), (w, h)
        elif words and words[0].startswith("qv_"):
            calls += 1
            if calls in records:
                screen, rs = records[calls]
                before = bytes(state[screen])
                for off, b in rs:
                    state[screen][off:off + len(b)] = b
                if calls in wanted:
                    found[calls] = sizes[screen] + (before, bytes(state[screen]))
    return found


def step_picture(w, h, before, after):
    """The page's picture of a step, worked out from play/steps_page.h and
    play/picture.h on their own."""
    scale = max(1, min(8, 1280 // max(w, h)))
    table, bits = after[:1024], after[1024:]
    index = lambda x, y: x + w * (h - 1 - y)
    cells = [[bits[index(x, y)] for x in range(w)] for y in range(h)]
    _, _, px, left, top = expected_picture(cells, scale, lambda i: (table[4 * i + 2], table[4 * i + 1], table[4 * i]))
    changed = lambda x, y: 0 <= x < w and 0 <= y < h and before[1024 + index(x, y)] != bits[index(x, y)]
    cells = [(x, y) for y in range(h) for x in range(w) if changed(x, y)]
    if scale >= 4:
        for x, y in cells:
            for dx, dy, xs, ys in ((-1, 0, [0], range(scale)), (1, 0, [scale - 1], range(scale)),
                                   (0, -1, range(scale), [0]), (0, 1, range(scale), [scale - 1])):
                if not changed(x + dx, y + dy):
                    for i in xs:
                        for j in ys:
                            px[top + y * scale + j][left + x * scale + i] = OUTLINE
    elif cells:
        l, t = min(c[0] for c in cells) * scale - 1, min(c[1] for c in cells) * scale - 1
        r, b = (max(c[0] for c in cells) + 1) * scale, (max(c[1] for c in cells) + 1) * scale
        for x in range(l, r + 1):
            for y in range(t, b + 1):
                if (x in (l, r) or y in (t, b)) and 0 <= x < w * scale and 0 <= y < h * scale:
                    px[top + y][left + x] = OUTLINE
    return [bytes(v for p in row for v in p) for row in px]


def find(shot, picture):
    """Where the picture lies in the screenshot, pixel for pixel; or None."""
    _, sh, rows = shot
    for y in range(sh - len(picture) + 1):
        x3 = rows[y].find(picture[0])
        while x3 >= 0:
            if x3 % 3 == 0 and all(rows[y + k][x3:x3 + len(p)] == p for k, p in enumerate(picture)):
                return x3 // 3, y
            x3 = rows[y].find(picture[0], x3 + 1)
    return None


def page(w32, work):
    problems = []
    rec, steps = os.path.join(work, "rec"), os.path.join(work, "steps")
    wine([os.path.join(w32, "tests", "record_host.exe"), os.path.join(w32, "qv_pix8_checked.dll")],
         {"QV_PIX8_RECORD": win(rec)})
    rc, out, err = replay(w32, "qv_pix8.dll", rec, "--steps", win(steps), "--steps-max", "6")
    html = open(os.path.join(steps, "index.html")).read() if os.path.exists(os.path.join(steps, "index.html")) else ""
    entries = [(int(c), int(s)) for c, s in re.findall(r'data-call="(\d+)" data-screen="(\d+)"', html)]
    if rc != 0 or len(entries) < 2 or "<script" in html or "http" in html:
        return [f"the page: exit {rc}, {len(entries)} entries, {err[-300:]}"]
    states = screens_at(rec, {entries[0][0], entries[-1][0]})
    profile = os.path.join(work, "chromium")
    shot = os.path.join(work, "shot.png")
    cmd = ["chromium", "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}", "--hide-scrollbars",
           "--force-device-scale-factor=1", "--force-color-profile=srgb", "--window-size=800,6000",
           f"--screenshot={shot}", "file://" + os.path.abspath(os.path.join(steps, "index.html"))]
    if os.getuid() == 0:
        cmd.insert(1, "--no-sandbox")
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    if p.returncode != 0 or not os.path.exists(shot):
        return [f"chromium: exit {p.returncode}: {p.stderr[-500:]}"]
    picture = read_any_png(shot)
    where = []
    for which, (call, _) in (("first", entries[0]), ("last", entries[-1])):
        at = find(picture, step_picture(*states[call]))
        if at is None:
            problems.append(f"the {which} picture (call {call}) is not on the page as expected")
        where.append(at)
    if not problems and where[0][1] >= where[1][1]:
        problems.append(f"the first picture at {where[0]} is not above the last at {where[1]}")
    return problems


def main():
    what, w32, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    problems = {"demo": demo, "host": host, "page": page}[what](w32, work)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

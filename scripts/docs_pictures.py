"""docs_pictures.py: the pictures of docs/commands.md, drawn by the DLL.

  docs_pictures.py docs EXE          redraws docs/pictures (make docs)
  docs_pictures.py check EXE DIR     draws them into DIR and compares

Every script docs/scripts/NAME.qvs is run through the playground; the check
fails, naming the picture and its first differing pixel, when a committed
picture differs from the one drawn now, is missing, or is drawn by no
script, and when commands.md does not show a script or one of its
pictures. A script that draws no picture is shown with what it prints
("prints" and a text block after the script), which must be what the
playground prints now."""
import os
import re
import shutil
import subprocess
import sys

from png_read import first_difference, read_png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = os.path.join(ROOT, "docs", "scripts")
PICTURES = os.path.join(ROOT, "docs", "pictures")
REFERENCE = os.path.join(ROOT, "docs", "commands.md")
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")


def render(exe, out):
    """Runs every script with its pictures going to out; returns
    {picture: (script, scale)}, {script: what it printed} and a list of
    problems."""
    os.makedirs(out, exist_ok=True)
    drawn, printed, problems = {}, {}, []
    for name in sorted(os.listdir(SCRIPTS)):
        if not name.endswith(".qvs"):
            continue
        p = subprocess.run(["bash", WINE_RUN, exe, "--out", out, os.path.join(SCRIPTS, name)],
                           capture_output=True, text=True, timeout=120)
        if p.returncode != 0:
            problems.append(f"{name}: exit {p.returncode}: {p.stderr.strip()}")
        printed[name] = p.stdout.replace("\r", "")
        for m in re.finditer(r"png (\S+) scale (\d+),", p.stdout):
            drawn[m.group(1)] = (name, int(m.group(2)))
    return drawn, printed, problems


def shown(drawn, printed):
    """Problems of the reference: a script not shown whole in a text block,
    a picture it does not link, lines beside a picture that its script
    does not hold, or a script without a picture whose printed results the
    reference does not show as the playground prints them."""
    text = open(REFERENCE).read()
    problems = []
    pictured = {s for s, _ in drawn.values()}
    for name in sorted(printed):
        body = open(os.path.join(SCRIPTS, name)).read()
        block = "```text\n" + body + "```"
        if block not in text:
            problems.append(f"commands.md does not show docs/scripts/{name} as it is")
            continue
        if name in pictured:
            continue
        m = re.search(re.escape(block) + r"\n\nprints\n\n```text\n(.*?)```", text, re.S)
        if not m:
            problems.append(f"commands.md shows docs/scripts/{name}, which draws no picture, without what it prints")
        elif m.group(1) != printed[name]:
            problems.append(f"commands.md: what docs/scripts/{name} prints differs; it prints now:\n{printed[name]}")
    for picture in sorted(drawn):
        if f"(pictures/{picture})" not in text:
            problems.append(f"commands.md does not show pictures/{picture}")
    # An excerpt beside a picture must be lines of the script that drew it.
    for m in re.finditer(r"\(pictures/(\S+?)\)\n(?:!\[.*\n)*\n```text\n(.*?)```", text, re.S):
        picture, lines = m.group(1), m.group(2).splitlines()
        if picture not in drawn:
            problems.append(f"commands.md shows pictures/{picture}, which no script draws")
            continue
        script = open(os.path.join(SCRIPTS, drawn[picture][0])).read().splitlines()
        for line in lines:
            if not line.startswith("#") and line not in script:
                problems.append(f"commands.md beside pictures/{picture}: '{line}' is not in {drawn[picture][0]}")
    return problems


def docs(exe):
    for name in os.listdir(PICTURES) if os.path.isdir(PICTURES) else []:
        if name.endswith(".png"):
            os.remove(os.path.join(PICTURES, name))
    drawn, printed, problems = render(exe, PICTURES)
    problems += shown(drawn, printed)
    for p in problems:
        print(p)
    print(f"{len(drawn)} pictures in docs/pictures")
    return 1 if problems else 0


def check(exe, out):
    shutil.rmtree(out, ignore_errors=True)
    drawn, printed, problems = render(exe, out)
    for picture, (script, scale) in sorted(drawn.items()):
        committed = os.path.join(PICTURES, picture)
        if not os.path.exists(committed):
            problems.append(f"{picture} ({script}): not committed; run make docs")
            continue
        diff = first_difference(read_png(os.path.join(out, picture)), read_png(committed))
        if diff:
            m = re.match(r"first differing pixel \((\d+), (\d+)\)", diff)
            where = f" (screen pixel ({int(m.group(1)) // scale}, {int(m.group(2)) // scale}) if in the image)" if m else ""
            problems.append(f"{picture} ({script}): {diff}{where}; drawn now: {os.path.join(out, picture)}")
    for name in sorted(os.listdir(PICTURES)):
        if name.endswith(".png") and name not in drawn:
            problems.append(f"{name}: committed but drawn by no script")
    problems += shown(drawn, printed)
    for p in problems:
        print(p)
    print(f"{len(drawn)} pictures compared, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    mode, args = sys.argv[1], sys.argv[2:]
    sys.exit({"docs": docs, "check": check}[mode](*args))

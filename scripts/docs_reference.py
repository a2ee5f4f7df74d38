"""docs_reference.py: the command reference and the host notes, checked
against the header, the export list and the DLL.

  docs_reference.py structure              the reference's parts (no Wine)
  docs_reference.py examples WIN32 WORK    its C, compiled and run (Wine)

structure: the index names every exported command once, with its ordinal
and a link, in the order of the sections; each section opens with its
summary and ordinal, has a table of its four words and one of its results
(every name a constant of qv_pix8.h whose negation is the result shown), a
"see also" line of links to sections, and a link to the low-word table
exactly when that table lists it; the record's table lists the header's
fields at their offsets, and the table of fields each command reads or
writes names those fields and, with the list of commands that take no
record, the 28 commands once each; the screen program in README.txt is the
one in the reference.

examples: the screen program is built with the command line the reference
gives and, with a second thread that reads its window back, run under Wine
(tests/docs/recipe_check.c); every other C example is compiled as C89 with
warnings as errors, and each one shown beside a whole playground script is
run on the screen of that script and must leave the same pixel bytes as
the script run by the playground."""
import concurrent.futures
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REFERENCE = os.path.join(ROOT, "docs", "commands.md")
README = os.path.join(ROOT, "docs", "host-readme.txt")
HEADER = os.path.join(ROOT, "include", "qv_pix8.h")
EXPORTS = os.path.join(ROOT, "src", "exports", "exports.txt")
SCRIPTS = os.path.join(ROOT, "docs", "scripts")
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run.sh")
CC = "i686-w64-mingw32-gcc"
CXX = "i686-w64-mingw32-g++"
C89 = ["-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror"]
RECIPE_START = "/* screen.c:"


def exported():
    """{name: ordinal} of the export list."""
    out = {}
    for line in open(EXPORTS):
        m = re.match(r"^(\d+)\s+([a-z0-9_]+)", line)
        if m:
            out[m.group(2)] = int(m.group(1))
    return out


def constants():
    """{name: value} of the header's reported values."""
    return {m.group(1): int(m.group(2)) for m in re.finditer(r"^#define (QV_[A-Z0-9_]+) (-?\d+)\b", open(HEADER).read(), re.M)}


def header_fields():
    """[(offset, field)] of the record as the header's layout checks give
    them, in order."""
    body = open(HEADER).read()
    return [(int(m.group(2), 16), m.group(1))
            for m in re.finditer(r"^QV_LAYOUT_CHECK\((\w+), offsetof\(qv_screen_rec, \1\) == (0x[0-9A-F]+)\);", body, re.M)]


def sections(text):
    """[(heading, body)] of the second-level sections."""
    parts = re.split(r"^## (.*)$", text, flags=re.M)
    return [(parts[i].strip(), parts[i + 1]) for i in range(1, len(parts), 2)]


def command_of(heading):
    m = re.fullmatch(r"`(qv_[a-z0-9_]+)`", heading)
    return m.group(1) if m else None


def table(body, header):
    """The rows (lists of cells) of the table whose header row starts with
    `header`, or None."""
    lines = body.split("\n")
    for i, line in enumerate(lines):
        if line.startswith(header):
            rows = []
            for row in lines[i + 2:]:
                if not row.startswith("|"):
                    break
                rows.append([c.strip() for c in row.strip().strip("|").split("|")])
            return [c.strip() for c in line.strip().strip("|").split("|")], rows
    return None


def blocks(body):
    """[(language, text)] of the fenced blocks, in order."""
    return [(m.group(1), m.group(2)) for m in re.finditer(r"^```(\w*)\n(.*?)^```$", body, re.M | re.S)]


def number(cell):
    """A result cell as an integer: "−1" is -1; None for ranges and forms."""
    m = re.fullmatch(r"[−-]?\d+", cell.replace(" ", ""))
    return int(cell.replace("−", "-").replace(" ", "")) if m else None


def readme_recipe():
    """The program in README.txt: the indented block from its first line."""
    lines = open(README).read().split("\n")
    for i, line in enumerate(lines):
        if line.strip().startswith(RECIPE_START):
            out = []
            for row in lines[i:]:
                if row and not row.startswith("    "):
                    break
                out.append(row[4:])
            while out and out[-1] == "":
                out.pop()
            return "\n".join(out) + "\n"
    return None


def reference_recipe(text):
    for lang, body in blocks(text):
        if lang == "c" and body.startswith(RECIPE_START):
            return body
    return None


def check_structure():
    text = open(REFERENCE).read()
    exports, names = exported(), constants()
    problems = []
    secs = sections(text)
    commands = [c for c in (command_of(h) for h, _ in secs) if c]

    index = dict(secs).get("Index", "")
    listed = re.findall(r"^- \[`(qv_[a-z0-9_]+)`\]\(#(\w+)\) \((\d+)\): \S", index, re.M)
    if [n for n, _, _ in listed] != commands:
        problems.append(f"the index lists {[n for n, _, _ in listed]}, the sections are {commands}")
    for name, anchor, ordinal in listed:
        if anchor != name or exports.get(name) != int(ordinal):
            problems.append(f"index: {name} links #{anchor} with ordinal {ordinal}; exported as {exports.get(name)}")
    if sorted(commands) != sorted(exports):
        problems.append("the sections are not the exported commands, once each")

    low = table(dict(secs).get("Low words", ""), "| command |")
    low_listed = [re.sub(r"`", "", row[0]) for row in low[1]] if low else []
    if not low:
        problems.append("no low-word table")
    for n in low_listed:
        if n not in exports:
            problems.append(f"the low-word table lists {n}, which is not exported")

    for heading, body in secs:
        name = command_of(heading)
        if not name:
            continue
        paras = [p.strip() for p in body.strip().split("\n\n")]
        if not paras or paras[0].startswith(("Ordinal", "|", "```")) or not paras[0].endswith("."):
            problems.append(f"{name}: does not open with its summary")
        if len(paras) < 2 or paras[1] != f"Ordinal {exports.get(name)}.":
            problems.append(f"{name}: the summary is not followed by 'Ordinal {exports.get(name)}.'")
        words = table(body, "| word |")
        if not words or words[0] != ["word", "meaning", "unit", "range", "outside the range"] \
                or [r[0] for r in words[1]] != ["w1", "w2", "w3", "w4"]:
            problems.append(f"{name}: no table of the words w1 ... w4 with meaning, unit, range, outside the range")
        results = table(body, "| result |")
        if not results or results[0] != ["result", "name", "when"] or not results[1]:
            problems.append(f"{name}: no table of results with name and when")
        else:
            for row in results[1]:
                for const in re.findall(r"`(QV_[A-Z0-9_]+)", row[1]):
                    if const not in names and const != "QV_BUTTON_CODE":
                        problems.append(f"{name}: result name {const} is not in qv_pix8.h")
                    elif const in names and number(row[0]) is not None and number(row[0]) != -names[const]:
                        problems.append(f"{name}: result {row[0]} named {const}, which is {names[const]}")
        see = re.search(r"^See also (.*)\.$", body, re.M)
        if not see:
            problems.append(f"{name}: no 'See also' line")
        else:
            for target, anchor in re.findall(r"\[`(qv_[a-z0-9_]+)`\]\(#(\w+)\)", see.group(1)):
                if target != anchor or target not in commands or target == name:
                    problems.append(f"{name}: see also links {target} as #{anchor}")
        if ("(#low-words)" in body) != (name in low_listed):
            problems.append(f"{name}: links the low-word table {'but is not' if name not in low_listed else 'not, but is'} in it")

    record = dict(secs).get("The screen record", "")
    fields = header_fields()
    layout = table(record, "| offset |")
    got = [(int(r[0], 16), r[1].strip("`")) for r in layout[1]] if layout else []
    if got != fields:
        problems.append(f"the record's table gives {got}; the header has {fields}")
    access = table(record, "| command |")
    if not access:
        problems.append("no table of the fields each command reads and writes")
    else:
        head = [c.strip("`") for c in access[0][1:]]
        if head != [f for _, f in fields]:
            problems.append(f"the access table's columns are {head}, the record's fields {[f for _, f in fields]}")
        rows = [r[0].strip("`") for r in access[1]]
        m = re.search(r"The twelve commands not listed \((.*?)\)", record, re.S)
        others = re.findall(r"`(qv_[a-z0-9_]+)`", m.group(1)) if m else []
        if len(others) != 12 or sorted(rows + others) != sorted(exports):
            problems.append(f"the access table's {len(rows)} commands and the {len(others)} without a record are not the 28 once each")
        for r in access[1]:
            if any(c not in ("", "r", "w", "rw") for c in r[1:]) or len(r) != len(head) + 1:
                problems.append(f"access table, {r[0]}: cells other than r, w, rw or blank")

    ours, theirs = reference_recipe(text), readme_recipe()
    if not ours:
        problems.append("the reference shows no screen program")
    elif ours != theirs:
        problems.append("README.txt's screen program differs from the reference's")

    for p in problems:
        print(p)
    print(f"reference: {len(commands)} sections, {len(fields)} fields, {len(problems)} problems")
    return 1 if problems else 0


def run(cmd, **kw):
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=300, **kw)
    return p.returncode, p.stdout.replace("\r", ""), p.stderr.replace("\r", "")


def wine(exe, *args, cwd=None):
    return run(["bash", WINE_RUN, exe, *args], cwd=cwd)


def examples(text):
    """[(section, C text, whole script name or None)]: each C example with
    the script shown after it in its section when that is a whole script."""
    scripts = {n: open(os.path.join(SCRIPTS, n)).read() for n in os.listdir(SCRIPTS) if n.endswith(".qvs")}
    out = []
    for heading, body in sections(text):
        found = blocks(body)
        for i, (lang, code) in enumerate(found):
            if lang != "c" or code.startswith(RECIPE_START):
                continue
            script = None
            for lang2, after in found[i + 1:]:
                if lang2 == "c":
                    break
                if lang2 == "text":
                    script = next((n for n, s in scripts.items() if s == after), None)
                    break
            out.append((heading, code, script))
    return out


def screen_of(script):
    """The words of a script's one screen line, or [] when it makes none."""
    lines = [l.split("#")[0].split() for l in open(os.path.join(SCRIPTS, script))]
    made = [l[1:] for l in lines if l and l[0] == "screen"]
    if len(made) > 1:
        raise ValueError(f"{script} makes {len(made)} screens; an example has one")
    if not made:
        return []
    words = made[0] + ["grey", "0"][len(made[0]) - 2:]
    return words[:4]


def compare_example(pair, win32, work):
    """Runs example n and its script; a problem, or None when both leave the
    same pixels (or, for a script without a screen, the example runs)."""
    n, heading, script = pair
    rc2, got, err2 = wine(os.path.join(work, "example_run.exe"), str(n), *screen_of(script), cwd=work)
    if not screen_of(script):
        return f"{heading}: the C example ends with exit {rc2}: {err2}" if rc2 else None
    with_bytes = os.path.join(work, script)
    open(with_bytes, "w").write(open(os.path.join(SCRIPTS, script)).read() + "bytes\n")
    rc, out, err = wine(os.path.join(win32, "qv_play.exe"), "--out", work, with_bytes)
    want = re.findall(r"^line \d+: (bytes.*)$", out, re.M)
    if rc or rc2 or not want or got.strip() != want[-1].strip():
        return (f"{heading}: the C example leaves other pixels than {script}:\n"
                f"  script:  {want[-1] if want else err}\n  example: {got.strip() or err2}")
    return None


def check_examples(win32, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    text = open(REFERENCE).read()
    problems = []
    dll, implib = os.path.join(win32, "qv_pix8.dll"), os.path.join(win32, "libqv_pix8.dll.a")
    include = ["-I" + os.path.join(ROOT, "include")]

    # The screen program, built the way the reference says, then run with
    # the thread that reads its window back.
    recipe = reference_recipe(text)
    line = re.search(r"`(i686-w64-mingw32-gcc screen\.c[^`]*)`", text)
    if not recipe or not line:
        problems.append("the reference shows no screen program or no mingw line to build it")
    else:
        for f in (HEADER, implib, dll):
            shutil.copy(f, work)
        open(os.path.join(work, "screen.c"), "w").write(recipe)
        rc, out, err = run(shlex.split(" ".join(line.group(1).split())) + C89, cwd=work)
        if rc:
            problems.append(f"the reference's line '{line.group(1)}' does not build screen.c:\n{err}")
        rc, out, err = run([CC, *C89, *include, "-Dmain=recipe_main", "-c", "screen.c", "-o", "screen.o"], cwd=work)
        rc2, out2, err2 = run([CC, *C89, *include, os.path.join(ROOT, "tests", "docs", "recipe_check.c"), "screen.o",
                               implib, "-lgdi32", "-o", "recipe_check.exe"], cwd=work)
        if rc or rc2:
            problems.append(f"the screen program does not build with its check:\n{err}{err2}")
        else:
            rc, out, err = wine(os.path.join(work, "recipe_check.exe"), cwd=work)
            print(out, end="")
            if rc:
                problems.append(f"the screen program: exit {rc}\n{err}")

    # Every other example, as the body of a function of a C89 host.
    found = examples(text)
    source = ["#include <string.h>", "#include <windows.h>", '#include "qv_pix8.h"', "qv_screen_rec screen;"]
    for n, (heading, code, _) in enumerate(found):
        source.append(f"/* {heading} */\nstatic void example_{n}(void)\n{{\n" +
                      "".join("    " + l + "\n" if l else "\n" for l in code.split("\n")[:-1]) + "}")
    source.append("void (*const examples[])(void) = {" + ", ".join(f"example_{n}" for n in range(len(found))) + "};")
    source.append(f"const int example_count = {len(found)};")
    open(os.path.join(work, "examples.c"), "w").write("\n".join(source) + "\n")
    # Examples are parts of a host: a value they leave for the host's next
    # lines is not an unused variable.
    rc, out, err = run([CC, *C89, "-Wno-unused-but-set-variable", "-Wno-unused-variable", *include, "-c",
                        "examples.c", "-o", "examples.o"], cwd=work)
    if rc:
        problems.append(f"the C examples do not compile ({os.path.join(work, 'examples.c')}):\n{err}")
    else:
        # The screen is made by the playground's own code, palettes and all.
        play, common = os.path.join(ROOT, "play"), os.path.join(ROOT, "hosts", "common")
        rc, out, err = run([CXX, "-O1", "-Wall", "-Wextra", "-Werror", *include, "-I" + play, "-I" + common,
                            os.path.join(ROOT, "tests", "docs", "example_run.cpp"), os.path.join(play, "screen.cpp"),
                            os.path.join(play, "palettes.cpp"), os.path.join(common, "dib_screen.cpp"), "examples.o",
                            implib, "-lgdi32", "-static", "-o", "example_run.exe"], cwd=work)
        if rc:
            problems.append(f"the example runner does not build:\n{err}")
        else:
            pairs = [(n, heading, script) for n, (heading, _, script) in enumerate(found) if script]
            with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
                for found_problem in pool.map(lambda p: compare_example(p, win32, work), pairs):
                    if found_problem:
                        problems.append(found_problem)
            print(f"{len(found)} C examples compiled, {len(pairs)} run beside their scripts")

    for p in problems:
        print(p)
    print(f"examples: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    mode, args = sys.argv[1], sys.argv[2:]
    sys.exit({"structure": check_structure, "examples": check_examples}[mode](*args))

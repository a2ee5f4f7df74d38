"""check_includes.py: the house drawn from the includes of src/.

  check_includes.py SRC_DIR           fails on a broken rule, naming the files
  check_includes.py SRC_DIR --dot     prints the graph of folders for Graphviz

Each folder of src/ stands on a floor; a file may include files of its own
floor and of the floors below, never of a floor above. base/ is the ground
floor and includes nothing of src/ but itself (the public header beside src/
is allowed everywhere); plat/ is the platform boundary; draw/, palette/,
slots/ and window/ are the groups; exports/ holds the command table and the
release wrappers, checked/ the checked layer on them, dll/ the entry points.
No circle may form, a file and its header of the same name counting as one, and only the version resource may ask whether
it is the checked build: each DLL has an entry file of its own."""
import os
import re
import sys

FLOORS = {
    "base": 0,
    "plat": 1,
    "draw": 2,
    "palette": 2,
    "slots": 2,
    "window": 2,
    "exports": 3,
    "checked": 4,
    "dll": 5,
}
# Files the build writes, by the floor of what they are made from.
GENERATED = {"qv_commands.inc": "exports", "version.h": "dll"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SUFFIXES = (".h", ".cpp", ".inc", ".rc", ".in")


def sources(src):
    for root, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith(SUFFIXES):
                yield os.path.join(root, name)


def folder_of(src, path):
    rel = os.path.relpath(path, src)
    return rel.split(os.sep)[0] if os.sep in rel else ""


def graph(src):
    """edges: file -> included files of src/ (paths), and the problems found."""
    edges, problems = {}, []
    public = os.path.normpath(os.path.join(src, "..", "include"))
    for path in sources(src):
        text = open(path, encoding="utf-8").read()
        targets = []
        for name in INCLUDE.findall(text):
            target = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if os.path.dirname(target) == public:
                continue
            if os.path.exists(target):
                targets.append(target)
            elif name in GENERATED:
                targets.append(os.path.join(src, GENERATED[name], name))
            else:
                problems.append(f"{os.path.relpath(path, src)} includes {name}, which is not in src/")
        edges[path] = targets
        if "QV_CHECKED" in re.sub(r"QV_CHECKED_\w*", "", text) and not path.endswith(".rc"):
            problems.append(f"{os.path.relpath(path, src)} asks for QV_CHECKED; the checked DLL has files of its own")
    return edges, problems


def upward(src, edges):
    out = []
    for path, targets in edges.items():
        here = folder_of(src, path)
        if here not in FLOORS:
            out.append(f"{os.path.relpath(path, src)} is in no floor's folder")
            continue
        for t in targets:
            there = folder_of(src, t)
            if there not in FLOORS:
                continue
            if FLOORS[there] > FLOORS[here] or (here == "base" and there != "base"):
                out.append(f"{os.path.relpath(path, src)} ({here}) includes {os.path.relpath(t, src)} ({there}), a floor above")
    return out


def modules(edges):
    """The graph of modules: a file with the header of the same name (x.cpp
    and x.h) is one node, as a routine and its declaration are one thing."""
    node = lambda p: os.path.splitext(p)[0]
    out = {}
    for path, targets in edges.items():
        out.setdefault(node(path), set()).update(node(t) for t in targets if node(t) != node(path))
    return {k: sorted(v) for k, v in out.items()}


def circles(src, edges):
    """Every circle of modules, each reported once by where it is found."""
    out, state = [], {}

    def visit(path, stack):
        state[path] = 1
        stack.append(path)
        for t in edges.get(path, []):
            if state.get(t) == 1:
                ring = stack[stack.index(t):] + [t]
                out.append(" -> ".join(os.path.relpath(p, src) for p in ring))
            elif t not in state:
                visit(t, stack)
        stack.pop()
        state[path] = 2

    for path in sorted(edges):
        if path not in state:
            visit(path, [])
    return out


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    src = os.path.abspath(argv[1])
    edges, problems = graph(src)
    if "--dot" in argv:
        pairs = sorted({(folder_of(src, p), folder_of(src, t)) for p, ts in edges.items() for t in ts
                        if folder_of(src, p) != folder_of(src, t)})
        print("digraph src {")
        for a, b in pairs:
            print(f'  "{a}" -> "{b}";')
        print("}")
        return 0
    problems += upward(src, edges) + [f"circle: {c}" for c in circles(src, modules(edges))]
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1
    print(f"{len(edges)} files of src/: no include goes up a floor, no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

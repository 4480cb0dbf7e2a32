#!/usr/bin/env python3
"""Checks that the programs' sources include only from their own layer or the
layers below it, and that no files include each other in a circle.

The layers of setup.exe stand one on another, from the bottom up, in the order
of LAYERS; the uninstaller and the launcher stand on the layer that PROGRAMS
names (None: on nothing of the engine). A file belongs to the layer whose
folder is the longest prefix of its path. Tests, benchmarks, fuzz targets and
tools may include anything and are not read.

Prints one line for each include that runs up a layer or out of its program,
and one for each circle of files (a header and its source count as one file);
exits 1 when there is any.
"""
import pathlib
import re
import sys

# From the bottom layer up; each may use those before it.
LAYERS = [
    ("setup/thread", "threads, synchronisation, the owner of kernel handles"),
    ("setup/errors", "the failure types and the outer handler"),
    ("setup/text", "the text rules: INI text, variables, record fields, numbers, paths, lead bytes, command lines, version blocks"),
    ("setup/platform", "files, registry, versions, code page, COM owners"),
    ("setup/system", "program runs, restart, shared-DLL counts, replacement at restart"),
    ("setup/log", "the uninstall log and the error log"),
    ("setup/config", "the setup context and its loading, folders, languages"),
    ("setup/records", "the registry, file-type, INI-file and shortcut handlers"),
    ("setup/install/files", "the archive, file installation, files in use"),
    ("setup/install", "the installation driver, the reinstall test, the wizard's command codes"),
    ("setup/wizard/resources", "dialog templates and resource ids"),
    ("setup/wizard/text", "the backdrop's arithmetic"),
    ("setup/wizard/framework", "window objects, the page framework, pictures, controls"),
    ("setup/wizard/windows", "the setup window and the wizard's driver, backdrop, splash"),
    ("setup/wizard/pages", "the pages and dialogs"),
    ("setup/start", "the start-up of setup.exe"),
]

# The other programs: their folder and the highest layer of the engine they use
# (None: nothing of the engine).
PROGRAMS = [
    ("uninstall", "setup/log"),
    ("vantra", "setup/platform"),
    ("setuppack", "setup/text"),
]

SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """(program folder, layer index) of a path, or None when it is not checked."""
    best = None
    for index, (folder, _) in enumerate(LAYERS):
        if path.startswith(folder + "/") and (best is None or len(folder) > len(LAYERS[best][0])):
            best = index
    if best is not None:
        return ("setup", best)
    for folder, _ in PROGRAMS:
        if path.startswith(folder + "/"):
            return (folder, None)
    return None


def allowed(source, target):
    """Whether a file of layer `source` may include one of layer `target`."""
    if source[0] == "setup":
        return target[0] == "setup" and target[1] <= source[1]
    if target[0] == source[0]:
        return True
    top = dict(PROGRAMS)[source[0]]
    if top is None or target[0] != "setup":
        return False
    return target[1] <= [folder for folder, _ in LAYERS].index(top)


def describe(layer):
    return LAYERS[layer[1]][0] if layer[0] == "setup" else layer[0]


def circles(edges):
    """The strongly connected groups of more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(unit):
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        for other in sorted(edges.get(unit, ())):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            group = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                group.append(other)
                if other == unit:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return found


def main():
    top = pathlib.Path(__file__).resolve().parent.parent
    problems = []
    edges = {}
    checked = 0
    for file in sorted(top.rglob("*")):
        if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
            continue
        path = file.relative_to(top).as_posix()
        source = layer_of(path)
        if source is None:
            continue
        checked += 1
        unit = path.rsplit(".", 1)[0]
        lines = file.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            target = layer_of(included)
            if target is None:
                continue
            if not allowed(source, target):
                problems.append(f"{path}:{number}: includes {included}, of {describe(target)}, "
                                f"which {describe(source)} may not use")
            other = included.rsplit(".", 1)[0]
            if other != unit:
                edges.setdefault(unit, set()).add(other)
    for group in circles(edges):
        problems.append("circle of includes: " + " -> ".join(group))
    for problem in problems:
        print(problem)
    print(f"layers: {checked} files read, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

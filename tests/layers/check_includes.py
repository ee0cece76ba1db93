#!/usr/bin/env python3
"""The include rules of the source tree: which folder may include which.

Each product source file (tests, test support, fuzz targets and benchmarks aside) may include the
project's headers only from the folders its rule names, and none of the libraries its rule keeps
out. The most specific folder rule applies. Run from anywhere:

    check_includes.py SOURCE_DIR [QTCORE_INCLUDE_DIR]
    check_includes.py --graph SOURCE_DIR

With the Qt Core include folder given, the viewer's core may include Qt headers found there only
(no widgets, no GUI). Prints every broken rule as `file:line: text` and exits 1 if there is one.
With --graph it checks nothing and prints the folders' include graph instead (each folder and the
folders its files include), then every cycle between folders.
"""
import os
import pathlib
import re
import sys

# Folder -> the project folders its files may include. A folder may always include itself and its
# own sub-folders.
CORE_JOB = ["viewer/core/state", "viewer/core/messages", "viewer/core/profile", "viewer/model",
            "viewer/anim", "ogf", "textures"]
ALLOWED = {
    "ogf": [],
    "textures": ["ogf"],
    "debuglog": ["ogf"],
    "converter/model": ["ogf", "textures"],
    "converter/maths": ["converter/model", "ogf"],
    "converter/smd": ["converter/maths", "converter/model", "ogf"],
    "converter/export": ["converter/maths", "converter/model", "ogf", "textures"],
    "converter/import": ["converter/export", "converter/maths", "converter/model", "ogf"],
    "converter/batch": ["converter/export", "converter/smd", "converter/maths", "converter/model",
                        "ogf", "textures"],
    "converter": ["ogf", "textures"],
    "tools": ["ogf", "ogf_writer", "textures"],
    "viewer/anim": ["ogf"],
    "viewer/model": ["viewer/anim", "ogf", "textures"],
    # The viewer's core by job. At the bottom: the settings files' text format and the camera.
    "viewer/core/profile": ["ogf"],
    "viewer/core/camera": ["viewer/model", "ogf"],
    "viewer/core/locations": ["viewer/core/profile"],
    # The state holds the jobs' parts (the camera, where files lie, the settings' values).
    "viewer/core/state": ["viewer/core/camera", "viewer/core/locations", "viewer/core/profile",
                          "viewer/model", "viewer/anim", "ogf", "textures"],
    "viewer/core/messages": ["viewer/core/state", "viewer/core/profile", "ogf"],
    "viewer/core/settings": CORE_JOB,
    "viewer/core/opening": CORE_JOB + ["viewer/core/camera"],
    "viewer/core/export": CORE_JOB,
    "viewer/core": ["viewer/model", "viewer/anim", "ogf", "textures"],
    "viewer/lang": ["viewer/core", "ogf"],
    "viewer/viewport": ["viewer/core", "viewer/model", "viewer/anim", "ogf", "textures"],
    "viewer/windows": ["viewer/lang", "viewer/core", "viewer/model", "viewer/anim", "ogf",
                       "textures"],
    "viewer/picture": ["viewer/viewport", "viewer/lang", "viewer/core", "viewer/model",
                       "viewer/anim", "ogf", "textures"],
    "viewer/app": ["viewer", "ogf", "textures"],
    "viewer": ["viewer", "ogf", "textures"],
}
# The project's top folders: an include starting with one of these is the project's own.
PROJECT = ("ogf/", "textures/", "converter/", "debuglog/", "tools/", "ogf_writer/", "viewer/",
           "tests/", "fuzz/", "bench/")
# Libraries kept out of the folders that read bytes and numbers only.
NO_QT_GL_IMAGES = re.compile(r"^(Q|GL/|EGL/|IL/|jpeglib)")
BYTES_ONLY = ("ogf", "textures", "debuglog", "converter", "viewer/anim", "viewer/model")
NO_GL_IMAGES = re.compile(r"^(GL/|EGL/|IL/|jpeglib|QOpenGL)")
SKIPPED_PARTS = {"tests", "testing", "build"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rule_folder(folder):
    parts = folder.split("/")
    for n in range(len(parts), 0, -1):
        key = "/".join(parts[:n])
        if key in ALLOWED:
            return key
    return None


def under(path, prefix):
    return path == prefix or path.startswith(prefix + "/")


def product_sources(root):
    # Folders that hold no product code (tests, build trees, installed packages) are not entered.
    for folder, subfolders, files in os.walk(root):
        relative_folder = pathlib.Path(folder).relative_to(root)
        subfolders[:] = sorted(
            d for d in subfolders
            if d not in SKIPPED_PARTS and not d.startswith(".") and d != "node_modules"
            and not (relative_folder == pathlib.Path(".") and d in ("fuzz", "bench")))
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield pathlib.Path(folder) / name, relative_folder / name


def print_graph(root):
    edges = {}
    for source, relative in product_sources(root):
        folder = relative.parent.as_posix()
        targets = edges.setdefault(folder, set())
        for line in source.read_text(errors="replace").splitlines():
            match = INCLUDE.match(line)
            if match and match.group(1) == '"' and match.group(2).startswith(PROJECT):
                target = pathlib.PurePosixPath(match.group(2)).parent.as_posix()
                if target != folder:
                    targets.add(target)
    for folder in sorted(edges):
        print(f"{folder} -> {' '.join(sorted(edges[folder])) or '(nothing)'}")
    # Cycles: folders that reach each other (Tarjan's strongly connected components).
    index, low, stack, on_stack, cycles = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in edges.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                cycles.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    for cycle in cycles:
        print("cycle: " + " <-> ".join(cycle))
    print(f"{len(edges)} folders, {sum(map(len, edges.values()))} folder edges, "
          f"{len(cycles)} cycles")


def main():
    if sys.argv[1] == "--graph":
        print_graph(pathlib.Path(sys.argv[2]).resolve())
        return 0
    root = pathlib.Path(sys.argv[1]).resolve()
    qtcore = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] else None
    faults = []
    for source, relative in product_sources(root):
        folder = relative.parent.as_posix()
        key = rule_folder(folder)
        if key is None:
            continue
        allowed = [key] + ALLOWED[key]
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f"{relative}:{number}: "
            if kind == '"' and header.startswith(PROJECT):
                if not any(under(header, a) or header == a for a in allowed):
                    faults.append(where + f'"{header}" is not among what {key}/ may include')
            elif kind == "<":
                if any(under(folder, b) for b in BYTES_ONLY) and NO_QT_GL_IMAGES.match(header):
                    faults.append(where + f"<{header}>: {key}/ uses no Qt, GL or image library")
                elif under(folder, "viewer/core") and NO_GL_IMAGES.match(header):
                    faults.append(where + f"<{header}>: the viewer's core draws nothing")
                elif (under(folder, "viewer/core") and qtcore and header.startswith("Q")
                      and not (qtcore / header).exists()):
                    faults.append(where + f"<{header}>: the viewer's core uses Qt Core only")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks every #include under src/ against the "May include:" line of its folder's README.

A folder with a README.md is a layer; a file belongs to the nearest such folder above it. The
README's line names, in plain English, what the layer may include besides itself:

    May include: platform, render, SDL2 and the standard library.

Each name is a layer (its folder path under src/, such as "backends/sdl"), a group of layers in
GROUPS below ("the game folders"), "every other folder" (for the program on top) or one of the libraries in LIBRARIES below. The list ends at the first full stop; words in parentheses are comments. The
standard library is allowed everywhere, named or not.
Any quoted include of another layer, or angle include of a library, that the line does not name
fails the check, with the file and line.

usage: scripts/check-layers.py [--graph]    (--graph prints which layer includes which, bottom up)
       scripts/check-layers.py --views DIR  (makes the compiler's view of src/ for each layer)

--views is how the build makes a breach fail to compile as well: DIR/<layer>/ holds symbolic links
to the folders the layer may include and to its own, and nothing else, and each source is compiled
with only its layer's view on the include path. A header brings in the headers it includes, so a
view holds every layer reachable through the "May include:" lines, not only those its own line
names: an include two steps away compiles and only this check reports it. DIR/views.cmake tells
CMake the layers and their views.
"""
import os
import re
import shutil
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SRC = os.path.join(ROOT, "src")

# C headers that are part of the standard library under their .h names.
C_HEADERS = {
    "assert.h", "ctype.h", "errno.h", "float.h", "inttypes.h", "limits.h", "locale.h", "math.h",
    "setjmp.h", "signal.h", "stdarg.h", "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h",
    "time.h", "wchar.h",
}


def is_standard(header):
    # cxxabi.h is the C++ runtime's own (demangling a type's name for a fault message).
    return header in C_HEADERS or header == "cxxabi.h" or ("/" not in header and "." not in header)


def is_posix(header):
    return header in {"unistd.h", "fcntl.h", "dirent.h", "pwd.h", "dlfcn.h"} or header.startswith("sys/")


# The libraries a "May include:" line may name, and how to tell their headers.
LIBRARIES = {
    "the standard library": is_standard,
    "POSIX": is_posix,
    "SQLite": lambda h: h == "sqlite3.h",
    "SDL2": lambda h: h == "SDL.h" or h.startswith("SDL_") or h.startswith("SDL2/"),
    "stb": lambda h: h.startswith("stb_"),
    "nlohmann-json": lambda h: h.startswith("nlohmann/"),
}

# Names for several folders at once.
GROUPS = {
    "the game folders": ["core", "production", "upgrades", "flow", "ads", "minigames", "camera"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def find_layers():
    layers = {}
    for folder, dirs, files in os.walk(SRC):
        dirs.sort()
        if "README.md" in files and folder != SRC:
            layers[os.path.relpath(folder, SRC)] = os.path.join(folder, "README.md")
    return layers


def may_include_line(readme):
    """The text of the list: from "May include:" to the first full stop, across line breaks."""
    with open(readme, encoding="utf-8") as f:
        text = " ".join(f.read().split())
    m = re.search(r"May include:\s*(.*?)\.(\s|$)", text)
    return m.group(1) if m else None


def parse_allowed(readme, layers, errors):
    line = may_include_line(readme)
    where = os.path.relpath(readme, ROOT)
    if line is None:
        errors.append(f'{where}: no "May include:" line ending in a full stop')
        return set(), set()
    line = re.sub(r"\([^)]*\)", "", line)
    names = [n.strip() for part in line.split(",") for n in re.split(r"\band\b", part)]
    allowed_layers, allowed_libraries = set(), {"the standard library"}
    for name in filter(None, names):
        if name in layers:
            allowed_layers.add(name)
        elif name in GROUPS:
            allowed_layers.update(GROUPS[name])
        elif name == "every other folder":  # the program on top
            allowed_layers.update(layers)
        elif name in LIBRARIES:
            allowed_libraries.add(name)
        else:
            errors.append(f'{where}: "May include:" names "{name}", which is neither a folder with a README '
                          f'({", ".join(sorted(layers))}), nor a group ({", ".join(GROUPS)}), nor a known library '
                          f'({", ".join(LIBRARIES)})')
    return allowed_layers, allowed_libraries


def layer_of(path, layers):
    folder = os.path.relpath(os.path.dirname(path), SRC)
    while folder not in ("", "."):
        if folder in layers:
            return folder
        folder = os.path.dirname(folder)
    return None


def library_of(header):
    for name, matches in LIBRARIES.items():
        if matches(header):
            return name
    return None


def main():
    graph_wanted = "--graph" in sys.argv[1:]
    layers = find_layers()
    errors = []
    rules = {name: parse_allowed(readme, layers, errors) for name, readme in layers.items()}
    if "--views" in sys.argv[1:]:
        at = sys.argv.index("--views") + 1
        if at >= len(sys.argv) or errors:
            for e in errors or ["usage: scripts/check-layers.py --views DIR"]:
                print(e, file=sys.stderr)
            return 1
        write_views(sys.argv[at], layers, rules)
        return 0
    edges = {name: {} for name in layers}
    for folder, dirs, files in os.walk(SRC):
        dirs.sort()
        for file in sorted(files):
            if not file.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, file)
            shown = os.path.relpath(path, ROOT)
            owner = layer_of(path, layers)
            if owner is None:
                errors.append(f"{shown}: its folder has no README.md with a \"May include:\" line")
                continue
            allowed_layers, allowed_libraries = rules[owner]
            with open(path, encoding="utf-8") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    kind, header = m.groups()
                    if kind == '"':
                        target = os.path.normpath(os.path.join(SRC, header))
                        if not os.path.isfile(target):
                            target = os.path.normpath(os.path.join(folder, header))
                        if not os.path.isfile(target) or not target.startswith(SRC + os.sep):
                            errors.append(f'{shown}:{number}: "{header}" is not a file under src/ '
                                          "(quoted includes are paths from src/)")
                            continue
                        to = layer_of(target, layers)
                        if to is None or to == owner:
                            continue
                        edges[owner][to] = edges[owner].get(to, 0) + 1
                        if to not in allowed_layers:
                            errors.append(f'{shown}:{number}: includes "{header}" from {to}, which '
                                          f"src/{owner}/README.md does not allow (the folders it allows: "
                                          f"{', '.join(sorted(allowed_layers)) or 'none'})")
                    else:
                        library = library_of(header)
                        if library is None:
                            errors.append(f"{shown}:{number}: <{header}> is from no library that "
                                          "scripts/check-layers.py knows; add it to LIBRARIES there")
                        elif library not in allowed_libraries:
                            errors.append(f"{shown}:{number}: includes <{header}> from {library}, which "
                                          f"src/{owner}/README.md does not allow")
    if graph_wanted:
        print_graph(edges)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"check-layers: {len(errors)} fault(s)", file=sys.stderr)
        return 1
    if not graph_wanted:
        print(f"check-layers: {len(layers)} folders, every include allowed")
    return 0


def view_name(layer):
    return layer.replace("/", "_")


def write_views(out, layers, rules):
    """Makes out/<layer>/ for each layer (see the usage above) and out/views.cmake."""
    out = os.path.abspath(out)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    expanded = set()  # layers shown file by file, because a layer inside them is not allowed
    for layer in sorted(layers):
        seen = {layer} | rules[layer][0]
        todo = list(seen)
        while todo:  # what the allowed layers' headers may include in turn
            for further in rules[todo.pop()][0]:
                if further not in seen:
                    seen.add(further)
                    todo.append(further)
        view = os.path.join(out, view_name(layer))
        for shown in sorted(seen):
            inner = [other for other in layers if other.startswith(shown + "/")]
            target = os.path.join(view, shown)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if not inner:
                if not os.path.lexists(target):
                    os.symlink(os.path.join(SRC, shown), target)
                continue
            # A folder holding other layers (backends holds sdl and web): its own files, and
            # the layers inside it only as they are allowed themselves.
            expanded.add(shown)
            os.makedirs(target, exist_ok=True)
            for entry in sorted(os.listdir(os.path.join(SRC, shown))):
                if os.path.join(shown, entry) in inner or entry == "README.md":
                    continue
                link = os.path.join(target, entry)
                if not os.path.lexists(link):
                    os.symlink(os.path.join(SRC, shown, entry), link)
    with open(os.path.join(out, "views.cmake"), "w", encoding="utf-8") as f:
        f.write("# Made by scripts/check-layers.py --views; do not edit.\n")
        f.write(f'set(PT_LAYERS "{";".join(sorted(layers, key=lambda n: (-n.count("/"), n)))}")\n')
        for layer in sorted(layers):
            f.write(f'set(PT_LAYER_VIEW_{view_name(layer)} "{os.path.join(out, view_name(layer))}")\n')
        f.write(f'set(PT_LAYER_READMES "{";".join(layers[n] for n in sorted(layers))}")\n')
        # Folders shown file by file: a file added there needs the views made again.
        f.write(f'set(PT_LAYER_EXPANDED "{";".join(os.path.join(SRC, n) for n in sorted(expanded))}")\n')


def print_graph(edges):
    """Each layer with the layers it includes (and how many includes), lowest layer first.

    A layer's height is one more than the highest layer it includes; layers that include each
    other (directly or round a loop) share a height, as the game folders do."""
    reach = {name: set(targets) for name, targets in edges.items()}
    for middle in edges:
        for name in edges:
            if middle in reach[name]:
                reach[name] |= reach[middle]
    height = {}

    def height_of(name):
        if name not in height:
            below = [to for to in edges[name] if name not in reach[to]]
            height[name] = 1 + max((height_of(to) for to in below), default=-1)
        return height[name]

    for name in sorted(edges, key=lambda n: (height_of(n), n)):
        targets = ", ".join(f"{to} ({count})" for to, count in sorted(edges[name].items()))
        print(f"{height[name]:2d} {name:<20} -> {targets or 'nothing'}")


if __name__ == "__main__":
    sys.exit(main())

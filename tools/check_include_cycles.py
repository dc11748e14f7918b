#!/usr/bin/env python3
"""Fails when the units of a source folder include each other in a cycle.

A unit is a header and the .cpp of the same name (tests, benchmarks and fuzz
targets are no units), in the folder or a folder below it. Unit a depends on
unit b when a file of a includes "<folder>/b.h" ("<folder>/<below>/b.h" for
a unit below). Each folder named on the command line (relative to the src/
folder given by --src, or absolute) is checked on its own; with none named,
every folder of --src that holds a header or a .cpp is. Every cycle found
is printed as a chain of units, and the exit status is 1 when there is one.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
NOT_UNITS = ("_test.cpp", "_bench.cpp", "_fuzz.cpp")


def units_of(folder, below=""):
    """The units of a folder and of the folders below it, named by their
    path from the folder ("record/record_store" for record/record_store.h)."""
    units = {}
    for name in sorted(os.listdir(os.path.join(folder, below))):
        path = os.path.join(folder, below, name)
        if os.path.isdir(path):
            for unit, files in units_of(folder, os.path.join(below, name)).items():
                units.setdefault(unit, []).extend(files)
            continue
        if not os.path.isfile(path) or name.endswith(NOT_UNITS):
            continue
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        units.setdefault(os.path.join(below, stem), []).append(path)
    return units


def edges_of(folder_name, units):
    edges = {}
    for unit, files in units.items():
        targets = set()
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for inc in INCLUDE.findall(text):
                parts = inc.split("/")
                if len(parts) < 2 or parts[0] != folder_name:
                    continue
                stem, ext = os.path.splitext("/".join(parts[1:]))
                if ext == ".h" and stem in units and stem != unit:
                    targets.add(stem)
        edges[unit] = sorted(targets)
    return edges


def cycles_of(edges):
    """Each strongly connected component of more than one unit, with a cycle in it."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append((sorted(component), component_cycle(edges, set(component))))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def component_cycle(edges, component):
    """The shortest cycle through the first unit of a component."""
    start = min(component)
    previous = {}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in edges[v]:
            if w not in component:
                continue
            if w == start:
                chain = [v]
                while chain[-1] != start:
                    chain.append(previous[chain[-1]])
                return list(reversed(chain)) + [start]
            if w not in previous and w != start:
                previous[w] = v
                queue.append(w)
    return sorted(component)


def every_source_folder(src):
    found = []
    for name in sorted(os.listdir(src)):
        path = os.path.join(src, name)
        if os.path.isdir(path) and units_of(path):
            found.append(name)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("folders", nargs="*")
    args = parser.parse_args()
    folders = args.folders or every_source_folder(args.src)
    if not folders:
        print(f"no source folder in {args.src}")
        return 1
    failed = False
    for folder in folders:
        path = folder if os.path.isabs(folder) else os.path.join(args.src, folder)
        name = os.path.basename(os.path.normpath(path))
        edges = edges_of(name, units_of(path))
        cycles = cycles_of(edges)
        for units, cycle in cycles:
            print(f"include cycle in src/{name} among {', '.join(units)}; "
                  f"for example {' -> '.join(cycle)}")
        if cycles:
            failed = True
        else:
            print(f"src/{name}: {len(edges)} units, no include cycle")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

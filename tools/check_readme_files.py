#!/usr/bin/env python3
"""Fails when a source folder's README.md leaves out one of its files, or
names a file that is not there.

    check_readme_files.py --src SRC FOLDER...

Each FOLDER (relative to SRC) must hold a README.md that names every source
file (.cpp, .h, .inc, .def) of the folder and of the folders below it.
Tests, benchmarks and fuzz targets (*_test.cpp, *_bench.cpp, *_fuzz.cpp,
*_qtest.cpp) sit beside what they exercise and need not be named. A unit,
a header and the .cpp of the same name, is named by either of its files.

A name is a word ending in one of those extensions. "name.h/.cpp" names
both files; "a.cpp, b.h" names two; "name.*" and "theme_*.cpp" name every
file they match. A name holding a "/" is a path from the README's folder
("src/..." from the source tree's, a file of another folder: it must exist
but names nothing here). A bare name is looked for in the folder the nearest
heading above it names ("## Read: record/"), else in the README's own
folder. Every name must be a file that exists, so a README that still names
a moved or removed file fails too.
"""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_EXT = (".cpp", ".h", ".inc", ".def")
EXEMPT = ("_test.cpp", "_bench.cpp", "_fuzz.cpp", "_qtest.cpp")
NAME = re.compile(r"(?<![\w./*<>-])((?:[\w-]+/)*[\w*-]+\.(?:cpp|h|inc|def|\*))((?:/\.(?:cpp|h|inc|def))*)(?![\w*])")
HEADING = re.compile(r"^#{1,6}\s")
FOLDER_IN_HEADING = re.compile(r"(?<![\w/])((?:[\w-]+/)+)(?![\w*])")


def source_files(folder):
    found = set()
    for here, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in files:
            if name.endswith(SOURCE_EXT) and not name.endswith(EXEMPT):
                found.add(os.path.relpath(os.path.join(here, name), folder))
    return found


def names_in(readme_text, folder):
    """Every file the README names, as a path from its folder."""
    named = []
    section = ""
    for line in readme_text.splitlines():
        if HEADING.match(line):
            section = ""
            for candidate in FOLDER_IN_HEADING.findall(line):
                if os.path.isdir(os.path.join(folder, candidate)):
                    section = candidate
            continue
        for name, more in NAME.findall(line):
            stem = name.rsplit(".", 1)[0]
            for full in [name] + [stem + ext for ext in re.findall(r"\.\w+", more)]:
                if "/" in full:
                    named.append((full, full))
                else:
                    named.append((full, os.path.join(section, full)))
    return named


def check(folder, label):
    readme = os.path.join(folder, "README.md")
    if not os.path.isfile(readme):
        print(f"{label}: no README.md")
        return False
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    files = source_files(folder)
    named = names_in(text, folder)
    ok = True
    resolved = set()
    for written, path in named:
        path = os.path.normpath(path)
        if written.startswith("src/"):
            if os.path.isfile(os.path.join(folder, "..", "..", written)):
                continue
        elif os.path.basename(path).endswith(EXEMPT):
            continue
        elif "*" in path:
            matched = fnmatch.filter(files, path)
            if matched:
                resolved.update(matched)
                continue
        elif os.path.isfile(os.path.join(folder, path)):
            resolved.add(path)
            continue
        elif os.path.basename(path).endswith(EXEMPT):
            continue
        print(f"{label}/README.md names {written}, which is not there ({os.path.join(label, path)})")
        ok = False
    # A unit is named by either of its files: "x.cpp" names x.h too.
    units = {os.path.splitext(p)[0] for p in resolved if p.endswith((".h", ".cpp"))}
    resolved.update(p for p in files if p.endswith((".h", ".cpp")) and os.path.splitext(p)[0] in units)
    for missing in sorted(files - resolved):
        print(f"{label}/README.md leaves out {missing}")
        ok = False
    if ok:
        print(f"{label}: README.md names all {len(files)} source files")
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    results = [check(os.path.join(args.src, f), "src/" + f) for f in args.folders]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())

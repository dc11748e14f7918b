#!/usr/bin/env python3
"""Fails when a function in a source folder is longer than the limit.

    check_function_length.py --src SRC [--max 150] [--listed PATH:NAME]... [FOLDER...]

Every C++ source (.cpp, .h, .inc) of each FOLDER (relative to SRC; every
folder of SRC when none is named) and of the folders below it is read, tests,
benchmarks and fuzz targets included. A function runs from the line of its
name to the line of its closing brace; a lambda counts as part of the
function it is written in (tools/cpp_functions.py says how bodies are found).
Each function over the limit is listed as file:line, name and length.

A function named in LONG_FUNCTIONS is not reported while it is over the
limit; once it is not (split, renamed or gone), its entry is reported as
stale so that the list only shrinks. An entry names the function without its
class (Utf8MarcRecordClass::XmlRecordIn is "XmlRecordIn") and the file it is
in; it still holds when the function moves to another file or class, and
holds for one function only. Only the entries of the folders checked count.
--listed adds an entry (path from SRC). Exit status 1 when anything is listed.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cpp_functions import folders_to_check, functions_of, sources_of  # noqa: E402

# Functions let over the limit while they wait to be split by the steps they
# already have, as (path from src/, function name without its class); none
# is now. The list only shrinks: a function that comes under the limit must
# leave it.
LONG_FUNCTIONS = [
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("--max", type=int, default=150)
    parser.add_argument("--no-exceptions", action="store_true",
                        help="report every long function, LONG_FUNCTIONS too")
    parser.add_argument("--listed", action="append", default=[], metavar="PATH:NAME",
                        help="one more entry for LONG_FUNCTIONS")
    parser.add_argument("folders", nargs="*")
    args = parser.parse_args()
    src = os.path.normpath(args.src)
    folders = folders_to_check(src, args.folders)
    entries = [] if args.no_exceptions else list(LONG_FUNCTIONS)
    entries += [tuple(entry.split(":", 1)) for entry in args.listed]
    checked = {os.path.normpath(folder).split(os.sep)[0] for folder in folders}
    entries = [(rel, name) for rel, name in entries if rel.split("/")[0] in checked]
    long_functions, count = [], 0
    for path, rel in sources_of(src, folders):
        for f in functions_of(path):
            count += 1
            if f.lines > args.max:
                long_functions.append((rel, f))
    # An entry holds the function of its name in its file, else one of its
    # name elsewhere (the function moved).
    unmatched = list(range(len(long_functions)))
    stale = []
    for rel, name in entries:
        here = [k for k in unmatched if long_functions[k][1].short_name == name]
        same_file = [k for k in here if long_functions[k][0] == rel]
        if same_file or here:
            unmatched.remove((same_file or here)[0])
        else:
            stale.append(f"{os.path.join(src, rel)}: {name} is listed in LONG_FUNCTIONS of {os.path.basename(__file__)} "
                         f"but no function of that name is over {args.max} lines; take it off the list")
    long_ones = [f"{os.path.join(src, rel)}:{f.line}: {f.name} is {f.lines} lines (at most {args.max})"
                 for rel, f in (long_functions[k] for k in unmatched)]
    for line in long_ones + stale:
        print(line)
    if long_ones or stale:
        return 1
    waiting = len(entries)
    print(f"{count} functions in {src}/{{{','.join(folders)}}}, none over {args.max} lines"
          + (f" but the {waiting} listed to be split" if waiting else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

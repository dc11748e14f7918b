#!/usr/bin/env python3
"""Fails when code outside the record store follows a record's slot links.

    check_record_links.py --src SRC [--allow PATH[:FUNCTION]]... [FOLDER...]

A record's fields and subfields are chained by slot indexes (NextIndex,
PrevIndex of FieldEntry and SubfieldEntry). The store keeps the chains, the
view (MarcRecordView) walks them for every reader, and the editing members
that place, move or shift a field or subfield relink them; no other code
names a link. Every C++ source of each FOLDER (relative to SRC; every
folder of SRC when none is named) is read with comments and literals
blanked, and each NextIndex or PrevIndex outside ALLOWED_FILES and
ALLOWED_FUNCTIONS is listed as file:line and the function it is in.
--allow adds a file or a function of a file (path from SRC) to the lists.
Exit status 1 when anything is listed.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cpp_functions import LineIndex, blank_code, folders_to_check, functions_of, sources_of  # noqa: E402

LINK = re.compile(r"\b(NextIndex|PrevIndex)\b")

# Files that may name the links, paths from src/, each with why.
ALLOWED_FILES = {
    "marc/record/record_store.h": "the store: the chains and the members that keep them",
    "marc/record/record_store.cpp": "the store: the chains and the members that keep them",
    "marc/record/record_view.h": "the view: the one walk of the chains for code that reads a record",
    "marc/record/record_store_test.cpp": "tests of the store's link members, which check the links themselves",
    "marc/record/record_read_paths_test.cpp": "shows the links each way of reading leaves, to compare them",
}

# Functions that may name the links: (path from src/, function name without
# its class), each with why. A function is allowed in whichever file it is.
ALLOWED_FUNCTIONS = {
    ("marc/record/record_subfield_order.cpp", "PlaceNewSubfield"):
        "shifts a new subfield along its field's chain, one neighbour at a time",
    ("marc/record/record_order_test.cpp", "TEST_F(FieldKeyTest, AddingInOrderDoesNotWalkTheChain)"):
        "checks which slot adding a field linked after the first",
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"))
    parser.add_argument("--allow", action="append", default=[], metavar="PATH[:FUNCTION]")
    parser.add_argument("folders", nargs="*")
    args = parser.parse_args()
    src = os.path.normpath(args.src)
    allowed_files = set(ALLOWED_FILES)
    allowed_functions = {name for _, name in ALLOWED_FUNCTIONS}
    for entry in args.allow:
        path, _, function = entry.partition(":")
        if function:
            allowed_functions.add(function)
        else:
            allowed_files.add(path)
    folders = folders_to_check(src, args.folders)
    found, files = [], 0
    for path, rel in sources_of(src, folders):
        files += 1
        if rel in allowed_files:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        code = blank_code(text)
        hits = list(LINK.finditer(code))
        if not hits:
            continue
        line_of = LineIndex(code)
        functions = functions_of(path, text)
        for hit in hits:
            inside = [f for f in functions if f.start <= hit.start() <= f.end]
            where = inside[-1] if inside else None
            if where is not None and where.short_name in allowed_functions:
                continue
            name = where.name if where else "no function (at namespace scope)"
            found.append(f"{os.path.join(src, rel)}:{line_of(hit.start())}: {hit.group(1)} in {name}")
    for line in found:
        print(line)
    if found:
        print("A walk that reads a record goes through MarcRecordView (marc/record/record_view.h); a member "
              "that relinks goes through the store's link members.")
        return 1
    print(f"{files} files in {src}/{{{','.join(folders)}}}: the record links are named only by the store, "
          f"the view and the members that relink")
    return 0


if __name__ == "__main__":
    sys.exit(main())

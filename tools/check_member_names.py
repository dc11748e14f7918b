#!/usr/bin/env python3
"""Fails when a data member declared in a header breaks the naming rule.

The rule is .clang-tidy's readability-identifier-naming settings: public data
members PascalCase, private and protected ones camelCase with a trailing
underscore. Every header of the folders named on the command line (relative
to --src) is included into one translation unit, which clang-tidy checks with
that rule alone, reporting only what those folders declare. One parse of the
headers, so the check takes seconds. Members declared in a .cpp file are not
checked here; tools/rename_members.py survey checks every unit.

Exit status 0 when every member follows the rule, 1 when one does not (each
is listed), 77 when clang-tidy is not installed (CTest reports a skip).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--src", required=True)
    parser.add_argument("--config", required=True, help="the .clang-tidy file")
    parser.add_argument("--clang-tidy", default="")
    parser.add_argument("--include", action="append", default=[], help="an extra include folder")
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()

    tidy = args.clang_tidy or shutil.which("clang-tidy") or shutil.which("clang-tidy-14")
    if not tidy or not os.path.exists(tidy):
        print("check_member_names: clang-tidy not found; skipped")
        return 77

    src = os.path.abspath(args.src)
    headers = []
    for folder in args.folders:
        for name in sorted(os.listdir(os.path.join(src, folder))):
            if name.endswith(".h"):
                headers.append(f"{folder}/{name}")
    folders = "|".join(re.escape(f) for f in args.folders)
    with tempfile.TemporaryDirectory(prefix="check_member_names.") as tmp:
        unit = os.path.join(tmp, "all_headers.cpp")
        with open(unit, "w", encoding="utf-8") as f:
            for h in headers:
                f.write(f'#include "{h}"\n')
        command = [tidy, "--quiet", f"--config-file={args.config}",
                   f"--header-filter={re.escape(src)}/({folders})/", unit, "--", "-std=c++20", "-fPIC",
                   f"-I{src}", '-DVELLORY_SOURCE_DIR=""', '-DVELLORY_TESTDATA_DIR=""'] + [f"-isystem{i}" for i in args.include if i and os.path.normpath(i) != "/usr/include"]
        proc = subprocess.run(command, capture_output=True, text=True)
    found = [line for line in proc.stdout.splitlines() if "[readability-identifier-naming]" in line]
    errors = [line for line in proc.stdout.splitlines() if ": error:" in line]
    for line in found + errors:
        print(line.replace(src + "/", os.path.basename(src) + "/"))
    if errors:
        print("check_member_names: the headers did not parse", file=sys.stderr)
        return 1
    if found:
        print(f"check_member_names: {len(found)} data member(s) break the naming rule of .clang-tidy "
              "(tools/rename_members.py renames them)")
        return 1
    print(f"check_member_names: {len(headers)} headers of {', '.join(args.folders)} follow the rule")
    return 0


if __name__ == "__main__":
    sys.exit(main())

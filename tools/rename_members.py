#!/usr/bin/env python3
"""Renames data members to the project's member naming style.

Public data members (struct fields, public fields of classes) are PascalCase;
private and protected data members are camelCase with a trailing underscore.
The rule itself lives in .clang-tidy (readability-identifier-naming).

Two ways to use it:

  tools/rename_members.py survey -p build/debug [--only REGEX] [--out FILE]
      Runs clang-tidy's readability-identifier-naming check over every
      translation unit of the compilation database (build with
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON) and lists each data member that
      breaks the rule: "file:line Owner::old New". --apply renames the
      listed members, their declarations and every use clang-tidy found,
      restricted to declarations in files matching --only. --reaching runs
      clang-tidy only over the units that include such a file (read from
      ninja's dependency log of the built tree), which is much faster.

  tools/rename_members.py pairs LIST FILE...
      For code written against the old names (a branch that lands after a
      rename): reads a list of "Owner::old New" lines and rewrites member
      accesses ".old" / "->old" and designated initializers ".old =" in the
      given files, and private members ("old_") wherever the word appears.
      It is a word-boundary text rewrite, so check the diff and build: a
      member of another type with the same old name is renamed too.
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import yaml

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MESSAGE = re.compile(r"invalid case style for (\w+) member '(\w+)'")


def tidy_config():
    with open(os.path.join(HERE, ".clang-tidy"), encoding="utf-8") as f:
        config = yaml.safe_load(f)
    config["Checks"] = "-*,readability-identifier-naming"
    config["HeaderFilterRegex"] = re.escape(os.path.join(HERE, "src")) + "/"
    return json.dumps(config)


def units_reaching(build, only):
    """The sources whose objects include a file matching only (from ninja's
    dependency log, so the tree must have been built), and the matching
    sources themselves."""
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    found, obj = set(), None
    for line in deps.splitlines():
        if line and not line[0].isspace():
            obj = line.split(":")[0]
            continue
        path = line.strip()
        if obj and path and re.search(only, os.path.relpath(os.path.join(build, path), HERE)):
            found.add(obj)
    sources = set()
    for o in found:
        m = re.match(r"src/(.*?)/CMakeFiles/[^/]+\.dir/(.*)\.o$", o)
        if m:
            sources.add(os.path.join(HERE, "src", m.group(1), m.group(2)))
    return sources


def run_tidy(build, jobs, files_regex, only=None):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        units = sorted({entry["file"] for entry in json.load(f)})
    units = [u for u in units if re.search(files_regex, u) and "/build/" not in u]
    if only is not None:
        reach = units_reaching(build, only)
        units = [u for u in units if u in reach or re.search(only, os.path.relpath(u, HERE))]
    config = tidy_config()
    out = tempfile.mkdtemp(prefix="rename_members.")

    def one(i_unit):
        i, unit = i_unit
        fixes = os.path.join(out, f"{i}.yaml")
        proc = subprocess.run(
            ["clang-tidy", "-p", build, "--quiet", f"--config={config}", f"--export-fixes={fixes}", unit],
            capture_output=True, text=True)
        errors = [line for line in proc.stdout.splitlines() if ": error:" in line]
        return unit, fixes, errors

    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(one, enumerate(units)))
    return results


def line_of(path, offset, cache={}):
    if path not in cache:
        with open(path, "rb") as f:
            cache[path] = f.read()
    return cache[path].count(b"\n", 0, offset) + 1


def owner_of(path, line, cache={}):
    """The innermost struct or class whose body holds the line (by braces)."""
    if path not in cache:
        with open(path, encoding="utf-8", errors="replace") as f:
            cache[path] = f.read().split("\n")
    lines = cache[path]
    depth = 0
    for n in range(line - 2, -1, -1):
        text = re.sub(r'"([^"\\]|\\.)*"|//.*', "", lines[n])
        depth += text.count("}") - text.count("{")
        if depth < 0:
            m = re.search(r"\b(?:struct|class|union)\s+(?:\[\[\w+\]\]\s*)?(\w+)", text)
            if not m and n > 0:
                m = re.search(r"\b(?:struct|class|union)\s+(\w+)", lines[n - 1])
            if m:
                return m.group(1)
            depth = 0  # an enclosing function or namespace: keep looking outwards
    return "?"


def survey(args):
    results = run_tidy(args.build, args.jobs, args.files, args.only if args.reaching else None)
    members = {}
    diags_by_key = collections.defaultdict(list)
    for unit, fixes, errors in results:
        for e in errors:
            print(f"clang-tidy error in {unit}: {e}", file=sys.stderr)
        if not os.path.exists(fixes):
            continue
        with open(fixes, encoding="utf-8") as f:
            doc = yaml.safe_load(f) or {}
        for diag in doc.get("Diagnostics", []):
            msg = diag["DiagnosticMessage"]
            m = MESSAGE.search(msg["Message"])
            if not m:
                continue
            path, offset = msg["FilePath"], msg["FileOffset"]
            reps = msg.get("Replacements") or []
            new = reps[0]["ReplacementText"] if reps else "(no fix: " + msg["Message"] + ")"
            key = (path, offset)
            members[key] = (m.group(1), m.group(2), new)
            diags_by_key[key].append(diag)
    rows = []
    for (path, offset), (access, old, new) in members.items():
        line = line_of(path, offset)
        rows.append((os.path.relpath(path, HERE), line, owner_of(path, line), old, new, access, (path, offset)))
    rows.sort()
    chosen = [r for r in rows if re.search(args.only, r[0])]
    if args.keep:
        chosen = [r for r in chosen if not re.fullmatch(args.keep, f"{r[2]}::{r[3]}")]
    out = open(args.out, "w", encoding="utf-8") if args.out else sys.stdout
    renamed = dict(o.split("=", 1) for o in args.rename or [])
    for rel, line, owner, old, new, access, _ in chosen:
        print(f"{rel}:{line} {access} {owner}::{old} {renamed.get(f'{owner}::{old}', new)}", file=out)
    if args.out:
        out.close()
    if not args.apply:
        return
    fixdir = tempfile.mkdtemp(prefix="rename_members_apply.")
    # --rename Owner::old=New: another new name where the rule's own would
    # clash (a function or type of the same name).
    overrides = dict(o.split("=", 1) for o in args.rename or [])
    picked = []
    for r in chosen:
        new = overrides.get(f"{r[2]}::{r[3]}")
        for diag in diags_by_key[r[6]]:
            if new:
                for rep in diag["DiagnosticMessage"].get("Replacements") or []:
                    rep["ReplacementText"] = new
            picked.append(diag)
    with open(os.path.join(fixdir, "fixes.yaml"), "w", encoding="utf-8") as f:
        yaml.safe_dump({"MainSourceFile": "", "Diagnostics": picked}, f)
    subprocess.run(["clang-apply-replacements", fixdir], check=True)


def pairs(args):
    renames = []
    with open(args.list, encoding="utf-8") as f:
        for raw in f:
            raw = raw.split("#", 1)[0].strip()
            if not raw:
                continue
            fields = raw.split()
            old = fields[-2].split("::")[-1]
            renames.append((old, fields[-1]))
    # Longest names first is not needed (whole words), but keep the order stable.
    # Public members are renamed where they are reached (".old", "->old"),
    # since their old names are common words; private ones ("old_") are
    # distinctive and renamed wherever the whole word appears.
    table = {old: new for old, new in renames if not old.endswith("_")}
    private = {old: new for old, new in renames if old.endswith("_")}
    alternatives = lambda names: "|".join(sorted(map(re.escape, names), key=len, reverse=True))
    public_pattern = re.compile(r"(\.|->)(" + alternatives(table) + r")\b(?!\s*\()") if table else None
    private_pattern = re.compile(r"\b(" + alternatives(private) + r")\b") if private else None
    for path in args.files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        changed = text
        if public_pattern:
            changed = public_pattern.sub(lambda m: m.group(1) + table[m.group(2)], changed)
        if private_pattern:
            changed = private_pattern.sub(lambda m: private[m.group(1)], changed)
        if changed != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(changed)
            print(f"rewrote {path}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("survey")
    s.add_argument("-p", dest="build", default=os.path.join(HERE, "build/debug"))
    s.add_argument("-j", dest="jobs", type=int, default=6)
    s.add_argument("--files", default=".", help="regex: the translation units to run over")
    s.add_argument("--only", default=".", help="regex: only members declared in matching files")
    s.add_argument("--reaching", action="store_true",
                   help="run only over the units that include a file matching --only (needs a built tree)")
    s.add_argument("--keep", help="regex: Owner::member names to leave as they are")
    s.add_argument("--rename", action="append", metavar="OWNER::OLD=NEW",
                   help="use NEW instead of the rule's name for that member (with --apply)")
    s.add_argument("--out")
    s.add_argument("--apply", action="store_true")
    s.set_defaults(func=survey)
    p = sub.add_parser("pairs")
    p.add_argument("list")
    p.add_argument("files", nargs="+")
    p.set_defaults(func=pairs)
    args = parser.parse_args()
    args.func(args)


if __name__ == "__main__":
    main()

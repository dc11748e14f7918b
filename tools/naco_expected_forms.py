#!/usr/bin/python3
"""Prints the expected NACO form of every character of Unicode 3.0 (Basic
Multilingual Plane), worked out independently of the character model's
tables: categories, decompositions and case from Python's Unicode 3.2.0
database (unicodedata.ucd_3_2_0), ages from DerivedAge.txt of the
unicode-data package.

The rules are those of the comparison form, stated over the database:
letters with case are reduced to their canonical base letter (marks
dropped) in upper case, characters with a compatibility decomposition are
removed except the superscript and subscript digits and signs and the
script small l, and punctuation and symbols follow the comparison-form
list.  Each line reads "XXXX<TAB>form" with the form as hex octets of
"A" + form + "B", so that a blank and a removed character differ.

The test compares these forms with NormStringNaco and allows exactly the
differences listed in testdata/naco_form_differences.txt: rows of the
character model's own (letter folding exceptions, category corrections).
"""

import os
import sys
import unicodedata

UCD = unicodedata.ucd_3_2_0
UCD_DIR = os.environ.get("VELLORY_UCD_DIR", "/usr/share/unicode")
OLD_AGES = {"1.1", "2.0", "2.1", "3.0"}

PO_BLANK = set(map(ord, "!\"%*,./:;?\\")) | {0x00A1, 0x00BF}
SM_BLANK = set(map(ord, "<=>~")) | {0x00AC, 0x00B1}


def ages():
    out = {}
    with open(os.path.join(UCD_DIR, "DerivedAge.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cps, age = [x.strip() for x in line.split(";")]
            lo, _, hi = cps.partition("..")
            lo = int(lo, 16)
            hi = int(hi, 16) if hi else lo
            for cp in range(lo, min(hi, 0xFFFF) + 1):
                out[cp] = age
    return out


def base_letter_upper(ch):
    base = "".join(c for c in UCD.normalize("NFD", ch) if UCD.category(c) != "Mn")
    up = "".join(UCD.normalize("NFD", c.upper()) for c in base)
    up = "".join(c for c in up if UCD.category(c) != "Mn")
    return up


def form(cp):
    ch = chr(cp)
    cat = UCD.category(ch)
    dec = UCD.decomposition(ch)
    if dec.startswith("<"):
        tag = dec.split(">")[0] + ">"
        target = "".join(chr(int(x, 16)) for x in dec.split()[1:])
        if tag in ("<super>", "<sub>"):
            if target.isdigit():
                return target
            if target in ("+", "-", "\u2212", "(", ")"):
                return " "
        if cp == 0x2113:
            return "L"
        return ""
    if cat in ("Lu", "Ll"):
        return base_letter_upper(ch)
    if cat in ("Lt", "Lo", "Mc", "Me", "Nd", "Nl", "No", "Pi", "Pf", "Zl", "Zp"):
        return ch
    if cat in ("Lm", "Mn", "Cc", "Cf", "Cs", "Co", "Cn"):
        return ""
    if cat == "Pc":
        return " " if ch == "_" else ch
    if cat == "Pd":
        return " " if ch == "-" else ch
    if cat == "Ps":
        return " " if ch in "({\u3008" else "" if ch == "[" else ch
    if cat == "Pe":
        return " " if ch in ")}\u3009" else "" if ch == "]" else ch
    if cat == "Po":
        if cp in PO_BLANK:
            return " "
        if ch in "'\u00B7":
            return ""
        return ch  # "@" stays in the NACO form
    if cat == "Sm":
        if ch == "+" or cp == 0x266F:
            return ch
        if ch in "|\u2228":
            return ""
        return " "
    if cat == "Sc" or cat == "Zs":
        return " "
    if cat == "Sk":
        if ch in "^`":
            return " "
        if cp in (0x02B9, 0x02BA):
            return ""
        return ch
    if cat == "So":
        if cp in (0x00A9, 0x00AE, 0x2117):
            return " "
        if cp == 0x00B0:
            return "0"
        return ch
    return ""


def main():
    age = ages()
    out = sys.stdout
    for cp in range(0x20, 0x10000):
        if age.get(cp) not in OLD_AGES or 0xD800 <= cp <= 0xDFFF:
            continue
        probe = ("A" + form(cp) + "B").encode("utf-8")
        out.write("%04X\t%s\n" % (cp, probe.hex().upper()))
    return 0


if __name__ == "__main__":
    sys.exit(main())

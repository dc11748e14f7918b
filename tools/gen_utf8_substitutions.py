#!/usr/bin/env python3
"""Writes src/text/utf8_substitution_data.cpp: what one UTF-8 character
becomes when the text of a record is decomposed.

    gen_utf8_substitutions.py [--check] [--source DIR]

The substitution table holds every character of U+00C0-U+024F and
U+1E00-U+1EFF that has a canonical decomposition, as its full canonical
decomposition (base letter, then combining marks), with the record class's
own deviations, Cyrillic U+0419 and U+0439, and the plain-text substitutes
of typographic and special characters. The private-use table maps the
private-use characters some systems write for CJK ideographs to the
standard characters.

--check compares the generated text with the committed file and exits 1
(printing the first difference) when they differ; it also checks the
counts and a few rows.
"""
import argparse
import os
import sys
import unicodedata

RANGES = [(0x00C0, 0x00FF), (0x0100, 0x017F), (0x0180, 0x024F), (0x1E00, 0x1EFF)]

# Letters that keep their precomposed form.
NO_ENTRY = {0x01A0, 0x01A1, 0x01AF, 0x01B0}
# Letters with line below take the combining low line instead of the macron below.
LOW_LINE = [0x1E06, 0x1E07, 0x1E0E, 0x1E0F, 0x1E34, 0x1E35, 0x1E3A, 0x1E3B, 0x1E48, 0x1E49,
            0x1E5E, 0x1E5F, 0x1E6E, 0x1E6F, 0x1E94, 0x1E95, 0x1E96]
# O and U with horn and a second mark: the horn letter (which keeps its
# precomposed form) followed by the second mark.
HORN_SECOND = list(range(0x1EDA, 0x1EE4)) + list(range(0x1EE8, 0x1EF2))
# The mark above before the mark below.
ABOVE_FIRST = {
    0x1E08: "C\u0301\u0327", 0x1E09: "c\u0301\u0327",
    0x1E1C: "E\u0306\u0327", 0x1E1D: "e\u0306\u0327",
    0x1E38: "L\u0304\u0323", 0x1E39: "l\u0304\u0323",
    0x1E5C: "R\u0304\u0323", 0x1E5D: "r\u0304\u0323",
    0x1E68: "S\u0307\u0323", 0x1E69: "s\u0307\u0323",
    0x1EAC: "A\u0302\u0323", 0x1EAD: "a\u0302\u0323",
    0x1EB6: "A\u0306\u0323", 0x1EB7: "a\u0306\u0323",
    0x1EC6: "E\u0302\u0323", 0x1EC7: "e\u0302\u0323",
    0x1ED8: "O\u0302\u0323", 0x1ED9: "o\u0302\u0323",
}
PLAIN = {
    0x0096: "-", 0x0097: "--", 0x0099: "[TM]", 0x00A0: " ", 0x00AD: "",
    0x00BC: " 1/4 ", 0x00BD: " 1/2 ", 0x00BE: " 3/4 ", 0x00DF: "ss",
    0x0132: "IJ", 0x0133: "ij", 0x013F: "L\u00B7", 0x0140: "l\u00B7", 0x0149: "'n",
    0x01C2: "\x1f", 0x1E9A: "a\u02BC",
    0x2010: "-", 0x2011: "-", 0x2012: "-", 0x2013: "-", 0x2014: "--", 0x2015: "--",
    0x2018: "'", 0x2019: "'", 0x201A: "'", 0x201B: "'",
    0x201C: '"', 0x201D: '"', 0x201E: '"', 0x201F: '"',
    0x2026: "...", 0x2122: "[TM]",
}
# Substitutes left out of the table: U+01C2 would become the subfield
# delimiter, turning data into record structure; it stays as it is.
PLAIN_DROPPED = {0x01C2}
PRIVATE_USE = [
    (0xE8B1, "318D"),
    (0xE900, "53F0 7CFB 4EC3 5C3D 5F53 7F57 6C47 5386 6B20 53EA 83B7 5DF4 7B7E 80E1 7CFB 810F 5DF4 80E1 80E1 "
             "51B2 8F9F 53EA 53F0 53D1 677E 80E1 987B 6076 53F0 56E2 7EA4 575B 8298 8298 5CC4 89D2 8F9F 961D"),
    (0xE930, "4E99 5349 5606 5662 56AE 58C7 5C64 5DBA 5EE3 6035 6046 60C5 61F2 62D0 62F4 6368 63DB 6813 6C2F "
             "6C89 6F22 6FEB 7235 749C 75CA 7672 78FA 7D0D 7DF4 7FCE 8392 85CD 8853 8AA4 8ACB 8B01 8D08 8E8D "
             "8F42 8FF0 9139 9234 96E3 975B 97FF 9818 985E 9D12 9F61 4EB6 55E2 6798 6B4E 6CAD 6D34 6F62 701E "
             "778B 79EB 7A19 7B04 7CE8 82AE 8343 8507 919B 9942 9957 53BF 8FE9 50BB 5C06 690D 6D45 830E 82FA "
             "55D4"),
    (0xE97E, "6168 6B8B 753B 7F6E 6B96 9BFD 53A9 542F 788C 865E 8A25 8801 97DE 9BD6 4EE4 4F36 5029 50E7 5168 "
             "634C 537F 5668 56A5"),
    (0xE996, "5F25 5F84 618E 601C 61CA 6994 6ADB 6DB5 6EDE 6FB3 731C 7F3E 761F 76F4 775B 77D7 7985 79F0 7C27 "
             "7F9A 66DC 8046 81ED 82D3 83C1 83BD 82A6 8708 873B 8910 8983 8DF5 9119 9686 975C 9EB8 57F4 5BC3 "
             "5F4D 80AD 71E0 74F4 7B4C 5FAD 86C9 8872 8941 9306 7E8A"),
    (0xE9D0, "7953 7BEA 975A 868B 89F5 8019 9C51 7962 784E"),
    (0xE9E0, "5406 5C5B 4ECE 5306 5365 5C58 5B82 5C8D 63C5 63D1 64A7 6C31 7096 7B59 8201 4610 93BE 9420 9B2E "
             "9EFE 5211 6F97 5231 5E32 5259 9699 50B2 586D"),
    (0xEA00, "212C4 3761 2251B 22C4D 349E"),
]
RUN_COUNTS = {0xE8B1: 1, 0xE900: 38, 0xE930: 77, 0xE97E: 23, 0xE996: 49, 0xE9D0: 9, 0xE9E0: 28, 0xEA00: 5}


def substitutions():
    table = {}
    for lo, hi in RANGES:
        for cp in range(lo, hi + 1):
            ch = chr(cp)
            nfd = unicodedata.normalize("NFD", ch)
            if nfd != ch and cp not in NO_ENTRY:
                table[cp] = nfd
    for cp in LOW_LINE:
        table[cp] = unicodedata.normalize("NFD", chr(cp))[0] + "\u0332"
    for cp in HORN_SECOND:
        nfd = unicodedata.normalize("NFD", chr(cp))
        assert nfd[1] == "\u031B", hex(cp)
        horn = unicodedata.normalize("NFC", nfd[:2])
        assert ord(horn) in NO_ENTRY, hex(cp)
        table[cp] = horn + nfd[2:]
    table.update(ABOVE_FIRST)
    table[0x0419] = "\u0418\u0306"
    table[0x0439] = "\u0438\u0306"
    table.update({cp: text for cp, text in PLAIN.items() if cp not in PLAIN_DROPPED})
    return table


def private_use():
    rows = []
    for start, values in PRIVATE_USE:
        vals = values.split()
        assert len(vals) == RUN_COUNTS[start], (hex(start), len(vals))
        rows += [(start + i, int(v, 16)) for i, v in enumerate(vals)]
    return rows


def c_string(text):
    return '"' + "".join("\\x%02X" % b for b in text.encode("utf-8")) + '"'


def render():
    table = substitutions()
    pua = private_use()
    assert len(pua) == 230, len(pua)
    assert len(PLAIN) == 32, len(PLAIN)
    for cp, expected in [(0x00E9, "e\u0301"), (0x01D5, "U\u0308\u0304"), (0x01E2, "\u00C6\u0304"),
                         (0x1E9B, "\u017F\u0307"), (0x01EF, "\u0292\u030C"), (0x01FA, "A\u030A\u0301"),
                         (0x1E07, "b\u0332"), (0x1EDB, "\u01A1\u0301"),
                         (0x1EF1, "\u01B0\u0323"), (0x01EC, "O\u0328\u0304")]:
        assert table[cp] == expected, (hex(cp), table[cp])
    assert dict(pua)[0xEA00] == 0x212C4 and dict(pua)[0xEA03] == 0x22C4D
    for cp in (0x01C2, 0x01A0, 0x01A1, 0x01AF, 0x01B0, 0x00C6, 0x00F8, 0x0141, 0x0110, 0x0401, 0x03AC):
        assert cp not in table, hex(cp)
    lines = [
        "// Generated by tools/gen_utf8_substitutions.py: do not edit.",
        "// What one UTF-8 character becomes when record text is decomposed, and the",
        "// standard characters of the private-use characters written for CJK.",
        '#include "text/utf8_substitution_data.h"',
        "",
        "namespace vellory::substitution {",
        "",
        "const Entry kEntries[] = {",
    ]
    for cp in sorted(table):
        lines.append("    {0x%04X, %s, %d}," % (cp, c_string(table[cp]), len(table[cp].encode("utf-8"))))
    lines += ["};", "const size_t kEntryCount = sizeof kEntries / sizeof kEntries[0];", "",
              "const PrivateUseEntry kPrivateUse[] = {"]
    for key, value in pua:
        lines.append("    {0x%04X, 0x%04X}," % (key, value))
    lines += ["};", "const size_t kPrivateUseCount = sizeof kPrivateUse / sizeof kPrivateUse[0];", "",
              "}  // namespace vellory::substitution", ""]
    return "\n".join(lines), len(table)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    text, count = render()
    path = os.path.join(args.source, "src", "text", "utf8_substitution_data.cpp")
    if args.check:
        with open(path, encoding="utf-8") as f:
            committed = f.read()
        if committed != text:
            for i, (a, b) in enumerate(zip(committed.splitlines(), text.splitlines())):
                if a != b:
                    print("line %d differs:\n  committed: %s\n  generated: %s" % (i + 1, a, b))
                    break
            else:
                print("the files differ in length")
            return 1
        print("ok: %d substitutions, 230 private-use entries" % count)
        return 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %s: %d substitutions, 230 private-use entries" % (path, count))
    return 0


if __name__ == "__main__":
    sys.exit(main())

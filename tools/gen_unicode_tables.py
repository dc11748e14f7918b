#!/usr/bin/python3
"""Generates the Unicode tables of Utf8CharClass.

Repertoire: the characters of Unicode 3.0 in the Basic Multilingual Plane
(Age 1.1 to 3.0).  Categories and decompositions come from the UCD 3.2.0 that
Python carries (unicodedata.ucd_3_2_0); the ages and the simple case mappings
come from the Unicode Character Database files of the unicode-data package.

Writes (relative to the source tree, or to --out):
  src/text/unicode_tables_data.cpp         category, case, decomposition and
                                           letter-folding tables
  src/text/utf8_char_class_entity_data.cpp the entity names of
                                           TranslateEntityReference
  testdata/unicode_category_sweep.txt      expected category of every BMP code
                                           point and of every value below 10000
  testdata/unicode_entities_expected.txt   expected translation of each entity
                                           name, worked out from html.entities

--check generates into a temporary folder and compares with the committed files
(exit 1 when they differ, 2 when the database files are missing).
"""

import argparse
import filecmp
import os
import sys
import tempfile
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import entity_names  # noqa: E402

UCD = unicodedata.ucd_3_2_0
UCD_DIR = os.environ.get("VELLORY_UCD_DIR", "/usr/share/unicode")
OLD_AGES = {"1.1", "2.0", "2.1", "3.0"}

CATEGORY_CODES = ["", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd",
                  "Nl", "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm",
                  "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co",
                  "ZZ"]

# Code point intervals of the eleven category tables.
CATEGORY_TABLES = [(0x0000, 0x007F), (0x0080, 0x01FF), (0x0200, 0x0902),
                   (0x0903, 0x1DFF), (0x1E00, 0x1FFF), (0x2000, 0x2EFF),
                   (0x2F00, 0x327F), (0x3280, 0xA3B2), (0xA3B3, 0xFCFF),
                   (0xFD00, 0xFF00), (0xFF01, 0xFFFF)]
# Upper bounds (character values) of the category tables.
CATEGORY_VALUE_BOUNDS = [0x7F, 0xC87F, 0xE0A482, 0xE1B87F, 0xE2807F, 0xE2BC7F,
                         0xE38A7F, 0xEA8EB2, 0xEFB47F, 0xEFBC80, None]

CATEGORY_OVERRIDES = {0x06DD: "Me", 0x0B83: "Mc", 0x16EE: "No", 0x16EF: "No",
                      0x16F0: "No", 0x17D7: "Po", 0x17DC: "Po", 0x180B: "Cf",
                      0x180C: "Cf", 0x180D: "Cf"}
EXTRA_ENTRIES = {0x0BE6: "Nd"}
LEFT_OUT = {0xFFFC, 0xFFFD}
# Ranges that reach further than their run: last entry -> last value.
RANGE_EXTENSIONS = {0xFA2D: 0xFA6A}

# Upper bounds (character values) of the seven parts of the decomposition table.
DECOMPOSE_BOUNDS = [13999999, 14858910, 14912446, 15707535, 15708799, 15710383,
                    2147483647]

# Latin letters that fold to ASCII in the decomposition table.
LETTER_DECOMPOSITIONS = {
    0x00C6: "AE", 0x00D8: "O", 0x00DE: "TH", 0x00E6: "ae", 0x00F0: "d",
    0x00F8: "o", 0x00FE: "th", 0x0110: "D", 0x0111: "d", 0x0131: "i",
    0x0141: "L", 0x0142: "l", 0x0152: "OE", 0x0153: "oe", 0x01A0: "O",
    0x01A1: "o", 0x01AF: "U", 0x01B0: "u"}

# Letter folding for comparison forms: exceptions to the rule (code point ->
# result as code points; [] removes the letter).
A = [ord(c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]


def ascii_(s):
    return [ord(c) for c in s]


FOLD_EXCEPTIONS = {
    # Latin-1 Supplement
    0x00DF: ascii_("SS"), 0x00E6: ascii_("AE"), 0x00F0: ascii_("D"),
    0x00F8: ascii_("O"), 0x00FE: ascii_("TH"),
    0x00C6: ascii_("AE"), 0x00D0: ascii_("D"), 0x00D8: ascii_("O"),
    0x00DE: ascii_("TH"),
    # Latin Extended-A
    0x0111: ascii_("D"), 0x0127: ascii_("H"), 0x0138: ascii_("K"),
    0x0140: ascii_("L"), 0x0142: ascii_("L"), 0x014B: ascii_("NG"),
    0x0153: ascii_("OE"), 0x0167: ascii_("T"),
    0x0110: ascii_("D"), 0x0126: ascii_("H"), 0x013F: ascii_("L"),
    0x0141: ascii_("L"), 0x014A: ascii_("NG"), 0x0152: ascii_("OE"),
    0x0166: ascii_("T"),
    # Greek
    0x03DB: [0x03A3], 0x03D7: [0x03D7], 0x03F3: [0x03F3],
    0x03D3: [0x03A5], 0x03D4: [0x03A5],
    # Cyrillic
    0x047C: [0x0460],
}
FOLD_LATIN_B = {
    "AE": [0x01E2, 0x01E3, 0x01FC, 0x01FD],
    "B": [0x0180, 0x0181, 0x0182, 0x0183],
    "C": [0x0187, 0x0188],
    "D": [0x0189, 0x018A, 0x018B, 0x018C],
    "E": [0x018E, 0x0190, 0x01DD],
    "F": [0x0191, 0x0192],
    "G": [0x0193, 0x01E4, 0x01E5],
    "HV": [0x0195],
    "I": [0x0197],
    "K": [0x0198, 0x0199],
    "L": [0x019A],
    "M": [0x019C],
    "N": [0x019D, 0x019E],
    "O": [0x0186, 0x019F, 0x01FE, 0x01FF],
    "OI": [0x01A2, 0x01A3],
    "P": [0x01A4, 0x01A5],
    "T": [0x01AB, 0x01AC, 0x01AD, 0x01AE],
    "V": [0x01B2],
    "Y": [0x01B3, 0x01B4],
    "YR": [0x01A6],
    "Z": [0x01B5, 0x01B6, 0x0224],
    "": [0x0184, 0x0185, 0x018D, 0x018F, 0x0194, 0x0196, 0x019B, 0x01A7,
         0x01A8, 0x01A9, 0x01AA, 0x01B1, 0x01B7, 0x01B8, 0x01B9, 0x01BA,
         0x01BC, 0x01BD, 0x01BE, 0x01BF, 0x01EE, 0x01EF, 0x01F6, 0x01F7,
         0x021C, 0x0222, 0x022A, 0x022C, 0x022E, 0x0230, 0x0232],
}
for _result, _letters in FOLD_LATIN_B.items():
    for _cp in _letters:
        FOLD_EXCEPTIONS[_cp] = ascii_(_result)


def in_any(cp, ranges):
    return any(lo <= cp <= hi for lo, hi in ranges)


# Blocks whose small letters the small-letter table covers by the rule.
FOLD_SMALL_RULE = [(0x0000, 0x020D), (0x0219, 0x0219), (0x0370, 0x03FF),
                   (0x0400, 0x04FF), (0x0530, 0x058F)]
# Blocks whose capitals the capital table covers by the rule.
FOLD_CAPITAL_RULE = [(0x0000, 0x0232), (0x0370, 0x03FF), (0x0400, 0x04FF),
                     (0x0530, 0x058F)]
# Blocks whose capitals are removed.
FOLD_CAPITAL_REMOVED = [(0x10A0, 0x10C5), (0x1E00, 0x1EFF), (0x1F00, 0x1FFF),
                        (0x2126, 0x2126), (0x212A, 0x212B)]


class MissingData(Exception):
    pass


def utf8(cp):
    return chr(cp).encode("utf-8", "surrogatepass")


def value_of(cp):
    return int.from_bytes(utf8(cp), "big")


def read_ages():
    path = os.path.join(UCD_DIR, "DerivedAge.txt")
    if not os.path.exists(path):
        raise MissingData(path)
    ages = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            cps, age = [x.strip() for x in line.split(";")]
            lo, _, hi = cps.partition("..")
            lo = int(lo, 16)
            hi = int(hi, 16) if hi else lo
            if lo > 0xFFFF:
                continue
            for cp in range(lo, min(hi, 0xFFFF) + 1):
                ages[cp] = age
    return ages


def read_case_mappings():
    path = os.path.join(UCD_DIR, "UnicodeData.txt")
    if not os.path.exists(path):
        raise MissingData(path)
    upper, lower = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp = int(fields[0], 16)
            if cp > 0xFFFF:
                continue
            if fields[12]:
                upper[cp] = int(fields[12], 16)
            if fields[13]:
                lower[cp] = int(fields[13], 16)
    return upper, lower


class Tables:
    def __init__(self):
        self.ages = read_ages()
        upper, lower = read_case_mappings()
        self.old = lambda cp: self.ages.get(cp) in OLD_AGES
        self.build_entries()
        self.build_categories()
        self.build_case(upper, lower)
        self.build_decomposition()
        self.build_folding()
        self.build_entities()

    # -- general category --------------------------------------------------
    def build_entries(self):
        """code point -> table code, for every entry of the repertoire."""
        self.entries = {}
        self.compat = {}  # code point -> decomposition code points (tag dropped)
        for cp in range(0x10000):
            ch = chr(cp)
            gc = UCD.category(ch)
            if gc == "Cn" or not self.old(cp) or cp in LEFT_OUT:
                continue
            dec = UCD.decomposition(ch)
            if dec.startswith("<"):
                self.compat[cp] = [int(x, 16) for x in dec.split()[1:]]
                code = "ZZ"
            else:
                code = CATEGORY_OVERRIDES.get(cp, gc)
            self.entries[cp] = code
        for cp, code in EXTRA_ENTRIES.items():
            self.entries[cp] = code

    def build_categories(self):
        self.category_tables = []
        for lo, hi in CATEGORY_TABLES:
            cps = [cp for cp in range(lo, hi + 1) if cp in self.entries]
            tests = []
            i = 0
            while i < len(cps):
                code = self.entries[cps[i]]
                j = i
                if code != "ZZ":
                    while j + 1 < len(cps) and self.entries[cps[j + 1]] == code:
                        j += 1
                if j - i + 1 >= 3:
                    last = RANGE_EXTENSIONS.get(cps[j], cps[j])
                    tests.append((value_of(cps[i]), value_of(last), code))
                else:
                    for k in range(i, j + 1):
                        tests.append((value_of(cps[k]), value_of(cps[k]), code))
                i = j + 1
            self.category_tables.append(tests)

    def category_by_neighbours(self, value):
        """Expected code of a value, worked out from the entries around it
        rather than from the tests (used for the sweep file)."""
        t = 0
        while CATEGORY_VALUE_BOUNDS[t] is not None and value > CATEGORY_VALUE_BOUNDS[t]:
            t += 1
        lo, hi = CATEGORY_TABLES[t]
        vals = self.table_entry_values[t]
        import bisect
        k = bisect.bisect_right(vals, value) - 1
        if k >= 0 and vals[k] == value:
            return self.entries[self.value_to_cp[value]]
        if k < 0 or k + 1 >= len(vals):
            # Past the last entry of the table: only an extended range answers.
            if k >= 0:
                last_cp = self.value_to_cp[vals[k]]
                ext = RANGE_EXTENSIONS.get(last_cp)
                if ext is not None and value <= value_of(ext) and self.in_long_run(t, k):
                    return self.entries[last_cp]
            return ""
        before = self.entries[self.value_to_cp[vals[k]]]
        after = self.entries[self.value_to_cp[vals[k + 1]]]
        if before == after and before != "ZZ" and self.in_long_run(t, k, k + 1):
            return before
        last_cp = self.value_to_cp[vals[k]]
        ext = RANGE_EXTENSIONS.get(last_cp)
        if ext is not None and value <= value_of(ext) and self.in_long_run(t, k):
            return self.entries[last_cp]
        return ""

    def in_long_run(self, t, *ks):
        """True when entries ks (adjacent) of table t lie in a run of three or
        more entries of one code."""
        vals = self.table_entry_values[t]
        code = self.entries[self.value_to_cp[vals[ks[0]]]]
        if code == "ZZ":
            return False
        lo, hi = min(ks), max(ks)
        while lo > 0 and self.entries[self.value_to_cp[vals[lo - 1]]] == code:
            lo -= 1
        while hi + 1 < len(vals) and self.entries[self.value_to_cp[vals[hi + 1]]] == code:
            hi += 1
        return hi - lo + 1 >= 3

    # -- case mapping -------------------------------------------------------
    def build_case(self, upper, lower):
        def table(mapping, extra):
            rows = {}
            for cp, target in mapping.items():
                if target != cp and self.old(cp) and self.old(target):
                    rows[cp] = target
            rows.update(extra)
            return sorted(rows.items())
        self.lower = table(lower, {})
        self.upper = table(upper, {0x03F2: 0x03A3})
        self.upper_map = dict(self.upper)

    # -- compatibility decomposition ---------------------------------------
    def build_decomposition(self):
        rows = {cp: b"".join(utf8(x) for x in seq) for cp, seq in self.compat.items()}
        self.compat_rows = len(rows)
        for cp, text in LETTER_DECOMPOSITIONS.items():
            assert cp not in rows
            rows[cp] = text.encode("ascii")
        parts = [[] for _ in DECOMPOSE_BOUNDS]
        for cp in sorted(rows):
            v = value_of(cp)
            p = next(i for i, b in enumerate(DECOMPOSE_BOUNDS) if v <= b)
            parts[p].append((v, rows[cp]))
        self.decompose_parts = parts

    # -- letter folding -----------------------------------------------------
    def fold_rule(self, cp):
        out = []
        for ch in UCD.normalize("NFD", chr(cp)):
            if UCD.category(ch) == "Mn":
                continue
            out.append(self.upper_map.get(ord(ch), ord(ch)))
        return out

    def build_folding(self):
        small, capital = {}, {}
        for cp, code in self.entries.items():
            if code == "Ll":
                if cp in FOLD_EXCEPTIONS:
                    small[cp] = FOLD_EXCEPTIONS[cp]
                elif in_any(cp, FOLD_SMALL_RULE):
                    small[cp] = self.fold_rule(cp)
            elif code == "Lu":
                if cp in FOLD_EXCEPTIONS:
                    capital[cp] = FOLD_EXCEPTIONS[cp]
                elif in_any(cp, FOLD_CAPITAL_RULE):
                    capital[cp] = self.fold_rule(cp)
                elif in_any(cp, FOLD_CAPITAL_REMOVED):
                    capital[cp] = []
                else:
                    raise AssertionError("capital without a folding row: U+%04X" % cp)
        # Small letters of the removed blocks give "" by having no row.
        for cp in list(small):
            if small[cp] == [] and cp not in FOLD_EXCEPTIONS:
                raise AssertionError("rule removed U+%04X" % cp)
        self.fold_small = sorted((value_of(cp), b"".join(utf8(x) for x in r))
                                 for cp, r in small.items())
        self.fold_capital = sorted((value_of(cp), b"".join(utf8(x) for x in r))
                                   for cp, r in capital.items())

    # -- entity references ---------------------------------------------------
    def entity_result(self, name):
        if name in entity_names.CHAR_CLASS_DEPARTURES:
            return entity_names.CHAR_CLASS_DEPARTURES[name]
        cps = entity_names.html_codepoints(name)
        if cps is None or len(cps) != 1:
            raise AssertionError("entity %s: %r" % (name, cps))
        cp = cps[0]
        ch = chr(cp)
        dec = UCD.decomposition(ch)
        if UCD.category(ch).startswith("L") and dec and not dec.startswith("<"):
            parts = [int(x, 16) for x in dec.split()]
            assert [ord(c) for c in UCD.normalize("NFD", ch)] == parts, name
            return parts
        return [cp]

    def build_entities(self):
        groups = entity_names.char_class_groups()
        sizes = [len(names) for _, _, names in groups]
        assert sizes == entity_names.CHAR_CLASS_GROUP_SIZES, sizes
        self.entity_groups = []
        seen = set()
        for lo, hi, names in groups:
            rows = []
            for name in names:
                assert name not in seen, name
                seen.add(name)
                assert lo <= name[0].upper() <= hi, name
                text = b"".join(utf8(x) for x in self.entity_result(name))
                rows.append((name, text))
            rows.sort(key=lambda r: r[0].encode())
            self.entity_groups.append((lo, hi, rows))
        missing = sorted(set(entity_names.HTML401) - seen)
        assert missing == sorted(entity_names.CHAR_CLASS_NOT_TRANSLATED), missing
        self.entity_names = seen

    # -- counts -------------------------------------------------------------
    def counts(self):
        tests = [len(t) for t in self.category_tables]
        ranges = sum(1 for t in self.category_tables for lo, hi, _ in t if hi != lo)
        zz = sum(1 for t in self.category_tables for _, _, c in t if c == "ZZ")
        return {
            "category tests": tests,
            "category tests in all": sum(tests),
            "category ranges": ranges,
            "category ZZ": zz,
            "lower-case entries": len(self.lower),
            "upper-case entries": len(self.upper),
            "decomposition rows": sum(len(p) for p in self.decompose_parts),
            "decomposition compatibility rows": self.compat_rows,
            "decomposition part rows": [len(p) for p in self.decompose_parts],
            "small-letter folding rows": len(self.fold_small),
            "capital folding rows": len(self.fold_capital),
            "entity names": sum(len(g[2]) for g in self.entity_groups),
        }


# ---------------------------------------------------------------------------
# Output

HEADER = """// Generated by tools/gen_unicode_tables.py from the Unicode Character
// Database; do not edit. Regenerate with: python3 tools/gen_unicode_tables.py
"""


def octets_literal(data):
    return "{\"" + "".join("\\x%02X" % b for b in data) + "\", %d}" % len(data)


def cp_comment(value):
    data = value.to_bytes((value.bit_length() + 7) // 8 or 1, "big")
    try:
        s = data.decode("utf-8", "surrogatepass")
        if len(s) == 1:
            return "U+%04X" % ord(s)
    except UnicodeDecodeError:
        pass
    return ""


def write_tables(t, path):
    out = [HEADER, '#include "text/unicode_tables_data.h"\n',
           "namespace vellory::unicode {\n", "namespace {\n"]
    for i, tests in enumerate(t.category_tables, 1):
        out.append("\n// Values %s\nconstexpr CategoryTest kCategoryRange%d[] = {\n" % (
            "U+%04X..U+%04X" % CATEGORY_TABLES[i - 1], i))
        for lo, hi, code in tests:
            if lo == hi:
                out.append("    {0x%X, 0x%X, Cat::%s},  // %s\n" % (lo, hi, code, cp_comment(lo)))
            else:
                out.append("    {0x%X, 0x%X, Cat::%s},  // %s..%s\n" % (
                    lo, hi, code, cp_comment(lo), cp_comment(hi)))
        out.append("};\n")

    def mapping(name, rows):
        out.append("\nconstexpr MappingRow %s[] = {\n" % name)
        for key, data in rows:
            out.append("    {0x%X, %s},  // %s\n" % (key, octets_literal(data), cp_comment(key)))
        out.append("};\n")

    mapping("kLowerCase", [(value_of(a), utf8(b)) for a, b in t.lower])
    mapping("kUpperCase", [(value_of(a), utf8(b)) for a, b in t.upper])
    for i, rows in enumerate(t.decompose_parts, 1):
        mapping("kDecomposeRange%d" % i, rows)
    mapping("kFoldSmall", t.fold_small)
    mapping("kFoldCapital", t.fold_capital)
    out.append("\n}  // namespace\n\n")
    out.append("constinit const std::span<const CategoryTest> kCategoryTables[kCategoryTableCount] = {\n")
    out.append("".join("    kCategoryRange%d,\n" % i for i in range(1, 12)))
    out.append("};\n")
    out.append("constinit const std::span<const MappingRow> kDecomposeTables[kDecomposeTableCount] = {\n")
    out.append("".join("    kDecomposeRange%d,\n" % i for i in range(1, 8)))
    out.append("};\n")
    out.append("constinit const std::span<const MappingRow> kLowerCaseTable = kLowerCase;\n")
    out.append("constinit const std::span<const MappingRow> kUpperCaseTable = kUpperCase;\n")
    out.append("constinit const std::span<const MappingRow> kFoldSmallTable = kFoldSmall;\n")
    out.append("constinit const std::span<const MappingRow> kFoldCapitalTable = kFoldCapital;\n")
    out.append("\n}  // namespace vellory::unicode\n")
    write_text(path, "".join(out))


def write_entities(t, path):
    out = [HEADER, '#include "text/unicode_tables_data.h"\n',
           "namespace vellory::unicode {\n", "namespace {\n"]
    for i, (lo, hi, rows) in enumerate(t.entity_groups, 1):
        out.append("\n// Names beginning with %s to %s, in octet order.\n" % (lo, hi))
        out.append("constexpr EntityRow kEntityGroup%d[] = {\n" % i)
        for name, data in rows:
            out.append("    {\"%s\", %s},\n" % (name, octets_literal(data)))
        out.append("};\n")
    out.append("\n}  // namespace\n\n")
    out.append("constinit const EntityGroup kEntityGroups[kEntityGroupCount] = {\n")
    for i, (lo, hi, _) in enumerate(t.entity_groups, 1):
        out.append("    {'%s', '%s', kEntityGroup%d},\n" % (lo, hi, i))
    out.append("};\n\n}  // namespace vellory::unicode\n")
    write_text(path, "".join(out))


def runs(values):
    """[(first, last, code)] for consecutive equal codes of a list."""
    result = []
    start = 0
    for i in range(1, len(values) + 1):
        if i == len(values) or values[i] != values[start]:
            result.append((start, i - 1, values[start]))
            start = i
    return result


def write_sweep(t, path):
    t.value_to_cp = {value_of(cp): cp for cp in t.entries}
    t.table_entry_values = []
    for lo, hi in CATEGORY_TABLES:
        t.table_entry_values.append(sorted(value_of(cp) for cp in range(lo, hi + 1)
                                           if cp in t.entries))
    by_cp = [t.category_by_neighbours(value_of(cp)) for cp in range(0x10000)]
    by_value = [t.category_by_neighbours(v) for v in range(0x10000)]
    out = ["# Expected general category codes, worked out from UCD 3.2.0 entries.\n",
           "# Generated by tools/gen_unicode_tables.py; do not edit.\n",
           "# Lines: section first last code (hex, inclusive; '-' for no code).\n",
           "# 'cp': code points U+0000..U+FFFF, each taken as its UTF-8 octets.\n",
           "# 'value': character values 0..FFFF taken as they are (one or two octets).\n"]
    for first, last, code in runs(by_cp):
        out.append("cp %04X %04X %s\n" % (first, last, code or "-"))
    for first, last, code in runs(by_value):
        out.append("value %04X %04X %s\n" % (first, last, code or "-"))
    write_text(path, "".join(out))


def write_entity_expectations(t, path):
    """Each name's translation worked out from html.entities, the HTML 4.01
    names the table leaves out, and the departures."""
    import html.entities
    out = ["# Expected results of TranslateEntityReference for each name.\n",
           "# Generated by tools/gen_unicode_tables.py from html.entities; do not edit.\n",
           "# Lines: name octets-in-hex ('-' for the empty text) [departure]\n",
           "#        name false (an HTML 4.01 name that is not translated)\n"]
    names = sorted(t.entity_names | set(entity_names.CHAR_CLASS_NOT_TRANSLATED),
                   key=lambda n: n.encode())
    for name in names:
        if name in entity_names.CHAR_CLASS_NOT_TRANSLATED:
            out.append("%s false\n" % name)
            continue
        if name in entity_names.CHAR_CLASS_DEPARTURES:
            data = b"".join(utf8(x) for x in entity_names.CHAR_CLASS_DEPARTURES[name])
            out.append("%s %s departure\n" % (name, data.hex().upper() or "-"))
            continue
        if name in html.entities.name2codepoint:
            text = chr(html.entities.name2codepoint[name])
        else:
            text = html.entities.html5[name + ";"]
        assert len(text) == 1, name
        # A letter with a canonical decomposition comes out decomposed.
        nfd = UCD.normalize("NFD", text)
        if UCD.category(text)[0] == "L" and nfd != text:
            text = nfd
        out.append("%s %s\n" % (name, text.encode("utf-8").hex().upper()))
    write_text(path, "".join(out))


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


OUTPUTS = ["src/text/unicode_tables_data.cpp",
           "src/text/utf8_char_class_entity_data.cpp",
           "testdata/unicode_category_sweep.txt",
           "testdata/unicode_entities_expected.txt"]


def generate(root):
    t = Tables()
    write_tables(t, os.path.join(root, OUTPUTS[0]))
    write_entities(t, os.path.join(root, OUTPUTS[1]))
    write_sweep(t, os.path.join(root, OUTPUTS[2]))
    write_entity_expectations(t, os.path.join(root, OUTPUTS[3]))
    return t


def main():
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", help="write into this folder instead of the source tree")
    ap.add_argument("--check", action="store_true",
                    help="compare freshly generated files with the committed ones")
    ap.add_argument("--source", default=source_root, help="source tree (for --check)")
    args = ap.parse_args()
    try:
        if args.check:
            with tempfile.TemporaryDirectory() as tmp:
                t = generate(tmp)
                differ = [p for p in OUTPUTS
                          if not os.path.exists(os.path.join(args.source, p))
                          or not filecmp.cmp(os.path.join(tmp, p),
                                             os.path.join(args.source, p), shallow=False)]
        else:
            t = generate(args.out or source_root)
            differ = []
    except MissingData as e:
        print("missing Unicode Character Database file: %s (install unicode-data)" % e,
              file=sys.stderr)
        return 2
    for key, value in t.counts().items():
        print("%s: %s" % (key, value))
    if differ:
        for p in differ:
            print("differs from the committed file: %s" % p, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the expected rows of the two entity tables of the record class.

The expectation is built from Python's html.entities (the HTML 4 character
entity set, 252 names) and unicodedata, with this system's own departures
written out below, so that the hand-kept tables in src/text/entity_tables.cpp
are checked against an independent source.

Output: src/marc/charsets/entity_tables_expected.inc, one C++ initializer per row:
  {"name", "#numeric form or empty", "replacement octets", stays}
Run: python3 tools/gen_entity_expectations.py > src/marc/charsets/entity_tables_expected.inc
"""
import html.entities
import sys
import unicodedata

HTML4 = html.entities.name2codepoint
assert len(HTML4) == 252

# ---- Record-class table (XmlUnconditionText) ----------------------------
RECORD_ORDER = """Aacute aacute Acirc acirc acute AElig aelig Agrave agrave alefsym alpha
amp and ang apos Aring aring asymp Atilde atilde Auml auml bdquo Beta beta brvbar bull cap
ccaron chacek Ccaron Chacek Ccedil ccedil cedil cent Chi chi clubs cong copy crarr cup curren
Dagger dagger dArr darr deg Delta delta diams divide Eacute eacute Ecirc ecirc Egrave egrave
empty emsp ensp Epsilon epsilon equiv Eta eta ETH eth Euml euml exist fnof forall frac12 frac14
frac34 frasl Gamma gamma ge gt harr hArr hearts hellip Iacute iacute Icirc icirc Igrave igrave
iexcl image infin int Iota iota iquest isin Iuml iuml Kappa kappa Lambda lambda lang laquo larr
lArr lceil ldquo le lfloor lowast loz lrm lsaquo lsquo lstrok Lstrok lt macr mdash micro middot
minus Mu mu nabla nbsp ndash ne ni not notin nsub Ntilde ntilde Nu nu Oacute oacute Ocirc ocirc
OElig oelig Ograve ograve oline Omega omega Omicron omicron oplus or ordf ordm Oslash oslash
Otilde otilde otimes Ouml ouml para part permil perp Phi phi Pi pi piv plusmn pound prime prod
prop Psi psi quot radic rang raquo rarr rArr rceil rdquo real rfloor Rho rho rlm rsaquo rsquo
reg sbquo scaron shacek Scaron Shacek sdot sect shy Sigma sigma sigmaf sim spades sub sube sum
sup1 sup2 sup3 sup supe szlig Tau tau there4 Theta theta thetasym thinsp THORN thorn times trade
Uacute uacute uarr uArr Ucirc ucirc Ugrave ugrave uml upsih Upsilon upsilon Uuml uuml Xi xi
Yacute yacute yen Zeta zeta zwj zwnj""".split()

RECORD_LEFT_OUT = {"Alpha", "circ", "euro", "Prime", "tilde", "weierp", "Yuml", "yuml"}
# Names beyond the HTML 4 set, each as the character it gives.
RECORD_EXTRA = {"apos": "'", "ccaron": "\u010D", "Ccaron": "\u010C", "lstrok": "\u0142",
                "Lstrok": "\u0141", "chacek": "\u010D", "Chacek": "\u010C",
                "shacek": "\u0161", "Shacek": "\u0160"}
RECORD_NO_NUMERIC = set("""amp apos brvbar bull ccaron chacek Ccaron Chacek cent curren deg
divide frac12 frac14 frac34 ge gt hellip iexcl iquest lstrok Lstrok lt macr mdash micro middot
nbsp para permil plusmn pound prime quot reg scaron shacek Scaron Shacek sect sim sup1 sup2 sup3
szlig THORN times trade uml Uuml yen""".split())
DQ, AP = '"', "'"
RECORD_DEPARTURES = {
    "acute": "\u0301", "cedil": "\u0327", "macr": "\u0304", "uml": "\u0308", "ETH": "\u0110",
    "laquo": DQ, "raquo": DQ, "ldquo": DQ, "rdquo": DQ, "bdquo": DQ,
    "lsquo": DQ, "rsquo": DQ, "sbquo": DQ, "lsaquo": AP, "rsaquo": AP,
    "nbsp": " ", "ensp": " ", "emsp": " ", "thinsp": " ",
    "ndash": "-", "minus": "-", "mdash": "--", "frasl": "/",
    "frac14": "1/4", "frac12": "1/2", "frac34": "3/4", "times": "x", "shy": "",
    "lstrok": "\u0142", "Lstrok": "\u0141",
}


def is_accented_latin(ch):
    """An accented letter of the Latin-1 range, or s/S/c/C with caron."""
    cp = ord(ch)
    if not (0xC0 <= cp <= 0xFF or ch in "\u0160\u0161\u010C\u010D"):
        return False
    return unicodedata.category(ch).startswith("L") and unicodedata.decomposition(ch) != ""


def record_rows():
    names = (set(HTML4) - RECORD_LEFT_OUT) | set(RECORD_EXTRA)
    assert names == set(RECORD_ORDER) and len(RECORD_ORDER) == 253
    rows = []
    for name in RECORD_ORDER:
        ch = chr(HTML4[name]) if name in HTML4 else RECORD_EXTRA[name]
        if name in RECORD_DEPARTURES:
            repl = RECORD_DEPARTURES[name]
        elif is_accented_latin(ch):
            repl = unicodedata.normalize("NFD", ch)
        else:
            repl = ch
        numeric = "" if name in RECORD_NO_NUMERIC else "#%d" % HTML4[name]
        rows.append((name, numeric, repl, False))
    assert sum(1 for r in rows if r[1]) == 202
    return rows


# ---- Module table (DecodeCharacterReferences) ---------------------------
MODULE_ORDER = """Aacute aacute Acirc acirc acute AElig aelig Agrave agrave amp apos Aring
aring Atilde atilde Auml auml Ccedil ccedil copy Eacute eacute Ecirc ecirc Egrave egrave ETH eth
Euml euml gt Iacute iacute Icirc icirc Igrave igrave Iuml iuml laquo lt mdash nbsp not Ntilde
ntilde Oacute oacute Ocirc ocirc Ograve ograve ordf ordm Oslash oslash Otilde otilde Ouml ouml
quot raquo rdquo rsquo sbquo thinsp THORN thorn times Uacute uacute Ucirc ucirc Ugrave ugrave Uuml
uuml Yacute yacute""".split()
MODULE_NO_NUMERIC = set("amp apos gt lt mdash nbsp quot THORN times Uuml".split())
MODULE_DEPARTURES = {"raquo": DQ, "rdquo": DQ, "rsquo": DQ, "sbquo": DQ, "apos": AP,
                     "mdash": "--", "nbsp": " ", "thinsp": " ", "times": "x"}


def module_rows():
    assert len(MODULE_ORDER) == 79
    rows = []
    for name in MODULE_ORDER:
        numeric = "" if name in MODULE_NO_NUMERIC else "#%d" % HTML4[name]
        if name == "lt":
            rows.append((name, numeric, "", True))
            continue
        repl = MODULE_DEPARTURES.get(name, chr(HTML4.get(name, 0)))
        rows.append((name, numeric, repl, False))
    assert sum(1 for r in rows if r[1]) == 69
    return rows


def c_octets(text):
    return "".join("\\x%02X" % b for b in text.encode("utf-8"))


def emit(out, label, rows):
    out.write("// %s: %d rows.\n" % (label, len(rows)))
    for name, numeric, repl, stays in rows:
        out.write('{"%s", "%s", "%s", %s},\n' % (name, numeric, c_octets(repl),
                                                 "true" if stays else "false"))


def main():
    out = sys.stdout
    out.write("// Generated by tools/gen_entity_expectations.py from Python's html.entities\n"
              "// and unicodedata; do not edit. Define EXPECT_RECORD_CLASS_ROWS or\n"
              "// EXPECT_MODULE_ROWS before including.\n")
    out.write("#ifdef EXPECT_RECORD_CLASS_ROWS\n")
    emit(out, "Record-class table", record_rows())
    out.write("#endif\n#ifdef EXPECT_MODULE_ROWS\n")
    emit(out, "Module table", module_rows())
    out.write("#endif\n")


if __name__ == "__main__":
    main()

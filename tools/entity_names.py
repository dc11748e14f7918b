"""Character entity names and the characters HTML gives them.

Shared by the table generators in tools/: every entity table of Vellory is a
table of its own, but they all resolve names the same way, through
`html_codepoints`.  The name list of `Utf8CharClass.TranslateEntityReference`
lives here too (`CHAR_CLASS_GROUPS`, `CHAR_CLASS_DEPARTURES`), and so does
the table of `Utf8MarcRecordClass.XmlUnconditionTextForRTF`
(`rtf_reference_rows`), which

    python3 tools/entity_names.py rtf-table > src/marc/xml/entity_rtf_table.inc

writes.
"""

import sys

import html.entities

# HTML 4.01 names (the 252 names of its three entity sets).
HTML401 = dict(html.entities.name2codepoint)


def html_codepoints(name):
    """Code points for an entity name: HTML 4.01 first, then the HTML named
    character references.  None when neither defines the name."""
    if name in HTML401:
        return [HTML401[name]]
    text = html.entities.html5.get(name + ";")
    if text is None:
        return None
    return [ord(c) for c in text]


# The names of TranslateEntityReference, by group; a group holds the names whose
# first letter, upper-cased, falls into its range of keys.
CHAR_CLASS_GROUPS = [
    ("A", "C", """Aacute aacute Abreve abreve Acirc acirc acute AElig aelig Agrave
        agrave alefsym alpha Amacr amacr amp and ang Aogon aogon apos Aring aring
        asymp Atilde atilde Auml auml bdquo Beta beta brvbar bull Cacute cacute cap
        Ccaron ccaron Ccedil ccedil Ccirc ccirc Cdot cdot cedil cent Chi chi
        circledR clubs cong copy crarr cup curren"""),
    ("D", "G", """Dagger dagger dArr darr Dcaron dcaron deg Delta delta diams div
        divide Dstrok dstrok Eacute eacute Ecaron ecaron Ecirc ecirc Edot edot
        Egrave egrave Emacr emacr empty emsp ENG eng ensp Eogon eogon Epsilon
        epsilon equiv Eta eta ETH eth Euml euml exist fnof forall frac12 frac14
        frac34 frasl gacute Gamma gamma Gbreve gbreve Gcedil Gcirc gcirc Gdot gdot
        ge gt"""),
    ("H", "L", """hArr harr Hcirc hcirc hearts hellip Hstrok hstrok Iacute iacute
        Icirc icirc Idot iexcl Igrave igrave Imacr imacr image imath imped infin
        inodot int Iogon iogon Iota iota iquest isin Itilde itilde Iuml iuml Jcirc
        jcirc jmath Kappa kappa Kcedil kcedil kgreen Lacute lacute Lambda lambda
        lang laquo lArr larr Lcaron lcaron Lcedil lcedil lceil ldquo le lfloor
        Lmidot lmidot lowast loz lrm lsaquo lsquo Lstrok lstrok lt"""),
    ("M", "P", """macr mdash micro middot minus Mu mu nabla Nacute nacute nbsp
        Ncaron ncaron Ncedil ncedil ndash ne ni not notin nsub Ntilde ntilde Nu nu
        Oacute oacute Ocirc ocirc Odblac odblac OElig oelig Ograve ograve oline
        Omacr omacr Omega omega Omicron omicron oplus or ordf ordm Oslash oslash
        Otilde otilde otimes Ouml ouml para part permil perp Phi phi Pi pi piv
        PlusMinus plusmn pm pound prime prod prop Psi psi"""),
    ("Q", "W", """quot Racute racute radic rang raquo rArr rarr Rcaron rcaron
        Rcedil rcedil rceil rdquo real REG reg rfloor Rho rho rlm rsaquo rsquo
        Sacute sacute sbquo Scaron scaron Scedil scedil Scirc scirc sdot sect shy
        Sigma sigma sigmaf sim spades sub sube sum sup sup1 sup2 sup3 supe szlig
        Tau tau Tcaron tcaron Tcedil tcedil there4 Theta theta thetasym thinsp
        THORN thorn times trade Tstrok tstrok Uacute uacute uArr uarr Ubreve ubreve
        Ucirc ucirc Udblac udblac Ugrave ugrave Umacr umacr uml Uogon uogon upsih
        Upsilon upsilon Uring uring Utilde utilde Uuml uuml Wcirc wcirc"""),
    ("X", "X", "Xi xi"),
    ("Y", "Z", """Yacute yacute Ycirc ycirc yen Yuml yuml Zacute zacute Zcaron
        zcaron Zdot zdot Zeta zeta zwj zwnj"""),
]

CHAR_CLASS_GROUP_SIZES = [55, 61, 68, 71, 94, 2, 17]

# HTML 4.01 names that TranslateEntityReference does not translate.
CHAR_CLASS_NOT_TRANSLATED = ["Alpha", "circ", "euro", "Prime", "tilde", "weierp"]

# Names whose result is not the one the general rule gives (code points).
CHAR_CLASS_DEPARTURES = {
    "acute": [0x0301], "cedil": [0x0327], "macr": [0x0304], "uml": [0x0308],
    "bdquo": [0x22], "laquo": [0x22], "ldquo": [0x22], "lsquo": [0x22],
    "raquo": [0x22], "rdquo": [0x22], "rsquo": [0x22], "sbquo": [0x22],
    "lsaquo": [0x27], "rsaquo": [0x27],
    "emsp": [0x20], "ensp": [0x20], "nbsp": [0x20], "thinsp": [0x20],
    "ndash": [0x2D], "minus": [0x2D], "mdash": [0x2D, 0x2D],
    "frac12": [0x31, 0x2F, 0x32], "frac14": [0x31, 0x2F, 0x34],
    "frac34": [0x33, 0x2F, 0x34], "frasl": [0x2F], "times": [0x78],
    "ETH": [0x0110], "Lmidot": [0x4C, 0xB7], "lmidot": [0x6C, 0xB7],
    "kgreen": [], "shy": [],
}


def char_class_groups():
    """[(first key, last key, [names...]), ...] in dispatch order of the groups."""
    return [(lo, hi, text.split()) for lo, hi, text in CHAR_CLASS_GROUPS]


# ---- The table of XmlUnconditionTextForRTF --------------------------------

# HTML 4.01 names the table leaves out, and the one it adds.
RTF_LEFT_OUT = {"Alpha", "Prime", "Scaron", "scaron", "Yuml", "yuml", "circ", "tilde", "euro", "weierp"}
RTF_ADDED = {"apos": 0x27}
# Names found by their name only, not also as "#" + their decimal code.
RTF_NO_NUMERIC = set("""amp apos brvbar bull cent curren deg divide frac12 frac14 frac34 ge gt
    hellip iexcl iquest lt macr mdash micro middot nbsp para permil plusmn pound prime quot reg
    sect sim sup1 sup2 sup3 szlig THORN times trade uml Uuml yen""".split())
# Accented letters: the base letter, then the combining mark of the accent.
RTF_MARKS = {"acute": "\u0301", "circ": "\u0302", "grave": "\u0300", "ring": "\u030A",
             "tilde": "\u0303", "uml": "\u0308", "cedil": "\u0327"}
RTF_ACCENTED = """Aacute aacute Acirc acirc Agrave agrave Aring aring Atilde atilde Auml auml
    Ccedil ccedil Eacute eacute Ecirc ecirc Egrave egrave Euml euml Iacute iacute Icirc icirc
    Igrave igrave Iuml iuml Ntilde ntilde Oacute oacute Ocirc ocirc Ograve ograve Otilde otilde
    Ouml ouml Uacute uacute Ucirc ucirc Ugrave ugrave Uuml uuml Yacute yacute""".split()
DQ = '"'
RTF_DEPARTURES = {
    "acute": "\u0301", "cedil": "\u0327", "uml": "\u0308", "macr": "\u0304", "ETH": "\u0110",
    "quot": DQ, "laquo": DQ, "raquo": DQ, "ldquo": DQ, "rdquo": DQ, "lsquo": DQ, "rsquo": DQ,
    "sbquo": DQ, "bdquo": DQ, "lsaquo": "'", "rsaquo": "'", "mdash": "--", "ndash": "-",
    "minus": "-", "frasl": "/", "frac12": "1/2", "frac14": "1/4", "frac34": "3/4", "times": "x",
    "nbsp": " ", "ensp": " ", "emsp": " ", "thinsp": " ", "shy": "",
}


def rtf_reference_rows():
    """[(name, code point, has numeric form, replacement or None), ...] by name."""
    names = (set(HTML401) - RTF_LEFT_OUT) | set(RTF_ADDED)
    assert len(RTF_ACCENTED) == 52 and len(RTF_NO_NUMERIC) == 41
    rows = []
    for name in sorted(names):
        cp = HTML401.get(name, RTF_ADDED.get(name))
        if name in RTF_DEPARTURES:
            repl = RTF_DEPARTURES[name]
        elif name in RTF_ACCENTED:
            repl = name[0] + RTF_MARKS[name[1:]]
        elif name in RTF_ADDED:
            repl = chr(RTF_ADDED[name])
        else:
            repl = None
        rows.append((name, cp, name not in RTF_NO_NUMERIC, repl))
    return rows


def c_string(text):
    out = []
    for b in text.encode("utf-8"):
        if 0x20 <= b < 0x7F and chr(b) not in '"\\':
            out.append(chr(b))
        else:
            out.append("\\x%02X" % b)
    # Split after each escape so that a following hex digit is not taken in.
    return '"' + '" "'.join(_split_escapes("".join(out))) + '"'


def _split_escapes(text):
    parts, cur, i = [], "", 0
    while i < len(text):
        if text.startswith("\\x", i):
            cur += text[i:i + 4]
            i += 4
            parts.append(cur)
            cur = ""
        else:
            cur += text[i]
            i += 1
    if cur or not parts:
        parts.append(cur)
    return parts


def write_rtf_table(out):
    rows = rtf_reference_rows()
    out.write("// The entity table of XmlUnconditionTextForRTF, %d rows by name.\n" % len(rows))
    out.write("// Written by tools/entity_names.py rtf-table from html.entities; do not edit.\n")
    for name, cp, numeric, repl in rows:
        r = "nullptr" if repl is None else c_string(repl)
        out.write('{"%s", %d, %s, %s},\n' % (name, cp, "true" if numeric else "false", r))


if __name__ == "__main__":
    if sys.argv[1:] == ["rtf-table"]:
        write_rtf_table(sys.stdout)
    else:
        sys.exit("usage: entity_names.py rtf-table")

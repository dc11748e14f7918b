#!/usr/bin/python3
"""Generates the MARC-8 tables of Utf8CharClass.

The single-octet graphic sets (both directions) are the system's own rows,
written below in the compact notation "aa-bb -> U+XXXX-U+YYYY" (consecutive
octets to consecutive code points).  They are compared with the Library of
Congress code tables (codetables.xml), and every difference is printed by
--diff; the differences are deliberate and listed in
testdata/marc8/table_differences.txt, which the tests compare with that output.

The East Asian (EACC) table is taken whole from codetables.xml.  The generator
checks every count, boundary and fixed row the system relies on (15,739
entries, 44 pieces of 360 keys with their key ranges, counts per first octet
and per kind of target, 216 values shared by several keys) and fails when the
file differs.

Every entry carries the combining flag of codetables.xml (isCombining); rows
of the system's own that the code tables lack take the flag from the Unicode
character's canonical combining class or general category (Mn, Me).

Writes src/text/marc8_tables_data.cpp.  --check generates into memory and
compares with the committed file (exit 1 when they differ); --diff prints the
table differences.  --codetables names codetables.xml (default: the shared
data folder beside the source tree, or $VELLORY_MARC8_CODETABLES).
"""

import argparse
import collections
import os
import re
import sys
import unicodedata
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
OUTPUT = "src/text/marc8_tables_data.cpp"

# ---------------------------------------------------------------------------
# MARC-8 to UTF-8: the rows of each single-octet set.  "unchanged" rows give
# the octet itself.

LATIN = """
1B unchanged; 1D-7E unchanged; 88 -> U+0098; 89 -> U+009C; 8D -> U+200D;
8E -> U+200C; A1 -> U+0141; A2 -> U+00D8; A3 -> U+0110; A4 -> U+00DE;
A5 -> U+00C6; A6 -> U+0152; A7 -> U+02B9; A8 -> U+00B7; A9 -> U+266D;
AA -> U+00AE; AB -> U+00B1; AC -> U+01A0; AD -> U+01AF; AE -> U+02BC;
AF -> U+03B1; B0 -> U+02BB; B1 -> U+0142; B2 -> U+00F8; B3 -> U+0111;
B4 -> U+00FE; B5 -> U+00E6; B6 -> U+0153; B7 -> U+02BA; B8 -> U+0131;
B9 -> U+00A3; BA -> U+00F0; BC -> U+01A1; BD -> U+01B0; BE -> U+2113;
BF -> U+03B3; C0 -> U+00B0; C1 -> U+2113; C2 -> U+2117; C3 -> U+00A9;
C4 -> U+266F; C5 -> U+00BF; C6 -> U+00A1; C7 -> U+00DF; C8 -> U+20AC;
C9 -> U+2079; CA-CB -> U+207A-U+207B; CC-CD -> U+207D-U+207E;
D0-DB -> U+2080-U+208B; DC-DD -> U+208D-U+208E; E0 -> U+0309;
E1-E5 -> U+0300-U+0304; E6-E8 -> U+0306-U+0308; E9 -> U+030C; EA -> U+030A;
EB-EC -> U+FE20-U+FE21; ED -> U+0315; EE -> U+030B; EF -> U+0310;
F0-F1 -> U+0327-U+0328; F2-F4 -> U+0323-U+0325; F5 -> U+0333; F6 -> U+0332;
F7 -> U+0326; F8 -> U+031C; F9 -> U+032E; FA-FB -> U+FE22-U+FE23;
FE -> U+0313
"""

# The legacy set "V" reads the Latin set with these rows replaced or added.
LATIN_V_CHANGES = """
BE -> U+03B2; C0 -> U+2070; C1 -> U+00B9; C2-C3 -> U+00B2-U+00B3;
C4-C8 -> U+2074-U+2078; 90 -> U+00B0; 92 -> U+2117; 93 -> U+00A9;
94 -> U+266F; 95 -> U+00BF; 96 -> U+00A1; A0 -> U+2113
"""

GREEK_SYMBOLS = "61-63 -> U+03B1-U+03B3"

SUBSCRIPTS = """
28-29 -> U+208D-U+208E; 2B -> U+208A; 2D -> U+208B; 30-39 -> U+2080-U+2089
"""

SUPERSCRIPTS = """
28-29 -> U+207D-U+207E; 2B -> U+207A; 2D -> U+207B; 30 -> U+2070;
31 -> U+00B9; 32-33 -> U+00B2-U+00B3; 34-39 -> U+2074-U+2079
"""

HEBREW = """
20-21 unchanged; 23-26 unchanged; 28-2C unchanged; 2E-3F unchanged;
5B unchanged; 5D unchanged; 22 -> U+05F4; 27 -> U+05F3; 2D -> U+05BE;
40-41 -> U+05B7-U+05B8; 42 -> U+05B6; 43 -> U+05B5; 44 -> U+05B4;
45 -> U+05B9; 46 -> U+05BB; 47 -> U+05B0; 48-49 -> U+05B2-U+05B3;
4A -> U+05B1; 4B -> U+05BC; 4C -> U+05BF; 4D -> U+05C1; 4E -> U+FB1E;
60-7A -> U+05D0-U+05EA; 7B-7D -> U+05F0-U+05F2
"""

CYRILLIC_BASIC = """
20-3F unchanged; 40 -> U+044E; 41-42 -> U+0430-U+0431; 43 -> U+0446;
44-45 -> U+0434-U+0435; 46 -> U+0444; 47 -> U+0433; 48 -> U+0445;
49-50 -> U+0438-U+043F; 51 -> U+044F; 52-55 -> U+0440-U+0443; 56 -> U+0436;
57 -> U+0432; 58 -> U+044C; 59 -> U+044B; 5A -> U+0437; 5B -> U+0448;
5C -> U+044D; 5D -> U+0449; 5E -> U+0447; 5F -> U+044A; 60 -> U+042E;
61-62 -> U+0410-U+0411; 63 -> U+0426; 64-65 -> U+0414-U+0415; 66 -> U+0424;
67 -> U+0413; 68 -> U+0425; 69-70 -> U+0418-U+041F; 71 -> U+042F;
72-75 -> U+0420-U+0423; 76 -> U+0416; 77 -> U+0412; 78 -> U+042C;
79 -> U+042B; 7A -> U+0417; 7B -> U+0428; 7C -> U+042D; 7D -> U+0429;
7E -> U+0427
"""

CYRILLIC_EXTENDED = """
A0 -> U+0020; C0 -> U+0491; C1-C3 -> U+0452-U+0454; C4 -> U+0451;
C5-CC -> U+0455-U+045C; CD-CE -> U+045E-U+045F; D0 -> U+0463; D1 -> U+0473;
D2 -> U+0475; D3 -> U+046B; DB -> U+005B; DD -> U+005D; DF -> U+005F;
E0 -> U+0490; E1-E3 -> U+0402-U+0404; E4 -> U+0401; E5-EC -> U+0405-U+040C;
ED-EE -> U+040E-U+040F; EF -> U+042A; F0 -> U+0462; F1 -> U+0472;
F2 -> U+0474; F3 -> U+046A
"""

ARABIC_BASIC = """
20-24 unchanged; 26-29 unchanged; 2B unchanged; 2D-2F unchanged;
3A unchanged; 3C-3E unchanged; 5B unchanged; 5D unchanged; 25 -> U+066A;
2A -> U+066D; 2C -> U+060C; 30-39 -> U+0660-U+0669; 3B -> U+061B;
3F -> U+061F; 41-5A -> U+0621-U+063A; 60-72 -> U+0640-U+0652; 73 -> U+0671;
74 -> U+0670; 78 -> U+066C; 79 -> U+201D; 7A -> U+201C; 8E -> U+200C
"""

ARABIC_EXTENDED = """
8E -> U+200C; A0 -> U+0020; A1 -> U+06FD; A2-A3 -> U+0672-U+0673;
A4-B1 -> U+0679-U+0686; B2 -> U+06BF; B3-C8 -> U+0687-U+069C; C9 -> U+06FA;
CA-CB -> U+069D-U+069E; CC -> U+06FB; CD-CE -> U+069F-U+06A0; CF -> U+06FC;
D0-E7 -> U+06A1-U+06B8; E8-EB -> U+06BA-U+06BD; EC -> U+06B9; ED -> U+06BE;
EE -> U+06C0; EF-F1 -> U+06C4-U+06C6; F2-F3 -> U+06CA-U+06CB;
F4-F5 -> U+06CD-U+06CE; F6 -> U+06D0; F7-F8 -> U+06D2-U+06D3; FD -> U+0306;
FE -> U+030C
"""

GREEK = """
20 unchanged; 21-22 -> U+0300-U+0301; 23 -> U+0308; 24 -> U+0342;
25-26 -> U+0313-U+0314; 27 -> U+0345; 30 -> U+00AB; 31 -> U+00BB;
32-33 -> U+201C-U+201D; 34-35 -> U+0374-U+0375; 3B -> U+0387; 3F -> U+037E;
41-42 -> U+0391-U+0392; 44-46 -> U+0393-U+0395; 47 -> U+03DA; 48 -> U+03DC;
49-53 -> U+0396-U+03A0; 54 -> U+03DE; 55 -> U+03A1; 56 -> U+03A3;
58-5D -> U+03A4-U+03A9; 5E -> U+03E0; 61-62 -> U+03B1-U+03B2; 63 -> U+03D0;
64-66 -> U+03B3-U+03B5; 67 -> U+03DB; 68 -> U+03DD; 69-73 -> U+03B6-U+03C0;
74 -> U+03DF; 75 -> U+03C1; 76 -> U+03C3; 77 -> U+03C2; 78-7D -> U+03C4-U+03C9;
7E -> U+03E1
"""

# (C++ enumerator, rows, ISO code of the matching set in codetables.xml, the
# shift from that file's octets to ours).  Latin is ASCII plus ANSEL.
SETS = [
    ("kLatin", LATIN, ["42", "45"], 0),
    ("kLatinV", None, ["42", "45"], 0),
    ("kGreekSymbols", GREEK_SYMBOLS, ["67"], 0),
    ("kSubscripts", SUBSCRIPTS, ["62"], 0),
    ("kSuperscripts", SUPERSCRIPTS, ["70"], 0),
    ("kHebrew", HEBREW, ["32"], 0),
    ("kCyrillicBasic", CYRILLIC_BASIC, ["4E"], 0),
    ("kCyrillicExtended", CYRILLIC_EXTENDED, ["51"], 0x80),
    ("kArabicBasic", ARABIC_BASIC, ["33"], 0),
    ("kArabicExtended", ARABIC_EXTENDED, ["34"], 0x80),
    ("kGreek", GREEK, ["53"], 0),
]

# ---------------------------------------------------------------------------
# UTF-8 to MARC-8: the main table (one set designation per character) and the
# variant tables of the legacy sets "V" and "O".

TO_MARC8_MAIN = [
    ("1", 70, """
U+0098 -> 88; U+009C -> 89; U+00A1 -> C6; U+00A3 -> B9; U+00A9 -> C3;
U+00AE -> AA; U+00B0 -> C0; U+00B1 -> AB; U+00B7 -> A8; U+00BF -> C5;
U+00C6 -> A5; U+00D8 -> A2; U+00DE -> A4; U+00DF -> C7; U+00E6 -> B5;
U+00F0 -> BA; U+00F8 -> B2; U+00FE -> B4; U+0110 -> A3; U+0111 -> B3;
U+0131 -> B8; U+0141 -> A1; U+0142 -> B1; U+0152 -> A6; U+0153 -> B6;
U+01A0 -> AC; U+01A1 -> BC; U+01AF -> AD; U+01B0 -> BD; U+02B9 -> A7;
U+02BA -> B7; U+02BB -> B0; U+02BC -> AE; U+02BE -> AE; U+0300-U+0304 -> E1-E5;
U+0306-U+0308 -> E6-E8; U+0309 -> E0; U+030A -> EA; U+030B -> EE;
U+030C -> E9; U+0310 -> EF; U+0313 -> FE; U+0315 -> ED; U+031C -> F8;
U+0323-U+0325 -> F2-F4; U+0326 -> F7; U+0327-U+0328 -> F0-F1; U+032E -> F9;
U+0332 -> F6; U+0333 -> F5; U+200C -> 8E; U+200D -> 8D; U+20AC -> C8;
U+2113 -> C1; U+2117 -> C2; U+266D -> A9; U+266F -> C4;
U+FE20-U+FE21 -> EB-EC; U+FE22-U+FE23 -> FA-FB
"""),
    ("3", 14, """
U+2080-U+2089 -> 30-39; U+208A -> 2B; U+208B -> 2D; U+208D-U+208E -> 28-29
"""),
    ("4", 14, """
U+00B2-U+00B3 -> 32-33; U+00B9 -> 31; U+2070 -> 30; U+2074-U+2079 -> 34-39;
U+207A -> 2B; U+207B -> 2D; U+207D-U+207E -> 28-29
"""),
    ("5", 48, """
U+05B0 -> 47; U+05B1 -> 4A; U+05B2-U+05B3 -> 48-49; U+05B4 -> 44;
U+05B5 -> 43; U+05B6 -> 42; U+05B7-U+05B8 -> 40-41; U+05B9 -> 45;
U+05BB -> 46; U+05BC -> 4B; U+05BE -> 2D; U+05BF -> 4C; U+05C1 -> 4D;
U+05D0-U+05EA -> 60-7A; U+05F0-U+05F2 -> 7B-7D; U+05F3 -> 27; U+05F4 -> 22;
U+FB1E -> 4E
"""),
    ("6", 102, """
U+0401 -> E4; U+0402-U+0404 -> E1-E3; U+0405-U+040C -> E5-EC;
U+040E-U+040F -> ED-EE; U+0410-U+0411 -> 61-62; U+0412 -> 77; U+0413 -> 67;
U+0414-U+0415 -> 64-65; U+0416 -> 76; U+0417 -> 7A; U+0418-U+041F -> 69-70;
U+0420-U+0423 -> 72-75; U+0424 -> 66; U+0425 -> 68; U+0426 -> 63;
U+0427 -> 7E; U+0428 -> 7B; U+0429 -> 7D; U+042A -> EF; U+042B -> 79;
U+042C -> 78; U+042D -> 7C; U+042E -> 60; U+042F -> 71; U+0430-U+0431 -> 41-42;
U+0432 -> 57; U+0433 -> 47; U+0434-U+0435 -> 44-45; U+0436 -> 56;
U+0437 -> 5A; U+0438-U+043F -> 49-50; U+0440-U+0443 -> 52-55; U+0444 -> 46;
U+0445 -> 48; U+0446 -> 43; U+0447 -> 5E; U+0448 -> 5B; U+0449 -> 5D;
U+044A -> 5F; U+044B -> 59; U+044C -> 58; U+044D -> 5C; U+044E -> 40;
U+044F -> 51; U+0451 -> C4; U+0452-U+0454 -> C1-C3; U+0455-U+045C -> C5-CC;
U+045E-U+045F -> CD-CE; U+0462 -> F0; U+0463 -> D0; U+046A -> F3;
U+046B -> D3; U+0472 -> F1; U+0473 -> D1; U+0474 -> F2; U+0475 -> D2;
U+0490 -> E0; U+0491 -> C0
"""),
    ("7", 153, """
U+060C -> 2C; U+061B -> 3B; U+061F -> 3F; U+0621-U+063A -> 41-5A;
U+0640-U+0652 -> 60-72; U+0660-U+0669 -> 30-39; U+066A -> 25; U+066C -> 78;
U+066D -> 2A; U+0670 -> 74; U+0671 -> 73; U+0672-U+0673 -> A2-A3;
U+0679-U+0686 -> A4-B1; U+0687-U+069C -> B3-C8; U+069D-U+069E -> CA-CB;
U+069F-U+06A0 -> CD-CE; U+06A1-U+06B8 -> D0-E7; U+06B9 -> EC;
U+06BA-U+06BD -> E8-EB; U+06BE -> ED; U+06BF -> B2; U+06C0 -> EE;
U+06C4-U+06C6 -> EF-F1; U+06CA-U+06CB -> F2-F3; U+06CD-U+06CE -> F4-F5;
U+06D0 -> F6; U+06D2-U+06D3 -> F7-F8; U+06FA -> C9; U+06FB -> CC;
U+06FC -> CF; U+06FD -> A1; U+201C -> 7A; U+201D -> 79
"""),
    ("8", 67, """
U+00AB -> 30; U+00BB -> 31; U+0314 -> 26; U+0342 -> 24; U+0345 -> 27;
U+0374-U+0375 -> 34-35; U+037E -> 3F; U+0387 -> 3B; U+0391-U+0392 -> 41-42;
U+0393-U+0395 -> 44-46; U+0396-U+03A0 -> 49-53; U+03A1 -> 55; U+03A3 -> 56;
U+03A4-U+03A9 -> 58-5D; U+03B1-U+03B2 -> 61-62; U+03B3-U+03B5 -> 64-66;
U+03B6-U+03C0 -> 69-73; U+03C1 -> 75; U+03C2 -> 77; U+03C3 -> 76;
U+03C4-U+03C9 -> 78-7D; U+03D0 -> 63; U+03DA -> 47; U+03DB -> 67;
U+03DC -> 48; U+03DD -> 68; U+03DE -> 54; U+03DF -> 74; U+03E0 -> 5E;
U+03E1 -> 7E
"""),
]

TO_MARC8_V = ("1", 38, """
U+00A1 -> 96; U+00A9 -> 93; U+00B0 -> 90; U+00B2-U+00B3 -> C2-C3;
U+00B9 -> C1; U+00BF -> 95; U+03B1 -> AF; U+03B2-U+03B3 -> BE-BF;
U+2070 -> C0; U+2074-U+207B -> C4-CB; U+207D-U+207E -> CC-CD;
U+2080-U+208B -> D0-DB; U+208D-U+208E -> DC-DD; U+2113 -> A0; U+2117 -> 92;
U+266F -> 94
""")

TO_MARC8_O = ("1", 1, "U+2113 -> BE")

# ---------------------------------------------------------------------------
# MARC-8 category of a character (which graphic set can hold it).

CATEGORY = [
    ("1", """00A1 00A3 00A9 00AE 00B0-00B3 00B7 00B9 00BF 00C6 00D8 00DE 00E6
             00F0 00F8 00FE 0110-0111 0131 0141-0142 0152-0153 01A0-01A1
             01AF-01B0""", 29),
    ("1", "02B9-02BC 02BE", 5),
    ("3", "0270 0274-027B 027D-027E 0280-028B 028D-028E", 25),
    ("1", """0300-0304 0306-030C 0310 0313 0315 031C 0323-0328 032E
             0332-0333""", 25),
    ("8", """0342 0345 0374-0375 037E 0387 0391-03A1 03A3-03A9 03B1-03C9 03D0
             03DA-03E1""", 64),
    ("6", """0401-040C 040E-044F 0451-045C 045E-045F 0462-0463 046A-046B
             0472-0475 0490-0491""", 102),
    ("5", "05B0-05B9 05BB-05BC 05BE-05BF 05C1 05D0-05EA 05F0-05F4", 47),
    ("7", """061B 061F 0621-063A 0640-0652 0660-0669 0670-0673 0679-06C0
             06C4-06C6 06CA-06CB 06CD-06CE 06D0 06D2-06D3 06FA-06FD""", 147),
    ("1", "2113 2117 266D 266F FE20-FE23", 8),
    ("5", "FB1E", 1),
]

# ---------------------------------------------------------------------------
# What the East Asian table must look like.

EACC_ENTRIES = 15739
EACC_PIECE_SIZE = 360
EACC_PIECES = """
212320-213350 213351-213753 213754-213B50 213B51-213F56 213F57-21434E
21434F-21474F 214750-214B49 214B4A-214F41 214F42-215336 215337-21572F
215730-215B26 215B27-215F23 215F24-216274 216275-217030 217032-217C24
217C25-222D74 222D77-223B75 223B77-224751 224752-225346 225347-225F7A
225F7B-226D46 226D47-227B29 227B2E-232A73 232A74-233927 23392B-23436A
23436F-235030 235031-235E77 235E7A-27423A 27423B-275149 27514A-275A3F
275A40-276144 276145-29243A 29247D-295B79 295C28-2D546F 2D5476-335065
33512E-4B3D67 4B3E2A-4D4134 4D4176-6F2464 6F2465-6F4C4B 6F4C4C-6F5044
6F5045-6F543E 6F543F-6F5834 6F5835-6F5C3A 6F5C3B-707771
""".split()
EACC_BY_FIRST_OCTET = {
    0x21: 5470, 0x22: 2579, 0x23: 1708, 0x27: 1559, 0x28: 199, 0x29: 388,
    0x2D: 466, 0x2E: 76, 0x2F: 37, 0x33: 185, 0x34: 19, 0x35: 7, 0x39: 80,
    0x3A: 7, 0x3B: 2, 0x3F: 31, 0x45: 38, 0x46: 2, 0x47: 12, 0x4B: 372,
    0x4C: 69, 0x4D: 43, 0x51: 17, 0x52: 1, 0x69: 299, 0x6F: 2028, 0x70: 45}
EACC_SHARED_VALUES = 216
EACC_FIXED = [
    ("212320", 0x3000), ("212321", 0x3000), ("212328", 0xFF08),
    ("212329", 0xFF09), ("21232D", 0xFF0D), ("212B31", 0xFF3B),
    ("212B32", 0xFF3D), ("212B34", 0xFF0E), ("212B38", 0xFF0C),
    ("212B39", 0xFF1B), ("212B3A", 0xFF1A), ("212B3B", 0xFF1F),
    ("212B3D", 0xFF01), ("212B59", 0xFF0F), ("6F7624", 0xE8B0),
    ("6F7723", 0xE8CA), ("213021", 0x4E00), ("213022", 0x4E01),
    ("213023", 0x4E03), ("213024", 0x4E09), ("692126", 0x30FB),
    ("707771", 0x9EE2), ("217E5B", 0x3761), ("232D42", 0x4610),
    ("2D3165", 0x349E), ("213538", 0x53F0), ("27542B", 0x53F0),
    ("27605D", 0x53F0), ("283B7D", 0x53F0),
    # Outside the Basic Multilingual Plane (CJK extension B).
    ("217559", 0x212C4), ("222A34", 0x2251B), ("223339", 0x22C4D)]
EACC_FIXED_RUNS = [  # (first key, last key, first code point), absent keys skipped
    ("212A21", "212A26", 0xE8D0), ("212A28", "212A30", 0xE8D6),
    ("212A32", "212A45", 0xE8DF), ("6F7640", "6F7657", 0xE8B2)]
EACC_ABSENT = ["212A27", "212A31"]
EACC_BY_TARGET = [  # (kind, count, predicate)
    ("CJK unified ideographs", 13472, lambda c: 0x4E00 <= c <= 0x9FFF),
    ("CJK extension A", 3, lambda c: 0x3400 <= c <= 0x4DBF),
    ("Hangul syllables", 1965, lambda c: 0xAC00 <= c <= 0xD7A3),
    ("Hangul compatibility letters", 37, lambda c: 0x3131 <= c <= 0x318D),
    ("hiragana", 85, lambda c: 0x3041 <= c <= 0x309F),
    ("katakana", 88, lambda c: 0x30A0 <= c <= 0x30FF),
    ("CJK symbols and punctuation", 13, lambda c: 0x3000 <= c <= 0x303F),
    ("fullwidth forms", 12, lambda c: 0xFF00 <= c <= 0xFFEF),
    ("private use", 61, lambda c: 0xE000 <= c <= 0xF8FF),
    ("outside the BMP", 3, lambda c: c > 0xFFFF)]


class TableError(Exception):
    pass


def fail(message):
    raise TableError(message)


# ---------------------------------------------------------------------------
# Parsing the compact row notation.

ROW = re.compile(
    r"^([0-9A-F]{2})(?:-([0-9A-F]{2}))?\s+(?:unchanged|->\s+U\+([0-9A-F]{4,6})"
    r"(?:-U\+([0-9A-F]{4,6}))?)$")
REVERSE_ROW = re.compile(
    r"^U\+([0-9A-F]{4,6})(?:-U\+([0-9A-F]{4,6}))?\s+->\s+([0-9A-F]{2})"
    r"(?:-([0-9A-F]{2}))?$")


def rows(text):
    """octet -> code point, in the order the rows give them."""
    out = {}
    for item in " ".join(text.split()).split(";"):
        item = item.strip()
        if not item:
            continue
        m = ROW.match(item)
        if not m:
            fail("bad row: %r" % item)
        lo = int(m.group(1), 16)
        hi = int(m.group(2) or m.group(1), 16)
        if m.group(3) is None:
            pairs = [(o, o) for o in range(lo, hi + 1)]
        else:
            c_lo = int(m.group(3), 16)
            c_hi = int(m.group(4) or m.group(3), 16)
            if c_hi - c_lo != hi - lo:
                fail("range widths differ: %r" % item)
            pairs = [(lo + i, c_lo + i) for i in range(hi - lo + 1)]
        for o, c in pairs:
            if o in out:
                fail("octet %02X given twice" % o)
            out[o] = c
    return out


def reverse_rows(text):
    """[(code point, octet)] in table order."""
    out = []
    for item in " ".join(text.split()).split(";"):
        item = item.strip()
        if not item:
            continue
        m = REVERSE_ROW.match(item)
        if not m:
            fail("bad row: %r" % item)
        c_lo = int(m.group(1), 16)
        c_hi = int(m.group(2) or m.group(1), 16)
        lo = int(m.group(3), 16)
        hi = int(m.group(4) or m.group(3), 16)
        if c_hi - c_lo != hi - lo:
            fail("range widths differ: %r" % item)
        out += [(c_lo + i, lo + i) for i in range(hi - lo + 1)]
    return out


def ranges(text):
    out = []
    for item in text.split():
        lo, _, hi = item.partition("-")
        out.append((int(lo, 16), int(hi or lo, 16)))
    return out


# ---------------------------------------------------------------------------
# codetables.xml

def default_codetables():
    env = os.environ.get("VELLORY_MARC8_CODETABLES")
    if env:
        return env
    return os.path.join(os.path.dirname(SOURCE), "shared", "data", "marc8",
                        "codetables.xml")


def load_codetables(path):
    root = ET.parse(path).getroot()
    sets = {}
    for cs in root.iter("characterSet"):
        entries = []
        for code in cs.iter("code"):
            marc = (code.findtext("marc") or "").strip()
            ucs = (code.findtext("ucs") or "").strip()
            alt = (code.findtext("alt") or "").strip()
            combining = (code.findtext("isCombining") or "").strip() == "true"
            entries.append((marc, ucs, alt, combining))
        sets[cs.get("ISOcode")] = entries
    return sets


def unicode_combining(cp):
    ch = chr(cp)
    return unicodedata.combining(ch) > 0 or unicodedata.category(ch) in ("Mn", "Me")


def xml_single_set(codetables, isocodes, shift):
    """octet -> (code points it may stand for, combining) from codetables.xml."""
    out = {}
    for iso in isocodes:
        for marc, ucs, alt, combining in codetables[iso]:
            o = int(marc, 16)
            if shift and o < 0x80:
                o += shift
            cps = [int(x, 16) for x in (ucs, alt) if x]
            out[o] = (cps, combining)
    return out


# ---------------------------------------------------------------------------
# Building and checking the tables.

def build(codetables):
    diffs = []
    tables = collections.OrderedDict()
    latin = rows(LATIN)
    latin_v = dict(latin)
    latin_v.update(rows(LATIN_V_CHANGES))
    for name, text, isocodes, shift in SETS:
        ours = latin_v if name == "kLatinV" else rows(text)
        xml = xml_single_set(codetables, isocodes, shift)
        cells = {}
        for o, cp in ours.items():
            known = xml.get(o)
            if known and cp in known[0]:
                combining = known[1]
            else:
                combining = unicode_combining(cp)
                if known:
                    diffs.append("%s %02X: U+%04X, code tables U+%s" % (
                        name, o, cp, "/U+".join("%04X" % c for c in known[0])))
                else:
                    diffs.append("%s %02X: U+%04X, not in the code tables" % (name, o, cp))
            cells[o] = (cp, combining)
        for o in sorted(set(xml) - set(ours)):
            diffs.append("%s %02X: unmapped, code tables U+%s" % (
                name, o, "/U+".join("%04X" % c for c in xml[o][0])))
        tables[name] = cells

    # The reverse tables.  What the code tables say of a code point: the
    # (set, octet) pairs that stand for it.
    xml_reverse = collections.defaultdict(set)
    xml_combining = {}
    designation = {"42": "1", "45": "1", "62": "3", "70": "4", "32": "5",
                   "4E": "6", "51": "6", "33": "7", "34": "7", "53": "8",
                   "67": "2"}
    for iso, entries in codetables.items():
        if iso not in designation:
            continue
        for marc, ucs, alt, combining in entries:
            o = int(marc, 16)
            if iso in ("51", "34") and o < 0x80:
                o += 0x80
            for x in (ucs, alt):
                if x:
                    xml_reverse[int(x, 16)].add((designation[iso], o))
                    xml_combining[int(x, 16)] = combining

    main = []
    for set_code, count, text in TO_MARC8_MAIN:
        entries = reverse_rows(text)
        if len(entries) != count:
            fail("set %s: %d entries, expected %d" % (set_code, len(entries), count))
        main += [(cp, o, set_code, xml_combining.get(cp, unicode_combining(cp)))
                 for cp, o in entries]
    if len(main) != 468:
        fail("main table: %d entries, expected 468" % len(main))
    seen = set()
    for cp, o, s, _ in main:
        if cp in seen:
            fail("U+%04X twice in the main table" % cp)
        seen.add(cp)
        if (s, o) not in xml_reverse.get(cp, ()):
            diffs.append("to MARC-8 U+%04X: %s/%02X, code tables %s" % (
                cp, s, o, " ".join("%s/%02X" % p for p in sorted(xml_reverse.get(cp, ()))) or "none"))
    variants = {}
    for key, (set_code, count, text) in (("V", TO_MARC8_V), ("O", TO_MARC8_O)):
        entries = reverse_rows(text)
        if len(entries) != count:
            fail("variant %s: %d entries, expected %d" % (key, len(entries), count))
        variants[key] = [(cp, o, set_code, xml_combining.get(cp, unicode_combining(cp)))
                         for cp, o in entries]

    category = []
    for answer, text, count in CATEGORY:
        rs = ranges(text)
        n = sum(hi - lo + 1 for lo, hi in rs)
        if n != count:
            fail("category %s list: %d code points, expected %d" % (answer, n, count))
        category += [(lo, hi, answer) for lo, hi in rs]
    category.sort()
    for a, b in zip(category, category[1:]):
        if a[1] >= b[0]:
            fail("category ranges overlap at U+%04X" % b[0])

    eacc = build_eacc(codetables["31"])
    return tables, main, variants, category, eacc, diffs


def build_eacc(entries):
    table = []
    for marc, ucs, alt, combining in entries:
        if combining:
            fail("EACC %s is marked combining" % marc)
        table.append((int(marc, 16), int(ucs, 16)))
    # The code tables list the codes by group (ideographs, kana, Hangul, ...);
    # the table is held in key order.
    table.sort()
    keys = [k for k, _ in table]
    if len(table) != EACC_ENTRIES:
        fail("EACC: %d entries, expected %d" % (len(table), EACC_ENTRIES))
    if len(set(keys)) != len(keys):
        fail("EACC keys are not unique")
    # Pieces of 360 keys with the listed key ranges.
    for i, span in enumerate(EACC_PIECES):
        first, last = (int(x, 16) for x in span.split("-"))
        piece = keys[i * EACC_PIECE_SIZE:(i + 1) * EACC_PIECE_SIZE]
        if (piece[0], piece[-1]) != (first, last):
            fail("EACC piece %d runs %06X-%06X, expected %s" % (i + 1, piece[0], piece[-1], span))
    if len(keys) - 43 * EACC_PIECE_SIZE != 259 or len(EACC_PIECES) != 44:
        fail("EACC: the last piece does not hold 259 keys")
    by_first = collections.Counter(k >> 16 for k in keys)
    if dict(by_first) != EACC_BY_FIRST_OCTET:
        fail("EACC counts by first octet differ: %s" % sorted(by_first.items()))
    values = [v for _, v in table]
    for kind, count, pred in EACC_BY_TARGET:
        n = sum(1 for v in values if pred(v))
        if n != count:
            fail("EACC: %d %s, expected %d" % (n, kind, count))
    if sum(c for _, c, _ in EACC_BY_TARGET) != EACC_ENTRIES:
        fail("EACC target kinds do not add up")
    if any(v < 0x800 for v in values):
        fail("EACC: a value below U+0800")
    shared = sum(1 for v, n in collections.Counter(values).items() if n > 1)
    if shared != EACC_SHARED_VALUES:
        fail("EACC: %d shared values, expected %d" % (shared, EACC_SHARED_VALUES))
    lookup = dict(table)
    for key, cp in EACC_FIXED:
        if lookup.get(int(key, 16)) != cp:
            fail("EACC %s: expected U+%04X" % (key, cp))
    for first, last, cp in EACC_FIXED_RUNS:
        run = [k for k in keys if int(first, 16) <= k <= int(last, 16)]
        if [lookup[k] for k in run] != list(range(cp, cp + len(run))):
            fail("EACC run %s-%s is not consecutive from U+%04X" % (first, last, cp))
    for key in EACC_ABSENT:
        if int(key, 16) in lookup:
            fail("EACC %s should be absent" % key)
    hangul_compat = [k for k, v in table if 0x3131 <= v <= 0x318D]
    if len([k for k in hangul_compat if 0x6F2457 <= k <= 0x6F2528]) != 33 or \
            sorted(set(hangul_compat) - set(range(0x6F2457, 0x6F2529))) != \
            [0x6F7621, 0x6F7622, 0x6F7623, 0x6F7625]:
        fail("EACC: Hangul compatibility letters are not where expected")
    return table


# ---------------------------------------------------------------------------
# Output.

def emit(tables, main, variants, category, eacc):
    out = []
    w = out.append
    w("// Generated by tools/gen_marc8_tables.py from the MARC-8 rows it holds and")
    w("// the East Asian table of the Library of Congress code tables. Do not edit.")
    w("#include \"text/marc8_tables.h\"")
    w("")
    w("namespace vellory::marc8 {")
    w("")
    w("// Code point of each octet of each single-octet set (kNone: unmapped);")
    w("// bit 31 is the combining flag.")
    w("const uint32_t kSetCells[kSingleOctetSetCount][256] = {")
    for name, cells in tables.items():
        w("    // %s" % name)
        w("    {")
        for row in range(0, 256, 8):
            vals = []
            for o in range(row, row + 8):
                if o in cells:
                    cp, comb = cells[o]
                    vals.append("0x%08X" % (cp | (0x80000000 if comb else 0)))
                else:
                    vals.append("kNone")
            w("        " + ", ".join(vals) + ",")
        w("    },")
    w("};")
    w("")

    def reverse(name, entries):
        ordered = sorted(entries, key=lambda e: e[0])
        w("const ToMarc8Entry %s[%d] = {" % (name, len(ordered)))
        for cp, o, s, comb in ordered:
            w("    {0x%04X, 0x%02X, '%s', %s}," % (cp, o, s, "true" if comb else "false"))
        w("};")
        w("")

    reverse("kToMarc8Main", main)
    reverse("kToMarc8VariantV", variants["V"])
    reverse("kToMarc8VariantO", variants["O"])

    w("const CategoryRange kCategoryRanges[] = {")
    for lo, hi, answer in category:
        w("    {0x%04X, 0x%04X, '%s'}," % (lo, hi, answer))
    w("};")
    w("const size_t kCategoryRangeCount = %d;" % len(category))
    w("")

    w("const EaccEntry kEaccByCode[%d] = {" % len(eacc))
    for i in range(0, len(eacc), 4):
        w("    " + " ".join("{0x%06X, 0x%05X}," % e for e in eacc[i:i + 4]))
    w("};")
    w("")
    # Reverse: one entry per code point, the lowest key of those that share it.
    lowest = {}
    for key, cp in eacc:
        lowest.setdefault(cp, key)
    by_cp = sorted((cp, key) for cp, key in lowest.items())
    w("const EaccEntry kEaccByCodePoint[%d] = {" % len(by_cp))
    for i in range(0, len(by_cp), 4):
        w("    " + " ".join("{0x%06X, 0x%05X}," % (k, c) for c, k in by_cp[i:i + 4]))
    w("};")
    w("")
    w("}  // namespace vellory::marc8")
    return "\n".join(out) + "\n", len(by_cp)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--codetables", default=default_codetables())
    ap.add_argument("--source", default=SOURCE)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--diff", action="store_true")
    args = ap.parse_args()
    if not os.path.exists(args.codetables):
        print("codetables.xml not found: %s" % args.codetables, file=sys.stderr)
        return 2
    try:
        tables, main_table, variants, category, eacc, diffs = build(
            load_codetables(args.codetables))
    except TableError as e:
        print("gen_marc8_tables: %s" % e, file=sys.stderr)
        return 1
    if args.diff:
        for line in diffs:
            print(line)
        return 0
    text, reverse_count = emit(tables, main_table, variants, category, eacc)
    path = os.path.join(args.source, OUTPUT)
    if args.check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print("%s is not what the generator makes" % OUTPUT, file=sys.stderr)
                return 1
        return 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %s (%d EACC keys, %d code points)" % (OUTPUT, len(eacc), reverse_count))
    return 0


if __name__ == "__main__":
    sys.exit(main())

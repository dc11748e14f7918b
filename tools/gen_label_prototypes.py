#!/usr/bin/env python3
"""Writes the sample label catalog and its RTF prototypes into data/.

The program installs data/ as its default prototype folder. This script makes:

  data/Vellory.Local.txt          the prototype catalog
  data/Folder_4x1_20up.NN.rtf     folder labels, 2 x 10 labels of 4 x 1 in on US letter
  data/Box_4x3_6up.NN.rtf         box labels, 2 x 3 labels of 4 x 3 1/3 in, with a warning line

for every page count NN from 01 to 10 (the most pages per file a theme allows).

The RTF is laid out the way a word processor saves a label sheet: a font table
with theme-font entries and panose groups, a colour table, a style sheet, page
geometry, and one table row per row of labels with exact row heights. Every
marker sits inside a text run of its own paragraph; each label's first marker
is on a line of its own, and long control sequences are broken over several
lines as a word processor would break them.

Run from the repository root:  python3 tools/gen_label_prototypes.py [--out FOLDER]
(--out writes the files elsewhere, for a check that data/ is up to date).
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
MAX_PAGES = 10
CRLF = "\r\n"

FOLDER = "Folder_4x1_20up"
BOX = "Box_4x3_6up"

# Page geometry in twips (1 in = 1440).
PAPER_W, PAPER_H = 12240, 15840
MARGIN_L = 225          # 0.156 in
MARGIN_T = 720          # 0.5 in
MARGIN_B = 360          # the sheet's 0.5 in less room for the closing paragraph
LABEL_W = 5760          # 4 in
GAP_W = 270             # 0.1875 in between the two columns
PAD = 144               # cell padding left and right (0.1 in)

FOLDER_ROW_H = 1440     # 1 in
FOLDER_ROWS = 10
BOX_ROW_H = 4800        # 3 1/3 in
BOX_ROWS = 3

CATALOG = """\
; Vellory prototype catalog: the label stocks of this folder.
; Each stock has one RTF prototype per page count: <section>.NN.rtf
[FolderLabels]
1={folder}

[BoxLabels]
1={box}

[SeriesCaption]
1=Series
2=Acc. #
3=Record group

; US letter, 2 columns of 10 labels, 4 x 1 in.
[{folder}]
LabelsPerPage=20
ColumnsPerPage=2
AvailableLabelSpace=1100
AvailableLabelSpaceForCaptionAtBottom=1100
LinesAvailable=2
LinesAvailableForCaptionAtBottom=2
LineWidthDefault=5472
FontName=Calibri
FontSize=10
CaptionFontName=Calibri
CaptionFontSize=11
LineWidthActual=5472

; US letter, 2 columns of 3 labels, 4 x 3 1/3 in, warning line at the foot.
[{box}]
LabelsPerPage=6
ColumnsPerPage=2
LinesAvailable=11
WarningLinePresent=True
LineWidthDefault=5472
FontName=Times New Roman
FontSize=12
WarningLabelFontSize=18
CaptionLinesMaximum=2
LineWidthActual=5472
""".format(folder=FOLDER, box=BOX)

FONT_TABLE = [
    r"{\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}"
    r"{\f1\fbidi \fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;}",
    r"{\f34\fbidi \froman\fcharset0\fprq2{\*\panose 02040503050406030204}Cambria Math;}"
    r"{\f37\fbidi \fswiss\fcharset0\fprq2{\*\panose 020f0502020204030204}Calibri;}",
    r"{\flomajor\f31500\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}"
    r"{\fdbmajor\f31501\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}",
    r"{\fhimajor\f31502\fbidi \fswiss\fcharset0\fprq2{\*\panose 020f0302020204030204}Calibri Light;}"
    r"{\flominor\f31504\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}",
    r"{\fhiminor\f31506\fbidi \fswiss\fcharset0\fprq2{\*\panose 020f0502020204030204}Calibri;}"
    r"{\fbiminor\f31507\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}}",
]

COLOR_TABLE = [
    r"{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;"
    r"\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;",
    r"\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;"
    r"\red128\green0\blue128;\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;"
    r"\red192\green192\blue192;}",
]


def header(title, default_font, default_size):
    hp = default_size * 2
    lines = [
        r"{\rtf1\adeflang1025\ansi\ansicpg1252\uc1\adeff0\deff0\stshfdbch31505\stshfloch31506"
        r"\stshfhich31506\stshfbi31507\deflang1033\deflangfe1033\themelang1033\themelangfe0"
        r"\themelangcs0",
    ]
    lines += FONT_TABLE
    lines += COLOR_TABLE
    lines += [
        r"{\*\defchp \f%d\fs%d }{\*\defpap \ql \li0\ri0\sa0\sl240\slmult1"
        r"\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 }"
        % (default_font, hp),
        r"\noqfpromote {\stylesheet{\ql \li0\ri0\sa0\sl240\slmult1\widctlpar\wrapdefault\aspalpha"
        r"\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af0\afs%d\alang1025 \ltrch\fcs0 "
        % hp,
        r"\f%d\fs%d\lang1033\langfe1033\cgrid\langnp1033\langfenp1033 \snext0 \sqformat \spriority0 Normal;}"
        r"{\*\cs10 \additive \ssemihidden \sunhideused \spriority1 Default Paragraph Font;}"
        % (default_font, hp),
        r"{\*\ts11\tsrowd\trftsWidthB3\trpaddl108\trpaddr108\trpaddfl3\trpaddft3\trpaddfb3\trpaddfr3"
        r"\tblind0\tblindtype3\tsvertalt\tsbrdrt\tsbrdrl\tsbrdrb\tsbrdrr\tsbrdrdgl\tsbrdrdgr\tsbrdrh\tsbrdrv ",
        r"\ql \li0\ri0\sa0\sl240\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0"
        r"\lin0\itap0 \rtlch\fcs1 \af0\afs%d\alang1025 \ltrch\fcs0 \f%d\fs%d\lang1033\langfe1033\cgrid"
        r"\langnp1033\langfenp1033 \snext11 \ssemihidden \sunhideused Normal Table;}}"
        % (hp, default_font, hp),
        r"{\*\rsidtbl \rsid1\rsid7341}{\mmathPr\mmathFont34\mbrkBin0\mbrkBinSub0\msmallFrac0\mdispDef1"
        r"\mlMargin0\mrMargin0\mdefJc1\mwrapIndent1440\mintLim0\mnaryLim1}",
        r"{\info{\title %s}{\author Vellory}{\operator Vellory}{\version1}}" % title,
        r"{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}",
        r"\paperw%d\paperh%d\margl%d\margr%d\margt%d\margb%d\gutter0\ltrsect "
        % (PAPER_W, PAPER_H, MARGIN_L, MARGIN_L, MARGIN_T, MARGIN_B),
        r"\widowctrl\ftnbj\aenddoc\trackmoves0\trackformatting1\donotembedsysfont1\relyonvml0"
        r"\donotembedlingdata0\grfdocevents0\validatexml1\showplaceholdtext0\ignoremixedcontent0"
        r"\saveinvalidxml0\showxmlerrors1\noxlattoyen",
        r"\expshrtn\noultrlspc\dntblnsbdb\nospaceforul\formshade\horzdoc\dgmargin\dghspace180"
        r"\dgvspace180\dghorigin225\dgvorigin720\dghshow1\dgvshow1",
        r"\jexpand\viewkind1\viewscale100\pgbrdrhead\pgbrdrfoot\splytwnine\ftnlytwnine\htmautsp"
        r"\nolnhtadjtbl\useltbaln\alntblind\lytcalctblwd\lyttblrtgr\lnbrkrule\nobrkwrptbl\snaptogridincell"
        r"\allowfieldendsel\wrppunct",
        r"\asianbrkrule\rsidroot1 \fet0{\*\wgrffmtfilter 2450}\ilfomacatclnup0\ltrpar "
        r"\sectd \ltrsect\linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj ",
    ]
    return lines


def row_definition(irow, height):
    """The row properties: two label cells with a narrow empty cell between them."""
    x1 = LABEL_W
    x2 = x1 + GAP_W
    x3 = x2 + LABEL_W
    cell = (r"\clvertalt\clbrdrt\brdrnone \clbrdrl\brdrnone \clbrdrb\brdrnone \clbrdrr\brdrnone "
            r"\cltxlrtb\clftsWidth3\clwWidth%d\clshdrawnil \cellx%d")
    return [
        r"\trowd \irow%d\irowband%d\ltrrow\ts11\trkeep\trgaph0\trrh-%d\trleft0\trftsWidth1"
        r"\trpaddl%d\trpaddr%d\trpaddfl3\trpaddfr3\tblrsid1\tbllkhdrrows\tbllklastrow\tbllkhdrcols"
        r"\tbllklastcol\tblind0\tblindtype3 " % (irow, irow, height, PAD, PAD),
        cell % (LABEL_W, x1),
        cell % (GAP_W, x2),
        cell % (LABEL_W, x3),
    ]


def pard(extra, size, font, intbl=True):
    return (r"\pard\plain \ltrpar%s\li0\ri0\sb0\sa0\sl240\slmult1\widctlpar%s\wrapdefault\aspalpha"
            r"\aspnum\faauto\adjustright\rin0\lin0 \rtlch\fcs1 \af0\afs%d\alang1025 \ltrch\fcs0 "
            r"\f%d\fs%d\lang1033\langfe1033\cgrid\langnp1033\langfenp1033 "
            % (extra, r"\intbl" if intbl else "", size * 2, font, size * 2))


def run_par(run_codes, text, last_in_cell):
    """A text run and the paragraph mark (or the cell mark) that ends it."""
    end = r"\cell " if last_in_cell else r"\par "
    return [
        r"{\rtlch\fcs1 \af0 \ltrch\fcs0 ",
        run_codes + r"\insrsid1 " + text + r"}{\rtlch\fcs1 \af0 \ltrch\fcs0 " + run_codes
        + r"\insrsid1 " + end + "}",
    ]


def empty_cell():
    return [pard(r"\ql ", 2, 37) + r"{\rtlch\fcs1 \af0 \ltrch\fcs0 \fs4\insrsid1 \cell }"]


def row_end(irow, height):
    return [
        r"\pard\plain \ltrpar\ql \li0\ri0\sa0\sl240\slmult1\widctlpar\intbl\wrapdefault\aspalpha"
        r"\aspnum\faauto\adjustright\rin0\lin0 \rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 "
        r"\f37\fs22\lang1033\langfe1033\cgrid\langnp1033\langfenp1033 ",
        r"{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1 \trowd \irow%d\irowband%d\ltrrow\ts11\trkeep\trgaph0"
        r"\trrh-%d\trleft0\trftsWidth1\trpaddl%d\trpaddr%d\trpaddfl3\trpaddfr3\tblrsid1 \row }"
        % (irow, irow, height, PAD, PAD),
    ]


def folder_cell():
    """One folder label: the top, middle (caption) and bottom areas."""
    tab = r"\tqr\tx%d" % (LABEL_W - 2 * PAD)
    out = []
    out.append(pard(r"\ql ", 10, 37))
    out += run_par(r"\f37\fs20", "YerLine1", False)
    out.append(pard(r"\ql ", 11, 37))
    out += run_par(r"\f37\fs22", "YerLine2", False)
    out.append(pard(r"\ql " + tab, 10, 37))
    out += run_par(r"\f37\fs20", "YerLine3", True)
    return out


def box_cell(letter):
    """One box label: top line, lines 2 to 11, the warning line and the series/box line."""
    tab = r"\tqr\tx%d" % (LABEL_W - 2 * PAD)
    out = []
    out.append(pard(r"\qc ", 12, 0))
    # The top-line marker is " TopLine" and one letter; the blank before it is text.
    out += run_par(r"\b\f0\fs24", " TopLine" + letter, False)
    for n in range(2, 12):
        out.append(pard(r"\qc ", 12, 0))
        out += run_par(r"\f0\fs24", "YerLine%d" % n, False)
    out.append(pard(r"\qc ", 18, 0))
    out += run_par(r"\b\f0\fs36", "YerWarning", False)
    out.append(pard(r"\ql " + tab, 12, 0))
    out += run_par(r"\f0\fs24", "YerBottomLine", True)
    return out


def closing():
    return [
        r"\pard \ltrpar\ql \li0\ri0\sa0\sl-20\slmult0\widctlpar\wrapdefault\aspalpha\aspnum\faauto"
        r"\adjustright\rin0\lin0\itap0 {\rtlch\fcs1 \af0 \ltrch\fcs0 \fs2\insrsid1 ",
        r"\par }}",
    ]


def folder_document(pages):
    lines = header("Folder labels, 20 per page, %d page%s" % (pages, "" if pages == 1 else "s"), 37, 11)
    irow = 0
    for _ in range(pages):
        for _ in range(FOLDER_ROWS):
            lines += row_definition(irow, FOLDER_ROW_H)
            lines += folder_cell()
            lines += empty_cell()
            lines += folder_cell()
            lines += row_end(irow, FOLDER_ROW_H)
            irow += 1
    lines += closing()
    return lines


def box_document(pages):
    lines = header("Box labels, 6 per page, %d page%s" % (pages, "" if pages == 1 else "s"), 0, 12)
    irow = 0
    label = 0
    for _ in range(pages):
        for _ in range(BOX_ROWS):
            lines += row_definition(irow, BOX_ROW_H)
            # Neighbouring labels carry different letters after " TopLine"; a file holds
            # 6 x pages labels, so its last letter never equals the next file's first ("A").
            lines += box_cell(chr(ord("A") + label % 26))
            label += 1
            lines += empty_cell()
            lines += box_cell(chr(ord("A") + label % 26))
            label += 1
            lines += row_end(irow, BOX_ROW_H)
            irow += 1
    lines += closing()
    return lines


def write(path, lines):
    data = CRLF.join(lines) + CRLF
    data.encode("ascii")  # prototypes are plain ASCII RTF
    with open(path, "wb") as f:
        f.write(data.encode("ascii"))


def main(argv):
    out = DATA
    if len(argv) == 3 and argv[1] == "--out":
        out = argv[2]
    elif len(argv) != 1:
        sys.stderr.write("usage: gen_label_prototypes.py [--out FOLDER]\n")
        return 2
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Vellory.Local.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write(CATALOG)
    for pages in range(1, MAX_PAGES + 1):
        write(os.path.join(out, "%s.%02d.rtf" % (FOLDER, pages)), folder_document(pages))
        write(os.path.join(out, "%s.%02d.rtf" % (BOX, pages)), box_document(pages))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

// The fixed-field layouts of the three display styles, one table per record
// format (record_display_layouts.h).
#include "marc/display/record_display_layouts.h"

namespace vellory::display_layout {

namespace {

// Position and Length stay 0 because a caption is not cut from anything. The cell keeps only a
// view of the text, so the caption has to be a string literal or something else that lives as long
// as the tables.
constexpr Cell T(std::string_view text) { return {Source::Caption, text, 0, 0}; }
// Position counts from 0. The casts are explicit because a brace initialiser rejects narrowing
// from int to int8_t. A value above 127 would not survive them, but the highest position used in
// these tables is 39.
constexpr Cell L(int position, int length = 1) {
  return {Source::Leader, {}, static_cast<int8_t>(position), static_cast<int8_t>(length)};
}
// Covers the characters from position up to, but not including, position + length. E(7, 4) takes
// 008/7 to 10 and E(11, 4) takes 11 to 14, so the two date cells neither overlap nor leave a gap.
// When the 008 text is shorter, the cell shows what there is, down to nothing.
constexpr Cell E(int position, int length = 1) {
  return {Source::Fixed, {}, static_cast<int8_t>(position), static_cast<int8_t>(length)};
}
// Caption and value share one cell so that a highlight can begin between them. The value of a
// checked cell is written with a blank on each side, so blanks at the end of these captions serve
// only to line up columns.
constexpr Cell CL(std::string_view caption, int position) {
  return {Source::CheckedLeader, caption, static_cast<int8_t>(position), 1};
}
constexpr Cell CE(std::string_view caption, int position, int length = 1) {
  return {Source::CheckedFixed, caption, static_cast<int8_t>(position), static_cast<int8_t>(length)};
}
// Position and Length are unused here: the 008 text is written at whatever length it has, which
// suits formats whose positions are not known.
constexpr Cell kWhole{Source::WholeFixed, {}, 0, 0};
constexpr Cell SP = T(" ");

// ---------------------------------------------------------------------
// Worded style

constexpr Cell kWA1[] = {T("Rec stat: "), L(5), T(" Entered: "), E(0, 6), T(" Char: "), L(9)};
constexpr Cell kWA2[] = {T("Type: "), L(6), T(" Upd status: "), E(31), T(" Enc lvl: "), L(17), T(" Source: "), E(39)};
constexpr Cell kWA3[] = {T("Roman: "),    E(7),  T(" Ref status: "), E(29),
                         T(" Mod rec: "), E(38), T(" Name use: "),   E(14)};
constexpr Cell kWA4[] = {T("Govt agn: "), E(28), T(" Auth status: "), E(33),
                         T(" Subj: "),    E(11), T(" Subj use: "),    E(15)};
// The same 008 position means different things in different formats: E(6) is the subdivision code
// here, the date type in kWB5 and the record status in kWH2. Cells can therefore not be moved
// between formats by position alone.
constexpr Cell kWA5[] = {T("Series: "), E(12), T(" Auth/ref: "), E(9), T(" Geo subd: "), E(6), T(" Ser use: "), E(16)};
constexpr Cell kWA6[] = {T("Ser num: "), E(13), T(" Name: "), E(32), T(" Subdiv tp: "), E(17), T(" Rules: "), E(10)};
// Rows hold spans over the cell arrays and copy nothing. This works because the arrays are
// constants at namespace scope and outlive every layout handed out.
constexpr Row kWordedA[] = {{kWA1, true}, {kWA2, true}, {kWA3, true}, {kWA4, true}, {kWA5, true}, {kWA6, true}};

// Rows shared by several bibliographic formats.
constexpr Cell kWRec[] = {T("Rec stat: "), L(5), T(" Entered: "), E(0, 6)};
// The lone SP after " Audn: " puts two blanks before the audience code. With a blank 008/22 the
// display reads " Audn:", four blanks and "Ctrl: ". Books use kWB2, which has the same cells
// without that blank, so the two rows are not interchangeable.
constexpr Cell kWDfm2[] = {T("Type: "), L(6),  T(" ELvl: "), L(17), T(" Srce: "), E(39),   T(" Audn: "),
                           SP,          E(22), T(" Ctrl: "), L(8),  T(" Lang: "), E(35, 3)};

constexpr Cell kWB1[] = {T("Rec stat: "), L(5), T(" Entered: "), E(0, 6), T(" Char: "), L(9)};
constexpr Cell kWB2[] = {T("Type: "),  L(6),  T(" ELvl: "), L(17), T(" Srce: "), E(39),
                         T(" Audn: "), E(22), T(" Ctrl: "), L(8),  T(" Lang: "), E(35, 3)};
constexpr Cell kWB3[] = {T("BLvl: "),  L(7),  T(" Form: "), E(23), T(" Conf: "), E(29),
                         T(" Biog: "), E(34), T(" MRec: "), E(38), T(" Ctry: "), E(15, 3)};
// Four content codes (24 to 27) are shown as one value. With a 20-character 008, each value in
// this row is empty and the row still appears as "Cont:  GPub:  LitF:  Indx: ".
constexpr Cell kWB4[] = {T("Cont: "), E(24, 4), T(" GPub: "), E(28), T(" LitF: "), E(33), T(" Indx: "), E(31)};
// The comma between the dates is a caption, so it is written even when the second date is blank:
// "1985" and four blanks give "1985,    ". A 20-character 008 that ends in "ab" gives "Ills: ab",
// because the cell is cut at the end of the text.
constexpr Cell kWB5[] = {T("Desc: "),  L(18), T(" Ills: "),  E(18, 4), T(" Fest: "), E(30),
                         T(" DtSt: "), E(6),  T(" Dates: "), E(7, 4),  T(","),       E(11, 4)};
constexpr Row kWordedB[] = {{kWB1, true}, {kWB2, true}, {kWB3, true}, {kWB4, true}, {kWB5, true}};

constexpr Cell kWD3[] = {T("BLvl: "),  L(7), T(" File: "), E(26),        T(" GPub: "), E(28),
                         T(" MRec: "), SP,   E(38),        T(" Ctry: "), SP,           E(15, 3)};
constexpr Cell kWD4[] = {T("Desc: "), L(18), T(" DtSt: "), E(6), T(" Dates: "), E(7, 4), T(","), E(11, 4)};
constexpr Row kWordedD[] = {{kWRec, true}, {kWDfm2, true}, {kWD3, true}, {kWD4, true}};

// The form code sits at 008/29 for this format, not at 23 as in kWB3, and the running time takes
// 18 to 20: "xxu120" at 15 to 20 gives country "xxu" and time "120".
constexpr Cell kWF3[] = {T("BLvl: "),  L(7),     T(" Form: "), E(29), T(" GPub: "), E(28),
                         T(" Time: "), E(18, 3), T(" MRec: "), E(38), T(" Ctry: "), E(15, 3)};
constexpr Cell kWF4[] = {T("Desc: "),  L(18), T(" TMat: "),  E(33),   T(" Tech: "), SP,      E(34),
                         T(" DtSt: "), E(6),  T(" Dates: "), E(7, 4), T(","),       E(11, 4)};
constexpr Row kWordedF[] = {{kWRec, true}, {kWDfm2, true}, {kWF3, true}, {kWF4, true}};

// The composition code has an extra blank before it and accompanying matter takes six characters,
// blanks included. A sample with "pp" at 18 and "ab" at 24 reads "Comp:  pp AccM: ab     MRec: ".
constexpr Cell kWM3[] = {T("BLvl: "),  L(7),     T(" Form: "), E(23), T(" Comp: "), SP,      E(18, 2),
                         T(" AccM: "), E(24, 6), T(" MRec: "), E(38), T(" Ctry: "), E(15, 3)};
constexpr Cell kWM4[] = {T("Desc: "),  L(18), T(" FMus: "),  E(20),   T(" LTxt: "), E(30, 2),
                         T(" DtSt: "), E(6),  T(" Dates: "), E(7, 4), T(","),       E(11, 4)};
constexpr Row kWordedM[] = {{kWRec, true}, {kWDfm2, true}, {kWM3, true}, {kWM4, true}};

// Relief (18 to 21) stands where the other formats show the audience, so maps need a second row of
// their own instead of kWDfm2.
constexpr Cell kWP2[] = {T("Type: "),  L(6),     T(" ELvl: "), L(17), T(" Srce: "), E(39),
                         T(" Relf: "), E(18, 4), T(" Ctrl: "), L(8),  T(" Lang: "), E(35, 3)};
constexpr Cell kWP3[] = {T("BLvl: "), L(7),     T(" Form: "), E(29), T(" GPub: "), E(28),   T(" SpFm: "),
                         SP,          E(33, 2), T(" MRec: "), E(38), T(" Ctry: "), E(15, 3)};
constexpr Cell kWP4[] = {T("CrTp: "),  E(25), T(" Indx: "),  E(31),   T(" Proj: "), E(22, 2),
                         T(" DtSt: "), E(6),  T(" Dates: "), E(7, 4), T(","),       E(11, 4)};
// Leader/18 gets a row to itself at the end of the worded map block. The validated map layout has
// no such row.
constexpr Cell kWP5[] = {T("Desc: "), L(18)};
constexpr Row kWordedP[] = {{kWRec, true}, {kWP2, true}, {kWP3, true}, {kWP4, true}, {kWP5, true}};

constexpr Cell kWS2[] = {T("Type: "),  L(6),  T(" ELvl: "), L(17), T(" Srce: "), E(39),
                         T(" GPub: "), E(28), T(" Ctrl: "), L(8),  T(" Lang: "), E(35, 3)};
constexpr Cell kWS3[] = {T("BLvl: "), L(7),  T(" Form: "), E(23), T(" Conf: "), E(29),   T(" Freq: "),
                         SP,          E(18), T(" MRec: "), E(38), T(" Ctry: "), E(15, 3)};
// This row shows 008/20 under "ISSN"; its validated counterpart kVS4 leaves that position out.
constexpr Cell kWS4[] = {T("S/L: "),   E(34), T(" Orig: "), E(22), T(" EntW: "), E(24),
                         T(" Regl: "), E(19), T(" ISSN: "), E(20), T(" Alph: "), E(33)};
constexpr Cell kWS5[] = {T("Desc: "),  L(18), T(" SrTp: "),  E(21),   T(" Cont: "), E(25, 3),
                         T(" DtSt: "), E(6),  T(" Dates: "), E(7, 4), T(","),       E(11, 4)};
constexpr Row kWordedS[] = {{kWRec, true}, {kWS2, true}, {kWS3, true}, {kWS4, true}, {kWS5, true}};

// Holdings and mixed materials, in terse captions.
constexpr Cell kWH1[] = {T("FMT"), SP,          T("H RT"), SP,    L(6),        T(" STAT"), SP,
                         L(5),     T(" E/LVL"), SP,        L(17), T(" CHAR "), L(9)};
// Holdings carry a 32-character 008 with positions of their own. In the sample "0506304p    8
// 4001aueng0000000", 008/6 gives "R/STAT 4" and 22 to 24 give "LAN eng".
constexpr Cell kWH2[] = {T("R/STAT"), SP, E(6),  T(" MTHD"),  SP, E(7),     T(" DT/CAN"), SP, E(8, 4),
                         T(" G/RTN"), SP, E(12), T(" S/RTN"), SP, E(13, 3), T(" CMPLT"),  SP, E(16),
                         T(" LEND"),  SP, E(20), T(" REPOL"), SP, E(21),    T(" LAN"),    SP, E(22, 3)};
constexpr Cell kWH3[] = {T("SEP/COMP"), SP, E(25), T(" RPT/DT"), SP, E(26, 6)};
// The last row has no line end because the first field line brings its own. The display goes
// straight from "RPT/DT 000000" to the 001 line; with true here a blank line would come between
// them. E(26, 6) ends at 31, the last character of a holdings 008.
constexpr Row kWordedH[] = {{kWH1, true}, {kWH2, true}, {kWH3, false}};

// One long row in terse captions, built from the 008 alone. "U " and " SRC" each bring a blank, so
// two blanks separate them.
constexpr Cell kWU1[] = {T("FMT"),     SP, T("U "),  T(" SRC"),  SP, E(39),   T(" PLACE"), SP, E(15, 3),
                         T(" LANG"),   SP, E(35, 3), T(" MOD"),  SP, E(38),   T(" REPRO"), SP, E(23),
                         T(" D/CODE"), SP, E(6),     T(" DT/1"), SP, E(7, 4), T(" DT/2"),  SP, E(11, 4)};
constexpr Row kWordedU[] = {{kWU1, true}};

constexpr Cell kWhole008[] = {kWhole};
// A row without cells still writes its line end, so the block opens with two line ends. The third
// row ends its line too, which leaves a blank line before the first field.
constexpr Row kWordedFallback[] = {{{}, true}, {{}, true}, {kWhole008, true}};

// ---------------------------------------------------------------------
// Validated style

constexpr Cell kVAH1[] = {CL("Rec stat:", 5), CE(" Entered:", 0, 6), CL("Char:     ", 9)};
// Each value adds a blank before and after itself, so the captions are two blanks narrower than in
// kVA2. "Type:    " plus " z " plus " Upd status: " gives the same text as "Type:     ", "z" and "
// Upd status:  ", and the columns agree in both forms.
constexpr Cell kVAH2[] = {CL("Type:    ", 6), CE(" Upd status: ", 31), CL(" Enc lvl:  ", 17), CE(" Source:  ", 39)};
constexpr Cell kVAH3[] = {CE("Roman:   ", 7), CE(" Ref status: ", 29), CE(" Mod rec:  ", 38), CE(" Name use:", 14)};
constexpr Cell kVAH4[] = {CE("Govt agn:", 28), CE(" Auth status:", 33), CE(" Subj:     ", 11), CE(" Subj use:", 15)};
constexpr Cell kVAH5[] = {CE("Series:  ", 12), CE(" Auth/ref:   ", 9), CE(" Geo subd: ", 6), CE(" Ser use: ", 16)};
constexpr Cell kVAH6[] = {CE("Ser num: ", 13), CE(" Name:       ", 32), CE(" Subdiv tp:", 17), CE(" Rules:   ", 10)};
// Same rows and positions as kValidatedA, but with checked cells. A change to a position or
// caption in one table has to be made in the other, or the display shifts as soon as highlighting
// is switched on.
constexpr Row kValidatedAHighlighted[] = {{kVAH1, true}, {kVAH2, true}, {kVAH3, true},
                                          {kVAH4, true}, {kVAH5, true}, {kVAH6, true}};

constexpr Cell kVA1[] = {T("Rec stat: "), L(5), T("  Entered: "), E(0, 6), T(" Char:      "), L(9)};
constexpr Cell kVA2[] = {T("Type:     "),    L(6),  T("  Upd status:  "), E(31),
                         T("  Enc lvl:   "), L(17), T("  Source:   "),    E(39)};
constexpr Cell kVA3[] = {T("Roman:    "),    E(7),  T("  Ref status:  "), E(29),
                         T("  Mod rec:   "), E(38), T("  Name use: "),    E(14)};
constexpr Cell kVA4[] = {T("Govt agn: "),    E(28), T("  Auth status: "), E(33),
                         T("  Subj:      "), E(11), T("  Subj use: "),    E(15)};
constexpr Cell kVA5[] = {T("Series:   "),    E(12), T("  Auth/ref:    "), E(9),
                         T("  Geo subd:  "), E(6),  T("  Ser use:  "),    E(16)};
constexpr Cell kVA6[] = {T("Ser num:  "),    E(13), T("  Name:        "), E(32),
                         T("  Subdiv tp: "), E(17), T("  Rules:    "),    E(10)};
// The captions are padded so that the values stand in columns; changing the length of one caption
// moves the rest of its row out of line with the rows above and below.
constexpr Row kValidatedA[] = {{kVA1, true}, {kVA2, true}, {kVA3, true}, {kVA4, true}, {kVA5, true}, {kVA6, true}};

// First row of each validated bibliographic layout below. Unlike kWRec it also shows leader/09.
constexpr Cell kVRec[] = {T("Rec stat: "), L(5), T("  Entered: "), E(0, 6), T("  Char:    "), L(9)};

// The five blanks before "Srce" make room for the four-character values further down. "ELvl: " and
// one code end at column 16, "Cont: " and four codes at column 19, so five blanks here and two
// there both put the next caption at column 21.
constexpr Cell kVB2[] = {T("Type: "),   L(6),  T("  ELvl: "), L(17), T("     Srce: "), E(39),
                         T("  Audn: "), E(22), T("  Ctrl: "), L(8),  T("  Lang: "),    E(35, 3)};
constexpr Cell kVB3[] = {T("BLvl: "),   L(7),  T("  Form: "), E(23), T("     Conf: "), E(29),
                         T("  Biog: "), E(34), T("  MRec: "), E(38), T("  Ctry: "),    E(15, 3)};
// The nine blanks stand for the missing first pair: "Type: ", one code and two blanks are also
// nine characters, so "Cont" falls under "ELvl" and "Form".
constexpr Cell kVB4[] = {T("         Cont: "), E(24, 4), T("  GPub: "), E(28),
                         T("  LitF: "),        E(33),    T("  Indx: "), E(31)};
constexpr Cell kVB5[] = {T("Desc: "),   L(18), T("  Ills: "),  E(18, 4), T("  Fest: "), E(30),
                         T("  DtSt: "), E(6),  T("  Dates: "), E(7, 4),  T(","),        E(11, 4)};
constexpr Row kValidatedB[] = {{kVRec, true}, {kVB2, true}, {kVB3, true}, {kVB4, true}, {kVB5, true}};

// The wider gap before "Ctrl" matches the three-digit running time in kVF3: "Audn: " with one code
// is two characters shorter than "Time: 120", hence four blanks instead of two.
constexpr Cell kVF2[] = {T("Type: "),   L(6),  T("  ELvl: "),   L(17), T("  Srce: "), E(39),
                         T("  Audn: "), E(22), T("    Ctrl: "), L(8),  T("  Lang: "), E(35, 3)};
constexpr Cell kVF3[] = {T("BLvl: "),   L(7),     T("  Form: "), E(29), T("  GPub: "), E(28),
                         T("  Time: "), E(18, 3), T("  MRec: "), E(38), T("  Ctry: "), E(15, 3)};
constexpr Cell kVF4[] = {T("Desc: "),   L(18), T("  TMat: "),    E(33),   T("  Tech: "), E(34),
                         T("  DtSt: "), E(6),  T("    Dates: "), E(7, 4), T(","),        E(11, 4)};
constexpr Row kValidatedF[] = {{kVRec, true}, {kVF2, true}, {kVF3, true}, {kVF4, true}};

// Columns follow the widest values in kVM3, two characters of "Comp" and six of "AccM". That is
// why three blanks come before "Audn" and seven before "Ctrl".
constexpr Cell kVM2[] = {T("Type: "),    L(6),  T("  ELvl: "),      L(17), T("  Srce: "), E(39),
                         T("   Audn: "), E(22), T("       Ctrl: "), L(8),  T("  Lang: "), E(35, 3)};
constexpr Cell kVM3[] = {T("BLvl: "),   L(7),     T("  Form: "), E(23), T("  Comp: "), E(18, 2),
                         T("  AccM: "), E(24, 6), T("  MRec: "), E(38), T("  Ctry: "), E(15, 3)};
// The first cell is as wide as "Type: " with its code, seven blanks. With the two blanks of the
// next caption, "Part" starts at column 9. These two codes have no row in the worded music layout.
constexpr Cell kVM4[] = {T("       "), T("  Part: "), E(21), T("  TrAr: "), E(33)};
constexpr Cell kVM5[] = {T("Desc: "),   L(18), T("  FMus: "),       E(20),   T("  LTxt: "), E(30, 2),
                         T("  DtSt: "), E(6),  T("       Dates: "), E(7, 4), T(","),        E(11, 4)};
constexpr Row kValidatedM[] = {{kVRec, true}, {kVM2, true}, {kVM3, true}, {kVM4, true}, {kVM5, true}};

constexpr Cell kVP2[] = {T("Type: "),    L(6),     T("  ELvl: "), L(17), T("  Srce: "), E(39),
                         T("   Relf: "), E(18, 4), T("  Ctrl: "), L(8),  T("  Lang: "), E(35, 3)};
constexpr Cell kVP3[] = {T("BLvl: "),    L(7),     T("  Form: "),   E(29), T("  GPub: "), E(28),
                         T("   SpFm: "), E(33, 2), T("    MRec: "), E(38), T("  Ctry: "), E(15, 3)};
constexpr Cell kVP4[] = {T("CrTp: "),   E(25), T("  Indx: "),     E(31),   T("  Proj: "), E(22, 2),
                         T("  DtSt: "), E(6),  T("     Dates: "), E(7, 4), T(","),        E(11, 4)};
// Four rows only: leader/18 is not part of the validated map block, and a display test checks that
// "Desc" is absent.
constexpr Row kValidatedP[] = {{kVRec, true}, {kVP2, true}, {kVP3, true}, {kVP4, true}};

constexpr Cell kVS2[] = {T("Type: "),     L(6),  T("  ELvl: "), L(17), T("  Srce: "), E(39),
                         T("    GPub: "), E(28), T("  Ctrl: "), L(8),  T("  Lang: "), E(35, 3)};
constexpr Cell kVS3[] = {T("BLvl: "),     L(7),  T("  Form: "), E(23), T("  Conf: "), E(29),
                         T("    Freq: "), E(18), T("  MRec: "), E(38), T("  Ctry: "), E(15, 3)};
// "S/L:" has a second blank because it is one letter shorter than the captions above it.
constexpr Cell kVS4[] = {T("S/L:  "), E(34),           T("  Orig: "), E(22),         T("  EntW: "),
                         E(24),       T("    Regl: "), E(19),         T("  Alph: "), E(33)};
constexpr Cell kVS5[] = {T("Desc: "),   L(18), T("  SrTp: "),  E(21),   T("  Cont: "), E(25, 3),
                         T("  DtSt: "), E(6),  T("  Dates: "), E(7, 4), T(","),        E(11, 4)};
constexpr Row kValidatedS[] = {{kVRec, true}, {kVS2, true}, {kVS3, true}, {kVS4, true}, {kVS5, true}};

// ---------------------------------------------------------------------
// Terse style: a caption, one blank and its value; " CHAR " and " DCF "
// carry their own blank.

constexpr Cell kTA1[] = {T("RT"),  SP, L(6),    T(" STAT"), SP, L(5), T(" E/LVL"), SP, L(17), T(" CHAR "), L(9), SP,
                         T("FMT"), SP, T("A "), T(" LANG"), SP, E(8), T(" SUBD"),  SP, E(17)};
constexpr Cell kTA2[] = {T("SRC"),     SP, E(39), T(" ROM"),  SP, E(7),  T(" MOD"),   SP, E(38),
                         T(" UNIQUE"), SP, E(32), T(" GOVT"), SP, E(28), T(" S/SYS"), SP, E(11),
                         T(" D/I"),    SP, E(6),  T(" NUM"),  SP, E(13), T(" S/TYP"), SP, E(12)};
constexpr Cell kTA3[] = {T("NAME"),  SP, E(14), T(" SUBJ"),    SP, E(15), T(" SER"),    SP, E(16),
                         T(" KIND"), SP, E(9),  T(" H/ESTAB"), SP, E(33), T(" T/EVAL"), SP, E(29),
                         T(" IP"),   SP, E(31), T(" RULES"),   SP, E(10)};
// The last row leaves out its line end, so the field lines follow "RULES" and its code without a
// blank line between.
constexpr Row kTerseA[] = {{kTA1, true}, {kTA2, true}, {kTA3, false}};

// The leader caption row, after "FMT", a blank and the label (or alone).
#define VELLORY_TERSE_LEADER_ROW                                                                           \
  T(" RT"), SP, L(6), T(" BL"), SP, L(7), T(" STAT"), SP, L(5), T(" E/LVL"), SP, L(17), T(" DCF "), L(18), \
      T(" CHAR "), L(9)
// Row 2's cells common to every label, before and after its middle pairs.
#define VELLORY_TERSE_PLACE T(" PLACE"), SP, E(15, 3), T(" LANG"), SP, E(35, 3), T(" MOD"), SP, E(38)
// These macros expand to bare lists of cells, since one array cannot be spliced into the
// initialiser of another. Each begins with a caption that carries its own leading blank and ends
// without a comma, so the place of use supplies the commas.
#define VELLORY_TERSE_DATES T(" D/CODE"), SP, E(6), T(" DT/1"), SP, E(7, 4), T(" DT/2"), SP, E(11, 4)

constexpr Cell kTLeaderOnly[] = {VELLORY_TERSE_LEADER_ROW};
// Chosen when leader/06 gives no label. The row comes from the shared macro, so it begins with the
// blank of " RT".
constexpr Row kTerseNoLabel[] = {{kTLeaderOnly, true}};

// "B " ends with a blank and " RT" starts with one, which gives the two blanks in "FMT B  RT a BL
// m".
constexpr Cell kTB1[] = {T("FMT"), SP, T("B "), VELLORY_TERSE_LEADER_ROW};
constexpr Cell kTB2[] = {T("SRC"),    SP, E(39), VELLORY_TERSE_PLACE, T(" T/AUD"), SP, E(22),
                         T(" REPRO"), SP, E(23), VELLORY_TERSE_DATES};
constexpr Cell kTB3[] = {T("CONT"), SP,         E(24, 4),   T(" ILLUS"), SP,         E(18, 4),   T(" GOVT"), SP,
                         E(28),     T(" BIOG"), SP,         E(34),       T(" FEST"), SP,         E(30),      T(" CONF"),
                         SP,        E(29),      T(" LITF"), SP,          E(33),      T(" INDX"), SP,         E(31)};
// Books and serials end their third row with a line end, so a blank line separates the block from
// the fields. The three-row layouts of D, F, M and P do not.
constexpr Row kTerseB[] = {{kTB1, true}, {kTB2, true}, {kTB3, true}};

constexpr Cell kTS1[] = {T("FMT"), SP, T("S "), VELLORY_TERSE_LEADER_ROW};
// 008/33 appears as "OA" in the place where books show 008/22 as "T/AUD"; the cells around it come
// from the same macros.
constexpr Cell kTS2[] = {T("SRC"),    SP, E(39), VELLORY_TERSE_PLACE, T(" OA"), SP, E(33),
                         T(" REPRO"), SP, E(23), VELLORY_TERSE_DATES};
constexpr Cell kTS3[] = {T("CONT"),  SP, E(24, 4), T(" S/T"),  SP, E(21), T(" FREQ"), SP, E(18),
                         T(" REG"),  SP, E(19),    T(" MED"),  SP, E(22), T(" GOVT"), SP, E(28),
                         T(" ISDS"), SP, E(20),    T(" CONF"), SP, E(29), T(" SLE"),  SP, E(34)};
constexpr Row kTerseS[] = {{kTS1, true}, {kTS2, true}, {kTS3, true}};

constexpr Cell kTD1[] = {T("FMT"), SP, T("D "), VELLORY_TERSE_LEADER_ROW};
// No "REPRO" pair here or in kTF2: the dates follow the audience directly.
constexpr Cell kTD2[] = {T("SRC"), SP, E(39), VELLORY_TERSE_PLACE, T(" T/AUD"), SP, E(22), VELLORY_TERSE_DATES};
constexpr Cell kTD3[] = {T("DF/TYP"), SP, E(26), T(" GOVT"), SP, E(28)};
constexpr Row kTerseD[] = {{kTD1, true}, {kTD2, true}, {kTD3, false}};

constexpr Cell kTF1[] = {T("FMT"), SP, T("F "), VELLORY_TERSE_LEADER_ROW};
constexpr Cell kTF2[] = {T("SRC"), SP, E(39), VELLORY_TERSE_PLACE, T(" T/AUD"), SP, E(22), VELLORY_TERSE_DATES};
constexpr Cell kTF3[] = {T("T/MAT"), SP,          E(33), T(" TECH"), SP,           E(34), T(" GOVT"), SP,
                         E(28),      T(" A/MAT"), SP,    E(22, 5),   T(" R/TIME"), SP,    E(18, 3)};
constexpr Row kTerseF[] = {{kTF1, true}, {kTF2, true}, {kTF3, false}};

constexpr Cell kTM1[] = {T("FMT"), SP, T("M "), VELLORY_TERSE_LEADER_ROW};
constexpr Cell kTM2[] = {T(" SRC"),   SP, E(39), VELLORY_TERSE_PLACE, T(" T/AUD"), SP, E(22),
                         T(" REPRO"), SP, E(23), VELLORY_TERSE_DATES};
constexpr Cell kTM3[] = {T("F/COMP"), SP, E(18, 2), T(" SCORE"),  SP, E(20),
                         T(" A/MAT"), SP, E(24, 6), T(" L/TEXT"), SP, E(30, 2)};
constexpr Row kTerseM[] = {{kTM1, true}, {kTM2, true}, {kTM3, false}};

constexpr Cell kTP1[] = {T("FMT"), SP, T("P "), VELLORY_TERSE_LEADER_ROW};
// The blank before "CM/TYP" is a cell of its own instead of part of the caption; the text is the
// same either way. With a blank 008/38 the row reads " MOD   CM/TYP a".
constexpr Cell kTP2[] = {T(" SRC"), SP, E(39), VELLORY_TERSE_PLACE, SP, T("CM/TYP"), SP, E(25), VELLORY_TERSE_DATES};
constexpr Cell kTP3[] = {T("BME"), SP,         E(22, 3), T(" RELIEF"), SP,         E(18, 4), T(" SP/FORM"), SP,
                         E(33, 2), T(" GOVT"), SP,       E(28),        T(" INDX"), SP,       E(31)};
constexpr Row kTerseP[] = {{kTP1, true}, {kTP2, true}, {kTP3, false}};

constexpr Cell kTU1[] = {T("FMT"), SP, T("U "), VELLORY_TERSE_LEADER_ROW};
constexpr Cell kTU2[] = {T(" SRC"), SP, E(39), VELLORY_TERSE_PLACE, T(" REPRO"), SP, E(23), VELLORY_TERSE_DATES};
constexpr Row kTerseU[] = {{kTU1, true}, {kTU2, true}};

#undef VELLORY_TERSE_LEADER_ROW
#undef VELLORY_TERSE_PLACE
#undef VELLORY_TERSE_DATES

// "\n" is a caption and goes out as a bare line feed in every output kind, unlike a row's line
// end, which depends on the kind.
constexpr Cell kLineFeedAndWhole008[] = {T("\n"), kWhole};
constexpr Row kTerseFallback[] = {{{}, true}, {kLineFeedAndWhole008, false}};

}  // namespace

// The result is a view of a constant table, so callers may keep it and have nothing to free.
// Letters are matched in upper case only: 'b' gets the fallback, not the book layout.
Layout Worded(char format) {
  switch (format) {
    case 'A': return kWordedA;
    case 'B': return kWordedB;
    case 'D': return kWordedD;
    case 'F': return kWordedF;
    case 'H': return kWordedH;
    case 'M': return kWordedM;
    case 'P': return kWordedP;
    case 'S': return kWordedS;
    case 'U': return kWordedU;
    default: return kWordedFallback;
  }
}

Layout Validated(char format) {
  switch (format) {
    case 'A': return kValidatedA;
    case 'B': return kValidatedB;
    case 'F': return kValidatedF;
    case 'M': return kValidatedM;
    case 'P': return kValidatedP;
    case 'S': return kValidatedS;
    // D, H and U get their worded tables here, and an unknown letter such as Q passes through
    // Worded to its fallback. A format added to Worded is thus covered in this style as well.
    default: return Worded(format);
  }
}

// Validated('A') does not return this table; the caller has to ask for it when a highlight colour
// is in use.
Layout ValidatedAuthorityHighlighted() { return kValidatedAHighlighted; }

Layout TerseAuthority() { return kTerseA; }

// Takes the label from TerseLabel, not the record format letter. The two can differ: a record
// filed as books with leader/06 "m" has label 'D' and shows the computer-file rows. Label 0 ends
// in the default case.
Layout TerseBibliographic(char label) {
  switch (label) {
    case 'B': return kTerseB;
    case 'S': return kTerseS;
    case 'D': return kTerseD;
    case 'F': return kTerseF;
    case 'M': return kTerseM;
    case 'P': return kTerseP;
    case 'U': return kTerseU;
    default: return kTerseNoLabel;
  }
}

Layout TerseFallback() { return kTerseFallback; }

// The serial flag counts only for "a" and "t": ('a', true) gives 'S', while ('m', true) still
// gives 'D'. Codes are lower case, so 'A' has no label. The 0 returned then is the null character,
// not the digit, and TerseBibliographic accepts it.
char TerseLabel(char typeOfRecord, bool serial) {
  switch (typeOfRecord) {
    case 'a':
    case 't': return serial ? 'S' : 'B';
    case 'm': return 'D';
    case 'g':
    case 'k':
    case 'o':
    case 'r': return 'F';
    case 'c':
    case 'd':
    case 'i':
    case 'j': return 'M';
    case 'e':
    case 'f': return 'P';
    case 'b':
    case 'p': return 'U';
    default: return 0;
  }
}

}  // namespace vellory::display_layout

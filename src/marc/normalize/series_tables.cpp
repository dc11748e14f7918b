// The word lists of the series numbering sorting forms, built once per
// process, and the encoding-dependent tables of one call.
#include <algorithm>
#include <array>

#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// One standard form and the blank-separated words that are replaced by it. BuildTables turns each
// variant into a map entry of its own, so the standard form need not be repeated among its
// variants.
struct CaptionGroup {
  std::string_view standard;
  std::string_view variants;
};

// The order of the parts matters: BuildTables joins them all for the caption words, but leaves out
// the first and the last for the alphabetical parts. Every part must end in a blank, or its last
// word would fuse with the first word of the next part.
inline constexpr std::string_view kCaptionWordParts[] = {
    "V ",
    "AARSSKRIFT AASTAK AASTAKAIK ABD ABDR ABDRUCK ABH ABHAND ABHANDLUNG ABHANDLUNGEN ABSCHN ABSCHNITT "
    "ABSTRACT ABT ABTEIL ABTEILUNG ABTH ABTHEIL ABTHEILUNG ADAD ADD ADDENDUM AFD AFDELING AFL AFLEVERING "
    "ALADAD ALBUM ALKITAB ALQISM ALSIFR AN AND ANEJO ANEXO ANN ANNEE ANNEX ANNO ANO ANY ARBEITSPAPIER "
    "ARG ARGANG ARGGRAFFIAD ARSSKRIFT ART ARTICLE AUSSTELLUNG AVD AVDELNING AVHANDLINGER AVIV BAND "
    "BANDCHEN BANDE BD BDE BDCHEN BDCHN BEIHEFT BEIHEFTE BEILAG BEILAGEN BEITRAG BERICHT BHFT BIL "
    "BILANGAN BILDHEFT BIND BK BKS BLATT BLOCK BOOK BOOKLET BOOKS BROCHURE BUCH BUCHER BUL BULL BULLETIN "
    "CAHIER CAHIERS CASSETTE CAT CATALOG CATALOGUE CH CHAP CHAPBOOK CHAPITRE CHAPTER CHIH CIS CISLO "
    "COMUNICACAO CONFERENCE CONTRIBUTION CORPUS COURSE CUADERNO ",
    "DAI DEEL DEL DEELEN DELEN DIL DISC DOC DOCUMENT DOCUMENTO DOKUMENT DOSSIER DRUCK DZEL EINZELAUSG "
    "ERGANZUNGSBAND ERGANZUNGSBD ERGANZUNGSHEFT ESTUDIO ESTUDIOS ETUDE ETUDES EXTRA FASC FASCICOLO FASE "
    "FASCICLE FASCICULE FASZ FASZIKEL FG FICHE FICHES FILM FOL FOLJD FOLJDEN FOLGE FORUM FS GRADE GRADES "
    "GRANTHANKAH GROUP GRUNNA GUIDE GUIDE-BOOK GUIDES GUIDEBOOK ",
    "HAFT HALB HALB-BD HALBBAND HALBBD HANDBOOK HANDLIST HAO HAUPTABTH HDBK HEFT HEFTE HELEK HF HFT HFTE "
    "HOV HOVERET IMLEABHAR ISSUE ITEM ITEMS IWE JAARG JAARGANG JAHR JAHRESREIHE JAHRG JAHRGAG JAHRGANG "
    "JG JHRG KAN KAP KAPITEL KEREK KEREKH KITAB KN KNJ KNIGA KNIHA KOMPLEKT LEAFLET LECTURE LEHRHEFT "
    "LEVEL LEVELS LEVNADSTECKNINGAR LFG LIBER LIBR LIBROS LIEFERUNG LIST LIVR LIVRAISON LIVRE MANUAL MAP "
    "MAPPE MEMOIRE MEMORIA MICROCOPY MIS MODULE MONOGRAFIA MONOGRAFIE MONOGRAPH MONOGRAPHS MONOGRAPHY "
    "MUJALLAD ",
    "NIDE NIDE-T NIDOS NIVEL NIZ NO NOMBOR NOMOR NOS NOTE NR NRS NUM NUMBER NUMERO NUMERUS NUMMER OBRA "
    "OEUVRE OPUS OSA PAGE PAGES PAM PAMPHLET PAPER PAPERS PARATEMA PARS PART PARTE PARTES PARTIE PARTIES "
    "PARTS PERIODICAL PHASE PIRSUM POS POSITION PRAPARANDENHEFT PROGRAM PT PTE PTIE PTS PTES PUB "
    "PUBBLICAZIONE PUBBLICAZIONI PUBLICACI PUBLICACIO PUBLICACION PUBLICATION PUBLICATIONS PT QISM "
    "QUADERNI QUADERNO RADA RAEKKE RAPPORT RECUEIL REDA REEK REEKS REEL REELS REG REIHE REIRE REKKE "
    "RELATORIO RELEASE REP REPORT REPT RESEARCH ROC ROCNIK ROCZ ROCZNIK ROK RPT ",
    "SA SAGGI SARJA SATSU SAYI SAYISI SB SBORNIK SCHRIFT SEC SECT SECTIO SECTION SECTIONS SECTS SEFER "
    "SEGMENT SELECTIONS SER SERIE SERIES SERIIA SERIJA SESS SESSION SET SEZ SEZIONE SHEET SIFR SKRIFTER "
    "SKUPINA SONDERBAND SONDERBD SPECIAL STAGE STUCK STUDIA STUDIE STUDIEN STUDIES STUDIESTUK STUDY STUK "
    "SV SVAZEK SVAZOK SZ TAGUNGSBD TAPE TEIL TEILBAND TEILBD TEXT TESTI TEXTE TEXTBAND TEXTS TH THEIL "
    "THEME THROUGH TI TITLE TITRE TITULO TL TOM TOME TOMO TOMOS TOMUS TOPIC TRACT TSUKAN UNIT UNITS VED "
    "VEREINSJAHR VERHANDELING VEROFFENTLICHUNG VEROFFENTLICHUNGEN VERSLAG VIP VO VOL VOLS VOLUME VOLUMEN "
    "VOLUMES VOLYM VORTRAG VORTRAGE VYP WHOLE WORK WORKING WORKSHOP YEAR ZAHL ZEHNT ZESZ ZESZYT ZV ",
    "D F H J N P R S T ",
};

// This table is separate from kCaptionWordParts, and a word added to one does not appear in the
// other. The groups CONG and SUP, for example, have standard forms that are not caption words
// there.
inline constexpr CaptionGroup kCaptionGroups[] = {
    {"AASTAK", "AASTAKAIK"},
    {"ABD", "ABDR ABDRUCK"},
    {"ABH", "ABHAND ABHANDLUNG ABHANDLUNGEN"},
    {"ABT", "ABTEIL ABTEILUNG ABTH ABTHEIL ABTHEILUNG"},
    {"ADD", "ADDENDUM"},
    {"AFD", "AFDELING"},
    {"AFL", "AFLEVERING"},
    {"AN", "ANEJO ANN ANNEE ANNO ANO"},
    {"ANNEX", "ANEXO"},
    {"ARG", "ARGANG ARGGRAFFIAD"},
    {"ART", "ARTICLE"},
    {"BD", "BAND BANDCHEN BANDE BDE BDCHEN BDCHN"},
    {"BHFT", "BEIHEFT BEIHEFTE"},
    {"BEILAG", "BEILAGEN"},
    {"BIL", "BILANGAN"},
    {"BK", "BOOK BOOKLET BOOKS"},
    {"BUL", "BULL BULLETIN"},
    {"CAT", "CATALOG CATALOGUE"},
    {"CONG", "CONGRESS"},
    {"D", "DEEL DEL"},
    {"DOC", "DOCUMENT DOCUMENTO DOKUMENT"},
    {"ERGANZUNGSBD", "ERGANZUNGSBAND"},
    {"FASC", "FASCICOLO FASCICLE FASCICULE FASZ FASZIKEL"},
    {"FICHE", "FICHES"},
    {"F", "FOLGE"},
    {"HFT", "HAFT HEFT"},
    {"HALBBD", "HALBBAND HALBBANDE HALBBDE"},
    {"ITEM", "ITEMS"},
    {"JHRG", "JAARGANG JAHRESREIHE JAHRG JAHRGAG JAHRGANG JAHR"},
    {"KN", "KNJ KNIGA KNIHA"},
    {"LEVEL", "LEVELS"},
    {"LFG", "LIEFERUNG"},
    {"LIVR", "LIVRE LIVRAISON"},
    {"MAP", "MAPPE MAPS"},
    {"MONOGRAPH", "MONOGRAFIA MONOGRAFIE"},
    {"NO", "NOMBOR NOMOR NOS NR NRS NUM NUMBER NUMERO NUMMER"},
    {"PAGE", "PAGES"},
    {"PAPER", "PAPERS"},
    {"PT", "PARS PART PARTE PARTES PARTIE PARTIES PARTS PTS PTES"},
    {"POS", "POSITION"},
    {"PUB", "PUBLICACI PUBLICACION PUBLICATION"},
    {"QUADERNO", "QUADERNI"},
    {"REEK", "RAEKKE REEKS"},
    {"REEL", "REELS"},
    {"REIHE", "REIRE"},
    {"REPT", "REPORT RAPPORT REP RPT"},
    {"ROC", "ROCNIK ROCZ ROCZNIK ROK"},
    {"SECT", "SEC SECTION SECTIONS SECTS"},
    {"SER", "SERIE SERIES SERIIA"},
    {"SESS", "SESSION ZESZ"},
    {"SONDERBD", "SONDERBAND"},
    {"SUP",
     "ERGANZUNGSHEFT ERGANZUNGSHEFTE ERGANZUNGSHFT SUPLEMENTO SUPP SUPPL SUPPLEMENT SUPPLEMENTA SUPPLEMENTBAND "
     "SUPPLEMENTBD SUPPLEMENTO SUPPLEMENTARY SUPPLEMENTS SUPPLEMENTUM"},
    {"T", "TEIL TEILBAND TEILBD THEIL TOM TOME TOMO TOMUS"},
    {"TEXT", "TEXTBAND TEXTS"},
    {"VEROFFENTLICHUNG", "VEROFFENTLICHUNGEN"},
    {"V", "VOLS VOLUME VOLUMEN VOLUMES VOL"},
};

// The ASCII characters that may open or punctuate a numbering, after the
// brackets: the double quote and twenty more.
constexpr std::string_view kBracketCharacters = "[](){}<>=:";
// Blank, comma and slash are in neither this list nor the brackets, so LeadingCharacterLength
// returns 0 for a text that opens with one of them.
constexpr std::string_view kAsciiPunctuation = "\"!#$%&'*+-.:;?@\\^_`|~";
// Fifteen MARC-8 octets (soft sign, middle dot, flat, inverted question
// mark, plus-minus, alif, ayn, hard sign, dotless i, pound, degree, sound
// recording, sharp, inverted question mark again, inverted exclamation
// mark) and the characters they stand for.
constexpr std::array<unsigned char, 15> kMarc8Punctuation = {0xA7, 0xA8, 0xA9, 0xC5, 0xAB, 0xAE, 0xB0, 0xB7,
                                                             0xB8, 0xB9, 0xC0, 0xC2, 0xC4, 0xC5, 0xC6};
// Entry i here must be the counterpart of entry i in kMarc8Punctuation, since BuildTables walks
// both with one index. The sharp, for example, is entry 12 in both: 0xC4 and U+266F.
constexpr std::array<char32_t, 15> kMarc8PunctuationUnicode = {0x02B9, 0x00B7, 0x266D, 0x00BF, 0x00B1,
                                                               0x02BC, 0x02BB, 0x02BA, 0x0131, 0x00A3,
                                                               0x00B0, 0x2117, 0x266F, 0x00BF, 0x00A1};

// Encodes one character in one, two or three bytes. There is no four-byte branch, so c must be
// below 0x10000, which holds for the whole punctuation table.
std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Four, six and six bits go into the three bytes: U+266F becomes E2 99 AF.
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return s;
}

// Fills the tables in dependency order: each text is completed before a word list is made from it.
// SharedSeriesWordTables is the only caller and keeps the result for the life of the process.
SeriesWordTables BuildTables() {
  SeriesWordTables t;
  // The blank in front, together with the blank that ends each part, puts a blank on both sides of
  // every word, so a search for a word with its blanks also finds the first and the last one.
  t.CaptionWordsText = " ";
  for (std::string_view part : kCaptionWordParts) t.CaptionWordsText.append(part);
  t.AlphabeticalPartsText = " ";
  // Running from 1 to the last index but one skips "V " and the single letters "D F H J N P R S T
  // ", which leaves the parts that are in alphabetical order.
  for (size_t i = 1; i + 1 < std::size(kCaptionWordParts); ++i) t.AlphabeticalPartsText.append(kCaptionWordParts[i]);
  // The list holds views, so the text must not be appended to after this point: a reallocation
  // would leave them pointing at freed memory.
  t.CaptionWords = SeriesWordList(t.CaptionWordsText);
  for (const CaptionGroup& g : kCaptionGroups) {
    ++t.CaptionGroups;
    const SeriesWordList variants(g.variants);
    // The local word list ends with each pass, but its words view the literals of kCaptionGroups,
    // which last as long as the program. VOLUME, for example, is entered with the standard form V.
    for (std::string_view v : variants.Words()) {
      ++t.CaptionVariants;
      t.CaptionAbbreviations.emplace(v, g.standard);
    }
  }
  t.SeriesWords = SeriesWordList(
      " COLLANA DIVISION DIZI DIZISI F FG FOL FOLDJDEN FOLJD FOLJDEN FOLGE KOLO P PERIODE RADA REDA REEKS REIHE "
      "REKKE S SARJA SER SERI SERIA SERIE SERIES SERIIA SERIJA SKUPINA ");
  t.NewSeriesWords =
      SeriesWordList(" ALTER ALTERA N NEW NEUE NUEVA NIEUWE NOU NOUV NOUVA NOUVELLE NOVA NOVAIA NUOV NUOVA NUWE NY ");
  t.HorsSerieWords = SeriesWordList(" H HORS ");
  t.NewSeriesAbbreviations = SeriesWordList(" NFBD NS ");
  t.CjkOrdinalPrefixWords = SeriesWordList(" DAI TI DI ");
  t.CjkCaptionWords =
      SeriesWordList(" BU BUNSATSU CHI CHUNG FEN GO HAO HEN KAN KOZA NEN PIEN SATSU SEIJI SETSU SHU SOSHO TSE ZHONG ");
  t.ChapterCaptionWords = SeriesWordList(" CHAPTER CHAP KAPITEL KAP ");
  t.SingleLetterCaptions = SeriesWordList(" D F H J N P R S T ");
  t.TitleStopWords = SeriesWordList(" & AN AND AT DE E FOR IN OF THE TO ");
  t.TitleArticles = SeriesWordList(" A AN THE ");
  // A word with a star is the standard form of the unstarred words in front of it: COMMAND, CMND
  // and CMD lead to CD. The order of the words therefore carries meaning, and a new variant must
  // go before its own starred word.
  t.CaptionStandardForms =
      " BOOKS *BOOK COMMAND CMND CMD *CD COLLOQUE CONGRESS *CONG SUPPLEMENTO SUPPLEMENTA SUPLEMENTO SUPP SUPPL "
      "SUPPLEMENT SUPPLEMENTBD SUPPLEMENTBAND SUPPLEMENTARY SUPPLEMENTS SUPPLEMENTUM *SUP";
  // The list splits at blanks only, so the starred words are entered with their star, as "*CD" and
  // not "CD".
  t.CaptionStandardFormWords = SeriesWordList(t.CaptionStandardForms);
  // ASCII characters are the same single byte in both encodings, so they go into both lists
  // unchanged.
  for (char c : kBracketCharacters) {
    t.LeadingOctets.emplace_back(1, c);
    t.LeadingUtf8.emplace_back(1, c);
  }
  for (char c : kAsciiPunctuation) {
    t.LeadingOctets.emplace_back(1, c);
    t.LeadingUtf8.emplace_back(1, c);
  }
  for (size_t i = 0; i < kMarc8Punctuation.size(); ++i) {
    // From here the lists differ: one octet for MARC-8, two or three bytes for UTF-8.
    t.LeadingOctets.emplace_back(1, static_cast<char>(kMarc8Punctuation[i]));
    t.LeadingUtf8.push_back(Utf8Of(kMarc8PunctuationUnicode[i]));
  }
  return t;
}

}  // namespace

// Splits the text at blanks and builds an open-addressing hash set over the words. Runs of blanks
// and blanks at either end give no empty words, which matters because an empty view marks a free
// slot. Words are entered exactly as written, without case folding.
SeriesWordList::SeriesWordList(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) order_.push_back(text.substr(i, j - i));
    i = j;
  }
  // The size is a power of two, so that the mask can replace a modulo, and at least four times the
  // word count. Three words need 12 and get 16 slots with mask 15. At least three quarters of the
  // slots stay free, so probing always ends.
  size_t size = 8;
  while (size < 4 * order_.size()) size *= 2;
  slots_.assign(size, std::string_view());
  mask_ = size - 1;
  for (const std::string_view w : order_) {
    longest_ = std::max(longest_, w.size());
    // Linear probing stops at a free slot or at the same word. A repeated word thus takes one
    // slot, though it stays twice in order_.
    size_t k = Hash(w) & mask_;
    while (!slots_[k].empty() && slots_[k] != w) k = (k + 1) & mask_;
    slots_[k] = w;
  }
}

const SeriesWordTables& SharedSeriesWordTables() {
  // Built on the first call; the language guarantees that concurrent first calls build it only
  // once.
  static const SeriesWordTables tables = BuildTables();
  return tables;
}

namespace {

// Builds the digit and sign strings for one character set. "U" takes the UTF-8 forms; every other
// value is passed on to the MARC-8 functions, whose results may depend on the set.
SeriesEncodingTables BuildEncodingTables(std::string_view set) {
  SeriesEncodingTables t;
  const bool utf8 = set == "U";
  using C = Utf8CharClass;
  if (utf8) {
    // The position in the array is the value of the digit, here and in the three similar lists, so
    // the order must not change.
    t.Superscripts = {C::Utf8Superscript0(), C::Utf8Superscript1(), C::Utf8Superscript2(), C::Utf8Superscript3(),
                      C::Utf8Superscript4(), C::Utf8Superscript5(), C::Utf8Superscript6(), C::Utf8Superscript7(),
                      C::Utf8Superscript8(), C::Utf8Superscript9()};
    t.Subscripts = {C::Utf8Subscript0(), C::Utf8Subscript1(), C::Utf8Subscript2(), C::Utf8Subscript3(),
                    C::Utf8Subscript4(), C::Utf8Subscript5(), C::Utf8Subscript6(), C::Utf8Subscript7(),
                    C::Utf8Subscript8(), C::Utf8Subscript9()};
    // The four signs have the same positions in both branches, so code that uses an index need not
    // know the encoding.
    t.NumeroSigns[0] = C::Utf8Superscript0();
    t.NumeroSigns[1] = C::Utf8MiagkiiZnak();
    t.NumeroSigns[2] = C::Utf8Angstrom();
    t.NumeroSigns[3] = C::Utf8Degree();
  } else {
    t.Superscripts = {C::Marc8Superscript0(set), C::Marc8Superscript1(set), C::Marc8Superscript2(set),
                      C::Marc8Superscript3(set), C::Marc8Superscript4(set), C::Marc8Superscript5(set),
                      C::Marc8Superscript6(set), C::Marc8Superscript7(set), C::Marc8Superscript8(set),
                      C::Marc8Superscript9(set)};
    t.Subscripts = {C::Marc8Subscript0(set), C::Marc8Subscript1(set), C::Marc8Subscript2(set), C::Marc8Subscript3(set),
                    C::Marc8Subscript4(set), C::Marc8Subscript5(set), C::Marc8Subscript6(set), C::Marc8Subscript7(set),
                    C::Marc8Subscript8(set), C::Marc8Subscript9(set)};
    t.NumeroSigns[0] = C::Marc8Superscript0(set);
    t.NumeroSigns[1] = C::Marc8MiagkiiZnak();
    t.NumeroSigns[2] = C::Marc8Angstrom();
    t.NumeroSigns[3] = C::Marc8Degree(set);
  }
  for (const std::string& d : t.Superscripts) t.DigitText.append(d);
  // The line feed divides the superscripts from the subscripts and keeps a match from running from
  // the last superscript into the first subscript.
  t.DigitText.push_back('\n');
  for (const std::string& d : t.Subscripts) t.DigitText.append(d);
  return t;
}

}  // namespace

// Returns a reference to static tables, so the pointer kept by a SeriesNumbering stays valid. The
// first call builds the tables of all five sets, whichever set is asked for.
const SeriesEncodingTables& SeriesTablesForCharacterSet(std::string_view characterSet) {
  static const std::array<SeriesEncodingTables, 5> tables = {BuildEncodingTables("U"), BuildEncodingTables("M"),
                                                             BuildEncodingTables("O"), BuildEncodingTables("V"),
                                                             BuildEncodingTables("L")};
  // Must list the sets in the order in which the tables above are built, because the index found
  // here selects the table.
  static constexpr std::string_view kSets[] = {"U", "M", "O", "V", "L"};
  for (size_t i = 0; i < std::size(kSets); ++i)
    if (characterSet == kSets[i]) return tables[i];
  // An unknown or empty set name falls back to the UTF-8 tables.
  return tables[0];
}

SeriesNumbering::SeriesNumbering(Utf8MarcRecordClass& record)
    : r_(record), utf8_(record.Utf8Mode()), encoding_(&SeriesTablesForCharacterSet(record.CharacterSetOut())) {}

// Gives the length in bytes of one leading bracket or punctuation character, or 0 if the text is
// empty or opens with something else. It measures a single character, so a run of them takes
// repeated calls. In UTF-8 a sharp counts 3, in MARC-8 it counts 1.
size_t SeriesNumbering::LeadingCharacterLength(std::string_view text) const {
  const SeriesWordTables& t = SharedSeriesWordTables();
  for (const std::string& c : utf8_ ? t.LeadingUtf8 : t.LeadingOctets)
    if (text.substr(0, c.size()) == c) return c.size();
  return 0;
}

std::string SeriesNumbering::Norm(std::string_view text) {
  // TrimBlanks gives a view into the temporary result of NormString, so the string must be made
  // within this same expression.
  return std::string(TrimBlanks(r_.NormString(text, true, "V")));
}

std::string SeriesNumbering::FirstNormWord(std::string_view text) {
  // Raw words are normalized one at a time until one gives a word: the
  // comparison form keeps a blank a blank, so no word of it runs across a
  // blank of the text.
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) {
      r_.NormStringInto(text.substr(i, j - i), true, "V", normBuffer_);
      const std::string_view word = series_text::FirstWord(normBuffer_);
      // A copy is needed, since the view points into normBuffer_, which the next normalization
      // overwrites. A raw word whose form is empty or blank is passed over and the next one is
      // tried.
      if (!word.empty()) return std::string(word);
    }
    i = j;
  }
  return {};
}

// Gives up to count words from the end of the normalized text, in their text order, and fewer if
// the text has fewer. Both branches collect from the last word backwards, so both reverse the list
// before returning.
std::vector<std::string> SeriesNumbering::LastNormWords(std::string_view text, size_t count) {
  std::vector<std::string> words;
  if (utf8_) {
    // Character by character from the end, so that a long word before the
    // last ones is never normalized.
    std::string word;  // reversed
    size_t j = text.size();
    while (j > 0 && words.size() < count) {
      // Steps back over continuation bytes (10xxxxxx) to the first byte of the character, taking
      // four bytes at most, so that malformed text still moves j forward to the front by at least
      // one byte.
      size_t i = j - 1;
      while (i > 0 && j - i < 4 && (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) --i;
      const std::string_view form = CharForm(text.substr(i, j - i));
      j = i;
      // The form is read backwards too, because word is collected in reverse. If the characters of
      // "PT 12" keep their forms, word grows to "21", and the blank turns it into "12".
      for (size_t k = form.size(); k-- > 0 && words.size() < count;) {
        if (form[k] != ' ') {
          word.push_back(form[k]);
        } else if (!word.empty()) {
          words.emplace_back(word.rbegin(), word.rend());
          word.clear();
        }
      }
    }
    // A word at the very start of the text has no blank in front of it to close it, so it is added
    // here.
    if (!word.empty() && words.size() < count) words.emplace_back(word.rbegin(), word.rend());
    std::reverse(words.begin(), words.end());
    return words;
  }
  size_t j = text.size();
  while (j > 0 && words.size() < count) {
    while (j > 0 && text[j - 1] == ' ') --j;
    size_t i = j;
    while (i > 0 && text[i - 1] != ' ') --i;
    if (j > i) {
      r_.NormStringInto(text.substr(i, j - i), true, "V", normBuffer_);
      std::string_view form = TrimBlanks(normBuffer_);
      // One raw word may normalize to several words. They are taken from the right: a form "A B"
      // gives B and then A. The form views normBuffer_, so nothing may be normalized until this
      // loop is done.
      while (!form.empty() && words.size() < count) {
        const size_t k = form.rfind(' ');
        words.emplace_back(k == std::string_view::npos ? form : form.substr(k + 1));
        form = k == std::string_view::npos ? std::string_view() : TrimBlanks(form.substr(0, k));
      }
    }
    j = i;
  }
  std::reverse(words.begin(), words.end());
  return words;
}

namespace series_text {

bool HasDigit(std::string_view s) {
  for (char c : s)
    if (IsDigit(c)) return true;
  return false;
}

// The result is a view into the caller's text and is empty for a blank one; the text must outlive
// it. The same holds for LastWord.
std::string_view FirstWord(std::string_view s) {
  s = TrimBlanks(s);
  const size_t k = s.find(' ');
  return k == std::string_view::npos ? s : s.substr(0, k);
}

std::string_view LastWord(std::string_view s) {
  s = TrimBlanks(s);
  const size_t k = s.rfind(' ');
  return k == std::string_view::npos ? s : s.substr(k + 1);
}

// Joins piece to form with a blank and trims both ends of the result. Blanks in the middle stay:
// "V" and " 12 " give "V  12", which CollapseBlanks can reduce. The piece must not view form
// itself, because the first push_back may move its buffer.
void AppendTrimmed(std::string& form, std::string_view piece) {
  // In place: the form only grows at its end, and blanks at its front are
  // there only while it is empty or blank, so erasing them costs nothing
  // once it holds a word.
  form.push_back(' ');
  form.append(piece);
  while (!form.empty() && form.back() == ' ') form.pop_back();
  size_t lead = 0;
  while (lead < form.size() && form[lead] == ' ') ++lead;
  if (lead > 0) form.erase(0, lead);
}

// Reduces each run of blanks to one, also at the ends, so "  A   B" becomes " A B". Writing in
// place works because w never passes i.
void CollapseBlanks(std::string& s) {
  size_t w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ' && w > 0 && s[w - 1] == ' ') continue;
    s[w++] = s[i];
  }
  s.resize(w);
}

}  // namespace series_text

}  // namespace vellory

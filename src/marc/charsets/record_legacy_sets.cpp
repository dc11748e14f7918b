// Conversions of a whole record between the single-byte sets: MARC-8 with
// escape sequences ("M"), the legacy sets "O" and "V", and Windows
// code-page text ("L") into any of them. A translation table says for each
// octet whether it is replaced and by what; the field translator applies it
// in one forward pass into one output buffer, turns the escape runs of
// Greek letters, superscripts and subscripts into the single octets of "V"
// and leaves the runs of every other graphic set as they are.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "marc/charsets/marc8_text.h"
#include "marc/record/record_view.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

using TranslationEntry = Utf8MarcRecordClass::TranslationEntry;
using Table = std::array<TranslationEntry, 256>;

constexpr char kEsc = 0x1B;
constexpr char kDelimiter = 0x1F;

// ESC, the run's letter, one character and ESC "s": one character of a
// Greek, superscript or subscript run of "M" and "O".
#define VELLORY_RUN(kind, c) \
  "\x1B" kind c              \
  "\x1B"                     \
  "s"

struct Row {
  unsigned char Octet;
  std::string_view Replacement;
};

template <size_t N>
constexpr Table FromRows(const Row (&rows)[N]) {
  Table t{};
  for (const Row& r : rows) t[r.Octet] = TranslationEntry{true, r.Replacement};
  return t;
}

// The sharp s and the euro sign of MARC-8 (199, 200) are superscript seven
// and eight in "V", which has no octet for them: "V" text carries them as
// the numeric references the translation to UTF-8 reads.
constexpr std::string_view kSharpSReference = "&#x00df;";
constexpr std::string_view kEuroReference = "&#x20ac;";

constexpr Row kM2ORows[] = {{193, "\xBE"}};
constexpr Row kM2VRows[] = {{192, "\x90"}, {193, "\xA0"}, {194, "\x92"},           {195, "\x93"},        {196, "\x94"},
                            {197, "\x95"}, {198, "\x96"}, {199, kSharpSReference}, {200, kEuroReference}};
constexpr Row kO2MRows[] = {{190, "\xC1"}};
constexpr Row kO2VRows[] = {{190, "\xA0"}, {192, "\x90"}, {194, "\x92"},           {195, "\x93"},        {196, "\x94"},
                            {197, "\x95"}, {198, "\x96"}, {199, kSharpSReference}, {200, kEuroReference}};

// "V" to "M" and to "O": the specials back to their octets, every Greek
// letter, superscript and subscript as a run of one character. The two
// differ only in the octet of the script small l.
#define VELLORY_V_RUNS                                                                            \
  {175, VELLORY_RUN("g", "a")}, {190, VELLORY_RUN("g", "b")}, {191, VELLORY_RUN("g", "c")},       \
      {192, VELLORY_RUN("p", "0")}, {193, VELLORY_RUN("p", "1")}, {194, VELLORY_RUN("p", "2")},   \
      {195, VELLORY_RUN("p", "3")}, {196, VELLORY_RUN("p", "4")}, {197, VELLORY_RUN("p", "5")},   \
      {198, VELLORY_RUN("p", "6")}, {199, VELLORY_RUN("p", "7")}, {200, VELLORY_RUN("p", "8")},   \
      {201, VELLORY_RUN("p", "9")}, {202, VELLORY_RUN("p", "+")}, {203, VELLORY_RUN("p", "-")},   \
      {204, VELLORY_RUN("p", "(")}, {205, VELLORY_RUN("p", ")")}, {208, VELLORY_RUN("b", "0")},   \
      {209, VELLORY_RUN("b", "1")}, {210, VELLORY_RUN("b", "2")}, {211, VELLORY_RUN("b", "3")},   \
      {212, VELLORY_RUN("b", "4")}, {213, VELLORY_RUN("b", "5")}, {214, VELLORY_RUN("b", "6")},   \
      {215, VELLORY_RUN("b", "7")}, {216, VELLORY_RUN("b", "8")}, {217, VELLORY_RUN("b", "9")},   \
      {218, VELLORY_RUN("b", "+")}, {219, VELLORY_RUN("b", "-")}, {220, VELLORY_RUN("b", "(")}, { \
    221, VELLORY_RUN("b", ")")                                                                    \
  }
constexpr Row kV2MRows[] = {{144, "\xC0"}, {146, "\xC2"}, {147, "\xC3"}, {148, "\xC4"},
                            {149, "\xC5"}, {150, "\xC6"}, {160, "\xC1"}, VELLORY_V_RUNS};
constexpr Row kV2ORows[] = {{144, "\xC0"}, {146, "\xC2"}, {147, "\xC3"}, {148, "\xC4"},
                            {149, "\xC5"}, {150, "\xC6"}, {160, "\xBE"}, VELLORY_V_RUNS};
#undef VELLORY_V_RUNS
#undef VELLORY_RUN

constexpr Table kTables[6] = {FromRows(kM2ORows), FromRows(kM2VRows), FromRows(kO2MRows),
                              FromRows(kO2VRows), FromRows(kV2MRows), FromRows(kV2ORows)};
constexpr Table kEmptyTable{};
constexpr std::string_view kTableIds[6] = {"M2O", "M2V", "O2M", "O2V", "V2M", "V2O"};
constexpr int kM2O = 0, kM2V = 1, kO2M = 2, kO2V = 3, kV2M = 4, kV2O = 5, kL2M = 6;

// The octets that can make the field translator change a text held by
// the table: for each table, which octets may change and whether escape
// sequences and "&" (the references of the sharp s and the euro sign) do.
struct Triggers {
  std::array<bool, 256> Octet{};
  bool Escape = false;     // an escape that may open a Greek, superscript or subscript run
  bool Reference = false;  // "&"
};

const Triggers& TriggersOf(int kind) {
  static const std::array<Triggers, 7> all = [] {
    std::array<Triggers, 7> t{};
    for (int k = 0; k < 7; ++k) {
      for (int o = 0x80; o < 0x100; ++o) t[k].Octet[o] = k == kL2M || kTables[k < 6 ? k : 0][o].Present;
      t[k].Escape = k == kM2V || k == kO2V || k == kL2M;
      t[k].Reference = k == kV2M || k == kV2O;
      t[k].Octet[0x1B] = k == kL2M;
      t[k].Octet['&'] = t[k].Reference;
    }
    return t;
  }();
  return all[kind];
}

// Whether a text holds an octet that may change under the triggers. Eight
// octets are tried at a time for one with its high bit set, an escape or
// "&"; only those are looked at one by one.
bool MayChange(std::string_view text, const Triggers& t) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  constexpr uint64_t kEscapes = kOnes * 0x1B, kAmpersands = kOnes * '&';
  const char* p = text.data();
  const size_t n = text.size();
  auto at = [&](size_t k) {
    const unsigned char c = static_cast<unsigned char>(p[k]);
    if (t.Octet[c]) return true;
    if (c != 0x1B || !t.Escape) return false;
    // ESC "g", "p", "b" or a designation of one of them: a run "V" writes
    // as its own octets.
    for (size_t j = k + 1; j < n && j < k + 3; ++j)
      if (p[j] == 'g' || p[j] == 'p' || p[j] == 'b') return true;
    return false;
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    uint64_t x = w ^ kEscapes;
    uint64_t flags = (w | ((x - kOnes) & ~x)) & kHigh;
    if (t.Reference) {
      x = w ^ kAmpersands;
      flags |= (x - kOnes) & ~x & kHigh;
    }
    if (flags == 0) continue;
    for (size_t k = i; k < i + 8; ++k)
      if (at(k)) return true;
  }
  for (; i < n; ++i)
    if (at(i)) return true;
  return false;
}

// The run alphabets of "M" and "O" and the "V" octet of each character, in
// the order of LegacyGreekCodes, LegacySuperscriptCodes and
// LegacySubscriptCodes.
constexpr std::string_view kGreekAlphabet = "abc";
constexpr std::string_view kDigitAlphabet = "0123456789+-()";

// What an escape sequence starts, for the translators between the
// single-byte sets.
enum class Run { kLatin, kGreek, kSuperscript, kSubscript, kOther };

Run RunOf(const marc8::Escape& e) {
  // Extended Latin designated as G1 brings back the Latin octets above
  // 0x80, which is all the tables substitute.
  if (e.Kind == marc8::EscapeKind::kDesignateG1)
    return !e.Designated->EastAsian && e.Designated->Set == marc8::kLatin ? Run::kLatin : Run::kOther;
  if (e.Kind != marc8::EscapeKind::kDesignateG0) return Run::kOther;
  if (e.Designated == &marc8::LatinGraphic()) return Run::kLatin;
  const std::string_view name = e.Designated->Name;
  if (name == "g") return Run::kGreek;
  if (name == "p") return Run::kSuperscript;
  if (name == "b") return Run::kSubscript;
  return Run::kOther;
}

// Where a run that starts at `from` ends: at the next escape or delimiter.
size_t RunEnd(std::string_view text, size_t from) {
  const size_t n = text.size();
  size_t i = from;
  while (i < n && text[i] != kEsc && text[i] != kDelimiter) ++i;
  return i;
}

// Where the next escape at or after `from` stands (the end of the text when
// none does).
size_t NextEscape(std::string_view text, size_t from) {
  const size_t at = text.find(kEsc, from);
  return at == std::string_view::npos ? text.size() : at;
}

// The end of a run of another graphic set that begins at `from`: the next
// delimiter, or just past the next escape back to Latin (the text's end when
// neither comes).
size_t EndOfOtherRun(std::string_view text, size_t from) {
  const size_t n = text.size();
  size_t j = from;
  while (j < n && text[j] != kDelimiter) {
    if (text[j] == kEsc) {
      const marc8::Escape e = marc8::ParseEscape(text, j);
      if (RunOf(e) == Run::kLatin) return j + e.Length;
      j += e.Length;
      continue;
    }
    ++j;
  }
  return j;
}

}  // namespace

void Utf8MarcRecordClass::SetUpTranslation(int32_t& Translation) {
  if (Translation < 0 || Translation > 5) return;
  const std::string_view id = kTableIds[Translation];
  if (translationId_ == id) return;
  translationId_.assign(id);
  translationKind_ = Translation;
  translationTable_ = kTables[Translation].data();
  translationTableSize_ = 255;
}

// Appends text with every octet whose entry is present replaced. With
// mergeRuns, a one-character escape run written right after another of the
// same kind joins it ("V" 194, 195 gives ESC "p" "23" ESC "s"), and the
// numeric references that stand for the sharp s and the euro sign in "V"
// become their octets again.
void Utf8MarcRecordClass::AppendLegacySubstituted(std::string& out, std::string_view text, bool mergeRuns,
                                                  bool& changed) {
  const TranslationEntry* const table = translationTable_ != nullptr ? translationTable_ : kEmptyTable.data();
  const size_t n = text.size();
  size_t copied = 0;
  size_t lastRunEnd = std::string::npos;  // out.size() after the last run written by this call
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (mergeRuns && c == '&') {
      const std::string_view rest = text.substr(i);
      const bool sharp = rest.starts_with(kSharpSReference);
      if (sharp || rest.starts_with(kEuroReference)) {
        out.append(text.data() + copied, i - copied);
        out.push_back(sharp ? '\xC7' : '\xC8');
        i += kSharpSReference.size() - 1;
        copied = i + 1;
        changed = true;
        continue;
      }
    }
    const TranslationEntry& e = table[c];
    if (!e.Present) continue;
    out.append(text.data() + copied, i - copied);
    copied = i + 1;
    changed = true;
    const std::string_view r = e.Replacement;
    if (mergeRuns && r.size() == 5 && r[0] == kEsc && lastRunEnd == out.size()) {
      // The run written last ends at lastRunEnd with ESC "s"; its letter is
      // found after the escape that opened it.
      const size_t open = out.rfind(kEsc, out.size() - 3);
      if (open != std::string::npos && out[open + 1] == r[1]) {
        out.resize(out.size() - 2);
        out.push_back(r[2]);
        out.append(r.substr(3));
        lastRunEnd = out.size();
        continue;
      }
    }
    out.append(r);
    if (mergeRuns && r.size() == 5 && r[0] == kEsc) lastRunEnd = out.size();
  }
  out.append(text.data() + copied, n - copied);
}

// The text with its Latin parts substituted by the table: escape sequences
// are copied as they are, and a run in another graphic set, from the
// escape that designates it to the escape that brings back Latin or to the
// next delimiter, is copied whole.
void Utf8MarcRecordClass::AppendLegacyTableText(std::string& out, std::string_view text, bool& changed) {
  const bool mergeRuns = translationKind_ == kV2M || translationKind_ == kV2O;
  const size_t n = text.size();
  size_t i = 0;
  bool other = false;  // inside a run of another graphic set
  while (i < n) {
    if (other) {
      // Copied up to a delimiter or an escape back to Latin.
      const size_t j = EndOfOtherRun(text, i);
      out.append(text.data() + i, j - i);
      i = j;
      other = false;
      continue;
    }
    const size_t esc = NextEscape(text, i);
    AppendLegacySubstituted(out, text.substr(i, esc - i), mergeRuns, changed);
    if (esc == n) break;
    const marc8::Escape e = marc8::ParseEscape(text, esc);
    out.append(text.data() + esc, e.Length);
    i = esc + e.Length;
    other = RunOf(e) == Run::kOther;
  }
}

// "M" or "O" text to "V": the Latin parts substituted by the table, each
// Greek, superscript or subscript run as the octets of "V", the runs of
// every other graphic set kept with their escape sequences.
void Utf8MarcRecordClass::AppendLegacyRunsAsV(std::string& out, std::string_view text, bool& changed) {
  const size_t n = text.size();
  size_t i = 0;
  bool other = false;  // the last run written was one of another set, kept as it was
  while (i < n) {
    const size_t esc = NextEscape(text, i);
    if (other) {
      // Inside another set's run: everything up to a delimiter or an escape
      // back to Latin stays, that escape included.
      const size_t j = EndOfOtherRun(text, i);
      out.append(text.data() + i, j - i);
      i = j;
      other = false;
      continue;
    }
    AppendLegacySubstituted(out, text.substr(i, esc - i), false, changed);
    if (esc == n) break;
    const marc8::Escape e = marc8::ParseEscape(text, esc);
    const Run run = RunOf(e);
    if (run == Run::kLatin) {
      // Latin is in force already: the escape says nothing.
      i = esc + e.Length;
      continue;
    }
    if (run == Run::kOther) {
      out.append(text.data() + esc, e.Length);
      i = esc + e.Length;
      other = true;
      continue;
    }
    const std::string_view alphabet = run == Run::kGreek ? kGreekAlphabet : kDigitAlphabet;
    const std::string& codes = run == Run::kGreek         ? legacyGreekCodes_
                               : run == Run::kSuperscript ? legacySuperscriptCodes_
                                                          : legacySubscriptCodes_;
    const size_t from = esc + e.Length;
    const size_t end = RunEnd(text, from);
    for (size_t k = from; k < end; ++k) {
      const size_t at = alphabet.find(text[k]);
      if (at != std::string_view::npos && at < codes.size()) out.push_back(codes[at]);
      changed = true;
    }
    // A run cut by a delimiter ends there; the rest is Latin text again.
    i = end;
  }
}

void Utf8MarcRecordClass::TranslateFieldTextLegacy(std::string& text, bool& changed) {
  if (translationKind_ == kL2M) {
    std::string converted = MsoftAscii2Marc(text);
    if (converted != text) {
      text.swap(converted);
      changed = true;
    }
    return;
  }
  if (translationKind_ < 0) return;
  const bool toV = translationKind_ == kM2V || translationKind_ == kO2V;
  std::string& out = legacyOut_;
  out.clear();
  out.reserve(text.size() + 16);
  bool any = false;
  if (toV)
    AppendLegacyRunsAsV(out, text, any);
  else
    AppendLegacyTableText(out, text, any);
  if (any) {
    text.swap(out);
    changed = true;
  }
}

void Utf8MarcRecordClass::Translate880FieldTranslateThePiece(std::string& sPiece, bool& bChanged) {
  TranslateFieldTextLegacy(sPiece, bChanged);
}

void Utf8MarcRecordClass::Translate880FieldTextLegacy(std::string& text, bool& changed) {
  if (text.find(kEsc) == std::string::npos) {
    TranslateFieldTextLegacy(text, changed);
    return;
  }
  // The pieces between escapes, each after the one octet that follows its
  // escape; only the first piece, those after ESC "p", "s", "g" or "b" and
  // the Latin after ESC "(B" are translated, the runs of other graphic sets
  // stay as they are.
  std::string joined;
  joined.reserve(text.size() + 16);
  std::string piece, latin;
  const size_t n = text.size();
  size_t end = text.find(kEsc);
  piece.assign(text, 0, end);
  bool pieceChanged = false;
  Translate880FieldTranslateThePiece(piece, pieceChanged);
  joined += piece;
  while (end < n) {
    // text[end] is an escape; its piece runs from the octet after its final
    // to the next escape.
    joined.push_back(kEsc);
    if (end + 1 >= n) break;
    const char final = text[end + 1];
    joined.push_back(final);
    const size_t start = end + 2;
    end = std::min(text.find(kEsc, start), n);
    piece.assign(text, start, end - start);
    if (final == 'p' || final == 's' || final == 'g' || final == 'b') {
      Translate880FieldTranslateThePiece(piece, pieceChanged);
    } else if (final == '(' && !piece.empty() && piece[0] == 'B') {
      // Basic Latin back as G0, and extended Latin with it: the octets of
      // the record's set, translated as Latin text anywhere else is.
      latin.assign(piece, 1);
      Translate880FieldTranslateThePiece(latin, pieceChanged);
      piece.resize(1);
      piece += latin;
    }
    joined += piece;
  }
  if (joined != text) {
    text.swap(joined);
    changed = true;
  }
}

bool Utf8MarcRecordClass::ConvertAllFieldsWithTable() {
  if (translationKind_ < 0) return false;
  const Triggers& triggers = TriggersOf(translationKind_);
  // The fields as they stand now, in record order: a field that a change
  // files again under a new slot is not visited twice.
  convertSlots_.clear();
  for (const MarcFieldView f : RecordView().LinkedFields()) convertSlots_.push_back(f.Slot());
  bool changed = false;
  std::string tag, indicators, text;
  for (const int64_t slot : convertSlots_) {
    const FieldEntry* f = store_.Field(slot);
    if (f == nullptr || f->Deleted || f->IsControl) continue;
    bool plain = true;
    for (const MarcSubfieldView s : RecordView().SubfieldsOf(slot)) {
      if (MayChange(s.Code(), triggers) || MayChange(s.Text(), triggers)) {
        plain = false;
        break;
      }
    }
    if (plain) continue;
    FldPointer(slot);
    FldLoadInfo(tag, indicators, text);
    bool fieldChanged = false;
    if (tag == "880" && text.find(kEsc) != std::string::npos)
      Translate880FieldTextLegacy(text, fieldChanged);
    else
      TranslateFieldTextLegacy(text, fieldChanged);
    if (fieldChanged) {
      FldChange(tag, indicators, text);
      changed = true;
    }
  }
  // No field is current afterwards.
  FldPointer(-1);
  return changed;
}

bool Utf8MarcRecordClass::ConvertRecordWithTable(int32_t translation) {
  SetUpTranslation(translation);
  return ConvertAllFieldsWithTable();
}

bool Utf8MarcRecordClass::ConvertRecordM2O() { return ConvertRecordWithTable(0); }
bool Utf8MarcRecordClass::ConvertRecordM2V() { return ConvertRecordWithTable(1); }
bool Utf8MarcRecordClass::ConvertRecordO2M() { return ConvertRecordWithTable(2); }
bool Utf8MarcRecordClass::ConvertRecordO2V() { return ConvertRecordWithTable(3); }
bool Utf8MarcRecordClass::ConvertRecordV2M() { return ConvertRecordWithTable(4); }
bool Utf8MarcRecordClass::ConvertRecordV2O() { return ConvertRecordWithTable(5); }

bool Utf8MarcRecordClass::ConvertRecordL2M() {
  if (translationKind_ != kL2M) {
    translationId_ = "L2M";
    translationKind_ = kL2M;
    translationTableSize_ = 255;
    translationTable_ = kEmptyTable.data();
  }
  return ConvertAllFieldsWithTable();
}

}  // namespace vellory

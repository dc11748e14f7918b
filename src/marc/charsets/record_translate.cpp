// MARC-8 field text to UTF-8. One pass over the text: escape sequences
// designate G0 (octets below 0x80) and G1 (0x80 and up), each octet (each
// three-octet code of the East Asian set) is read in the set in force,
// combining marks wait in the mark buffer until their base letter has been
// written, and numeric character references become their characters.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/charsets/marc8_text.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

using marc8::Graphic;

constexpr char kEscape = 0x1B;
constexpr char kDelimiter = 0x1F;

// Which indicator counts nonfiling characters: 0 none, 1 the first, 2 the
// second.
int NonfilingIndicator(std::string_view format, std::string_view tag) {
  if (format == "H") return 0;
  if (format == "A") return tag == "130" || tag == "430" || tag == "530" ? 2 : 0;
  if (tag == "130" || tag == "430" || tag == "630" || tag == "730") return 1;
  if (tag == "222" || tag == "240" || tag == "242" || tag == "243" || tag == "245" || tag == "440" || tag == "830")
    return 2;
  return 0;
}

// The cell of the octet as the set reads it: a basic set designated as G1
// (an extended one as G0) reads it shifted into its own half, unless the
// shift would leave the octet range. Latin is read in latinCells, the Latin
// of the record's set.
uint32_t CellOf(const Graphic& g, unsigned char octet, const uint32_t* latinCells) {
  if (g.Set == marc8::kSingleOctetSetCount) return marc8::kNone;
  int v = octet + g.Shift;
  if (v < 0 || v > 0xFF) v = octet;
  return g.Set == marc8::kLatin ? latinCells[v] : marc8::kSetCells[g.Set][v];
}

// G0 and G1 as an escape sequence designates them; false (and neither
// changed) when it designates no set.
bool Designate(const marc8::Escape& e, const Graphic*& g0, const Graphic*& g1) {
  if (e.Kind == marc8::EscapeKind::kDesignateG0) {
    if (e.Designated != g0) {
      g0 = e.Designated;
      g1 = &marc8::CompanionG1(*g0);
    }
    return true;
  }
  if (e.Kind == marc8::EscapeKind::kDesignateG1) {
    g1 = e.Designated;
    return true;
  }
  return false;
}

// G0 and G1 as the escape sequences of text[from, to) designate them;
// `failed` is called with the place and length of each that designates no
// set.
template <typename Failed>
void DesignateAll(std::string_view text, size_t from, size_t to, const Graphic*& g0, const Graphic*& g1,
                  Failed failed) {
  for (size_t at = from; at < to;) {
    const marc8::Escape e = marc8::ParseEscape(text, at);
    if (!Designate(e, g0, g1)) failed(at, e.Length);
    at += e.Length;
  }
}

// An octet that a text translation drops: nothing is written for it, and
// the marks before it are written where it stood.
constexpr uint32_t kDropped = 0xFFFFFFFEu;

// The subfield code at text[at], read in basic and extended Latin whatever
// the sets in force, appended to out; the octets it takes (none at the end
// of the text or at a control octet). `undefined` is set when Latin gives
// the octet no character.
size_t AppendSubfieldCode(std::string_view text, size_t at, const uint32_t* latinCells, std::string& out,
                          bool& undefined) {
  if (at >= text.size()) return 0;
  const unsigned char o = static_cast<unsigned char>(text[at]);
  if (o >= 0x20 && o < 0x7F) {
    out.push_back(static_cast<char>(o));
    return 1;
  }
  if (o < 0x80) return 0;
  const uint32_t cell = CellOf(marc8::LatinGraphic(), o, latinCells);
  if (cell == marc8::kNone) {
    undefined = true;
  } else if (cell != kDropped) {
    AppendUtf8(out, cell & ~marc8::kCombiningBit);
  }
  return 1;
}

// Latin as a single-byte record text in the set "M", "O" or "V" reads it
// when it is translated to UTF-8 on its way into a document: every ASCII
// octet stands for itself, and the octets the set gives no meaning are
// dropped (252, 253 and 255 are passed over, the marks before them held).
struct SegmentLatin {
  std::array<uint32_t, 256> M, O, V;
};

const SegmentLatin& SegmentLatinCells() {
  static const SegmentLatin tables = [] {
    SegmentLatin t;
    auto fill = [](std::array<uint32_t, 256>& cells, const uint32_t* base, char set) {
      for (int o = 0; o < 256; ++o) cells[o] = base[o];
      for (int o = 0; o < 0x80; ++o)
        if (o != 0x1B) cells[o] = static_cast<uint32_t>(o);
      for (int o = 0x80; o < 0xE0; ++o)
        if (cells[o] == marc8::kNone) cells[o] = kDropped;
      const bool v = set == 'V';
      // What "M" and "O" leave undefined of the octets that the legacy set
      // "V" gives its Greek letters, superscripts and subscripts.
      if (!v) {
        for (int o : {175, 191}) cells[o] = kDropped;
        for (int o = 201; o < 224; ++o) cells[o] = kDropped;
        if (set == 'M') cells[190] = kDropped;
      }
    };
    fill(t.M, marc8::kSetCells[marc8::kLatin], 'M');
    fill(t.O, marc8::kSetCells[marc8::kLatin], 'O');
    fill(t.V, marc8::kSetCells[marc8::kLatinV], 'V');
    return t;
  }();
  return tables;
}

}  // namespace

void Utf8MarcRecordClass::NoteUntranslatable(std::string_view octets, size_t position, std::string_view tag,
                                             bool listFailures) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  translateOut_ += "[MARC+";
  for (const char c : octets) {
    const unsigned char o = static_cast<unsigned char>(c);
    translateOut_.push_back(kHex[o >> 4]);
    translateOut_.push_back(kHex[o & 15]);
  }
  translateOut_.push_back(']');
  if (listFailures) {
    TranslationFailure& f = translationFailures_.emplace_back();
    f.Tag.assign(tag);
    f.Position = static_cast<int64_t>(position) + 1;
    f.Octets.assign(octets);
  }
}

bool Utf8MarcRecordClass::TranslateMarc8Core(std::string_view text, const Graphic* g0, const Graphic* g1,
                                             std::string_view tag, bool listFailures, const uint32_t* latinCells) {
  std::string& out = translateOut_;
  out.clear();
  out.reserve(text.size() + text.size() / 2 + 8);
  ResetCombiningMarks();
  // A translation for a document drops what it cannot read; a conversion
  // shows it.
  const bool dropping = latinCells != nullptr;
  if (latinCells == nullptr)
    latinCells = marc8::kSetCells[currentCharacterSet_ == "V" ? marc8::kLatinV : marc8::kLatin];
  auto untranslatable = [&](std::string_view octets, size_t at) {
    if (!dropping) NoteUntranslatable(octets, at, tag, listFailures);
  };
  const Graphic* const latin = &marc8::LatinGraphic();
  // Past the last escape sequence the sets no longer change but at a
  // delimiter.
  const size_t lastEscape = text.rfind(kEscape);
  bool error = false;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    const unsigned char u = static_cast<unsigned char>(c);

    // Basic Latin is ASCII: runs of it are copied whole.
    if (g0 == latin && u >= 0x20 && u < 0x7F && c != '&') {
      size_t j = i + 1;
      while (j < n && static_cast<unsigned char>(text[j]) >= 0x20 && static_cast<unsigned char>(text[j]) < 0x7F &&
             text[j] != '&')
        ++j;
      out.push_back(c);
      if (combiningMarkCount_ > 0) FlushCombiningMarksInto(out);
      out.append(text.data() + i + 1, j - i - 1);
      i = j;
      continue;
    }

    if (c == kDelimiter) {
      // Marks with no letter after them in their subfield stay at its end.
      FlushCombiningMarksInto(out);
      out.push_back(c);
      const size_t afterDelimiter = ++i;
      // Escape sequences between the delimiter and the code designate the
      // sets of the subfield's text: the code after them is still its code.
      while (i < n && text[i] == kEscape) i += marc8::ParseEscape(text, i).Length;
      const size_t code = i;
      bool undefined = false;
      i += AppendSubfieldCode(text, code, latinCells, out, undefined);
      if (undefined) {
        untranslatable(text.substr(code, 1), code);
        error = true;
      }
      // A new subfield starts in basic and extended Latin; only a G1 set
      // designated beside basic Latin, with no escape sequence after it in
      // the field, lasts to the field's end.
      if (!(g0 == latin && (lastEscape == std::string_view::npos || lastEscape < afterDelimiter))) g0 = g1 = latin;
      DesignateAll(text, afterDelimiter, code, g0, g1, [&](size_t at, size_t length) {
        untranslatable(text.substr(at, length), at);
        error = true;
      });
      continue;
    }

    if (c == kEscape) {
      const marc8::Escape e = marc8::ParseEscape(text, i);
      if (!Designate(e, g0, g1)) {
        // Held marks stay held: the letter they belong to may follow.
        untranslatable(text.substr(i, e.Length), i);
        error = true;
      }
      i += e.Length;
      continue;
    }

    if (c == '&' && (g0->EastAsian || CellOf(*g0, '&', latinCells) == '&')) {
      char32_t cp = 0;
      if (const size_t taken = marc8::ParseNumericReference(text, i, cp)) {
        // The character named stands where the reference stood, as a letter.
        AppendUtf8(out, cp);
        FlushCombiningMarksInto(out);
        i += taken;
        continue;
      }
    }

    const bool eastAsian = u < 0x80 ? g0->EastAsian : (g0->EastAsian || g1->EastAsian);
    if (eastAsian) {
      if (c == ' ') {
        out.push_back(' ');
        FlushCombiningMarksInto(out);
        ++i;
        continue;
      }
      // Three octets, none of them an escape or a delimiter; as G1 each has
      // its high bit set.
      const bool asG1 = !g0->EastAsian;
      size_t m = 0;
      uint32_t key = 0;
      while (m < 3 && i + m < n && text[i + m] != kEscape && text[i + m] != kDelimiter &&
             (!asG1 || static_cast<unsigned char>(text[i + m]) >= 0x80)) {
        key = (key << 8) | (static_cast<unsigned char>(text[i + m]) & (asG1 ? 0x7F : 0xFF));
        ++m;
      }
      const marc8::EaccEntry* hit = m == 3 ? marc8::FindEacc(key) : nullptr;
      if (hit == nullptr) {
        untranslatable(text.substr(i, m == 0 ? 1 : m), i);
        error = true;
        i += m == 0 ? 1 : m;
        continue;
      }
      AppendUtf8(out, hit->CodePoint);
      FlushCombiningMarksInto(out);
      i += 3;
      continue;
    }

    const uint32_t cell = CellOf(u < 0x80 ? *g0 : *g1, u, latinCells);
    if (cell == kDropped) {
      FlushCombiningMarksInto(out);
      ++i;
      continue;
    }
    if (cell == marc8::kNone) {
      untranslatable(text.substr(i, 1), i);
      error = true;
      ++i;
      continue;
    }
    const char32_t cp = cell & ~marc8::kCombiningBit;
    if ((cell & marc8::kCombiningBit) != 0) {
      char mark[4];
      const std::string_view octets(mark, PutUtf8(cp, mark));
      PushCombiningMarkWithClass(octets, Utf8MarkClass(cp, octets));
    } else {
      AppendUtf8(out, cp);
      FlushCombiningMarksInto(out);
    }
    ++i;
  }
  FlushCombiningMarksInto(out);
  return error;
}

void Utf8MarcRecordClass::TranslateMarc2Utf8OneField(std::string_view sMarcRecordFormat, std::string_view sTag,
                                                     std::string& sIndicators, std::string& sField, bool& bChanged,
                                                     bool& bError) {
  if (!gatherTranslationFailures_) translationFailures_.clear();
  bool changed = false;

  // The nonfiling count leaves out the marks at its end: in MARC-8 they
  // stand before the first filing letter, to which they belong.
  const int which = NonfilingIndicator(sMarcRecordFormat, sTag);
  if (which > 0 && sIndicators.size() >= static_cast<size_t>(which)) {
    const char ind = sIndicators[which - 1];
    const int64_t count = ind >= '1' && ind <= '9' ? ind - '0' : 0;
    if (count > 0) {
      const std::string_view rest = sField.size() > 2 ? std::string_view(sField).substr(2) : std::string_view();
      int64_t kept = std::min<int64_t>(count, static_cast<int64_t>(rest.size()));
      while (kept > 0 && static_cast<unsigned char>(rest[kept - 1]) >= 224) --kept;
      if (kept != count) {
        sIndicators[which - 1] = static_cast<char>('0' + kept);
        changed = true;
      }
    }
  }

  const Graphic* latin = &marc8::LatinGraphic();
  if (TranslateMarc8Core(sField, latin, latin, sTag, true)) bError = true;
  if (HoldsDoubleMarksToAdjust(translateOut_)) translateOut_ = AdjustDoubleHalfDiacritics(translateOut_);
  if (ulcVariant_) translateOut_ = TranslateMarc2Utf8OneFieldLcPattern(sTag, translateOut_);
  if (translateOut_ != sField) {
    sField.assign(translateOut_);
    changed = true;
  }
  bChanged = changed;
}

void Utf8MarcRecordClass::TranslateMarc2Utf8Text(std::string& sMarc8CharacterSetCode0,
                                                 std::string& sMarc8CharacterSetCode1, std::string_view sTag,
                                                 std::string& sText, bool& bChanged, bool& bError) {
  if (!gatherTranslationFailures_) translationFailures_.clear();
  const Graphic* g0 = marc8::GraphicByName(sMarc8CharacterSetCode0);
  const Graphic* g1 = marc8::GraphicByName(sMarc8CharacterSetCode1);
  if (g0 == nullptr) g0 = &marc8::UnknownGraphic();
  if (g1 == nullptr) g1 = &marc8::UnknownGraphic();
  if (TranslateMarc8Core(sText, g0, g1, sTag, true)) bError = true;
  bChanged = translateOut_ != sText;
  if (bChanged) sText.assign(translateOut_);
}

void Utf8MarcRecordClass::TranslateMarc2Utf8OneFieldFindBreakAdjustCode(std::string& sNextCharacterSet, int64_t iEscape,
                                                                        std::string& sWork) {
  if (iEscape < 1 || iEscape > static_cast<int64_t>(sWork.size()) || sWork[iEscape - 1] != kEscape) return;
  const size_t at = static_cast<size_t>(iEscape - 1);
  const marc8::Escape e = marc8::ParseEscape(sWork, at);
  if (e.Designated != nullptr) sNextCharacterSet.assign(e.Designated->Name);
  sWork.erase(0, at + e.Length);
}

void Utf8MarcRecordClass::TranslateSingleByteTextToUtf8(std::string_view text, char set) {
  const SegmentLatin& cells = SegmentLatinCells();
  const uint32_t* latinCells = set == 'V' ? cells.V.data() : set == 'O' ? cells.O.data() : cells.M.data();
  const Graphic* latin = &marc8::LatinGraphic();
  TranslateMarc8Core(text, latin, latin, std::string_view(), false, latinCells);
  if (HoldsDoubleMarksToAdjust(translateOut_)) translateOut_ = AdjustDoubleHalfDiacritics(translateOut_);
}

void Utf8MarcRecordClass::TranslateMarc8SegmentToUtf8(std::string& text, bool& changed) {
  TranslateSingleByteTextToUtf8(text, RecordTextCharacterSet());
  if (translateOut_ != text) {
    text.assign(translateOut_);
    changed = true;
  }
}

void Utf8MarcRecordClass::AppendRecordTextAsUtf8(std::string& out, std::string_view text) {
  const char set = RecordTextCharacterSet();
  if (set == 'M' || set == 'O' || set == 'V') {
    TranslateSingleByteTextToUtf8(text, set);
    out += translateOut_;
    return;
  }
  if (set == 'L') {
    for (const char c : text) AppendUtf8(out, Windows1252ToUnicode(static_cast<unsigned char>(c)));
    return;
  }
  out.append(text);
}

}  // namespace vellory

// Decomposing a field of the record just read in its subfields' own texts.
//
// AutoDecomposeUtf8Record decomposes a field by taking its text
// (FldText), decomposing it character by character from the end and storing
// the result again (FldText(text)), which splits it into subfields and adds
// them one by one through SfdAdd. For the common field (valid UTF-8, no
// double-width mark, a sort key and link the new text leaves as they are)
// storing again gives back the same subfields with new texts and their
// comparison forms to be made again. DecomposeFieldInPlace gives that
// result directly: it decomposes each subfield's text from the first
// character to the last with the replacements looked up in a table made
// once from SubstituteUtf8Char, and writes the texts and forms into the
// subfield slots. Every other field still goes the long way.
//
// Most fields never reach that step: while a record loads, a field the
// reader would store in order and DecomposeFieldInPlace would decompose is
// stored with its text decomposed already (StoreDecomposedDataField), so
// that its subfields, forms and sort key are made once; the step then only
// notes what the loading changed.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

using marc_internal::kDelimiter;

// The replacement SubstituteUtf8Char gives each character that has one,
// for every two-octet character and for the three-octet stretches the
// substitution data holds (no three-octet character outside them has a
// replacement; the tests hold the table to SubstituteUtf8Char for every
// character of the Basic Multilingual Plane). Characters of four octets
// never have one.
class ReplacementTable {
 public:
  ReplacementTable() {
    Utf8CharClass cc;
    entries_.emplace_back();  // index 0: no replacement
    char octets[3];
    for (uint32_t cp = 0x80; cp < 0x800; ++cp) {
      octets[0] = static_cast<char>(0xC0 | (cp >> 6));
      octets[1] = static_cast<char>(0x80 | (cp & 0x3F));
      twoOctets_[cp - 0x80] = Fill(cc, std::string_view(octets, 2));
    }
    for (const Stretch& s : kStretches) {
      for (uint32_t cp = s.First; cp <= s.Last; ++cp) {
        octets[0] = static_cast<char>(0xE0 | (cp >> 12));
        octets[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        octets[2] = static_cast<char>(0x80 | (cp & 0x3F));
        threeOctets_[s.At + (cp - s.First)] = Fill(cc, std::string_view(octets, 3));
      }
    }
  }

  // The longest replacement copied from Short.
  static constexpr size_t kShort = 16;

  struct Entry {
    // The replacement holds a blank or is empty, so it may leave a run of
    // blanks with its neighbours.
    bool MayJoinBlanks = false;
    // The replacement holds a delimiter, an end of field or an end of record.
    bool HoldsStructure = false;
    // Its first octets, zero-filled, so that a short one is copied as one
    // block of sixteen (Length of them count).
    uint8_t Length = 0;
    char Short[kShort] = {};
    std::string Text;
  };

  // The most octets a replacement puts in per octet of the character it
  // replaces (rounded up).
  size_t MaxGrowth() const { return maxGrowth_; }

  // Whether a replacement holds a non-sort mark (U+0098 or U+009C).
  bool HoldsNonSortMark() const { return holdsNonSortMark_; }

  // The indexes of the two-octet characters (from U+0080 on) and the entries
  // they index, for loops that look up many.
  const uint16_t* TwoOctetIndexes() const { return twoOctets_.data(); }
  const Entry* Entries() const { return entries_.data(); }

  // The replacement of a character, or nullptr when it has none.
  const std::string* Of(uint32_t cp) const {
    const Entry* e = EntryOf(cp);
    return e != nullptr ? &e->Text : nullptr;
  }

  // The entry of a character that has a replacement, or nullptr.
  const Entry* EntryOf(uint32_t cp) const {
    uint16_t at = 0;
    if (cp < 0x800) {
      if (cp >= 0x80) at = twoOctets_[cp - 0x80];
    } else {
      for (const Stretch& s : kStretches) {
        if (cp >= s.First && cp <= s.Last) {
          at = threeOctets_[s.At + (cp - s.First)];
          break;
        }
      }
    }
    return at == 0 ? nullptr : &entries_[at];
  }

 private:
  struct Stretch {
    uint32_t First;
    uint32_t Last;
    size_t At;
  };
  // Latin Extended Additional, the punctuation signs, the trade mark sign
  // and the private-use characters of the MARC-8 sets.
  static constexpr std::array<Stretch, 4> kStretches = {Stretch{0x1E00, 0x1EFF, 0}, Stretch{0x2010, 0x2026, 256},
                                                        Stretch{0x2122, 0x2122, 256 + 23},
                                                        Stretch{0xE8B1, 0xEA04, 256 + 23 + 1}};
  static constexpr size_t kThreeOctetEntries = 256 + 23 + 1 + (0xEA04 - 0xE8B1 + 1);

  // The index of the character's entry, 0 when it has no replacement.
  uint16_t Fill(Utf8CharClass& cc, std::string_view octets) {
    Entry e;
    if (!cc.SubstituteUtf8Char(octets, e.Text)) return 0;
    e.MayJoinBlanks = e.Text.empty() || e.Text.find(' ') != std::string::npos;
    e.HoldsStructure = e.Text.find_first_of(std::string_view("\x1D\x1E\x1F", 3)) != std::string::npos;
    if (e.Text.size() <= kShort) {
      e.Length = static_cast<uint8_t>(e.Text.size());
      std::memcpy(e.Short, e.Text.data(), e.Text.size());
    }
    maxGrowth_ = std::max(maxGrowth_, (e.Text.size() + octets.size() - 1) / octets.size());
    if (e.Text.find("\xC2\x98") != std::string::npos || e.Text.find("\xC2\x9C") != std::string::npos)
      holdsNonSortMark_ = true;
    entries_.push_back(std::move(e));
    return static_cast<uint16_t>(entries_.size() - 1);
  }

  // Small indexes into entries_, so that the lookups stay in a few cache
  // lines.
  std::array<uint16_t, 0x800 - 0x80> twoOctets_{};
  std::array<uint16_t, kThreeOctetEntries> threeOctets_{};
  std::vector<Entry> entries_;
  size_t maxGrowth_ = 1;
  bool holdsNonSortMark_ = false;
};

const ReplacementTable& Replacements() {
  static const ReplacementTable table;
  return table;
}

// Moves i over printable ASCII (0x20 to 0x7F) to the first other octet of
// the text of n octets, or to n; blankRun is set when two blanks in a row
// are passed (the octet before i counts). Sixteen octets at a time, the
// last sixteen of the text read again for its end; a text shorter than
// sixteen octets octet by octet.
inline void SkipPrintableAscii(const unsigned char* t, size_t n, size_t& i, bool& blankRun) {
#if defined(__SSE2__)
  if (n >= 16) {
    while (i < n) {
      const size_t at = i + 16 <= n ? i : n - 16;
      const auto shift = static_cast<unsigned>(i - at);
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at));
      // Below 0x20, or from 0x80 up (negative as a signed octet).
      const unsigned special =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)))) >> shift;
      const unsigned plain = special == 0 ? 16 - shift : static_cast<unsigned>(std::countr_zero(special));
      const unsigned blanks =
          (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) >> shift) &
          ((1u << plain) - 1);
      if ((blanks & (blanks >> 1)) != 0 || ((blanks & 1) != 0 && i > 0 && t[i - 1] == ' ')) blankRun = true;
      i += plain;
      if (special != 0) return;
    }
    return;
  }
#endif
  for (; i < n; ++i) {
    const unsigned char b = t[i];
    if (b < 0x20 || b >= 0x80) return;
    if (b == ' ' && i > 0 && t[i - 1] == ' ') blankRun = true;
  }
}

// A buffer of the thread's that DecomposeText writes a text into before it
// is stored: its octets beyond what was written are free to overwrite.
class ScratchBuffer {
 public:
  char* Reserve(size_t n) {
    if (n > size_) {
      size_ = std::max(n, size_ * 2);
      data_ = std::make_unique<char[]>(size_);
    }
    return data_.get();
  }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};
thread_local ScratchBuffer tScratch;

// What DecomposeText finds beside the replacements.
struct TextFindings {
  // Two blanks in a row, or a replacement that may make them.
  bool BlankRun = false;
  // A delimiter, an end of field or an end of record in the text or in a
  // replacement.
  bool Structure = false;
};

// The decomposition of one subfield text into out, from the first character
// to the last; out is left empty when no character is replaced. False when
// nothing is left of the text, or the text is not valid UTF-8 (a stray
// Windows-1252 letter, a sequence cut short, a continuation octet without
// its lead, an overlong form, a surrogate) or holds a double-width mark:
// those the long way handles. The same walk tells what found holds, so
// that no text is read a second time for it.
// Writes at w the text since the last replacement (octets copied to i of
// the n at t), then the replacement; returns the end. A short stretch goes
// as one block of sixteen where the text has that many octets left, and a
// short replacement as its whole padded block: the room reserved allows
// for both.
inline char* AppendReplaced(char* w, const unsigned char* t, size_t n, size_t copied, size_t i,
                            const ReplacementTable::Entry& e) {
  const size_t plain = i - copied;
  if (plain <= 16 && copied + 16 <= n) {
    std::memcpy(w, t + copied, 16);
  } else {
    std::memcpy(w, t + copied, plain);
  }
  w += plain;
  if (e.Text.size() <= ReplacementTable::kShort) {
    std::memcpy(w, e.Short, ReplacementTable::kShort);
    return w + e.Length;
  }
  std::memcpy(w, e.Text.data(), e.Text.size());
  return w + e.Text.size();
}

bool DecomposeText(const ReplacementTable& table, std::string_view text, std::string& out, TextFindings& found) {
  out.clear();
  found = {};
  const size_t n = text.size();
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  size_t copied = 0;   // text before this is written already
  char* w0 = nullptr;  // the text as replaced so far, up to w
  char* w = nullptr;
  size_t i = 0;
  while (i < n) {
    // (Letters of other scripts follow one another without ASCII between.)
    if (t[i] < 0x80) {
      SkipPrintableAscii(t, n, i, found.BlankRun);
      if (i >= n) break;
    }
    const unsigned char b0 = t[i];
    if (b0 < 0x80) {
      // A control octet.
      if (b0 == kDelimiter || b0 == 0x1E || b0 == 0x1D) found.Structure = true;
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t len = 0;
    if (b0 >= 0xC2 && b0 < 0xE0) {
      if (i + 1 >= n || (t[i + 1] & 0xC0) != 0x80) return false;
      cp = (static_cast<uint32_t>(b0 & 0x1F) << 6) | (t[i + 1] & 0x3Fu);
      len = 2;
    } else if (b0 >= 0xE0 && b0 < 0xF0) {
      if (i + 2 >= n || (t[i + 1] & 0xC0) != 0x80 || (t[i + 2] & 0xC0) != 0x80) return false;
      // From U+3000 on (leads E3 to EF) only the private-use stretch of lead
      // EE has replacements, and only lead ED can give a surrogate: CJK
      // and the like are passed over at once.
      if (b0 >= 0xE3 && b0 != 0xED && b0 != 0xEE) {
        i += 3;
        continue;
      }
      cp =
          (static_cast<uint32_t>(b0 & 0x0F) << 12) | (static_cast<uint32_t>(t[i + 1] & 0x3F) << 6) | (t[i + 2] & 0x3Fu);
      if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) return false;
      len = 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      if (i + 3 >= n || (t[i + 1] & 0xC0) != 0x80 || (t[i + 2] & 0xC0) != 0x80 || (t[i + 3] & 0xC0) != 0x80)
        return false;
      cp = (static_cast<uint32_t>(b0 & 0x07) << 18) | (static_cast<uint32_t>(t[i + 1] & 0x3F) << 12) |
           (static_cast<uint32_t>(t[i + 2] & 0x3F) << 6) | (t[i + 3] & 0x3Fu);
      if (cp < 0x10000 || cp > 0x10FFFF) return false;
      i += 4;  // beyond the Basic Multilingual Plane: never replaced
      continue;
    } else {
      return false;  // a continuation octet without its lead, or a lead no UTF-8 uses
    }
    if (cp == 0x360 || cp == 0x361) return false;
    if (const ReplacementTable::Entry* e = table.EntryOf(cp)) {
      if (w0 == nullptr) {
        // Room for the text with every octet grown as much as any
        // replacement grows, and for one block of sixteen beyond.
        w0 = tScratch.Reserve(n * table.MaxGrowth() + 2 * ReplacementTable::kShort);
        w = w0;
      }
      w = AppendReplaced(w, t, n, copied, i, *e);
      copied = i + len;
      found.BlankRun |= e->MayJoinBlanks;
      found.Structure |= e->HoldsStructure;
    }
    i += len;
  }
  if (w0 == nullptr) return true;
  std::memcpy(w, t + copied, n - copied);
  w += n - copied;
  out.assign(w0, static_cast<size_t>(w - w0));
  // A text replaced by nothing would be dropped by storing again.
  return !out.empty();
}

// DecomposeText of every subfield of a data field at once, on the field's
// text after its indicators (subfield delimiters in it are structure only
// in a replacement), for a field whose codes are printable ASCII. Sixteen
// octets at a time: in each block the characters are read from lead to
// lead (a character begun in the block before is passed over), and blank
// runs and ends of field or record are found for the whole block. The
// decomposed text is left in the thread's buffer (out views it; empty when
// no character is replaced), where it stays until the next decomposition.
bool DecomposeFieldBody(const ReplacementTable& table, std::string_view text, std::string_view& out,
                        TextFindings& found) {
  out = std::string_view();
  found = {};
  const size_t n = text.size();
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  size_t copied = 0;   // text before this is written already
  char* w0 = nullptr;  // the text as replaced so far, up to w
  char* w = nullptr;
  size_t next = 0;           // the first octet after the last character read
  unsigned blankBefore = 0;  // 1 when the block before ended with a blank
  // (Held here: stores through w could otherwise make them read again.)
  const uint16_t* const twoOctets = table.TwoOctetIndexes();
  const ReplacementTable::Entry* const entries = table.Entries();
  const size_t room = n * table.MaxGrowth() + 2 * ReplacementTable::kShort;
  for (size_t base = 0; base < n; base += 16) {
    unsigned high = 0, blanks = 0, ends = 0;
#if defined(__SSE2__)
    __m128i v;
    // The last block of a text of sixteen octets or more is its last
    // sixteen, its bits shifted down to the block's first octet; a shorter
    // text is copied, zero-filled (no zero is a blank, an end or a lead).
    unsigned shift = 0;
    if (base + 16 <= n) {
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + base));
    } else if (n >= 16) {
      shift = static_cast<unsigned>(base - (n - 16));
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + n - 16));
    } else {
      alignas(16) unsigned char last[16] = {};
      std::memcpy(last, t + base, n - base);
      v = _mm_load_si128(reinterpret_cast<const __m128i*>(last));
    }
    high = static_cast<unsigned>(_mm_movemask_epi8(v)) >> shift;
    blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) >> shift;
    ends = static_cast<unsigned>(_mm_movemask_epi8(
               _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x1E)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1D))))) >>
           shift;
#else
    for (size_t k = 0; k < 16 && base + k < n; ++k) {
      const unsigned char b = t[base + k];
      if (b >= 0x80) high |= 1u << k;
      if (b == ' ') blanks |= 1u << k;
      if (b == 0x1E || b == 0x1D) ends |= 1u << k;
    }
#endif
    if (ends != 0) found.Structure = true;
    if ((blanks & ((blanks << 1) | blankBefore)) != 0) found.BlankRun = true;
    blankBefore = (blanks >> 15) & 1u;
    if (next > base) high &= ~0u << (next - base);
    while (high != 0) {
      const size_t i = base + static_cast<size_t>(std::countr_zero(high));
      const unsigned char b0 = t[i];
      uint32_t cp = 0;
      size_t len = 0;
      bool looked = true;
      if (b0 >= 0xC2 && b0 < 0xE0) {
        if (i + 1 >= n || (t[i + 1] & 0xC0) != 0x80) return false;
        cp = (static_cast<uint32_t>(b0 & 0x1F) << 6) | (t[i + 1] & 0x3Fu);
        if (cp == 0x360 || cp == 0x361) return false;
        len = 2;
      } else if (b0 >= 0xE0 && b0 < 0xF0) {
        if (i + 2 >= n || (t[i + 1] & 0xC0) != 0x80 || (t[i + 2] & 0xC0) != 0x80) return false;
        len = 3;
        // As in DecomposeText: from lead E3 on only EE holds replacements
        // and only ED surrogates.
        if (b0 >= 0xE3 && b0 != 0xED && b0 != 0xEE) {
          looked = false;
        } else {
          cp = (static_cast<uint32_t>(b0 & 0x0F) << 12) | (static_cast<uint32_t>(t[i + 1] & 0x3F) << 6) |
               (t[i + 2] & 0x3Fu);
          if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) return false;
        }
      } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (i + 3 >= n || (t[i + 1] & 0xC0) != 0x80 || (t[i + 2] & 0xC0) != 0x80 || (t[i + 3] & 0xC0) != 0x80)
          return false;
        cp = (static_cast<uint32_t>(b0 & 0x07) << 18) | (static_cast<uint32_t>(t[i + 1] & 0x3F) << 12) |
             (static_cast<uint32_t>(t[i + 2] & 0x3F) << 6) | (t[i + 3] & 0x3Fu);
        if (cp < 0x10000 || cp > 0x10FFFF) return false;
        len = 4;
        looked = false;
      } else {
        return false;  // a continuation octet without its lead, or a lead no UTF-8 uses
      }
      if (looked) {
        const ReplacementTable::Entry* e = nullptr;
        if (len == 2) {
          const uint16_t at = twoOctets[cp - 0x80];
          if (at != 0) e = entries + at;
        } else {
          e = table.EntryOf(cp);
        }
        if (e != nullptr) {
          if (w0 == nullptr) {
            w0 = tScratch.Reserve(room);
            w = w0;
          }
          w = AppendReplaced(w, t, n, copied, i, *e);
          copied = i + len;
          found.BlankRun |= e->MayJoinBlanks;
          found.Structure |= e->HoldsStructure;
        }
      }
      next = i + len;
      const size_t within = next - base;
      high = within >= 16 ? 0 : high & (~0u << within);
    }
  }
  if (w0 == nullptr) return true;
  std::memcpy(w, t + copied, n - copied);
  w += n - copied;
  out = std::string_view(w0, static_cast<size_t>(w - w0));
  return true;
}

// Runs of blanks collapsed to one, in place, from the first run on; true
// when any was.
// The same on a text in a buffer of the caller's, whose view shrinks.
bool CollapseBlanksInBuffer(std::string_view& text) {
  char* const b = const_cast<char*>(text.data());
  const size_t n = text.size();
  size_t r = 1;
  while (r < n && !(b[r] == ' ' && b[r - 1] == ' ')) ++r;
  if (r >= n) return false;
  size_t w = r;
  for (; r < n; ++r) {
    if (b[r] == ' ' && b[w - 1] == ' ') continue;
    b[w++] = b[r];
  }
  text = std::string_view(b, w);
  return true;
}

bool CollapseBlanks(std::string& text) {
  size_t r = 1;
  while (r < text.size() && !(text[r] == ' ' && text[r - 1] == ' ')) ++r;
  if (r >= text.size()) return false;
  size_t w = r;
  for (; r < text.size(); ++r) {
    if (text[r] == ' ' && text[w - 1] == ' ') continue;
    text[w++] = text[r];
  }
  text.resize(w);
  return true;
}

}  // namespace

const std::string* marc_internal::DecompositionReplacementOf(uint32_t cp) { return Replacements().Of(cp); }

bool Utf8MarcRecordClass::DecomposeFieldInPlace(int64_t slot, uint32_t& kinds) {
  kinds = 0;
  FieldEntry* f = store_.Field(slot);
  if (f == nullptr || f->Deleted || f->IsControl || f->SubfieldCount < 0) return false;
  const std::string_view tag = f->Tag;
  // Storing again would compare OCLC numbers across the 035s, or move a
  // field of local $5 subfields; a field whose subfields were kept or put
  // out of the order they arrived in would have them judged again.
  if (removeDuplicateOclcNumbers_ && tag == "035") return false;
  const bool authority = marcRecordFormat_ == "A";
  if (subfieldsOutOfOrder_ || sfdOrderChanged_ || !fldsWithSfdsOutOfOrder_.empty()) return false;

  // The subfields must lie in slot order, none deleted, each with a plain
  // code, so that storing again would fill the same slots in the same order.
  const int64_t count = f->SubfieldCount + 1;
  {
    int64_t expected = 0;
    for (const MarcSubfieldView s : MarcFieldView(*f, slot).LinkedSubfields()) {
      if (s.Slot() != expected || s.Deleted() || s.Code().size() != 1) return false;
      const auto c = static_cast<unsigned char>(s.Code()[0]);
      if (c <= ' ' || c >= 0x7F || (authority && c == '5')) return false;
      ++expected;
    }
    if (expected != count || f->LastSubfield != count - 1) return false;
  }

  const ReplacementTable& table = Replacements();
  if (decomposedTexts_.size() < static_cast<size_t>(count)) decomposedTexts_.resize(static_cast<size_t>(count));
  // decomposedTexts_[k] holds the new text of subfield k, or is empty when
  // the subfield keeps its text.
  bool replaced = false;
  // Blank runs collapse over the whole field once anything is replaced; no
  // blank stands next to a delimiter or is a code, so each subfield
  // collapses alone, and a subfield with nothing replaced but a run of
  // blanks gets a copy to collapse.
  bool collapsed = false, structure = false;
  for (int64_t k = 0; k < count; ++k) {
    std::string& out = decomposedTexts_[static_cast<size_t>(k)];
    const std::string& old = f->Subfields[static_cast<size_t>(k)].Text;
    TextFindings found;
    if (!DecomposeText(table, old, out, found)) return false;
    if (!out.empty()) {
      replaced = true;
    } else if (found.BlankRun) {
      out = old;
    }
    if (!out.empty()) {
      if (found.BlankRun && CollapseBlanks(out)) collapsed = true;
      structure |= found.Structure;
    }
  }
  if (!replaced) return true;  // nothing to store again
  // A text that would hold structure goes the long way.
  if (structure) return false;
  kinds = kReadCharactersDecomposed;
  if (collapsed) kinds |= kReadBlanksCollapsed;

  // Storing again would trim a text or drop an empty one: such a field goes
  // the long way.
  decomposedField_.clear();
  for (int64_t k = 0; k < count; ++k) {
    std::string& out = decomposedTexts_[static_cast<size_t>(k)];
    const std::string& old = f->Subfields[static_cast<size_t>(k)].Text;
    const std::string_view text = out.empty() ? std::string_view(old) : std::string_view(out);
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    decomposedField_.push_back(kDelimiter);
    decomposedField_ += f->Subfields[static_cast<size_t>(k)].Code;
    decomposedField_ += text;
  }

  // The field's keys as storing again would make them: it stays where it
  // is when the new text keeps its sort key and link, or holds a link.
  if (PrepareIndicators(f->Indicators) != f->Indicators) return false;
  const bool linked = FindLinkMarker(decomposedField_) != std::string::npos;
  // A field without a link takes the reader's quick way to its key (which
  // selects the tag's subfield-order rule as the full computation does),
  // with the record's order tables as the reading just used them.
  std::string key;
  bool keyMade = false;
  if (!linked) {
    const size_t heldTable = readTableIndex_;
    readTableIndex_ = FormatTableIndex();
    keyMade = ReadFieldSortKey(tag, f->Indicators, decomposedField_, key);
    readTableIndex_ = heldTable;
  }
  if (!keyMade) key = ComputeFieldSortKey(tag, f->Indicators, decomposedField_);
  f = store_.Field(slot);
  std::string_view sortKey = key;
  std::string_view linkKey;
  if (const size_t marker = key.find(linkSubfieldMarker_); marker != std::string::npos) {
    sortKey = std::string_view(key).substr(0, marker);
    linkKey = std::string_view(key).substr(marker);
  }
  if (!linked && (sortKey != f->SortKey || linkKey != f->LinkKey)) return false;

  // Stored: the texts, and the forms as SfdAdd leaves them (the first
  // subfield's own way, every later one's as added after the one before).
  f->Changed = true;
  if (linked) f->LinkKey.assign(linkKey);
  f->SortKey.assign(sortKey);
  if (f->SortKey > maxSortKey_) maxSortKey_ = f->SortKey;
  for (int64_t k = 0; k < count; ++k) {
    SubfieldEntry& s = f->Subfields[static_cast<size_t>(k)];
    std::string& out = decomposedTexts_[static_cast<size_t>(k)];
    if (!out.empty()) s.Text.swap(out);
    if (k == 0) {
      const std::string_view formText = s.Code == "a" ? RemoveNonfilingForForms(f->Tag, f->Indicators, s.Text) : s.Text;
      if (formText.data() == s.Text.data() && formText.size() == s.Text.size()) {
        DeferSubfieldForms(s, f->Tag, true, false);
      } else {
        StoreSubfieldForms(s, f->Tag, formText, true, false);
      }
    } else {
      DeferSubfieldForms(s, f->Tag, false, false);
    }
  }
  return true;
}

bool Utf8MarcRecordClass::StoreDecomposedDataField(std::string_view tag, std::string_view indicators,
                                                   std::string_view body, const FieldTextScan& scan,
                                                   std::string_view entry, bool& nothingToDecompose) {
  nothingToDecompose = false;
  if (!scan.Regular || scan.Pieces.empty()) return false;
  std::string_view text;
  TextFindings found;
  if (!DecomposeFieldBody(Replacements(), body, text, found)) return false;
  if (text.empty()) {
    // Nothing to replace: however the field is stored, no way of
    // decomposing it changes it.
    nothingToDecompose = true;
    return false;
  }
  // A text that would hold structure goes the long way.
  if (found.Structure) return false;

  // What DecomposeFieldInPlace asks of the field and the record, where the
  // reading can tell it already: subfields that arrive in order, each with
  // a plain code and a text storing keeps as it is, no OCLC number to
  // compare, no field before with subfields out of order.
  if (subfieldsOutOfOrder_ || sfdOrderChanged_ || !fldsWithSfdsOutOfOrder_.empty()) return false;
  if (scan.LeadingText || scan.EmptySubfield) return false;
  if (removeDuplicateOclcNumbers_ && tag == "035") return false;
  const bool authority = marcRecordFormat_.size() == 1 && marcRecordFormat_[0] == 'A';
  const auto plain = [authority](const FieldTextScan& s) {
    for (const auto& [code, piece] : s.Pieces) {
      const auto c = static_cast<unsigned char>(code);
      if (c <= ' ' || c >= 0x7F || (authority && c == '5')) return false;
      if (piece.empty() || piece.front() == ' ' || piece.back() == ' ') return false;
    }
    return true;
  };
  if (!plain(scan)) return false;
  std::string& key = readSortKey_;
  if (!KeyOfFieldInOrder(tag, indicators, body, scan, key)) return false;
  // (Indicators once prepared stay as they are when prepared again.)
  PrepareIndicatorsInto(indicators, decomposedIndicators_);
  const std::string_view prepared = decomposedIndicators_;
  if (!SubfieldsArriveInOrder(scan)) return false;

  const int64_t slot = store_.FieldCount();
  // No blank run crosses a delimiter (no code or text edge is a blank): the
  // field collapses as its subfields would one by one.
  const bool collapsed = found.BlankRun && CollapseBlanksInBuffer(text);
  FieldTextScan& after = decomposedScan_;
  ScanDataFieldText(text, after);
  if (!after.Regular || after.LeadingText || after.EmptySubfield || after.LinkAt != std::string_view::npos ||
      after.Pieces.size() != scan.Pieces.size() || !plain(after))
    return false;
  // The key of the new text, as DecomposeFieldInPlace makes it (from the
  // prepared indicators), must be the one the field is stored with: made
  // again unless it read only the tag, the codes and indicators that
  // preparing leaves as they are.
  if (readSortKeyReadsText_ || prepared != indicators.substr(0, 2) || indicators.size() != 2) {
    std::string& newKey = decomposedKey_;
    if (!ReadFieldSortKey(tag, prepared, text, newKey))
      newKey = ComputeFieldSortKey(tag, prepared, text, std::string_view::npos);
    if (newKey != key) return false;
  }
  // A first $a whose forms are made at once leaves them so only when the
  // text as read had them made at once too (they differ only when a
  // replacement brings in a non-sort mark).
  if (Replacements().HoldsNonSortMark() && after.Pieces[0].first == 'a') {
    const std::string_view first = after.Pieces[0].second;
    const std::string_view form = RemoveNonfilingForForms(tag, prepared, first);
    if (form.data() != first.data() || form.size() != first.size()) {
      const std::string_view old = scan.Pieces[0].second;
      const std::string_view oldForm = RemoveNonfilingForForms(tag, prepared, old);
      if (oldForm.data() == old.data() && oldForm.size() == old.size()) return false;
    }
  }
  StoreDataFieldWithKey(tag, indicators, text, after, entry, key);
  uint8_t done = kLoadDecompositionChecked | kLoadCharactersDecomposed;
  if (collapsed) done |= kLoadBlanksCollapsed;
  NoteLoadDecomposition(slot, done);
  return true;
}

}  // namespace vellory

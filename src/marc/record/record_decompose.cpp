// Decomposing the precomposed characters of a UTF-8 record: letters with
// diacritics become base letters followed by combining marks, double-width
// marks pairs of half marks, typographic signs plain text, and a stray
// Windows-1252 letter inside UTF-8 text its record text.
#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/preferences.h"

namespace vellory {

namespace {

using marc_internal::DecompositionReplacementOf;

size_t OctetsAnnounced(unsigned char c) {
  if (c < 0xC0) return 1;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  return 4;
}

// What MayDecompose finds of the sequence that begins with the octet t[i]
// (0x80 or above) of a text of n octets: true when the decomposition acts
// on it (not well-formed UTF-8, a double-width mark, a character with a
// replacement); otherwise false, with i moved past the character.
inline bool SequenceMayDecompose(const unsigned char* t, size_t n, size_t& i) {
  const unsigned char b0 = t[i];
  if (b0 < 0xC2 || b0 > 0xF4) return true;  // a stray continuation, an overlong lead, a lead no UTF-8 uses
  if (b0 < 0xE0) {
    if (i + 1 >= n || (t[i + 1] & 0xC0) != 0x80) return true;
    const uint32_t cp = (static_cast<uint32_t>(b0 & 0x1F) << 6) | (t[i + 1] & 0x3Fu);
    if (cp == 0x360 || cp == 0x361 || DecompositionReplacementOf(cp) != nullptr) return true;
    i += 2;
    return false;
  }
  const size_t len = b0 < 0xF0 ? 3 : 4;
  if (i + len > n) return true;
  for (size_t k = 1; k < len; ++k)
    if ((t[i + k] & 0xC0) != 0x80) return true;
  const unsigned char b1 = t[i + 1];
  // The second octets that make overlong forms, surrogates and values
  // beyond U+10FFFF.
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0) || (b0 == 0xF0 && b1 < 0x90) ||
      (b0 == 0xF4 && b1 >= 0x90))
    return true;
  // Among the three-octet characters only those of leads E1 and E2 (Latin
  // Extended Additional, punctuation, the trade mark sign) and of the
  // private-use stretch (lead EE) have replacements; four-octet ones none.
  if (b0 == 0xE1 || b0 == 0xE2 || b0 == 0xEE) {
    const uint32_t cp =
        (static_cast<uint32_t>(b0 & 0x0F) << 12) | (static_cast<uint32_t>(b1 & 0x3F) << 6) | (t[i + 2] & 0x3Fu);
    if (DecompositionReplacementOf(cp) != nullptr) return true;
  }
  i += len;
  return false;
}

// A text built from its end toward its beginning in one buffer, with runs
// of blanks collapsed as it grows. The octets put in last (the text's
// front) may still be split by a half mark put in after the first
// character, so the first kWindow octets are kept as they are; an octet
// that moves beyond them has its neighbour before it for good, and a blank
// there after a blank is dropped. Finish collapses what the window holds.
class BackwardText {
 public:
  explicit BackwardText(size_t expected) : buf_(expected + expected / 4 + 64, '\0'), pos_(buf_.size()) {}

  size_t Size() const { return buf_.size() - pos_; }
  bool Collapsed() const { return collapsed_; }

  void Prepend(char o) {
    if (pos_ == 0) Grow();
    buf_[--pos_] = o;
    if (Size() > kWindow && buf_[pos_ + kWindow] == ' ' && buf_[pos_ + kWindow - 1] == ' ') {
      // Drop the blank at offset kWindow: the window moves up over it.
      std::memmove(&buf_[pos_ + 1], &buf_[pos_], kWindow);
      ++pos_;
      collapsed_ = true;
    }
  }
  void Prepend(std::string_view s) {
    for (size_t k = s.size(); k-- > 0;) Prepend(s[k]);
  }

  // Puts half after the first character of the text as its first octet
  // announces it (after the whole text when that is shorter; the text alone
  // when there is none).
  void InsertAfterFirstCharacter(std::string_view half) {
    const size_t c = Size() == 0 ? 0 : std::min(OctetsAnnounced(static_cast<unsigned char>(buf_[pos_])), Size());
    char first[4];
    std::memcpy(first, &buf_[pos_], c);
    pos_ += c;
    Prepend(half);
    Prepend(std::string_view(first, c));
  }

  std::string Finish() {
    // Octets that are not blanks in front push the window's octets beyond
    // it, each judged against its neighbour on the way.
    for (size_t k = 0; k < kWindow; ++k) Prepend('x');
    pos_ += kWindow;
    buf_.erase(0, pos_);
    return std::move(buf_);
  }

 private:
  // A half mark goes in at most four octets after the front.
  static constexpr size_t kWindow = 5;

  void Grow() {
    const size_t n = Size();
    std::string bigger(buf_.size() * 2 + 64, '\0');
    std::memcpy(&bigger[bigger.size() - n], &buf_[pos_], n);
    pos_ = bigger.size() - n;
    buf_.swap(bigger);
  }

  std::string buf_;
  size_t pos_;  // the text is buf_[pos_, end)
  bool collapsed_ = false;
};

// Where the per-user preference that switches the decomposition off is kept.
constexpr std::string_view kPreferenceKey = "Software\\VB and VBA Program Settings\\Quorvane\\Preferences";
constexpr std::string_view kPreferenceValue = "BypassAutoDecompose";

}  // namespace

bool Utf8MarcRecordClass::MayDecompose(std::string_view text) {
  // Plain ASCII is passed over sixteen or eight octets at a time; from each
  // other octet on the characters are read one by one until ASCII again.
  const size_t n = text.size();
  const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    while (i + 16 <= n) {
      const auto high =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i))));
      if (high != 0) {
        i += static_cast<size_t>(std::countr_zero(high));
        break;
      }
      i += 16;
    }
#endif
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, t + i, 8);
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    while (i < n && t[i] < 0x80) ++i;
    while (i < n && t[i] >= 0x80)
      if (SequenceMayDecompose(t, n, i)) return true;
  }
  return false;
}

std::string Utf8MarcRecordClass::DecomposeUnicodeCharactersInString(std::string_view sField, bool& bChanged) {
  bChanged = false;
  decomposeChanges_ = 0;
  if (!MayDecompose(sField)) return std::string(sField);
  const std::string_view tildeLeft = utf8Mode_ ? "\xEF\xB8\xA2" : "\xFA";
  const std::string_view tildeRight = utf8Mode_ ? "\xEF\xB8\xA3" : "\xFB";
  const std::string_view ligatureLeft = utf8Mode_ ? "\xEF\xB8\xA0" : "\xEB";
  const std::string_view ligatureRight = utf8Mode_ ? "\xEF\xB8\xA1" : "\xEC";
  const auto* const t = reinterpret_cast<const unsigned char*>(sField.data());
  BackwardText out(sField.size());
  // From the last character to the first: what is put in is never read
  // again, and the octets still to be read keep their places.
  for (size_t p = sField.size(); p > 0;) {
    const unsigned char last = t[p - 1];
    if (last < 0x80) {
      out.Prepend(static_cast<char>(last));
      --p;
      continue;
    }
    // The well-formed character that ends at p - 1: its lead is the first
    // octet before the continuations, at most three of them.
    size_t s = p - 1;
    while (s > 0 && p - 1 - s < 3 && (t[s] & 0xC0) == 0x80) --s;
    char32_t cp = 0;
    if (t[s] < 0xC0 || Utf8SequenceAt(sField, s, cp) != p - s) {
      // Not part of a well-formed character: a Windows-1252 octet.
      out.Prepend(MsoftOctetToRecordText(last));
      bChanged = true;
      decomposeChanges_ |= kReadWindows1252Replaced;
      --p;
      continue;
    }
    if (cp == 0x360 || cp == 0x361) {
      // The right half goes after the character that follows the mark.
      out.InsertAfterFirstCharacter(cp == 0x360 ? tildeRight : ligatureRight);
      out.Prepend(cp == 0x360 ? tildeLeft : ligatureLeft);
      bChanged = true;
      decomposeChanges_ |= kReadCharactersDecomposed;
    } else if (const std::string* r = DecompositionReplacementOf(cp)) {
      out.Prepend(*r);
      bChanged = true;
      decomposeChanges_ |= kReadCharactersDecomposed;
    } else {
      out.Prepend(sField.substr(s, p - s));
    }
    p = s;
  }
  if (!bChanged) return std::string(sField);
  std::string text = out.Finish();
  if (out.Collapsed()) decomposeChanges_ |= kReadBlanksCollapsed;
  return text;
}

bool Utf8MarcRecordClass::AutoDecomposeBypassed() {
  if (autoDecomposeBypassed_) return true;
  if (!autoDecomposePreferenceRead_) {
    autoDecomposePreferenceRead_ = true;
    if (referringToVoyagerIsOk_) {
      std::string value = ReadRegistryValue(kHkeyCurrentUser, kPreferenceKey, kPreferenceValue);
      for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (value == "TRUE") autoDecomposeBypassed_ = true;
    }
  }
  return autoDecomposeBypassed_;
}

void Utf8MarcRecordClass::AutoDecomposeUtf8Record() {
  charactersDecomposed_ = false;
  // What the loading stored decomposed belongs to this pass only.
  std::vector<uint8_t> loaded;
  loaded.swap(loadDecomposition_);
  const int8_t mayDecompose = readMayDecompose_;
  readMayDecompose_ = -1;
  if (AutoDecomposeBypassed()) return;
  // Called by the reader on the record just loaded: when its data holds
  // nothing to decompose, no field does, and the walk is spared.
  if (!marcRecordIn_.empty() && (mayDecompose == 0 || (mayDecompose < 0 && !MayDecompose(ReadDataArea())))) {
    FldPointer(-1);
    loaded.clear();
    loaded.swap(loadDecomposition_);  // its room kept for the next record
    return;
  }
  // When the loading took every variable field, what it did is only noted:
  // the fields it stored stand in the chain in the order of their slots.
  if (mayDecompose == 1 && !loadLeftFieldsToDecompose_) {
    for (size_t slot = 0; slot < loaded.size(); ++slot) {
      const uint8_t done = loaded[slot];
      if ((done & kLoadCharactersDecomposed) == 0) continue;
      charactersDecomposed_ = true;
      if (noteDecomposition_) {
        const std::string_view tag = store_.Field(static_cast<int64_t>(slot))->Tag;
        NoteReadAlteration(kReadCharactersDecomposed, tag);
        if ((done & kLoadBlanksCollapsed) != 0) NoteReadAlteration(kReadBlanksCollapsed, tag);
      }
    }
    FldPointer(-1);
    loaded.clear();
    loaded.swap(loadDecomposition_);
    return;
  }
  // The fields in the cursor's order, walked by slot: only a field stored
  // again takes the cursor, and the walk goes on from where that field then
  // stands.
  FldMoveFirst(true);
  for (int64_t slot = fldPointer_; slot >= 0; slot = store_.NextField(slot)) {
    const FieldEntry* f = store_.Field(slot);
    if (f == nullptr) break;
    if (f->Deleted) continue;
    // A field the loading stored decomposed (or found nothing to decompose
    // in) is only noted.
    if (static_cast<size_t>(slot) < loaded.size() && loaded[static_cast<size_t>(slot)] != 0) {
      const uint8_t done = loaded[static_cast<size_t>(slot)];
      if ((done & kLoadCharactersDecomposed) != 0) {
        charactersDecomposed_ = true;
        if (noteDecomposition_) {
          NoteReadAlteration(kReadCharactersDecomposed, f->Tag);
          if ((done & kLoadBlanksCollapsed) != 0) NoteReadAlteration(kReadBlanksCollapsed, f->Tag);
        }
      }
      continue;
    }
    // Every tag but the control fields 000 to 009 ("00A" counts as variable).
    if (!(f->Tag > "009" || f->Tag < "000")) continue;
    // Most fields decompose in their subfields' own texts (a field with
    // nothing to decompose is passed over there); the rest (and every field
    // when the reading goes through FldAdd, which the tests compare with
    // this) are stored again from their decomposed text.
    if (!readThroughFldAdd_) {
      uint32_t inPlace = 0;
      if (DecomposeFieldInPlace(slot, inPlace)) {
        if (inPlace != 0) {
          charactersDecomposed_ = true;
          if (noteDecomposition_) {
            for (const ReadAlteration kind : {kReadCharactersDecomposed, kReadBlanksCollapsed})
              if ((inPlace & kind) != 0) NoteReadAlteration(kind, f->Tag);
          }
        }
        continue;
      }
    }
    // Most fields hold nothing to decompose: their subfield texts tell at once.
    bool may = false;
    for (const MarcSubfieldView s : RecordView().SubfieldsOf(slot)) {
      if (MayDecompose(s.Code()) || MayDecompose(s.Text())) {
        may = true;
        break;
      }
    }
    if (!may) continue;
    FldPointer(slot);
    bool changed = false;
    const std::string text = DecomposeUnicodeCharactersInString(FldText(), changed);
    if (changed) {
      charactersDecomposed_ = true;
      const uint32_t kinds = decomposeChanges_;
      if (noteDecomposition_) {
        const std::string tag = f->Tag;
        for (const ReadAlteration kind : {kReadCharactersDecomposed, kReadWindows1252Replaced, kReadBlanksCollapsed})
          if ((kinds & kind) != 0) NoteReadAlteration(kind, tag);
      }
      FldText(text);
    }
    slot = fldPointer_;
  }
  FldPointer(-1);
  loaded.clear();
  loaded.swap(loadDecomposition_);
}

}  // namespace vellory

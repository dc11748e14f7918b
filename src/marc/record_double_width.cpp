// Double-width diacritics: a mark that spans two letters (the ligature tie,
// the double tilde) is either a pair of half marks, the left half after the
// first letter and the right half after the second, or one double-width
// combining mark after the first letter. UseDoubleWidthDiacritics chooses:
// true joins pairs into double-width marks, false (the default) splits
// double-width marks into pairs.
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

using marc_internal::kDelimiter;

constexpr std::string_view kLigatureLeft = "\xEF\xB8\xA0";   // U+FE20
constexpr std::string_view kLigatureRight = "\xEF\xB8\xA1";  // U+FE21
constexpr std::string_view kTildeLeft = "\xEF\xB8\xA2";      // U+FE22
constexpr std::string_view kTildeRight = "\xEF\xB8\xA3";     // U+FE23
constexpr std::string_view kDoubleLigature = "\xCD\xA1";     // U+0361
constexpr std::string_view kDoubleTilde = "\xCD\xA0";        // U+0360

bool At(std::string_view text, size_t p, std::string_view mark) {
  return p + mark.size() <= text.size() && text.compare(p, mark.size(), mark) == 0;
}

// The octet count a character's first octet announces.
size_t OctetsAnnounced(unsigned char c) {
  if (c < 0xC0) return 1;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  return 4;
}

// True when the text holds a mark the adjustment in this direction works on:
// a left half when joining, a double-width mark when splitting.
bool HoldsMarksToAdjust(std::string_view text, bool join) {
  if (join)
    return text.find(kLigatureLeft) != std::string_view::npos || text.find(kTildeLeft) != std::string_view::npos;
  for (size_t p = text.find('\xCD'); p != std::string_view::npos; p = text.find('\xCD', p + 1))
    if (p + 1 < text.size() && (text[p + 1] == '\xA0' || text[p + 1] == '\xA1')) return true;
  return false;
}

}  // namespace

bool Utf8MarcRecordClass::HoldsDoubleMarksToAdjust(std::string_view text) const {
  return HoldsMarksToAdjust(text, useDoubleWidthDiacritics_);
}

std::string Utf8MarcRecordClass::MarcDoubleWidthTilde() const {
  return utf8Mode_ ? std::string(kDoubleTilde) : std::string();
}

std::string Utf8MarcRecordClass::MarcDoubleWidthLigature() const {
  return utf8Mode_ ? std::string(kDoubleLigature) : std::string();
}

void Utf8MarcRecordClass::UseDoubleWidthDiacritics(bool vNewValue) {
  useDoubleWidthDiacritics_ = vNewValue;
  // A UTF-8 record read into the object takes the new form at once.
  if (!marcRecordIn_.empty() && characterSetOut_ == "U") AdjustDoubleHalfDiacriticsInAllFields();
}

std::string Utf8MarcRecordClass::AdjustDoubleHalfDiacritics(std::string_view sIn) {
  std::string text(sIn);
  const bool join = useDoubleWidthDiacritics_;
  if (text.size() < 5 || !HoldsMarksToAdjust(text, join)) return text;

  if (join) {
    // Each left half is joined with the first right half of its kind that
    // follows it, unless a delimiter or another left half of its kind comes
    // first; combining marks between the halves stay where they are.
    for (size_t p = 0; p + 3 <= text.size(); ++p) {
      std::string_view left, right, whole;
      if (At(text, p, kLigatureLeft)) {
        left = kLigatureLeft;
        right = kLigatureRight;
        whole = kDoubleLigature;
      } else if (At(text, p, kTildeLeft)) {
        left = kTildeLeft;
        right = kTildeRight;
        whole = kDoubleTilde;
      } else {
        continue;
      }
      for (size_t q = p + left.size(); q + 3 <= text.size();) {
        if (text[q] == kDelimiter || At(text, q, left)) break;
        if (At(text, q, right)) {
          text.erase(q, right.size());
          text.replace(p, left.size(), whole);
          break;
        }
        q += OctetsAnnounced(static_cast<unsigned char>(text[q]));
      }
    }
    return text;
  }

  // Each double-width mark becomes its left half, and its right half goes
  // right after the next letter, past the nonspacing marks of the first
  // letter; a delimiter or the end of the text before any letter leaves the
  // mark as it is.
  Utf8CharClass& cc = CharClass();
  for (size_t p = 0; p < text.size(); ++p) {
    std::string_view left, right;
    if (At(text, p, kDoubleLigature)) {
      left = kLigatureLeft;
      right = kLigatureRight;
    } else if (At(text, p, kDoubleTilde)) {
      left = kTildeLeft;
      right = kTildeRight;
    } else {
      continue;
    }
    for (size_t i = p + 2; i < text.size();) {
      if (text[i] == kDelimiter) break;
      const size_t octets = OctetsAnnounced(static_cast<unsigned char>(text[i]));
      cc.Utf8Char(std::string_view(text).substr(i));
      if (cc.Utf8CharCategory() == "Mn") {
        i += octets;
        continue;
      }
      text.insert(std::min(text.size(), i + octets), right);
      text.replace(p, 2, left);
      break;
    }
  }
  return text;
}

bool Utf8MarcRecordClass::AdjustDoubleHalfDiacriticsInAllFields() {
  bool changed = false;
  for (bool found = FldMoveFirst(true); found; found = FldMoveNext(true)) {
    const FieldEntry* f = store_.Field(fldPointer_);
    if (f == nullptr || f->Deleted || f->IsControl) continue;
    // Only a field that holds a mark to adjust is rewritten: writing back an
    // unchanged text would only store again what is stored.
    bool holds = false;
    for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_)) {
      if (HoldsMarksToAdjust(s.Text(), useDoubleWidthDiacritics_)) {
        holds = true;
        break;
      }
    }
    if (!holds) continue;
    const int64_t slot = fldPointer_;
    SfdMoveFirst(true);
    const std::string text = FldText();
    const std::string adjusted = AdjustDoubleHalfDiacritics(text);
    if (adjusted != text) {
      FldText(adjusted);
      changed = true;
    }
    FldPointer(slot);
  }
  return changed;
}

}  // namespace vellory

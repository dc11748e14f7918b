// Double-width diacritics: a mark that spans two letters (the ligature tie,
// the double tilde) is either a pair of half marks, the left half after the
// first letter and the right half after the second, or one double-width
// combining mark after the first letter. UseDoubleWidthDiacritics chooses:
// true joins pairs into double-width marks, false (the default) splits
// double-width marks into pairs.
#include <algorithm>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/yield_hook.h"
#include "text/unicode_tables.h"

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

// Each left half is joined with the first right half of its kind that
// follows it, unless a delimiter or another left half of its kind comes
// first; combining marks between the halves stay where they are. The output
// is built in one pass: a joined pair writes its double-width mark where the
// left half stood and remembers where its right half stands, so that the
// copy skips it. A search for a right half ends at the next left half of its
// kind, so the searches of one kind never overlap and at most one right half
// of each kind waits to be skipped.
std::string JoinHalfMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t skip[2] = {std::string_view::npos, std::string_view::npos};  // ligature, tilde
  size_t copied = 0;                                                  // text[copied, p) is still to be copied
  for (size_t p = text.find('\xEF'); p != std::string_view::npos && p + 3 <= text.size();
       p = text.find('\xEF', p + 1)) {
    int kind;
    if (p == skip[0] || p == skip[1]) {
      // A right half already joined with its left half: drop it.
      out.append(text, copied, p - copied);
      copied = p + 3;
      (p == skip[0] ? skip[0] : skip[1]) = std::string_view::npos;
      continue;
    }
    if (At(text, p, kLigatureLeft)) {
      kind = 0;
    } else if (At(text, p, kTildeLeft)) {
      kind = 1;
    } else {
      continue;
    }
    YieldToUi();
    const std::string_view left = kind == 0 ? kLigatureLeft : kTildeLeft;
    const std::string_view right = kind == 0 ? kLigatureRight : kTildeRight;
    for (size_t q = p + left.size(); q + 3 <= text.size();) {
      if (text[q] == kDelimiter || At(text, q, left)) break;
      if (At(text, q, right)) {
        out.append(text, copied, p - copied);
        out.append(kind == 0 ? kDoubleLigature : kDoubleTilde);
        copied = p + left.size();
        skip[kind] = q;
        break;
      }
      q += OctetsAnnounced(static_cast<unsigned char>(text[q]));
    }
  }
  out.append(text, copied, std::string_view::npos);
  return out;
}

// Each double-width mark becomes its left half, and its right half goes
// right after the next letter, past the nonspacing marks of the first
// letter; a delimiter or the end of the text before any letter leaves the
// mark as it is. Double-width marks are nonspacing marks themselves, so all
// the marks of one run reach the same letter: the letter is looked for once
// per run, and their right halves follow it nearest mark first (the order in
// which inserting each one right after the letter would leave them).
std::string SplitDoubleWidthMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t copied = 0;
  size_t target = std::string_view::npos;  // end of the letter the pending marks reach
  size_t runEnd = 0;                       // marks before this position share the last search's answer
  bool runFound = false;
  std::string pending;  // right halves to write after that letter, farthest mark first
  auto flushPending = [&]() {
    if (pending.empty()) return;
    out.append(text, copied, target - copied);
    copied = target;
    // The halves were collected in text order; the nearest mark's goes first.
    for (size_t i = pending.size(); i >= 3; i -= 3) out.append(pending, i - 3, 3);
    pending.clear();
  };
  for (size_t p = text.find('\xCD'); p != std::string_view::npos && p + 2 <= text.size();
       p = text.find('\xCD', p + 1)) {
    if (!pending.empty() && p >= target) flushPending();
    const bool ligature = At(text, p, kDoubleLigature);
    if (!ligature && !At(text, p, kDoubleTilde)) continue;
    YieldToUi();
    if (p >= runEnd) {
      // Find the letter after the marks that follow p.
      runFound = false;
      size_t i = p + 2;
      while (i < text.size() && text[i] != kDelimiter) {
        const size_t octets = std::min(OctetsAnnounced(static_cast<unsigned char>(text[i])), text.size() - i);
        if (unicode::GeneralCategory(Utf8CharClass::Utf8Asc(text.substr(i, octets))) != unicode::Cat::Mn) {
          runFound = true;
          target = i + octets;
          break;
        }
        i += octets;
      }
      runEnd = i;
    }
    if (!runFound) continue;
    out.append(text, copied, p - copied);
    out.append(ligature ? kLigatureLeft : kTildeLeft);
    copied = p + 2;
    pending.append(ligature ? kLigatureRight : kTildeRight);
  }
  if (!pending.empty()) flushPending();
  out.append(text, copied, std::string_view::npos);
  return out;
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
  const bool join = useDoubleWidthDiacritics_;
  if (sIn.size() < 5 || !HoldsMarksToAdjust(sIn, join)) return std::string(sIn);
  return join ? JoinHalfMarks(sIn) : SplitDoubleWidthMarks(sIn);
}

bool Utf8MarcRecordClass::AdjustDoubleHalfDiacriticsInAllFields() {
  bool changed = false;
  for (bool found = FldMoveFirst(true); found; found = FldMoveNext(true)) {
    const FieldEntry* f = store_.Field(fldPointer_);
    if (f == nullptr || f->Deleted || f->IsControl) continue;
    YieldToUi();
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

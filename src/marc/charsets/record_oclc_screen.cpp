// Field text in the OCLC screen font and back. The screen font is a
// single-byte set of its own: Greek letters, superscripts, subscripts and
// the script small l have octets of their own, the subfield delimiter a
// visible one, and every combining mark stands after its base letter. Both
// directions go through the legacy set "V", whose octets the screen codes
// map one to one, and build their text in one buffer: the walk runs from
// the last octet to the first, so the buffer is written back to front and
// turned around once at the end.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/yield_hook.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

constexpr unsigned char kDelimiter = 0x1F;
constexpr unsigned char kScreenDelimiter = 223;

// Position + 1 of each octet in a list of distinct octets (0: not in it).
std::array<unsigned char, 256> PositionsOf(std::string_view list) {
  std::array<unsigned char, 256> at{};
  for (size_t k = 0; k < list.size() && k < 255; ++k) {
    unsigned char& slot = at[static_cast<unsigned char>(list[k])];
    if (slot == 0) slot = static_cast<unsigned char>(k + 1);
  }
  return at;
}

// Appends text reversed.
void AppendReversed(std::string& out, std::string_view text) { out.append(text.rbegin(), text.rend()); }

}  // namespace

std::string Utf8MarcRecordClass::Marc2OclcScreenFont(std::string_view sField) {
  std::string text;
  if (characterSetOut_ == "V") {
    text.assign(sField);
  } else if (characterSetOut_ == "O" || characterSetOut_ == "M") {
    int32_t id = characterSetOut_ == "O" ? 3 : 1;  // "O2V", "M2V"
    SetUpTranslation(id);
    text.assign(sField);
    bool changed = false;
    TranslateFieldTextLegacy(text, changed);
  } else {
    return std::string(sField);
  }

  const std::array<unsigned char, 256> code = PositionsOf(marc8CodesForOclcScreen_);
  const std::array<unsigned char, 256> above = PositionsOf(marc8MarksAbove_);
  // The substitutes, each "V" octet followed by its text up to a blank;
  // only the octet that opens an entry is a key.
  std::array<std::string_view, 256> substitute{};
  std::array<bool, 256> substituted{};
  {
    const std::string_view list = oclcScreenSubstitutes_;
    size_t k = 0;
    while (k < list.size()) {
      const unsigned char key = static_cast<unsigned char>(list[k]);
      size_t end = list.find(' ', k + 1);
      if (end == std::string_view::npos) end = list.size();
      if (!substituted[key]) {
        substituted[key] = true;
        substitute[key] = list.substr(k + 1, end - k - 1);
      }
      k = end + 1;
    }
  }

  // The result back to front. The unit written last (the character after
  // the one at hand) is held back, so that marks found before it can still
  // be put behind it.
  std::string rev;
  rev.reserve(text.size() + 16);
  std::string held;                    // the following unit, in text order
  std::string aboveMarks, otherMarks;  // each in the reverse of text order
  auto releaseMarks = [&] {
    // The above group, then the other, behind the following unit.
    AppendReversed(rev, otherMarks);
    AppendReversed(rev, aboveMarks);
    aboveMarks.clear();
    otherMarks.clear();
  };
  auto emit = [&](std::string_view unit) {
    if (!aboveMarks.empty() || !otherMarks.empty()) releaseMarks();
    AppendReversed(rev, held);
    held.assign(unit);
  };
  for (size_t p = text.size(); p-- > 0;) {
    YieldToUi();
    const unsigned char c = static_cast<unsigned char>(text[p]);
    if (c >= 224) {
      (above[c] != 0 ? aboveMarks : otherMarks).push_back(static_cast<char>(c));
    } else if (c >= 128) {
      if (substituted[c]) {
        emit(substitute[c]);
      } else if (code[c] != 0 && code[c] <= oclcScreenCodes_.size()) {
        emit(std::string_view(oclcScreenCodes_).substr(code[c] - 1, 1));
      } else {
        emit(std::string_view(text).substr(p, 1));
      }
    } else {
      const char out = c == kDelimiter ? static_cast<char>(kScreenDelimiter) : static_cast<char>(c);
      emit(std::string_view(&out, 1));
    }
  }
  // Marks before the first letter go behind it.
  if (!aboveMarks.empty() || !otherMarks.empty()) releaseMarks();
  AppendReversed(rev, held);
  std::reverse(rev.begin(), rev.end());
  return rev;
}

std::string Utf8MarcRecordClass::OclcScreenFont2Marc(std::string_view sField) {
  const std::array<unsigned char, 256> screen = PositionsOf(oclcScreenCodes_);
  const std::array<unsigned char, 256> above = PositionsOf(marc8MarksAbove_);
  const char alif = Utf8CharClass::Marc8Alif().empty() ? '\xAE' : Utf8CharClass::Marc8Alif()[0];

  std::string rev;
  rev.reserve(sField.size() + 8);
  // Each group as the backward walk finds its marks: the reverse of their
  // order in the text, which is the order they take in the buffer.
  std::string aboveMarks, otherMarks;
  auto putMarks = [&](bool aboveFirst) {
    // In text order the groups stand before the unit just written.
    if (aboveFirst) {
      rev += otherMarks;
      rev += aboveMarks;
    } else {
      rev += aboveMarks;
      rev += otherMarks;
    }
    aboveMarks.clear();
    otherMarks.clear();
  };
  for (size_t p = sField.size(); p-- > 0;) {
    const unsigned char c = static_cast<unsigned char>(sField[p]);
    if (c == 2) {
      rev.push_back(alif);
    } else if (c < 128) {
      rev.push_back(static_cast<char>(c));
      if (!aboveMarks.empty() || !otherMarks.empty()) putMarks(false);
    } else if (c < 224) {
      const unsigned char k = screen[c];
      rev.push_back(k != 0 && k <= marc8CodesForOclcScreen_.size() ? marc8CodesForOclcScreen_[k - 1]
                                                                   : static_cast<char>(c));
      if (!aboveMarks.empty() || !otherMarks.empty()) putMarks(true);
    } else {
      (above[c] != 0 ? aboveMarks : otherMarks).push_back(static_cast<char>(c));
    }
  }
  // Marks that stood at the very start of the screen text stay there.
  if (!aboveMarks.empty() || !otherMarks.empty()) putMarks(true);
  std::reverse(rev.begin(), rev.end());

  if (characterSetOut_ == "O" || characterSetOut_ == "M") {
    int32_t id = characterSetOut_ == "O" ? 5 : 4;  // "V2O", "V2M"
    SetUpTranslation(id);
    bool changed = false;
    TranslateFieldTextLegacy(rev, changed);
  }
  return rev;
}

}  // namespace vellory

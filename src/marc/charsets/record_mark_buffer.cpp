// The combining-mark buffer. MARC-8 writes a combining mark before its base
// letter, UTF-8 after it: the translators in both directions hold marks
// here until the letter is written and then release them behind it, ordered
// by combining class. Entries are reused, so after the first few pushes
// nothing is allocated.
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"

namespace vellory {

void Utf8MarcRecordClass::PushCombiningMarkWithClass(std::string_view mark, int64_t combiningClass) {
  if (combiningMarkCount_ >= static_cast<int64_t>(combiningMarkBuffer_.size()))
    combiningMarkBuffer_.resize(combiningMarkBuffer_.size() + 5);
  CombiningMarkEntry& e = combiningMarkBuffer_[static_cast<size_t>(combiningMarkCount_)];
  ++combiningMarkCount_;
  e.Mark.assign(mark);
  e.CombiningClass = combiningClass;
  e.Arrival = combiningMarkCount_;
}

void Utf8MarcRecordClass::PushCombiningMark(std::string_view mark, std::string_view classTable) {
  if (mark.empty()) return;
  const size_t at = classTable.find(mark);
  if (at == std::string_view::npos || at + mark.size() + 3 > classTable.size()) return;
  int64_t cls = 0;
  for (size_t k = at + mark.size(); k < at + mark.size() + 3; ++k) {
    const char d = classTable[k];
    if (d < '0' || d > '9') return;
    cls = cls * 10 + (d - '0');
  }
  PushCombiningMarkWithClass(mark, cls);
}

void Utf8MarcRecordClass::FlushCombiningMarksInto(std::string& out) {
  const size_t n = static_cast<size_t>(combiningMarkCount_);
  combiningMarkCount_ = 0;
  if (n == 0) return;
  if (n == 1) {
    out += combiningMarkBuffer_[0].Mark;
    return;
  }
  // Insertion by class, stable: marks of one class keep the order they were
  // pushed in, so a text translated into the other encoding and back keeps
  // its marks' order. The entries are few; they are moved, not copied.
  for (size_t i = 1; i < n; ++i) {
    for (size_t j = i; j > 0 && combiningMarkBuffer_[j - 1].CombiningClass > combiningMarkBuffer_[j].CombiningClass;
         --j)
      std::swap(combiningMarkBuffer_[j - 1], combiningMarkBuffer_[j]);
  }
  for (size_t i = 0; i < n; ++i) out += combiningMarkBuffer_[i].Mark;
}

std::string Utf8MarcRecordClass::FlushCombiningMarks() {
  std::string out;
  FlushCombiningMarksInto(out);
  return out;
}

int64_t Utf8MarcRecordClass::Utf8MarkClass(char32_t cp, std::string_view mark) {
  int16_t* kept = nullptr;
  if (cp >= 0x0300 && cp < 0x0380) kept = &markClassesCombining_[cp - 0x0300];
  if (cp >= 0xFE20 && cp < 0xFE30) kept = &markClassesHalves_[cp - 0xFE20];
  if (kept != nullptr && *kept != 0) return *kept;
  const std::string_view table = utf8MarkCombiningClasses_;
  const size_t at = table.find(mark);
  int64_t cls = 230;
  if (at != std::string_view::npos && at + mark.size() + 3 <= table.size()) {
    cls = 0;
    for (size_t k = at + mark.size(); k < at + mark.size() + 3; ++k) cls = cls * 10 + (table[k] - '0');
  }
  if (kept != nullptr) *kept = static_cast<int16_t>(cls);
  return cls;
}

}  // namespace vellory

// Fuzz target: ParseThesisNote and NormalizeOclcNumber on arbitrary
// octets. The first octet chooses the switches and the home institution;
// the rest is the note. The parser answers only with its codes, and on 1
// its parts are valid UTF-8 (for a valid UTF-8 note) and no longer than the
// note (the date may instead be the Date 1 given, spelt out with a month).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vellory::Utf8MarcRecordClass;
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string_view note(reinterpret_cast<const char*>(data + 1), size - 1);
  static Utf8MarcRecordClass r;
  r.ThesisHomeInstitution((control & 1) != 0 ? "Tarrowmere Univ" : "Yale");
  r.OclcNumbersHaveLeadingZeroes((control & 2) != 0);
  r.RemoveOclcAlphabeticPrefix((control & 4) != 0);
  const std::string_view date1 = (control & 8) != 0 ? "1949" : "uuuu";
  std::string degree, institution, date, misc;
  const int32_t code = r.ParseThesisNote(note, date1, degree, institution, date, misc, (control & 16) != 0);
  if (code != 1 && code != 99 && (code > -1 || code < -12)) std::abort();
  if (code == 1) {
    if (degree.size() > note.size() || institution.size() > note.size() || misc.size() > note.size()) std::abort();
    // A month's full name ("September" for "Sep") may make the date longer.
    if (date.size() > note.size() + date1.size() + 8) std::abort();
    if (vellory::IsValidUtf8(note) && (!vellory::IsValidUtf8(degree) || !vellory::IsValidUtf8(institution) ||
                                       !vellory::IsValidUtf8(date) || !vellory::IsValidUtf8(misc)))
      std::abort();
  } else if (!degree.empty() || !institution.empty() || !date.empty() || !misc.empty()) {
    std::abort();
  }
  std::string form = "untouched";
  if (!r.NormalizeOclcNumber(note, form) && form != "untouched") std::abort();
  return 0;
}

// Fuzz target: the fixed-field value rules read from any "FfdEdit.cfg".
// Whatever the file holds, the load ends, every rule is held in the form the
// display compares (no "#" and no "|" left), and each validated cell is the
// caption followed either by a blank, the value and a blank, or by the
// highlighted value; an empty value is never highlighted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "platform/ordered_dictionary.h"
#include "testing/scratch_folder.h"

namespace {

bool HeldAsCompared(const vellory::OrderedDictionary<std::string>& rules) {
  for (const auto& [key, valid] : rules)
    if (valid.find_first_of("#|") != std::string::npos) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A private folder for the rules file, removed when the process ends.
  static const vellory::testing::ScratchFolder folder(std::filesystem::temp_directory_path(), "vellory-ffdedit-fuzz");
  {
    std::ofstream out(folder.Folder() + "FfdEdit.cfg", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  vellory::Utf8MarcRecordClass r;
  r.FixedFieldsContainOnlyNacoValues(size % 2 == 1);
  r.FldOrderFolder(folder.Path().string());
  // An authority 008 display text, the fill characters shown as "?".
  const std::string fixed = "850103n? azannaabn          ?a aaa     d";
  const std::string leader = "00000nz  a2200000n  4500";
  for (int16_t position = 1; position <= 42; ++position) {
    for (const std::string_view tag : {"000", "006", "008"}) {
      const std::string& source = tag == "008" ? fixed : leader;
      const std::string value =
          static_cast<size_t>(position) <= source.size() ? source.substr(static_cast<size_t>(position - 1), 1) : "";
      const std::string cell = r.TextFormatted_RtfFfd("L:", tag, source, position, 1, 19);
      const bool plain = cell == "L: " + value + " ";
      if (!plain && cell != "L:\\highlight19  " + value + " \\highlight0 ") std::abort();
      if (value.empty() && !plain) std::abort();
    }
  }
  if (!HeldAsCompared(r.FfdEditRules008()) || !HeldAsCompared(r.FfdEditRulesOtherTags())) std::abort();
  // The switch takes a "d" out of the cataloging-source rule and puts one back.
  r.FixedFieldsContainOnlyNacoValues(true);
  const std::string* source = r.FfdEditRules008().Find("40");
  const size_t ds = source == nullptr ? 0 : static_cast<size_t>(std::count(source->begin(), source->end(), 'd'));
  r.FixedFieldsContainOnlyNacoValues(false);
  if (source != nullptr && source->find('d') == std::string::npos) std::abort();
  r.FixedFieldsContainOnlyNacoValues(true);
  if (source != nullptr && static_cast<size_t>(std::count(source->begin(), source->end(), 'd')) > ds) std::abort();
  return 0;
}

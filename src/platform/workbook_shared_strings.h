// Spreadsheet string text and the workbook's shared strings. String text
// (shared and inline strings, formula strings, error texts, sheet names) has
// its "_xHHHH_" escapes decoded; a string item is its text or its rich text
// runs joined. The shared strings are read once, when the workbook is opened,
// into one text with the end of each item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook_package.h"

namespace vellory::workbook_detail {

// Appends spreadsheet string text: "_xHHHH_" escapes decoded, invalid UTF-8
// replaced by U+FFFD, NUL characters dropped.
void AppendCellString(std::string& out, std::string_view s);

// A string item (<si> or <is>): its <t>, or its rich text runs joined;
// phonetic runs (<rPh>) are not part of the text.
void AppendStringItem(std::string& out, const pugi::xml_node& item);

class SharedStrings {
 public:
  // Appends the items of the shared strings part; a part that is not
  // there adds none.
  void Load(const WorkbookPackage& package, const std::string& part);

  size_t Count() const { return ends_.size(); }
  // Item number index, below Count().
  std::string_view Item(size_t index) const {
    const size_t begin = index == 0 ? 0 : static_cast<size_t>(ends_[index - 1]);
    return std::string_view(text_).substr(begin, static_cast<size_t>(ends_[index]) - begin);
  }

 private:
  std::string text_;            // the shared strings, back to back
  std::vector<uint64_t> ends_;  // where each one ends in text_
};

}  // namespace vellory::workbook_detail

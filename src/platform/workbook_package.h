// The zip container of a workbook and the limits that keep reading it safe.
// A part is found by name and inflated only within WorkbookLimits (its
// declared size, the size it really inflates to, all parts together); XML is
// parsed into a tree only up to MaxParsedBytes at once. Relationships are
// read and resolved to part names. Every refusal is a WorkbookError whose
// what() is a sentence fit to show the user.
#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/workbook.h"
#include "platform/workbook_xml.h"

namespace vellory::workbook_detail {

// The text in double quotes, as messages show names.
std::string Quoted(std::string_view s);
// "512 MB", "1.5 MB", "4096 bytes".
std::string SizeText(int64_t bytes);

struct Relationship {
  std::string Type;
  std::string Target;  // resolved part name
};

struct ZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};

class WorkbookPackage {
 public:
  WorkbookPackage() = default;
  WorkbookPackage(const WorkbookPackage&) = delete;
  WorkbookPackage& operator=(const WorkbookPackage&) = delete;

  // Checks the bytes (size, not empty, not an older binary Office file) and
  // opens them as a zip archive within the entry limit. Throws WorkbookError.
  void OpenArchive();

  // Whether the archive has an entry of this name (case ignored).
  bool HasEntry(const std::string& part) const;

  // The decompressed part, or nullopt when the archive has no such entry.
  std::optional<std::string> ReadPart(std::string_view part) const;

  // Parses a whole part; a part larger than MaxParsedBytes is refused.
  void ParseXml(std::string& buffer, pugi::xml_document& doc, std::string_view part) const;

  // The relationships of a part ("" for the package's own), by id; external
  // targets are left out.
  std::unordered_map<std::string, Relationship> ReadRelationships(std::string_view source_part) const;

  // The text of the slices of a layout, each parsed as a fragment in turn.
  template <class Each>
  void ParseSlices(std::string& xml, std::string_view part, const SheetLayout& layout, Each&& each) const {
    if (static_cast<int64_t>(layout.Largest) > Limits.MaxParsedBytes) TooMuchXml(part);
    pugi::xml_document doc;
    for (const auto& [begin, end] : layout.Slices) {
      doc.reset();
      pugi::xml_parse_result r = doc.load_buffer_inplace(
          xml.data() + begin, end - begin, pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment,
          pugi::encoding_utf8);
      if (!r)
        Damaged("the part " + Quoted(part) + " is not well-formed XML (" + r.description() + " at byte " +
                std::to_string(begin + static_cast<size_t>(r.offset)) + ")");
      each(static_cast<const pugi::xml_node&>(doc));
    }
  }

  [[noreturn]] void Damaged(const std::string& detail) const;
  [[noreturn]] void Encrypted() const;
  [[noreturn]] void TooLarge(std::string_view part) const;
  [[noreturn]] void TooMuchXml(std::string_view part) const;

  std::string Name;  // what messages call the workbook
  WorkbookLimits Limits;
  std::string Bytes;  // the file; the zip archive reads from it

 private:
  std::unique_ptr<zip_t, ZipCloser> zip_;
  mutable std::set<zip_int64_t> partsRead_;
  mutable int64_t totalRead_ = 0;
};

}  // namespace vellory::workbook_detail

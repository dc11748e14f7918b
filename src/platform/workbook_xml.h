// XML helpers of the workbook reader. The parts of a workbook may use any
// namespace prefix, so elements and attributes are found by their local name.
// A large container element (a worksheet's rows, the shared strings) is
// located in the text first, so that its items can be parsed a slice at a
// time instead of into one tree.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory::workbook_detail {

// "x:row" -> "row".
inline std::string_view LocalName(const char* name) {
  std::string_view n(name);
  size_t colon = n.rfind(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Whether the node is an element of this local name.
inline bool Is(const pugi::xml_node& node, std::string_view local) {
  return node.type() == pugi::node_element && LocalName(node.name()) == local;
}

// The first child element of this local name, or an empty node.
inline pugi::xml_node Child(const pugi::xml_node& parent, std::string_view local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (Is(c, local)) return c;
  return {};
}

// An attribute by local name ("r:id" matches "id" when prefixed is set).
inline const char* Attr(const pugi::xml_node& node, std::string_view local, bool prefixed = false) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n(a.name());
    if (prefixed) {
      size_t colon = n.rfind(':');
      if (colon != std::string_view::npos && n.substr(colon + 1) == local) return a.value();
    } else if (n == local) {
      return a.value();
    }
  }
  return nullptr;
}

// The text without blanks (space, tab, CR, LF) at either end.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Where the items of a container element (the rows of a worksheet's
// <sheetData>, the <si> items of the shared strings) lie in its XML text, in
// slices of whole items of about WorkbookLimits::SliceBytes each.
struct SheetLayout {
  size_t RowsBegin = 0;  // the first item's "<"
  size_t RowsEnd = 0;    // just after the last item
  size_t Largest = 0;    // the longest item's text
  std::vector<std::pair<size_t, size_t>> Slices;
};

// Scans the XML text for the elements directly under the first element named
// `container` at depth `container_depth` (0 for the root): comments, CDATA
// sections, processing instructions, the document type declaration and
// quoted attribute values are stepped over, element depth is followed. False
// (the caller then parses the text whole, which also reports any damage)
// when the text is not plain UTF-8 XML of that shape, or holds no item.
bool FindRowSlices(std::string_view s, size_t slice_bytes, SheetLayout& layout,
                   std::string_view container = "sheetData", int container_depth = 1);

}  // namespace vellory::workbook_detail

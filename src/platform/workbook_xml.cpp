/*
 * Finds where the items of one container element lie in an XML text, without building a tree. A
 * single forward scan follows the element depth; each finished direct child of the container joins
 * the current slice, which is closed once it is large enough. The scan returns false on text it
 * does not handle, and the layout may by then be partly filled, so it counts only after true.
 */
#include "platform/workbook_xml.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vellory::workbook_detail {

bool FindRowSlices(std::string_view s, size_t slice_bytes, SheetLayout& layout, std::string_view container,
                   int container_depth) {
  // A NUL octet is never XML; the whole-text parse reports where it is.
  if (s.find('\0') != std::string_view::npos) return false;
  size_t i = 0;
  // Steps over a UTF-8 byte order mark, which is three bytes long.
  if (s.starts_with("\xEF\xBB\xBF")) i = 3;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  if (i >= s.size() || s[i] != '<') return false;  // UTF-16 or not XML
  if (s.substr(i).starts_with("<?xml")) {
    size_t end = s.find("?>", i);
    if (end == std::string_view::npos) return false;
    std::string decl(s.substr(i, end - i));
    // Lower case lets "UTF-8" and "utf-8" match alike. A declaration without an encoding passes,
    // since XML then defaults to UTF-8.
    for (char& c : decl) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t enc = decl.find("encoding");
    if (enc != std::string::npos && decl.find("utf-8", enc) == std::string::npos &&
        decl.find("utf8", enc) == std::string::npos)
      return false;
  }
  int depth = 0;
  // in_data holds between the container's tags. data_seen is set when it ends, so a later element
  // of the same name is ignored.
  bool in_data = false, data_seen = false, root_seen = false;
  size_t element_begin = 0, slice_begin = std::string_view::npos, slice_end = 0;
  bool any = false;
  // Slices hold whole items. With slice_bytes 100 and adjacent items of 60 bytes, the first leaves
  // the slice open at 60 and the second closes it at 120.
  auto element_done = [&](size_t end) {
    if (!any) layout.RowsBegin = element_begin;
    any = true;
    layout.RowsEnd = end;
    layout.Largest = std::max(layout.Largest, end - element_begin);
    if (slice_begin == std::string_view::npos) slice_begin = element_begin;
    slice_end = end;
    if (slice_end - slice_begin >= slice_bytes) {
      layout.Slices.emplace_back(slice_begin, slice_end);
      slice_begin = std::string_view::npos;
    }
  };
  while (i < s.size()) {
    if (s[i] != '<') {
      i = s.find('<', i);
      if (i == std::string_view::npos) break;
      continue;
    }
    std::string_view rest = s.substr(i);
    // Comments and CDATA sections also begin with "<!", so they must be tested before the document
    // type. Tags inside them must not change the depth.
    if (rest.starts_with("<!--")) {
      size_t end = s.find("-->", i + 4);
      if (end == std::string_view::npos) return false;
      i = end + 3;
    } else if (rest.starts_with("<![CDATA[")) {
      size_t end = s.find("]]>", i + 9);
      if (end == std::string_view::npos) return false;
      i = end + 3;
    } else if (rest.starts_with("<?")) {
      size_t end = s.find("?>", i + 2);
      if (end == std::string_view::npos) return false;
      i = end + 2;
    } else if (rest.starts_with("<!")) {
      if (depth != 0) return false;
      int brackets = 0;
      size_t j = i + 2;
      // A document type may hold declarations in square brackets, each with its own ">", so only a
      // ">" outside the brackets ends it.
      for (; j < s.size(); ++j) {
        if (s[j] == '[')
          ++brackets;
        else if (s[j] == ']')
          --brackets;
        else if (s[j] == '>' && brackets <= 0)
          break;
      }
      if (j >= s.size()) return false;
      i = j + 1;
    } else if (rest.size() > 1 && rest[1] == '/') {
      size_t end = s.find('>', i);
      if (end == std::string_view::npos || --depth < 0) return false;
      // "</" name, blanks, ">": anything else is left to the parser.
      size_t k = i + 2;
      while (k < end && s[k] != ' ' && s[k] != '\t' && s[k] != '\r' && s[k] != '\n' &&
             (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == ':' || s[k] == '_' || s[k] == '-' ||
              s[k] == '.' || static_cast<unsigned char>(s[k]) >= 0x80))
        ++k;
      if (k == i + 2) return false;
      while (k < end && (s[k] == ' ' || s[k] == '\t' || s[k] == '\r' || s[k] == '\n')) ++k;
      if (k != end) return false;
      // The depth was lowered above and is now that of the element being closed. With
      // container_depth 1, items close at 2 and the container at 1.
      if (in_data && depth == container_depth + 1) element_done(end + 1);
      if (in_data && depth == container_depth) {
        in_data = false;
        data_seen = true;
      }
      i = end + 1;
    } else {
      size_t j = i + 1;
      while (j < s.size() && s[j] != '>' && s[j] != '/' && s[j] != ' ' && s[j] != '\t' && s[j] != '\r' && s[j] != '\n')
        ++j;
      std::string_view name = s.substr(i + 1, j - i - 1);
      if (name.empty()) return false;
      for (; j < s.size() && s[j] != '>'; ++j) {
        // Jumps to the closing quote, because a quoted value may contain ">" or "/".
        if (s[j] == '"' || s[j] == '\'') {
          size_t close = s.find(s[j], j + 1);
          if (close == std::string_view::npos) return false;
          j = close;
        } else if (s[j] == '<') {
          return false;
        }
      }
      if (j >= s.size()) return false;
      bool empty_element = s[j - 1] == '/';
      size_t colon = name.rfind(':');
      std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
      // Only the first root element and, in it, the first container
      // count, as when the text is parsed whole; a second root is left
      // to the whole-text parse.
      if (depth == 0) {
        if (root_seen) return false;
        root_seen = true;
      }
      if (depth == container_depth && local == container && !data_seen) {
        if (empty_element)
          data_seen = true;
        else
          in_data = true;
      }
      // Only direct children start an item; elements deeper inside one leave element_begin alone.
      // An empty item has no end tag, so it is finished here.
      if (in_data && depth == container_depth + 1) {
        element_begin = i;
        if (empty_element) element_done(j + 1);
      }
      // Raised after the tests above, which compare the element's own depth.
      if (!empty_element) ++depth;
      i = j + 1;
    }
  }
  if (depth != 0 || in_data || !any) return false;
  // The last slice, still below slice_bytes, is added here.
  if (slice_begin != std::string_view::npos) layout.Slices.emplace_back(slice_begin, slice_end);
  return true;
}

}  // namespace vellory::workbook_detail

/*
 * Decodes spreadsheet string text and gathers the shared strings into one buffer. Load passes each
 * item to AppendStringItem, which picks the text elements and sends their character data through
 * AppendCellString to text_; Load then records the new length in ends_. The order of the items
 * must be kept, as they are looked up by number.
 */
#include "platform/workbook_shared_strings.h"

#include <algorithm>
#include <optional>

#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory::workbook_detail {

namespace {

// "_xHHHH_" at s[i]: the UTF-16 unit, or -1.
int32_t EscapeAt(std::string_view s, size_t i) {
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
  int32_t v = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    int h = HexDigitValue(s[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// The text of a <t> element: all its character data.
void AppendElementText(std::string& out, const pugi::xml_node& t) {
  for (pugi::xml_node c = t.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) AppendCellString(out, c.value());
}

}  // namespace

void AppendCellString(std::string& out, std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '_') {
      int32_t u = EscapeAt(s, i);
      if (u >= 0) {
        // Decoding goes on after the escape and does not look at its result again: _x005F_x0041_
        // gives _x0041_, not A.
        i += 7;
        uint32_t cp = static_cast<uint32_t>(u);
        if (u >= 0xD800 && u <= 0xDBFF) {
          int32_t lo = EscapeAt(s, i);
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            i += 7;
            // For _xD83D__xDE00_ this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (static_cast<uint32_t>(lo) - 0xDC00);
          } else {
            // A high half without its low half; only its own escape is consumed, so the text after
            // it is still read.
            cp = 0xFFFD;
          }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
          cp = 0xFFFD;
        }
        if (cp != 0) AppendUtf8(out, cp);
        continue;
      }
    }
    if (c == '\0') {
      ++i;
      continue;
    }
    char32_t cp = 0;
    size_t n = Utf8SequenceAt(s, i, cp);
    if (n == 0) {
      AppendUtf8(out, 0xFFFD);
      ++i;
    } else {
      out.append(s.data() + i, n);
      i += n;
    }
  }
}

void AppendStringItem(std::string& out, const pugi::xml_node& item) {
  for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
    if (Is(c, "t")) {
      AppendElementText(out, c);
    } else if (Is(c, "r")) {
      for (pugi::xml_node t = c.first_child(); t; t = t.next_sibling())
        if (Is(t, "t")) AppendElementText(out, t);
    }
  }
}

void SharedStrings::Load(const WorkbookPackage& package, const std::string& part) {
  std::optional<std::string> xml = package.ReadPart(part);
  if (!xml) return;
  auto items = [&](const pugi::xml_node& parent) {
    for (pugi::xml_node si = parent.first_child(); si; si = si.next_sibling()) {
      if (!Is(si, "si")) continue;
      AppendStringItem(text_, si);
      // Also for an item without text, which then ends where it begins and keeps later numbers
      // right.
      ends_.push_back(text_.size());
    }
  };
  // Many strings are parsed a slice of items at a time, as the rows of
  // a worksheet are.
  SheetLayout layout;
  if (FindRowSlices(*xml, static_cast<size_t>(std::max<int64_t>(1, package.Limits.SliceBytes)), layout, "sst", 0)) {
    // The XML without its items, parsed so that damage around them is reported too.
    std::string outline = xml->substr(0, layout.RowsBegin) + xml->substr(layout.RowsEnd);
    pugi::xml_document doc;
    package.ParseXml(outline, doc, part);
    package.ParseSlices(*xml, part, layout, items);
  } else {
    pugi::xml_document doc;
    package.ParseXml(*xml, doc, part);
    items(doc.document_element());
  }
  text_.shrink_to_fit();
  ends_.shrink_to_fit();
}

}  // namespace vellory::workbook_detail

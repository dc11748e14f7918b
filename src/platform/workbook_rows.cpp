/*
 * Fills a Worksheet from the XML of one worksheet part. ReadWorksheet inflates the part and tries
 * to cut it into slices of rows; if that succeeds it checks the XML around the rows and parses the
 * slices in turn, else it parses the whole part. Either way ReadRows works out each cell's
 * position and passes it to ReadCell, and one WorksheetBuilder gathers the cells until Finish.
 */
#include "platform/workbook_rows.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "platform/workbook_worksheet.h"

namespace vellory::workbook_detail {

namespace {

// The rows of <sheetData> (or of a fragment of it) into the builder.
void ReadRows(const WorkbookPackage& package, const CellValueContext& cells, WorksheetBuilder& b,
              const pugi::xml_node& parent, int64_t& row, const WorksheetInfo& info) {
  // Damaged does not return, so the code after a call can rely on a position in range. The message
  // shows at most 40 bytes of the reference.
  auto bad_ref = [&](std::string_view ref) {
    package.Damaged("the sheet " + Quoted(info.Name) + " has a cell reference that is not valid (" +
                    Quoted(ref.substr(0, 40)) + ")");
  };
  for (pugi::xml_node r = parent.first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "row")) continue;
    if (const char* rr = Attr(r, "r")) {
      std::string_view t = Trim(rr);
      int64_t v = 0;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      if (ec != std::errc() || p != t.data() + t.size() || v < 1 || v > kMaxRow) bad_ref(rr);
      row = v;
    } else {
      if (++row > kMaxRow) bad_ref("row " + std::to_string(row));
    }
    int64_t column = 0;
    for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
      if (!Is(c, "c")) continue;
      // A copy, so a cell reference naming another row moves that cell alone and not the count for
      // later rows.
      int64_t cell_row = row;
      if (const char* cr = Attr(c, "r")) {
        if (!ParseCellAddress(cr, cell_row, column)) bad_ref(cr);
      } else if (++column > kMaxColumn) {
        bad_ref("column " + std::to_string(column));
      }
      ReadCell(package, cells, b, c, cell_row, column, info);
    }
  }
}

}  // namespace

Worksheet ReadWorksheet(const WorkbookPackage& package, const CellValueContext& cells, const WorksheetInfo& info) {
  std::optional<std::string> xml = package.ReadPart(info.Part);
  if (!xml) package.Damaged("the part of the sheet " + Quoted(info.Name) + " is missing");
  Worksheet ws;
  WorksheetBuilder b(ws);
  // Kept outside the slices, so a row without a number that begins a slice still follows the last
  // row of the slice before.
  int64_t row = 0;
  // A large sheet is parsed a slice of rows at a time, so that the
  // parsed form of only one slice is in memory with the sheet's text.
  SheetLayout layout;
  if (FindRowSlices(*xml, static_cast<size_t>(std::max<int64_t>(1, package.Limits.SliceBytes)), layout)) {
    std::string outline = xml->substr(0, layout.RowsBegin) + xml->substr(layout.RowsEnd);
    pugi::xml_document doc;
    package.ParseXml(outline, doc, info.Part);
    pugi::xml_node root = doc.document_element();
    if (!Is(root, "worksheet") || !Child(root, "sheetData"))
      package.Damaged("the part of the sheet " + Quoted(info.Name) + " holds no worksheet");
    // Frees the outline's tree before the slices build theirs.
    doc.reset();
    package.ParseSlices(*xml, info.Part, layout,
                        [&](const pugi::xml_node& rows) { ReadRows(package, cells, b, rows, row, info); });
  } else {
    pugi::xml_document doc;
    package.ParseXml(*xml, doc, info.Part);
    pugi::xml_node root = doc.document_element();
    if (!Is(root, "worksheet")) package.Damaged("the part of the sheet " + Quoted(info.Name) + " holds no worksheet");
    if (pugi::xml_node data = Child(root, "sheetData")) ReadRows(package, cells, b, data, row, info);
  }
  b.Finish(info.Name);
  return ws;
}

}  // namespace vellory::workbook_detail

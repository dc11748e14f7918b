/*
 * Turns a worksheet's collected cells into a sorted, duplicate-free index and answers lookups by
 * number or by address such as "B7". Finish must run before any lookup, because Find does a binary
 * search over the order Finish sets up. Cell and Kind both go through Find, and their address
 * overloads parse the text first. An absent cell or a bad address gives an empty view or
 * CellKind::Empty, not an error.
 */
#include "platform/workbook_worksheet.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vellory {

using workbook_detail::kMaxColumn;
using workbook_detail::kMaxRow;

void WorksheetBuilder::Finish(std::string name) {
  ws_.name_ = std::move(name);
  auto& cells = ws_.cells_;
  auto less = [](const Worksheet::CellRef& a, const Worksheet::CellRef& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
  };
  // The sort must be stable: equal positions keep their write order, which the pass below relies
  // on to let the last write win.
  if (!std::is_sorted(cells.begin(), cells.end(), less)) std::stable_sort(cells.begin(), cells.end(), less);
  // A cell written twice: the later one holds.
  size_t out = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (out > 0 && cells[out - 1].Row == cells[i].Row && cells[out - 1].Column == cells[i].Column)
      cells[out - 1] = cells[i];
    else
      cells[out++] = cells[i];
  }
  cells.resize(out);
  cells.shrink_to_fit();
  ws_.lastRow_ = 0;
  ws_.lastColumn_ = 0;
  for (const auto& c : cells) {
    ws_.lastRow_ = std::max(ws_.lastRow_, c.Row);
    ws_.lastColumn_ = std::max(ws_.lastColumn_, c.Column);
  }
}

const Worksheet::CellRef* Worksheet::Find(int64_t row, int64_t column) const {
  auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{row, column},
                             [](const CellRef& c, const std::pair<int64_t, int64_t>& k) {
                               // Must order cells exactly as Finish does, row first and then
                               // column.
                               return c.Row != k.first ? c.Row < k.first : c.Column < k.second;
                             });
  if (it == cells_.end() || it->Row != row || it->Column != column) return nullptr;
  return &*it;
}

std::string_view Worksheet::Cell(int64_t row, int64_t column) const {
  const CellRef* c = Find(row, column);
  // The view points into text_, so it is valid only while that string lives unchanged.
  return c ? std::string_view(text_).substr(c->Offset, c->Length) : std::string_view();
}

std::string_view Worksheet::Cell(std::string_view address) const {
  int64_t row, column;
  return ParseCellAddress(address, row, column) ? Cell(row, column) : std::string_view();
}

CellKind Worksheet::Kind(int64_t row, int64_t column) const {
  const CellRef* c = Find(row, column);
  return c ? c->Kind : CellKind::Empty;
}

CellKind Worksheet::Kind(std::string_view address) const {
  int64_t row, column;
  return ParseCellAddress(address, row, column) ? Kind(row, column) : CellKind::Empty;
}

bool ParseCellAddress(std::string_view address, int64_t& row, int64_t& column) {
  size_t i = 0;
  if (i < address.size() && address[i] == '$') ++i;
  int64_t col = 0;
  size_t letters = 0;
  while (i < address.size() && std::isalpha(static_cast<unsigned char>(address[i]))) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(address[i])));
    if (c < 'A' || c > 'Z' || ++letters > 3) return false;
    // Base 26 without a zero digit: "AB" gives 1 * 26 + 2 = 28.
    col = col * 26 + (c - 'A' + 1);
    ++i;
  }
  if (letters == 0 || col > kMaxColumn) return false;
  if (i < address.size() && address[i] == '$') ++i;
  int64_t r = 0;
  size_t digits = 0;
  while (i < address.size() && address[i] >= '0' && address[i] <= '9') {
    if (++digits > 7) return false;
    r = r * 10 + (address[i] - '0');
    ++i;
  }
  if (digits == 0 || i != address.size() || r < 1 || r > kMaxRow) return false;
  // The outputs are written only on success; after a false return they keep their old values.
  row = r;
  column = col;
  return true;
}

std::string ColumnLetters(int64_t column) {
  std::string out;
  while (column > 0) {
    // Subtracting 1 first makes Z a digit of its own: 26 gives "Z", 28 gives B then A, so "AB".
    // Zero or less gives an empty string.
    int64_t rem = (column - 1) % 26;
    out.insert(out.begin(), static_cast<char>('A' + rem));
    column = (column - 1) / 26;
  }
  return out;
}

}  // namespace vellory

// A Worksheet being filled while its part is read, and the bounds of a
// worksheet's cell addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/workbook.h"

namespace vellory {

namespace workbook_detail {

constexpr int64_t kMaxRow = 1048576;
constexpr int64_t kMaxColumn = 16384;  // XFD

}  // namespace workbook_detail

// Adds the cells of a worksheet in the order they are read: their text goes
// into the sheet's one text, the cells are sorted once at the end.
class WorksheetBuilder {
 public:
  explicit WorksheetBuilder(Worksheet& ws) : ws_(ws) {}
  void Add(int64_t row, int64_t column, CellKind kind, std::string_view text) {
    if (text.empty()) return;
    ws_.cells_.push_back({row, column, ws_.text_.size(), text.size(), kind});
    ws_.text_ += text;
  }
  // Text appended by the caller into Text() after Mark().
  size_t Mark() const { return ws_.text_.size(); }
  std::string& Text() { return ws_.text_; }
  void AddFrom(size_t mark, int64_t row, int64_t column, CellKind kind) {
    if (ws_.text_.size() == mark) return;
    ws_.cells_.push_back({row, column, mark, ws_.text_.size() - mark, kind});
  }
  // Sorts the cells, keeps the later of a cell written twice, and sets the
  // sheet's name and extent.
  void Finish(std::string name);

 private:
  Worksheet& ws_;
};

}  // namespace vellory

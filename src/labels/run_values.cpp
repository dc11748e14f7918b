/*
 * Keeps a label's lines as one shared array plus per-record overrides, and holds small helpers for
 * the column map, RTF styles, source rows and folder label areas. Reading through a const
 * reference takes the override if there is one, else the shared line; non-const access creates the
 * override. Share folds the overrides into a new shared array, so calling it before copying keeps
 * the copies small.
 */
#include "labels/run_values.h"

#include <utility>

#include "labels/source_row.h"
#include "labels/theme_settings.h"

namespace vellory {

namespace {
const std::shared_ptr<const std::array<BoxLabelLine, kBoxLineCount>>& EmptyLines() {
  static const auto empty = std::make_shared<const std::array<BoxLabelLine, kBoxLineCount>>();
  return empty;
}
}  // namespace

BoxLabelLines::BoxLabelLines() : shared_(EmptyLines()) {}

BoxLabelLines::BoxLabelLines(const BoxLabelLines& other) : shared_(other.shared_) {
  for (size_t i = 0; i < kBoxLineCount; ++i)
    if (other.own_[i]) own_[i] = std::make_unique<BoxLabelLine>(*other.own_[i]);
}

BoxLabelLines& BoxLabelLines::operator=(const BoxLabelLines& other) {
  if (this == &other) return *this;
  shared_ = other.shared_;
  for (size_t i = 0; i < kBoxLineCount; ++i) {
    if (!other.own_[i])
      own_[i].reset();
    else if (own_[i])
      *own_[i] = *other.own_[i];
    else
      own_[i] = std::make_unique<BoxLabelLine>(*other.own_[i]);
  }
  return *this;
}

BoxLabelLine& BoxLabelLines::operator[](size_t i) {
  // Even a read through a non-const object allocates a line here.
  if (!own_[i]) own_[i] = std::make_unique<BoxLabelLine>((*shared_)[i]);
  return *own_[i];
}

void BoxLabelLines::Share() {
  if (OwnLineCount() == 0) return;
  auto lines = std::make_shared<Shared>();
  // as_const picks the reading operator, which creates no own lines. Records copied earlier still
  // hold the old array and don't change.
  for (size_t i = 0; i < kBoxLineCount; ++i) (*lines)[i] = std::as_const(*this)[i];
  shared_ = std::move(lines);
  for (auto& own : own_) own.reset();
}

int BoxLabelLines::OwnLineCount() const {
  int n = 0;
  for (const auto& own : own_) n += own ? 1 : 0;
  return n;
}

void AddColumn(RunValues& values, int16_t field, char letter) {
  // With entry 20 filled, a further column is dropped silently.
  if (values.ColumnMapLast + 1 >= kColumnMapSize) return;
  ColumnMapEntry& e = values.ColumnMap[static_cast<size_t>(++values.ColumnMapLast)];
  e.DataField = field;
  e.ColumnLetter = std::string(1, letter);
  // Needs a capital letter: 'A' is 65, giving 1, and 'Z' gives 26.
  e.ColumnNumber = static_cast<int16_t>(letter - 64);
}

DataFieldStyle MakeDataFieldStyle(bool bold, bool italic) {
  // The trailing space ends the RTF control word, so text after it isn't read as part of it.
  if (bold && italic) return {"\\b\\i ", "\\b0\\i0 "};
  if (bold) return {"\\b ", "\\b0 "};
  if (italic) return {"\\i ", "\\i0 "};
  return {};
}

void ClearSourceRow(SourceRow& row) {
  row.EndOfData = false;
  row.Restricted = false;
  row.BoxOnly = false;
  row.ContainerLine.clear();
  row.Title.clear();
  row.OwnTitle.clear();
  row.ComponentId.clear();
  row.RowRef.clear();
  row.ContainerKey.clear();
  row.SortKey.clear();
  row.TopContainerType.clear();
  row.TopContainerIndicator.clear();
  row.ChildType.clear();
  row.ChildIndicator.clear();
  row.GrandchildType.clear();
  row.GrandchildIndicator.clear();
}

int32_t LabelArea(const FolderLabelSettings& folder, int area) {
  // LabelContents holds three list positions run together; an unchosen one
  // is "-1".
  const std::string& s = folder.LabelContents;
  int index = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    int32_t value;
    if (s[i] == '-') {
      value = -1;
      // Skips the digit after the minus: "-12-1" reads as -1, 2, -1.
      if (i + 1 < s.size()) ++i;
    } else if (s[i] >= '0' && s[i] <= '9') {
      value = s[i] - '0';
    } else {
      continue;
    }
    // A digit above 3 still takes up its position but yields -1.
    if (index == area) return value >= 0 && value <= 3 ? value : -1;
    ++index;
  }
  return -1;
}

}  // namespace vellory

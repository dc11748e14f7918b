// The values a capture of the window derives from a theme for a production
// run: the column map, the RTF codes of the styled data elements, the fifteen
// box-line settings and the box-label records (element 0 is the template).
// Plain data; the window builds them, the engine reads them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vellory {

// Data fields a source column can hold. 0 to 15 are offered by the window;
// 16 to 20 exist only in the map of an ArchivesSpace export workbook, where
// the entry index equals the field's value.
enum DataField : int16_t {
  FieldNone = -1,
  FieldChildType = 0,
  FieldChildIndicator = 1,
  FieldChildCaptionPlusNumber = 2,
  FieldTopContainerType = 3,
  FieldTopContainerIndicator = 4,
  FieldTopContainerCaptionPlusNumber = 5,
  FieldTitlePart1 = 6,
  FieldTitlePart2 = 7,
  FieldTitleExtension = 8,
  FieldBoxTitle1 = 9,
  FieldBoxTitle2 = 10,
  FieldBoxTitle3 = 11,
  FieldGrandchildCaptionPlusNumber = 12,
  FieldGrandchildIndicator = 13,
  FieldGrandchildType = 14,
  FieldRestrictionsFlag = 15,
  FieldDateBegin = 16,
  FieldDateEnd = 17,
  FieldDateExpression = 18,
  FieldHierarchyLevel = 19,
  FieldLevelOfDescription = 20,
};

struct ColumnMapEntry {
  int16_t DataField = FieldNone;  // -1: entry not in use
  std::string ColumnLetter;       // "A" to "Z"; empty when not in use
  int16_t ColumnNumber = 0;       // 1 for "A" to 26 for "Z"
};

constexpr int kColumnMapSize = 21;  // entries 0 to 20

struct DataFieldStyle {
  std::string StyleOn;
  std::string StyleOff;
};

constexpr int kDataFieldStyleCount = 101;  // entries 0 to 100

struct BoxLineSetting {
  std::string Text;        // run-ready: EntitiesToRtf, then bold/italic codes
  std::string LineNumber;  // "1" to "15"
  bool Bold = false;
  bool Italic = false;
};

constexpr int kBoxLineCount = 15;  // lines 0 to 14; 14 is the warning line
constexpr int kWarningLine = 14;

struct BoxLabelLine {
  std::string Text;  // written into the RTF files without escaping
  bool Bold = false;
  bool Italic = false;
  int32_t Color = 0;         // red in the low byte; 0 none
  int32_t WarningColor = 0;  // template line 14: the theme's warning colour
};

// The fifteen lines of a box label, used as an array of lines. A box's
// record starts as a copy of the template's: the lines are kept once, shared
// by every record copied from the same template, and a record holds a line
// of its own only where it was reached through the non-const operator[] (to
// change it). Read through a const reference to leave a line shared.
class BoxLabelLines {
 public:
  BoxLabelLines();
  BoxLabelLines(const BoxLabelLines& other);
  BoxLabelLines& operator=(const BoxLabelLines& other);
  BoxLabelLines(BoxLabelLines&&) noexcept = default;
  BoxLabelLines& operator=(BoxLabelLines&&) noexcept = default;

  const BoxLabelLine& operator[](size_t i) const { return own_[i] ? *own_[i] : (*shared_)[i]; }
  // The record's own line i (a copy of the shared one on first reach).
  BoxLabelLine& operator[](size_t i);
  static constexpr size_t size() { return kBoxLineCount; }

  // Makes the lines as they stand now the shared ones, so that copies taken
  // from here on share them (the template does this before each box is
  // copied from it). References to this object's lines end here.
  void Share();
  // Lines held apart from the shared ones (for tests of the memory use).
  int OwnLineCount() const;

  template <typename Owner, typename Line>
  class Iterator {
   public:
    Iterator(Owner* lines, size_t i) : lines_(lines), i_(i) {}
    Line& operator*() const { return (*lines_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    Owner* lines_;
    size_t i_;
  };
  Iterator<BoxLabelLines, BoxLabelLine> begin() { return {this, 0}; }
  Iterator<BoxLabelLines, BoxLabelLine> end() { return {this, kBoxLineCount}; }
  Iterator<const BoxLabelLines, const BoxLabelLine> begin() const { return {this, 0}; }
  Iterator<const BoxLabelLines, const BoxLabelLine> end() const { return {this, kBoxLineCount}; }

 private:
  using Shared = std::array<BoxLabelLine, kBoxLineCount>;
  std::shared_ptr<const Shared> shared_;
  std::array<std::unique_ptr<BoxLabelLine>, kBoxLineCount> own_;
};

struct BoxLabelRecord {
  BoxLabelLines Lines;
  std::string Identifier;
  std::string TopContainerType;
  std::string TopContainerIndicator;
  std::string SortKey;
  std::string ContainerKey;
  bool IsBlankNumberBox = false;
  bool Deleted = false;
  int16_t LastCaptionLine = 0;
  int32_t BoxTitleLines = 0;
  int32_t BoxTitle1Line = 0;
  int32_t BoxTitle2Line = 0;
  int32_t BoxTitle3Line = 0;
  std::string BoxTitle1;
  std::string BoxTitle2;
  std::string BoxTitle3;
};

// Everything the capture hands the run besides the theme fields.
struct RunValues {
  std::array<ColumnMapEntry, kColumnMapSize> ColumnMap{};              // gColumnMap
  int32_t ColumnMapLast = -1;                                          // gColumnMapLast
  std::array<DataFieldStyle, kDataFieldStyleCount> DataFieldStyles{};  // gDataFieldStyles
  std::array<BoxLineSetting, kBoxLineCount> BoxLineSettings{};         // gBoxLineSettings
  // gBoxLabels: element 0 is the template; 1 .. BoxLabelCount are the boxes.
  // The vector's size is the capacity (grows by 25).
  std::vector<BoxLabelRecord> BoxLabels = std::vector<BoxLabelRecord>(26);
  int32_t BoxLabelCount = 0;                  // gBoxLabelCount
  bool BoxText1Used = false;                  // gBoxText1Used
  bool WarningColorUsed = false;              // gWarningColorUsed
  std::string WarningColorRtf;                // gWarningColorRtf
  std::string LineCodeBefore, LineCodeAfter;  // gLineCodeBefore, gLineCodeAfter
  std::string RepositoryCaption;              // gRepositoryCaption
  std::string BoxResourceName;                // gBoxResourceName
  std::string AsResourceIdentifier;           // gAsResourceIdentifier
  int16_t FolderFirstLabel = 0;               // gFolderFirstLabel (0-based; -1 cancelled)
  int16_t BoxFirstLabel = 0;                  // gBoxFirstLabel
};

// Adds one mapped column to a map (used by the capture and by tests):
// entry ColumnMapLast + 1 with the field and the letter.
void AddColumn(RunValues& values, int16_t field, char letter);

// The RTF codes of one style from bold/italic flags ("\b\i " and "\b0\i0 "
// for both, and so on).
DataFieldStyle MakeDataFieldStyle(bool bold, bool italic);

}  // namespace vellory

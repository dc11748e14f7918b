// One parsed inventory row and the working values of the row parser.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vellory {

// Where the row parser takes its rows from.
enum RowSource : int16_t {
  RowSourceNone = 0,
  RowSourceTextFile = 1,
  RowSourceSpreadsheet = 2,
  RowSourceSortedRows = 3,
};

enum TextSourceKind : int16_t {
  TextSourcePlain = 0,
  TextSourceAsDataFile = 1,  // the ArchivesSpace data file: fixed fields, no header
};

// One inventory row; also the element type of the sorted rows.
struct SourceRow {
  bool EndOfData = false;     // no label data: source exhausted or row not taken
  std::string ContainerLine;  // styled text naming box and folder
  std::string Title;          // folder caption, RTF-ready
  // The row's own title and date at the end of Title, in Title's form, when
  // Title joins the captions of its ancestors before it (empty otherwise): a
  // caption that must be cut gives up its ancestors' text first.
  std::string OwnTitle;
  std::string ComponentId;
  std::string RowRef;  // worksheet row number (worksheet source only)
  bool Restricted = false;
  bool BoxOnly = false;      // a box label but no folder label
  std::string ContainerKey;  // type + ":" + indicator padded to 5 with "0"
  std::string SortKey;
  std::string TopContainerType;
  std::string TopContainerIndicator;
  std::string ChildType;
  std::string ChildIndicator;
  std::string GrandchildType;
  std::string GrandchildIndicator;
  std::string ResourceIdentifier;
  std::string ResourceName;  // styled; replaces the collection title when set
};

// Sets EndOfData, Restricted, BoxOnly false and fields 2 to 15 empty; leaves
// ResourceIdentifier and ResourceName.
void ClearSourceRow(SourceRow& row);

// Working values of one call of the row parser, completed by the container step.
struct RowWorkValues {
  std::string TopIndicator, ChildIndicator, GrandchildIndicator;
  bool ChildColumnPresent = false;
  bool GrandchildColumnPresent = false;
  bool ChildNumberBlank = false;
  bool GrandchildNumberBlank = false;
  std::string TopCaptionPlusNumber, ChildCaptionPlusNumber, GrandchildCaptionPlusNumber;
  int32_t BoxTitleCount = 0;
  std::string BoxTitle1, BoxTitle2, BoxTitle3;
  std::string TitleExtension;
  std::string ContainerLookupKey;
  bool Accepted = false;
  int32_t EmptyRowCount = 0;
};

struct ExportLevel {
  bool Omit = false;
  std::string Text;
};

constexpr int kExportLevelCount = 26;  // depths 0 to 25

// Parser state kept from one call to the next, for one run.
struct RowParserState {
  bool ListParsed = false;
  bool TopContainerWalk = false;
  std::string TopContainerSqlList;
  int32_t ListedTopContainerCount = 0;
  bool FilterActive = false;
  int32_t SortedRowIndex = 0;
  std::string LastProgressText;
  int32_t CurrentLevel = 0;
  std::array<ExportLevel, kExportLevelCount> ExportLevels{};
  std::string TextLine;  // the text source's line being read (its buffer kept from row to row)
};

}  // namespace vellory

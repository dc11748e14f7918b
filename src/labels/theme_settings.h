// The settings of one theme as a production run reads them: the four parts of
// a theme (general, folder labels, box labels, ArchivesSpace options) with
// their enumerations. Fields are named after their theme-file keys and hold
// the run-ready values the window's capture leaves in them (punctuation keys
// with blanks in place of "#", and so on). Plain data; no behaviour.
#pragma once

#include <cstdint>
#include <string>

namespace vellory {

enum ProductionBehavior : int16_t {
  BehaviorSourceFile = 0,
  BehaviorSequentialBoxes = 1,
  BehaviorArchivesSpace = 2,
  BehaviorSortedRows = 3,  // set only during a run, never stored
};

enum ComponentIdPlacement : int32_t {
  ComponentIdIgnore = 0,
  ComponentIdBeforeCaption = 1,
  ComponentIdAfterCaption = 2,
  ComponentIdInSeriesLine = 3,
};

enum SourceInspection : int32_t {
  InspectionNone = 0,
  InspectionWorkbook = 1,
  InspectionAsExport = 2,
};

enum DateRangeStyle : int32_t {
  DateRangeHyphen = 1,
  DateRangeSpacedHyphen = 2,
  DateRangeSlash = 3,
  DateRangeSpacedSlash = 4,
  DateRangeTo = 5,
  DateRangeFromTo = 6,
};

enum CaptionTruncation : int32_t {
  TruncateLeft = 0,
  TruncateRight = 1,
};

enum SeriesSeparator : int32_t {
  SeparateWithBlanks = 0,
  SeparateWithTab = 1,
};

enum FolderLabelArea : int32_t {
  AreaCollectionName = 0,
  AreaFolderCaption = 1,
  AreaSeriesBoxFolder = 2,
  AreaRepository = 3,
};

enum WarningLineMode : int16_t {
  WarningUnset = -1,
  WarningAlways = 0,
  WarningIfRestricted = 1,
  WarningNever = 2,
};

// [General]
struct ThemeGeneralSettings {
  std::string ThemeName = "Default";
  std::string CollectionTitle;          // RTF-ready (converted, bold/italic codes)
  std::string SeriesLabel = "Series ";  // one blank appended when not empty
  std::string SeriesLabelForBoxes;
  std::string SeriesNumber;  // RTF-safe
  std::string SourceFile;
  std::string AsSourceURL;
  std::string AsSourceIdentifier;
  std::string AsSourceEadIdentifier;
  std::string AsOnlyTheseTopContainers;  // expanded list; lookup form after the first row
  std::string ComponentIdentifierCaption;
  bool BoxLabelUCase = true;
  bool FolderLabelUCase = true;
  bool GrandchildLabelUCase = true;
  std::string BoxLabelsOnlyCaption = "Box";
  std::string SourceFileWorksheets = "*";  // "*" + comparison form + "*" ...
  std::string SourceFileWorksheetsAll = "*";
  int32_t SourceFileWorksheetStatus = InspectionNone;
  std::string PrototypeFolder;  // ends in "/"
  std::string OutputFolder;     // ends in "/"
  std::string SourceColumns = "0 B 0 0 A 0 C 0 0 0 0 0 0 0 0 0";
  bool FolderNumberBlank = false;
  bool BoxNumberBlank = false;
  bool GrandchildNumberBlank = false;
  int16_t BoxLabelBlankSpace = 3;
  std::string BaseDataBold = "TFTFFTFFFFFFFF";  // letter k for data-field style k
  std::string BaseDataItalic = "FFFFFFFFFFFFFF";
  std::string DefaultBoxCaption = "Box";
  std::string DefaultFolderCaption = "Folder";
  std::string DefaultGrandchildCaption = "Item";
  bool FolderBlankProduceOnlyBoxLabel = false;
  int16_t UseThisOdbcConnection = 0;
  int32_t ComponentIdentifierOption = ComponentIdIgnore;
  bool TopContainerIsAFolderOption = false;
  std::string TopContainerIsAFolderList = "  ";  // comparison forms, one blank at each end
  std::string GeneralCollectionName;
  int16_t Behavior = BehaviorSourceFile;
  int16_t BoxLabelsFrom = 1;
  int16_t BoxLabelsTo = 15;
  int32_t CollectionEchoLine = 16;  // 0-based box line; -1 or 16: none
  std::string RepositoryName;
};

// [FolderLabels]
struct FolderLabelSettings {
  int32_t DateRangeSeparator = DateRangeTo;
  int32_t TruncationOption = TruncateRight;
  int32_t NoMoreThanThisManyLevels = 5;
  bool CaptionOmitSeries = true;
  bool CaptionOmitSubseries = true;
  int32_t SpaceBetweenOptionFolder = SeparateWithBlanks;
  std::string BoxFolderSeparator = " / ";
  std::string TitleExtensionLead = " (";
  std::string TitleExtensionFollow = ")";
  std::string TitlePart2Lead = ". ";
  std::string TitlePart2Follow;
  bool TitlePart2IsSentence = true;
  std::string FontName;
  int16_t FontSize = 0;
  int16_t PagesPerFile = 10;
  int16_t WindowSize = 1000;         // twips
  int16_t MaximumLineLength = 0;     // twips; set from the folder prototype during a run
  bool IncludeFolderLength = false;  // line-length test mode
  bool LabelFontBold = true;
  bool LabelFontItalic = true;
  int16_t FolderLabelsPerPage = 20;
  std::string TemplateSelection;
  std::string LabelContents = "012";  // FolderLabelArea of top, middle, bottom area
  int16_t SpacesBetween = 1;
};

// [BoxLabels]
struct BoxLabelSettings {
  int32_t SpaceBetweenOptionBox = SeparateWithBlanks;
  std::string FontName;
  int16_t FontSize = 0;
  int16_t VerticalSpace = 30;
  int16_t PagesPerFile = 5;
  int16_t WindowSize = 1000;
  int16_t MaximumLineLength = 0;  // twips
  int16_t BoxLabelsPerPage = 6;
  bool ReviewBoxLabels = false;
  int32_t WarningColor = 0;  // red in the low byte; 0 none
  std::string TemplateSelection;
  int16_t SpacesBetween = 1;
  int16_t WarningLineCondition = WarningUnset;
};

// [ODBC] of the theme file.
struct ArchivesSpaceOptions {
  std::string URL;  // the run's resource identifier
  int16_t EchoRepository = 0;
  int16_t OutputWanted = 0;
  std::string CaptionColumns[3];
  bool Level3OnlyIf = false;
  bool IncludeObjectID = false;
};

struct ThemeSettings {
  ThemeGeneralSettings General;
  FolderLabelSettings FolderLabels;
  BoxLabelSettings BoxLabels;
  ArchivesSpaceOptions AsOptions;
};

// The area (FolderLabelArea) that LabelContents gives the top (0), middle (1)
// or bottom (2) area; -1 when the digit is missing or not 0..3.
int32_t LabelArea(const FolderLabelSettings& folder, int area);

}  // namespace vellory

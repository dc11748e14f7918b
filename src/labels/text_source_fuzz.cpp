// Feeds arbitrary octets to the text source reader, the row parser, the
// container step and the caption routines. The first octet chooses the
// theme's options; the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "labels/caption_rtf.h"
#include "labels/line_breaking.h"
#include "labels/row_parser.h"
#include "labels/run_context.h"
#include "labels/text_source.h"
#include "platform/text_measurer.h"
#include "testing/scripted_ui_port.h"

using namespace vellory;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TextMeasurer measurer;
  if (size == 0) return 0;
  const uint8_t options = data[0];
  std::string_view octets(reinterpret_cast<const char*>(data + 1), size - 1);
  ScriptedUiPort ui;
  ui.RecordProgress = false;
  RunContext run;
  run.Ui = &ui;
  run.Measurer = &measurer;
  ThemeGeneralSettings& g = run.Theme.General;
  g.BoxNumberBlank = options & 0x01;
  g.FolderNumberBlank = options & 0x02;
  g.TopContainerIsAFolderOption = options & 0x04;
  g.TopContainerIsAFolderList = " FOLDER BOX ";
  g.FolderBlankProduceOnlyBoxLabel = options & 0x08;
  run.ComponentIdInSeriesLine = options & 0x10;
  if (options & 0x20) g.AsOnlyTheseTopContainers = "1 2 B_3 * 10";
  g.BoxLabelBlankSpace = static_cast<int16_t>((options & 0x40) ? 32767 : 3);
  if (options & 0x80) {
    run.Source.TextSourceKind = TextSourceAsDataFile;
    run.Source.RowsHaveResourceKey = (options & 0x01) != 0;
    run.Rows.ResourceCaptions["r1"] = "Name\tId";
  } else {
    AddColumn(run.Values, FieldChildType, 'E');
    AddColumn(run.Values, FieldChildIndicator, 'B');
    AddColumn(run.Values, FieldChildCaptionPlusNumber, 'H');
    AddColumn(run.Values, FieldTopContainerType, 'D');
    AddColumn(run.Values, FieldTopContainerIndicator, 'A');
    AddColumn(run.Values, FieldTopContainerCaptionPlusNumber, 'G');
    AddColumn(run.Values, FieldTitlePart1, 'C');
    AddColumn(run.Values, FieldTitlePart2, 'F');
    AddColumn(run.Values, FieldTitleExtension, 'I');
    AddColumn(run.Values, FieldBoxTitle1, 'J');
    AddColumn(run.Values, FieldBoxTitle2, 'K');
    AddColumn(run.Values, FieldGrandchildIndicator, 'L');
    AddColumn(run.Values, FieldRestrictionsFlag, 'Z');
  }
  run.Values.BoxText1Used = true;
  run.Rows.RowIsSeries = true;
  run.Source.RowSource = RowSourceTextFile;
  // A source holding a NUL octet is refused before any row is parsed (the
  // tests show that); with its NULs turned into another control character the
  // same octets still reach the parser.
  std::string text(octets);
  std::replace(text.begin(), text.end(), '\0', '\x01');
  run.Source.TextSource.OpenFromOctets(text);
  if (!PrescanTextSource(run)) return 0;
  measurer.FontName("Calibri");
  measurer.FontSize(11);
  CaptionWrapSettings s;
  s.MaxWidth = 2000;
  s.Adjustment = 300;
  SourceRow row;
  for (int i = 0; i < 2000; ++i) {
    ReadNextSourceRow(run, row);
    std::string caption = row.Title;
    int32_t count = 0, width = 0;
    bool truncated = false;
    WrapCaptionBalanced(measurer, s, caption, count, width, 3, 13, truncated);
    caption = row.Title;
    WrapCaptionGreedy(measurer, s, caption, count, width, 2, 12, truncated);
    (void)TextForMeasuring(row.ContainerLine);
    if (row.EndOfData && run.Source.TextSource.AtEnd()) break;
  }
  // The reader's own texts through the caption routines.
  (void)EntitiesToRtf(octets);
  (void)MarkupToRtf(octets);
  (void)TextForMeasuring(octets);
  return 0;
}

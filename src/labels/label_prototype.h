// One label prototype of the catalog: a label stock laid out in RTF, with its
// page geometry, line widths and fonts. Plain data.
#pragma once

#include <cstdint>
#include <string>

namespace vellory {

struct LabelPrototype {
  int32_t AvailableLabelSpace = 0;                    // folder, twips
  int32_t AvailableLabelSpaceForCaptionAtBottom = 0;  // folder, twips
  int16_t ColumnsPerPage = 0;
  std::string DisplayName;
  int16_t LinesAvailable = 0;
  int16_t LinesAvailableForCaptionAtBottom = 0;
  bool WarningLinePresent = false;
  int16_t LineWidthMinimum = 0;
  int16_t LineWidthMaximum = 0;
  int16_t LineWidthActual = 0;   // twips
  int16_t LineWidthDefault = 0;  // twips
  int16_t LabelsPerPage = 0;
  std::string FileBaseName;
  int16_t FontSize = 0;  // points
  std::string FontName;
  int16_t CaptionFontSize = 0;        // folder, points
  std::string CaptionFontName;        // folder
  int32_t CaptionLinesMaximum = 1;    // box, 1 to 5
  int16_t WarningLabelFontSize = 18;  // box, points
};

}  // namespace vellory

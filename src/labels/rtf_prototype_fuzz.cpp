// Fuzz target for the prototype reader: lines, the font table, the paragraph
// spacing of folder-label markers, the colour table and the marker replacement
// of box labels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "labels/rtf_prototype.h"
#include "text/rtf_escapes.h"

// Drives arbitrary bytes through the steps of a label writer. The font table is read first and
// leaves the reader rewound; each line is then edited and pushed into the held lines, which are
// drained at the end. Results are not compared, so a run fails only by crashing or hanging.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellory;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  PrototypeReader reader;
  reader.OpenBytes(bytes);
  auto upper = [](std::string_view s) {
    std::string u(s);
    for (auto& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return u;
  };
  ReadPrototypeFontTable(reader, "ARIAL", "CALIBRI", upper);
  HeldLines held;
  std::string line;
  int64_t n = 0;
  while (reader.NextLine(line)) {
    size_t c = line.find("{\\colortbl;");
    if (c != std::string::npos)
      ExtendColorTable(line, c, reader, {"\\red255\\green0\\blue0;", "\\red0\\green0\\blue0;"});
    // Searched after the colour table step, which can lengthen the line and shift the marker.
    size_t p = line.find("YerLine1");
    if (p != std::string::npos)
      AdjustParagraphSpacing(line, static_cast<int64_t>(p) + 1, held, (++n % 3) ? SpacingCodes(n) : "");
    // substr makes a copy, as ReplaceMarker's text must not point into the line.
    ReplaceMarker(line, "YerLine1", EscapeRtfData(line.substr(0, 16)));
    ReplaceMarker(line, " YerBottomLine", " x");
    held.Push(std::move(line), [](std::string_view s) { (void)s.size(); });
    line.clear();
  }
  held.Drain([](std::string_view s, int) { (void)s.size(); });
  EscapeRtfData(bytes);
  return 0;
}

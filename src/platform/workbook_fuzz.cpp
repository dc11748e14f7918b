// Fuzz target for the workbook reader. The first byte chooses what the rest
// of the input is:
//   0  a whole .xlsx file (zip damage: headers, sizes, compressed streams);
//   1  the XML of the one worksheet, 2 the shared strings, 3 the styles,
//   4  the workbook part, each put into an otherwise sound workbook (XML
//      damage that a zip's checksums would otherwise hide).
// Every input must end in a workbook read or a WorkbookError; nothing else.
// A worksheet (kind 1) and the shared strings (kind 2) are also read whole,
// without slicing, and both readings must agree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/workbook.h"
#include "testing/workbook_writer.h"

namespace {

using vellory::testing::MakeZip;

const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string Build(int mode, const std::string& part) {
  std::string sheet =
      "<worksheet xmlns=\"" + kMain +
      "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
      "<c r=\"B1\" s=\"1\"><v>45189.5</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>";
  std::string shared = "<sst xmlns=\"" + kMain + "\"><si><t>Box</t></si><si><r><t>a</t></r><r><t>b</t></r></si></sst>";
  std::string styles = "<styleSheet xmlns=\"" + kMain +
                       "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"d mmm yyyy\"/>"
                       "</numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
  std::string workbook = "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel.substr(0, kRel.size() - 1) +
                         "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  if (mode == 1) sheet = part;
  if (mode == 2) shared = part;
  if (mode == 3) styles = part;
  if (mode == 4) workbook = part;
  std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      kRel +
      "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"" +
      kRel +
      "sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"" +
      kRel + "styles\" Target=\"styles.xml\"/></Relationships>";
  return MakeZip({{"xl/workbook.xml", workbook},
                  {"xl/_rels/workbook.xml.rels", rels},
                  {"xl/worksheets/sheet1.xml", sheet},
                  {"xl/sharedStrings.xml", shared},
                  {"xl/styles.xml", styles}},
                 /*store=*/true);
}

}  // namespace

// The cells of the first worksheet as text, or the refusal.
std::string Reading(const std::string& bytes, const vellory::WorkbookLimits& limits) {
  try {
    vellory::Workbook wb = vellory::Workbook::FromBytes(bytes, "fuzz.xlsx", limits);
    if (wb.Sheets().empty()) return "no sheet";
    vellory::Worksheet ws = wb.ReadSheet(0);
    std::string out = std::to_string(ws.CellCount()) + " cells\n";
    for (int64_t r = 1; r <= ws.LastRow() && r <= 200; ++r)
      for (int64_t c = 1; c <= ws.LastColumn() && c <= 50; ++c)
        if (!ws.Cell(r, c).empty())
          out.append(std::to_string(r))
              .append(",")
              .append(std::to_string(c))
              .append("=")
              .append(ws.Cell(r, c))
              .append("\n");
    return out;
  } catch (const vellory::WorkbookError&) {
    return "refused";
  }
}

// Slices of a few rows (or shared strings) against the part read whole: a
// declaration naming another encoding makes the reader parse the whole text
// at once.
void CompareSlicedAndWhole(int mode, const std::string& part) {
  if (part.empty() || part[0] != '<' || part.compare(0, 2, "<?") == 0) return;
  vellory::WorkbookLimits sliced;
  sliced.SliceBytes = 64;
  std::string a = Reading(Build(mode, part), sliced);
  std::string b = Reading(Build(mode, "<?xml version=\"1.0\" encoding=\"x-whole\"?>" + part), {});
  if (a != b) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int mode = data[0] % 5;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (mode == 1 || mode == 2) CompareSlicedAndWhole(mode, rest);
  vellory::WorkbookLimits limits;
  limits.MaxPartBytes = 4 << 20;
  limits.MaxTotalBytes = 16 << 20;
  try {
    vellory::Workbook wb = vellory::Workbook::FromBytes(mode == 0 ? rest : Build(mode, rest), "fuzz.xlsx", limits);
    for (size_t i = 0; i < wb.Sheets().size() && i < 8; ++i) {
      vellory::Worksheet ws = wb.ReadSheet(i);
      size_t total = 0;
      for (int64_t r = 1; r <= ws.LastRow() && r <= 64; ++r)
        for (int64_t c = 1; c <= ws.LastColumn() && c <= 64; ++c) total += ws.Cell(r, c).size();
      total += wb.Cell(i, "A1").size();
      if (total == static_cast<size_t>(-1)) return 1;
    }
  } catch (const vellory::WorkbookError& e) {
    if (e.what()[0] == '\0') __builtin_trap();  // a refusal always says why
  }
  return 0;
}

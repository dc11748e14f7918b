// Test helpers for the workbook reader: zip archives and small workbooks made
// in memory from literal parts. Used by the workbook tests, benchmark and fuzz
// target only; the program never includes it.
#pragma once

#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vellory::testing {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// A zip archive holding the entries in order (deflated, or stored).
inline std::string MakeZip(const ZipEntries& entries, bool store = false) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!out) throw std::runtime_error("zip_source_buffer_create failed");
  zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
  if (!z) {
    zip_source_free(out);
    throw std::runtime_error("zip_open_from_source failed");
  }
  zip_source_keep(out);
  for (const auto& [name, data] : entries) {
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    zip_int64_t i = s ? zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (i < 0) {
      if (s) zip_source_free(s);
      zip_discard(z);
      zip_source_free(out);
      throw std::runtime_error("zip_file_add failed");
    }
    if (store) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    zip_source_free(out);
    throw std::runtime_error("zip_close failed");
  }
  std::string bytes;
  zip_stat_t st;
  if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
    bytes.resize(st.size);
    zip_int64_t n = zip_source_read(out, bytes.data(), st.size);
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    zip_source_close(out);
  }
  zip_source_free(out);
  return bytes;
}

inline const char* kSheetMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// workbook.xml listing sheets named names[i] with relationship "rIdS<i+1>".
inline std::string WorkbookXml(const std::vector<std::string>& names, const std::string& pr = "") {
  std::string x = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kSheetMainNs +
                  "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" + pr +
                  "<sheets>";
  for (size_t i = 0; i < names.size(); ++i)
    x += "<sheet name=\"" + names[i] + "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rIdS" +
         std::to_string(i + 1) + "\"/>";
  return x + "</sheets></workbook>";
}

// A workbook of one or more worksheets given as their <sheetData> content,
// with optional shared strings (the <si> items), styles (the styleSheet
// content) and workbook properties (a <workbookPr .../> element).
// Sheets are named "Sheet1", "Sheet2", ... unless names are given.
inline std::string MinimalWorkbook(const std::vector<std::string>& sheet_data, const std::string& shared_items = "",
                                   const std::string& styles = "", const std::string& workbook_pr = "",
                                   const std::vector<std::string>& sheet_names = {},
                                   const std::string& application = "") {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::vector<std::string> names;
  std::string wb_rels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  ZipEntries parts;
  for (size_t i = 0; i < sheet_data.size(); ++i) {
    names.push_back(i < sheet_names.size() ? sheet_names[i] : "Sheet" + std::to_string(i + 1));
    wb_rels += "<Relationship Id=\"rIdS" + std::to_string(i + 1) + "\" Type=\"" + rel +
               "worksheet\" Target=\"worksheets/sheet" + std::to_string(i + 1) + ".xml\"/>";
    parts.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                     std::string("<?xml version=\"1.0\"?><worksheet xmlns=\"") + kSheetMainNs + "\"><sheetData>" +
                         sheet_data[i] + "</sheetData></worksheet>"});
  }
  if (!shared_items.empty()) {
    wb_rels += "<Relationship Id=\"rIdSST\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.push_back({"xl/sharedStrings.xml", std::string("<?xml version=\"1.0\"?><sst xmlns=\"") + kSheetMainNs +
                                                 "\">" + shared_items + "</sst>"});
  }
  if (!styles.empty()) {
    wb_rels += "<Relationship Id=\"rIdST\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
    parts.push_back({"xl/styles.xml", std::string("<?xml version=\"1.0\"?><styleSheet xmlns=\"") + kSheetMainNs +
                                          "\">" + styles + "</styleSheet>"});
  }
  wb_rels += "</Relationships>";
  ZipEntries entries = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
       "Id=\"rId1\" Type=\"" +
           rel + "officeDocument\" Target=\"xl/workbook.xml\"/>" +
           (application.empty()
                ? std::string()
                : "<Relationship Id=\"rId2\" Type=\"" + rel + "extended-properties\" Target=\"docProps/app.xml\"/>") +
           "</Relationships>"},
      {"xl/workbook.xml", WorkbookXml(names, workbook_pr)},
      {"xl/_rels/workbook.xml.rels", wb_rels},
  };
  // The extended properties that name the application that wrote it.
  if (!application.empty())
    entries.push_back({"docProps/app.xml",
                       "<?xml version=\"1.0\"?><Properties xmlns=\"http://schemas.openxmlformats.org/"
                       "officeDocument/2006/extended-properties\"><Application>" +
                           application + "</Application></Properties>"});
  entries.insert(entries.end(), parts.begin(), parts.end());
  return MakeZip(entries);
}

// The <sheetData> content of rows of cells: a cell that is a whole number
// is written as a number, any other non-empty cell as an inline string (XML
// special characters escaped), an empty one not at all.
inline std::string SheetRows(const std::vector<std::vector<std::string>>& rows) {
  std::string x;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string row;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& v = rows[r][c];
      if (v.empty()) continue;
      std::string ref;
      for (size_t n = c + 1; n > 0; n = (n - 1) / 26) ref.insert(ref.begin(), static_cast<char>('A' + (n - 1) % 26));
      ref += std::to_string(r + 1);
      bool number = v.size() < 15 && v.find_first_not_of("0123456789") == std::string::npos;
      if (number) {
        row += "<c r=\"" + ref + "\"><v>" + v + "</v></c>";
      } else {
        std::string esc;
        for (char ch : v) {
          if (ch == '&')
            esc += "&amp;";
          else if (ch == '<')
            esc += "&lt;";
          else if (ch == '>')
            esc += "&gt;";
          else
            esc += ch;
        }
        row += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + esc + "</t></is></c>";
      }
    }
    if (!row.empty()) x += "<row r=\"" + std::to_string(r + 1) + "\">" + row + "</row>";
  }
  return x;
}

}  // namespace vellory::testing

/*
 * Fills cells of one worksheet in a copy of a template package. WriteWorkbookFromTemplate finds
 * the sheet's part through Workbook, checks and sorts the requested cells, and edits the parsed
 * sheet tree in place with PutCell, which relies on rows and cells standing in ascending order.
 * The edited parts are gathered as text in a map from part name to bytes, and CopiedPackage builds
 * the new package in memory from that map and the still open template. The output path is touched
 * last, so an error in any earlier step leaves it as it was.
 */
#include "platform/workbook_writer.h"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <sstream>

#include <pugixml.hpp>

#include "platform/atomic_file.h"

namespace vellory {

namespace {

std::string_view LocalName(const char* name) {
  std::string_view n(name);
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Looks at direct children and skips text nodes. Without a match the result is a null node, which
// tests false, so callers can check it with a plain if.
pugi::xml_node Child(pugi::xml_node parent, std::string_view local) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
  return {};
}

// The element name with the parent's prefix ("x:row" when the sheet uses "x:").
std::string Named(pugi::xml_node like, std::string_view local) {
  // New elements must share their parent's namespace: under "x:row" the name "c" becomes "x:c",
  // under "row" it stays "c".
  std::string_view n(like.name());
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? std::string(local)
                                         : std::string(n.substr(0, colon + 1)) + std::string(local);
}

struct ZipCloser {
  // Discarding closes the archive without writing anything back, so the template stays unchanged
  // on every way out.
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};

std::string ReadEntry(zip_t* z, const std::string& name, const std::string& display) {
  zip_stat_t st;
  zip_stat_init(&st);
  // The size from the directory entry fixes the buffer length below, and a read that gives fewer
  // bytes counts as a failure, so a cut-off part is not passed on.
  if (zip_stat(z, name.c_str(), 0, &st) != 0)
    throw WorkbookError("The workbook " + display + " has no part " + name + ".");
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen(z, name.c_str(), 0), zip_fclose);
  if (!f) throw WorkbookError("The part " + name + " of the workbook " + display + " cannot be read.");
  std::string bytes(static_cast<size_t>(st.size), '\0');
  const zip_int64_t n = zip_fread(f.get(), bytes.data(), st.size);
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size)
    throw WorkbookError("The part " + name + " of the workbook " + display + " cannot be read.");
  return bytes;
}

std::string Save(const pugi::xml_document& doc) {
  std::ostringstream out;
  // Raw format adds no indentation. Extra blanks between elements could otherwise become part of
  // the content.
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Whitespace-only text is kept because it can be a real value, such as a run holding one blank;
// the default parse drops it. The XML declaration is kept in the tree so that it is saved again.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration;

int64_t RowOf(pugi::xml_node row, int64_t previous) {
  // The reference is optional: after a row with r="5", a row without one is row 6. The caller
  // passes 0 before the first row, which makes that one row 1.
  const pugi::xml_attribute r = row.attribute("r");
  return r ? r.as_llong() : previous + 1;
}

int64_t ColumnOf(pugi::xml_node cell, int64_t previous) {
  int64_t row = 0, column = 0;
  const pugi::xml_attribute r = cell.attribute("r");
  // Just the column is used; the row part of the reference is parsed and ignored. A missing or
  // unreadable reference counts on from the cell before, as for rows.
  if (r && ParseCellAddress(r.value(), row, column)) return column;
  return previous + 1;
}

// Sets the cell's content to the value; true when a formula went with it.
bool SetCell(pugi::xml_node c, const CellValue& v) {
  bool had_formula = false;
  // The old content goes first, whatever its kind, and a formula is noted on the way because its
  // removal makes the calculation chain stale.
  while (pugi::xml_node k = c.first_child()) {
    if (k.type() == pugi::node_element && LocalName(k.name()) == "f") had_formula = true;
    c.remove_child(k);
  }
  // The type belongs to the old content. Other attributes stay, among them the style.
  c.remove_attribute("t");
  switch (v.Type) {
    case CellType::Text: {
      c.append_attribute("t") = "inlineStr";
      pugi::xml_node t = c.append_child(Named(c, "is").c_str()).append_child(Named(c, "t").c_str());
      // XML readers may strip blanks at the ends of a text, so " a" or a text with a line break is
      // marked to be kept as it is.
      if (!v.Value.empty() &&
          (v.Value.front() == ' ' || v.Value.back() == ' ' || v.Value.find_first_of("\t\n\r") != std::string::npos))
        t.append_attribute("xml:space") = "preserve";
      t.append_child(pugi::node_pcdata).set_value(v.Value.c_str());
      break;
    }
    case CellType::Number:
      // The number goes in with the caller's own digits, so "2.50" is not rounded or reformatted.
      c.append_child(Named(c, "v").c_str()).append_child(pugi::node_pcdata).set_value(v.Value.c_str());
      break;
    case CellType::Boolean:
      c.append_attribute("t") = "b";
      // CheckValue has already refused anything but TRUE and FALSE, so the else case here is
      // FALSE.
      c.append_child(Named(c, "v").c_str()).append_child(pugi::node_pcdata).set_value(v.Value == "TRUE" ? "1" : "0");
      break;
  }
  return had_formula;
}

void CheckValue(const CellValue& v) {
  if (v.Type == CellType::Number) {
    char* end = nullptr;
    const double d = std::strtod(v.Value.c_str(), &end);
    // The whole text must be used up, so "12a" fails, and overflow such as "1e999" fails as not
    // finite. strtod skips leading blanks, so " 12" would pass without the search for blanks.
    if (v.Value.empty() || end != v.Value.c_str() + v.Value.size() || !std::isfinite(d) ||
        v.Value.find_first_of(" \t") != std::string::npos)
      throw WorkbookError("The value \"" + v.Value + "\" for cell " + v.Address + " is not a number.");
  } else if (v.Type == CellType::Boolean && v.Value != "TRUE" && v.Value != "FALSE") {
    throw WorkbookError("The value \"" + v.Value + "\" for cell " + v.Address + " is not TRUE or FALSE.");
  }
}

// A cell to write, at its row and column.
struct Target {
  int64_t Row, Column;
  // Points into the caller's vector, which must outlive the targets and not be resized meanwhile.
  const CellValue* Value;
};

// The cells in row and column order, each address and value checked.
std::vector<Target> SortedTargets(const std::vector<CellValue>& cells) {
  std::vector<Target> targets;
  for (const CellValue& v : cells) {
    Target t{0, 0, &v};
    if (!ParseCellAddress(v.Address, t.Row, t.Column))
      throw WorkbookError("\"" + v.Address + "\" is not a cell address.");
    CheckValue(v);
    targets.push_back(t);
  }
  // Stable, so two values for one address keep the caller's order: the second is written later and
  // replaces the first.
  std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
  });
  return targets;
}

// Writes one cell into the sheet's data, its row and the cell found or
// inserted in their order; true when a formula went with the old content.
bool PutCell(pugi::xml_node data, const Target& t) {
  // The row: found, or inserted before the first row below it.
  pugi::xml_node row, before;
  int64_t r = 0;
  // The search stops at the first row past the target. With rows 2 and 5 and target 3, it stops at
  // 5 and the new row goes before it. With no later row, the new one is appended.
  for (pugi::xml_node n = data.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element || LocalName(n.name()) != "row") continue;
    r = RowOf(n, r);
    if (r == t.Row) {
      row = n;
      break;
    }
    if (r > t.Row) {
      before = n;
      break;
    }
  }
  if (!row) {
    const std::string name = Named(data, "row");
    row = before ? data.insert_child_before(name.c_str(), before) : data.append_child(name.c_str());
    row.append_attribute("r") = static_cast<long long>(t.Row);
  }
  pugi::xml_node cell, cell_before;
  int64_t c = 0;
  for (pugi::xml_node n = row.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element || LocalName(n.name()) != "c") continue;
    // Cells without a reference still advance the count, so the position stays right for the cells
    // after them.
    c = ColumnOf(n, c);
    if (c == t.Column) {
      cell = n;
      break;
    }
    if (c > t.Column) {
      cell_before = n;
      break;
    }
  }
  if (!cell) {
    const std::string name = Named(row, "c");
    cell = cell_before ? row.insert_child_before(name.c_str(), cell_before) : row.append_child(name.c_str());
    // An explicit reference is needed since the new cell may follow a gap: column 2 in row 6 gets
    // "B6".
    cell.append_attribute("r") = (ColumnLetters(t.Column) + std::to_string(t.Row)).c_str();
  }
  const bool formula_removed = SetCell(cell, *t.Value);
  // A row's span hint must cover its cells, or go.
  row.remove_attribute("spans");
  return formula_removed;
}

// The sheet's dimension widened to the last row and column written.
void WidenDimension(pugi::xml_node root, int64_t max_row, int64_t max_column) {
  pugi::xml_node dim = Child(root, "dimension");
  if (!dim) return;
  std::string ref = dim.attribute("ref").value();
  int64_t r1 = 1, c1 = 1, r2 = 1, c2 = 1;
  const size_t colon = ref.find(':');
  // A single-cell reference has no colon, so this takes the whole text. An unreadable start falls
  // back to A1.
  if (!ParseCellAddress(ref.substr(0, colon), r1, c1)) r1 = c1 = 1;
  if (colon == std::string::npos || !ParseCellAddress(ref.substr(colon + 1), r2, c2)) {
    r2 = r1;
    c2 = c1;
  }
  // The end only grows: "B2:D4" with a last write in row 10 and column 3 becomes "B2:D10".
  r2 = std::max(r2, max_row);
  c2 = std::max(c2, max_column);
  const std::string nref = ColumnLetters(c1) + std::to_string(r1) + ":" + ColumnLetters(c2) + std::to_string(r2);
  dim.attribute("ref").set_value(nref.c_str());
}

// When a formula went: the calculation chain is dropped (its name returned)
// and its entries in the content types and relationships go, their parts
// put into `replaced`. "" when the template has no chain.
std::string DropCalculationChain(zip_t* in, const std::string& display, std::map<std::string, std::string>& replaced) {
  if (zip_name_locate(in, "xl/calcChain.xml", 0) < 0) return "";
  for (const char* name : {"[Content_Types].xml", "xl/_rels/workbook.xml.rels"}) {
    if (zip_name_locate(in, name, 0) < 0) continue;
    pugi::xml_document doc;
    const std::string bytes = ReadEntry(in, name, display);
    if (!doc.load_buffer(bytes.data(), bytes.size(), kParse)) continue;
    pugi::xml_node top = doc.document_element();
    for (pugi::xml_node n = top.first_child(); n;) {
      // Taken before the removal, since a removed node can no longer lead to its sibling.
      pugi::xml_node next = n.next_sibling();
      const std::string target =
          n.attribute("PartName") ? n.attribute("PartName").value() : n.attribute("Target").value();
      // A substring match, because the content types give a full part name while the relationship
      // target may be relative. Entries with neither attribute do not match and stay.
      if (target.find("calcChain.xml") != std::string::npos) top.remove_child(n);
      n = next;
    }
    replaced[name] = Save(doc);
  }
  return "xl/calcChain.xml";
}

// The bytes of a copy of the template's package, with the replaced parts
// in place of theirs and the dropped part left out.
std::string CopiedPackage(zip_t* in, const std::filesystem::path& output,
                          const std::map<std::string, std::string>& replaced, const std::string& dropped) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!buffer) throw WorkbookError("The workbook " + output.string() + " cannot be written.");
  zip_t* outz = zip_open_from_source(buffer, ZIP_TRUNCATE, &zerr);
  if (!outz) {
    zip_source_free(buffer);
    throw WorkbookError("The workbook " + output.string() + " cannot be written.");
  }
  // The archive releases its own reference to the buffer when it closes. This second one keeps the
  // finished bytes readable afterwards, and each later path must free it.
  zip_source_keep(buffer);
  // Always throws, so code after a call may rely on the check. It discards outz and therefore may
  // be used only until zip_close succeeds.
  auto fail = [&](const std::string& why) {
    zip_discard(outz);
    zip_source_free(buffer);
    throw WorkbookError("The workbook " + output.string() + " cannot be written: " + why + ".");
  };
  const zip_int64_t entries = zip_get_num_entries(in, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const char* raw = zip_get_name(in, static_cast<zip_uint64_t>(i), 0);
    if (!raw) fail("a part of the template has no name");
    const std::string name(raw);
    if (name == dropped) continue;
    zip_source_t* src = nullptr;
    auto it = replaced.find(name);
    // Neither kind of source copies its data here: the strings in `replaced` and the template
    // archive are read during zip_close and must stay alive and unchanged until then.
    if (it != replaced.end())
      src = zip_source_buffer(outz, it->second.data(), it->second.size(), 0);
    else
      src = zip_source_zip(outz, in, static_cast<zip_uint64_t>(i), 0, 0, -1);
    if (!src) fail("the part " + name + " cannot be copied");
    // On success the archive owns src; on failure it is still ours to free.
    const zip_int64_t added = zip_file_add(outz, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (added < 0) {
      zip_source_free(src);
      fail("the part " + name + " cannot be copied");
    }
    if (it != replaced.end()) zip_set_file_compression(outz, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(outz) != 0) fail(zip_strerror(outz));
  std::string bytes;
  zip_stat_t st;
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(static_cast<size_t>(st.size));
    const zip_int64_t n = zip_source_read(buffer, bytes.data(), st.size);
    // A failed stat, open or read leaves bytes empty, which is reported below once the buffer has
    // been freed.
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  if (bytes.empty()) throw WorkbookError("The workbook " + output.string() + " cannot be written.");
  return bytes;
}

}  // namespace

void WriteWorkbookFromTemplate(const std::filesystem::path& template_path, const std::filesystem::path& output,
                               std::string_view sheet_name, const std::vector<CellValue>& cells) {
  const std::string display = template_path.string();
  Workbook book = Workbook::Open(template_path);
  const std::optional<size_t> index = book.FindSheet(sheet_name);
  if (!index)
    throw WorkbookError("The workbook " + display + " has no worksheet named \"" + std::string(sheet_name) + "\".");
  const std::string part = book.Sheets()[*index].Part;
  // Bad addresses and values are refused here, before the template's archive is opened.
  const std::vector<Target> targets = SortedTargets(cells);

  int err = 0;
  std::unique_ptr<zip_t, ZipCloser> in(zip_open(template_path.c_str(), ZIP_RDONLY, &err));
  if (!in) throw WorkbookError("The workbook " + display + " cannot be opened.");

  pugi::xml_document sheet;
  const std::string sheet_bytes = ReadEntry(in.get(), part, display);
  if (!sheet.load_buffer(sheet_bytes.data(), sheet_bytes.size(), kParse))
    throw WorkbookError("The worksheet \"" + std::string(sheet_name) + "\" of " + display + " is damaged.");
  pugi::xml_node root = sheet.document_element();
  pugi::xml_node data = Child(root, "sheetData");
  if (!data) throw WorkbookError("The worksheet \"" + std::string(sheet_name) + "\" of " + display + " is damaged.");

  bool formula_removed = false;
  int64_t max_row = 0, max_column = 0;
  for (const Target& t : targets) {
    max_row = std::max(max_row, t.Row);
    max_column = std::max(max_column, t.Column);
    // PutCell stands on the left so that it runs for every target; the other way round, the first
    // removed formula would stop all later writes.
    formula_removed = PutCell(data, t) || formula_removed;
  }
  if (!targets.empty()) WidenDimension(root, max_row, max_column);

  // Parts replaced in the copy: the sheet and, when a formula went, the
  // calculation chain with its entries in the content types and relationships.
  std::map<std::string, std::string> replaced;
  replaced[part] = Save(sheet);
  // Must come before CopiedPackage, as it adds its edited parts to `replaced`.
  const std::string dropped = formula_removed ? DropCalculationChain(in.get(), display, replaced) : std::string();
  const std::string bytes = CopiedPackage(in.get(), output, replaced, dropped);
  std::string error;
  if (!AtomicWriteFile(output, bytes, kOutputFileMode, &error, LinkPolicy::ReplaceName))
    throw WorkbookError("The workbook " + output.string() + " cannot be written: " + error);
}

}  // namespace vellory

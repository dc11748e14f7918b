// The workbook reader's interface: opening a workbook (the file, its zip
// archive, the workbook part with its sheet list, the shared strings and the
// styles) and reading its worksheets. The steps live beside it:
//   workbook_package    zip container, size limits, relationships
//   workbook_xml        XML lookups by local name, slicing large parts
//   workbook_shared_strings  string text and the shared strings
//   workbook_cell_values     a cell's text: numbers, booleans, dates
//   workbook_rows       a worksheet part's rows and cells
//   workbook_worksheet  the Worksheet in memory and cell addresses
#include <cerrno>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <utility>

#include "platform/workbook.h"
#include "platform/workbook_cell_values.h"
#include "platform/workbook_package.h"
#include "platform/workbook_rows.h"
#include "platform/workbook_shared_strings.h"

namespace vellory {

using workbook_detail::AppendCellString;
using workbook_detail::Attr;
using workbook_detail::CellValueContext;
using workbook_detail::Child;
using workbook_detail::Is;
using workbook_detail::Quoted;
using workbook_detail::ReadWorksheet;
using workbook_detail::SizeText;
using workbook_detail::WorkbookPackage;

struct Workbook::Impl {
  WorkbookPackage Package;
  std::vector<WorksheetInfo> Sheets;
  CellValueContext Cells;
  std::optional<size_t> CachedIndex;
  Worksheet Cached;

  // Finds the workbook part, reads the sheet list and the date system, then
  // the shared strings and the styles.
  void Load();
};

void Workbook::Impl::Load() {
  // The main part, from the package relationships (or where it usually is).
  std::string main_part;
  std::string app_part;
  for (auto& [id, rel] : Package.ReadRelationships("")) {
    (void)id;
    if (rel.Type.ends_with("/officeDocument")) main_part = rel.Target;
    if (rel.Type.ends_with("/extended-properties")) app_part = rel.Target;
  }
  if (main_part.empty() || !Package.HasEntry(main_part)) main_part = "xl/workbook.xml";
  std::optional<std::string> wb_xml = Package.ReadPart(main_part);
  if (!wb_xml) {
    if (Package.HasEntry("EncryptedPackage")) Package.Encrypted();
    if (Package.HasEntry("xl/workbook.bin"))
      throw WorkbookError("The file " + Quoted(Package.Name) +
                          " is a binary workbook (.xlsb), not an .xlsx workbook. Save it as an Excel "
                          "workbook (.xlsx) and try again.");
    throw WorkbookError("The file " + Quoted(Package.Name) + " is not an .xlsx workbook: it holds no workbook part.");
  }
  if (main_part.ends_with(".bin"))
    throw WorkbookError("The file " + Quoted(Package.Name) + " is a binary workbook (.xlsb), not an .xlsx workbook.");

  auto rels = Package.ReadRelationships(main_part);
  pugi::xml_document doc;
  Package.ParseXml(*wb_xml, doc, main_part);
  pugi::xml_node root = doc.document_element();
  if (!Is(root, "workbook")) Package.Damaged("the part " + Quoted(main_part) + " holds no workbook");
  if (pugi::xml_node pr = Child(root, "workbookPr")) {
    const char* d = Attr(pr, "date1904");
    Cells.Date1904 = d && (std::string_view(d) == "1" || std::string_view(d) == "true");
  }
  if (pugi::xml_node list = Child(root, "sheets")) {
    for (pugi::xml_node s = list.first_child(); s; s = s.next_sibling()) {
      if (!Is(s, "sheet")) continue;
      const char* nm = Attr(s, "name");
      const char* rid = Attr(s, "id", true);
      if (!rid) rid = Attr(s, "id");
      if (!nm || !rid) Package.Damaged("a sheet of the workbook has no name or no part");
      auto it = rels.find(rid);
      if (it == rels.end()) Package.Damaged("the sheet " + Quoted(nm) + " has no part");
      const std::string& type = it->second.Type;
      if (!type.ends_with("/worksheet")) continue;  // chart, dialog and macro sheets
      const char* state = Attr(s, "state");
      WorksheetInfo info;
      AppendCellString(info.Name, nm);
      info.Hidden = state && std::string_view(state) != "visible";
      info.Part = it->second.Target;
      Sheets.push_back(std::move(info));
    }
  }
  // Which application wrote the workbook decides how its early serials count.
  if (!app_part.empty()) Cells.LoadApplication(Package, app_part);
  for (auto& [id, rel] : rels) {
    (void)id;
    if (rel.Type.ends_with("/sharedStrings"))
      Cells.Shared.Load(Package, rel.Target);
    else if (rel.Type.ends_with("/styles"))
      Cells.LoadStyles(Package, rel.Target);
  }
}

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::Open(const std::filesystem::path& path, const WorkbookLimits& limits) {
  std::string name = path.string();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw WorkbookError("The workbook " + Quoted(name) + " cannot be opened: it is a folder.");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    int err = errno;
    throw WorkbookError("The workbook " + Quoted(name) +
                        " cannot be opened: " + (err ? std::strerror(err) : "it cannot be read") + ".");
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) throw WorkbookError("The workbook " + Quoted(name) + " cannot be opened: it cannot be read.");
  if (size > limits.MaxFileBytes)
    throw WorkbookError("The workbook " + Quoted(name) + " is too large to read (more than " +
                        SizeText(limits.MaxFileBytes) + ").");
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0 && !in.read(bytes.data(), size))
    throw WorkbookError("The workbook " + Quoted(name) + " cannot be opened: it cannot be read.");
  return FromBytes(std::move(bytes), name, limits);
}

Workbook Workbook::FromBytes(std::string bytes, std::string_view display_name, const WorkbookLimits& limits) {
  auto impl = std::make_unique<Impl>();
  impl->Package.Name = std::string(display_name);
  impl->Package.Limits = limits;
  impl->Package.Bytes = std::move(bytes);
  impl->Package.OpenArchive();
  impl->Load();
  return Workbook(std::move(impl));
}

const std::vector<WorksheetInfo>& Workbook::Sheets() const { return impl_->Sheets; }

std::optional<size_t> Workbook::FindSheet(std::string_view name) const {
  for (size_t i = 0; i < impl_->Sheets.size(); ++i)
    if (impl_->Sheets[i].Name == name) return i;
  return std::nullopt;
}

Worksheet Workbook::ReadSheet(size_t index) const {
  if (index >= impl_->Sheets.size()) throw std::out_of_range("Workbook::ReadSheet: no such worksheet");
  return ReadWorksheet(impl_->Package, impl_->Cells, impl_->Sheets[index]);
}

std::string Workbook::Cell(size_t sheet, std::string_view address) {
  if (impl_->CachedIndex != sheet) {
    impl_->Cached = ReadSheet(sheet);
    impl_->CachedIndex = sheet;
  }
  return std::string(impl_->Cached.Cell(address));
}

const std::string& Workbook::DisplayName() const { return impl_->Package.Name; }

}  // namespace vellory

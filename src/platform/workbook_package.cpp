/*
 * Serves the parts of a zip archive held in memory as strings or parsed XML, and turns each
 * failure into a WorkbookError. OpenArchive has to succeed first, since lookups go through the
 * handle it stores; that handle reads from Bytes without copying, so Bytes must stay unchanged and
 * in place while the archive is open. Limits apply in stages: file size and entry count on
 * opening, declared sizes before inflating, and text size before an XML tree is built.
 * ReadRelationships combines the stages and yields names that ReadPart can look up. The reporting
 * helpers always throw, and the code after their calls relies on that.
 */
#include "platform/workbook_package.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/ascii.h"

namespace vellory::workbook_detail {

namespace {

// Compound files store their stream names in UTF-16, low byte first, so each ASCII letter is
// searched for with a zero byte after it.
bool ContainsUtf16Name(std::string_view bytes, std::string_view ascii) {
  std::string wide;
  for (char c : ascii) {
    wide += c;
    wide += '\0';
  }
  return bytes.find(wide) != std::string_view::npos;
}

// Folder of a part name, with its closing "/" ("xl/workbook.xml" -> "xl/").
std::string PartFolder(std::string_view part) {
  size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and an empty name gives "_rels/.rels", the
// relationships of the package itself.
std::string RelsPartOf(std::string_view part) {
  size_t slash = part.rfind('/');
  std::string folder = slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
  std::string file(slash == std::string_view::npos ? part : part.substr(slash + 1));
  return folder + "_rels/" + file + ".rels";
}

// Resolves a relationship target against the folder of its source part.
std::string ResolveTarget(std::string_view folder, std::string_view target) {
  std::string decoded;
  for (size_t i = 0; i < target.size(); ++i) {
    // Escapes are decoded before the path is split, so an encoded slash separates folders like a
    // plain one. A "%" without two hex digits after it is kept as it is.
    if (target[i] == '%' && i + 2 < target.size() && HexDigitValue(target[i + 1]) >= 0 &&
        HexDigitValue(target[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigitValue(target[i + 1]) * 16 + HexDigitValue(target[i + 2]));
      i += 2;
    } else {
      decoded += target[i] == '\\' ? '/' : target[i];
    }
  }
  // A leading slash means the target starts at the archive's root, so the source part's folder is
  // left out.
  std::string path = !decoded.empty() && decoded[0] == '/' ? decoded.substr(1) : std::string(folder) + decoded;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string seg = path.substr(start, slash - start);
    if (seg == "..") {
      // "xl/" with "../customXml/item1.xml" gives "customXml/item1.xml". At the root there is
      // nothing to remove, so extra ".." segments cannot climb above the archive.
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = slash + 1;
  }
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += '/';
    out += p;
  }
  return out;
}

}  // namespace

std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

std::string SizeText(int64_t bytes) {
  // Whole megabytes are printed without a decimal: 268435456 gives "256 MB", 1572864 gives "1.5
  // MB", and anything below one megabyte is given in bytes.
  if (bytes >= (int64_t{1} << 20) && bytes % (int64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (int64_t{1} << 20)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return buf;
  }
  return std::to_string(bytes) + " bytes";
}

void WorkbookPackage::OpenArchive() {
  if (static_cast<int64_t>(Bytes.size()) > Limits.MaxFileBytes)
    throw WorkbookError("The workbook " + Quoted(Name) + " is too large to read (more than " +
                        SizeText(Limits.MaxFileBytes) + ").");
  if (Bytes.empty()) throw WorkbookError("The file " + Quoted(Name) + " is not an .xlsx workbook: it is empty.");

  // An encrypted workbook is an OLE compound file holding the encrypted
  // package; so is a binary workbook of the older format.
  static const char kOle[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  // The length is passed explicitly to leave out the literal's closing zero byte. Encryption is
  // tested before the general message, because both kinds of file start with this signature.
  if (Bytes.starts_with(std::string_view(kOle, 8))) {
    if (ContainsUtf16Name(Bytes, "EncryptionInfo") || ContainsUtf16Name(Bytes, "EncryptedPackage")) Encrypted();
    throw WorkbookError("The file " + Quoted(Name) +
                        " is not an .xlsx workbook: it is an older binary Office file (such as an Excel "
                        "97-2003 .xls workbook). Save it as an Excel workbook (.xlsx) and try again.");
  }

  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer, which remains the property of Bytes.
  zip_source_t* src = zip_source_buffer_create(Bytes.data(), Bytes.size(), 0, &err);
  if (!src) {
    zip_error_fini(&err);
    throw WorkbookError("The workbook " + Quoted(Name) + " cannot be opened: out of memory.");
  }
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!z) {
    // The code and the message are copied out before zip_error_fini, which releases what the
    // message may point to. A failed open leaves the source with the caller, so it is freed here;
    // after a successful open the archive owns it.
    int code = zip_error_code_zip(&err);
    std::string why = zip_error_strerror(&err);
    zip_source_free(src);
    zip_error_fini(&err);
    if (code == ZIP_ER_NOZIP) throw WorkbookError("The file " + Quoted(Name) + " is not an .xlsx workbook.");
    if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD) Encrypted();
    Damaged("its zip archive cannot be read (" + why + ")");
  }
  zip_error_fini(&err);
  // zip_ takes the archive over before the entry count is checked, so the throw below does not
  // leave it without an owner.
  zip_.reset(z);
  zip_int64_t entries = zip_get_num_entries(z, 0);
  if (entries < 0 || entries > Limits.MaxEntries)
    throw WorkbookError("The workbook " + Quoted(Name) + " cannot be read safely: it holds more than " +
                        std::to_string(Limits.MaxEntries) + " parts.");
}

bool WorkbookPackage::HasEntry(const std::string& part) const {
  // Case is ignored here as in ReadPart, so both find the same entry when a workbook's spelling of
  // a name differs from the archive's.
  return zip_name_locate(zip_.get(), part.c_str(), ZIP_FL_NOCASE) >= 0;
}

void WorkbookPackage::Damaged(const std::string& detail) const {
  throw WorkbookError("The workbook " + Quoted(Name) + " is damaged: " + detail + ".");
}

void WorkbookPackage::Encrypted() const {
  throw WorkbookError("The workbook " + Quoted(Name) +
                      " is encrypted (protected by a password to open). Save it without a password "
                      "and try again.");
}

void WorkbookPackage::TooLarge(std::string_view part) const {
  throw WorkbookError("The workbook " + Quoted(Name) + " cannot be read safely: its part " + Quoted(part) +
                      " would decompress to more than " + SizeText(Limits.MaxPartBytes) + ".");
}

// Only an absent entry gives nullopt, which lets callers treat a part as optional. An entry that
// exists but cannot be read in full throws.
std::optional<std::string> WorkbookPackage::ReadPart(std::string_view part) const {
  std::string pname(part);
  zip_int64_t index = zip_name_locate(zip_.get(), pname.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
  if (index < 0) return std::nullopt;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip_.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0)
    Damaged("the entry " + Quoted(part) + " cannot be read");
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) Encrypted();
  if (!(st.valid & ZIP_STAT_SIZE)) Damaged("the entry " + Quoted(part) + " has no size");
  // This comes before the buffer is allocated, since the declared size decides how much memory is
  // claimed below.
  if (st.size > static_cast<zip_uint64_t>(Limits.MaxPartBytes)) TooLarge(part);
  const int64_t declared = static_cast<int64_t>(st.size);
  // The total counts each entry once, so reading the same sheet again does not use up the limit
  // for all parts.
  bool first_read = partsRead_.insert(index).second;
  if (first_read && totalRead_ + declared > Limits.MaxTotalBytes)
    throw WorkbookError("The workbook " + Quoted(Name) +
                        " cannot be read safely: its parts would "
                        "decompress to more than " +
                        SizeText(Limits.MaxTotalBytes) + " in all.");

  zip_file_t* f = zip_fopen_index(zip_.get(), static_cast<zip_uint64_t>(index), 0);
  if (!f) {
    zip_error_t* e = zip_get_error(zip_.get());
    if (zip_error_code_zip(e) == ZIP_ER_ENCRNOTSUPP || zip_error_code_zip(e) == ZIP_ER_NOPASSWD) Encrypted();
    Damaged("the entry " + Quoted(part) + " cannot be opened (" + zip_error_strerror(e) + ")");
  }
  std::string out;
  out.resize(static_cast<size_t>(declared));
  int64_t got = 0;
  // Read one byte past the declared size, so an entry that inflates to
  // more than it declares is caught without inflating it further.
  char probe[1];
  while (true) {
    zip_int64_t n;
    // Reads go in pieces of at most 64 KB and never past the declared size. Once that is reached,
    // or at once for an empty entry, the one-byte probe takes over and should report the end.
    if (got < declared)
      n = zip_fread(f, out.data() + got, static_cast<zip_uint64_t>(std::min<int64_t>(declared - got, 1 << 16)));
    else
      n = zip_fread(f, probe, 1);
    if (n < 0) {
      // The message belongs to the open entry, so it is copied before the entry is closed.
      std::string why = zip_file_strerror(f);
      zip_fclose(f);
      Damaged("the entry " + Quoted(part) + " cannot be decompressed (" + why + ")");
    }
    if (n == 0) break;
    if (got >= declared) {
      zip_fclose(f);
      Damaged("the entry " + Quoted(part) + " is larger than its declared size");
    }
    got += n;
  }
  zip_fclose(f);
  // The buffer was sized from the declaration, so a short entry would otherwise be returned with
  // zero bytes at its end.
  if (got != declared) Damaged("the entry " + Quoted(part) + " is shorter than its declared size");
  if (first_read) totalRead_ += declared;
  return out;
}

void WorkbookPackage::TooMuchXml(std::string_view part) const {
  throw WorkbookError("The workbook " + Quoted(Name) + " cannot be read safely: its part " + Quoted(part) +
                      " holds more than " + SizeText(Limits.MaxParsedBytes) +
                      " of XML that would have to be read at once.");
}

void WorkbookPackage::ParseXml(std::string& buffer, pugi::xml_document& doc, std::string_view part) const {
  if (static_cast<int64_t>(buffer.size()) > Limits.MaxParsedBytes) TooMuchXml(part);
  // Parsing happens inside the buffer: its text is altered and the document points into it, so the
  // buffer must outlive the document and not be changed meanwhile. The extra flag keeps whitespace
  // that is an element's only content, such as the space in <t> </t>, which the default would
  // drop.
  pugi::xml_parse_result r =
      doc.load_buffer_inplace(buffer.data(), buffer.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!r)
    Damaged("the part " + Quoted(part) + " is not well-formed XML (" + r.description() + " at byte " +
            std::to_string(r.offset) + ")");
}

std::unordered_map<std::string, Relationship> WorkbookPackage::ReadRelationships(std::string_view source_part) const {
  std::unordered_map<std::string, Relationship> rels;
  std::string rels_part = RelsPartOf(source_part);
  std::optional<std::string> xml = ReadPart(rels_part);
  // A part without relationships is normal and gives an empty map, not an error.
  if (!xml) return rels;
  pugi::xml_document doc;
  ParseXml(*xml, doc, rels_part);
  pugi::xml_node root = doc.document_element();
  std::string folder = PartFolder(source_part);
  for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "Relationship")) continue;
    const char* id = Attr(r, "Id");
    const char* type = Attr(r, "Type");
    const char* target = Attr(r, "Target");
    const char* mode = Attr(r, "TargetMode");
    if (!id || !type || !target) continue;
    // External targets lie outside the archive, so resolving them to an entry name would be
    // meaningless.
    if (mode && std::string_view(mode) == "External") continue;
    // emplace keeps the first relationship when an id is repeated. Targets are resolved here, so
    // callers get full entry names: "worksheets/sheet1.xml" from "xl/workbook.xml" becomes
    // "xl/worksheets/sheet1.xml".
    rels.emplace(id, Relationship{type, ResolveTarget(folder, target)});
  }
  return rels;
}

}  // namespace vellory::workbook_detail

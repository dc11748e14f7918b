// Fuzz target: the RTF record display of records built from the input.
// The input's first line gives leader/05-11 and /17-23, its second the 008;
// every further line is a field: three octets of tag, then its text (a data
// field's begins with its indicators; "$" stands for the subfield
// delimiter). In every RTF kind and fixed-field style, with and without the
// document wrapper, the display's braces balance (an escaped brace is text),
// no octet above 0x7F reaches it, and the field cursor is where it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/iso2709_record.h"
#include "testing/scratch_folder.h"

namespace {

// A folder with rules that some values break, so that the highlighted
// authority layout shows both kinds of cell; removed when the process ends.
class RulesFolder {
 public:
  RulesFolder() {
    std::ofstream(folder_.Folder() + "FfdEdit.cfg", std::ios::binary) << "Status\t000/05\tY\t\tacdnpsx\r\n"
                                                                         "Romanization\t008/07\tY\t\tabcdefgn|\r\n"
                                                                         "Rules\t008/10\tY\t\tabcdz|\r\n"
                                                                         "Source\t008/39\tY\t\t#cdu|\r\n";
  }
  std::string Path() const { return folder_.Path().string(); }

 private:
  vellory::testing::ScratchFolder folder_{std::filesystem::temp_directory_path(), "vellory-display-fuzz"};
};

// Octets that would end a field or a record become blanks.
std::string FieldText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '$')
      c = '\x1F';
    else if (c == '\x1E' || c == '\x1D' || c == '\0')
      c = ' ';
  }
  return out;
}

// True when every "{" is closed by a "}" and none closes what was not
// opened; a backslash makes the octet after it text.
bool BracesBalance(std::string_view rtf) {
  int64_t depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

bool Ascii(std::string_view rtf) {
  for (const char c : rtf)
    if (static_cast<unsigned char>(c) > 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const RulesFolder folder;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  for (size_t from = 0; from <= input.size();) {
    const size_t end = input.find('\n', from);
    lines.push_back(input.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  std::string leader = "00000nam a2200000 a 4500";
  if (!lines.empty()) {
    const std::string head = FieldText(lines[0]);
    for (size_t i = 0; i < head.size() && i < 14; ++i) leader[i < 7 ? 5 + i : 10 + i] = head[i];
  }
  std::vector<std::pair<std::string, std::string>> fields;
  if (lines.size() > 1) fields.emplace_back("008", FieldText(lines[1]));
  for (size_t i = 2; i < lines.size(); ++i) {
    std::string tag = FieldText(lines[i].substr(0, 3));
    tag.resize(3, '0');
    fields.emplace_back(tag, FieldText(lines[i].substr(std::min<size_t>(3, lines[i].size()))));
  }

  vellory::Utf8MarcRecordClass r;
  r.FldOrderFolder(folder.Path());
  r.RtfColorTableExtension(size % 3 == 0 ? "\\red0\\green0\\blue0;" : "\\red10\\green20\\blue30;");
  r.MarcRecordIn(vellory::testing::BuildRecord(fields, leader));
  if (r.MarcRecordIn().empty()) return 0;
  r.FldPointer(size % 2 == 0 ? -1 : 0);
  const int64_t cursor = r.FldPointer();
  for (const int32_t kind : {10, 11, 13, 14}) {
    for (int32_t style = 0; style <= 2; ++style) {
      for (const bool wrapper : {false, true}) {
        for (const std::string_view tags : {std::string_view(), std::string_view("008 001 245")}) {
          const std::string rtf = r.TextFormatted(kind, style, tags, wrapper, 10, 0);
          if (!BracesBalance(rtf) || !Ascii(rtf)) {
            if (std::getenv("VELLORY_FUZZ_SHOW") != nullptr)
              std::fprintf(stderr, "kind %d style %d: %s\n", kind, style, rtf.c_str());
            std::abort();
          }
          if (r.FldPointer() != cursor) std::abort();
        }
      }
    }
  }
  return 0;
}

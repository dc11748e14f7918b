// The order configuration files "bibsup.cfg", "holdsup.cfg" and
// "authsup.cfg": the folder property, the field-order sections, the keyword
// table and the description of a loaded table.
#include <cctype>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/folders.h"

namespace vellory {

namespace marc_internal {

// Loads the order tables of each group from a folder of configuration files and puts a field-order
// table into words. FldOrderFolder drives the load: for each group it clears the tables, then has
// the field rules and the subfield rules set from that group's file. Section lines come from
// ReadOrderFileSection, are tested by OrderFileKeyLine and reach SetFldOrder in file order, with
// sort words turned into codes by FldSortMethodCode. Field-order lines that cannot be used go to
// orderFileProblems_, which is emptied when a load starts. A file that cannot be opened yields no
// lines, just like an absent section.
std::vector<std::string> ReadOrderFileSection(const std::string& path, std::string_view section) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  std::string line;
  bool inside = false;
  auto sameName = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view trimmed = TrimBlanks(line);
    // A line opening with '[' is taken as a header, so one without a ']' ends the section being
    // read. For "[FieldOrder]" close is 11 and the name is the 10 characters from position 1.
    if (!trimmed.empty() && trimmed.front() == '[') {
      const size_t close = trimmed.find(']');
      inside = close != std::string_view::npos && sameName(TrimBlanks(trimmed.substr(1, close - 1)), section);
      continue;
    }
    // Sections of the same name count as one; every line of them is kept
    // in file order (keys may repeat), blank lines aside.
    if (inside && !trimmed.empty()) lines.emplace_back(trimmed);
  }
  return lines;
}

// The first character decides: "=870-999 TAG" and ";4=900-999 TAG" both hold an '=' yet fail, on
// '=' and on ';'.
bool OrderFileKeyLine(std::string_view line) {
  if (line.empty() || line.find('=') == std::string_view::npos) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  return c == '_' || c == '|' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string DefaultDebugFolder() {
  std::string folder = DocumentsFolder().string();
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace marc_internal

// Matches the whole word after upper-casing it, without trimming: "pair lc" gives 10, while " TAG"
// with its leading blank matches no row and gives the generic code 2, as an empty word does.
int64_t Utf8MarcRecordClass::FldSortMethodCode(std::string_view sWord) {
  std::string w(sWord);
  for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Row {
    std::initializer_list<std::string_view> Words;
    int64_t Method;
  };
  static const Row kRows[] = {
      {{"TAG", "T"}, 6},
      {{"7"}, 1},
      {{"INDICATOR1", "1", "IND1", "INDIC1"}, 11},
      {{"INDICATOR2", "2", "IND2", "INDIC2"}, 3},
      {{"LOCAL", "5", "NUC"}, 4},
      {{"SFD2"}, 14},
      {{"SFD8"}, 7},
      {{"REFERENCE", "REF"}, 5},
      {{"PAIRED", "P", "PAIR"}, 8},
      {{"PAIRED LC", "PAIREDLC", "PLC", "P LC", "PAIRLC", "PAIR LC"}, 10},
      {{"RDA33X"}, 12},
      {{"SUBFIELDC"}, 13},
  };
  for (const Row& r : kRows)
    for (std::string_view word : r.Words)
      if (w == word) return r.Method;
  return 2;
}

// Does nothing while the record holds fields or when the name is empty. The slash is added before
// the comparison, so "x" and "x/" count as the same folder and the second call reads no file.
void Utf8MarcRecordClass::FldOrderFolder(std::string_view vNewValue) {
  if (store_.FieldCount() != 0 || vNewValue.empty()) return;
  std::string folder(vNewValue);
  if (folder.back() != '/') folder.push_back('/');
  if (folder == fldOrderFolder_) return;
  orderTablesPending_ = true;
  fldOrderFolder_ = folder;
  orderFileProblems_.clear();
  static constexpr std::pair<std::string_view, std::string_view> kFiles[] = {
      {"B", "bibsup.cfg"}, {"H", "holdsup.cfg"}, {"A", "authsup.cfg"}};
  for (const auto& [group, name] : kFiles) {
    const std::string path = folder + std::string(name);
    ClearFldOrder(group);
    SetFldOrderFromFile(group, path);
    ClearSfdOrder(group);
    SetSfdOrderFromFile(group, path);
  }
}

// Uses [ExtendedFieldOrder] if it has at least one key line, else [FieldOrder]; the two are not
// merged.
void Utf8MarcRecordClass::SetFldOrderFromFile(std::string_view group, const std::string& path) {
  ClearFldOrder(group);
  std::vector<std::string> lines = marc_internal::ReadOrderFileSection(path, "ExtendedFieldOrder");
  bool anyLine = false;
  for (const std::string& line : lines) anyLine = anyLine || marc_internal::OrderFileKeyLine(line);
  if (anyLine) {
    for (const std::string& line : lines) {
      if (!marc_internal::OrderFileKeyLine(line)) {
        if (line[0] != ';') orderFileProblems_.push_back(path + ": " + line);
        continue;
      }
      // "2=853-869 SFD8" splits into range "853-869" and word "SFD8"; "11=880 PAIRED" has no dash,
      // so 880 is both begin and end. Just one blank is dropped, so a second one stays in the word
      // and makes it generic.
      const std::string_view value = std::string_view(line).substr(line.find('=') + 1);
      const size_t blank = value.find(' ');
      const std::string_view range = value.substr(0, blank);
      const std::string_view word = blank == std::string_view::npos ? std::string_view() : value.substr(blank + 1);
      if (range.empty()) {
        orderFileProblems_.push_back(path + ": " + line);
        continue;
      }
      const size_t dash = range.find('-');
      const std::string_view begin = range.substr(0, dash);
      const std::string_view end = dash == std::string_view::npos ? range : range.substr(dash + 1);
      SetFldOrder(group, begin, end, FldSortMethodCode(word));
    }
  } else {
    lines = marc_internal::ReadOrderFileSection(path, "FieldOrder");
    for (const std::string& line : lines) {
      if (!marc_internal::OrderFileKeyLine(line)) {
        if (line[0] != ';') orderFileProblems_.push_back(path + ": " + line);
        continue;
      }
      const std::string_view word = std::string_view(line).substr(line.find('=') + 1);
      const char d = line[0];
      if (d < '0' || d > '9') {
        orderFileProblems_.push_back(path + ": " + line);
        continue;
      }
      // Tags 001-009 are kept by tag whatever the word says: "0XX=2" gives 001-009 by tag and
      // 010-099 by second indicator.
      if (d == '0') {
        SetFldOrder(group, "001", "009", 6);
        SetFldOrder(group, "010", "099", FldSortMethodCode(word));
      } else {
        SetFldOrder(group, std::string(1, d) + "00", std::string(1, d) + "99", FldSortMethodCode(word));
      }
    }
  }
  // Added last, so that a tag outside the ranges above still meets a rule, even when the file gave
  // none.
  SetFldOrder(group, "001", "999", 2);
}

std::string Utf8MarcRecordClass::DescribeFldOrderTable(const std::vector<FieldOrderRule>& table) {
  std::string out;
  for (const FieldOrderRule& r : table) {
    if (!out.empty()) out += "\r\n";
    out += r.BeginTag + "-" + r.EndTag;
    switch (r.SortMethod) {
      case 1: out += " by LCRI 21.30J"; break;
      case 3: out += " by second indicator"; break;
      case 4: out += " local $5 comes first"; break;
      case 5: out += " in reference order"; break;
      case 6: out += " by tag"; break;
      case 11: out += " by first indicator"; break;
      default: out += " in generic order"; break;
    }
  }
  return out;
}

std::string Utf8MarcRecordClass::SummarizeFieldOrderInstructions(std::string_view sType) {
  if (sType != "A" && sType != "B" && sType != "H") return std::string();
  return DescribeFldOrderTable(FldOrderTableFor(sType));
}

}  // namespace vellory

// The fixed-field value rules of the validated display: the rules file
// "FfdEdit.cfg" in the order-file folder, the validated cell, the highlight
// colour and the NACO switch of 008/39.
//
// A rule line is tab-separated: a description, the key "TAG/PP" (PP the
// 0-based position), "Y" to make the line a rule, a free column, and the
// valid characters ("#" a blank, "|" the fill character, which the display
// shows as "?"). Rules are keyed by tag and position: the leader (tag
// "000") and a 006 keep separate rules for the same position.
#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"
#include "platform/ordered_dictionary.h"

namespace vellory {

namespace {

constexpr std::string_view kRulesFileName = "FfdEdit.cfg";
// The key of the 008/39 rule (cataloging source), narrowed by the NACO switch.
constexpr std::string_view kCatalogingSourceKey = "40";

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The rules file in the folder: "FfdEdit.cfg" itself, else the first entry
// whose name equals it but for case; "" when there is none.
std::string FindRulesFile(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exact = fs::path(folder) / kRulesFileName;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (SameNameIgnoringCase(name, kRulesFileName) && it->is_regular_file(ec)) return it->path().string();
  }
  return std::string();
}

// Modification time and size of the file as one stamp; -1 when it cannot be
// looked at (a missing file).
int64_t FileStamp(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  return (static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) ^
         (static_cast<int64_t>(st.st_size) << 1);
}

// The valid characters as the display compares them: "#" a blank, "|" the
// fill character shown as "?".
std::string DisplayForm(std::string_view valid) {
  std::string out(valid);
  for (char& c : out) {
    if (c == '#')
      c = ' ';
    else if (c == '|')
      c = '?';
  }
  return out;
}

// The key of a rule of a tag other than 008: the tag, "/" and the 1-based
// position.
std::string OtherTagKey(std::string_view tag, int64_t positionBase1) {
  std::string key(tag);
  key.push_back('/');
  key.append(std::to_string(positionBase1));
  return key;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void Utf8MarcRecordClass::LoadFixedFieldRules() {
  ffdEditRules008_ = std::make_unique<OrderedDictionary<std::string>>();
  ffdEditRulesOtherTags_ = std::make_unique<OrderedDictionary<std::string>>();
  fixedFieldRuleProblems_.clear();
  fixedFieldRulesFolder_ = fldOrderFolder_;
  fixedFieldRulesPath_ = fldOrderFolder_.empty() ? std::string() : FindRulesFile(fldOrderFolder_);
  fixedFieldRulesStamp_ = FileStamp(fixedFieldRulesPath_);
  fixedFieldRulesLoaded_ = true;
  if (fixedFieldRulesPath_.empty()) {
    if (!fldOrderFolder_.empty())
      Trace("no " + std::string(kRulesFileName) + " in " + fldOrderFolder_ + ": no fixed-field value is checked");
    return;
  }

  std::ifstream in(fixedFieldRulesPath_, std::ios::binary);
  if (!in) {
    Trace("cannot read " + fixedFieldRulesPath_ + ": no fixed-field value is checked");
    return;
  }
  std::string line;
  for (int64_t number = 1; std::getline(in, line); ++number) {
    // Lines end in CR LF or in LF alone; a byte-order mark is no part of the
    // first line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty() && (line[0] == '[' || line[0] == '#')) continue;
    std::string_view columns[5];
    std::string_view rest = line;
    for (std::string_view& column : columns) {
      const size_t tab = rest.find('\t');
      column = rest.substr(0, tab);
      rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
      if (tab == std::string_view::npos) break;
    }
    if (columns[2] != "Y") continue;
    const std::string_view key = columns[1];
    const std::string_view tag = key.substr(0, 3);
    const std::string_view position = key.size() > 4 ? key.substr(4, 2) : std::string_view();
    if (!AllDigits(position)) {
      fixedFieldRuleProblems_.push_back(fixedFieldRulesPath_ + " line " + std::to_string(number) +
                                        ": skipped, the position of its key is not a number: " + line);
      Trace(fixedFieldRuleProblems_.back());
      continue;
    }
    int64_t positionBase0 = 0;
    std::from_chars(position.data(), position.data() + position.size(), positionBase0);
    std::string valid(columns[4]);
    if (tag == "008") {
      const std::string ruleKey = std::to_string(positionBase0 + 1);
      if (fixedFieldsContainOnlyNacoValues_ && ruleKey == kCatalogingSourceKey) {
        const size_t d = valid.find('d');
        if (d != std::string::npos) valid.erase(d, 1);
      }
      ffdEditRules008_->Add(ruleKey, DisplayForm(valid));
    } else {
      ffdEditRulesOtherTags_->Add(OtherTagKey(tag, positionBase0 + 1), DisplayForm(valid));
    }
  }
}

void Utf8MarcRecordClass::RefreshFixedFieldRules() {
  if (fixedFieldRulesLoaded_ && fixedFieldRulesFolder_ == fldOrderFolder_) {
    // The same folder: read again only when the file came, went or changed.
    const std::string path = fldOrderFolder_.empty() ? std::string() : FindRulesFile(fldOrderFolder_);
    if (path == fixedFieldRulesPath_ && FileStamp(path) == fixedFieldRulesStamp_) return;
  }
  LoadFixedFieldRules();
}

void Utf8MarcRecordClass::AppendValidatedCell(std::string& out, std::string_view sLabel, std::string_view sTag,
                                              std::string_view sFixedFieldString, int64_t iStartingPositionBase1,
                                              int64_t iLength, int64_t lColorTableIndex) {
  std::string_view value;
  if (iStartingPositionBase1 >= 1 && iLength > 0 &&
      static_cast<uint64_t>(iStartingPositionBase1 - 1) < sFixedFieldString.size())
    value = sFixedFieldString.substr(static_cast<size_t>(iStartingPositionBase1 - 1), static_cast<size_t>(iLength));
  const std::string* rule = nullptr;
  if (sTag == "008") {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, iStartingPositionBase1).ptr;
    rule = ffdEditRules008_->Find(std::string_view(digits, static_cast<size_t>(end - digits)));
  } else {
    rule = ffdEditRulesOtherTags_->Find(OtherTagKey(sTag, iStartingPositionBase1));
  }
  const bool valid = rule == nullptr || rule->find(value) != std::string::npos;
  out.append(sLabel);
  if (valid) {
    out.push_back(' ');
  } else {
    out.append("\\highlight").append(std::to_string(lColorTableIndex)).append("  ");
  }
  AppendRtfValue(out, value);
  out.append(valid ? " " : " \\highlight0 ");
}

std::string Utf8MarcRecordClass::TextFormatted_RtfFfd(std::string_view sLabel, std::string_view sTag,
                                                      std::string_view sFixedFieldString,
                                                      int16_t iStartingPositionBase1, int16_t iLength,
                                                      int32_t lColorTableIndex) {
  RefreshFixedFieldRules();
  std::string out;
  AppendValidatedCell(out, sLabel, sTag, sFixedFieldString, iStartingPositionBase1, iLength, lColorTableIndex);
  return out;
}

void Utf8MarcRecordClass::RtfColorTableExtension(std::string_view vNewValue) {
  const std::string_view v = TrimBlanks(vNewValue);
  rtfColorTableExtension_.clear();
  if (v.size() <= 18 || v.front() != '\\' || v.back() != ';') return;
  // "red" digits "\green" digits "\blue" digits, between the leading "\"
  // and the final ";".
  const std::string_view inner = v.substr(1, v.size() - 2);
  const size_t first = inner.find('\\');
  const std::string_view red = inner.substr(0, first);
  if (first == std::string_view::npos || red.size() < 4 || red.substr(0, 3) != "red") return;
  const std::string_view afterRed = inner.substr(first + 1);
  const size_t second = afterRed.find('\\');
  if (second == std::string_view::npos) return;
  const std::string_view green = afterRed.substr(0, second);
  const std::string_view blue = afterRed.substr(second + 1);
  if (green.substr(0, 5) != "green" || blue.substr(0, 4) != "blue") return;
  for (const std::string_view digits : {red.substr(3), green.substr(5), blue.substr(4)})
    for (char c : digits)
      if (c < '0' || c > '9') return;
  rtfColorTableExtension_.assign(v);
}

void Utf8MarcRecordClass::FixedFieldsContainOnlyNacoValues(bool vNewValue) {
  fixedFieldsContainOnlyNacoValues_ = vNewValue;
  std::string* rule = ffdEditRules008_->Find(kCatalogingSourceKey);
  if (rule == nullptr) return;
  const size_t d = rule->find('d');
  if (vNewValue && d != std::string::npos) rule->erase(d, 1);
  if (!vNewValue && d == std::string::npos) rule->push_back('d');
}

}  // namespace vellory

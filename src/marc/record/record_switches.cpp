// Class switches, the settings file "MarcRecordClass.INI" and the debugging
// members.
#include <cctype>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/atomic_file.h"
#include "text/ini.h"

namespace vellory {

namespace {
constexpr std::string_view kSettingsFile = "MarcRecordClass.INI";
constexpr std::string_view kSection = "Booleans";
}  // namespace

std::string Utf8MarcRecordClass::SettingsFileName() const {
  // The folder prefix is used as it stands: a prefix that does not end in
  // "/" names a file beside the folder, not in it. Without a prefix the bare
  // name resolves to the settings folder.
  return iniFilePath_ + std::string(kSettingsFile);
}

// IsTrue of a settings value. The common spellings are decided at once, so
// that reading the switches at construction needs no character object; any
// other value goes through IsTrue itself.
bool Utf8MarcRecordClass::SettingsValueIsTrue(std::string_view value) {
  std::string folded(TrimBlanks(value));
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (folded.empty() || folded == "FALSE" || folded == "NO" || folded == "N" || folded == "F" || folded == "0")
    return false;
  if (folded == "TRUE" || folded == "YES" || folded == "Y" || folded == "T" || folded == "1" || folded == "-1")
    return true;
  return IsTrue(value);
}

void Utf8MarcRecordClass::ReadSettingsSwitches() {
  const std::string file = SettingsFileName();
  auto read = [&](std::string_view key, std::string_view dflt) {
    return SettingsValueIsTrue(ReadIniString(file, kSection, key, dflt, 15));
  };
  removeDuplicateOclcNumbers_ = read("RemoveDuplicateOclcNumbers", "False");
  removeDuplicative035Fields_ = read("RemoveDuplicate035Fields", "True");
  removeOclcAlphabeticPrefix_ = read("RemoveOclcAlphabeticPrefix", "False");
  oclcNumbersHaveLeadingZeroes_ = read("OclcNumbersHaveLeadingZeroes", "False");
  rdaRecast502Fields_ = read("RdaReCast502fields", "False");
}

void Utf8MarcRecordClass::IniFilePath(std::string_view vNewValue) {
  iniFilePath_.assign(vNewValue);
  ReadSettingsSwitches();
}

bool Utf8MarcRecordClass::WriteSettingsSwitch(std::string_view key, bool value) {
  settingsWriteError_.clear();
  if (iniFilePath_.empty()) return true;
  std::string error;
  if (!WriteIniString(SettingsFileName(), kSection, key, value ? "True" : "False", nullptr, &error)) {
    settingsWriteError_ = "Could not write " + std::string(key) + " to " + SettingsFileName() +
                          (error.empty() ? std::string() : ": " + error);
    return false;
  }
  return true;
}

bool Utf8MarcRecordClass::RemoveDuplicateOclcNumbers(bool vNewValue) {
  removeDuplicateOclcNumbers_ = vNewValue;
  return WriteSettingsSwitch("RemoveDuplicateOclcNumbers", vNewValue);
}

bool Utf8MarcRecordClass::RemoveOclcAlphabeticPrefix(bool vNewValue) {
  removeOclcAlphabeticPrefix_ = vNewValue;
  return WriteSettingsSwitch("RemoveOclcAlphabeticPrefix", vNewValue);
}

bool Utf8MarcRecordClass::OclcNumbersHaveLeadingZeroes(bool vNewValue) {
  oclcNumbersHaveLeadingZeroes_ = vNewValue;
  return WriteSettingsSwitch("OclcNumbersHaveLeadingZeroes", vNewValue);
}

bool Utf8MarcRecordClass::RdaReCast502Fields(bool vNewValue) {
  rdaRecast502Fields_ = vNewValue;
  return WriteSettingsSwitch("RdaReCast502fields", vNewValue);
}

void Utf8MarcRecordClass::SortingIndicatorFor653Field(std::string_view vNewValue) {
  const std::string_view trimmed = TrimBlanks(vNewValue);
  if (trimmed.empty() || trimmed[0] < '0' || trimmed[0] > '9') {
    sortingIndicator653_ = "9";
  } else {
    sortingIndicator653_.assign(1, trimmed[0]);
  }
}

void Utf8MarcRecordClass::DebugFilePath(std::string_view vNewValue) {
  debugFilePath_.assign(vNewValue);
  if (debugFilePath_.empty()) return;
  if (debugFilePath_.back() != '/') debugFilePath_.push_back('/');
  debugOn_ = true;
}

void Utf8MarcRecordClass::Nuc(std::string_view vNewValue) {
  nuc_ = RemoveRepeatedCharacters(std::string(TrimBlanks(vNewValue)), " ");
  if (nuc_.empty()) return;
  const std::string delimiter(1, marc_internal::kDelimiter);
  nucSubfield5Spaced_ = delimiter + "5";
  for (char c : nuc_) {
    if (c == ' ') {
      nucSubfield5Spaced_ += " " + delimiter + "5";
    } else {
      nucSubfield5Spaced_.push_back(c);
    }
  }
}

void Utf8MarcRecordClass::NationalAuthorityInstitutions(std::string_view vNewValue) {
  nationalAuthorityInstitutions_ = NormString(vNewValue, true, "V");
  // The codes are the blank-separated words of the value as given, each in
  // comparison form; a code whose punctuation the comparison form turns into
  // a blank ("CMalG-V") stays one code.
  nationalAuthorityCodes_.clear();
  size_t i = 0;
  while (i < vNewValue.size()) {
    while (i < vNewValue.size() && vNewValue[i] == ' ') ++i;
    size_t j = i;
    while (j < vNewValue.size() && vNewValue[j] != ' ') ++j;
    if (j > i) {
      std::string code = NormString(vNewValue.substr(i, j - i), true, "V");
      if (!code.empty()) nationalAuthorityCodes_.push_back(std::move(code));
    }
    i = j;
  }
}

std::string Utf8MarcRecordClass::DumpArray(std::string_view sTagList, bool bIncludeSubfieldDetails) {
  std::string out = store_.DescribeSlots(sTagList, bIncludeSubfieldDetails);
  if (debugOn_ && !debugFilePath_.empty()) {
    // A debugging aid: a file that cannot be written is passed over.
    AppendToLog(debugFilePath_ + "MarcRecordDebug.DumpArray.txt", out, kOutputFileMode);
  }
  return out;
}

}  // namespace vellory

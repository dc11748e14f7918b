// Field-order rule tables and the sort keys they give fields.
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
bool IsBibliographicGroup(std::string_view f) {
  return f.size() == 1 && std::string_view("BDFMPSU").find(f[0]) != std::string_view::npos;
}

// Pads with zeros and keeps the last three digits, so 7 becomes "007" and 42 becomes "042". The
// fixed width lets rule numbers up to 999 compare as text in their numerical order.
std::string RuleNumber(int64_t n) {
  std::string digits = "000" + std::to_string(n);
  return digits.substr(digits.size() - 3);
}
}  // namespace

// Returns the member table itself, so SetFldOrder can append to it through this reference. A
// format that is neither "A", bibliographic nor "H" shares the table for other formats.
std::vector<Utf8MarcRecordClass::FieldOrderRule>& Utf8MarcRecordClass::FldOrderTableFor(
    std::string_view sMarcFormat) {
  if (sMarcFormat == "A") return fld_order_auth_;
  if (IsBibliographicGroup(sMarcFormat)) return fld_order_bib_;
  if (sMarcFormat == "H") return fld_order_hold_;
  return fld_order_other_;
}

// The cast only reuses the lookup above, which changes nothing; the table goes out as const.
const std::vector<Utf8MarcRecordClass::FieldOrderRule>& Utf8MarcRecordClass::FldOrderTable(
    std::string_view sMarcFormat) const {
  return const_cast<Utf8MarcRecordClass*>(this)->FldOrderTableFor(sMarcFormat);
}

bool& Utf8MarcRecordClass::FldPairedFlagFor(std::string_view sMarcFormat) {
  if (sMarcFormat == "A") return fld_paired_auth_;
  if (IsBibliographicGroup(sMarcFormat)) return fld_paired_bib_;
  return fld_paired_hold_;
}

void Utf8MarcRecordClass::ClearFldOrder(std::string_view sMarcFormat) {
  // Sort keys are built from rule positions, so the rules stay fixed once the record holds a
  // field; the call then has no effect.
  if (store_.FieldCount() != 0) return;
  order_tables_pending_ = true;
  if (sMarcFormat == "A") {
    fld_order_auth_.clear();
    fld_paired_auth_ = false;
  } else if (IsBibliographicGroup(sMarcFormat)) {
    fld_order_bib_.clear();
    fld_paired_bib_ = false;
    fld_paired_lc_bib_ = false;
  } else if (sMarcFormat == "H") {
    fld_order_hold_.clear();
    fld_paired_hold_ = false;
  } else {
    fld_order_other_.clear();
  }
}

void Utf8MarcRecordClass::SetFldOrder(std::string_view sMarcFormat, std::string_view sBeginTag,
                                      std::string_view sEndTag, int64_t iSortMethod) {
  if (store_.FieldCount() != 0) return;
  int64_t method = iSortMethod;
  // Methods 8 and 10 are never stored: they raise the pairing flags and the rule is kept as method
  // 2. For "B" with 10, both bibliographic flags are set.
  if (method == 8 || method == 10) {
    FldPairedFlagFor(sMarcFormat) = true;
    if (method == 10 && IsBibliographicGroup(sMarcFormat)) fld_paired_lc_bib_ = true;
    // A rule for 880 alone leaves just the flags and takes up no rule number.
    if (sBeginTag == "880" && (sEndTag == "880" || sEndTag.empty())) return;
    method = 2;
  }
  FldOrderTableFor(sMarcFormat).push_back(FieldOrderRule{std::string(sBeginTag), std::string(sEndTag), method});
}

// The key is the rule's three-digit number plus a part chosen by its method. If the third rule
// covers 650, method 2 gives "0036" and method 6 "003650"; method 11 with indicators "10" gives
// "0031". An empty table gives an empty key.
std::string Utf8MarcRecordClass::ComputeFieldSortKey(std::string_view tag, std::string_view indicators,
                                                     std::string_view /*text*/) {
  SelectSfdOrderForTag(tag);
  const std::vector<FieldOrderRule>& table = FldOrderTableFor(marc_record_format_);
  if (table.empty()) return std::string();
  int64_t number = 0;
  int64_t method = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    // Both ends are included and compared as text. The first rule that fits wins, so the order of
    // SetFldOrder calls decides between overlapping ranges.
    if (table[i].BeginTag <= tag && tag <= table[i].EndTag) {
      number = static_cast<int64_t>(i) + 1;
      method = table[i].SortMethod;
      break;
    }
  }
  if (number == 0) {
    // A tag no rule covers joins the last rule, or in the table for other formats comes one after
    // it: with five rules, 5 or 6. The table is known not to be empty here, so back() is valid.
    number = static_cast<int64_t>(table.size()) + (&table == &fld_order_other_ ? 1 : 0);
    method = table.back().SortMethod;
  }
  if (method == 9) return "*";
  std::string key = RuleNumber(number);
  switch (method) {
    case 2:
      key += tag.substr(0, 1);
      break;
    case 6:
      key += tag;
      break;
    case 11:
      key += indicators.substr(0, 1);
      break;
    default:
      break;
  }
  return key;
}

void Utf8MarcRecordClass::SelectSfdOrderForTag(std::string_view /*tag*/) {
  // The subfield-order rules select the rule of the tag here.
}

}  // namespace vellory

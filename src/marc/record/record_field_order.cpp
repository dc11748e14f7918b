// Field-order rule tables and the sort keys they give fields.
#include <string>
#include <string_view>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
// The last three digits of the rule number, zero-padded.
std::string RuleNumber(int64_t n) {
  // A negative number keeps its minus sign in the padded text: -5 becomes "000-5" and is cut to
  // "0-5".
  if (n < 0) {
    std::string digits = "000" + std::to_string(n);
    return digits.substr(digits.size() - 3);
  }
  // Dividing and taking the remainder drops the thousands and above, so 12 gives "012" and 1234
  // gives "234".
  const char digits[3] = {static_cast<char>('0' + n / 100 % 10), static_cast<char>('0' + n / 10 % 10),
                          static_cast<char>('0' + n % 10)};
  return std::string(digits, 3);
}
}  // namespace

std::vector<Utf8MarcRecordClass::FieldOrderRule>& Utf8MarcRecordClass::FldOrderTableFor(std::string_view sMarcFormat) {
  if (marc_internal::IsText(sMarcFormat, "A")) return fldOrderAuth_;
  if (marc_internal::IsBibliographicFormat(sMarcFormat)) return fldOrderBib_;
  if (marc_internal::IsText(sMarcFormat, "H")) return fldOrderHold_;
  return fldOrderOther_;
}

const std::vector<Utf8MarcRecordClass::FieldOrderRule>& Utf8MarcRecordClass::FldOrderTable(
    std::string_view sMarcFormat) const {
  // The cast only reaches the non-const lookup, which picks a member and changes nothing in the
  // record.
  return const_cast<Utf8MarcRecordClass*>(this)->FldOrderTableFor(sMarcFormat);
}

// There are three pairing flags for four groups of tables: any format that is neither authority
// nor bibliographic shares the holdings flag.
bool& Utf8MarcRecordClass::FldPairedFlagFor(std::string_view sMarcFormat) {
  if (marc_internal::IsText(sMarcFormat, "A")) return fldPairedAuth_;
  if (marc_internal::IsBibliographicFormat(sMarcFormat)) return fldPairedBib_;
  return fldPairedHold_;
}

// Does nothing once the record holds a field, so the rules cannot change under fields already in
// place. The pending mark makes the next PrepareOrderTablesForRead complete the tables or fill in
// defaults.
void Utf8MarcRecordClass::ClearFldOrder(std::string_view sMarcFormat) {
  if (store_.FieldCount() != 0) return;
  orderTablesPending_ = true;
  if (sMarcFormat == "A") {
    fldOrderAuth_.clear();
    fldPairedAuth_ = false;
  } else if (marc_internal::IsBibliographicFormat(sMarcFormat)) {
    fldOrderBib_.clear();
    fldPairedBib_ = false;
    fldPairedLcBib_ = false;
  } else if (sMarcFormat == "H") {
    fldOrderHold_.clear();
    fldPairedHold_ = false;
  } else {
    fldOrderOther_.clear();
  }
  for (bool& valid : fldRuleCacheValid_) valid = false;
}

// Appends one rule, and is ignored once the record holds a field. Methods 8 and 10 are switches
// rather than ways to sort: they turn on pairing for the format, and 10 also sets the second
// bibliographic flag. A range of only 880 then adds no rule, while a wider one is stored with
// method 2, so ("800", "899", 8) sets the flag and adds 800-899 by first digit.
void Utf8MarcRecordClass::SetFldOrder(std::string_view sMarcFormat, std::string_view sBeginTag,
                                      std::string_view sEndTag, int64_t iSortMethod) {
  if (store_.FieldCount() != 0) return;
  int64_t method = iSortMethod;
  if (method == 8 || method == 10) {
    FldPairedFlagFor(sMarcFormat) = true;
    if (method == 10 && marc_internal::IsBibliographicFormat(sMarcFormat)) fldPairedLcBib_ = true;
    if (sBeginTag == "880" && (sEndTag == "880" || sEndTag.empty())) return;
    method = 2;
  }
  // The place in the table becomes the rule number that begins each key, and the first matching
  // rule wins, so the order of the calls decides how fields sort.
  FldOrderTableFor(sMarcFormat).push_back(FieldOrderRule{std::string(sBeginTag), std::string(sEndTag), method});
  // The cached tag-to-rule numbers may be out of date after a new rule; ComputeFieldSortKey builds
  // them again when it next needs them.
  for (bool& valid : fldRuleCacheValid_) valid = false;
}

namespace {

// Must choose the groups in the same way as FldOrderTableFor, because the number picks the rule
// cache that belongs to that table.
size_t FldTableIndex(std::string_view f) {
  if (marc_internal::IsText(f, "A")) return 0;
  if (marc_internal::IsBibliographicFormat(f)) return 1;
  if (marc_internal::IsText(f, "H")) return 2;
  return 3;
}

using marc_internal::IsThreeDigitTag;

// The value of the first subfield $code of a delimited text (up to the next
// delimiter); false when the text holds none.
bool SubfieldValue(std::string_view text, char code, std::string_view& value, size_t* at = nullptr) {
  for (size_t p = text.find(marc_internal::kDelimiter); p != std::string_view::npos;
       p = text.find(marc_internal::kDelimiter, p + 1)) {
    // The bound check keeps a delimiter that ends the text from being read past. With code '2', a
    // text whose last subfield is $2 with "lcsh" gives "lcsh", since a missing next delimiter
    // means the rest of the text.
    if (p + 1 < text.size() && text[p + 1] == code) {
      const size_t end = text.find(marc_internal::kDelimiter, p + 2);
      value = text.substr(p + 2, end == std::string_view::npos ? std::string_view::npos : end - p - 2);
      if (at != nullptr) *at = p;
      return true;
    }
  }
  return false;
}

// The occurrence number a $6 text begins with after the linked tag: sign
// and decimal digits, the sign dropped; 0 when there is none.
int64_t OccurrenceNumber(std::string_view occ) {
  size_t i = 0;
  if (i < occ.size() && (occ[i] == '-' || occ[i] == '+')) ++i;
  int64_t n = 0;
  for (; i < occ.size() && occ[i] >= '0' && occ[i] <= '9'; ++i) {
    // Digits after the value reaches 1000000000 are read but not added, so a long run of digits
    // cannot overflow. "-01/" gives 1, as the scan stops at the slash.
    if (n < 1000000000) n = n * 10 + (occ[i] - '0');
  }
  return n;
}

// The sort method of rule `number` (from 1) of a non-empty field-order
// table. A tag no rule covers (`number` 0) sorts by the last rule, after its
// fields (in the other group after every field of the last rule): `number`
// is set to that place.
int64_t RuleSortMethod(const std::vector<Utf8MarcRecordClass::FieldOrderRule>& table, size_t which, int64_t& number) {
  // Rule numbers start at 1 and table positions at 0, hence the subtraction. For an uncovered tag,
  // a table of ten rules gives 10, and a table of two rules in the other group gives 3.
  if (number > 0) return table[static_cast<size_t>(number - 1)].SortMethod;
  number = static_cast<int64_t>(table.size()) + (which == 3 ? 1 : 0);
  return table.back().SortMethod;
}

}  // namespace

// Joins up to three parts: the rule number in three digits, the part its method adds, and a link
// part for a paired field. With the default bibliographic rules a 245 without a link falls under
// rule 1, method 6, and gets "001245". It also selects the subfield-order rule for the tag on the
// way, so calling it changes the record's state.
std::string Utf8MarcRecordClass::ComputeFieldSortKey(std::string_view tag, std::string_view indicators,
                                                     std::string_view text, size_t linkAt) {
  SelectSfdOrderForTag(tag);
  const bool pairing = FldPairedFlagFor(marcRecordFormat_);
  std::string link;
  std::string_view keyTag = tag;
  std::string lcIndicators;
  // A caller that has already looked for the link marker passes its place and saves the search;
  // npos from the caller means there is no link. Without pairing the marker is ignored, and an 880
  // sorts under its own tag.
  const size_t marker = !pairing || text.empty()       ? std::string_view::npos
                        : linkAt != kLinkMarkerUnknown ? linkAt
                                                       : FindLinkMarker(text);
  if (marker != std::string_view::npos) {
    // Skips the delimiter and the subfield code. From "245-01/(B" the first three characters are
    // the linked tag, and the rest, "-01/(B", holds the occurrence number.
    const std::string_view v = TrimBlanks(text.substr(marker + 2));
    std::string_view occ = v.size() > 3 ? v.substr(3) : std::string_view();
    occ = occ.substr(0, occ.find(marc_internal::kDelimiter));
    const int64_t n = OccurrenceNumber(occ);
    std::string number;
    // Occurrence 0 or an unreadable one gives two digits, which compare below any three-digit
    // number. Others keep their last three digits: 1 gives "001" and 1234 gives "234".
    if (n == 0) {
      number = "00";
    } else {
      number = "000" + std::to_string(n);
      number.erase(0, number.size() - 3);
    }
    if (tag != "880") {
      if (!occ.empty()) link = linkSubfieldMarker_ + number;
    } else {
      // An 880 is keyed by the tag it links to, so it gets the rule of its partner. A 245 linked
      // as 880-01 and the 880 linked as 245-01 both end in the marker and "001"; the extra " G"
      // makes the 880 compare after the 245.
      keyTag = v.substr(0, 3);
      // For a linked 6XX tag the second indicator 4 counts as 0. With the default rules an 880
      // linked to 650 then gets "0030" before its link part instead of "0034".
      if (marc_internal::IsBibliographicFormat(marcRecordFormat_) && fldPairedLcBib_ && !keyTag.empty() &&
          keyTag[0] == '6' && indicators.size() >= 2 && indicators[1] == '4') {
        lcIndicators = std::string(indicators.substr(0, 1)) + "0";
        // The view now points into lcIndicators, which is declared at the top of the method so
        // that it still exists when the key is built below.
        indicators = lcIndicators;
      }
      if (!occ.empty()) link = linkSubfieldMarker_ + number + " G";
    }
  }

  const size_t which = FldTableIndex(marcRecordFormat_);
  const std::vector<FieldOrderRule>& table = FldOrderTableFor(marcRecordFormat_);
  std::string part;
  if (!table.empty()) {
    int64_t number = 0;
    if (IsThreeDigitTag(keyTag)) {
      std::vector<int32_t>& cache = fldRuleCache_[which];
      // The cache holds one rule number for each tag from 000 to 999, with 0 for a tag no rule
      // covers. It is filled at the first three-digit tag after a change to the rules, and later
      // fields need one lookup instead of a walk through the table.
      if (!fldRuleCacheValid_[which]) {
        cache.assign(1000, 0);
        for (int t = 0; t < 1000; ++t) {
          char buf[4] = {static_cast<char>('0' + t / 100), static_cast<char>('0' + t / 10 % 10),
                         static_cast<char>('0' + t % 10), 0};
          const std::string_view tv(buf, 3);
          for (size_t i = 0; i < table.size(); ++i) {
            // Text comparison of three-digit tags agrees with their numeric order. The first match
            // ends the search, so where ranges overlap the earlier rule wins.
            if (table[i].BeginTag <= tv && tv <= table[i].EndTag) {
              cache[static_cast<size_t>(t)] = static_cast<int32_t>(i) + 1;
              break;
            }
          }
        }
        fldRuleCacheValid_[which] = true;
      }
      number = cache[static_cast<size_t>((keyTag[0] - '0') * 100 + (keyTag[1] - '0') * 10 + (keyTag[2] - '0'))];
    } else {
      // A tag that is not three digits has no place in the cache, so the rules are compared one by
      // one. This also covers a linked tag cut short in $6.
      for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].BeginTag <= keyTag && keyTag <= table[i].EndTag) {
          number = static_cast<int64_t>(i) + 1;
          break;
        }
      }
    }
    const int64_t method = RuleSortMethod(table, which, number);
    part = FldSortKeyForMethod(number, method, keyTag, indicators, text);
  }
  // The key "*" must stay exactly that, so it gets no link part. With an empty table the key is
  // the link part alone, or empty.
  if (part != "*") part += link;
  return part;
}

size_t Utf8MarcRecordClass::FormatTableIndex() const { return FldTableIndex(marcRecordFormat_); }

// A shortcut that builds the key from state already cached. False means something it needs is not
// ready, and key is then left as it was. It takes no account of $6, so it adds no link part and
// does not move an 880 to its partner's tag. For other fields its result must equal what
// ComputeFieldSortKey gives.
bool Utf8MarcRecordClass::ReadFieldSortKey(std::string_view tag, std::string_view indicators, std::string_view text,
                                           std::string& key) {
  const size_t which = readTableIndex_;
  if (which >= kNoReadTable || !IsThreeDigitTag(tag)) return false;
  const size_t tagNumber = static_cast<size_t>((tag[0] - '0') * 100 + (tag[1] - '0') * 10 + (tag[2] - '0'));
  // The subfield-order rule SelectSfdOrderForTag would pick, when its memo
  // holds it for the table as it stands.
  SfdOrderTable* sfdTable = sfdOrderTables_[which].get();
  // The memo counts only when its generation equals the table's and no defaults are still waiting
  // for this group; otherwise it could name a rule the table no longer has in that place.
  if (sfdTable == nullptr || (sfdDefaultsPending_ & (1u << which)) != 0 || sfdTable->Count == 0 ||
      sfdTable->MemoGeneration != sfdTable->Generation)
    return false;
  const int32_t slot = sfdTable->Memo[tagNumber];
  if (slot <= 0 || slot > sfdTable->Count) return false;
  const std::vector<FieldOrderRule>& table = which == 0   ? fldOrderAuth_
                                             : which == 1 ? fldOrderBib_
                                             : which == 2 ? fldOrderHold_
                                                          : fldOrderOther_;
  // Only ComputeFieldSortKey fills the rule cache, so the first three-digit tag after a rule
  // change has to go that way.
  if (!table.empty() && !fldRuleCacheValid_[which]) return false;

  const std::shared_ptr<const SubfieldOrderRule>& rule = sfdTable->Slots[static_cast<size_t>(slot)];
  // Comparing first avoids a needless change of the shared reference count when neighbouring
  // fields use the same rule.
  if (currentSfdOrderRule_ != rule) currentSfdOrderRule_ = rule;
  readSortKeyReadsText_ = false;
  if (table.empty()) {
    key.clear();
    return true;
  }
  int64_t number = fldRuleCache_[which][tagNumber];
  const int64_t method = RuleSortMethod(table, which, number);
  if (method == 9) {
    key.assign(1, '*');
    return true;
  }
  // The rule number's last three digits, then the method's part; stored
  // in one step.
  char built[8] = {static_cast<char>('0' + number / 100 % 10), static_cast<char>('0' + number / 10 % 10),
                   static_cast<char>('0' + number % 10)};
  size_t length = 3;
  // These cases repeat the matching ones in FldSortKeyForMethod, and a change to one must be made
  // in the other, or the same field would sort differently depending on the path taken.
  switch (method) {
    case 2: built[length++] = tag[0]; break;
    case 6:
      built[length++] = tag[0];
      built[length++] = tag[1];
      built[length++] = tag[2];
      break;
    case 11:
      if (!indicators.empty()) built[length++] = indicators[0];
      break;
    case 1: {
      bool t = false;
      for (size_t p = text.find(marc_internal::kDelimiter); p != std::string_view::npos && !t;
           p = text.find(marc_internal::kDelimiter, p + 1))
        t = p + 1 < text.size() && text[p + 1] == 't';
      built[length++] = '7';
      built[length++] = t ? 'T' : ' ';
      break;
    }
    case 3: {
      // A $2 code or the text in sortingIndicator653_ can have any length, so these fields go to
      // the general method instead of the small buffer.
      const bool thesaurus = tag == "654" || (indicators.size() >= 2 && indicators[1] == '7');
      if (thesaurus || (tag == "653" && indicators.size() >= 2 && indicators[1] == ' ')) {
        key = FldSortKeyForMethod(number, method, tag, indicators, text);
        readSortKeyReadsText_ = true;
        return true;
      }
      if (indicators.size() >= 2) built[length++] = indicators[1] == ' ' ? '\xFF' : indicators[1];
      break;
    }
    default:
      key = FldSortKeyForMethod(number, method, tag, indicators, text);
      readSortKeyReadsText_ = true;
      return true;
  }
  key.assign(built, length);
  return true;
}

// Gives the rule number followed by the part the method takes from the tag, indicators or text. A
// method without a case adds nothing, so its fields tie within the rule. Method 9 drops even the
// rule number.
std::string Utf8MarcRecordClass::FldSortKeyForMethod(int64_t ruleNumber, int64_t method, std::string_view tag,
                                                     std::string_view indicators, std::string_view text) {
  if (method == 9) return "*";
  std::string key = RuleNumber(ruleNumber);
  std::string_view value;
  switch (method) {
    // The blank compares below "T", so with the default bibliographic rules a 700 without $t
    // ("0057 ") comes before one with $t ("0057T").
    case 1: key += SubfieldValue(text, 't', value) ? "7T" : "7 "; break;
    case 2: key += tag.substr(0, 1); break;
    case 3: {
      if (indicators.size() >= 2) {
        const char ind2 = indicators[1];
        if (ind2 == ' ') {
          // The octet FF compares above every other character, which puts a blank second indicator
          // last. For 653 the record's own setting decides instead.
          key += tag == "653" ? sortingIndicator653_ : std::string(1, '\xFF');
        } else {
          key.push_back(ind2);
        }
      }
      const bool thesaurus = tag == "654" || (indicators.size() >= 2 && indicators[1] == '7');
      if (thesaurus && SubfieldValue(text, '2', value)) {
        // Known codes become digits so that they follow a fixed order rather than the alphabet. A
        // 650 with second indicator 7 and $2 "mesh" gets "00372" under the default rules; an
        // unlisted code is appended as it stands and, if it begins with a letter, comes after the
        // digits.
        if (value == "lcsh") {
          key += "0";
        } else if (value == "lcshac") {
          key += "1";
        } else if (value == "mesh") {
          key += "2";
        } else if (value == "nal") {
          key += "3";
        } else if (value == "cash") {
          key += "5";
        } else if (value == "rvm") {
          key += "6";
        } else {
          key += value;
        }
      }
      break;
    }
    case 4: {
      key += tag;
      if (nuc_.empty()) break;
      const std::string delimiter(1, marc_internal::kDelimiter);
      // The literal is in two pieces because a hex escape takes in all hex digits that follow, and
      // the 5 would otherwise become part of it.
      const std::string_view marker =
          "\x1F"
          "5";
      const size_t p = text.rfind(marker);
      if (p == std::string_view::npos) {
        key += "9";
        break;
      }
      std::string_view v = TrimBlanks(text.substr(p + 2));
      v = TrimBlanks(v.substr(0, v.find(marc_internal::kDelimiter)));
      const std::string_view beforeDash = v.substr(0, v.find('-'));
      // The brackets demand a match of the whole code. If nuc_ holds "(ABC)", a 642 whose last $5
      // is "ABC" gets "0056425" under the default authority rules, ahead of fields ending in 6 or
      // 9.
      if (nuc_.find("(" + std::string(v) + ")") != std::string::npos) {
        key += "5";
      } else if (nucSubfield5Spaced_.find(delimiter + "5" + std::string(beforeDash)) != std::string::npos) {
        key += "6";
      } else {
        key += "9";
      }
      break;
    }
    case 5: {
      key += tag.substr(0, 1);
      size_t wAt = 0;
      const bool hasW = SubfieldValue(text, 'w', value, &wAt);
      key += hasW ? std::string(value.substr(0, 1)) : std::string("n");
      std::string_view heading = text;
      if (hasW) {
        // The heading is the text before $w, but when $w comes first it is what follows that
        // subfield. The search starts at 2 to step over the delimiter of $w itself; if nothing
        // follows, the value of $w serves as the heading.
        if (wAt == 0) {
          const size_t next = text.find(marc_internal::kDelimiter, 2);
          heading = next == std::string_view::npos ? text.substr(2) : text.substr(next);
        } else {
          heading = text.substr(0, wAt);
        }
      }
      const size_t five = heading.find(
          "\x1F"
          "5");
      // Text from $5 on does not count for sorting, except that a heading which begins with $5 is
      // kept whole rather than emptied.
      if (five != std::string_view::npos && five >= 1) heading = heading.substr(0, five);
      key += NormString(RemoveDelimiters(heading, "", ""), true, "V");
      break;
    }
    case 6: key += tag; break;
    case 7: {
      std::string v = "0";
      if (SubfieldValue(text, '8', value)) v = std::string(TrimBlanks(value));
      const size_t dot = v.find('.');
      // The part before the dot is padded to three digits so that numbers compare as text. Under
      // holdings rule 2, $8 "1" gives "002001" and an 863 with $8 "1.2" gives "002001.2863", so
      // the undotted field comes first. A missing $8 counts as 0.
      if (dot == std::string::npos) {
        if (v.size() < 3) v.insert(0, 3 - v.size(), '0');
        key += v;
      } else if (dot == 0) {
        key += "000" + v + std::string(tag);
      } else if (dot == 1) {
        key += "00" + v + std::string(tag);
      } else if (dot == 2) {
        key += "0" + v + std::string(tag);
      } else {
        key += v + std::string(tag);
      }
      break;
    }
    case 11: key += indicators.substr(0, 1); break;
    case 12:
      key += SubfieldValue(text, '3', value) ? NormString(value, true, "V") : std::string("*");
      key += tag;
      break;
    case 13: key += SubfieldValue(text, 'c', value) ? std::string(value) : std::string("00000000"); break;
    case 14:
      key += SubfieldValue(text, '2', value) ? std::string(TrimBlanks(value)) : std::string("0");
      key += tag;
      break;
    default: break;
  }
  return key;
}

// Adds a last rule for numeric tags the caller's own rules miss. As the first match wins, it
// leaves the earlier rules in force, and the check on the last rule keeps repeated calls from
// adding it again.
void Utf8MarcRecordClass::AppendGenericFldOrder(std::vector<FieldOrderRule>& table) {
  if (!table.empty() && table.back().BeginTag == "001" && table.back().EndTag == "999") return;
  table.push_back(FieldOrderRule{"001", "999", 2});
  for (bool& valid : fldRuleCacheValid_) valid = false;
}

void Utf8MarcRecordClass::SetDefaultFldOrderAuth() {
  if (store_.FieldCount() != 0) return;
  ClearFldOrder("A");
  // The position of a row is its rule number, so inserting a row shifts the keys of all later
  // ones. The 4XX and 5XX rows sort by $w and heading, the rest mainly by tag.
  static const FieldOrderRule kRules[] = {
      {"001", "399", 6}, {"400", "499", 5}, {"500", "599", 5}, {"600", "641", 6}, {"642", "642", 4}, {"643", "643", 6},
      {"644", "644", 4}, {"645", "645", 4}, {"646", "646", 4}, {"647", "699", 6}, {"700", "799", 3}, {"800", "999", 6},
  };
  for (const FieldOrderRule& r : kRules) SetFldOrder("A", r.BeginTag, r.EndTag, r.SortMethod);
  SetFldOrder("A", "880", "880", 8);
}

void Utf8MarcRecordClass::SetDefaultFldOrderBib() {
  if (store_.FieldCount() != 0) return;
  ClearFldOrder("B");
  // The ranges 600-655 and 652-699 overlap: a 654 takes rule 3 because it stands first, and rule 4
  // in effect begins at 656.
  static const FieldOrderRule kRules[] = {
      {"001", "399", 6}, {"400", "599", 2}, {"600", "655", 3}, {"652", "699", 6}, {"700", "700", 1},
      {"710", "711", 1}, {"730", "740", 6}, {"741", "799", 2}, {"800", "840", 2}, {"850", "999", 2},
  };
  for (const FieldOrderRule& r : kRules) SetFldOrder("B", r.BeginTag, r.EndTag, r.SortMethod);
  SetFldOrder("B", "880", "880", 8);
}

void Utf8MarcRecordClass::SetDefaultFldOrderHold() {
  if (store_.FieldCount() != 0) return;
  ClearFldOrder("H");
  SetFldOrder("H", "001", "852", 6);
  // Method 7 orders these fields by their $8 number rather than by tag, which brings fields with
  // the same number together across the range.
  SetFldOrder("H", "853", "869", 7);
  SetFldOrder("H", "870", "999", 6);
  SetFldOrder("H", "880", "880", 8);
}

void Utf8MarcRecordClass::SetDefaultFldOrderOther() {
  if (store_.FieldCount() != 0) return;
  ClearFldOrder("O");
  SetFldOrder("O", "001", "009", 6);
  SetFldOrder("O", "010", "999", 2);
  // The other group reads the holdings pairing flag, so this call turns pairing on for it. As the
  // range is only 880, no rule is added to the holdings table.
  SetFldOrder("H", "880", "880", 8);
}

// A table that already has rules keeps them and gets the generic last rule; only an empty one is
// filled with the defaults of its format.
void Utf8MarcRecordClass::PrepareFieldOrderTable(std::string_view sMarcFormat) {
  std::vector<FieldOrderRule>& table = FldOrderTableFor(sMarcFormat);
  if (!table.empty()) {
    AppendGenericFldOrder(table);
  } else if (sMarcFormat == "A") {
    SetDefaultFldOrderAuth();
  } else if (sMarcFormat == "H") {
    SetDefaultFldOrderHold();
  } else if (marc_internal::IsBibliographicFormat(sMarcFormat)) {
    SetDefaultFldOrderBib();
  } else {
    SetDefaultFldOrderOther();
  }
}

void Utf8MarcRecordClass::PrepareOrderTablesForRead(std::string_view sMarcFormat) {
  if (!orderTablesPending_) {
    // The pending tables are installed for the format of the record that
    // met them; a subfield-order table of another group that holds rules
    // is completed when a record of its group first comes, so a record's
    // subfields take the same order whatever record came before it.
    SfdOrderTable& table = SfdOrderTableFor(sMarcFormat);
    if (table.Count > 0) CompleteSfdOrderTable(table);
    return;
  }
  orderTablesPending_ = false;
  PrepareFieldOrderTable(sMarcFormat);
  SfdOrderTable& table = SfdOrderTableFor(sMarcFormat);
  // The subfield order follows the same principle as the field order: rules that were set are
  // completed, and defaults are installed only where there are none.
  if (table.Count > 0) {
    CompleteSfdOrderTable(table);
  } else if (sMarcFormat == "A") {
    SetDefaultSfdOrderAuth();
  } else if (sMarcFormat == "H") {
    SetDefaultSfdOrderHold();
  } else if (marc_internal::IsBibliographicFormat(sMarcFormat)) {
    SetDefaultSfdOrderBib();
  } else {
    SetDefaultSfdOrderOther();
  }
}

}  // namespace vellory

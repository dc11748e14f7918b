// Subfield-order rules: the instruction parser, the four rule tables and
// their completion, the selection of a field's rule, the group of a code,
// the placement test, and the placement of a new subfield.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/atomic_file.h"
#include "platform/trace_file.h"

namespace vellory {

namespace {

// Turns short instruction strings into rules that say in which order a field's subfields stand,
// and moves subfields to match. Parsing fills a table's slots with shared rules and precomputes
// per-byte lookups in each. SelectSfdOrderForTag must run before the group and placement methods,
// since they read the rule it leaves in currentSfdOrderRule_. Placement then compares a subfield
// with its direct neighbours and relinks it until it fits. A table's Generation tells its Memo of
// tag lookups when slot numbers may no longer hold.
constexpr std::string_view kCatchAllLetters = "abcdefghijklmnopqrstuvwxyz0123456789";

// Formats that none of the three tests accept share table 3, so an unknown value is not an error.
size_t TableIndex(std::string_view f) {
  if (marc_internal::IsText(f, "A")) return 0;
  if (marc_internal::IsBibliographicFormat(f)) return 1;
  if (marc_internal::IsText(f, "H")) return 2;
  return 3;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

const std::shared_ptr<const Utf8MarcRecordClass::SubfieldOrderRule>& EmptyRule() {
  static const auto rule = std::make_shared<const Utf8MarcRecordClass::SubfieldOrderRule>();
  return rule;
}

// The one lasting copy of a group's letters. Subfields refer to their
// group's letters through it, so a subfield stored never copies them, and
// what it refers to outlives any rule and any table (a table may be emptied
// while a record is held). The different letter groups the rules ever hold
// are few; each is kept once for the life of the program.
std::string_view LastingLetters(const std::string& letters) {
  static std::mutex mutex;
  static std::unordered_set<std::string> kept;  // nodes never move
  const std::lock_guard<std::mutex> lock(mutex);
  return *kept.insert(letters).first;
}

// Must run again after any change to a rule's groups, because the lookups below store group
// numbers. GroupCount is the index of the last group, not their number: one group gives 0, a rule
// without groups -1.
void PreparePlacementIndex(Utf8MarcRecordClass::SubfieldOrderRule& rule) {
  for (Utf8MarcRecordClass::SubfieldOrderGroup& g : rule.Groups) g.LastingLetters = LastingLetters(g.Letters);
  const int32_t last = static_cast<int32_t>(rule.GroupCount);
  // The last group is the default for every byte, so a code that no group holds is placed there.
  // The loop can therefore start at last - 1.
  rule.PlacementGroup.fill(last);
  rule.PlacementGroupWithT.fill(last);
  // Walking down lets the lowest group win. With groups "ab", "bc" and "xy", b is first set to 1
  // and then to 0, while z keeps the default 2.
  for (int32_t g = last - 1; g >= 0; --g) {
    const std::string& letters = rule.Groups[static_cast<size_t>(g)].Letters;
    const bool withT = letters.find('t') != std::string::npos;
    for (unsigned char c : letters) {
      rule.PlacementGroup[c] = g;
      if (withT) rule.PlacementGroupWithT[c] = g;
    }
  }
  rule.FirstGroupHolding.fill(-1);
  rule.GroupsHolding.fill(0);
  // Unlike the placement lookup, this one includes the last group and keeps -1 for a byte in no
  // group. For the groups "ab" and "bc", b gets first group 0 and two hits.
  for (int32_t g = last; g >= 0; --g) {
    std::array<bool, 256> held{};
    for (unsigned char c : rule.Groups[static_cast<size_t>(g)].Letters) {
      if (held[c]) continue;  // a letter twice in a group is one hit
      held[c] = true;
      rule.FirstGroupHolding[c] = g;
      ++rule.GroupsHolding[c];
    }
  }
}

// Takes over the collected type and letters and resets both, so the parser can start the next
// group with the same variables.
void AddSfdOrderGroup(Utf8MarcRecordClass::SubfieldOrderRule& rule, int64_t& type, std::string& letters) {
  ++rule.GroupCount;
  if (rule.GroupCount > rule.GroupCapacity || rule.GroupCapacity == 0) rule.GroupCapacity += 2;
  rule.Groups.push_back(Utf8MarcRecordClass::SubfieldOrderGroup{type, letters, {}});
  letters.clear();
  type = 0;
}

}  // namespace

Utf8MarcRecordClass::SfdOrderTable& Utf8MarcRecordClass::SfdOrderTableFor(std::string_view sMarcFormat) {
  return SfdOrderTableAt(TableIndex(sMarcFormat));
}

Utf8MarcRecordClass::SfdOrderTable& Utf8MarcRecordClass::SfdOrderTableAt(size_t which) {
  auto& t = sfdOrderTables_[which];
  if (!t) t = std::make_unique<SfdOrderTable>();
  // The group's built-in rules, as the object was made with them.
  if (sfdDefaultsPending_ & (1u << which)) {
    // One bit stands for each table: for table 2 the mask is 4, which turns 0xF into 0xB. The
    // built-in rules are thus parsed once, on first use.
    sfdDefaultsPending_ &= static_cast<uint8_t>(~(1u << which));
    FillBuiltInSfdOrders(which, *t);
  }
  return *t;
}

const Utf8MarcRecordClass::SfdOrderTable& Utf8MarcRecordClass::SfdOrderTableFor(std::string_view sMarcFormat) const {
  // The cast is needed because a first read may have to create the table and parse its built-in
  // rules. A const call can therefore change the object.
  return const_cast<Utf8MarcRecordClass*>(this)->SfdOrderTableFor(sMarcFormat);
}

void Utf8MarcRecordClass::ClearSfdOrder(std::string_view sMarcFormat) {
  // Fetching the table first also uses up its pending built-in rules; otherwise they would appear
  // in the cleared table at its next use.
  SfdOrderTable& t = SfdOrderTableFor(sMarcFormat);
  // The slots keep their old rules until overwritten; Count alone says which of them are valid.
  t.Count = 0;
  t.Index.clear();
  ++t.Generation;
  orderTablesPending_ = true;
}

void Utf8MarcRecordClass::SetSfdOrder(std::string_view sMarcFormat, std::string_view sTag,
                                      std::string_view sInstruction) {
  // Once the object holds a field, the instruction is ignored without notice, so the rules stay
  // the same while a record is held.
  if (store_.FieldCount() != 0) return;
  ParseSfdOrderInstruction(SfdOrderTableFor(sMarcFormat), sTag, sInstruction);
}

int64_t Utf8MarcRecordClass::SfdMax() const { return SfdOrderTableFor("B").Count; }

std::vector<Utf8MarcRecordClass::SubfieldOrderRule> Utf8MarcRecordClass::SfdOrderRules(
    std::string_view sMarcFormat) const {
  const SfdOrderTable& t = SfdOrderTableFor(sMarcFormat);
  std::vector<SubfieldOrderRule> out;
  // Slots count from 1, which is why the vector is sized one larger than Capacity.
  for (int64_t i = 1; i <= t.Count; ++i) out.push_back(*t.Slots[static_cast<size_t>(i)]);
  return out;
}

const Utf8MarcRecordClass::SubfieldOrderRule& Utf8MarcRecordClass::CurrentSfdOrderRule() const {
  // Before any selection this yields a rule with GroupCount -1, which the placement test answers
  // with 0.
  return currentSfdOrderRule_ ? *currentSfdOrderRule_ : *EmptyRule();
}

// A known tag keeps its slot and gets a new rule; an unknown tag is appended. For example,
// "ab{#cd}{@ef}" gives group 0 "a" and group 1 "b", both of type 0, group 2 "cd" of type 1, and
// group 3 "ef", which starts as type 4 and ends as type 5.
void Utf8MarcRecordClass::ParseSfdOrderInstruction(SfdOrderTable& table, std::string_view tag,
                                                   std::string_view instruction) {
  int64_t slot = -1;
  if (auto it = table.Index.find(tag); it != table.Index.end() && it->second <= table.Count) slot = it->second;
  if (slot < 0) {
    // Only a new tag needs this: Memo holds slot numbers, and replacing a rule leaves its number
    // unchanged.
    ++table.Generation;
    ++table.Count;
    if (table.Count > table.Capacity || table.Capacity == 0) {
      table.Capacity += 5;
      table.Slots.resize(static_cast<size_t>(table.Capacity) + 1);
    }
    slot = table.Count;
    table.Index.emplace(std::string(tag), slot);
  }
  // A fresh object is built instead of editing the old one, so a rule that is still selected stays
  // intact until the next selection.
  auto rule = std::make_shared<SubfieldOrderRule>();
  rule->Tag.assign(tag);

  bool inGroup = false;
  std::string buffer;
  int64_t type = 0;
  std::string seen, repeated, at;
  size_t i = 0;
  // The scan runs at least once: an empty instruction is one empty
  // character, which becomes an empty group.
  do {
    const std::string_view c = i < instruction.size() ? instruction.substr(i++, 1) : std::string_view();
    bool asLetter = false;
    if (c == "{") {
      inGroup = true;
      // An opening brace also ends a group that was not closed.
      if (!buffer.empty()) AddSfdOrderGroup(*rule, type, buffer);
      const char next = i < instruction.size() ? instruction[i] : '\0';
      if (next == '#') {
        ++i;
        type = 1;
      } else if (next == '!') {
        ++i;
        type = 2;
      } else if (next == '^') {
        ++i;
        type = 3;
      } else if (next == '@') {
        ++i;
        type = 4;
        // Collects the first letter after each "{@" once, without consuming it; the scan still
        // adds it to the group.
        if (i < instruction.size() && at.find(instruction[i]) == std::string::npos) at.push_back(instruction[i]);
      } else {
        // Without a mark the type is left as it is and the brace itself becomes the group's first
        // letter. Positions within the group shift by one alike, so their order is unaffected.
        asLetter = true;
      }
    } else if (c == "}") {
      if (!buffer.empty()) AddSfdOrderGroup(*rule, type, buffer);
      inGroup = false;
    } else if (!inGroup) {
      std::string single(c);
      AddSfdOrderGroup(*rule, type, single);
    } else {
      asLetter = true;
    }
    // Only letters inside braces reach this step, so a letter standing alone outside them does not
    // count towards the repeated ones.
    if (asLetter) {
      buffer += c;
      if (Contains(seen, c)) {
        repeated += c;
      } else {
        seen += c;
      }
    }
  } while (i < instruction.size());
  // Keeps a last group whose closing brace is absent.
  if (!buffer.empty()) AddSfdOrderGroup(*rule, type, buffer);
  rule->RepeatedLetters = repeated;
  // For each collected letter, the last type 4 group holding it becomes type 5; group 0 is left
  // out. In "a{@bc}{@bd}" the letter b is collected once, so "bd" becomes type 5 and "bc" stays
  // type 4.
  for (char x : at) {
    for (int64_t g = rule->GroupCount; g >= 1; --g) {
      SubfieldOrderGroup& grp = rule->Groups[static_cast<size_t>(g)];
      if (grp.GroupType == 4 && grp.Letters.find(x) != std::string::npos) {
        grp.GroupType = 5;
        break;
      }
    }
  }
  PreparePlacementIndex(*rule);
  table.Slots[static_cast<size_t>(slot)] = std::move(rule);
}

void Utf8MarcRecordClass::CompleteSfdOrderTable(SfdOrderTable& table) {
  // A last rule tagged "XXX" marks a completed table, so a second call changes nothing.
  if (table.Count > 0 && table.Slots[static_cast<size_t>(table.Count)]->Tag == "XXX") return;
  for (int64_t i = 1; i <= table.Count; ++i) {
    const SubfieldOrderRule& old = *table.Slots[static_cast<size_t>(i)];
    if (old.GroupCount >= 0 && old.Groups[static_cast<size_t>(old.GroupCount)].Letters == kCatchAllLetters) continue;
    // The rule is copied because a selected rule may share the old object. The added group becomes
    // the last one, so codes the rule does not name now go there, and the lookups must be rebuilt.
    auto rule = std::make_shared<SubfieldOrderRule>(old);
    rule->Groups.push_back(SubfieldOrderGroup{1, std::string(kCatchAllLetters), {}});
    ++rule->GroupCount;
    if (rule->GroupCount > rule->GroupCapacity) rule->GroupCapacity = rule->GroupCount;
    PreparePlacementIndex(*rule);
    table.Slots[static_cast<size_t>(i)] = std::move(rule);
  }
  // Tags without a rule were remembered under the old last slot; they must now find the new one.
  ++table.Generation;
  ++table.Count;
  if (table.Count > table.Capacity || table.Capacity == 0) {
    table.Capacity = table.Count;
    table.Slots.resize(static_cast<size_t>(table.Capacity) + 1);
  }
  auto all = std::make_shared<SubfieldOrderRule>();
  all->Tag = "XXX";
  all->Groups.push_back(SubfieldOrderGroup{1, std::string(kCatchAllLetters), {}});
  all->GroupCount = 0;
  PreparePlacementIndex(*all);
  table.Slots[static_cast<size_t>(table.Count)] = std::move(all);
  table.Index.emplace("XXX", table.Count);
}

void Utf8MarcRecordClass::SelectSfdOrderForTag(std::string_view tag) {
  const size_t which = TableIndex(marcRecordFormat_);
  SfdOrderTable& table = SfdOrderTableAt(which);
  if (which != 3 && table.Count == 0) CompleteSfdOrderTable(table);
  if (table.Count == 0) {
    // An emptied other-formats table offers no rule: a rule without groups
    // keeps every subfield where it is put.
    currentSfdOrderRule_ = EmptyRule();
    return;
  }
  const auto lookUp = [&]() -> int64_t {
    // The last slot serves every tag without a rule of its own. The strict comparison loses
    // nothing: a tag stored in the last slot gets that same number from the fallback.
    if (auto it = table.Index.find(tag); it != table.Index.end() && it->second < table.Count) return it->second;
    return table.Count;
  };
  int64_t slot;
  if (tag.size() == 3 && tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' && tag[1] <= '9' && tag[2] >= '0' &&
      tag[2] <= '9') {
    // Memo is emptied here, at the first lookup after a change, not at each change.
    if (table.MemoGeneration != table.Generation) {
      table.Memo.fill(0);
      table.MemoGeneration = table.Generation;
    }
    int32_t& memo = table.Memo[static_cast<size_t>((tag[0] - '0') * 100 + (tag[1] - '0') * 10 + (tag[2] - '0'))];
    // Zero can mean "not looked up yet" because slots start at 1. Tag "245" uses entry 245.
    if (memo == 0) memo = static_cast<int32_t>(lookUp());
    slot = memo;
  } else {
    slot = lookUp();
  }
  // Skips the shared count update when the rule is already selected; a replaced rule has another
  // address and is picked up.
  if (currentSfdOrderRule_ != table.Slots[static_cast<size_t>(slot)])
    currentSfdOrderRule_ = table.Slots[static_cast<size_t>(slot)];
}

// When no group is found, iGroup is 1, iGroupType 2, iHits 0, and sLetters keeps what the caller
// passed.
void Utf8MarcRecordClass::FindSfdOrderGroup(std::string_view sCode, int64_t& iGroup, int64_t& iGroupType,
                                            std::string_view& sLetters, int64_t& iHits, bool bTPrecedes) const {
  iGroup = 1;
  iGroupType = 2;
  iHits = 0;
  if (ignoreSfdOrder_) return;
  const SubfieldOrderRule& rule = CurrentSfdOrderRule();
  // A repeated letter of the rule after a $t (asked only when one
  // precedes: a search of the repeated letters costs more than the rest).
  const bool afterT = bTPrecedes && Contains(rule.RepeatedLetters, sCode);
  if (sCode.size() == 1 && !afterT) {
    // Every group holding the code counts: the index of the rule answers.
    const unsigned char c = static_cast<unsigned char>(sCode[0]);
    iHits = rule.GroupsHolding[c];
    if (iHits > 0) {
      iGroup = rule.FirstGroupHolding[c];
      const SubfieldOrderGroup& g = rule.Groups[static_cast<size_t>(iGroup)];
      iGroupType = g.GroupType;
      sLetters = g.LastingLetters;
    }
    return;
  }
  int64_t alternative = 0;
  for (int64_t i = 0; i <= rule.GroupCount; ++i) {
    const SubfieldOrderGroup& g = rule.Groups[static_cast<size_t>(i)];
    if (!Contains(g.Letters, sCode)) continue;
    // After a $t, a group without "t" is only a fallback. With "anp" as group 1 and "tnp" as group
    // 2, n gives group 2 and one hit after a $t, but group 1 and two hits otherwise.
    if (afterT && !Contains(g.Letters, "t")) {
      alternative = i;
      continue;
    }
    if (++iHits == 1) {
      iGroup = i;
      iGroupType = g.GroupType;
      sLetters = g.LastingLetters;
    }
  }
  // The fallback sets group, type and letters but leaves iHits at 0.
  if (iHits == 0 && alternative > 0) {
    const SubfieldOrderGroup& g = rule.Groups[static_cast<size_t>(alternative)];
    iGroup = alternative;
    iGroupType = g.GroupType;
    sLetters = g.LastingLetters;
  }
}

void Utf8MarcRecordClass::FindSfdOrderGroup(std::string_view sCode, int64_t& iGroup, int64_t& iGroupType,
                                            std::string& sLetters, int64_t& iHits, bool bTPrecedes) const {
  std::string_view letters = sLetters;
  FindSfdOrderGroup(sCode, iGroup, iGroupType, letters, iHits, bTPrecedes);
  // An unchanged address means no group was found, so the caller's text stays as it was.
  if (letters.data() != sLetters.data()) sLetters.assign(letters);
}

bool Utf8MarcRecordClass::SubfieldBeforeHasCodeT(int64_t slot) const {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return false;
  for (const MarcSubfieldView s : RecordView().LinkedSubfieldsOf(fldPointer_)) {
    // Stopping at the slot itself means that its own code is not counted as a preceding $t.
    if (s.Slot() == slot) break;
    if (!s.Deleted() && s.Code() == "t") return true;
  }
  return false;
}

int64_t Utf8MarcRecordClass::GroupOfCodeForPlacement(std::string_view code, bool tFlag) const {
  const SubfieldOrderRule& rule = CurrentSfdOrderRule();
  // Codes that are not one byte long cannot use the lookup and are searched as text. An empty code
  // matches at once, in group 0.
  if (code.size() != 1) {
    for (int64_t g = 0; g < rule.GroupCount; ++g)
      if (Contains(rule.Groups[static_cast<size_t>(g)].Letters, code)) return g;
    return rule.GroupCount;
  }
  const unsigned char c = static_cast<unsigned char>(code[0]);
  // A repeated letter after a $t belongs to a group that holds "t" too.
  if (tFlag && Contains(rule.RepeatedLetters, code)) return rule.PlacementGroupWithT[c];
  return rule.PlacementGroup[c];
}

// Returns -1 to move left, 1 to move right and 0 to stay. The walk for a preceding $t is made only
// when the code is a repeated letter, as it matters for no other.
int64_t Utf8MarcRecordClass::SfdPlacementDirection(int64_t s) const {
  if (ignoreSfdOrder_) return 0;
  const SubfieldOrderRule& rule = CurrentSfdOrderRule();
  const SubfieldEntry* cur = store_.Subfield(fldPointer_, s);
  if (cur == nullptr || rule.GroupCount < 0) return 0;
  const bool tFlag = Contains(rule.RepeatedLetters, cur->Code) && SubfieldBeforeHasCodeT(s);
  return PlacementDirection(rule, *cur, tFlag);
}

// Looks only at the two direct neighbours, and tests the left one first, so -1 wins when both
// sides object. Both neighbours' groups are worked out with this subfield's tFlag. The rule must
// have a group, which the caller checks.
int64_t Utf8MarcRecordClass::PlacementDirection(const SubfieldOrderRule& rule, const SubfieldEntry& s,
                                                bool tFlag) const {
  const SubfieldEntry* cur = &s;
  const FieldEntry* f = store_.Field(fldPointer_);
  const SubfieldEntry* prev = f == nullptr ? nullptr : MarcRecordStore::SubfieldBefore(*f, s);
  const SubfieldEntry* next = f == nullptr ? nullptr : MarcRecordStore::SubfieldAfter(*f, s);
  const int64_t gCur = GroupOfCodeForPlacement(cur->Code, tFlag);
  const SubfieldOrderGroup& group = rule.Groups[static_cast<size_t>(gCur)];
  // Positions start at 1; a code that fell into the last group by default gets 0 and so sorts
  // before the group's own letters.
  auto position = [&](const std::string& code) -> int64_t {
    const size_t p = group.Letters.find(code);
    return p == std::string::npos ? 0 : static_cast<int64_t>(p) + 1;
  };
  // The group's first letter ("" when it has none).
  const std::string_view lead = std::string_view(group.Letters).substr(0, 1);
  if (prev != nullptr) {
    const int64_t gPrev = GroupOfCodeForPlacement(prev->Code, tFlag);
    if (gCur < gPrev) return -1;
    // Group 0 has no inner order. Type 0 follows the order of its letters; type 2 only puts its
    // first letter ahead: in "{!abc}" a may not follow b, but c and b may stand either way.
    if (gCur == gPrev && gCur > 0) {
      if (group.GroupType == 0 && position(cur->Code) < position(prev->Code)) return -1;
      if (group.GroupType == 2 && cur->Code != prev->Code && cur->Code == lead) return -1;
    }
  }
  if (next != nullptr) {
    const int64_t gNext = GroupOfCodeForPlacement(next->Code, tFlag);
    if (gCur > gNext) return 1;
    if (gCur == gNext && gCur > 0) {
      if (group.GroupType == 0 && position(cur->Code) > position(next->Code)) return 1;
      if (group.GroupType == 2 && cur->Code != next->Code && next->Code == lead) return 1;
    }
  }
  return 0;
}

void Utf8MarcRecordClass::NoteTagWithSubfieldsOutOfOrder(std::string_view tag, bool trim) {
  if (fldsWithSfdsOutOfOrder_.find(tag) == std::string::npos) {
    fldsWithSfdsOutOfOrder_ += ' ';
    fldsWithSfdsOutOfOrder_ += tag;
  }
  // Each tag is added with a blank before it, so trimming turns " 245" into "245".
  if (trim) fldsWithSfdsOutOfOrder_ = std::string(TrimBlanks(fldsWithSfdsOutOfOrder_));
}

void Utf8MarcRecordClass::PlaceNewSubfield(int64_t slot, bool afterInsertion) {
  while (true) {
    const int64_t d = SfdPlacementDirection(slot);
    if (d == 0) return;
    const SubfieldEntry* s = store_.Subfield(fldPointer_, slot);
    // This member relinks the subfield, and reads its links itself.
    if (s == nullptr || (d < 0 && s->PrevIndex == -1) || (d > 0 && s->NextIndex == -1)) return;
    // A $w is moved like any other subfield, but neither sets the flags nor gets its tag noted.
    const bool counts = s->Code != "w";
    const std::string tag = store_.Field(fldPointer_)->Tag;
    // In these modes the subfield stays where it is and the mismatch is only recorded, so the loop
    // has to end here.
    if (makeNoChange_ || !testSubfieldOrder_) {
      if (counts) {
        subfieldsOutOfOrder_ = true;
        NoteTagWithSubfieldsOutOfOrder(tag, afterInsertion && d < 0);
      }
      return;
    }
    if (d < 0) {
      // Shift left and settle: on past every neighbour it belongs before.
      do {
        // The link is read anew on each pass, since relinking changes it. With single groups a, b,
        // c and the chain a c c b, b passes both c's and stops after a.
        const int64_t p = store_.Subfield(fldPointer_, slot)->PrevIndex;
        store_.UnlinkSubfield(fldPointer_, slot);
        store_.LinkSubfieldBefore(fldPointer_, slot, p);
      } while (store_.Subfield(fldPointer_, slot)->PrevIndex != -1 && SfdPlacementDirection(slot) < 0);
    } else {
      // The neighbour's slot is taken while the subfield is still linked; both relinks below use
      // it as their anchor.
      const int64_t n = s->NextIndex;
      store_.UnlinkSubfield(fldPointer_, slot);
      store_.LinkSubfieldAfter(fldPointer_, slot, n);
      if (SfdPlacementDirection(slot) < 0) {
        store_.UnlinkSubfield(fldPointer_, slot);
        store_.LinkSubfieldBefore(fldPointer_, slot, n);
      }
    }
    if (counts) {
      sfdOrderChanged_ = true;
      NoteTagWithSubfieldsOutOfOrder(tag, afterInsertion && d < 0);
    }
  }
}

void Utf8MarcRecordClass::SetSfdOrderFromFile(std::string_view group, const std::string& path) {
  SfdOrderTable& table = SfdOrderTableFor(group);
  table.Count = 0;
  table.Index.clear();
  ++table.Generation;
  TraceFile trace;
  if (debugOn_) {
    ++sfdOrderDebugFileNumber_;
    const std::string folder = !debugFilePath_.empty() ? debugFilePath_ : marc_internal::DefaultDebugFolder();
    if (!trace.Create(
            folder + "MarcRecordDebug.SetSfdOrderFromFile." + LeftPadNumber(sfdOrderDebugFileNumber_, 3, "0") + ".txt",
            kOutputFileMode))
      debugOn_ = false;
  }
  const std::vector<std::string> lines = marc_internal::ReadOrderFileSection(path, "SubfieldOrder");
  if (trace.IsOpen()) {
    trace.Line("****************************");
    trace.Line({"Read section SubfieldOrder from ", path});
    trace.Line("Received:");
    for (const std::string& line : lines) trace.Line(line);
  }
  for (const std::string& line : lines) {
    if (!marc_internal::OrderFileKeyLine(line)) {
      // Lines starting with ";" are dropped silently; other lines that are not key lines are
      // recorded as problems, and reading goes on.
      if (line[0] != ';') orderFileProblems_.push_back(path + ": " + line);
      continue;
    }
    // The tag must be exactly three bytes: "245=ab" gives tag "245" and instruction "ab", while
    // "24=ab" is recorded as a problem. "245=" passes with an empty instruction.
    if (line.find('=') != 3) {
      orderFileProblems_.push_back(path + ": " + line);
      continue;
    }
    SetSfdOrder(group, std::string_view(line).substr(0, 3), std::string_view(line).substr(4));
  }
}

}  // namespace vellory

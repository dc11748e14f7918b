// The leader, the record format letter derived from it, and the tests of
// the record's kind.
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {
// Keeps the stored leader in step with two values that follow from it: the format letter, worked
// out from positions 6 and 7, and the output character set, switched by position 9. A whole leader
// goes through ChangeLeaderValue one guarded position at a time, so the same type checks hold for
// it as for a single change. SetFormatCode turns the type into a letter and asks
// SerialBibliographicRecord to tell serials from books. NationalAuthorityRecord depends on that
// letter and looks only at records of format "A".
constexpr std::string_view kBibliographicTypes = "acdefgijkmoprt";
constexpr std::string_view kHoldingsTypes = "uvxy";
constexpr int64_t kLeaderLength = 24;

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
}  // namespace

std::string Utf8MarcRecordClass::MarcRecordFormat() const { return marcRecordFormat_; }

void Utf8MarcRecordClass::Leader(std::string_view vNewValue) {
  // A leader is always exactly 24 octets: any other value is refused. A
  // record without a leader yet starts from the default one, so that the
  // guarded positions below have something to be compared with.
  if (leader_.size() != static_cast<size_t>(kLeaderLength)) leader_ = defaultLeader_;
  // The length is tested after the default is laid down, so a refused value on a new record leaves
  // the default leader rather than an empty one.
  if (vNewValue.size() != static_cast<size_t>(kLeaderLength)) return;
  static constexpr int64_t kGuarded[] = {5, 6, 7, 8, 9, 17, 18, 19};
  for (int64_t p : kGuarded) ChangeLeaderValue(p, vNewValue.substr(static_cast<size_t>(p), 1));
  // Every other position is taken as given; the guarded ones keep what the
  // checks let through, so a refused record type stays refused and the
  // format letter agrees with the stored leader.
  for (int64_t p = 0; p < kLeaderLength; ++p) {
    bool guarded = false;
    for (int64_t g : kGuarded) guarded = guarded || g == p;
    if (!guarded) leader_[static_cast<size_t>(p)] = vNewValue[static_cast<size_t>(p)];
  }
}

// A range that runs past the end is refused whole, not cut short: 20 with length 4 gives the last
// four octets, 21 with 4 gives an empty string.
std::string Utf8MarcRecordClass::GetLeaderValue(int64_t MarcLeaderPosition, int64_t MarcLeaderLength) const {
  if (leader_.empty() || MarcLeaderPosition < 0 || MarcLeaderLength < 0 || MarcLeaderPosition > 23 ||
      MarcLeaderPosition + MarcLeaderLength > kLeaderLength ||
      MarcLeaderPosition + MarcLeaderLength > static_cast<int64_t>(leader_.size()))
    return std::string();
  return leader_.substr(static_cast<size_t>(MarcLeaderPosition), static_cast<size_t>(MarcLeaderLength));
}

// Overwrites as many octets as the value has, so the leader stays 24 long. The checks go by the
// starting position alone: a value that starts at 5 and runs over 6 meets neither the type test
// nor the new format letter.
void Utf8MarcRecordClass::ChangeLeaderValue(int64_t iStartingPosition, std::string_view sNewLeaderValue) {
  const int64_t p = iStartingPosition;
  const int64_t n = static_cast<int64_t>(sNewLeaderValue.size());
  if (n == 0 || p < 0 || p > 23 || p + n > kLeaderLength || leader_.size() < static_cast<size_t>(kLeaderLength)) return;
  if (p == 6) {
    const char current = leader_[6];
    const char wanted = sNewLeaderValue[0];
    // A blank type takes any letter; after that a record can change type only within its own
    // family, so "a" may become "t" but not "z".
    if (current != ' ') {
      if (In(kBibliographicTypes, current)) {
        if (!In(kBibliographicTypes, wanted)) return;
      } else if (In(kHoldingsTypes, current)) {
        if (!In(kHoldingsTypes, wanted)) return;
      } else {
        return;  // authority, community, classification and unknown types are frozen
      }
    }
  }
  const char old09 = leader_[9];
  leader_.replace(static_cast<size_t>(p), static_cast<size_t>(n), sNewLeaderValue);
  // Only a real change switches the output set. Writing "a" over "a" leaves a set the caller has
  // chosen in the meantime.
  if (p == 9 && leader_[9] != old09) {
    if (leader_[9] == 'a') {
      CharacterSetOut("U");
    } else {
      // Whatever was given, anything but "a" is stored as a blank, so "#" reads back as " ".
      leader_[9] = ' ';
      CharacterSetOut(legacyCharacterSet_);
    }
  }
  if (p == 6 || p == 7) marcRecordFormat_ = SetFormatCode("");
}

// Accepts a full leader, a short form that starts with the type letter ("as"), or an empty text,
// which stands for the stored leader.
std::string Utf8MarcRecordClass::SetFormatCode(std::string_view sMarcLeader) {
  const std::string_view text = sMarcLeader.empty() ? std::string_view(leader_) : sMarcLeader;
  if (text.empty()) return "?";
  const char type = text.size() < static_cast<size_t>(kLeaderLength) ? text[0] : text[6];
  switch (type) {
    case 'a': return SerialBibliographicRecord(text) ? "S" : "B";
    case 't': return "B";
    case 'c':
    case 'd':
    case 'i':
    case 'j': return "M";
    case 'e':
    case 'f': return "P";
    case 'g':
    case 'k':
    case 'o':
    case 'r': return "F";
    case 'm': return "D";
    case 'b':
    case 'p': return "U";
    case 'u':
    case 'v':
    case 'x':
    case 'y': return "H";
    case 'z': return "A";
    case 'q': return "Q";
    case 'w': return "W";
    default: return "?";
  }
}

// Two octets are read as type and level; any other text needs at least eight, so that positions 6
// and 7 exist.
bool Utf8MarcRecordClass::SerialBibliographicRecord(std::string_view sLeader) const {
  char c6 = 0;
  char c7 = 0;
  if (sLeader.empty()) {
    if (leader_.size() < 8) return false;
    c6 = leader_[6];
    c7 = leader_[7];
  } else if (sLeader.size() == 2) {
    c6 = sLeader[0];
    c7 = sLeader[1];
  } else if (sLeader.size() < 7) {
    return false;
  } else {
    if (sLeader.size() < 8) return false;
    c6 = sLeader[6];
    c7 = sLeader[7];
  }
  return c6 == 'a' && (c7 == 'b' || c7 == 'i' || c7 == 's');
}

// Tries the evidence in order: any 010, then the first $a of each 035, then the first 040. The
// answer from 040 is true with the evidence text left empty.
bool Utf8MarcRecordClass::NationalAuthorityRecord(std::string& sReturnedAuthorityStandardNumber) {
  sReturnedAuthorityStandardNumber.clear();
  if (marcRecordFormat_ != "A") return false;
  // The walks below read the record through its view, so the cursors are
  // never moved and the current field stays current.
  const MarcRecordView view = RecordView();
  auto firstField = [&](std::string_view tag) -> int64_t {
    for (const MarcFieldView f : view.Fields())
      if (f.Tag() == tag) return f.Slot();
    return -1;
  };
  auto fieldText = [&](int64_t slot) {
    // FldText reads the current field, so the slot is lent to it for one call and then put back.
    const int64_t saved = fldPointer_;
    fldPointer_ = slot;
    std::string text = FldText();
    fldPointer_ = saved;
    return text;
  };
  const int64_t f010 = firstField("010");
  if (f010 >= 0) {
    sReturnedAuthorityStandardNumber = "010: " + fieldText(f010);
    return true;
  }
  // Compared with the first two characters of the normalized $a, so "n 50012345" matches "N "
  // while "h 12345" matches nothing.
  static constexpr std::string_view kNationalPrefixes[] = {"SH", "N ", "NO", "NB", "NR", "NS"};
  for (const MarcFieldView f : view.Fields()) {
    if (f.Tag() != "035") continue;
    const SubfieldEntry* a = nullptr;
    for (const MarcSubfieldView s : f.Subfields()) {
      if (s.Code() == "a") {
        a = &s.Entry();
        break;
      }
    }
    if (a == nullptr) continue;
    for (const std::string& code : nationalAuthorityCodes_) {
      if (SubfieldNormForm(*a).find(code) != std::string::npos) {
        // The evidence quotes the text as stored, not the normalized form that was searched.
        sReturnedAuthorityStandardNumber = "035: " + a->Text;
        return true;
      }
    }
    const std::string_view head = std::string_view(SubfieldNormForm(*a)).substr(0, 2);
    for (std::string_view prefix : kNationalPrefixes) {
      if (head == prefix) {
        sReturnedAuthorityStandardNumber = "035: " + a->Text;
        return true;
      }
    }
  }
  const int64_t f040 = firstField("040");
  if (f040 >= 0) {
    const std::string text = fieldText(f040);
    // The delimiter and code are part of the search, so DNLM in $c alone does not count.
    if (text.find(std::string(1, marc_internal::kDelimiter) + "aDNLM") != std::string::npos) return true;
  }
  return false;
}

}  // namespace vellory

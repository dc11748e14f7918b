// Series numbering patterns and the series treatment policies of series
// authority records.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "marc/normalize/series_policy_members.h"
#include "marc/utf8_marc_record_class.h"
#include "testing/golden_file.h"

namespace vellory {
namespace {

// "$" stands for the subfield delimiter.
std::string D(std::string_view s) {
  // Each "$" becomes the single octet 0x1F and nothing else changes, so "$at$5DLC" turns into two
  // subfields, a with "t" and 5 with "DLC". A dollar sign meant as text can't be written through
  // this helper.
  std::string out(s);
  for (char& c : out)
    if (c == '$') c = '\x1F';
  return out;
}

struct PatternCase {
  const char* in;
  const char* out;
};

TEST(SeriesNumberingPatterns, Pattern1) {
  Utf8MarcRecordClass r;
  // Pattern 1 compares in normalized form: letters come out in upper case and punctuation is gone,
  // so "no. 3, pt. 2" gives "NO 0 PT 0". A range such as "1-2" falls together into one 0, a letter
  // after a number stays ("0A"), and the words for a new series are dropped together with "etc."
  // after a number. "etc" standing alone is kept.
  const std::vector<PatternCase> cases = {
      {"v. 12", "V 0"},
      {"no. 3, pt. 2", "NO 0 PT 0"},
      {"1-2", "0"},
      {"1990-1991", "0"},
      {"XII", "R"},
      {"n.f. v. 3", "V 0"},
      {"new ser. v. 3", "V 0"},
      {"nouv. ser. 4", "0"},
      {"v. 1-3, etc.", "V 0"},
      {"v. 3 etc. etc.", "V 0"},
      {"v. 3a", "V 0A"},
      {"Bd. 3, Heft 12", "BD 0 HEFT 0"},
      {"", ""},
      {"  ", ""},
      {"etc", "ETC"},
  };
  // The numbering is streamed into the message because all cases share this one line, which alone
  // wouldn't tell which case failed.
  for (const PatternCase& c : cases) EXPECT_EQ(r.ReduceSeriesNumberingToPattern1(c.in), c.out) << c.in;
}

TEST(SeriesNumberingPatterns, Pattern2) {
  Utf8MarcRecordClass r;
  // Pattern 2 keeps case and punctuation, so its cases differ from those of pattern 1. A capital
  // becomes A and a run of them a single A ("AB" gives "A"), while a Roman numeral in capitals
  // becomes R and "xiv" stays as it is. A full stop at the end goes, but the comma after "N.F."
  // survives: "N.F., v. 3" gives ", v. 0".
  const std::vector<PatternCase> cases = {
      {"v. 12", "v. 0"},
      {"Bd. 3", "Bd. 0"},
      {"pt. B", "pt. A"},
      {"1.2", "0"},
      {"3, 4", "0"},
      {"XIV", "R"},
      {"xiv", "xiv"},
      {"B", "A"},
      {"2a", "0a"},
      {"N.F. v. 3", "v. 0"},
      {"N.F., v. 3", ", v. 0"},
      {"N. F. v. 3", "v. 0"},
      {"NEW SER. 5", "0"},
      {"new ser 5", "0"},
      {"nouv.ser. 5", "0"},
      {"NOUV SER 5", "0"},
      {"nouv. ser. 5", "0"},
      {"v. 1-3, etc.", "v. 0"},
      {"A.B.", "A.A"},
      {"AB", "A"},
      {"v. 3.", "v. 0"},
      {"", ""},
      {"\u00C9d. 2", "\u00C9d. 0"},  // a capital beside a lower-case letter stays
      {"\u0661\u0662", "0"},         // digits of other scripts are numbers too
  };
  for (const PatternCase& c : cases) EXPECT_EQ(r.ReduceSeriesNumberingToPattern2(c.in), c.out) << c.in;
}

TEST(SeriesNumberingPatterns, Pattern2InMarc8) {
  Utf8MarcRecordClass r;
  r.CharacterSetOut("M");
  // All eight cases are plain ASCII and also stand in the table of the UTF-8 test with the same
  // results, so a difference here comes from the character set mode and not from the text.
  const std::vector<PatternCase> cases = {
      {"v. 12", "v. 0"}, {"Bd. 3", "Bd. 0"}, {"pt. B", "pt. A"}, {"XIV", "R"},
      {"A.B.", "A.A"},   {"B", "A"},         {"2a", "0a"},       {"N.F., v. 3", ", v. 0"},
  };
  for (const PatternCase& c : cases) EXPECT_EQ(r.ReduceSeriesNumberingToPattern2(c.in), c.out) << c.in;
}

TEST(SeriesNumberingPatterns, Pattern1PutsTheSchemeBack) {
  Utf8MarcRecordClass r;
  // "P" is set first so that a scheme left behind by the pattern would show: the result has to
  // come from "V" while the record must read "P" again afterwards.
  r.NormalizationScheme("P");
  // The delimiter has no comparison form under "V"; under "P" it would stay.
  EXPECT_EQ(r.ReduceSeriesNumberingToPattern1(D("v. 3$xetc")), "V 0XETC");
  EXPECT_EQ(r.NormalizationScheme(), "P");
  // The empty numbering is asked separately, since a shortcut for empty input must leave the
  // caller's scheme alone as well.
  EXPECT_EQ(r.ReduceSeriesNumberingToPattern1(""), "");
  EXPECT_EQ(r.NormalizationScheme(), "P");
}

// Numberings that follow their example agree under both patterns; those of
// another shape agree under neither.
TEST(SeriesNumberingPatterns, PatternsAgreeOnNumberingsOfOneShape) {
  Utf8MarcRecordClass r;
  // Only the numbers differ within a pair. "1990-1991" and "2001-2003", for example, both reduce
  // to "0", and both sides of "no. 3, pt. 2" and "no. 14, pt. 1" become "no. 0, pt. 0" under
  // pattern 2.
  const std::vector<std::pair<const char*, const char*>> same = {
      {"v. 1", "v. 25"},          {"Bd. 3", "Bd. 12"},   {"no. 3, pt. 2", "no. 14, pt. 1"},
      {"1990-1991", "2001-2003"}, {"Heft 2", "Heft 17"}, {"t. 4", "t. 12"},
  };
  for (const auto& [a, b] : same) {
    EXPECT_EQ(r.ReduceSeriesNumberingToPattern1(a), r.ReduceSeriesNumberingToPattern1(b)) << a << " / " << b;
    EXPECT_EQ(r.ReduceSeriesNumberingToPattern2(a), r.ReduceSeriesNumberingToPattern2(b)) << a << " / " << b;
  }
  // Here the captions differ. "Bd. 3" and "Heft 3" even share their number, so only the caption
  // can keep them apart: "Bd. 0" against "Heft 0".
  const std::vector<std::pair<const char*, const char*>> other = {
      {"no. 3", "v. 25"},
      {"Bd. 3", "Heft 3"},
      {"v. 3", "pt. 3"},
  };
  for (const auto& [a, b] : other) {
    EXPECT_NE(r.ReduceSeriesNumberingToPattern1(a), r.ReduceSeriesNumberingToPattern1(b)) << a << " / " << b;
    EXPECT_NE(r.ReduceSeriesNumberingToPattern2(a), r.ReduceSeriesNumberingToPattern2(b)) << a << " / " << b;
  }
}

// The numbering examples of the fixture records (642 $a), each beside a
// numbering that follows it with other numbers: both patterns agree.
TEST(SeriesNumberingPatterns, NumberingsFollowingTheFixturesExamplesAgree) {
  Utf8MarcRecordClass r;
  std::ifstream in(std::string(VELLORY_TESTDATA_DIR) + "/marc/series_policies/records.txt");
  std::string line;
  int examples = 0;
  while (std::getline(in, line)) {
    // Asking rfind for position 0 tests only whether the line begins with the tag; a "642 "
    // further along the line isn't taken.
    if (line.rfind("642 ", 0) != 0) continue;
    const size_t a = line.find("$a ");
    // The value runs from behind "$a " to the blank before the next "$". When no subfield follows,
    // end is npos and the length passed to substr is far too large, which substr cuts to the end
    // of the line.
    const size_t end = line.find(" $", a + 3);
    const std::string example = line.substr(a + 3, end - a - 3);
    std::string following;
    for (size_t i = 0; i < example.size(); ++i) {
      // A whole run of digits is replaced by one "47", so "v. 12" becomes "v. 47". The inner loop
      // stops on the last digit of the run and the outer ++i steps past it; without it, "12" would
      // turn into "4747".
      if (example[i] >= '0' && example[i] <= '9') {
        while (i + 1 < example.size() && example[i + 1] >= '0' && example[i + 1] <= '9') ++i;
        following += "47";
      } else {
        following += example[i];
      }
    }
    ++examples;
    EXPECT_EQ(r.ReduceSeriesNumberingToPattern1(example), r.ReduceSeriesNumberingToPattern1(following)) << example;
    EXPECT_EQ(r.ReduceSeriesNumberingToPattern2(example), r.ReduceSeriesNumberingToPattern2(following)) << example;
    // This guards against a pattern that agrees with everything. It relies on no example in the
    // fixture having the shape "pt." and a number.
    EXPECT_NE(r.ReduceSeriesNumberingToPattern1(example), r.ReduceSeriesNumberingToPattern1("pt. 47")) << example;
  }
  // The count catches a records.txt that couldn't be opened, in which case the loop never runs and
  // nothing above is checked. It has to change whenever a 642 is added to the fixture or removed
  // from it.
  EXPECT_EQ(examples, 5);
}

// ---- Policies -----------------------------------------------------------

// An authority 008 with the type of series at position 12.
std::string Fixed008(char typeOfSeries) {
  // The character at index 12 is only a filler that the caller's type always overwrites. The
  // resize holds the field at 40 octets even if this text is edited, and comes first so that index
  // 12 exists.
  std::string f = "860211n| anannbabn          |a ana      ";
  f.resize(40, ' ');
  f[12] = typeOfSeries;
  return f;
}

// A series authority record built field by field; each Add returns the
// slot of the field it added.
class SeriesRecord {
 public:
  // The 008 and the 010 can be left out because the policy members' gate depends on them; the 130
  // is always there.
  explicit SeriesRecord(char typeOfSeries = 'a', bool with010 = true, bool with008 = true) {
    // Subfields stay in the order given, as in a record read from a file.
    r.IgnoreSfdOrder(true);
    if (with008) Add("008", "", Fixed008(typeOfSeries));
    if (with010) Add("010", "  ", "$an  79021164");
    Add("130", " 0", "$aStudia historica");
  }
  int64_t Add(std::string_view tag, std::string_view ind, std::string_view text) {
    // The slot is read straight after FldAdd, while the cursor is on the new field. Tests keep
    // these slots across later calls of Add, also for lower tags, and compare them at the end, so
    // a slot must go on naming the same field.
    r.FldAdd(tag, ind, D(text));
    return r.FldPointer();
  }
  Utf8MarcRecordClass r;
};

using Member = std::string (Utf8MarcRecordClass::*)(int64_t&) const;

// A member's answer: its value and what became of an argument of 77.
struct Answer {
  // An answer is compared as a whole. Some members give the same value by two different routes,
  // and then only the slot tells which one was taken.
  std::string value;
  int64_t slot;
  bool operator==(const Answer&) const = default;
};
// GoogleTest finds this operator through the namespace of Answer and uses it to print a failed
// comparison, such as "t" @5 in place of raw bytes.
std::ostream& operator<<(std::ostream& os, const Answer& a) { return os << '"' << a.value << "\" @" << a.slot; }

Answer Ask(const Utf8MarcRecordClass& r, Member m) {
  // Starting at 77 separates three outcomes: a member that leaves its argument alone (77), one
  // that answers without a field (0) and one that names the field it read.
  int64_t slot = 77;
  std::string value = (r.*m)(slot);
  return {value, slot};
}

TEST(SeriesPolicies, DlcTracedSeries) {
  SeriesRecord s('a');
  const int64_t f645 = s.Add("645", "  ", "$at$5DLC");
  // The parentheses around Answer{...} are needed: the preprocessor doesn't treat braces as
  // grouping, so the comma inside them would otherwise split the macro's arguments.
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDlc), (Answer{"t", f645}));
  // The DPCC member's second pass: DLC is not local.
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDpcc), (Answer{"t", f645}));
  // The gate is open for this record, but it has no 644, and a DLC member that finds no field
  // leaves the argument untouched.
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesAnalysisPolicyDlc), (Answer{"", 77}));
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyLocal), (Answer{"", 77}));
}

TEST(SeriesPolicies, SeriesLikePhraseIsNotTracedByDpcc) {
  SeriesRecord s('c');
  s.Add("645", "  ", "$at$5DLC");
  // For type 'c' the answer "n" comes from the 008 alone: the "t" in DLC's 645 is passed over and
  // the slot is set to 0 because no field was used.
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDpcc), (Answer{"n", 0}));
  // A 645 for DPCC itself is preferred to the type. The value is "n" on both routes, so only the
  // change of slot from 0 to this field proves that the field was read.
  const int64_t dpcc = s.Add("645", "  ", "$an$5DPCC");
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDpcc), (Answer{"n", dpcc}));
}

TEST(SeriesPolicies, GateWantsAn010AndASeriesType) {
  for (const bool with010 : {false, true}) {
    for (const char type : {'a', 'b', 'c', 'z', 'x'}) {
      SeriesRecord s(type, with010);
      const int64_t f644 = s.Add("644", "  ", "$af$5DLC");
      const int64_t f646 = s.Add("646", "  ", "$as$5DLC");
      const int64_t f645 = s.Add("645", "  ", "$at$5DLC");
      // One 642 carries both codes, so the DLC and DPCC members must each find it, the latter
      // through the second $5.
      const int64_t f642 = s.Add("642", "  ", "$av. 1$5DLC$5DPCC");
      // Of the types tried only 'x' closes the gate, and a missing 010 closes it for every type. A
      // closed gate gives an empty value and leaves the argument at 77.
      const bool open = with010 && type != 'x';
      SCOPED_TRACE(std::string(1, type) + (with010 ? " with 010" : " without 010"));
      EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesAnalysisPolicyDlc), (open ? Answer{"f", f644} : Answer{"", 77}));
      EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesClassificationPolicyDlc),
                (open ? Answer{"s", f646} : Answer{"", 77}));
      EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDlc), (open ? Answer{"t", f645} : Answer{"", 77}));
      EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesNumberingPatternDlc),
                (open ? Answer{"v. 1", f642} : Answer{"", 77}));
      EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesNumberingPatternDpcc),
                (open ? Answer{"v. 1", f642} : Answer{"", 77}));
      // With the gate open this member's answer also depends on the type (for 'c' it is "n" with
      // slot 0), so only the closed gate is checked here.
      const Answer tracing = Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDpcc);
      if (!open) {
        EXPECT_EQ(tracing, (Answer{"", 77}));
      }
    }
  }
}

TEST(SeriesPolicies, NoFixedFieldPassesTheGate) {
  // The 010 is present and the 008 is not. A missing 008 counts as an open gate, unlike an 008
  // whose type isn't accepted.
  SeriesRecord s('a', true, false);
  const int64_t f645 = s.Add("645", "  ", "$at$5DLC");
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDlc), (Answer{"t", f645}));
}

TEST(SeriesPolicies, InstitutionCodesArePrefixTests) {
  SeriesRecord s('a');
  // "DLC-MU" begins with "DLC", and "DPCCX" below with "DPCC", which is enough for these two
  // institutions. Local codes are compared more strictly.
  const int64_t dlc = s.Add("645", "  ", "$at$5DLC-MU");
  const int64_t dpcc = s.Add("644", "  ", "$af$5DPCCX");
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDlc), (Answer{"t", dlc}));
  const int64_t f642 = s.Add("642", "  ", "$av. 1$5DPCCX");
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesNumberingPatternDpcc), (Answer{"v. 1", f642}));
  (void)dpcc;
}

TEST(SeriesPolicies, TheFirstLocalCodeWins) {
  SeriesRecord s('a');
  // The order of the codes decides, not the order of the fields: the 645 for XYZ is added before
  // the one for ABC, but ABC is tried first and its "n" wins.
  s.r.Nuc("ABC XYZ");
  const int64_t f644 = s.Add("644", "  ", "$af$5XYZ");
  const int64_t xyz = s.Add("645", "  ", "$at$5XYZ");
  const int64_t abc = s.Add("645", "  ", "$an$5ABC");
  // The local code is the second $5 of this field, so the search may not stop at the first one
  // when that belongs to another institution.
  const int64_t f646 = s.Add("646", "  ", "$ac$5DLC$5XYZ");
  const int64_t f642 = s.Add("642", "  ", "$5XYZ$av. 2$5ABC");
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesAnalysisPolicyLocal), (Answer{"f", f644}));
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyLocal), (Answer{"n", abc}));
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesClassificationPolicyLocal), (Answer{"c", f646}));
  // Only a $5 after the $a counts.
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesNumberingPatternLocal), (Answer{"v. 2", f642}));
  // Both 645s are local: the DPCC member's second pass finds neither.
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDpcc), (Answer{"", 0}));
  // A field for a later code is taken when none speaks for the first.
  SeriesRecord t('a');
  t.r.Nuc("ABC XYZ");
  const int64_t only = t.Add("645", "  ", "$at$5XYZ");
  EXPECT_EQ(Ask(t.r, &Utf8MarcRecordClass::SeriesTracingPolicyLocal), (Answer{"t", only}));
  (void)xyz;
}

TEST(SeriesPolicies, LocalCodesAreCutAtTheHyphen) {
  SeriesRecord s('a');
  s.r.Nuc("ABC");
  // Cut at the hyphen, "ABC-Q" is "ABC" and matches. "ABC/Q" has no hyphen, is compared whole and
  // so fails for the local members.
  const int64_t dash = s.Add("644", "  ", "$af$5ABC-Q");
  s.Add("646", "  ", "$ac$5ABC/Q");
  s.Add("645", "  ", "$at$5ABC/Q");
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesAnalysisPolicyLocal), (Answer{"f", dash}));
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesClassificationPolicyLocal), (Answer{"", 77}));
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyLocal), (Answer{"", 77}));
  // The DPCC fallbacks cut at "/" too: ABC/Q is local there.
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDpcc), (Answer{"", 0}));
  // The fallback for the pattern treats ABC/Q as local in the same way and skips this 642, ending
  // with slot 0 and not 77 because the gate was open.
  s.Add("642", "  ", "$av. 1$5ABC/Q");
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesNumberingPatternDpcc), (Answer{"", 0}));
}

// A code is local only when it is one of Nuc's codes, not when it only
// begins one. (An empty $5, which a prefix test would take for any code,
// cannot be stored: adding and reading a record both leave out empty
// subfields, and a blank one is trimmed to nothing.)
TEST(SeriesPolicies, OnlyWholeCodesAreLocal) {
  // Both values are beginnings of the code "ABC", so a comparison that only asks whether Nuc's
  // code starts with the $5 would wrongly accept them.
  for (const char* sub5 : {"AB", "A"}) {
    SCOPED_TRACE(std::string("$5 \"") + sub5 + "\"");
    SeriesRecord s('a');
    s.r.Nuc("ABC");
    const int64_t f644 = s.Add("644", "  ", std::string("$af$5") + sub5);
    const int64_t f645 = s.Add("645", "  ", std::string("$at$5") + sub5);
    const int64_t f642 = s.Add("642", "  ", std::string("$av. 1$5") + sub5);
    EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesAnalysisPolicyLocal), (Answer{"", 77}));
    EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyLocal), (Answer{"", 77}));
    EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesNumberingPatternLocal), (Answer{"", 77}));
    // Not local, so the DPCC fallbacks take them.
    EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDpcc), (Answer{"t", f645}));
    EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesNumberingPatternDpcc), (Answer{"v. 1", f642}));
    (void)f644;
  }
}

TEST(SeriesPolicies, NothingIsLocalWhileNucWasNeverSet) {
  SeriesRecord s('a');
  s.Add("644", "  ", "$af$5ABC");
  s.Add("645", "  ", "$at$5ABC");
  s.Add("646", "  ", "$ac$5ABC");
  s.Add("642", "  ", "$av. 1$5ABC");
  for (const SeriesPolicyMember& m : kSeriesPolicyMembers) {
    // The members are picked from the table by name, so a new local member is covered without a
    // change here as long as its Name contains "Local".
    if (m.Name.find("Local") == std::string_view::npos) continue;
    EXPECT_EQ(Ask(s.r, m.Member), (Answer{"", 77})) << m.Name;
  }
}

TEST(SeriesPolicies, ConstantDpccMembers) {
  Utf8MarcRecordClass empty;
  SeriesRecord s('a');
  s.Add("644", "  ", "$af$5DPCC");
  s.Add("646", "  ", "$ac$5DPCC");
  // The empty record has neither an 008 nor a 010, and the other one holds 644 and 646 fields for
  // DPCC. Both give the same answer, so neither the gate nor the fields matter to these two
  // members, and the argument is set to 0 even where a gate would have left it.
  for (const Utf8MarcRecordClass* r : {&empty, &s.r}) {
    EXPECT_EQ(Ask(*r, &Utf8MarcRecordClass::SeriesAnalysisPolicyDpcc), (Answer{"", 0}));
    EXPECT_EQ(Ask(*r, &Utf8MarcRecordClass::SeriesClassificationPolicyDpcc), (Answer{"", 0}));
  }
}

TEST(SeriesPolicies, DeletedFieldsAndSubfieldsAreNotRead) {
  SeriesRecord s('a');
  s.Add("645", "  ", "$at$5DLC");
  // FldDelete takes the field under the cursor, so it must directly follow the Add of the field
  // meant. The deleted field says "t" and the live one "n", so the value also shows which was
  // read.
  s.r.FldDelete();
  const int64_t live = s.Add("645", "  ", "$an$5DLC");
  EXPECT_EQ(Ask(s.r, &Utf8MarcRecordClass::SeriesTracingPolicyDlc), (Answer{"n", live}));
}

// Every member, called from inside a search of the caller's, leaves the
// cursor and what both searches remember as they were, and the search goes
// on as if nothing had been asked.
TEST(SeriesPolicies, MembersLeaveTheCursorAndTheSearches) {
  SeriesRecord s('a');
  s.r.Nuc("ABC");
  std::vector<int64_t> f645;
  f645.push_back(s.Add("645", "  ", "$at$5DLC"));
  // This field begins with "n", so the search for "t" below has to step over it; the first and
  // third fields are the ones it visits.
  f645.push_back(s.Add("645", "  ", "$an$5ABC"));
  f645.push_back(s.Add("645", "  ", "$at$5DPCC$xnote"));
  s.Add("642", "  ", "$av. 1$5DLC");
  s.Add("644", "  ", "$af$5ABC");
  for (const SeriesPolicyMember& m : kSeriesPolicyMembers) {
    SCOPED_TRACE(std::string(m.Name));
    std::vector<int64_t> visited;
    ASSERT_TRUE(s.r.FldFindFirst("645", "t"));
    do {
      // A subfield search is opened in each round as well, so that a member which disturbs the
      // subfield cursor or the remembered code is caught too.
      ASSERT_TRUE(s.r.SfdFindFirst("5", ""));
      const int64_t fld = s.r.FldPointer(), sfd = s.r.SfdPointer();
      const std::string tag = s.r.FindTag(), text = s.r.FindNormalizedText(), code = s.r.SfdFindCode();
      const bool found = s.r.FldWasFound();
      int64_t slot = 77;
      (s.r.*m.Member)(slot);
      EXPECT_EQ(s.r.FldPointer(), fld);
      EXPECT_EQ(s.r.SfdPointer(), sfd);
      EXPECT_EQ(s.r.FindTag(), tag);
      EXPECT_EQ(s.r.FindNormalizedText(), text);
      EXPECT_EQ(s.r.SfdFindCode(), code);
      EXPECT_EQ(s.r.FldWasFound(), found);
      visited.push_back(s.r.FldPointer());
    } while (s.r.FldFindNext("", ""));
    // The empty arguments of FldFindNext carry on with the remembered tag and text. Reaching
    // exactly these two fields shows that the member left both in place, which the comparisons
    // above can't show for the continued search.
    EXPECT_EQ(visited, (std::vector<int64_t>{f645[0], f645[2]}));
  }
}

// ---- Reach: vellory-marc -------------------------------------------------

std::string RunTool(const std::string& arguments, int& status) {
  // The command goes through the shell, so callers put file names and lists of codes in single
  // quotes. Error output is joined to the result and therefore takes part in every comparison.
  const std::string command = std::string(VELLORY_BINARY_DIR) + "/src/marc/cli/vellory-marc " + arguments + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p != nullptr && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int raw = p != nullptr ? pclose(p) : -1;
  // pclose returns a wait status, not the exit code, so it has to be unpacked. A tool ended by a
  // signal, or a pipe that couldn't be opened, gives -1 and can't pass for success.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

const std::string kPolicyData = std::string(VELLORY_TESTDATA_DIR) + "/marc/series_policies/";

// The fixtures (records.txt, written into records.mrc with yaz-marcdump -i
// line -o marc): DLC throughout; 008/12 "c"; no 010; no 008 with DLC-MU
// and DPCCX; local codes XYZ before ABC, ABC-Q and ABC/Q; a $5 AB that
// only begins a local code.
TEST(SeriesPoliciesTool, ListsEachAuthorityRecord) {
  int status = 0;
  const std::string local = RunTool("-q --series-policies --nuc 'ABC XYZ' '" + kPolicyData + "records.mrc'", status);
  EXPECT_EQ(status, 0);
  testing::ExpectGolden(local, "marc/series_policies/nuc_abc_xyz.tsv");
  // These lines are spelled out beside the golden file so that regenerating it can't silently
  // change them. The last column reads -1 where the tests above would keep 77, and 0 where a DPCC
  // member answered without a field.
  EXPECT_NE(local.find("5\tSeriesTracingPolicyLocal\tn\t"), std::string::npos);
  EXPECT_NE(local.find("2\tSeriesTracingPolicyDpcc\tn\t0\n"), std::string::npos);
  EXPECT_NE(local.find("6\tSeriesAnalysisPolicyLocal\t\t-1\n"), std::string::npos);
  const std::string none = RunTool("-q --series-policies '" + kPolicyData + "records.mrc'", status);
  EXPECT_EQ(status, 0);
  testing::ExpectGolden(none, "marc/series_policies/no_nuc.tsv");
  // The same record gave "n" above with the codes set; without --nuc its local member answers
  // nothing.
  EXPECT_NE(none.find("5\tSeriesTracingPolicyLocal\t\t-1\n"), std::string::npos);
}

TEST(SeriesPoliciesTool, MapsThePatterns) {
  int status = 0;
  // The process number in the name keeps test runs going on at the same time from writing to each
  // other's input.
  const std::filesystem::path in =
      std::filesystem::temp_directory_path() / ("vellory-patterns-" + std::to_string(getpid()) + ".tsv");
  // The stream is a temporary, closed at the end of this statement, so the text is on file before
  // the tool opens it.
  std::ofstream(in) << "v. 12\nno. 3, pt. 2\nXII\nBd. 3\nA.B.\nN.F., v. 3\n";
  EXPECT_EQ(RunTool("map ReduceSeriesNumberingToPattern1 '" + in.string() + "'", status),
            "V 0\nNO 0 PT 0\nR\nBD 0\nA B\nV 0\n");
  // The same six lines show how the patterns part: "A.B." is "A B" under the first and "A.A" under
  // this one, and the comma after "N.F." stays.
  EXPECT_EQ(RunTool("map ReduceSeriesNumberingToPattern2 '" + in.string() + "'", status),
            "v. 0\nno. 0, pt. 0\nR\nBd. 0\nA.A\n, v. 0\n");
  // The checks above are EXPECTs, which don't end the test, so the file is removed even after a
  // mismatch.
  std::filesystem::remove(in);
}

}  // namespace
}  // namespace vellory

// Text routines shared by the ArchivesSpace reports: how a title is shown
// and classified, tag removal, holdings statements, CSV fields and the
// comparison of a person's heading with a resource title.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// What a dump shows of a text and what it notices in it.
struct TextOddities {
  // TAB, LF and CR shown as "<**TAB**>", "<**LF**>" and "<**CR**>", blank
  // runs collapsed, trimmed.
  std::string Shown;
  bool Unchanged = true;       // no TAB, LF or CR
  bool Superscript = false;    // holds "[sup"
  bool BareAmpersand = false;  // an "&" that starts no known reference
  bool Formatting = false;     // holds "<i>" or "<b>"
};
TextOddities AnalyseTextOddities(std::string_view text);

// The text without markup tags: each "<" up to the next ">" is removed; a
// "<" with no ">" after it becomes "&lt;".
std::string RemoveTags(std::string_view text);

// The holdings statement `current` with the container of type `type` and
// indicator `indicator` added: "Box 1" and Box 2 give "Box 1-2", "Box 1-3"
// and Box 5 give "Box 1-3; Box 5".
std::string CompressContainers(std::string_view current, std::string_view type, std::string_view indicator);

// The leading number of a text (an optional sign and decimal point, blanks
// ignored), 0 when it begins with none.
double LeadingValue(std::string_view text);

// One CSV field as RFC 4180 quotes it: always between double quotes, each
// double quote inside doubled.
std::string CsvField(std::string_view text);

// How a person's heading compares with a resource's title.
struct PersonFinding {
  enum class List { None, Full, Near, Non };
  // Lines for the oddities file (each "tag", TAB, details), in order.
  std::vector<std::string> Oddities;
  // The finding list the person goes to and its tag ("YepAllA", "YepAllB",
  // "YepNearA", "YepNearB", "SurNoFore", "NoSur"); None when an oddity
  // ended the classification.
  List Where = List::None;
  std::string Tag;
  // The trimmed heading.
  std::string Name;
  // Set when the filing title has the forenames before the surname: the
  // surname form "/" forename form.
  std::string FilingProblem;
};

// Classifies the person `name` (surname, comma, forenames, optionally an
// honorific after a second comma and dates after a last comma) against the
// title form and filing form of a resource (a blank followed by the
// comparison form of each); `filingShown` is the filing title as shown.
PersonFinding ClassifyPerson(std::string_view name, std::string_view titleForm, std::string_view filingForm,
                             std::string_view filingShown);

}  // namespace vellory

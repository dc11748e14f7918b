/*
 * Turns catalogue text into what the reports print: cleaned titles, untagged text, joined
 * container ranges, quoted CSV fields and a verdict on whether a title names a person. The
 * functions keep no state between calls and hand their results back by value. CompressContainers
 * relies on LeadingValue to decide whether a container follows on from the last one.
 * ClassifyPerson takes a heading apart from its end, then looks for the pieces in forms the caller
 * has already normalised, returning early once a part doesn't fit.
 */
#include "archivesspace/report_text.h"

#include <array>
#include <cmath>

#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/character_references.h"
#include "text/comparison_form.h"
#include "text/text_routines.h"

namespace vellory {

namespace {

// Returns a string of its own, so callers may pass a temporary and keep the result.
std::string Trim(std::string_view s) { return std::string(TrimBlanks(s)); }

size_t Count(std::string_view s, char c) {
  size_t n = 0;
  for (char x : s) n += x == c;
  return n;
}

// Compared with a normalised honorific that is given the same leading blank. The blank also makes
// the later search of the title match only at the start of a word.
constexpr std::array<std::string_view, 7> kHonorifics = {" SR",      " JR",         " MRS", " SIR",
                                                         " EARL OF", " CONDESA DE", " DAME"};

}  // namespace

TextOddities AnalyseTextOddities(std::string_view text) {
  TextOddities t;
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    if (c == '\t')
      shown += "<**TAB**>";
    else if (c == '\n')
      shown += "<**LF**>";
    else if (c == '\r')
      shown += "<**CR**>";
    else
      shown.push_back(c);
  }
  // Taken before blanks are collapsed and trimmed, so extra blanks alone don't clear it.
  t.Unchanged = shown == text;
  t.Superscript = shown.find("[sup") != std::string::npos;
  t.Formatting = shown.find("<i>") != std::string::npos || shown.find("<b>") != std::string::npos;
  if (text.find('&') != std::string_view::npos) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '&') continue;
      const size_t semi = text.find(';', i);
      // A reference may take at most 15 characters, counting both the ampersand and the semicolon.
      // One bare ampersand settles the flag, so the scan stops there.
      if (semi == std::string_view::npos || semi - i + 1 > 15) {
        t.BareAmpersand = true;
        break;
      }
      const std::string candidate = "xx" + std::string(text.substr(i, semi - i + 1)) + "xx";
      // Text that comes back unchanged held no reference the converter knows, so its ampersand
      // counts as bare.
      if (XmlUnconditionText(candidate, true) == candidate) {
        t.BareAmpersand = true;
        break;
      }
    }
  }
  t.Shown = Trim(RemoveRepeatedCharacters(shown, " "));
  return t;
}

std::string RemoveTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) break;
    out.append(text.substr(i, lt - i));
    const size_t gt = text.find('>', lt);
    if (gt == std::string_view::npos) {
      out += "&lt;";
      // Only the "<" is consumed, so the text after it is kept: "a<b" gives "a&lt;b".
      i = lt + 1;
    } else {
      i = gt + 1;
    }
    YieldToUi();
  }
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

double LeadingValue(std::string_view text) {
  std::string digits;
  bool seenDigit = false, seenPoint = false, seenSign = false;
  for (char c : text) {
    // Blanks are skipped even between digits, so "1 2" reads as 12. A sign after a digit ends the
    // number, so "1-3" reads as 1.
    if (c == ' ' || c == '\t') continue;
    if ((c == '-' || c == '+') && !seenSign && !seenDigit && !seenPoint) {
      seenSign = true;
      digits.push_back(c);
    } else if (c >= '0' && c <= '9') {
      seenDigit = true;
      digits.push_back(c);
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      digits.push_back(c);
    } else {
      break;
    }
  }
  if (!seenDigit) return 0;
  return std::strtod(digits.c_str(), nullptr);
}

std::string CompressContainers(std::string_view current, std::string_view type, std::string_view indicator) {
  const std::string s(current);
  std::string group, head;
  // Only the group after the last semicolon can be extended; earlier ones are carried over
  // untouched in head.
  const size_t semi = s.rfind(';');
  if (semi != std::string::npos) {
    group = Trim(s.substr(semi + 1));
    head = s.substr(0, semi + 1) + " ";
  } else {
    group = s;
  }
  const size_t blank = group.find(' ');
  // The group must be the type, one blank and an indicator. A type that itself contains a blank
  // therefore never extends and always starts a new group.
  const bool extendable = blank != std::string::npos && blank == group.rfind(' ') && group.substr(0, blank) == type;
  if (extendable) {
    const std::string rest = group.substr(blank + 1);
    const size_t dash = rest.rfind('-');
    if (dash != std::string::npos) {
      // Replaces the end of an open range: for "Box 1-3" and indicator 4, the 3 after the last
      // dash plus 1 matches, giving "Box 1-4". A repeated 3 doesn't match and becomes a group of
      // its own.
      if (LeadingValue(indicator) == LeadingValue(rest.substr(dash + 1)) + 1)
        return head + std::string(type) + " " + rest.substr(0, dash + 1) + std::string(indicator);
    } else if (LeadingValue(indicator) == LeadingValue(rest) + 1) {
      return s + "-" + std::string(indicator);
    }
  }
  return s + "; " + Trim(std::string(type) + " " + std::string(indicator));
}

std::string CsvField(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

PersonFinding ClassifyPerson(std::string_view name, std::string_view titleForm, std::string_view filingForm,
                             std::string_view filingShown) {
  PersonFinding f;
  const std::string trimmed = Trim(name);
  f.Name = trimmed;
  // Outer blanks are reported with underscores to make them visible, but don't end the
  // classification.
  if (trimmed != name) {
    std::string shown(name);
    for (char& c : shown)
      if (c == ' ') c = '_';
    f.Oddities.push_back("BadSpace\t" + shown);
  }
  const size_t lastComma = trimmed.rfind(',');
  if (lastComma == std::string::npos) {
    f.Oddities.push_back("NoCommaA\t" + trimmed);
    return f;
  }
  std::string working = trimmed;
  const std::string afterLast = NormString(trimmed.substr(lastComma + 1), true, "V");
  // A last part whose form starts with 1 is taken as dates and dropped: "Smith, John, 1850-1900"
  // goes on as "Smith, John". A comma must still remain to part surname from forenames.
  if (!afterLast.empty() && afterLast[0] == '1') {
    working = Trim(trimmed.substr(0, lastComma));
    if (working.find(',') == std::string::npos) {
      f.Oddities.push_back("NoCommaB\t" + trimmed);
      return f;
    }
  }
  std::string honorific;
  // With the dates gone, a second comma can only introduce an honorific from the list. "Smith,
  // John, Jr" leaves " JR" here and "Smith, John" in working.
  if (Count(working, ',') > 1) {
    const size_t c = working.rfind(',');
    honorific = " " + NormString(Trim(working.substr(c + 1)), true, "V");
    bool accepted = false;
    for (std::string_view h : kHonorifics) accepted = accepted || honorific == h;
    if (!accepted) {
      f.Oddities.push_back("MultiCommaA/" + honorific + "\t" + trimmed);
      return f;
    }
    working = Trim(working.substr(0, c));
    if (Count(working, ',') > 1) {
      f.Oddities.push_back("MultiCommaB\t" + trimmed);
      return f;
    }
  }
  const size_t firstComma = working.find(',');
  const std::string surname = Trim(working.substr(0, firstComma));
  std::string forenames = Trim(working.substr(firstComma + 1));
  if (const size_t paren = forenames.find(" ("); paren != std::string::npos)
    forenames = Trim(forenames.substr(0, paren));
  // The leading blank ties the surname to the start of a word; the title form starts with a blank
  // too, so its first word can match.
  const std::string surnameForm = " " + NormString(surname, true, "V");
  const std::string forenameForm = NormString(forenames, true, "V");

  // The first occurrence of the surname with the forenames before it.
  size_t p = titleForm.find(surnameForm);
  if (p == std::string_view::npos) {
    f.Where = PersonFinding::List::Non;
    f.Tag = "NoSur";
    return f;
  }
  size_t forename = std::string_view::npos;
  // Moves on to later occurrences of the surname until one has the forenames before it. In " SMITH
  // FAMILY LETTERS OF JOHN SMITH" the first has nothing before it, and the second is accepted.
  for (; p != std::string_view::npos; p = titleForm.find(surnameForm, p + 1)) {
    forename = titleForm.substr(0, p).find(forenameForm);
    if (forename != std::string_view::npos) break;
  }
  if (p == std::string_view::npos) {
    f.Where = PersonFinding::List::Near;
    f.Tag = "SurNoFore";
    return f;
  }
  const std::string pair = surnameForm + "/" + forenameForm;
  const size_t filingSurname = filingForm.find(surnameForm);
  const size_t filingForename = filingForm.find(forenameForm);
  if (filingSurname == std::string_view::npos) {
    f.Oddities.push_back("FilingNoSurname\t" + pair + "\t" + std::string(filingShown));
  } else if (filingForename == std::string_view::npos) {
    f.Oddities.push_back("FilingNoForename\t" + pair + "\t" + std::string(filingShown));
  } else if (filingForename < filingSurname) {
    // A filing title should put the surname first, so the reverse order is noted. None of these
    // filing checks changes the list or tag chosen below.
    f.FilingProblem = pair;
  }
  std::string between = Trim(titleForm.substr(forename, p - forename));
  // Cuts the forenames off the front, leaving the words between them and the surname: "HENRY" for
  // " JOHN HENRY SMITH" with forenames "JOHN". The bound keeps substr from throwing if trimming
  // left less than the forename form.
  between = Trim(between.substr(std::min(between.size(), forenameForm.size())));
  if (!between.empty()) {
    f.Where = PersonFinding::List::Near;
    f.Tag = "YepNearA";
  } else if (honorific.empty()) {
    // Nothing stands between the names and there is no honorific to look for, so the match is
    // full. With an honorific, the title must contain it as well, anywhere, or the person is only
    // a near match.
    f.Where = PersonFinding::List::Full;
    f.Tag = "YepAllA";
  } else if (titleForm.find(honorific) == std::string_view::npos) {
    f.Where = PersonFinding::List::Near;
    f.Tag = "YepNearB";
  } else {
    f.Where = PersonFinding::List::Full;
    f.Tag = "YepAllB";
  }
  return f;
}

}  // namespace vellory

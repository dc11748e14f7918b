/*
 * Ties the name of a record-class member to an adapter that takes a vector of strings and returns
 * one string, and runs a chosen adapter over a stream of lines. RunMap looks the name up, cuts
 * each line into arguments, calls the adapter, and prints the result at once or keeps it until the
 * input ends for sorting. One record object serves the whole run, so whatever an adapter sets on
 * it is still set for the next line. The same table feeds the help footer and the message for an
 * unknown name.
 */
#include "map_members.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "marc/utf8_marc_record_class.h"
#include "platform/command_line.h"

namespace vellory {

namespace {

constexpr char kDelimiter = '\x1F';

std::string Bool(bool b) { return b ? "True" : "False"; }

// Gives a reference, so the empty string used for a missing argument is static: a local one would
// be gone before the adapter read it. For a line holding one argument, Arg(a, 1) is empty.
const std::string& Arg(const std::vector<std::string>& a, size_t i) {
  static const std::string empty;
  return i < a.size() ? a[i] : empty;
}

// Name and Arguments are views onto string literals, which last as long as the program; text built
// at run time would need an owner that lives as long as the table.
std::vector<MapMember> BuildMembers() {
  using Args = const std::vector<std::string>&;
  std::vector<MapMember> m = {
      {"AbbreviatePlaceName", "place, onlyAbbreviations",
       [](Utf8MarcRecordClass& r, Args a) { return r.AbbreviatePlaceName(Arg(a, 0), r.IsTrue(Arg(a, 1))); }},
      {"Convert533Sfd7To539", "533 $7",
       [](Utf8MarcRecordClass& r, Args a) { return r.Convert533Sfd7To539(Arg(a, 0)); }},
      {"Convert539To533Sfd7", "539 field",
       [](Utf8MarcRecordClass& r, Args a) { return r.Convert539To533Sfd7(Arg(a, 0)); }},
      {"ExpandPlaceAbbreviation", "qualifier, heading, place, australian (prints qualifier, place)",
       [](Utf8MarcRecordClass& r, Args a) {
         // Local copies, because the call changes qualifier and place and the row printed is what
         // it leaves in them; the arguments themselves are const.
         std::string qualifier = Arg(a, 0), place = Arg(a, 2);
         // Set on every line, before the call it governs, since the record object would otherwise
         // keep the choice of an earlier line.
         r.AustralianSubdivisionPractice(r.IsTrue(Arg(a, 3)));
         r.ExpandPlaceAbbreviation(qualifier, Arg(a, 1), place);
         return qualifier + "\t" + place;
       }},
      {"FindDateInString", "text",
       [](Utf8MarcRecordClass&, Args a) { return Utf8MarcRecordClass::FindDateInString(Arg(a, 0)); }},
      {"IndirectSubdivisionForm", "heading, australian",
       [](Utf8MarcRecordClass& r, Args a) {
         r.AustralianSubdivisionPractice(r.IsTrue(Arg(a, 1)));
         return r.IndirectSubdivisionForm(Arg(a, 0));
       }},
      {"SafeSentenceCase", "text", [](Utf8MarcRecordClass& r, Args a) { return r.SafeSentenceCase(Arg(a, 0)); }},
      {"SafeTitleCase", "text, words not to be upper-cased",
       [](Utf8MarcRecordClass& r, Args a) { return r.SafeTitleCase(Arg(a, 0), Arg(a, 1)); }},
      {"SfdSortingFormD", "name dates", [](Utf8MarcRecordClass& r, Args a) { return r.SfdSortingFormD(Arg(a, 0)); }},
      {"SfdSortingFormDExtension", "month and day",
       [](Utf8MarcRecordClass& r, Args a) { return r.SfdSortingFormDExtension(Arg(a, 0)); }},
      {"SfdSortingFormY", "chronological subdivision",
       [](Utf8MarcRecordClass& r, Args a) { return r.SfdSortingFormY(Arg(a, 0)); }},
      {"CheckISXN", "number", [](Utf8MarcRecordClass& r, Args a) { return Bool(r.CheckISXN(Arg(a, 0))); }},
      {"ConvertISBN10To13", "isbn", [](Utf8MarcRecordClass& r, Args a) { return r.ConvertISBN10To13(Arg(a, 0)); }},
      {"ConvertISBN13To10", "isbn", [](Utf8MarcRecordClass& r, Args a) { return r.ConvertISBN13To10(Arg(a, 0)); }},
      {"NormalizeCallNumber", "call number, type",
       [](Utf8MarcRecordClass& r, Args a) { return r.NormalizeCallNumber(Arg(a, 0), Arg(a, 1)); }},
      {"NormalizeOclcNumber", "text (prints True and the standard form, or False)",
       [](Utf8MarcRecordClass& r, Args a) {
         std::string form;
         // The condition is evaluated before the chosen branch, so form is already filled when it
         // is appended. On false it is dropped and the row has one column.
         return r.NormalizeOclcNumber(Arg(a, 0), form) ? "True\t" + form : std::string("False");
       }},
      {"NormalizeSeriesNumberForSorting", "mode, original heading, heading, numbering",
       [](Utf8MarcRecordClass& r, Args a) {
         // std::atoi gives 0 for empty or non-numeric text, so a missing mode is passed on as 0.
         return r.NormalizeSeriesNumberForSorting(std::atoi(Arg(a, 0).c_str()), Arg(a, 1), Arg(a, 2), Arg(a, 3));
       }},
      {"NormalizeStandardNumber", "tag, text",
       [](Utf8MarcRecordClass& r, Args a) { return r.NormalizeStandardNumber(Arg(a, 0), Arg(a, 1)); }},
      {"ParseThesisNote", "note, Date 1 (prints the code, degree, institution, date, other information)",
       [](Utf8MarcRecordClass& r, Args a) {
         std::string degree, institution, date, misc;
         const int32_t code = r.ParseThesisNote(Arg(a, 0), Arg(a, 1), degree, institution, date, misc, false);
         // Empty parts keep their TABs, so the columns do not shift: code 1 with only a date of
         // 1990 prints "1", two empty columns, "1990" and an empty column.
         return std::to_string(code) + "\t" + degree + "\t" + institution + "\t" + date + "\t" + misc;
       }},
      {"ReduceSeriesNumberingToPattern1", "series numbering",
       [](Utf8MarcRecordClass& r, Args a) { return r.ReduceSeriesNumberingToPattern1(Arg(a, 0)); }},
      {"ReduceSeriesNumberingToPattern2", "series numbering",
       [](Utf8MarcRecordClass& r, Args a) { return r.ReduceSeriesNumberingToPattern2(Arg(a, 0)); }},
      {"SortFormLetterPart", "text (prints letters, digitFollows, rest)",
       [](Utf8MarcRecordClass& r, Args a) {
         std::string text = Arg(a, 0), letters;
         bool digitFollows = false;
         r.SortFormLetterPart(text, letters, digitFollows);
         return letters + "\t" + Bool(digitFollows) + "\t" + text;
       }},
      {"SortFormNumberPart", "text, wide, closeWithBlank (prints numbers, rest, digits)",
       [](Utf8MarcRecordClass& r, Args a) {
         std::string text = Arg(a, 0), numbers, digits;
         const bool closeWithBlank = r.IsTrue(Arg(a, 2));
         r.SortFormNumberPart(text, numbers, r.IsTrue(Arg(a, 1)), closeWithBlank, digits);
         return numbers + "\t" + text + "\t" + digits;
       }},
      {"ContainsRightToLeftCharacters", "text",
       [](Utf8MarcRecordClass& r, Args a) { return Bool(r.ContainsRightToLeftCharacters(Arg(a, 0))); }},
      {"TranslateDiacriticsIntoLabels", "text",
       [](Utf8MarcRecordClass& r, Args a) { return r.TranslateDiacriticsIntoLabels(Arg(a, 0)); }},
      {"TranslateLabelsIntoDiacritics", "text",
       [](Utf8MarcRecordClass& r, Args a) { return r.TranslateLabelsIntoDiacritics(Arg(a, 0)); }},
      {"VernacularDataCharacterize", "text (prints True and the script letters, or False)",
       [](Utf8MarcRecordClass& r, Args a) {
         std::string letters;
         return r.VernacularDataCharacterize(Arg(a, 0), letters) ? "True\t" + letters : std::string("False");
       }},
      {"CharCategory", "character", [](Utf8MarcRecordClass& r, Args a) { return r.CharCategory(Arg(a, 0)); }},
      {"HexDisplay2Marc", "display form", [](Utf8MarcRecordClass& r, Args a) { return r.HexDisplay2Marc(Arg(a, 0)); }},
      {"Marc2MsoftAscii", "text, flavor (1 and 9 print Windows-1252, 2 UTF-8)",
       [](Utf8MarcRecordClass& r, Args a) { return r.Marc2MsoftAscii(Arg(a, 0), std::atoi(Arg(a, 1).c_str())); }},
      {"Marc2Utf16Display", "text", [](Utf8MarcRecordClass& r, Args a) { return r.Marc2Utf16Display(Arg(a, 0)); }},
      {"Marc2HexDisplay", "text", [](Utf8MarcRecordClass& r, Args a) { return r.Marc2HexDisplay(Arg(a, 0)); }},
      {"Marc2PlainText", "text", [](Utf8MarcRecordClass& r, Args a) { return r.Marc2PlainText(Arg(a, 0)); }},
      {"Marc2SacoProposal", "field text",
       [](Utf8MarcRecordClass& r, Args a) { return r.Marc2SacoProposal(Arg(a, 0)); }},
      {"TranslateRTF2Marc", "RTF, font character set (0 ANSI, 177 Hebrew, 178 Arabic)",
       [](Utf8MarcRecordClass& r, Args a) { return r.TranslateRTF2Marc(Arg(a, 0), std::atoi(Arg(a, 1).c_str())); }},
      {"RemoveDiacritics", "text", [](Utf8MarcRecordClass& r, Args a) { return r.RemoveDiacritics(Arg(a, 0)); }},
      {"SubstituteRegularCharacters", "text",
       [](Utf8MarcRecordClass& r, Args a) { return r.SubstituteRegularCharacters(Arg(a, 0)); }},
      {"TestForCallNumber", "indicators, field, database",
       [](Utf8MarcRecordClass& r, Args a) { return Bool(r.TestForCallNumber(Arg(a, 0), Arg(a, 1), Arg(a, 2))); }},
  };
  // Entries may be written above in any order; this sort gives the name order MapMembers promises.
  // It compares octets, so digits come before capitals: "Convert539To533Sfd7" precedes
  // "ConvertISBN10To13".
  std::sort(m.begin(), m.end(), [](const MapMember& x, const MapMember& y) { return x.Name < y.Name; });
  return m;
}

// The members, one line each with the arguments they read.
std::string MemberList() {
  std::string list = "members:";
  for (const MapMember& m : MapMembers()) list.append("\n  ").append(m.Name).append(": ").append(m.Arguments);
  return list;
}

// One line without its line feed; false at the end of the input.
bool ReadLine(std::FILE* in, std::string& line) {
  // A null buffer and zero size make getline allocate one. It must be freed even when getline
  // fails, so the copy is taken first and the free comes before either return.
  char* buffer = nullptr;
  size_t room = 0;
  const ssize_t n = ::getline(&buffer, &room, in);
  if (n >= 0) line.assign(buffer, static_cast<size_t>(n));
  std::free(buffer);
  if (n < 0) return false;
  // A last line with no line feed is still returned whole, and a blank line gives an empty string
  // and true, so it too gets a result.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return true;
}

}  // namespace

const std::vector<MapMember>& MapMembers() {
  // Built on the first call and never changed afterwards, so RunMap can hold a pointer to an
  // entry.
  static const std::vector<MapMember> members = BuildMembers();
  return members;
}

// CLI11 writes the parsed values into o by reference, so o must outlive the parse. The parser only
// requires that some member is named; RunMap refuses an unknown one.
CLI::App* AddMapMode(CLI::App& app, MapOptions& o) {
  CLI::App* mode =
      app.add_subcommand("map",
                         "Applies a member of the record class to each line of INPUT (standard input without one): the "
                         "arguments separated by TABs, \"$\" for the subfield delimiter; one result a line.");
  SetUpCommandLine(*mode, "vellory-marc map");
  mode->add_option("MEMBER", o.Member, "the member (\"map --help\" lists them)")->type_name("")->required();
  mode->add_option("INPUT", o.InputPath, "the lines to read (\"-\": standard input)")->type_name("");
  mode->add_flag("--sort", o.Sort, "print the input lines themselves, in the stable order of their results");
  // The text is built here, when the mode is added, so the table is created even in a run that
  // uses another mode.
  mode->footer(MemberList());
  return mode;
}

int RunMap(const MapOptions& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  const MapMember* member = nullptr;
  for (const MapMember& m : MapMembers())
    if (m.Name == o.Member) member = &m;
  if (member == nullptr) {
    std::fprintf(err, "vellory-marc: map: no member %s\n%s\n", o.Member.c_str(), MemberList().c_str());
    return 2;
  }
  const bool sort = o.Sort;
  const std::string& inputPath = o.InputPath;
  std::FILE* source = in;
  if (!inputPath.empty() && inputPath != "-") {
    source = std::fopen(inputPath.c_str(), "rb");
    if (source == nullptr) {
      std::fprintf(err, "vellory-marc: cannot read %s: %s\n", inputPath.c_str(), std::strerror(errno));
      return 2;
    }
  }
  Utf8MarcRecordClass record;
  std::vector<std::string> lines;
  std::vector<std::string> results;
  std::string line;
  std::vector<std::string> args;
  while (ReadLine(source, line)) {
    // Drops the carriage return of a CRLF line. It is cut from line itself, so --sort prints the
    // line without it too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    args.clear();
    size_t start = 0;
    // Splits at each TAB and yields at least one argument, even for a blank line. For "ab", TAB,
    // "1", TAB, start goes 0, 3, 5 and the arguments are "ab", "1" and "", as substr at the very
    // end of a string is allowed and empty.
    while (true) {
      const size_t tab = line.find('\t', start);
      args.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      // Done in the argument's copy, not in line, so --sort prints the "$" signs as they were
      // read.
      std::replace(args.back().begin(), args.back().end(), '$', kDelimiter);
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    std::string result = member->Apply(record, args);
    std::replace(result.begin(), result.end(), kDelimiter, '$');
    if (sort) {
      lines.push_back(line);
      results.push_back(std::move(result));
    } else {
      std::fwrite(result.data(), 1, result.size(), out);
      std::fputc('\n', out);
    }
  }
  // ReadLine returns false for the end and for an error alike; the stream's error flag tells them
  // apart and must be read before fclose.
  const bool readFailed = std::ferror(source) != 0;
  // Only a file opened here is closed; the caller's stream stays open.
  if (source != in) std::fclose(source);
  if (sort) {
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts positions, so lines and results stay in step. Keys compare by octet and equal keys
    // keep input order: results "B", "A", "A" give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return results[x] < results[y]; });
    for (const size_t i : order) {
      std::fwrite(lines[i].data(), 1, lines[i].size(), out);
      std::fputc('\n', out);
    }
  }
  // Checked after the printing, so the lines read before the failure are still output, with status
  // 2.
  if (readFailed) {
    std::fprintf(err, "vellory-marc: map: reading the input failed\n");
    return 2;
  }
  // Results may still sit in the stdio buffer, so a write error such as a full disk may show only
  // now.
  if (std::fflush(out) != 0) {
    std::fprintf(err, "vellory-marc: map: writing the results failed\n");
    return 2;
  }
  return 0;
}

}  // namespace vellory

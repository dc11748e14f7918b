// vellory-marc: reads a file of ISO 2709 records, checks each one, and
// writes the records it accepts back as ISO 2709 or in another output form
// (output_forms.h); reads MARCXML too (--from marcxml, or an input that
// begins with "<"), record by record (xml_modes.cpp).
//
//   vellory-marc [options] INPUT                (record_run.h, iso_run.cpp)
//   vellory-marc map MEMBER [--sort] [INPUT]    (see map_members.h)
//   vellory-marc show [options] INPUT           (see show_records.h)
//
// Each refused record is reported with its number and file offset, and the
// run ends with a count (of the records written, how many differ from what
// was read) and a summary of the defects found and of what reading changed;
// -v lists each change with the tag of its field. Octets that a conversion
// to UTF-8 could not translate are listed with their record, tag and
// position, and counted; so are the characters a conversion to MARC-8
// wrote as character references (listed with -v). Exit status: 0 when
// every record was accepted, 1 when some were refused (or, with --strict,
// held untranslatable octets), 2 when the input or output could not be
// used, the input held no record, or the command line was refused.
//
// The records are checked and converted on several threads (-j), in
// batches handed back in input order (record_batches.h), so the output and
// the report are those of one thread.
#include <cstdio>
#include <string>
#include <string_view>

#include "map_members.h"
#include "output_forms.h"
#include "platform/command_line.h"
#include "record_run.h"
#include "show_records.h"

namespace {

using vellory::RecordRunOptions;

// The help of --to: each form of the table with what it writes.
std::string ToHelp() {
  std::string help = "write the records as FORM:";
  for (const vellory::OutputForm& f : vellory::OutputForms())
    help.append("\n  ").append(f.Name).append(": ").append(f.Help);
  return help;
}

// A number option checked as it is read: its message names the option and
// the range.
void AddNumber(CLI::App& app, const std::string& names, const char* name, int low, int high, std::string help,
               int& into) {
  app.add_option_function<std::string>(
         names,
         [name, low, high, &into](const std::string& text) {
           int64_t n = 0;
           if (!vellory::ParseWholeNumber(text, low, high, n))
             throw CLI::ValidationError(std::string(name) + " takes a number from " + std::to_string(low) + " to " +
                                        std::to_string(high) + ", not " + text);
           into = static_cast<int>(n);
         },
         std::move(help))
      ->type_name("N");
}

void AddRecordOptions(CLI::App& app, RecordRunOptions& o) {
  app.add_option("INPUT", o.InputPath, "the records to read (\"-\": standard input)")->type_name("");
  app.add_option("-o", o.OutputPath, "write the records read back, as --to says (\"-\": standard output)")
      ->type_name("OUTPUT");
  app.add_flag("-n", o.CheckOnly, "check only: the structure of each record, nothing loaded or written");
  app.add_flag("-v", o.Verbose, "also list what reading changed in each record");
  app.add_flag("-q", o.Quiet, "no progress line");
  AddNumber(app, "-j,--jobs", "--jobs", 1, 64,
            "check and convert the records on N threads (1: on the reading thread only); the output and the report "
            "are the same whatever N. The default: one thread per processor, up to 4, for an input of 4 MiB or more",
            o.Jobs);
  app.add_flag("--sort-keys", o.SortKeys,
               "list the sort key of each heading field: record number, tag, slot and key, TAB-separated");
  app.add_option("--in", o.SetIn,
                 "read the records as SET: U (the default: leader/09 \"a\" is UTF-8, any other is detected), M "
                 "(MARC-8), O, V (the legacy single-byte sets) or L (Windows code page)")
      ->type_name("SET");
  app.add_option("--out", o.SetOut,
                 "hold and write the records in SET: U (the default), M (MARC-8), O or V; a character MARC-8 has no "
                 "code for is written as a character reference (\"&#x263a;\") and counted (-v lists each); a record "
                 "whose set has no conversion to SET is kept as read")
      ->type_name("SET");
  app.add_flag("--series-policies", o.SeriesPolicies,
               "list the series treatment of each authority record: record number, member, value and field slot "
               "(-1: none), TAB-separated");
  app.add_option("--nuc", o.Nuc,
                 "the local institution codes (blank-separated) those members use and the MODS forms' local "
                 "identifiers of linking entries")
      ->type_name("CODES");
  app.add_option("--handle-base", o.HandleBase,
                 "the handle base the MODS forms put before the local object number of an 856 $9")
      ->type_name("TEXT");
  app.add_option_function<std::string>(
         "--field",
         [&o](const std::string& tag) {
           if (tag.size() != 3) throw CLI::ValidationError("--field takes a three-character tag, not " + tag);
           o.FieldTag = tag;
         },
         "list each field TAG (\"X\": any character, as 6XX) of every record as display text: record number, tag "
         "and text, TAB-separated")
      ->type_name("TAG");
  AddNumber(app, "--kind", "--kind", 0, 15,
            "the display kind of --field: 0 hex, 1 2 9 Windows text, 3 bar-delimited (the default), 4 subject "
            "proposal, 7 8 without delimiters, 10 11 12 RTF, 13 14 stored forms in RTF, 15 UTF-16 display",
            o.FieldKind);
  app.add_flag("--detect", o.Detect, "list the character set each record's octets show, with its number");
  app.add_flag("--strict", o.Strict,
               "end with exit status 1 when a record held octets that its conversion could not translate (they are "
               "listed, and written as [MARC+hex]), or characters that MARC-8 has no code for");
  app.add_option_function<std::string>(
         "--to",
         [&o](const std::string& name) {
           o.To = vellory::FindOutputForm(name);
           if (o.To == nullptr)
             throw CLI::ValidationError("--to takes one of " + vellory::OutputFormNames() + ", not " + name);
         },
         ToHelp())
      ->type_name("FORM");
  app.add_option_function<std::string>(
         "--from",
         [&o](const std::string& name) {
           if (name != "iso2709" && name != "marcxml")
             throw CLI::ValidationError("--from takes iso2709 or marcxml, not " + name);
           o.From = name;
         },
         "read INPUT as FORM: iso2709 or marcxml (an input whose first octet other than a blank is \"<\" is read "
         "as marcxml)")
      ->type_name("FORM");
  app.add_option_function<std::string>(
         "--set",
         [&o](const std::string& setting) {
           const size_t equals = setting.find('=');
           const std::string value = equals == std::string::npos ? "" : setting.substr(equals + 1);
           if (value != "true" && value != "false")
             throw CLI::ValidationError("--set needs NAME=true or NAME=false, not " + setting);
           o.Switches.emplace_back(setting.substr(0, equals), value == "true");
         },
         "set a switch of the record class for this run (the settings file is not written): "
         "RemoveDuplicateOclcNumbers, RemoveOclcAlphabeticPrefix, OclcNumbersHaveLeadingZeroes, RdaReCast502Fields")
      ->type_name("NAME=true|false")
      ->trigger_on_parse()
      ->allow_extra_args(false);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(
      "Reads the MARC 21 records of INPUT, ISO 2709 or MARCXML, checks each and writes them back as "
      "ISO 2709 or in another form.",
      "vellory-marc");
  vellory::SetUpCommandLine(app, "vellory-marc");
  RecordRunOptions options;
  vellory::ShowOptions show;
  vellory::MapOptions map;
  CLI::App* showMode = vellory::AddShowMode(app, show);
  CLI::App* mapMode = vellory::AddMapMode(app, map);
  AddRecordOptions(app, options);
  app.footer("Exit status: 0 every record accepted, 1 some refused, 2 the input or the output could not be used.");
  if (const std::optional<int> status = vellory::ParseCommandLine(app, argc, argv, stdout, stderr)) return *status;
  if (showMode->parsed()) return vellory::RunShow(show, stdout, stderr);
  if (mapMode->parsed()) return vellory::RunMap(map, stdin, stdout, stderr);
  if (options.InputPath.empty()) return vellory::CommandLineRefused(app, "no INPUT given", stderr);
  for (const auto& [name, value] : options.Switches)
    if (!vellory::IsRunSwitch(name)) {
      std::fprintf(stderr, "vellory-marc: --set: no switch %s\n", name.c_str());
      return 2;
    }
  return vellory::RunRecordsOf(options);
}

/*
 * Adds the show mode to the command line and runs it, turning each record read into a display
 * text. AddShowMode binds the options to a ShowOptions that the parser fills; RunShow then checks
 * them, sets up one record object and uses it for every record. A refused record is reported and
 * passed over, while a failed write ends the loop. Plain displays go one after another into a
 * single output that is committed at the end, RTF displays each into a file of their own. Messages
 * and the closing count go to err, apart from the displays.
 */
#include "show_records.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "marc/marc_class_error.h"
#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/command_line.h"
#include "run_output.h"
#include "tool_input.h"

namespace vellory {

namespace {

// 12 lies between the RTF kinds but is plain text. The answer decides between a folder and a
// single output in RunShow.
bool IsRtfKind(int32_t kind) { return kind == 10 || kind == 11 || kind == 13 || kind == 14; }

constexpr std::string_view kDefaultHighlight = "\\red255\\green255\\blue0;";

// A number option checked as it is read, with the range in its message.
void AddNumber(CLI::App& mode, const std::string& name, int64_t low, int64_t high, std::string help, int64_t& into) {
  // The callback runs when the command line is parsed, after this function has returned. So it
  // holds copies of the name and the limits, while the target is held by reference and must still
  // exist then.
  mode.add_option_function<std::string>(
          name,
          [name, low, high, &into](const std::string& text) {
            if (!ParseWholeNumber(text, low, high, into))
              throw CLI::ValidationError("show: " + name + " takes a whole number from " + std::to_string(low) +
                                         " to " + std::to_string(high) + ", not " + text);
          },
          std::move(help))
      ->type_name("N");
}

}  // namespace

// The options are bound by reference, so the object must stay in place until parsing is over.
CLI::App* AddShowMode(CLI::App& app, ShowOptions& o) {
  CLI::App* mode = app.add_subcommand(
      "show",
      "Shows each ISO 2709 record of INPUT: the leader and the 008 as captioned fixed fields, then one line "
      "per field.");
  SetUpCommandLine(*mode, "vellory-marc show");
  // Kept for RunShow, which needs the mode when it refuses a command line without INPUT.
  o.Mode = mode;
  mode->add_option("INPUT", o.InputPath, "the records to show (\"-\": standard input)")->type_name("");
  AddNumber(*mode, "--kind", 0, 15,
            "the display kind: 3 (the default) the record as it reads, every script as it is, in UTF-8: the "
            "leader and each field a line, \"|\" before each subfield code; 0 the hex display; 1, 2, 7, 8, 9 and 12 "
            "other plain text forms (1, 7, 8 and 9 in Windows-1252), with the fixed fields captioned; 10, 11, 13 "
            "and 14 RTF",
            o.Kind);
  // The whole 32-bit range is let in because any other number has a meaning too; the limits keep
  // the later cast to int32_t exact.
  AddNumber(*mode, "--style", INT32_MIN, INT32_MAX,
            "the fixed fields: 0 terse, 1 worded (the default), 2 validated, "
            "any other none",
            o.Style);
  mode->add_option("--tags", o.Tags,
                   "only the fields whose tags LIST names (\"245 650\" or \"245650\"); the fixed fields only when it "
                   "names 008")
      ->type_name("LIST");
  mode->add_flag("--raw", o.Raw, "the leader and every field, one line each, without captions");
  mode->add_option("--rules", o.RulesFolder,
                   "the folder holding FfdEdit.cfg, the valid fixed-field values that the validated style highlights "
                   "in RTF authority records")
      ->type_name("FOLDER");
  // A callback rather than a plain string, so that an entry given as empty differs from none
  // given: with --rules, an empty entry then switches the default highlight off.
  mode->add_option_function<std::string>(
          "--highlight",
          [&o](const std::string& entry) {
            o.Highlight = entry;
            o.HighlightGiven = true;
          },
          "the highlight colour as a colour-table entry, such as \"\\red255\\green255\\blue0;\" (the default "
          "with --rules)")
      ->type_name("ENTRY");
  mode->add_flag("--naco", o.Naco, "cataloging source (008/39) \"d\" counts as not valid");
  // The limits are those of int16_t, to which RunShow casts both font sizes.
  AddNumber(*mode, "--font-size", INT16_MIN, INT16_MAX, "the RTF font size in points", o.FontSize);
  AddNumber(*mode, "--fixed-font-size", INT16_MIN, INT16_MAX, "the RTF font size of the fixed fields in points",
            o.FixedFontSize);
  mode->add_option("--in", o.SetIn, "read the records as SET: U (the default), M, O, V or L")->type_name("SET");
  mode->add_option("-o", o.OutputPath,
                   "the plain display's file (\"-\" or none: standard output); in the RTF kinds a folder, one "
                   "document per record named by its number")
      ->type_name("OUTPUT");
  return mode;
}

namespace {

// The show mode's record object, set up from the options; false with the
// message written to err when an option holds a value it refuses.
bool SetUpShowRecord(const ShowOptions& o, Utf8MarcRecordClass& record, std::FILE* err) {
  // What the rules loader passed over goes to the error stream.
  record.TraceHook([err](std::string_view line) {
    // A string_view need not end in a zero, so its length is passed along.
    std::fprintf(err, "vellory-marc: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  try {
    if (!o.SetIn.empty()) record.CharacterSetIn(o.SetIn);
  } catch (const MarcClassError& e) {
    std::fprintf(err, "vellory-marc: %s\n", e.Description().c_str());
    return false;
  }
  // Three cases: an entry given is used as it is; with --rules and no entry the default takes its
  // place; with neither the text stays empty and the property is not touched.
  std::string highlight = o.Highlight;
  if (!o.RulesFolder.empty()) {
    record.FldOrderFolder(o.RulesFolder);
    if (!o.HighlightGiven) highlight = kDefaultHighlight;
  }
  if (!highlight.empty()) {
    record.RtfColorTableExtension(highlight);
    // The property does not throw here for an entry it will not take. Reading it back empty is the
    // sign of that, which is why the test above keeps empty entries out.
    if (record.RtfColorTableExtension().empty()) {
      std::fprintf(err,
                   "vellory-marc: show: --highlight takes one colour-table entry such as \\red255\\green255\\blue0;"
                   " not %s\n",
                   highlight.c_str());
      return false;
    }
  }
  record.FixedFieldsContainOnlyNacoValues(o.Naco);
  return true;
}

}  // namespace

int RunShow(const ShowOptions& o, std::FILE* out, std::FILE* err) {
  if (o.InputPath.empty()) return CommandLineRefused(*o.Mode, "show: no INPUT given", err);
  // --raw overrides --kind: "--raw --kind 10" runs as kind 3, so it is plain, needs no folder and
  // may go to standard output.
  const int32_t kind = o.Raw ? 3 : static_cast<int32_t>(o.Kind);
  const bool rtf = IsRtfKind(kind);
  namespace fs = std::filesystem;
  std::error_code ec;
  // An RTF run cannot fall back to standard output, since its documents are separate files.
  if (rtf && (o.OutputPath.empty() || o.OutputPath == "-")) {
    std::fprintf(err, "vellory-marc: show: the RTF kinds write one document per record; name a folder with -o\n");
    return 2;
  }
  // The form with an error code answers false for a missing folder instead of throwing.
  if (!o.RulesFolder.empty() && !fs::is_directory(o.RulesFolder, ec)) {
    std::fprintf(err, "vellory-marc: show: --rules needs a folder; %s is none\n", o.RulesFolder.c_str());
    return 2;
  }
  Utf8MarcRecordClass record;
  if (!SetUpShowRecord(o, record, err)) return 2;

  // Declared before the reader, which reads from its stream, so it is also destroyed after it.
  ToolInput input;
  if (!input.Open(o.InputPath)) {
    std::fprintf(err, "vellory-marc: %s\n", input.Error().c_str());
    return 2;
  }
  MarcFileReader reader;
  reader.Open(input.Stream(), input.Size());
  RunOutputSpec spec;
  spec.Path = o.OutputPath.empty() ? std::string("-") : o.OutputPath;
  spec.InputPath = o.InputPath;
  spec.Folder = rtf;
  spec.Extension = ".rtf";
  spec.Program = "vellory-marc: show";
  spec.FolderRefusal = "cannot use the folder ";
  spec.StandardOutput = out;
  // The loop below hands over small pieces, a line end or one display at a time, so the stdio
  // buffer is left on.
  spec.UnbufferedStandardOutput = false;
  RunOutput output;
  // Comes after the input is open, because its status is what the output is compared with.
  if (!output.Open(spec, &input.Status(), err)) return 2;

  int64_t shown = 0, refused = 0;
  bool writeFailed = false;
  std::string_view text;
  while (!writeFailed && reader.Next(text)) {
    std::string message;
    // A record over the format's length is never given to the record object; its message is made
    // here from the length alone.
    if (reader.Oversize()) {
      message = "Record is too long for the format: " + std::to_string(reader.RecordLength()) + " octets";
    } else {
      record.MarcRecordIn(text);
      // A record that was not taken leaves the property empty, and the reason is then in the error
      // text.
      if (record.MarcRecordIn().empty()) message = record.IsMarcErrorText();
    }
    if (!message.empty()) {
      ++refused;
      std::fprintf(err, "vellory-marc: record %lld at offset %lld: %s\n", static_cast<long long>(reader.RecordNumber()),
                   static_cast<long long>(reader.RecordOffset()), message.c_str());
      // The file names follow the reader's numbers, not the count of records shown: if record 2 of
      // three is refused, an RTF run writes 1.rtf and 3.rtf.
      continue;
    }
    // The casts lose nothing, as AddNumber has held each number to the range of its type.
    const std::string display =
        o.Raw ? record.TextRaw()
              : record.TextFormatted(kind, static_cast<int32_t>(o.Style), o.Tags, true,
                                     static_cast<int16_t>(o.FontSize), static_cast<int16_t>(o.FixedFontSize));
    if (rtf) {
      std::string error;
      if (output.WriteRecordFile(reader.RecordNumber(), display, error)) {
        ++shown;
      } else {
        std::fprintf(err, "vellory-marc: show: cannot write %s: %s\n", output.RecordFile(reader.RecordNumber()).c_str(),
                     error.c_str());
        // Ends the loop at its next test. Documents written before this one stay in the folder.
        writeFailed = true;
      }
      continue;
    }
    // An empty line between two records; every display ends with a line end.
    if ((shown > 0 && !output.Write("\r\n")) || !output.Write(display) || !output.Write("\r\n")) writeFailed = true;
    // Also steers the separator: the first display is written without a line end before it, each
    // later one with it. A refused record does not raise the count and so leaves no gap.
    ++shown;
  }
  // Next returns false at the end of the input and on a read error alike; only the error text
  // tells them apart.
  const bool readFailed = !reader.ErrorText().empty();
  if (readFailed) std::fprintf(err, "vellory-marc: %s\n", reader.ErrorText().c_str());
  // RTF documents were committed one by one and their failure was reported in the loop, so nothing
  // is left to settle for them.
  if (!rtf) {
    // A failed read also drops a plain output file, so that a partial display does not replace a
    // complete older one.
    if (writeFailed || readFailed) {
      output.Abort();
    } else if (!output.Commit()) {
      writeFailed = true;
    }
    if (writeFailed)
      std::fprintf(err, "vellory-marc: show: writing %s failed%s%s\n",
                   output.ToStandardOutput() ? "the display" : o.OutputPath.c_str(), output.Error().empty() ? "" : ": ",
                   output.Error().c_str());
  }
  std::fprintf(err, "%lld records read: %lld shown, %lld refused\n", static_cast<long long>(reader.RecordNumber()),
               static_cast<long long>(shown), static_cast<long long>(refused));
  // Said only when no failure has been reported already, since that would be the real reason.
  if (shown == 0 && !writeFailed && !readFailed)
    std::fprintf(err, "vellory-marc: show: nothing shown: %s\n",
                 reader.RecordNumber() == 0 ? "the input holds no record" : "no record of the input could be read");
  // A failed input or output outranks refused records: 2 refused of 10 gives 1, but 2 if the read
  // then breaks off.
  if (readFailed || writeFailed) return 2;
  return refused > 0 ? 1 : 0;
}

}  // namespace vellory

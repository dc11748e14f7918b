// vellory-marc: reads a file of ISO 2709 records, checks each one, and
// writes the records it accepts back as ISO 2709 or as one MARCXML
// collection (--to marcxml); reads MARCXML too (--from marcxml, or a file
// that begins with "<"), record by record (xml_modes.cpp).
//
//   vellory-marc [-n] [-o OUTPUT] [-q] [-v] [-j N] [--sort-keys] [--set NAME=true|false]... [--in SET] [--out SET]
//                [--detect] [--strict] [--to FORM] [--from FORM] [--series-policies [--nuc CODES]]
//                [--field TAG [--kind N]] INPUT
//   vellory-marc map MEMBER [--sort] [INPUT]   (see map_members.h)
//   vellory-marc show [options] INPUT           (see show_records.h)
//
// Each refused record is reported with its number and file offset, and the
// run ends with a count (of the records written, how many differ from what
// was read) and a summary of the defects found and of what reading changed;
// -v lists each change with the tag of its field. Octets that a conversion
// to UTF-8 could not translate are listed with their record, tag and
// position, and counted; so are the characters a conversion to MARC-8
// wrote as character references (listed with -v). Exit status: 0 when every record was accepted, 1
// when some were refused (or, with --strict, held untranslatable octets), 2
// when the input or output could not be used.
//
// The records are checked and converted on several threads (-j), in
// batches handed back in input order (record_batches.h), so the output and
// the report are those of one thread.
//
// OUTPUT is written to a temporary file in its folder and renamed over the
// old one when every record is written, so a kill or a full disk leaves the
// old output as it was; an OUTPUT that is INPUT itself is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "map_members.h"
#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_marcxml_writer.h"
#include "marc/xml/xml_output.h"
#include "platform/atomic_file.h"
#include "platform/encoding.h"
#include "record_batches.h"
#include "show_records.h"
#include "xml_modes.h"

namespace {

using vellory::MarcFileReader;
using vellory::Utf8MarcRecordClass;

void Usage(std::FILE* to) {
  std::fputs(
      "usage: vellory-marc [-n] [-o OUTPUT] [-q] [-v] [-j N] [--sort-keys] [--set NAME=true|false]... [--in SET]\n"
      "                    [--out SET] [--detect] [--strict] INPUT\n"
      "  Reads the ISO 2709 records of INPUT (\"-\": standard input) and checks each.\n"
      "  -o OUTPUT  write the records read back as ISO 2709 (\"-\": standard output)\n"
      "  -n         check only: the structure of each record, nothing loaded or written\n"
      "  -v         also list what reading changed in each record\n"
      "  -q         no progress line\n"
      "  -j, --jobs N  check and convert the records on N threads (1: on the reading\n"
      "             thread only); the output and the report are the same whatever N.\n"
      "             The default: one thread per processor, up to 4, for an input of\n"
      "             4 MiB or more\n"
      "  --sort-keys  list the sort key of each heading field: record number, tag,\n"
      "             slot and key, TAB-separated\n"
      "  --in SET   read the records as SET: U (the default: leader/09 \"a\" is UTF-8,\n"
      "             any other is detected), M (MARC-8), O, V (the legacy single-byte\n"
      "             sets) or L (Windows code page)\n"
      "  --out SET  hold and write the records in SET: U (the default), M (MARC-8), O or\n"
      "             V; a character MARC-8 has no code for is written as a character\n"
      "             reference (\"&#x263a;\") and counted (-v lists each); a record\n"
      "             whose set has no conversion to SET is kept as read\n"
      "  --series-policies  list the series treatment of each authority record: record\n"
      "             number, member, value and field slot (-1: none), TAB-separated\n"
      "  --nuc CODES  the local institution codes (blank-separated) those members use\n"
      "             and the MODS forms' local identifiers of linking entries\n"
      "  --handle-base TEXT  the handle base the MODS forms put before the local\n"
      "             object number of an 856 $9\n"
      "  --field TAG  list each field TAG (\"X\": any character, as 6XX) of every record\n"
      "             as display text: record number, tag and text, TAB-separated\n"
      "  --kind N   the display kind of --field (FldTextFormatted): 0 hex, 1 2 9 Windows\n"
      "             text, 3 bar-delimited (the default), 4 subject proposal, 7 8 without\n"
      "             delimiters, 10 11 12 RTF, 13 14 stored forms in RTF, 15 UTF-16 display\n"
      "  --detect   list the character set each record's octets show, with its number\n"
      "  --strict   end with exit status 1 when a record held octets that its conversion\n"
      "             could not translate (they are listed, and written as [MARC+hex]), or\n"
      "             characters that MARC-8 has no code for\n"
      "  --to FORM  write the records as FORM: iso2709 (the default), marcxml (one\n"
      "             collection), mads (one collection of the authority records),\n"
      "             mods or mods-digital (one collection of the bibliographic records),\n"
      "             dc-rdf or oai-dc (OUTPUT is a folder: one document per\n"
      "             bibliographic record, named by its number)\n"
      "  --from FORM  read INPUT as FORM: iso2709 or marcxml (a file whose first octet\n"
      "             other than a blank is \"<\" is read as marcxml)\n"
      "  --set NAME=true|false\n"
      "             set a switch of the record class for this run (the settings file\n"
      "             is not written): RemoveDuplicateOclcNumbers, RemoveOclcAlphabeticPrefix,\n"
      "             OclcNumbersHaveLeadingZeroes, RdaReCast502Fields\n"
      "usage: vellory-marc show [--kind N] [--style N] [--tags LIST] [--raw] ... INPUT\n"
      "  Shows each record: its fixed fields captioned, then one line per field\n"
      "  (\"show --help\" lists the options).\n"
      "usage: vellory-marc map MEMBER [--sort] [INPUT]\n"
      "  Applies a member of the record class to each line of INPUT (arguments\n"
      "  separated by TABs, \"$\" for the subfield delimiter); \"map --help\" lists them.\n",
      to);
}

// Defects are grouped by kind: the entry number and tag of a directory
// message are left out of the key.
std::string DefectKind(const std::string& message) {
  if (message.rfind("Directory entry ", 0) == 0) {
    const size_t close = message.find(')');
    if (close != std::string::npos) return "Directory entry" + message.substr(close + 1);
  }
  if (message.rfind("Field ", 0) == 0 && message.find("too long") != std::string::npos)
    return "Field too long for the format";
  if (message.rfind("Record is too long for the format", 0) == 0) return "Record too long for the format";
  return message;
}

// Fields that hold headings: names, titles and subjects (1XX, 6XX-8XX), and
// in an authority record its references (4XX, 5XX) too.
bool IsHeadingTag(const std::string& tag, bool authority) {
  if (tag.size() != 3) return false;
  switch (tag[0]) {
    case '1':
    case '6':
    case '7':
    case '8': return true;
    case '4':
    case '5': return authority;
    default: return false;
  }
}

// One line per heading field of the record loaded.
void PrintSortKeys(Utf8MarcRecordClass& record, long long number, std::string& to) {
  for (bool more = record.FldMoveFirst(true); more; more = record.FldMoveNext(true)) {
    const std::string tag = record.FldTag();
    if (!IsHeadingTag(tag, record.IsAuthority())) continue;
    vellory::AppendFormatted(to, "%lld\t%s\t%lld\t%s\n", number, tag.c_str(),
                             static_cast<long long>(record.FldPointer()), record.FldSortingForm(false).c_str());
  }
}

// The series treatment of an authority record: one line per member, with
// the record number, the member, its value and the slot it gave.
void PrintSeriesPolicies(const Utf8MarcRecordClass& record, long long number, std::string& to) {
  using Member = std::string (Utf8MarcRecordClass::*)(int64_t&) const;
  static const std::pair<const char*, Member> kMembers[] = {
      {"SeriesAnalysisPolicyDlc", &Utf8MarcRecordClass::SeriesAnalysisPolicyDlc},
      {"SeriesClassificationPolicyDlc", &Utf8MarcRecordClass::SeriesClassificationPolicyDlc},
      {"SeriesTracingPolicyDlc", &Utf8MarcRecordClass::SeriesTracingPolicyDlc},
      {"SeriesNumberingPatternDlc", &Utf8MarcRecordClass::SeriesNumberingPatternDlc},
      {"SeriesAnalysisPolicyDpcc", &Utf8MarcRecordClass::SeriesAnalysisPolicyDpcc},
      {"SeriesClassificationPolicyDpcc", &Utf8MarcRecordClass::SeriesClassificationPolicyDpcc},
      {"SeriesTracingPolicyDpcc", &Utf8MarcRecordClass::SeriesTracingPolicyDpcc},
      {"SeriesNumberingPatternDpcc", &Utf8MarcRecordClass::SeriesNumberingPatternDpcc},
      {"SeriesAnalysisPolicyLocal", &Utf8MarcRecordClass::SeriesAnalysisPolicyLocal},
      {"SeriesClassificationPolicyLocal", &Utf8MarcRecordClass::SeriesClassificationPolicyLocal},
      {"SeriesTracingPolicyLocal", &Utf8MarcRecordClass::SeriesTracingPolicyLocal},
      {"SeriesNumberingPatternLocal", &Utf8MarcRecordClass::SeriesNumberingPatternLocal},
  };
  for (const auto& [name, member] : kMembers) {
    // -1: the member found nothing and left the slot as it was given.
    int64_t slot = -1;
    const std::string value = (record.*member)(slot);
    vellory::AppendFormatted(to, "%lld\t%s\t%s\t%lld\n", number, name, value.c_str(), static_cast<long long>(slot));
  }
}

// Each field the tag pattern finds ("X" any character) as display text of the kind, one line each.
void PrintFields(Utf8MarcRecordClass& record, long long number, const std::string& tag, int32_t kind, std::string& to) {
  for (bool more = record.FldFindFirst(tag, ""); more; more = record.FldFindNext("", "")) {
    const std::string text = record.FldTextFormatted(kind, false, 10, "0123456789abcdefghijklmnopqrstuvwxyz", "");
    vellory::AppendFormatted(to, "%lld\t%s\t%s\n", number, record.FldTag().c_str(), text.c_str());
  }
}

// What an ISO 2709 run does with each record.
struct IsoRun {
  bool CheckOnly = false, Detect = false, SortKeys = false, SeriesPolicies = false, Verbose = false;
  bool Writing = false, XmlOut = false, PerRecordOut = false, CollectionOut = false, MadsOut = false, ModsOut = false;
  vellory::ToolOutputForm To = vellory::ToolOutputForm::kIso2709;
  std::string FieldTag;
  int32_t FieldKind = 3;
  // The collection's head and tail, cut from each record's document.
  size_t HeadSize = 0, TailSize = 0;
  std::string OutputPath;
};

using vellory::AppendFormatted;
using vellory::RecordBatch;

// Checks, reads and writes one record into its batch: the output octets,
// the report lines and the counts.
void ProcessRecord(Utf8MarcRecordClass& record, const IsoRun& run, const RecordBatch::Entry& e, std::string_view text,
                   RecordBatch& b) {
  vellory::RecordRunTally& t = b.Tally;
  const long long number = static_cast<long long>(e.Number);
  const long long offset = static_cast<long long>(e.Offset);
  std::string message;
  if (run.Detect && !e.Oversize)
    AppendFormatted(b.Report, "record %lld: %s\n", number, record.CharacterizeCharacterSet(text).c_str());
  if (e.Oversize) {
    // Only its first octets were kept: the record is refused whole.
    message = "Record is too long for the format: " + std::to_string(e.Length) + " octets (at most " +
              std::to_string(MarcFileReader::kMaxRecord) + ")";
  } else if (run.CheckOnly) {
    if (!record.IsMarc(text)) {
      // A leader that lost octets may still pass once padded.
      record.MarcRecordIn(text);
      if (record.MarcRecordIn().empty()) message = record.IsMarcErrorText();
    }
  } else {
    record.MarcRecordIn(text);
    if (record.MarcRecordIn().empty()) {
      message = record.IsMarcErrorText();
    } else {
      if (run.SortKeys) PrintSortKeys(record, number, b.Report);
      if (!run.FieldTag.empty()) PrintFields(record, number, run.FieldTag, run.FieldKind, b.Report);
      if (run.SeriesPolicies && record.IsAuthority()) PrintSeriesPolicies(record, number, b.Report);
      bool octetsFailed = false, referenced = false;
      for (const Utf8MarcRecordClass::TranslationFailure& f : record.TranslationFailures()) {
        if (f.WrittenAsReference) {
          // A character MARC-8 has no code for, written as "&#x...;".
          char32_t cp = 0;
          const size_t len = f.Octets.empty() ? 0 : vellory::Utf8SequenceAt(f.Octets, 0, cp);
          if (len == 0) cp = 0xFFFD;
          ++t.ReferencesWritten;
          referenced = true;
          if (run.Verbose)
            AppendFormatted(b.Report,
                            "record %lld at offset %lld: U+%04X in %s at position %lld has no MARC-8 form: written as "
                            "a character reference\n",
                            number, offset, static_cast<unsigned>(cp), f.Tag.c_str(),
                            static_cast<long long>(f.Position));
          continue;
        }
        octetsFailed = true;
        ++t.Untranslatable;
        std::string hex;
        for (const char c : f.Octets) {
          char two[4];
          std::snprintf(two, sizeof two, "%s%02X", hex.empty() ? "" : " ", static_cast<unsigned char>(c));
          hex += two;
        }
        AppendFormatted(b.Report,
                        "record %lld at offset %lld: untranslatable MARC-8 octets in %s at position %lld: %s\n", number,
                        offset, f.Tag.c_str(), static_cast<long long>(f.Position), hex.c_str());
      }
      if (octetsFailed) ++t.RecordsUntranslatable;
      if (referenced) ++t.RecordsReferenced;
      if (record.ReadKeptUnconverted()) {
        const std::string what = "kept as read: its character set cannot be converted to the one asked for";
        ++t.Alterations[what];
        if (run.Verbose) AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", number, offset, what.c_str());
      }
      const uint32_t changed = record.ReadAlterations();
      if (changed != 0) {
        for (uint32_t bit = 1; bit <= Utf8MarcRecordClass::kReadLastAlteration; bit <<= 1) {
          if ((changed & bit) == 0) continue;
          ++t.Alterations[std::string(
              Utf8MarcRecordClass::ReadAlterationText(static_cast<Utf8MarcRecordClass::ReadAlteration>(bit)))];
        }
        // Each alteration with the tag of the field it changed.
        if (run.Verbose)
          for (const Utf8MarcRecordClass::ReadAlterationNote& note : record.ReadAlterationNotes())
            AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", number, offset,
                            Utf8MarcRecordClass::ReadAlterationNoteText(note).c_str());
      }
      if (run.Writing && (run.PerRecordOut || run.CollectionOut)) {
        const bool authority = record.MarcRecordFormat() == "A";
        std::string document;
        const char* why = "not a bibliographic record";
        if (run.MadsOut) {
          if (authority) document = record.XMLRecordOut(vellory::XmlOutMads);
          why = authority ? "the authority record has no authorized heading" : "not an authority record";
        } else if (run.ModsOut) {
          // XMLRecordOut writes an authority record's MODS forms as MADS.
          if (!authority)
            document = record.XMLRecordOut(run.To == vellory::ToolOutputForm::kModsDigital ? vellory::XmlOutModsDigital
                                                                                           : vellory::XmlOutMods);
          why = authority ? "an authority record (--to mads writes those)" : "not a bibliographic record";
        } else {
          document =
              record.XMLRecordOut(run.To == vellory::ToolOutputForm::kDublinCoreRdf ? vellory::XmlOutDublinCoreRdf
                                                                                    : vellory::XmlOutOaiDublinCore);
        }
        t.XmlReplaced += record.XmlReplacedCharacters();
        if (document.empty()) {
          ++t.FormRefused;
          ++t.FormRefusals[why];
          AppendFormatted(b.Report, "record %lld at offset %lld: not written: %s\n", number, offset, why);
        } else if (run.CollectionOut) {
          // The record's element, between the collection's head and tail.
          b.Output.append(document, run.HeadSize, document.size() - run.HeadSize - run.TailSize);
          ++t.Written;
        } else {
          const std::string path =
              (std::filesystem::path(run.OutputPath) / (std::to_string(e.Number) + ".xml")).string();
          vellory::AtomicFileWriter one;
          if (one.Open(path, vellory::kOutputFileMode, vellory::LinkPolicy::ReplaceName) &&
              one.WriteUnbuffered(document) && one.Commit()) {
            ++t.Written;
          } else {
            AppendFormatted(b.Errors, "vellory-marc: cannot write %s: %s\n", path.c_str(), one.Error().c_str());
            one.Abort();
            b.WriteFailed = true;
          }
        }
      } else if (run.Writing && run.XmlOut) {
        thread_local std::string scratch;
        vellory::AppendMarcXmlRecord(record, b.Output, scratch, t.XmlReplaced);
        ++t.Written;
      } else if (run.Writing) {
        const size_t at = b.Output.size();
        if (record.MarcRecordOutInto(b.Output)) {
          ++t.Written;
          // Written changed: its octets differ from those read.
          if (std::string_view(b.Output).substr(at) != text) ++t.WrittenChanged;
        } else {
          ++t.NotWritten;
          const std::string& why = record.MarcRecordOutErrorText();
          AppendFormatted(b.Report, "record %lld at offset %lld: not written: %s\n", number, offset, why.c_str());
          ++t.Defects[DefectKind(why)];
        }
      }
    }
  }
  if (message.empty()) {
    ++t.Accepted;
  } else {
    ++t.Refused;
    ++t.Defects[DefectKind(message)];
    AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", number, offset, message.c_str());
  }
}

// Every record of the batch, on the worker's own record object. What the
// object counts over a run is taken as the batch's share of it.
void ProcessBatch(Utf8MarcRecordClass& record, const IsoRun& run, RecordBatch& b) {
  const int64_t dropped = record.DuplicateOclcFieldsDropped();
  const int64_t recast = record.ThesisNotesRecast();
  for (const RecordBatch::Entry& e : b.Entries) {
    const size_t outputAt = b.Output.size();
    try {
      ProcessRecord(record, run, e, b.Text(e), b);
    } catch (const std::exception& error) {
      b.Output.resize(outputAt);
      // A record the class could not handle is refused with what it said;
      // the run goes on.
      ++b.Tally.Refused;
      ++b.Tally.Defects[error.what()];
      AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", static_cast<long long>(e.Number),
                      static_cast<long long>(e.Offset), error.what());
    }
  }
  b.Tally.OclcFieldsDropped = record.DuplicateOclcFieldsDropped() - dropped;
  b.Tally.ThesisNotesRecast = record.ThesisNotesRecast() - recast;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "map") return vellory::RunMap(argc - 2, argv + 2, stdin, stdout, stderr);
  if (argc > 1 && std::string_view(argv[1]) == "show") return vellory::RunShow(argc - 2, argv + 2, stdout, stderr);
  bool checkOnly = false;
  bool quiet = false;
  bool verbose = false;
  bool sortKeys = false;
  bool seriesPolicies = false;
  std::string nuc;
  std::string handleBase;
  std::string fieldTag;
  int32_t fieldKind = 3;
  bool detect = false;
  bool strict = false;
  int jobs = 0;
  std::string setIn, setOut;
  vellory::ToolOutputForm toForm = vellory::ToolOutputForm::kIso2709;
  std::string fromForm;
  std::string outputPath;
  std::string inputPath;
  std::vector<std::pair<std::string, bool>> switches;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-n") {
      checkOnly = true;
    } else if (a == "-q") {
      quiet = true;
    } else if (a == "-v") {
      verbose = true;
    } else if (a == "--sort-keys") {
      sortKeys = true;
    } else if (a == "--series-policies") {
      seriesPolicies = true;
    } else if (a == "--nuc" && i + 1 < argc) {
      nuc = argv[++i];
    } else if (a == "--handle-base" && i + 1 < argc) {
      handleBase = argv[++i];
    } else if (a == "--field" && i + 1 < argc) {
      fieldTag = argv[++i];
      if (fieldTag.size() != 3) {
        std::fprintf(stderr, "vellory-marc: --field takes a three-character tag, not %s\n", argv[i]);
        return 2;
      }
    } else if (a == "--kind" && i + 1 < argc) {
      const std::string_view k = argv[++i];
      if (k.empty() || k.size() > 2 || k.find_first_not_of("0123456789") != std::string_view::npos ||
          std::stoi(std::string(k)) > 15) {
        std::fprintf(stderr, "vellory-marc: --kind takes a number from 0 to 15, not %s\n", argv[i]);
        return 2;
      }
      fieldKind = std::stoi(std::string(k));
    } else if ((a == "-j" || a == "--jobs") && i + 1 < argc) {
      const std::string_view n = argv[++i];
      if (n.empty() || n.size() > 2 || n.find_first_not_of("0123456789") != std::string_view::npos ||
          std::stoi(std::string(n)) < 1 || std::stoi(std::string(n)) > 64) {
        std::fprintf(stderr, "vellory-marc: --jobs takes a number from 1 to 64, not %s\n", argv[i]);
        return 2;
      }
      jobs = std::stoi(std::string(n));
    } else if (a == "--detect") {
      detect = true;
    } else if (a == "--strict") {
      strict = true;
    } else if (a == "--in" && i + 1 < argc) {
      setIn = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      setOut = argv[++i];
    } else if (a == "--to" && i + 1 < argc) {
      if (!vellory::ParseToolOutputForm(argv[++i], toForm)) {
        std::fprintf(stderr, "vellory-marc: --to takes one of %s, not %s\n", vellory::ToolOutputFormNames().c_str(),
                     argv[i]);
        return 2;
      }
    } else if (a == "--from" && i + 1 < argc) {
      fromForm = argv[++i];
      if (fromForm != "iso2709" && fromForm != "marcxml") {
        std::fprintf(stderr, "vellory-marc: --from takes iso2709 or marcxml, not %s\n", argv[i]);
        return 2;
      }
    } else if (a == "-o" && i + 1 < argc) {
      outputPath = argv[++i];
    } else if (a == "--set" && i + 1 < argc) {
      const std::string_view setting = argv[++i];
      const size_t equals = setting.find('=');
      const std::string_view value = equals == std::string_view::npos ? "" : setting.substr(equals + 1);
      if (value != "true" && value != "false") {
        std::fprintf(stderr, "vellory-marc: --set needs NAME=true or NAME=false, not %s\n", argv[i]);
        return 2;
      }
      switches.emplace_back(std::string(setting.substr(0, equals)), value == "true");
    } else if (a == "-h" || a == "--help") {
      Usage(stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "vellory-marc: unknown option %s\n", argv[i]);
      Usage(stderr);
      return 2;
    } else if (inputPath.empty()) {
      inputPath = argv[i];
    } else {
      Usage(stderr);
      return 2;
    }
  }
  if (inputPath.empty()) {
    Usage(stderr);
    return 2;
  }

  // Each worker has its own record object, set up alike: the settings of
  // the options, and the switches for this run only (an object without an
  // IniFilePath writes no settings file).
  for (const auto& [name, value] : switches) {
    if (name != "RemoveDuplicateOclcNumbers" && name != "RemoveOclcAlphabeticPrefix" &&
        name != "OclcNumbersHaveLeadingZeroes" && name != "RdaReCast502Fields") {
      std::fprintf(stderr, "vellory-marc: --set: no switch %s\n", name.c_str());
      return 2;
    }
  }
  auto setUp = [&](Utf8MarcRecordClass& r) {
    if (!nuc.empty()) r.Nuc(nuc);
    r.ModsHandleBase(handleBase);
    if (!setIn.empty()) r.CharacterSetIn(setIn);
    if (!setOut.empty()) {
      // No conversion writes Windows code-page records.
      const size_t first = setOut.find_first_not_of(' ');
      if (first != std::string::npos && (setOut[first] == 'L' || setOut[first] == 'l'))
        throw vellory::MarcClassError(vellory::kMarcErrInvalidPropertyValue,
                                      "Invalid value for CharacterSetOut property: " + setOut);
      r.CharacterSetOut(setOut);
    }
    for (const auto& [name, value] : switches) {
      if (name == "RemoveDuplicateOclcNumbers") r.RemoveDuplicateOclcNumbers(value);
      if (name == "RemoveOclcAlphabeticPrefix") r.RemoveOclcAlphabeticPrefix(value);
      if (name == "OclcNumbersHaveLeadingZeroes") r.OclcNumbersHaveLeadingZeroes(value);
      if (name == "RdaReCast502Fields") r.RdaReCast502Fields(value);
    }
  };
  Utf8MarcRecordClass record;
  try {
    setUp(record);
  } catch (const vellory::MarcClassError& e) {
    std::fprintf(stderr, "vellory-marc: %s\n", e.Description().c_str());
    return 2;
  }

  const bool writing = !outputPath.empty() && !checkOnly;
  const bool toStdout = writing && outputPath == "-";
  if (writing && !toStdout && inputPath != "-") {
    // The input itself (by another name, a hard link or a link to it) as the
    // output would be lost: refused.
    struct stat in {
    }, out{};
    if (::stat(inputPath.c_str(), &in) == 0 && ::stat(outputPath.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
      std::fprintf(stderr, "vellory-marc: the output %s is the input %s; name another output file\n",
                   outputPath.c_str(), inputPath.c_str());
      return 2;
    }
  }
  // The record objects of the workers beyond the first; the first is the
  // run's own.
  std::vector<std::unique_ptr<Utf8MarcRecordClass>> extraRecords;
  std::vector<Utf8MarcRecordClass*> records{&record};
  auto makeRecords = [&](int64_t inputSize) {
    const int workers = vellory::RecordWorkers(jobs, inputSize, std::thread::hardware_concurrency());
    for (int i = 1; i < workers; ++i) {
      extraRecords.push_back(std::make_unique<Utf8MarcRecordClass>());
      setUp(*extraRecords.back());
      records.push_back(extraRecords.back().get());
    }
    return workers;
  };
  const bool perRecordOut = vellory::ToolFormIsPerRecord(toForm);
  const bool madsOut = toForm == vellory::ToolOutputForm::kMads;
  const bool modsOut = toForm == vellory::ToolOutputForm::kMods || toForm == vellory::ToolOutputForm::kModsDigital;
  const bool collectionOut = vellory::ToolFormIsCollection(toForm);
  if (fromForm == "marcxml" || (fromForm.empty() && inputPath != "-" && vellory::LooksLikeXml(inputPath))) {
    if (perRecordOut || collectionOut) {
      std::fprintf(stderr, "vellory-marc: --to dc-rdf, oai-dc, mads, mods and mods-digital read ISO 2709 input\n");
      return 2;
    }
    vellory::XmlInputRun run;
    run.InputPath = inputPath;
    run.OutputPath = writing ? outputPath : std::string();
    run.To = toForm;
    run.Quiet = quiet;
    struct stat in {};
    const int workers = makeRecords(inputPath != "-" && ::stat(inputPath.c_str(), &in) == 0 ? in.st_size : 0);
    return vellory::RunMarcXmlInput(run, records, workers);
  }
  MarcFileReader reader;
  if (!reader.Open(inputPath)) {
    std::fprintf(stderr, "vellory-marc: %s\n", reader.ErrorText().c_str());
    return 2;
  }
  vellory::AtomicFileWriter file;
  if (writing && perRecordOut) {
    // The documents go into a folder of their own, one file per record.
    std::error_code made;
    if (toStdout || (std::filesystem::create_directories(outputPath, made), made) ||
        !std::filesystem::is_directory(outputPath)) {
      std::fprintf(stderr, "vellory-marc: --to %s writes into a folder; cannot use %s%s%s\n",
                   toForm == vellory::ToolOutputForm::kDublinCoreRdf ? "dc-rdf" : "oai-dc", outputPath.c_str(),
                   made ? ": " : "", made ? made.message().c_str() : "");
      return 2;
    }
  } else if (writing && !toStdout &&
             !file.Open(outputPath, vellory::kOutputFileMode, vellory::LinkPolicy::ReplaceName)) {
    std::fprintf(stderr, "vellory-marc: cannot write %s: %s\n", outputPath.c_str(), file.Error().c_str());
    return 2;
  }
  // The records are written in blocks of about 1 MiB straight from the
  // program's own buffer: one system call a block, no second copy.
  if (toStdout) std::setvbuf(stdout, nullptr, _IONBF, 0);
  auto emit = [&](std::string_view bytes) {
    if (toStdout) return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    return file.WriteUnbuffered(bytes);
  };
  // Messages go to standard output unless the records do.
  std::FILE* report = toStdout ? stderr : stdout;

  IsoRun run;
  run.CheckOnly = checkOnly;
  run.Detect = detect;
  run.SortKeys = sortKeys;
  run.SeriesPolicies = seriesPolicies;
  run.Verbose = verbose;
  run.Writing = writing;
  run.XmlOut = toForm == vellory::ToolOutputForm::kMarcXml;
  run.PerRecordOut = perRecordOut;
  run.CollectionOut = collectionOut;
  run.MadsOut = madsOut;
  run.ModsOut = modsOut;
  run.To = toForm;
  run.FieldTag = fieldTag;
  run.FieldKind = fieldKind;
  run.OutputPath = outputPath;

  vellory::BlockedOutput output(emit);
  // MARCXML out: the collection's head once, the records, the tail. MADS
  // and MODS out: the collection's head once, then each record's element
  // as XMLRecordOut writes it (its document without the head and the
  // tail), then the tail.
  std::string collectionHead, collectionTail;
  if (run.XmlOut) {
    vellory::AppendMarcXmlHead(collectionHead);
    vellory::AppendMarcXmlTail(collectionTail);
  } else if (madsOut) {
    vellory::AppendMadsCollectionHead(record, collectionHead);
    vellory::AppendMadsCollectionTail(collectionTail);
  } else if (modsOut) {
    vellory::AppendModsCollectionHead(record, collectionHead);
    vellory::AppendModsCollectionTail(collectionTail);
  }
  run.HeadSize = collectionHead.size();
  run.TailSize = collectionTail.size();
  if (writing) output.Put(collectionHead);

  vellory::RecordRunTally tally;
  bool perRecordFailed = false;
  vellory::RecordProgress progress(quiet, reader.Size(), "records");
  // A finished batch, in input order: its lines, its octets, its counts.
  auto take = [&](RecordBatch& b) {
    if (!b.Report.empty()) std::fwrite(b.Report.data(), 1, b.Report.size(), report);
    if (!b.Errors.empty()) std::fwrite(b.Errors.data(), 1, b.Errors.size(), stderr);
    if (b.WriteFailed) perRecordFailed = true;
    if (writing && !b.Output.empty()) output.Put(b.Output);
    tally.Add(b.Tally);
    progress.Taken(b);
  };

  {
    // The check alone is faster than handing its records to threads.
    const int workers = checkOnly && jobs == 0 ? 0 : makeRecords(reader.Size());
    vellory::RecordBatches batches(
        workers, [&](int worker, RecordBatch& b) { ProcessBatch(*records[static_cast<size_t>(worker)], run, b); },
        take);
    std::string_view text;
    while (reader.Next(text)) {
      batches.Filling().Add(text, reader.RecordNumber(), reader.RecordOffset(), reader.RecordLength(),
                            reader.Oversize());
      batches.Added(reader.Position());
    }
    batches.Finish(reader.Position());
  }
  progress.End();
  bool readFailed = !reader.ErrorText().empty();
  bool writeFailed = perRecordFailed;
  if (writing) {
    output.Put(collectionTail);
    output.Flush();
    if (output.Failed()) writeFailed = true;
    if (toStdout) {
      if (std::fflush(stdout) != 0) writeFailed = true;
    } else if (perRecordOut) {
      // Each document was committed on its own.
    } else if (collectionOut && tally.Written == 0 && !writeFailed && !readFailed) {
      // A madsCollection or modsCollection must hold a record: without one
      // nothing is written.
      file.Abort();
      std::fprintf(stderr, "vellory-marc: no %s record to write; %s was not written\n",
                   madsOut ? "authority" : "bibliographic", outputPath.c_str());
    } else if (writeFailed || readFailed) {
      // The old output stays as it was.
      file.Abort();
    } else if (!file.Commit()) {
      writeFailed = true;
    }
  }
  if (readFailed) std::fprintf(stderr, "vellory-marc: %s\n", reader.ErrorText().c_str());
  if (writeFailed)
    std::fprintf(stderr, "vellory-marc: writing %s failed%s%s; the old file is kept\n", outputPath.c_str(),
                 file.Error().empty() ? "" : ": ", file.Error().c_str());

  std::fprintf(report, "%lld records read: %lld accepted, %lld refused", static_cast<long long>(reader.RecordNumber()),
               static_cast<long long>(tally.Accepted), static_cast<long long>(tally.Refused));
  if (writing) std::fprintf(report, ", %lld written", static_cast<long long>(tally.Written));
  if (tally.WrittenChanged > 0) std::fprintf(report, " (%lld changed)", static_cast<long long>(tally.WrittenChanged));
  if (tally.NotWritten > 0) std::fprintf(report, ", %lld not written", static_cast<long long>(tally.NotWritten));
  if (tally.FormRefused > 0)
    std::fprintf(report, ", %lld refused by the form", static_cast<long long>(tally.FormRefused));
  std::fputs("\n", report);
  for (const auto& [kind, count] : tally.Defects)
    std::fprintf(report, "  %lld x %s\n", static_cast<long long>(count), kind.c_str());
  for (const auto& [why, count] : tally.FormRefusals)
    std::fprintf(report, "  %lld x not written: %s\n", static_cast<long long>(count), why.c_str());
  for (const auto& [kind, count] : tally.Alterations)
    std::fprintf(report, "  %lld read with: %s\n", static_cast<long long>(count), kind.c_str());
  if (tally.XmlReplaced > 0)
    std::fprintf(report, "  %lld characters XML cannot hold written as U+FFFD\n",
                 static_cast<long long>(tally.XmlReplaced));
  if (record.RemoveDuplicateOclcNumbers())
    std::fprintf(report, "  %lld 035 fields dropped as duplicate OCLC numbers\n",
                 static_cast<long long>(tally.OclcFieldsDropped));
  if (record.RdaReCast502Fields())
    std::fprintf(report, "  %lld 502 fields recast into subfields\n", static_cast<long long>(tally.ThesisNotesRecast));
  if (tally.Untranslatable > 0)
    std::fprintf(report, "  %lld untranslatable MARC-8 octet sequences in %lld records\n",
                 static_cast<long long>(tally.Untranslatable), static_cast<long long>(tally.RecordsUntranslatable));
  if (tally.ReferencesWritten > 0)
    std::fprintf(report, "  %lld characters with no MARC-8 form written as character references in %lld records\n",
                 static_cast<long long>(tally.ReferencesWritten), static_cast<long long>(tally.RecordsReferenced));
  if (readFailed || writeFailed) return 2;
  return tally.Refused > 0 || tally.NotWritten > 0 || tally.FormRefused > 0 ||
                 (strict && (tally.Untranslatable > 0 || tally.ReferencesWritten > 0))
             ? 1
             : 0;
}

// vellory-marc: reads a file of ISO 2709 records, checks each one, and
// writes the records it accepts back as ISO 2709 or as one MARCXML
// collection (--to marcxml); reads MARCXML too (--from marcxml, or a file
// that begins with "<"), record by record (xml_modes.cpp).
//
//   vellory-marc [-n] [-o OUTPUT] [-q] [-v] [--sort-keys] [--set NAME=true|false]... [--in SET] [--out SET]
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
// OUTPUT is written to a temporary file in its folder and renamed over the
// old one when every record is written, so a kill or a full disk leaves the
// old output as it was; an OUTPUT that is INPUT itself is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "map_members.h"
#include "show_records.h"
#include "xml_modes.h"
#include "marc/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "marc/xml_marcxml_writer.h"
#include "marc/xml_output.h"
#include "platform/atomic_file.h"
#include "platform/encoding.h"

namespace {

using vellory::MarcFileReader;
using vellory::Utf8MarcRecordClass;

void Usage(std::FILE* to) {
  std::fputs(
      "usage: vellory-marc [-n] [-o OUTPUT] [-q] [-v] [--sort-keys] [--set NAME=true|false]... [--in SET]\n"
      "                    [--out SET] [--detect] [--strict] INPUT\n"
      "  Reads the ISO 2709 records of INPUT (\"-\": standard input) and checks each.\n"
      "  -o OUTPUT  write the records read back as ISO 2709 (\"-\": standard output)\n"
      "  -n         check only: the structure of each record, nothing loaded or written\n"
      "  -v         also list what reading changed in each record\n"
      "  -q         no progress line\n"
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
void PrintSortKeys(Utf8MarcRecordClass& record, long long number, std::FILE* to) {
  for (bool more = record.FldMoveFirst(true); more; more = record.FldMoveNext(true)) {
    const std::string tag = record.FldTag();
    if (!IsHeadingTag(tag, record.IsAuthority())) continue;
    std::fprintf(to, "%lld\t%s\t%lld\t%s\n", number, tag.c_str(), static_cast<long long>(record.FldPointer()),
                 record.FldSortingForm(false).c_str());
  }
}

// The series treatment of an authority record: one line per member, with
// the record number, the member, its value and the slot it gave.
void PrintSeriesPolicies(const Utf8MarcRecordClass& record, long long number, std::FILE* to) {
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
    std::fprintf(to, "%lld\t%s\t%s\t%lld\n", number, name, value.c_str(), static_cast<long long>(slot));
  }
}

// Each field the tag pattern finds ("X" any character) as display text of the kind, one line each.
void PrintFields(Utf8MarcRecordClass& record, long long number, const std::string& tag, int32_t kind,
                 std::FILE* to) {
  for (bool more = record.FldFindFirst(tag, ""); more; more = record.FldFindNext("", "")) {
    const std::string text = record.FldTextFormatted(kind, false, 10, "0123456789abcdefghijklmnopqrstuvwxyz", "");
    std::fprintf(to, "%lld\t%s\t%s\n", number, record.FldTag().c_str(), text.c_str());
  }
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

  Utf8MarcRecordClass record;
  if (!nuc.empty()) record.Nuc(nuc);
  record.ModsHandleBase(handleBase);
  try {
    if (!setIn.empty()) record.CharacterSetIn(setIn);
    if (!setOut.empty()) {
      // No conversion writes Windows code-page records.
      const size_t first = setOut.find_first_not_of(' ');
      if (first != std::string::npos && (setOut[first] == 'L' || setOut[first] == 'l'))
        throw vellory::MarcClassError(vellory::kMarcErrInvalidPropertyValue,
                                      "Invalid value for CharacterSetOut property: " + setOut);
      record.CharacterSetOut(setOut);
    }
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
  // The switches hold for this run only: the object has no IniFilePath,
  // so the setters write no settings file.
  for (const auto& [name, value] : switches) {
    if (name == "RemoveDuplicateOclcNumbers") {
      record.RemoveDuplicateOclcNumbers(value);
    } else if (name == "RemoveOclcAlphabeticPrefix") {
      record.RemoveOclcAlphabeticPrefix(value);
    } else if (name == "OclcNumbersHaveLeadingZeroes") {
      record.OclcNumbersHaveLeadingZeroes(value);
    } else if (name == "RdaReCast502Fields") {
      record.RdaReCast502Fields(value);
    } else {
      std::fprintf(stderr, "vellory-marc: --set: no switch %s\n", name.c_str());
      return 2;
    }
  }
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
    return vellory::RunMarcXmlInput(run, record);
  }
  const bool xmlOut = toForm == vellory::ToolOutputForm::kMarcXml;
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
  const bool tty = isatty(fileno(stderr)) != 0;

  // A block is written once it reaches 1 MiB; the room past that takes the
  // record that passes the mark without moving the block.
  constexpr size_t kBlock = 1 << 20;
  std::string pending;
  pending.reserve(kBlock + 4 * MarcFileReader::kMaxRecord);
  // MARCXML out: the collection's head once, a body per record, the tail.
  std::string xmlScratch;
  int64_t xmlReplaced = 0;
  if (writing && xmlOut) vellory::AppendMarcXmlHead(pending);
  // MADS and MODS out: the collection's head once, then each record's
  // element as XMLRecordOut writes it (its document without the head and
  // the tail), then the tail.
  std::string collectionHead, collectionTail;
  if (madsOut) {
    vellory::AppendMadsCollectionHead(record, collectionHead);
    vellory::AppendMadsCollectionTail(collectionTail);
  } else if (modsOut) {
    vellory::AppendModsCollectionHead(record, collectionHead);
    vellory::AppendModsCollectionTail(collectionTail);
  }
  if (writing && collectionOut) pending.append(collectionHead);
  int64_t formRefused = 0;
  // The records the form does not write, by why.
  std::map<std::string, int64_t> formRefusals;
  std::map<std::string, int64_t> defects;
  std::map<std::string, int64_t> alterations;
  int64_t accepted = 0, refused = 0, written = 0, writtenChanged = 0, notWritten = 0;
  int64_t untranslatable = 0, recordsUntranslatable = 0, referencesWritten = 0, recordsReferenced = 0;
  bool writeFailed = false;
  auto lastProgress = std::chrono::steady_clock::now();
  bool progressShown = false;

  std::string_view text;
  while (reader.Next(text)) {
    std::string message;
    if (detect && !reader.Oversize())
      std::fprintf(report, "record %lld: %s\n", static_cast<long long>(reader.RecordNumber()),
                   record.CharacterizeCharacterSet(text).c_str());
    if (reader.Oversize()) {
      // Only its first octets were kept: the record is refused whole.
      message = "Record is too long for the format: " + std::to_string(reader.RecordLength()) + " octets (at most " +
                std::to_string(MarcFileReader::kMaxRecord) + ")";
    } else if (checkOnly) {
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
        if (sortKeys) PrintSortKeys(record, static_cast<long long>(reader.RecordNumber()), report);
        if (!fieldTag.empty())
          PrintFields(record, static_cast<long long>(reader.RecordNumber()), fieldTag, fieldKind, report);
        if (seriesPolicies && record.IsAuthority())
          PrintSeriesPolicies(record, static_cast<long long>(reader.RecordNumber()), report);
        const auto& failures = record.TranslationFailures();
        bool octetsFailed = false, referenced = false;
        for (const Utf8MarcRecordClass::TranslationFailure& f : failures) {
          if (f.WrittenAsReference) {
            // A character MARC-8 has no code for, written as "&#x...;".
            char32_t cp = 0;
            const size_t len = f.Octets.empty() ? 0 : vellory::Utf8SequenceAt(f.Octets, 0, cp);
            if (len == 0) cp = 0xFFFD;
            ++referencesWritten;
            referenced = true;
            if (verbose)
              std::fprintf(report,
                           "record %lld at offset %lld: U+%04X in %s at position %lld has no MARC-8 form: written as "
                           "a character reference\n",
                           static_cast<long long>(reader.RecordNumber()), static_cast<long long>(reader.RecordOffset()),
                           static_cast<unsigned>(cp), f.Tag.c_str(), static_cast<long long>(f.Position));
            continue;
          }
          octetsFailed = true;
          ++untranslatable;
          std::string hex;
          for (const char c : f.Octets) {
            char two[4];
            std::snprintf(two, sizeof two, "%s%02X", hex.empty() ? "" : " ", static_cast<unsigned char>(c));
            hex += two;
          }
          std::fprintf(report, "record %lld at offset %lld: untranslatable MARC-8 octets in %s at position %lld: %s\n",
                       static_cast<long long>(reader.RecordNumber()), static_cast<long long>(reader.RecordOffset()),
                       f.Tag.c_str(), static_cast<long long>(f.Position), hex.c_str());
        }
        if (octetsFailed) ++recordsUntranslatable;
        if (referenced) ++recordsReferenced;
        if (record.ReadKeptUnconverted()) {
          const std::string what = "kept as read: its character set cannot be converted to the one asked for";
          ++alterations[what];
          if (verbose)
            std::fprintf(report, "record %lld at offset %lld: %s\n", static_cast<long long>(reader.RecordNumber()),
                         static_cast<long long>(reader.RecordOffset()), what.c_str());
        }
        const uint32_t changed = record.ReadAlterations();
        if (changed != 0) {
          for (uint32_t bit = 1; bit <= Utf8MarcRecordClass::kReadLastAlteration; bit <<= 1) {
            if ((changed & bit) == 0) continue;
            ++alterations[std::string(
                Utf8MarcRecordClass::ReadAlterationText(static_cast<Utf8MarcRecordClass::ReadAlteration>(bit)))];
          }
          // Each alteration with the tag of the field it changed.
          if (verbose)
            for (const Utf8MarcRecordClass::ReadAlterationNote& note : record.ReadAlterationNotes())
              std::fprintf(report, "record %lld at offset %lld: %s\n", static_cast<long long>(reader.RecordNumber()),
                           static_cast<long long>(reader.RecordOffset()),
                           Utf8MarcRecordClass::ReadAlterationNoteText(note).c_str());
        }
        if (writing && (perRecordOut || collectionOut)) {
          const bool authority = record.MarcRecordFormat() == "A";
          std::string document;
          const char* why = "not a bibliographic record";
          if (madsOut) {
            if (authority) document = record.XMLRecordOut(vellory::XmlOutMads);
            why = authority ? "the authority record has no authorized heading" : "not an authority record";
          } else if (modsOut) {
            // XMLRecordOut writes an authority record's MODS forms as MADS.
            if (!authority)
              document = record.XMLRecordOut(toForm == vellory::ToolOutputForm::kModsDigital ? vellory::XmlOutModsDigital
                                                                                            : vellory::XmlOutMods);
            why = authority ? "an authority record (--to mads writes those)" : "not a bibliographic record";
          } else {
            document = record.XMLRecordOut(toForm == vellory::ToolOutputForm::kDublinCoreRdf
                                               ? vellory::XmlOutDublinCoreRdf
                                               : vellory::XmlOutOaiDublinCore);
          }
          xmlReplaced += record.XmlReplacedCharacters();
          if (document.empty()) {
            ++formRefused;
            ++formRefusals[why];
            std::fprintf(report, "record %lld at offset %lld: not written: %s\n",
                         static_cast<long long>(reader.RecordNumber()), static_cast<long long>(reader.RecordOffset()),
                         why);
          } else if (collectionOut) {
            // The record's element, between the collection's head and tail.
            pending.append(document, collectionHead.size(),
                           document.size() - collectionHead.size() - collectionTail.size());
            ++written;
          } else {
            const std::string path =
                (std::filesystem::path(outputPath) / (std::to_string(reader.RecordNumber()) + ".xml")).string();
            vellory::AtomicFileWriter one;
            if (one.Open(path, vellory::kOutputFileMode, vellory::LinkPolicy::ReplaceName) &&
                one.WriteUnbuffered(document) && one.Commit()) {
              ++written;
            } else {
              std::fprintf(stderr, "vellory-marc: cannot write %s: %s\n", path.c_str(), one.Error().c_str());
              one.Abort();
              writeFailed = true;
            }
          }
          if (pending.size() >= kBlock) {
            if (!emit(pending)) writeFailed = true;
            pending.clear();
          }
        } else if (writing && xmlOut) {
          vellory::AppendMarcXmlRecord(record, pending, xmlScratch,
                                       xmlReplaced);
          ++written;
          if (pending.size() >= kBlock) {
            if (!emit(pending)) writeFailed = true;
            pending.clear();
          }
        } else if (writing) {
          const size_t at = pending.size();
          if (record.MarcRecordOutInto(pending)) {
            ++written;
            // Written changed: its octets differ from those read.
            if (std::string_view(pending).substr(at) != text) ++writtenChanged;
          } else {
            ++notWritten;
            const std::string& why = record.MarcRecordOutErrorText();
            std::fprintf(report, "record %lld at offset %lld: not written: %s\n",
                         static_cast<long long>(reader.RecordNumber()), static_cast<long long>(reader.RecordOffset()),
                         why.c_str());
            ++defects[DefectKind(why)];
          }
          if (pending.size() >= kBlock) {
            if (!emit(pending)) writeFailed = true;
            pending.clear();
          }
        }
      }
    }
    if (message.empty()) {
      ++accepted;
    } else {
      ++refused;
      ++defects[DefectKind(message)];
      std::fprintf(report, "record %lld at offset %lld: %s\n", static_cast<long long>(reader.RecordNumber()),
                   static_cast<long long>(reader.RecordOffset()), message.c_str());
    }
    if (!quiet && (reader.RecordNumber() & 1023) == 0) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastProgress >= std::chrono::milliseconds(tty ? 500 : 10000)) {
        lastProgress = now;
        const int percent = reader.Size() > 0 ? static_cast<int>(100 * reader.Position() / reader.Size()) : 0;
        std::fprintf(stderr,
                     tty ? "\rvellory-marc: %lld records read (%d%%)" : "vellory-marc: %lld records read (%d%%)\n",
                     static_cast<long long>(reader.RecordNumber()), percent);
        progressShown = true;
      }
    }
  }
  if (progressShown && tty) std::fputs("\n", stderr);
  bool readFailed = !reader.ErrorText().empty();
  if (writing) {
    if (xmlOut) vellory::AppendMarcXmlTail(pending);
    if (collectionOut) pending.append(collectionTail);
    if (!pending.empty() && !emit(pending)) writeFailed = true;
    if (toStdout) {
      if (std::fflush(stdout) != 0) writeFailed = true;
    } else if (perRecordOut) {
      // Each document was committed on its own.
    } else if (collectionOut && written == 0 && !writeFailed && !readFailed) {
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
               static_cast<long long>(accepted), static_cast<long long>(refused));
  if (writing) std::fprintf(report, ", %lld written", static_cast<long long>(written));
  if (writtenChanged > 0) std::fprintf(report, " (%lld changed)", static_cast<long long>(writtenChanged));
  if (notWritten > 0) std::fprintf(report, ", %lld not written", static_cast<long long>(notWritten));
  if (formRefused > 0)
    std::fprintf(report, ", %lld refused by the form", static_cast<long long>(formRefused));
  std::fputs("\n", report);
  for (const auto& [kind, count] : defects)
    std::fprintf(report, "  %lld x %s\n", static_cast<long long>(count), kind.c_str());
  for (const auto& [why, count] : formRefusals)
    std::fprintf(report, "  %lld x not written: %s\n", static_cast<long long>(count), why.c_str());
  for (const auto& [kind, count] : alterations)
    std::fprintf(report, "  %lld read with: %s\n", static_cast<long long>(count), kind.c_str());
  if (xmlReplaced > 0)
    std::fprintf(report, "  %lld characters XML cannot hold written as U+FFFD\n", static_cast<long long>(xmlReplaced));
  if (record.RemoveDuplicateOclcNumbers())
    std::fprintf(report, "  %lld 035 fields dropped as duplicate OCLC numbers\n",
                 static_cast<long long>(record.DuplicateOclcFieldsDropped()));
  if (record.RdaReCast502Fields())
    std::fprintf(report, "  %lld 502 fields recast into subfields\n",
                 static_cast<long long>(record.ThesisNotesRecast()));
  if (untranslatable > 0)
    std::fprintf(report, "  %lld untranslatable MARC-8 octet sequences in %lld records\n",
                 static_cast<long long>(untranslatable), static_cast<long long>(recordsUntranslatable));
  if (referencesWritten > 0)
    std::fprintf(report, "  %lld characters with no MARC-8 form written as character references in %lld records\n",
                 static_cast<long long>(referencesWritten), static_cast<long long>(recordsReferenced));
  if (readFailed || writeFailed) return 2;
  return refused > 0 || notWritten > 0 || formRefused > 0 || (strict && (untranslatable > 0 || referencesWritten > 0)) ? 1 : 0;
}

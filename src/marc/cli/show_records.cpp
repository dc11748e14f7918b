#include "show_records.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "marc/marc_class_error.h"
#include "marc/record/record_file_reader.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/atomic_file.h"

namespace vellory {

namespace {

void Usage(std::FILE* to) {
  std::fputs(
      "usage: vellory-marc show [--kind N] [--style N] [--tags LIST] [--raw] [--rules FOLDER]\n"
      "                         [--highlight ENTRY] [--naco] [--font-size N] [--fixed-font-size N]\n"
      "                         [--in SET] [-o OUTPUT] INPUT\n"
      "  Shows each ISO 2709 record of INPUT (\"-\": standard input): the leader and the\n"
      "  008 as captioned fixed fields, then one line per field.\n"
      "  --kind N   the display kind: 0 (the default) hex display, 1, 2, 7, 8, 9 and 12\n"
      "             plain text forms, 3 the raw listing, 10, 11, 13 and 14 RTF\n"
      "  --style N  the fixed fields: 0 terse, 1 worded (the default), 2 validated,\n"
      "             any other none\n"
      "  --tags LIST  only the fields whose tags LIST names (\"245 650\" or \"245650\");\n"
      "             the fixed fields only when it names 008\n"
      "  --raw      the leader and every field, one line each, without captions\n"
      "  --rules FOLDER  the folder holding FfdEdit.cfg, the valid fixed-field values\n"
      "             that the validated style highlights in RTF authority records\n"
      "  --highlight ENTRY  the highlight colour as a colour-table entry, such as\n"
      "             \"\\red255\\green255\\blue0;\" (the default with --rules)\n"
      "  --naco     cataloging source (008/39) \"d\" counts as not valid\n"
      "  --font-size N, --fixed-font-size N  the RTF font sizes in points\n"
      "  --in SET   read the records as SET: U (the default), M, O, V or L\n"
      "  -o OUTPUT  the plain display's file (\"-\" or none: standard output); in the\n"
      "             RTF kinds a folder, one document per record named by its number\n",
      to);
}

bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

bool IsRtfKind(int32_t kind) { return kind == 10 || kind == 11 || kind == 13 || kind == 14; }

constexpr std::string_view kDefaultHighlight = "\\red255\\green255\\blue0;";

}  // namespace

int RunShow(int argc, char** argv, std::FILE* out, std::FILE* err) {
  int64_t kind = 0, style = 1, fontSize = 10, fixedFontSize = 0;
  bool raw = false, naco = false, highlightGiven = false;
  std::string tags, rulesFolder, highlight, setIn, outputPath, inputPath;
  for (int i = 0; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool more = i + 1 < argc;
    auto number = [&](const char* what, int64_t low, int64_t high, int64_t& value) {
      if (ParseNumber(argv[++i], low, high, value)) return true;
      std::fprintf(err, "vellory-marc: show: %s takes a whole number from %lld to %lld, not %s\n", what,
                   static_cast<long long>(low), static_cast<long long>(high), argv[i]);
      return false;
    };
    if (a == "--kind" && more) {
      if (!number("--kind", 0, 15, kind)) return 2;
    } else if (a == "--style" && more) {
      if (!number("--style", INT32_MIN, INT32_MAX, style)) return 2;
    } else if (a == "--font-size" && more) {
      if (!number("--font-size", INT16_MIN, INT16_MAX, fontSize)) return 2;
    } else if (a == "--fixed-font-size" && more) {
      if (!number("--fixed-font-size", INT16_MIN, INT16_MAX, fixedFontSize)) return 2;
    } else if (a == "--tags" && more) {
      tags = argv[++i];
    } else if (a == "--raw") {
      raw = true;
    } else if (a == "--naco") {
      naco = true;
    } else if (a == "--rules" && more) {
      rulesFolder = argv[++i];
    } else if (a == "--highlight" && more) {
      highlight = argv[++i];
      highlightGiven = true;
    } else if (a == "--in" && more) {
      setIn = argv[++i];
    } else if (a == "-o" && more) {
      outputPath = argv[++i];
    } else if (a == "-h" || a == "--help") {
      Usage(out);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(err, "vellory-marc: show: unknown option %s\n", argv[i]);
      Usage(err);
      return 2;
    } else if (inputPath.empty()) {
      inputPath = argv[i];
    } else {
      Usage(err);
      return 2;
    }
  }
  if (inputPath.empty()) {
    Usage(err);
    return 2;
  }
  if (raw) kind = 3;
  const bool rtf = IsRtfKind(static_cast<int32_t>(kind));
  namespace fs = std::filesystem;
  std::error_code ec;
  if (rtf && (outputPath.empty() || outputPath == "-")) {
    std::fprintf(err, "vellory-marc: show: the RTF kinds write one document per record; name a folder with -o\n");
    return 2;
  }
  if (rtf && (fs::create_directories(outputPath, ec), ec || !fs::is_directory(outputPath, ec))) {
    std::fprintf(err, "vellory-marc: show: cannot use the folder %s%s%s\n", outputPath.c_str(), ec ? ": " : "",
                 ec ? ec.message().c_str() : "");
    return 2;
  }
  if (!rulesFolder.empty() && !fs::is_directory(rulesFolder, ec)) {
    std::fprintf(err, "vellory-marc: show: --rules needs a folder; %s is none\n", rulesFolder.c_str());
    return 2;
  }

  Utf8MarcRecordClass record;
  // What the rules loader passed over goes to the error stream.
  record.TraceHook([err](std::string_view line) {
    std::fprintf(err, "vellory-marc: %.*s\n", static_cast<int>(line.size()), line.data());
  });
  try {
    if (!setIn.empty()) record.CharacterSetIn(setIn);
  } catch (const MarcClassError& e) {
    std::fprintf(err, "vellory-marc: %s\n", e.Description().c_str());
    return 2;
  }
  if (!rulesFolder.empty()) {
    record.FldOrderFolder(rulesFolder);
    if (!highlightGiven) highlight = kDefaultHighlight;
  }
  if (!highlight.empty()) {
    record.RtfColorTableExtension(highlight);
    if (record.RtfColorTableExtension().empty()) {
      std::fprintf(err,
                   "vellory-marc: show: --highlight takes one colour-table entry such as \\red255\\green255\\blue0;"
                   " not %s\n",
                   highlight.c_str());
      return 2;
    }
  }
  record.FixedFieldsContainOnlyNacoValues(naco);

  MarcFileReader reader;
  if (!reader.Open(inputPath)) {
    std::fprintf(err, "vellory-marc: %s\n", reader.ErrorText().c_str());
    return 2;
  }
  const bool toStdout = !rtf && (outputPath.empty() || outputPath == "-");
  AtomicFileWriter file;
  if (!rtf && !toStdout && !file.Open(outputPath, kOutputFileMode, LinkPolicy::ReplaceName)) {
    std::fprintf(err, "vellory-marc: show: cannot write %s: %s\n", outputPath.c_str(), file.Error().c_str());
    return 2;
  }
  auto emit = [&](std::string_view bytes) {
    if (toStdout) return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return file.Write(bytes);
  };

  int64_t shown = 0, refused = 0;
  bool writeFailed = false;
  std::string_view text;
  while (!writeFailed && reader.Next(text)) {
    std::string message;
    if (reader.Oversize()) {
      message = "Record is too long for the format: " + std::to_string(reader.RecordLength()) + " octets";
    } else {
      record.MarcRecordIn(text);
      if (record.MarcRecordIn().empty()) message = record.IsMarcErrorText();
    }
    if (!message.empty()) {
      ++refused;
      std::fprintf(err, "vellory-marc: record %lld at offset %lld: %s\n", static_cast<long long>(reader.RecordNumber()),
                   static_cast<long long>(reader.RecordOffset()), message.c_str());
      continue;
    }
    const std::string display =
        raw ? record.TextRaw()
            : record.TextFormatted(static_cast<int32_t>(kind), static_cast<int32_t>(style), tags, true,
                                   static_cast<int16_t>(fontSize), static_cast<int16_t>(fixedFontSize));
    if (rtf) {
      const fs::path path = fs::path(outputPath) / (std::to_string(reader.RecordNumber()) + ".rtf");
      AtomicFileWriter one;
      if (one.Open(path, kOutputFileMode, LinkPolicy::ReplaceName) && one.WriteUnbuffered(display) && one.Commit()) {
        ++shown;
      } else {
        std::fprintf(err, "vellory-marc: show: cannot write %s: %s\n", path.c_str(), one.Error().c_str());
        one.Abort();
        writeFailed = true;
      }
      continue;
    }
    // An empty line between two records; every display ends with a line end.
    if ((shown > 0 && !emit("\r\n")) || !emit(display) || !emit("\r\n")) writeFailed = true;
    ++shown;
  }
  const bool readFailed = !reader.ErrorText().empty();
  if (readFailed) std::fprintf(err, "vellory-marc: %s\n", reader.ErrorText().c_str());
  if (!rtf) {
    if (toStdout) {
      if (std::fflush(out) != 0) writeFailed = true;
    } else if (writeFailed || readFailed) {
      file.Abort();
    } else if (!file.Commit()) {
      writeFailed = true;
    }
    if (writeFailed)
      std::fprintf(err, "vellory-marc: show: writing %s failed%s%s\n", toStdout ? "the display" : outputPath.c_str(),
                   file.Error().empty() ? "" : ": ", file.Error().c_str());
  }
  std::fprintf(err, "%lld records read: %lld shown, %lld refused\n", static_cast<long long>(reader.RecordNumber()),
               static_cast<long long>(shown), static_cast<long long>(refused));
  if (shown == 0 && !writeFailed && !readFailed)
    std::fprintf(err, "vellory-marc: show: nothing shown: %s\n",
                 reader.RecordNumber() == 0 ? "the input holds no record" : "no record of the input could be read");
  if (readFailed || writeFailed) return 2;
  return refused > 0 ? 1 : 0;
}

}  // namespace vellory

// vellory-marc's XML forms.
#include "xml_modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_marcxml_scanner.h"
#include "marc/xml/xml_marcxml_writer.h"
#include "platform/atomic_file.h"
#include "record_batches.h"

namespace vellory {

namespace {

struct FormName {
  std::string_view Name;
  ToolOutputForm Form;
};

constexpr FormName kOutputForms[] = {
    {"iso2709", ToolOutputForm::kIso2709},
    {"marcxml", ToolOutputForm::kMarcXml},
    {"dc-rdf", ToolOutputForm::kDublinCoreRdf},
    {"oai-dc", ToolOutputForm::kOaiDublinCore},
    {"mads", ToolOutputForm::kMads},
    {"mods", ToolOutputForm::kMods},
    {"mods-digital", ToolOutputForm::kModsDigital},
};

}  // namespace

bool ParseToolOutputForm(std::string_view name, ToolOutputForm& form) {
  for (const FormName& f : kOutputForms) {
    if (f.Name == name) {
      form = f.Form;
      return true;
    }
  }
  return false;
}

std::string ToolOutputFormNames() {
  std::string names;
  for (const FormName& f : kOutputForms) {
    if (!names.empty()) names += ", ";
    names += f.Name;
  }
  return names;
}

bool LooksLikeXml(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char block[4096];
  size_t n = 0;
  bool xml = false;
  bool decided = false;
  size_t at = 0;
  while (!decided && (n = std::fread(block, 1, sizeof block, f)) > 0) {
    size_t i = 0;
    if (at == 0 && n >= 3 && std::memcmp(block, "\xEF\xBB\xBF", 3) == 0) i = 3;
    for (; i < n; ++i) {
      const char c = block[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      xml = c == '<';
      decided = true;
      break;
    }
    at += n;
  }
  std::fclose(f);
  return xml;
}

namespace {

// Reads one MARCXML record into the batch's output and report.
void ProcessXmlRecord(Utf8MarcRecordClass& record, bool writing, bool xmlOut, const RecordBatch::Entry& e,
                      std::string_view text, RecordBatch& b) {
  RecordRunTally& t = b.Tally;
  const long long number = static_cast<long long>(e.Number);
  const long long offset = static_cast<long long>(e.Offset);
  if (e.Oversize) {
    ++t.Refused;
    AppendFormatted(b.Report, "record %lld at offset %lld: record is too long: %lld octets (at most %lld)\n", number,
                    offset, static_cast<long long>(e.Length),
                    static_cast<long long>(MarcXmlRecordScanner::kMaxRecordText));
    return;
  }
  record.XmlRecordIn(text);
  if (record.Leader().empty()) {
    ++t.Refused;
    AppendFormatted(b.Report, "record %lld at offset %lld: no leader\n", number, offset);
    return;
  }
  if (!writing) return;
  if (xmlOut) {
    thread_local std::string scratch;
    AppendMarcXmlRecord(record, b.Output, scratch, t.XmlReplaced);
    ++t.Written;
  } else if (record.MarcRecordOutInto(b.Output)) {
    ++t.Written;
  } else {
    ++t.NotWritten;
    AppendFormatted(b.Report, "record %lld at offset %lld: not written: %s\n", number, offset,
                    record.MarcRecordOutErrorText().c_str());
  }
}

}  // namespace

int RunMarcXmlInput(const XmlInputRun& run, const std::vector<Utf8MarcRecordClass*>& records, int workers) {
  const bool fromStdin = run.InputPath == "-";
  const int fd = fromStdin ? 0 : ::open(run.InputPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "vellory-marc: cannot read %s: %s\n", run.InputPath.c_str(), std::strerror(errno));
    return 2;
  }
  const bool writing = !run.OutputPath.empty();
  const bool toStdout = writing && run.OutputPath == "-";
  AtomicFileWriter file;
  if (writing && !toStdout && !file.Open(run.OutputPath, kOutputFileMode, LinkPolicy::ReplaceName)) {
    std::fprintf(stderr, "vellory-marc: cannot write %s: %s\n", run.OutputPath.c_str(), file.Error().c_str());
    if (!fromStdin) ::close(fd);
    return 2;
  }
  if (toStdout) std::setvbuf(stdout, nullptr, _IONBF, 0);
  auto emit = [&](std::string_view bytes) {
    if (toStdout) return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    return file.WriteUnbuffered(bytes);
  };
  std::FILE* report = toStdout ? stderr : stdout;

  BlockedOutput output(emit);
  bool readFailed = false;
  // The input is read in blocks of 1 MiB.
  constexpr size_t kReadBlock = 1 << 20;
  std::unique_ptr<char[]> block(new char[kReadBlock]);
  MarcXmlRecordScanner scanner;
  int64_t read = 0;
  RecordRunTally tally;
  std::string readError;
  const bool xmlOut = run.To == ToolOutputForm::kMarcXml;
  if (writing && xmlOut) {
    std::string head;
    AppendMarcXmlHead(head);
    output.Put(head);
  }

  auto work = [&](int worker, RecordBatch& b) {
    Utf8MarcRecordClass& record = *records[static_cast<size_t>(worker)];
    for (const RecordBatch::Entry& e : b.Entries) {
      const size_t outputAt = b.Output.size();
      try {
        ProcessXmlRecord(record, writing, xmlOut, e, b.Text(e), b);
      } catch (const std::exception& error) {
        // A record the class could not handle is refused with what it
        // said; the run goes on.
        b.Output.resize(outputAt);
        ++b.Tally.Refused;
        AppendFormatted(b.Report, "record %lld at offset %lld: %s\n", static_cast<long long>(e.Number),
                        static_cast<long long>(e.Offset), error.what());
      }
    }
  };
  struct stat input {};
  RecordProgress progress(run.Quiet, ::fstat(fd, &input) == 0 && S_ISREG(input.st_mode) ? input.st_size : 0,
                          "MARCXML records");
  auto take = [&](RecordBatch& b) {
    if (!b.Report.empty()) std::fwrite(b.Report.data(), 1, b.Report.size(), report);
    if (writing && !b.Output.empty()) output.Put(b.Output);
    tally.Add(b.Tally);
    progress.Taken(b);
  };
  {
    RecordBatches batches(workers, work, take);
    auto add = [&](std::string_view text) {
      ++read;
      batches.Filling().Add(scanner.Oversize() ? std::string_view() : text, read, scanner.RecordOffset(),
                            scanner.RecordLength(), scanner.Oversize());
      batches.Added(scanner.Fed());
    };
    std::string_view text;
    while (true) {
      const ssize_t n = ::read(fd, block.get(), kReadBlock);
      if (n < 0) {
        if (errno == EINTR) continue;
        readFailed = true;
        readError = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      scanner.Feed(std::string_view(block.get(), static_cast<size_t>(n)));
      while (scanner.Next(text)) add(text);
    }
    scanner.Finish();
    while (scanner.Next(text)) add(text);
    batches.Finish(scanner.Fed());
  }
  if (!fromStdin) ::close(fd);
  progress.End();

  bool writeFailed = false;
  if (writing) {
    if (xmlOut) {
      std::string tail;
      AppendMarcXmlTail(tail);
      output.Put(tail);
    }
    output.Flush();
    if (output.Failed()) writeFailed = true;
    if (toStdout) {
      if (std::fflush(stdout) != 0) writeFailed = true;
    } else if (writeFailed || readFailed) {
      file.Abort();
    } else if (!file.Commit()) {
      writeFailed = true;
    }
  }
  if (readFailed)
    std::fprintf(stderr, "vellory-marc: reading %s failed: %s\n", run.InputPath.c_str(), readError.c_str());
  if (writeFailed)
    std::fprintf(stderr, "vellory-marc: writing %s failed%s%s; the old file is kept\n", run.OutputPath.c_str(),
                 file.Error().empty() ? "" : ": ", file.Error().c_str());
  std::fprintf(report, "%lld MARCXML records read: %lld accepted, %lld refused", static_cast<long long>(read),
               static_cast<long long>(read - tally.Refused), static_cast<long long>(tally.Refused));
  if (writing) std::fprintf(report, ", %lld written", static_cast<long long>(tally.Written));
  if (tally.NotWritten > 0) std::fprintf(report, ", %lld not written", static_cast<long long>(tally.NotWritten));
  std::fputs("\n", report);
  if (tally.XmlReplaced > 0)
    std::fprintf(report, "  %lld characters XML cannot hold written as U+FFFD\n",
                 static_cast<long long>(tally.XmlReplaced));
  if (readFailed || writeFailed) return 2;
  return tally.Refused > 0 || tally.NotWritten > 0 ? 1 : 0;
}

}  // namespace vellory

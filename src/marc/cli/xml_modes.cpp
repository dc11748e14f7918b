// vellory-marc's XML forms.
#include "xml_modes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml_marcxml_scanner.h"
#include "marc/xml_marcxml_writer.h"
#include "platform/atomic_file.h"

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

int RunMarcXmlInput(const XmlInputRun& run, Utf8MarcRecordClass& record) {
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

  constexpr size_t kBlock = 1 << 20;
  std::string pending;
  pending.reserve(kBlock + (1 << 16));
  std::string scratch;
  std::unique_ptr<char[]> block(new char[kBlock]);
  MarcXmlRecordScanner scanner;
  int64_t read = 0, written = 0, refused = 0, notWritten = 0, replaced = 0;
  bool readFailed = false, writeFailed = false;
  std::string readError;
  const bool xmlOut = run.To == ToolOutputForm::kMarcXml;
  if (writing && xmlOut) AppendMarcXmlHead(pending);

  auto handle = [&](std::string_view text) {
    ++read;
    if (scanner.Oversize()) {
      ++refused;
      std::fprintf(report, "record %lld at offset %lld: record is too long: %lld octets (at most %lld)\n",
                   static_cast<long long>(read), static_cast<long long>(scanner.RecordOffset()),
                   static_cast<long long>(scanner.RecordLength()),
                   static_cast<long long>(MarcXmlRecordScanner::kMaxRecordText));
      return;
    }
    record.XmlRecordIn(text);
    if (record.Leader().empty()) {
      ++refused;
      std::fprintf(report, "record %lld at offset %lld: no leader\n", static_cast<long long>(read),
                   static_cast<long long>(scanner.RecordOffset()));
      return;
    }
    if (!writing) return;
    if (xmlOut) {
      AppendMarcXmlRecord(record, pending, scratch, replaced);
      ++written;
    } else if (record.MarcRecordOutInto(pending)) {
      ++written;
    } else {
      ++notWritten;
      std::fprintf(report, "record %lld at offset %lld: not written: %s\n", static_cast<long long>(read),
                   static_cast<long long>(scanner.RecordOffset()), record.MarcRecordOutErrorText().c_str());
    }
    if (pending.size() >= kBlock) {
      if (!emit(pending)) writeFailed = true;
      pending.clear();
    }
  };

  std::string_view text;
  while (true) {
    const ssize_t n = ::read(fd, block.get(), kBlock);
    if (n < 0) {
      if (errno == EINTR) continue;
      readFailed = true;
      readError = std::strerror(errno);
      break;
    }
    if (n == 0) break;
    scanner.Feed(std::string_view(block.get(), static_cast<size_t>(n)));
    while (scanner.Next(text)) handle(text);
  }
  scanner.Finish();
  while (scanner.Next(text)) handle(text);
  if (!fromStdin) ::close(fd);

  if (writing) {
    if (xmlOut) AppendMarcXmlTail(pending);
    if (!pending.empty() && !emit(pending)) writeFailed = true;
    if (toStdout) {
      if (std::fflush(stdout) != 0) writeFailed = true;
    } else if (writeFailed || readFailed) {
      file.Abort();
    } else if (!file.Commit()) {
      writeFailed = true;
    }
  }
  if (readFailed) std::fprintf(stderr, "vellory-marc: reading %s failed: %s\n", run.InputPath.c_str(), readError.c_str());
  if (writeFailed)
    std::fprintf(stderr, "vellory-marc: writing %s failed%s%s; the old file is kept\n", run.OutputPath.c_str(),
                 file.Error().empty() ? "" : ": ", file.Error().c_str());
  std::fprintf(report, "%lld MARCXML records read: %lld accepted, %lld refused", static_cast<long long>(read),
               static_cast<long long>(read - refused), static_cast<long long>(refused));
  if (writing) std::fprintf(report, ", %lld written", static_cast<long long>(written));
  if (notWritten > 0) std::fprintf(report, ", %lld not written", static_cast<long long>(notWritten));
  std::fputs("\n", report);
  if (replaced > 0)
    std::fprintf(report, "  %lld characters XML cannot hold written as U+FFFD\n", static_cast<long long>(replaced));
  if (readFailed || writeFailed) return 2;
  return refused > 0 || notWritten > 0 ? 1 : 0;
}

}  // namespace vellory

// Where a run of vellory-marc writes: standard output, a file, a pipe or a
// device, or a folder of one document per record. A file is written to a
// temporary name and renamed over the old one when the run ends well, so a
// kill or a full disk leaves the old output as it was; a pipe, a device
// and standard output are written as streams. An output that is the input
// (by another name, a hard link or a link to it), or a folder that holds
// the input under a name the run would write, is refused before anything
// is written.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace vellory {

struct RunOutputSpec {
  // "-": standard output (`standardOutput`).
  std::string Path;
  // The input's name, for the message that refuses it as the output.
  std::string_view InputPath;
  // One document per record in the folder Path, named by the record's
  // number and Extension (".xml").
  bool Folder = false;
  std::string_view Extension;
  // What the messages begin with ("vellory-marc", "vellory-marc: show").
  std::string_view Program = "vellory-marc";
  // Said before the folder's name when it cannot be used.
  std::string_view FolderRefusal;
  std::FILE* StandardOutput = stdout;
  // Standard output without its stdio buffer: for a writer that hands over
  // blocks of its own.
  bool UnbufferedStandardOutput = true;
};

class RunOutput {
 public:
  // Opens the output; `input` is what the input's descriptor gives (null:
  // nothing to compare). False with the message written to err.
  bool Open(const RunOutputSpec& spec, const struct stat* input, std::FILE* err);
  bool ToStandardOutput() const { return toStdout_; }
  // True when what the run writes goes where standard output goes ("-",
  // /dev/stdout): the run's messages then go to standard error.
  bool SharesStandardOutput() const { return toStdout_ || sharesStdout_; }
  bool IsFolder() const { return spec_.Folder; }
  // Writes the octets as they are (no second buffer): false once a write
  // failed.
  bool Write(std::string_view bytes);
  // Puts the file in place (a stream: flushes it); false when that failed.
  bool Commit();
  // The old file stays as it was.
  void Abort();
  const std::string& Error() const { return file_.Error(); }

  // The file a folder output names for the record.
  std::filesystem::path RecordFile(int64_t number) const;
  // Writes one record's document into the folder, replacing its name:
  // false with the reason in `error`.
  bool WriteRecordFile(int64_t number, std::string_view document, std::string& error) const;

 private:
  RunOutputSpec spec_;
  bool toStdout_ = false;
  bool sharesStdout_ = false;
  AtomicFileWriter file_;
};

}  // namespace vellory

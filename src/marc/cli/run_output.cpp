/*
 * Opens, fills and ends the output of a run, which is a stream, a single file or a folder of
 * documents. Open settles which kind it is and refuses an output that would overwrite the input;
 * the other methods branch on what it stored. Stream and file output go through Write and end with
 * Commit or Abort. Folder output goes through WriteRecordFile, which commits each document by
 * itself, so Commit and Abort have nothing left to do there.
 */
#include "run_output.h"

#include <cstring>
#include <system_error>

#include "platform/output_file_set.h"

namespace vellory {

namespace fs = std::filesystem;

namespace {

// An inode number is unique only within its device, so both must agree.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A name a folder run writes: the record's number (no leading zero) and
// the extension.
bool IsRecordFileName(std::string_view name, std::string_view extension) {
  // With ".xml", "12.xml" leaves "12" and matches; "012.xml", "x1.xml" and ".xml" do not.
  if (!name.ends_with(extension)) return false;
  const std::string_view digits = name.substr(0, name.size() - extension.size());
  return !digits.empty() && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// The file of the folder that is the input (a regular file: a pipe or a
// device read is not lost by a write), under a name the run writes;
// empty when there is none.
fs::path InputInFolder(const fs::path& folder, std::string_view extension, const struct stat& input) {
  std::error_code ec;
  // A folder that cannot be read ends the loop and counts as not holding the input. stat follows
  // links, so a link "7.xml" to the input is found too.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (IsRecordFileName(it->path().filename().string(), extension) && ::stat(it->path().c_str(), &st) == 0 &&
        SameFile(st, input))
      return it->path();
  }
  return {};
}

}  // namespace

bool RunOutput::Open(const RunOutputSpec& spec, const struct stat* input, std::FILE* err) {
  spec_ = spec;
  const std::string program(spec.Program);
  const char* path = spec.Path.c_str();
  if (spec.Folder) {
    std::error_code made;
    // create_directories accepts a folder that already exists. For "-" no error is set, and the
    // message ends after the path.
    if (spec.Path == "-" || (fs::create_directories(spec.Path, made), made) || !fs::is_directory(spec.Path, made)) {
      std::fprintf(err, "%s: %.*s%s%s%s\n", program.c_str(), static_cast<int>(spec.FolderRefusal.size()),
                   spec.FolderRefusal.data(), path, made ? ": " : "", made ? made.message().c_str() : "");
      return false;
    }
    if (input != nullptr && S_ISREG(input->st_mode)) {
      const fs::path same = InputInFolder(spec.Path, spec.Extension, *input);
      if (!same.empty()) {
        std::fprintf(err,
                     "%s: the output folder %s holds the input as %s, a name this run writes; name another folder\n",
                     program.c_str(), path, same.c_str());
        return false;
      }
    }
    // What killed runs of earlier left behind in the folder goes.
    RecoverOutputFolder(spec.Path);
    return true;
  }
  if (spec.Path == "-") {
    toStdout_ = true;
    // The records go out in blocks straight from the run's own buffer.
    if (spec.UnbufferedStandardOutput) std::setvbuf(spec.StandardOutput, nullptr, _IONBF, 0);
    return true;
  }
  struct stat out {};
  // stat fails when there is no such output yet, and then there is nothing to compare. The test
  // has to come before the file is opened for writing.
  if (input != nullptr && S_ISREG(input->st_mode) && ::stat(path, &out) == 0 && SameFile(out, *input)) {
    std::fprintf(err, "%s: the output %s is the input %.*s; name another output file\n", program.c_str(), path,
                 static_cast<int>(spec.InputPath.size()), spec.InputPath.data());
    return false;
  }
  if (!file_.Open(spec.Path, kOutputFileMode, LinkPolicy::ReplaceName, TempFile::Unnamed, SpecialFiles::Stream)) {
    std::fprintf(err, "%s: cannot write %s: %s\n", program.c_str(), path, file_.Error().c_str());
    return false;
  }
  struct stat written {
  }, standard{};
  // Catches a path such as /dev/stdout, which is opened as a stream of its own but ends where
  // standard output does.
  sharesStdout_ = file_.IsStream() && ::stat(path, &written) == 0 &&
                  ::fstat(fileno(spec.StandardOutput), &standard) == 0 && SameFile(written, standard);
  return true;
}

bool RunOutput::Write(std::string_view bytes) {
  if (toStdout_) return std::fwrite(bytes.data(), 1, bytes.size(), spec_.StandardOutput) == bytes.size();
  return file_.WriteUnbuffered(bytes);
}

bool RunOutput::Commit() {
  if (spec_.Folder) return true;
  if (toStdout_) return std::fflush(spec_.StandardOutput) == 0;
  return file_.Commit();
}

void RunOutput::Abort() {
  // What has gone to standard output cannot be taken back.
  if (!spec_.Folder && !toStdout_) file_.Abort();
}

fs::path RunOutput::RecordFile(int64_t number) const {
  // Number 7 with ".rtf" gives "7.rtf". IsRecordFileName must accept exactly such names, or the
  // input could be overwritten unnoticed.
  return fs::path(spec_.Path) / (std::to_string(number) + std::string(spec_.Extension));
}

bool RunOutput::WriteRecordFile(int64_t number, std::string_view document, std::string& error) const {
  // A writer of its own for each document leaves file_ untouched, which lets the method be const.
  AtomicFileWriter one;
  if (one.Open(RecordFile(number), kOutputFileMode, LinkPolicy::ReplaceName) && one.WriteUnbuffered(document) &&
      one.Commit())
    return true;
  // The writer ends with this call, so its reason has to be copied out.
  error = one.Error();
  one.Abort();
  return false;
}

}  // namespace vellory

// Text sources: an inventory in a text file, its decoding and the reader that
// pre-scans it and hands it to the folder-label writer.
//
// Decoding: a file that is valid UTF-8 and holds non-ASCII octets is read as
// UTF-8; any other file as Windows-1252. Either way every non-ASCII character
// becomes an RTF Unicode escape "\uN?" (N the signed 16-bit value of each
// UTF-16 unit), so the lines the engine works on are plain ASCII and the same
// titles give the same text whatever the file's encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

struct RunContext;

enum class TextEncoding { Ascii, Utf8, Windows1252 };

// The encoding a file's octets are read in.
TextEncoding DetectTextEncoding(std::string_view octets);
// The octets as ASCII text with RTF Unicode escapes.
std::string DecodeToRtfAscii(std::string_view octets, TextEncoding encoding);

// An open text source: the decoded text and a read position. Lines end in
// CR LF, LF or CR.
class TextSourceFile {
 public:
  // Reads and decodes a file. False when it cannot be opened or read.
  bool Open(const std::string& path);
  // Uses the given octets as the file's content (tests, fuzzing).
  void OpenFromOctets(std::string_view octets);
  void Rewind() {
    pos_ = 0;
    lineNumber_ = 0;
  }
  // The 1-based line that NextLine passes over silently (0: none); used to
  // drop a header line that follows directive lines.
  void SkipLineNumber(int64_t n) { skipLine_ = n; }
  void Close();
  bool IsOpen() const { return open_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The next line without its line end; "" at the end.
  std::string_view NextLine();
  TextEncoding Encoding() const { return encoding_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  size_t pos_ = 0;
  int64_t lineNumber_ = 0;
  int64_t skipLine_ = 0;
  bool open_ = false;
  TextEncoding encoding_ = TextEncoding::Ascii;
};

// Reads the inventory in gTheme.General.SourceFile: pre-scan (separator,
// header, counts, box captions, pages), then the folder labels
// (ProduceFolderLabels) and the box labels (StartBoxLabels). False, with a
// message, when the file cannot be read.
bool ReadTextSource(RunContext& run);

// Adds a box caption to the run's caption collection (set and list) once per
// comparison form; the list, shown in the blank-number dialog, holds letters,
// not RTF escapes. Text and workbook sources both collect through it.
void CollectBoxCaption(RunContext& run, std::string_view caption);

// The pre-scan alone (steps up to the second opening): leaves the counts,
// captions and columns in the context and the source positioned on the first
// row. Reads run.textSource when it is already open (tests), otherwise opens
// gTheme.General.SourceFile. False when the file cannot be read.
bool PrescanTextSource(RunContext& run);

}  // namespace vellory

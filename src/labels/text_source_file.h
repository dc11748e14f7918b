// An inventory in a text file: its decoding and the read position of the
// row parser.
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

}  // namespace vellory

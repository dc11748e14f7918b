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
#include <memory>
#include <string>
#include <string_view>

namespace vellory {

enum class TextEncoding { Ascii, Utf8, Windows1252 };

// What a source chosen as a text file holds: text, a workbook (it starts with
// the zip signature, as every .xlsx does), or binary data (it holds a NUL
// octet, which no text file does).
enum class TextSourceContent { Text, Workbook, Binary };

// The encoding a file's octets are read in.
TextEncoding DetectTextEncoding(std::string_view octets);
// The octets as ASCII text with RTF Unicode escapes.
std::string DecodeToRtfAscii(std::string_view octets, TextEncoding encoding);

// An open text source: a read position in the file. The file is read in
// pieces, never held whole: a first pass finds its encoding, and each line is
// decoded as it is read (into a buffer the source reuses), so a long
// inventory costs no more memory than a short one. Lines end in CR LF, LF or
// CR.
class TextSourceFile {
 public:
  TextSourceFile() = default;
  ~TextSourceFile() { Close(); }
  TextSourceFile(const TextSourceFile&) = delete;
  TextSourceFile& operator=(const TextSourceFile&) = delete;

  // Opens a file and finds its encoding and its content. False when it
  // cannot be opened or read.
  bool Open(const std::string& path);
  // Uses the given octets as the file's content (tests, fuzzing).
  void OpenFromOctets(std::string_view octets);
  // Back to the first line.
  void Rewind();
  // The 1-based line that NextLine passes over silently (0: none); used to
  // drop a header line that follows directive lines.
  void SkipLineNumber(int64_t n) { skipLine_ = n; }
  void Close();
  bool IsOpen() const { return open_; }
  bool AtEnd() const { return bufPos_ >= bufEnd_ && eof_; }
  // The next line without its line end, decoded; "" at the end. The text
  // stays valid until the next call.
  std::string_view NextLine();
  // The same line decoded into `line`, whose buffer the caller keeps from
  // line to line ("" at the end). `signs` tells whether the line holds "{",
  // "<" or "&", which may begin markup or a character reference.
  void NextLineInto(std::string& line, bool& signs);
  // The next line as NextLine reads it, except that a line without control
  // codes (other than TAB) is given as its octets stand in the file, not
  // decoded: for a pass that only looks at where its fields are and which
  // are empty or blank, which is the same either way. Valid until the next
  // call.
  std::string_view NextLineOctets();
  TextEncoding Encoding() const { return encoding_; }
  TextSourceContent Content() const { return content_; }
  // Lines read since the last Rewind that held control characters other
  // than TAB (C0 codes and DEL): NextLine drops those characters, so they
  // never reach a label.
  int64_t LinesWithControlCharacters() const { return linesWithControls_; }

  // Test hook: the size of the pieces files are read in (0: the default).
  static void SetPieceSizeForTesting(size_t bytes);

 private:
  // The next line, decoded into `out` or (see NextLineOctets) as it stands;
  // a line given as it stands is copied into `out` before the buffer moves.
  // `signs`, when given, tells whether the line holds "{", "<" or "&".
  std::string_view ReadLine(bool decode, std::string& out, bool* signs);
  // Reads more of the source behind what is buffered; false at its end.
  bool Fill();
  size_t ReadSource(char* to, size_t n);
  // The buffer, with room for at least n octets; the octets it holds stay
  // (room beyond them is not cleared: reads fill it).
  char* Room(size_t n);
  std::string_view Buffered() const { return {buf_.get(), bufEnd_}; }

  int fd_ = -1;         // the file, or -1 for octets given directly
  std::string octets_;  // the octets given directly
  size_t octetsPos_ = 0;
  // Octets read; those from bufPos_ to bufEnd_ are not yet taken.
  std::unique_ptr<char[]> buf_;
  size_t bufCapacity_ = 0;
  size_t bufPos_ = 0;
  size_t bufEnd_ = 0;
  bool eof_ = true;
  std::string line_;  // the last line, decoded
  int64_t lineNumber_ = 0;
  int64_t skipLine_ = 0;
  bool open_ = false;
  TextEncoding encoding_ = TextEncoding::Ascii;
  TextSourceContent content_ = TextSourceContent::Text;
  int64_t linesWithControls_ = 0;
};

}  // namespace vellory

#include "labels/text_source_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "labels/rtf_prototype.h"
#include "platform/encoding.h"

namespace vellory {

TextEncoding DetectTextEncoding(std::string_view s) {
  bool ascii = true;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    ascii = false;
    char32_t cp;
    size_t len = Utf8SequenceAt(s, i, cp);
    if (len == 0) return TextEncoding::Windows1252;
    i += len;
  }
  return ascii ? TextEncoding::Ascii : TextEncoding::Utf8;
}

std::string DecodeToRtfAscii(std::string_view s, TextEncoding encoding) {
  if (encoding == TextEncoding::Ascii) return std::string(s);
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  size_t i = 0;
  if (encoding == TextEncoding::Utf8 && s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // byte-order mark
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (encoding == TextEncoding::Utf8) {
      char32_t cp = 0;
      size_t len = Utf8SequenceAt(s, i, cp);
      if (len == 0) {  // cannot happen for a file detected as UTF-8
        cp = c;
        len = 1;
      }
      AppendRtfUnicodeEscape(out, cp);
      i += len;
    } else {
      char32_t cp = Windows1252ToUnicode(c);
      AppendRtfUnicodeEscape(out, cp);
      ++i;
    }
  }
  return out;
}

bool TextSourceFile::Open(const std::string& path) {
  Close();
  // Only a regular file is read: a folder opens as a stream of unknown size.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  std::string octets(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (size > 0 && !in.read(octets.data(), size)) return false;
  OpenFromOctets(octets);
  return true;
}

void TextSourceFile::OpenFromOctets(std::string_view octets) {
  encoding_ = DetectTextEncoding(octets);
  text_ = DecodeToRtfAscii(octets, encoding_);
  pos_ = 0;
  lineNumber_ = 0;
  skipLine_ = 0;
  open_ = true;
}

void TextSourceFile::Close() {
  text_.clear();
  text_.shrink_to_fit();
  pos_ = 0;
  lineNumber_ = 0;
  skipLine_ = 0;
  open_ = false;
}

std::string_view TextSourceFile::NextLine() {
  for (;;) {
    if (pos_ >= text_.size()) return {};
    size_t end = pos_;
    const size_t n = text_.size();
    const char* d = text_.data();
    while (end < n && d[end] != '\n' && d[end] != '\r') ++end;
    if (end == n) end = std::string::npos;
    std::string_view line;
    if (end == std::string::npos) {
      line = std::string_view(text_).substr(pos_);
      pos_ = text_.size();
    } else {
      line = std::string_view(text_).substr(pos_, end - pos_);
      pos_ = end + 1;
      if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    ++lineNumber_;
    if (lineNumber_ == skipLine_) continue;
    return line;
  }
}

}  // namespace vellory

// Reading and writing private-profile INI files ("[section]" lines followed
// by "key=value" lines), with the semantics programs written for the Windows
// profile functions rely on:
//   - section and key names compare without regard to the case of ASCII
//     letters; blanks and tabs around names and values are trimmed;
//   - one pair of enclosing quotes (" or ') around a value is stripped;
//   - the first occurrence of a key wins; sections of the same name count as
//     one, searched in file order;
//   - lines before the first section, lines starting with ";" and lines
//     without "=" are no keys;
//   - a write changes or adds one line and keeps every other octet of the
//     file, line ends included; a new line takes the file's line end (LF in a
//     new file); a key is added after the last key of its section, a new
//     section at the end of the file.
// Text is UTF-8. A file that is not valid UTF-8 is read as Windows-1252; a
// write keeps such a file in Windows-1252 while every character fits, and
// otherwise stores it, whole, as UTF-8.
//
// Files are written to a temporary name and renamed (mode 0600). One parsed
// document per file is kept in memory while a caller reads many keys; it is
// read again when the file changes on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vellory {

struct IniEntry {
  std::string Key;    // as spelled in the file
  std::string Value;  // trimmed, quotes stripped
  friend bool operator==(const IniEntry&, const IniEntry&) = default;
};

// The parsed text of one INI file.
class IniDocument {
 public:
  IniDocument() = default;
  // Parses file contents (UTF-8, or Windows-1252 when not valid UTF-8).
  static IniDocument FromBytes(std::string_view bytes);

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The keys of a section (all same-named sections, in file order), each
  // key once with its first value.
  std::vector<IniEntry> Section(std::string_view section) const;
  // Section names in file order, each once (first spelling).
  std::vector<std::string> SectionNames() const;
  bool HasSection(std::string_view section) const;

  // Sets a value. False (nothing changed) for a name that cannot be stored:
  // empty, holding CR, LF or NUL, a section name holding "]", a key holding
  // "=" or starting with "[" or ";"; or a value holding CR, LF or NUL.
  // Octets that are not valid UTF-8 are taken as Windows-1252.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of the key in the section; false when there was none.
  bool RemoveKey(std::string_view section, std::string_view key);
  // Removes the section's header and lines (all same-named sections).
  bool RemoveSection(std::string_view section);

  // The document as UTF-8 text.
  const std::string& Text() const { return text_; }
  // The octets to store (Windows-1252 again when read so and every
  // character fits).
  std::string ToBytes() const;
  bool ReadAsWindows1252() const { return cp1252_; }

 private:
  enum class Kind : unsigned char { Other, Blank, Comment, Section, Key };
  struct Line {
    size_t Begin = 0, Length = 0, EndLength = 0;
    IniDocument::Kind Kind = Kind::Other;
    size_t NameBegin = 0, NameLength = 0;    // section or key name
    size_t ValueBegin = 0, ValueLength = 0;  // trimmed raw value
  };

  void Index();
  std::string_view LineName(const Line& l) const { return std::string_view(text_).substr(l.NameBegin, l.NameLength); }
  std::string ValueOf(const Line& l) const;
  std::string_view LineEnd() const;
  // Line ranges [first, last) of every section named `folded`.
  std::vector<std::pair<size_t, size_t>> SectionRanges(const std::string& folded) const;
  void Splice(size_t at, size_t removeLength, std::string_view insert);

  std::string text_;
  bool cp1252_ = false;
  std::vector<Line> lines_;
  std::unordered_map<std::string, std::vector<size_t>> sections_;  // folded name -> header lines
  std::unordered_map<std::string, size_t> keys_;                   // folded section "\n" folded key -> first key line
};

// A bare file name (no "/") names a file in the settings folder; any other
// name is used as the path it is. An empty name, "." or ".." gives "".
std::filesystem::path ResolveSettingsPath(std::string_view file);

// Settings files larger than this are not read (they read as unreadable).
inline constexpr int64_t kMaxSettingsFileSize = 16 << 20;

// Cached file access. A missing or unreadable file reads as empty; only
// regular files up to kMaxSettingsFileSize are read, never a pipe or a
// device.
std::optional<std::string> IniFileValue(std::string_view file, std::string_view section, std::string_view key);
std::vector<IniEntry> IniFileSection(std::string_view file, std::string_view section);
std::vector<std::string> IniFileSectionNames(std::string_view file);
// "" when the file can be read or is missing; otherwise a sentence saying
// which file could not be read and why, for the user.
std::string IniFileReadProblem(std::string_view file);

// Writes through to disk (creating the settings folder, the file, the section
// as needed). False, with a reason in *error, when the value cannot be
// stored, the existing file cannot be read, or the file cannot be written;
// the file on disk is then as it was.
bool IniFileSetValue(std::string_view file, std::string_view section, std::string_view key, std::string_view value,
                     std::string* error = nullptr);
bool IniFileRemoveKey(std::string_view file, std::string_view section, std::string_view key,
                      std::string* error = nullptr);
bool IniFileRemoveSection(std::string_view file, std::string_view section, std::string* error = nullptr);

// Several changes to one file in one write: `edit` changes the document read
// from disk (an empty one when the file is missing) and returns false to
// refuse; the file is then written once, atomically. False, with a reason in
// *error, when the edit refuses, the file cannot be read or cannot be
// written; the file on disk is then as it was.
bool IniFileEdit(std::string_view file, const std::function<bool(IniDocument&)>& edit, std::string* error = nullptr);

// Forgets every cached document (tests; a file changed behind the cache's
// back within one clock tick).
void ClearIniCache();

}  // namespace vellory

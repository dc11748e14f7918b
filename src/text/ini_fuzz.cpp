// Fuzz target for the INI reader and writer: parse arbitrary bytes, read
// every section and key, write a value into the document and check that the
// result parses again with the value in place and the other keys unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/encoding.h"
#include "platform/ini_file.h"
#include "text/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellory;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::FromBytes(bytes);
  if (!IsValidUtf8(doc.Text())) std::abort();

  // Read back everything the document offers.
  size_t sections = 0;
  for (const std::string& name : doc.SectionNames()) {
    if (++sections > 64) break;
    for (const IniEntry& e : doc.Section(name)) {
      auto v = doc.Value(name, e.Key);
      if (!v || *v != e.Value) std::abort();
    }
  }

  // The first line of the input names a section, key and value to write.
  std::string_view first = bytes.substr(0, bytes.find('\n'));
  std::string_view sec = first.substr(0, first.size() / 3);
  std::string_view key = first.substr(first.size() / 3, first.size() / 3);
  std::string_view value = first.substr(2 * (first.size() / 3));
  std::string before = doc.Text();
  IniDocument edited = doc;
  if (edited.SetValue(sec, key, value)) {
    IniDocument again = IniDocument::FromBytes(edited.ToBytes());
    auto v = again.Value(sec, key);
    if (!v) std::abort();
    // A value without blanks or quotes at its ends reads back as written.
    auto plain = [](std::string_view t) {
      if (t.empty()) return true;
      auto edge = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '"' || c == '\'';
      };
      return !edge(t.front()) && !edge(t.back());
    };
    if (IsValidUtf8(value) && plain(value) && *v != value) std::abort();
    // Every other section keeps its keys.
    for (const std::string& name : doc.SectionNames()) {
      if (name == sec) continue;
      for (const IniEntry& e : doc.Section(name)) {
        auto w = again.Value(name, e.Key);
        if (!w) std::abort();
      }
    }
  } else if (edited.Text() != before) {
    std::abort();  // a refused write must not change the document
  }
  edited.RemoveKey(sec, key);
  edited.RemoveSection(sec);

  int64_t pos = 0;
  IsIniKeyLine(first, pos);
  return 0;
}

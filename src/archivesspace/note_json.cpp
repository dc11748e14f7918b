/*
 * Reads a stored note into its type, text and subnote texts, and offers two helpers that scan raw
 * text without parsing it. ParseNoteJson walks the top-level keys once and lets later values
 * overwrite earlier ones, which relies on the ordered JSON type keeping document order.
 * ContentText leaves its target alone when it finds no string, so text found earlier survives.
 */
#include "archivesspace/note_json.h"

#include <nlohmann/json.hpp>

namespace vellory {

namespace {

using Json = nlohmann::ordered_json;

std::string Text(const Json& value, bool native) {
  const std::string& s = value.get_ref<const std::string&>();
  if (!native) return s;
  // Dumping the string alone gives its escaped form inside quotes, which the next line strips; the
  // replace handler keeps malformed UTF-8 from raising an exception.
  std::string dumped = Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
  return dumped.size() >= 2 ? dumped.substr(1, dumped.size() - 2) : std::string();
}

// A "content" value: a string, or the last string of an array.
bool ContentText(const Json& value, bool native, std::string& out) {
  if (value.is_string()) {
    out = Text(value, native);
    return true;
  }
  if (value.is_array()) {
    for (auto it = value.rbegin(); it != value.rend(); ++it) {
      if (it->is_string()) {
        out = Text(*it, native);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

ParsedNote ParseNoteJson(std::string_view json, bool native) {
  ParsedNote note;
  if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) return note;
  // The last argument makes a syntax error yield a discarded value instead of an exception.
  Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    note.Valid = false;
    note.Error = doc.is_discarded() ? "the note is not valid JSON" : "the note is not a JSON object";
    note.Content = std::string(json);
    return note;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key == "jsonmodel_type") {
      if (value.is_string() && value.get_ref<const std::string&>() == "note_bioghist") note.Type = "bioghist";
    } else if (key == "type") {
      if (value.is_string()) note.Type = Text(value, native);
    } else if (key == "content") {
      ContentText(value, native, note.Content);
    } else if (key == "subnotes" && value.is_array()) {
      for (const Json& sub : value) {
        if (!sub.is_object()) continue;
        auto content = sub.find("content");
        if (content == sub.end()) continue;
        std::string text;
        if (!ContentText(*content, native, text)) continue;
        // The copy has to come before the move below, which gives text away.
        note.Subnotes.push_back(text);
        note.Content = std::move(text);
      }
    }
  }
  return note;
}

// An even count of quotes means the scan is outside a string. From "a,b":1,"c":2 the piece is
// "a,b":1 and "c":2 remains, with the comma dropped.
void JsonBreakAtComma(std::string& mainThing, std::string& piece) {
  size_t quotes = 0;
  for (size_t i = 0; i + 1 < mainThing.size(); ++i) {
    const char c = mainThing[i];
    if (c == '"' && (i == 0 || mainThing[i - 1] != '\\')) {
      ++quotes;
    } else if (c == ',' && quotes % 2 == 0) {
      piece = mainThing.substr(0, i);
      mainThing.erase(0, i + 1);
      return;
    }
  }
  piece = std::move(mainThing);
  // A moved-from string has no guaranteed value, so it is emptied explicitly.
  mainThing.clear();
}

std::string UnescapeJsonQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the backslash is skipped; the quote is copied on the next turn.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace vellory

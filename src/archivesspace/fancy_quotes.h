// The quote cleaner's table: fourteen typographic characters (dashes,
// curly quotes, the ellipsis) and the plain ASCII that replaces each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

struct FancyQuoteRow {
  std::string UcsHex;         // "2014"
  std::string Utf8Form;       // its UTF-8 octets
  std::string Replacement;    // "--"
  std::string CharacterName;  // "em dash"
  int64_t Utf8Length = 0;
};

// One replacement made by CleanFancyQuotes.
struct FancyQuoteHit {
  const FancyQuoteRow* Row = nullptr;
  // Up to 40 octets of the cleaned title from the replacement on (cut
  // back to a whole character).
  std::string Context;
};

class FancyQuoteTable {
 public:
  bool Built() const { return built_; }
  // Adds the fourteen rows, in their order, once.
  void Build();
  void AddRow(std::string_view ucsHex, std::string_view replacement, std::string_view name);
  const std::vector<FancyQuoteRow>& Rows() const { return rows_; }

  // The title with every character of the table replaced. Unless
  // skipAngleBracketTest, a title without "<" is returned as it is. With
  // hits, each replacement is added to it, the last one in the title first.
  std::string Clean(std::string_view title, bool skipAngleBracketTest, std::vector<FancyQuoteHit>* hits) const;

 private:
  bool built_ = false;
  std::vector<FancyQuoteRow> rows_;
};

}  // namespace vellory

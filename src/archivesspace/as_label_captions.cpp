/*
 * Builds label text from string views and keeps no state between calls. CaptionWithDates takes its
 * date part from DateRangeText, so the certainty and separator rules sit in one place.
 * StripTagsAndUnescape works apart from both, on text with markup.
 */
#include "archivesspace/as_label_captions.h"

#include <algorithm>
#include <cctype>

#include "platform/yield_hook.h"
#include "text/character_references.h"

namespace vellory {

namespace {

bool HoldsNoCase(std::string_view text, std::string_view what) {
  auto it = std::search(text.begin(), text.end(), what.begin(), what.end(), [](char a, char b) {
    // The casts matter for bytes above 127: std::tolower is undefined for a negative char other
    // than EOF.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

}  // namespace

std::string DateRangeText(std::string_view expression, std::string_view begin, std::string_view end,
                          std::string_view certainty_name) {
  if (!expression.empty()) return std::string(expression);
  if (begin.empty()) return "";
  std::string prefix, suffix;
  // Tested first, so a name holding both words gives only "?".
  if (HoldsNoCase(certainty_name, "question"))
    suffix = "?";
  else if (HoldsNoCase(certainty_name, "approx"))
    prefix = "approximately ";
  std::string out = prefix + std::string(begin) + suffix;
  if (!end.empty()) {
    const bool dashed = begin.find('-') != std::string_view::npos || end.find('-') != std::string_view::npos;
    // The suffix is repeated after the end, the prefix is not: "1950?-1955?" but "approximately
    // 1950-1955".
    out += (dashed ? " to " : "-") + std::string(end) + suffix;
  }
  return out;
}

std::string CaptionWithDates(std::string_view title, bool has_dates, std::string_view expression,
                             std::string_view begin, std::string_view end, std::string_view certainty_name) {
  std::string d = has_dates ? DateRangeText(expression, begin, end, certainty_name) : "";
  if (!title.empty()) return d.empty() ? std::string(title) : std::string(title) + ", " + d;
  // May be empty: dates without expression or begin give "", not "Caption missing".
  if (has_dates) return d;
  return "Caption missing";
}

std::string StripTagsAndUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find('<', at);
    if (open == std::string_view::npos) break;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) break;
    out.append(text, at, open - at);
    at = close + 1;
    YieldToUi();
  }
  out.append(text, at, std::string_view::npos);
  // Decoding comes after the tag loop, so a "&lt;b&gt;" in the text is not removed as a tag.
  return XmlUnconditionText(out, true);
}

}  // namespace vellory

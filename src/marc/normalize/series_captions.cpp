// Caption words of a series numbering reduced to one standard form each
// (BAND, BDE and BANDCHEN to BD; VOLUME and VOL to V), and a new-series
// word beside a series word to "NEW SER".
#include "marc/normalize/series_numbering.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/ascii.h"

namespace vellory {

std::string SeriesNumbering::StandardizeSeriesCaptions(std::string_view text, bool normalizeOnly) {
  using series_text::AppendTrimmed;
  const SeriesWordTables& t = SharedSeriesWordTables();
  const std::string normalized = Norm(text);
  if (normalizeOnly) return normalized;

  std::string out;
  std::string_view rest = normalized;
  do {
    const size_t blank = rest.find(' ');
    const std::string_view w = blank == std::string_view::npos ? rest : rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(blank + 1));
    if (w.empty()) continue;
    if (t.NewSeriesAbbreviations.Has(w)) {
      AppendTrimmed(out, "NEW SER");
      continue;
    }
    const SeriesWordList* partner = nullptr;
    if (t.NewSeriesWords.Has(w)) {
      partner = &t.SeriesWords;
    } else if (t.SeriesWords.Has(w)) {
      partner = &t.NewSeriesWords;
    } else if (t.ChapterCaptionWords.Has(w)) {
      continue;
    }
    if (partner != nullptr) {
      const std::string_view next = series_text::FirstWord(rest);
      if (!next.empty() && partner->Has(next)) {
        AppendTrimmed(out, "NEW SER");
        rest = TrimBlanks(rest.substr(next.size()));
        continue;
      }
      if (!out.empty() && partner->Has(series_text::LastWord(out))) {
        const size_t k = out.rfind(' ');
        out.resize(k == std::string::npos ? 0 : k + 1);
        out.append("NEW SER");
        continue;
      }
    }
    const auto found = t.CaptionAbbreviations.find(w);
    AppendTrimmed(out, found == t.CaptionAbbreviations.end() ? w : found->second);
  } while (!rest.empty());
  series_text::CollapseBlanks(out);
  return std::string(TrimBlanks(out));
}

}  // namespace vellory

#include "labels/marker_plan.h"

#include <algorithm>
#include <cstdint>

#include "labels/rtf_prototype.h"

namespace vellory {

namespace {

constexpr char kStemStart = kMarkerStem[0];

}  // namespace

LaterMarkers::LaterMarkers(std::vector<std::string_view> markers) : list_(std::move(markers)) {
  // The part of each marker from its stem on.
  std::vector<std::string_view> tails;
  for (const std::string_view m : list_) {
    const size_t y = m.find(kStemStart);
    if (y == std::string_view::npos || y > 1) return;
    const std::string_view tail = m.substr(y);
    if (!tail.starts_with(kMarkerStem) || tail.find(kStemStart, 1) != std::string_view::npos) return;
    tails.push_back(tail);
    longest_ = std::max(longest_, tail.size());
  }
  for (size_t a = 0; a < tails.size(); ++a)
    for (size_t b = 0; b < tails.size(); ++b)
      if (a != b && tails[b].starts_with(tails[a])) return;
  known_ = true;
}

void MarkerLinePlan::Replace(std::string_view line, std::string_view marker, int32_t text, bool laterMarker,
                             std::vector<Piece>& next) {
  auto bytes = [&](size_t at, size_t length) {
    const std::string_view b = line.substr(at, length);
    next.push_back(
        {static_cast<uint32_t>(at), static_cast<uint32_t>(length), -1, b.find(kMarkerStem) != std::string_view::npos});
  };
  // Most markers are in none of the bytes: the pieces then stay as they are.
  bool seen = false;
  for (const Piece& p : pieces_)
    if (p.Text < 0 && (p.Stem || !laterMarker) && line.substr(p.At, p.Length).find(marker) != std::string_view::npos) {
      seen = true;
      break;
    }
  if (!seen) return;
  next.clear();
  for (const Piece& p : pieces_) {
    // A later marker holds the stem; bytes without it are passed over.
    if (p.Text >= 0 || (laterMarker && !p.Stem)) {
      next.push_back(p);
      continue;
    }
    const std::string_view b = line.substr(p.At, p.Length);
    size_t from = 0;
    for (size_t at = b.find(marker); at != std::string_view::npos; at = b.find(marker, from)) {
      if (at > from) bytes(p.At + from, at - from);
      next.push_back({0, 0, text, false});
      holdsMarker_ = true;
      from = at + marker.size();
    }
    if (from == 0) {
      next.push_back(p);
      continue;
    }
    if (from < b.size()) bytes(p.At + from, b.size() - from);
  }
  pieces_.swap(next);
}

MarkerLinePlan::MarkerLinePlan(std::string_view line, std::string_view first, const LaterMarkers& later) {
  // The replacements one after another, each marker looked for only in the
  // line's own bytes left by the markers before it, as if no text could take
  // part in a later marker.
  if (line.size() > UINT32_MAX) return;  // never for a prototype line
  if (!line.empty())
    pieces_.push_back({0, static_cast<uint32_t>(line.size()), -1, line.find(kMarkerStem) != std::string_view::npos});
  std::vector<Piece> next;
  if (!first.empty()) Replace(line, first, 0, false, next);
  for (size_t i = 0; i < later.List().size(); ++i)
    Replace(line, later.List()[i], static_cast<int32_t>(i + 1), later.Known(), next);

  // A later marker can meet a text only through its stem's first character:
  // the texts (as TextsFit checks them) hold none that could begin one, so it
  // lies in the line's own bytes. Then it begins at most one character before
  // a text (that character ends the text before, and the bytes begin with
  // the stem's first character), or the bytes before a text end in the start
  // of a marker's part from its stem on.
  if (!later.Known()) return;
  const size_t longest = later.Longest();
  for (size_t k = 0; k < pieces_.size(); ++k) {
    const Piece& p = pieces_[k];
    if (p.Text >= 0) continue;
    const std::string_view bytes = line.substr(p.At, p.Length);
    if (k > 0 && bytes.front() == kStemStart) return;
    if (k + 1 < pieces_.size() && longest > 1) {
      const size_t from = bytes.size() > longest - 1 ? bytes.size() - (longest - 1) : 0;
      if (bytes.find(kStemStart, from) != std::string_view::npos) return;
    }
  }
  usable_ = true;
}

bool MarkerLinePlan::TextMayMakeMarker(std::string_view text) {
  if (text.find(kMarkerStem) != std::string_view::npos) return true;
  for (size_t k = 1; k < kMarkerStem.size(); ++k)
    if (text.ends_with(kMarkerStem.substr(0, k))) return true;
  return false;
}

bool MarkerLinePlan::TextsFit(std::span<const std::string_view> texts) {
  for (size_t i = 0; i + 1 < texts.size(); ++i)
    if (TextMayMakeMarker(texts[i])) return false;
  return true;
}

void MarkerLinePlan::AppendFilled(std::string& out, std::string_view line,
                                  std::span<const std::string_view> texts) const {
  for (const Piece& p : pieces_) {
    if (p.Text < 0)
      out.append(line.data() + p.At, p.Length);
    else
      out.append(texts[static_cast<size_t>(p.Text)]);
  }
}

}  // namespace vellory

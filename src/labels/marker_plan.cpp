#include "labels/marker_plan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "labels/rtf_prototype.h"

namespace vellory {

namespace {

constexpr char kStemStart = kMarkerStem[0];

// The octet of `marker` a search looks for first: the stem's first character
// when the marker holds it, else its first capital letter, else its first
// octet. RTF text is full of blanks, braces and backslashes a marker may begin
// with, and seldom holds the octet chosen.
size_t AnchorOf(std::string_view marker) {
  const size_t y = marker.find(kStemStart);
  if (y != std::string_view::npos) return y;
  for (size_t i = 0; i < marker.size(); ++i)
    if (marker[i] >= 'A' && marker[i] <= 'Z') return i;
  return 0;
}

// Whether the bytes at `s` are `marker`; the last octet is compared first, as
// the markers differ mostly there ("YerLine2", "YerLine3", ...).
bool IsMarkerAt(const char* s, std::string_view marker) {
  return s[marker.size() - 1] == marker.back() && std::memcmp(s, marker.data(), marker.size()) == 0;
}

// The first place of `marker` in `bytes` at or after `from`, the place
// bytes.find(marker, from) gives: a place holds the marker's octet at
// `anchor` after it, so each octet found by memchr is a candidate, in order.
size_t FindFrom(std::string_view bytes, std::string_view marker, size_t anchor, size_t from) {
  if (marker.empty()) return from <= bytes.size() ? from : std::string_view::npos;
  if (bytes.size() < marker.size() || from > bytes.size() - marker.size()) return std::string_view::npos;
  const char* d = bytes.data();
  const char c = marker[anchor];
  const size_t end = bytes.size() - marker.size() + anchor + 1;  // past the last candidate octet
  for (size_t at = from + anchor; at < end;) {
    const void* hit = std::memchr(d + at, c, end - at);
    if (hit == nullptr) break;
    const size_t h = static_cast<size_t>(static_cast<const char*>(hit) - d);
    if (IsMarkerAt(d + h - anchor, marker)) return h - anchor;
    at = h + 1;
  }
  return std::string_view::npos;
}

}  // namespace

// Where a line holds the stem's first character. A marker holding it can lie
// only where the line holds it too, so a search for such a marker compares at
// those places only (most prototype lines hold one).
struct MarkerLinePlan::StemPlaces {
  static constexpr size_t kMost = 16;
  std::array<uint32_t, kMost> At{};
  size_t Count = 0;
  bool All = true;  // false: more places than listed, a search uses memchr

  explicit StemPlaces(std::string_view line) {
    const char* d = line.data();
    for (size_t at = 0; at < line.size();) {
      const void* hit = std::memchr(d + at, kStemStart, line.size() - at);
      if (hit == nullptr) break;
      if (Count == kMost) {
        All = false;
        break;
      }
      at = static_cast<size_t>(static_cast<const char*>(hit) - d);
      At[Count++] = static_cast<uint32_t>(at);
      ++at;
    }
  }

  // Whether the line holds `marker` anywhere (true when that cannot be told
  // from the places: the marker lacks the stem's first character, or not
  // every place is listed). A marker the line does not hold is in none of the
  // bytes the markers before it leave, so its step changes nothing.
  bool MayHold(std::string_view line, std::string_view marker, size_t anchor) const {
    if (marker.empty() || marker[anchor] != kStemStart || !All) return true;
    for (size_t k = 0; k < Count; ++k) {
      const size_t h = At[k];
      if (h < anchor) continue;
      if (h - anchor + marker.size() > line.size()) break;
      if (IsMarkerAt(line.data() + h - anchor, marker)) return true;
    }
    return false;
  }

  // The first place of `marker` in the line's bytes at .. at + length, at or
  // after at + from, counted from at: the place line.substr(at,
  // length).find(marker, from) gives.
  size_t Find(std::string_view line, size_t at, size_t length, std::string_view marker, size_t anchor,
              size_t from) const {
    const std::string_view b = line.substr(at, length);
    if (marker.empty() || marker[anchor] != kStemStart || !All) return FindFrom(b, marker, anchor, from);
    if (b.size() < marker.size() || from > b.size() - marker.size()) return std::string_view::npos;
    // The line's places where the marker's stem character could be.
    const size_t first = at + from + anchor, last = at + b.size() - marker.size() + anchor;
    for (size_t k = 0; k < Count; ++k) {
      const size_t h = At[k];
      if (h < first) continue;
      if (h > last) break;
      if (IsMarkerAt(line.data() + h - anchor, marker)) return h - anchor - at;
    }
    return std::string_view::npos;
  }
};

LaterMarkers::LaterMarkers(std::vector<std::string_view> markers) : list_(std::move(markers)) {
  for (const std::string_view m : list_) anchors_.push_back(AnchorOf(m));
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

void MarkerLinePlan::Replace(std::string_view line, const StemPlaces& places, std::string_view marker, size_t anchor,
                             int32_t text, bool laterMarker, std::vector<Piece>& next) {
  auto bytes = [&](size_t at, size_t length) {
    next.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(length), -1,
                    places.Find(line, at, length, kMarkerStem, 0, 0) != std::string_view::npos});
  };
  // Most markers are in none of the bytes: the pieces then stay as they are.
  bool seen = false;
  for (const Piece& p : pieces_)
    if (p.Text < 0 && (p.Stem || !laterMarker) &&
        places.Find(line, p.At, p.Length, marker, anchor, 0) != std::string_view::npos) {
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
    for (size_t at = places.Find(line, p.At, p.Length, marker, anchor, 0); at != std::string_view::npos;
         at = places.Find(line, p.At, p.Length, marker, anchor, from)) {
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
  const StemPlaces places(line);
  std::vector<Piece> next;
  // Room for a line's usual few markers, so the steps seldom grow the lists.
  pieces_.reserve(8);
  next.reserve(8);
  if (!line.empty())
    pieces_.push_back({0, static_cast<uint32_t>(line.size()), -1,
                       places.Find(line, 0, line.size(), kMarkerStem, 0, 0) != std::string_view::npos});
  if (!first.empty()) Replace(line, places, first, AnchorOf(first), 0, false, next);
  for (size_t i = 0; i < later.List().size(); ++i) {
    const size_t anchor = later.Anchors()[i];
    if (places.MayHold(line, later.List()[i], anchor))
      Replace(line, places, later.List()[i], anchor, static_cast<int32_t>(i + 1), later.Known(), next);
  }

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

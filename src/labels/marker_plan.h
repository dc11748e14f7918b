// A prototype line's markers, found once.
//
// A label writer fills a prototype line by replacing its markers one after
// another (ReplaceMarker for each marker in turn, each text put in before the
// next marker is looked for). For a line written many times with different
// texts, MarkerLinePlan works that out once with the texts left open: the line
// becomes a list of pieces, each a run of the line's own bytes or the text of
// one marker, and a filled line is the pieces appended in order.
//
// Because the texts go in before the later markers are looked for, a text can
// take part in a later marker: it holds one ("YerLine3" in the text of
// "YerLine2"), or it completes one with the bytes next to it ("Ye" before a
// marker whose text begins "rLine3"). Replacing one after another then gives
// another line than the plan. The plan says when that cannot happen: Usable()
// (the line's own bytes next to the markers can complete no later marker,
// whatever the texts) and TextMayMakeMarker (checked on each text but the
// last marker's); otherwise the line is filled by replacing one after another.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// The markers the lines of a prototype are filled with, in the order they are
// replaced, checked once: the first is a line's own (it may differ from line
// to line, or be empty when the line has none) and may be any text; each
// later one is kMarkerStem and more, after at most one other character, holds
// the stem's first character once, and its part from there is neither the
// start of another's nor the same. When the later markers are not of that
// form no plan made with them is usable.
class LaterMarkers {
 public:
  explicit LaterMarkers(std::vector<std::string_view> markers);
  const std::vector<std::string_view>& List() const { return list_; }
  bool Known() const { return known_; }
  // The length of the longest part of a marker from its stem on.
  size_t Longest() const { return longest_; }
  // For each marker, the octet a search for it looks for first (the stem's
  // first character where the marker holds it).
  const std::vector<size_t>& Anchors() const { return anchors_; }

 private:
  std::vector<std::string_view> list_;
  std::vector<size_t> anchors_;
  bool known_ = false;
  size_t longest_ = 0;
};

class MarkerLinePlan {
 public:
  // The plan of `line` with the markers `first` (text 0) and later.List()
  // (texts 1 on).
  MarkerLinePlan(std::string_view line, std::string_view first, const LaterMarkers& later);

  // Whether the pieces give the line of one replacement after another for
  // every list of texts that pass TextsFit.
  bool Usable() const { return usable_; }
  // Whether the line holds any of the markers.
  bool HoldsMarker() const { return holdsMarker_; }

  // Whether a text put in for a marker (other than the last) might take part
  // in a later marker: it holds kMarkerStem, or it ends with a part of it.
  static bool TextMayMakeMarker(std::string_view text);
  // Whether no text but the last (whose marker is replaced last, so nothing
  // looks at it again) may make a marker.
  static bool TextsFit(std::span<const std::string_view> texts);

  // Appends the line with texts[i] for marker i (a text for each marker);
  // `line` is the line the plan was made from. Equals the replacements one
  // after another when Usable() and TextsFit(texts).
  void AppendFilled(std::string& out, std::string_view line, std::span<const std::string_view> texts) const;

 private:
  struct Piece {
    uint32_t At = 0;      // the line's bytes At .. At + Length; or
    uint32_t Length = 0;  //
    int32_t Text = -1;    // the text of marker Text (-1: the bytes)
    bool Stem = false;    // bytes that hold kMarkerStem
  };
  struct StemPlaces;
  // One marker's step: the pieces of bytes split where they hold it.
  void Replace(std::string_view line, const StemPlaces& places, std::string_view marker, size_t anchor, int32_t text,
               bool laterMarker, std::vector<Piece>& next);

  std::vector<Piece> pieces_;
  bool usable_ = false;
  bool holdsMarker_ = false;
};

}  // namespace vellory

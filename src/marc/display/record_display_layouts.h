// The fixed-field layouts of the record display as data: each layout is a
// list of rows, each row a list of cells and whether it ends with the
// display's line end. A cell is a caption written as it stands, or a value
// cut from the leader or the 008 display text (the 008 with fill characters
// shown as "?") at its 0-based MARC 21 position, or, in the validated
// authority layout, a caption and a value checked against the fixed-field
// value rules. One renderer (record_display.cpp) writes every style.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vellory::display_layout {

enum class Source : uint8_t {
  Caption,        // Text, written as it stands
  Leader,         // Length characters of the leader from Position
  Fixed,          // Length characters of the 008 display text from Position
  WholeFixed,     // the whole 008 display text
  CheckedLeader,  // Text, then the leader value, validated (tag "000")
  CheckedFixed,   // Text, then the 008 value, validated (tag "008")
};

struct Cell {
  Source From;
  std::string_view Text;
  int8_t Position;
  int8_t Length;
};

struct Row {
  std::span<const Cell> Cells;
  bool LineEnd;
};

using Layout = std::span<const Row>;

// Worded style (1): the layout of a record format letter; the fallback
// (two empty rows and the whole 008 display text) for any other letter.
Layout Worded(char format);
// Validated style (2): the layouts of A (plain; Highlighted for the
// highlighted form), B, F, M, P and S; any other letter gives the worded
// layout.
Layout Validated(char format);
Layout ValidatedAuthorityHighlighted();
// Terse style (0). Authority: TerseAuthority. Bibliographic formats (B, D,
// F, M, P, S, U) take the label that leader/06 chooses ('B', 'S', 'D', 'F',
// 'M', 'P', 'U', or 0 for none: the leader caption row alone). Holdings:
// the worded holdings layout. Any other letter: a line end, a line feed and
// the whole 008 display text, no line end after it.
Layout TerseAuthority();
Layout TerseBibliographic(char label);
Layout TerseFallback();
// The terse label of a bibliographic record from leader/06 (and, for "a"
// and "t", whether the leader is that of a serial): 0 when there is none.
char TerseLabel(char typeOfRecord, bool serial);

}  // namespace vellory::display_layout

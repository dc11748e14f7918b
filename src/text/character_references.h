// Character references in UTF-8 text turned into text. XmlUnconditionText
// reads them through the record-class entity table of entity_tables.h (253
// names, accented letters decomposed) and, when asked, as decimal or
// hexadecimal numbers; DecodeCharacterReferences through the module table
// (79 Latin-1 names, precomposed).
//
// The record class's XmlUnconditionText is the first in UTF-8 mode; code
// that only wants to decode UTF-8 text includes this header.
#pragma once

#include <string>
#include <string_view>

namespace vellory {

class Utf8CharClass;

// Decodes the character references of XML text through the record-class
// entity table (and, with bTranslateUnknownAmpsersandNotations, any decimal
// or hexadecimal reference), removes CR and LF and turns a UTF-8 no-break
// space into a blank. A numeric reference decoded is left current in cc.
std::string XmlUnconditionText(Utf8CharClass& cc, std::string_view sText, bool bTranslateUnknownAmpsersandNotations);
// The same through the character object of the calling thread.
std::string XmlUnconditionText(std::string_view sText, bool bTranslateUnknownAmpsersandNotations);

// Decodes the character references of the module entity table. Independent
// of any encoding mode; line ends stay.
std::string DecodeCharacterReferences(std::string_view text);

}  // namespace vellory

// The entity tables of the character-reference decoders.
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "text/entity_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Accented Latin letters are given decomposed (base letter and combining
// mark); the spacing accents stand for their combining marks; typographic
// quotes, dashes, spaces and fractions are given in plain text.
constexpr EntityRow kRecordClassEntities[] = {
    {"Aacute", 193, true, "A\u0301"},
    {"aacute", 225, true, "a\u0301"},
    {"Acirc", 194, true, "A\u0302"},
    {"acirc", 226, true, "a\u0302"},
    {"acute", 180, true, "\u0301"},
    {"AElig", 198, true, nullptr},
    {"aelig", 230, true, nullptr},
    {"Agrave", 192, true, "A\u0300"},
    {"agrave", 224, true, "a\u0300"},
    {"alefsym", 8501, true, nullptr},
    {"alpha", 945, true, nullptr},
    {"amp", 38, false, nullptr},
    {"and", 8743, true, nullptr},
    {"ang", 8736, true, nullptr},
    {"apos", 0, false, "'"},
    {"Aring", 197, true, "A\u030A"},
    {"aring", 229, true, "a\u030A"},
    {"asymp", 8776, true, nullptr},
    {"Atilde", 195, true, "A\u0303"},
    {"atilde", 227, true, "a\u0303"},
    {"Auml", 196, true, "A\u0308"},
    {"auml", 228, true, "a\u0308"},
    {"bdquo", 8222, true, "\""},
    {"Beta", 914, true, nullptr},
    {"beta", 946, true, nullptr},
    {"brvbar", 166, false, nullptr},
    {"bull", 8226, false, nullptr},
    {"cap", 8745, true, nullptr},
    {"ccaron", 0, false, "c\u030C"},
    {"chacek", 0, false, "c\u030C"},
    {"Ccaron", 0, false, "C\u030C"},
    {"Chacek", 0, false, "C\u030C"},
    {"Ccedil", 199, true, "C\u0327"},
    {"ccedil", 231, true, "c\u0327"},
    {"cedil", 184, true, "\u0327"},
    {"cent", 162, false, nullptr},
    {"Chi", 935, true, nullptr},
    {"chi", 967, true, nullptr},
    {"clubs", 9827, true, nullptr},
    {"cong", 8773, true, nullptr},
    {"copy", 169, true, nullptr},
    {"crarr", 8629, true, nullptr},
    {"cup", 8746, true, nullptr},
    {"curren", 164, false, nullptr},
    {"Dagger", 8225, true, nullptr},
    {"dagger", 8224, true, nullptr},
    {"dArr", 8659, true, nullptr},
    {"darr", 8595, true, nullptr},
    {"deg", 176, false, nullptr},
    {"Delta", 916, true, nullptr},
    {"delta", 948, true, nullptr},
    {"diams", 9830, true, nullptr},
    {"divide", 247, false, nullptr},
    {"Eacute", 201, true, "E\u0301"},
    {"eacute", 233, true, "e\u0301"},
    {"Ecirc", 202, true, "E\u0302"},
    {"ecirc", 234, true, "e\u0302"},
    {"Egrave", 200, true, "E\u0300"},
    {"egrave", 232, true, "e\u0300"},
    {"empty", 8709, true, nullptr},
    {"emsp", 8195, true, " "},
    {"ensp", 8194, true, " "},
    {"Epsilon", 917, true, nullptr},
    {"epsilon", 949, true, nullptr},
    {"equiv", 8801, true, nullptr},
    {"Eta", 919, true, nullptr},
    {"eta", 951, true, nullptr},
    {"ETH", 208, true, "\u0110"},
    {"eth", 240, true, nullptr},
    {"Euml", 203, true, "E\u0308"},
    {"euml", 235, true, "e\u0308"},
    {"exist", 8707, true, nullptr},
    {"fnof", 402, true, nullptr},
    {"forall", 8704, true, nullptr},
    {"frac12", 189, false, "1/2"},
    {"frac14", 188, false, "1/4"},
    {"frac34", 190, false, "3/4"},
    {"frasl", 8260, true, "/"},
    {"Gamma", 915, true, nullptr},
    {"gamma", 947, true, nullptr},
    {"ge", 8805, false, nullptr},
    {"gt", 62, false, nullptr},
    {"harr", 8596, true, nullptr},
    {"hArr", 8660, true, nullptr},
    {"hearts", 9829, true, nullptr},
    {"hellip", 8230, false, nullptr},
    {"Iacute", 205, true, "I\u0301"},
    {"iacute", 237, true, "i\u0301"},
    {"Icirc", 206, true, "I\u0302"},
    {"icirc", 238, true, "i\u0302"},
    {"Igrave", 204, true, "I\u0300"},
    {"igrave", 236, true, "i\u0300"},
    {"iexcl", 161, false, nullptr},
    {"image", 8465, true, nullptr},
    {"infin", 8734, true, nullptr},
    {"int", 8747, true, nullptr},
    {"Iota", 921, true, nullptr},
    {"iota", 953, true, nullptr},
    {"iquest", 191, false, nullptr},
    {"isin", 8712, true, nullptr},
    {"Iuml", 207, true, "I\u0308"},
    {"iuml", 239, true, "i\u0308"},
    {"Kappa", 922, true, nullptr},
    {"kappa", 954, true, nullptr},
    {"Lambda", 923, true, nullptr},
    {"lambda", 955, true, nullptr},
    {"lang", 9001, true, nullptr},
    {"laquo", 171, true, "\""},
    {"larr", 8592, true, nullptr},
    {"lArr", 8656, true, nullptr},
    {"lceil", 8968, true, nullptr},
    {"ldquo", 8220, true, "\""},
    {"le", 8804, true, nullptr},
    {"lfloor", 8970, true, nullptr},
    {"lowast", 8727, true, nullptr},
    {"loz", 9674, true, nullptr},
    {"lrm", 8206, true, nullptr},
    {"lsaquo", 8249, true, "'"},
    {"lsquo", 8216, true, "\""},
    {"lstrok", 0, false, "\u0142"},
    {"Lstrok", 0, false, "\u0141"},
    {"lt", 60, false, nullptr},
    {"macr", 175, false, "\u0304"},
    {"mdash", 8212, false, "--"},
    {"micro", 181, false, nullptr},
    {"middot", 183, false, nullptr},
    {"minus", 8722, true, "-"},
    {"Mu", 924, true, nullptr},
    {"mu", 956, true, nullptr},
    {"nabla", 8711, true, nullptr},
    {"nbsp", 160, false, " "},
    {"ndash", 8211, true, "-"},
    {"ne", 8800, true, nullptr},
    {"ni", 8715, true, nullptr},
    {"not", 172, true, nullptr},
    {"notin", 8713, true, nullptr},
    {"nsub", 8836, true, nullptr},
    {"Ntilde", 209, true, "N\u0303"},
    {"ntilde", 241, true, "n\u0303"},
    {"Nu", 925, true, nullptr},
    {"nu", 957, true, nullptr},
    {"Oacute", 211, true, "O\u0301"},
    {"oacute", 243, true, "o\u0301"},
    {"Ocirc", 212, true, "O\u0302"},
    {"ocirc", 244, true, "o\u0302"},
    {"OElig", 338, true, nullptr},
    {"oelig", 339, true, nullptr},
    {"Ograve", 210, true, "O\u0300"},
    {"ograve", 242, true, "o\u0300"},
    {"oline", 8254, true, nullptr},
    {"Omega", 937, true, nullptr},
    {"omega", 969, true, nullptr},
    {"Omicron", 927, true, nullptr},
    {"omicron", 959, true, nullptr},
    {"oplus", 8853, true, nullptr},
    {"or", 8744, true, nullptr},
    {"ordf", 170, true, nullptr},
    {"ordm", 186, true, nullptr},
    {"Oslash", 216, true, nullptr},
    {"oslash", 248, true, nullptr},
    {"Otilde", 213, true, "O\u0303"},
    {"otilde", 245, true, "o\u0303"},
    {"otimes", 8855, true, nullptr},
    {"Ouml", 214, true, "O\u0308"},
    {"ouml", 246, true, "o\u0308"},
    {"para", 182, false, nullptr},
    {"part", 8706, true, nullptr},
    {"permil", 8240, false, nullptr},
    {"perp", 8869, true, nullptr},
    {"Phi", 934, true, nullptr},
    {"phi", 966, true, nullptr},
    {"Pi", 928, true, nullptr},
    {"pi", 960, true, nullptr},
    {"piv", 982, true, nullptr},
    {"plusmn", 177, false, nullptr},
    {"pound", 163, false, nullptr},
    {"prime", 8242, false, nullptr},
    {"prod", 8719, true, nullptr},
    {"prop", 8733, true, nullptr},
    {"Psi", 936, true, nullptr},
    {"psi", 968, true, nullptr},
    {"quot", 34, false, nullptr},
    {"radic", 8730, true, nullptr},
    {"rang", 9002, true, nullptr},
    {"raquo", 187, true, "\""},
    {"rarr", 8594, true, nullptr},
    {"rArr", 8658, true, nullptr},
    {"rceil", 8969, true, nullptr},
    {"rdquo", 8221, true, "\""},
    {"real", 8476, true, nullptr},
    {"rfloor", 8971, true, nullptr},
    {"Rho", 929, true, nullptr},
    {"rho", 961, true, nullptr},
    {"rlm", 8207, true, nullptr},
    {"rsaquo", 8250, true, "'"},
    {"rsquo", 8217, true, "\""},
    {"reg", 174, false, nullptr},
    {"sbquo", 8218, true, "\""},
    {"scaron", 353, false, "s\u030C"},
    {"shacek", 0, false, "s\u030C"},
    {"Scaron", 352, false, "S\u030C"},
    {"Shacek", 0, false, "S\u030C"},
    {"sdot", 8901, true, nullptr},
    {"sect", 167, false, nullptr},
    {"shy", 173, true, ""},
    {"Sigma", 931, true, nullptr},
    {"sigma", 963, true, nullptr},
    {"sigmaf", 962, true, nullptr},
    {"sim", 8764, false, nullptr},
    {"spades", 9824, true, nullptr},
    {"sub", 8834, true, nullptr},
    {"sube", 8838, true, nullptr},
    {"sum", 8721, true, nullptr},
    {"sup1", 185, false, nullptr},
    {"sup2", 178, false, nullptr},
    {"sup3", 179, false, nullptr},
    {"sup", 8835, true, nullptr},
    {"supe", 8839, true, nullptr},
    {"szlig", 223, false, nullptr},
    {"Tau", 932, true, nullptr},
    {"tau", 964, true, nullptr},
    {"there4", 8756, true, nullptr},
    {"Theta", 920, true, nullptr},
    {"theta", 952, true, nullptr},
    {"thetasym", 977, true, nullptr},
    {"thinsp", 8201, true, " "},
    {"THORN", 222, false, nullptr},
    {"thorn", 254, true, nullptr},
    {"times", 215, false, "x"},
    {"trade", 8482, false, nullptr},
    {"Uacute", 218, true, "U\u0301"},
    {"uacute", 250, true, "u\u0301"},
    {"uarr", 8593, true, nullptr},
    {"uArr", 8657, true, nullptr},
    {"Ucirc", 219, true, "U\u0302"},
    {"ucirc", 251, true, "u\u0302"},
    {"Ugrave", 217, true, "U\u0300"},
    {"ugrave", 249, true, "u\u0300"},
    {"uml", 168, false, "\u0308"},
    {"upsih", 978, true, nullptr},
    {"Upsilon", 933, true, nullptr},
    {"upsilon", 965, true, nullptr},
    {"Uuml", 220, false, "U\u0308"},
    {"uuml", 252, true, "u\u0308"},
    {"Xi", 926, true, nullptr},
    {"xi", 958, true, nullptr},
    {"Yacute", 221, true, "Y\u0301"},
    {"yacute", 253, true, "y\u0301"},
    {"yen", 165, false, nullptr},
    {"Zeta", 918, true, nullptr},
    {"zeta", 950, true, nullptr},
    {"zwj", 8205, true, nullptr},
    {"zwnj", 8204, true, nullptr},
};

// Precomposed characters; a few quotes, dashes and spaces in plain text.
// "&lt;" is left for the caller to handle.
constexpr EntityRow kModuleEntities[] = {
    {"Aacute", 193, true, nullptr}, {"aacute", 225, true, nullptr},   {"Acirc", 194, true, nullptr},
    {"acirc", 226, true, nullptr},  {"acute", 180, true, nullptr},    {"AElig", 198, true, nullptr},
    {"aelig", 230, true, nullptr},  {"Agrave", 192, true, nullptr},   {"agrave", 224, true, nullptr},
    {"amp", 38, false, nullptr},    {"apos", 0, false, "'"},          {"Aring", 197, true, nullptr},
    {"aring", 229, true, nullptr},  {"Atilde", 195, true, nullptr},   {"atilde", 227, true, nullptr},
    {"Auml", 196, true, nullptr},   {"auml", 228, true, nullptr},     {"Ccedil", 199, true, nullptr},
    {"ccedil", 231, true, nullptr}, {"copy", 169, true, nullptr},     {"Eacute", 201, true, nullptr},
    {"eacute", 233, true, nullptr}, {"Ecirc", 202, true, nullptr},    {"ecirc", 234, true, nullptr},
    {"Egrave", 200, true, nullptr}, {"egrave", 232, true, nullptr},   {"ETH", 208, true, nullptr},
    {"eth", 240, true, nullptr},    {"Euml", 203, true, nullptr},     {"euml", 235, true, nullptr},
    {"gt", 62, false, nullptr},     {"Iacute", 205, true, nullptr},   {"iacute", 237, true, nullptr},
    {"Icirc", 206, true, nullptr},  {"icirc", 238, true, nullptr},    {"Igrave", 204, true, nullptr},
    {"igrave", 236, true, nullptr}, {"Iuml", 207, true, nullptr},     {"iuml", 239, true, nullptr},
    {"laquo", 171, true, nullptr},  {"lt", 60, false, nullptr, true}, {"mdash", 8212, false, "--"},
    {"nbsp", 160, false, " "},      {"not", 172, true, nullptr},      {"Ntilde", 209, true, nullptr},
    {"ntilde", 241, true, nullptr}, {"Oacute", 211, true, nullptr},   {"oacute", 243, true, nullptr},
    {"Ocirc", 212, true, nullptr},  {"ocirc", 244, true, nullptr},    {"Ograve", 210, true, nullptr},
    {"ograve", 242, true, nullptr}, {"ordf", 170, true, nullptr},     {"ordm", 186, true, nullptr},
    {"Oslash", 216, true, nullptr}, {"oslash", 248, true, nullptr},   {"Otilde", 213, true, nullptr},
    {"otilde", 245, true, nullptr}, {"Ouml", 214, true, nullptr},     {"ouml", 246, true, nullptr},
    {"quot", 34, false, nullptr},   {"raquo", 187, true, "\""},       {"rdquo", 8221, true, "\""},
    {"rsquo", 8217, true, "\""},    {"sbquo", 8218, true, "\""},      {"thinsp", 8201, true, " "},
    {"THORN", 222, false, nullptr}, {"thorn", 254, true, nullptr},    {"times", 215, false, "x"},
    {"Uacute", 218, true, nullptr}, {"uacute", 250, true, nullptr},   {"Ucirc", 219, true, nullptr},
    {"ucirc", 251, true, nullptr},  {"Ugrave", 217, true, nullptr},   {"ugrave", 249, true, nullptr},
    {"Uuml", 220, false, nullptr},  {"uuml", 252, true, nullptr},     {"Yacute", 221, true, nullptr},
    {"yacute", 253, true, nullptr},
};

// Rows by name and by numeric form. The numeric names are owned here; the
// deque keeps them in place while the map refers to them.
struct Index {
  // Owns the text of the numeric names that the keys of Rows view. A deque leaves its strings
  // where they are as it grows; a vector would move them on reallocation, and since names this
  // short are usually stored inside the string object itself, the keys would then view dead
  // storage.
  std::deque<std::string> NumericNames;
  // The keys are views, either of a row's own Name or of a string in NumericNames, and the values
  // point into the table. Moving an Index keeps both valid, but a copy would have numeric keys
  // that still view the strings of the Index it was copied from, so an Index is to be moved, not
  // copied.
  std::unordered_map<std::string_view, const EntityRow*> Rows;
};

// Walks the table once and gives each row one or two keys: its name, and its decimal form when the
// row has one. {"eacute", 233, true, ...} is found as "eacute" and as "#233", while {"amp", 38,
// false, ...} is found as "amp" only. The index keeps the addresses of the rows, so the table must
// outlive it; both callers pass constexpr arrays of static storage.
Index BuildIndex(std::span<const EntityRow> table) {
  Index index;
  // The loop variable has to be a reference to the table's element. With a copy, the pointers
  // stored below would refer to a local that is gone after each turn.
  for (const EntityRow& row : table) {
    // emplace leaves an existing key alone, so if two rows ever shared a name or a number, the
    // earlier one in the table would be found. A name longer than kLongestRowName in
    // character_references.cpp would be indexed here but not reached from there, because
    // ReadReference gives up at the ninth character of such a name.
    index.Rows.emplace(row.Name, &row);
    // A row without a numeric form is not reachable by number. DecodeCharacterReferences therefore
    // leaves "&#38;" as it stands, and XmlUnconditionText reads it only through DecodeNumeric,
    // when numeric references are asked for.
    if (row.HasNumericForm) {
      // Plain decimal without leading zeros, and this is the only numeric spelling indexed: "#233"
      // matches, "#0233" and "#xE9" do not.
      std::string numeric = std::to_string(row.CodePoint);
      // The key carries the "#" because ReadReference hands over everything between the "&" and
      // the end of the reference: "&#233;" arrives as "#233".
      numeric.insert(numeric.begin(), '#');
      // The string goes into the deque before its key is made, since the key must view the stored
      // string and not this local, which ends with the block.
      index.NumericNames.push_back(std::move(numeric));
      index.Rows.emplace(index.NumericNames.back(), &row);
    }
  }
  // The local is moved out or built directly in the caller's object; either way the strings stay
  // where the keys view them.
  return index;
}

// Exact match that tells upper from lower case, as the tables need: "Eacute" and "eacute" are
// different rows. An unknown name gives nullptr, and so does an empty one, which is what the "&"
// in "a & b" yields; the decoders then keep the "&" as text.
const EntityRow* Find(const Index& index, std::string_view name) {
  // The map is keyed by views, so no string is built for the lookup, and name has to live only for
  // the duration of the call.
  const auto it = index.Rows.find(name);
  // The pointer leads into the constexpr table and not into the map, so callers may keep it for as
  // long as the program runs.
  return it == index.Rows.end() ? nullptr : it->second;
}

}  // namespace

// A view of the static array in table order; nothing is copied and the caller owns nothing.
std::span<const EntityRow> RecordClassEntityTable() { return kRecordClassEntities; }
// This table holds a row marked Stays ("lt"), so code that walks it has to test that mark before
// using a row as a replacement.
std::span<const EntityRow> ModuleEntityTable() { return kModuleEntities; }

// Three cases in a fixed order: a row that stays, a row with a text of its own, and otherwise the
// character of its code point. For "eacute" the record-class row gives "e" followed by U+0301,
// while the module row has no text and gives U+00E9 from 233.
std::string EntityReplacement(const EntityRow& row) {
  // The empty result here means that there is no replacement, not that the reference is to be
  // removed. DecodeCharacterReferences tests Stays itself before it drops the reference from its
  // tail; without that test "&lt;" would vanish from the text.
  if (row.Stays) return std::string();
  // The test is for null and not for emptiness, so a row may have an empty text, which removes its
  // reference. Rows with code point 0, such as "apos", must have a text, or they would fall
  // through to the conversion of 0.
  if (row.Replacement != nullptr) return row.Replacement;
  return Utf8CharClass::UcsNumericToUtf8(row.CodePoint);
}

// Takes the name without "&" and ";". XmlUnconditionText asks here before it tries DecodeNumeric,
// so a number that belongs to a row gets that row's text even when other numeric references are
// not read: "&#8211;" becomes "-" either way.
const EntityRow* FindRecordClassEntity(std::string_view name) {
  // Built on the first call and kept until the program ends. The language runs this initialization
  // once even if several threads arrive together, and afterwards the index is only read.
  static const Index index = BuildIndex(kRecordClassEntities);
  return Find(index, name);
}

// The same lookup over the module table, with an index of its own because a name can have
// different rows in the two tables. A row that is found may be marked Stays, so a non-null result
// does not yet mean that the reference is replaced.
const EntityRow* FindModuleEntity(std::string_view name) {
  static const Index index = BuildIndex(kModuleEntities);
  return Find(index, name);
}

}  // namespace vellory

// Utf8CharClass::Utf8CharNorm: the comparison form of the current character,
// one rule per general category (the category read through the per-character
// cache), with the letter folding of the small-letter and capital tables.
#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding.h"
#include "text/unicode_tables.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// Character values of the characters the rules name (UTF-8 octets as one
// big-endian number).
constexpr int64_t kLeftAngleBracket = 0xE38088;   // U+3008
constexpr int64_t kRightAngleBracket = 0xE38089;  // U+3009
constexpr int64_t kNotSign = 0xC2AC;              // U+00AC
constexpr int64_t kPlusMinus = 0xC2B1;            // U+00B1
constexpr int64_t kLogicalOr = 0xE288A8;          // U+2228
constexpr int64_t kMusicSharp = 0xE299AF;         // U+266F
constexpr int64_t kPrimeModifier = 0xCAB9;        // U+02B9
constexpr int64_t kDoublePrimeModifier = 0xCABA;  // U+02BA
constexpr int64_t kCopyright = 0xC2A9;            // U+00A9
constexpr int64_t kRegistered = 0xC2AE;           // U+00AE
constexpr int64_t kSoundCopyright = 0xE28497;     // U+2117
constexpr int64_t kDegree = 0xC2B0;               // U+00B0
constexpr int64_t kInvertedExclamation = 0xC2A1;  // U+00A1
constexpr int64_t kInvertedQuestion = 0xC2BF;     // U+00BF
constexpr int64_t kMiddleDot = 0xC2B7;            // U+00B7
constexpr int64_t kSuperscriptOne = 0xC2B9;       // U+00B9
constexpr int64_t kSuperscriptTwo = 0xC2B2;       // U+00B2
constexpr int64_t kSuperscriptThree = 0xC2B3;     // U+00B3
constexpr int64_t kSuperscriptZero = 0xE281B0;    // U+2070
constexpr int64_t kSuperscriptFour = 0xE281B4;    // U+2074
constexpr int64_t kSuperscriptNine = 0xE281B9;    // U+2079
constexpr int64_t kSubscriptZero = 0xE28280;      // U+2080
constexpr int64_t kSubscriptNine = 0xE28289;      // U+2089
constexpr int64_t kScriptSmallL = 0xE28493;       // U+2113
constexpr int64_t kUnitSeparator = 0x1F;          // the subfield delimiter

std::string Blank() { return std::string(1, ' '); }

std::string NormPo(int64_t v, const std::string& own, std::string_view scheme) {
  switch (v) {
    case '!':
    case '"':
    case '%':
    case '*':
    case ',':
    case '.':
    case '/':
    case ':':
    case ';':
    case '?':
    case '\\':
    case kInvertedExclamation:
    case kInvertedQuestion: return Blank();
    case '\'':
    case kMiddleDot: return std::string();
    case '@': return scheme == "P" ? own : Blank();
    default: return own;  // "#", "&" and the rest of the category
  }
}

std::string NormSm(int64_t v, const std::string& own) {
  switch (v) {
    case '+': return own;
    case '|':
    case kLogicalOr: return std::string();
    case kMusicSharp: return own;
    default: return Blank();  // "<", "=", ">", "~", U+00AC, U+00B1 and the rest
  }
}

std::string NormZZ(int64_t v) {
  switch (v) {
    case kSuperscriptOne: return "1";
    case kSuperscriptTwo: return "2";
    case kSuperscriptThree: return "3";
    case kSuperscriptZero: return "0";
    case kScriptSmallL: return "L";
    case 0xE281BA:
    case 0xE281BB:
    case 0xE281BD:
    case 0xE281BE:  // U+207A, B, D, E
    case 0xE2828A:
    case 0xE2828B:
    case 0xE2828D:
    case 0xE2828E:  // U+208A, B, D, E
      return Blank();
    default: break;
  }
  if (v >= kSuperscriptFour && v <= kSuperscriptNine) {
    return std::string(1, static_cast<char>('4' + (v - kSuperscriptFour)));
  }
  if (v >= kSubscriptZero && v <= kSubscriptNine) {
    return std::string(1, static_cast<char>('0' + (v - kSubscriptZero)));
  }
  return std::string();  // U+00A0, ligatures, fullwidth forms, U+207C, ...
}

constexpr int Code(char a, char b) { return (static_cast<unsigned char>(a) << 8) | static_cast<unsigned char>(b); }

std::string NormOf(int64_t v, std::string_view category, std::string_view own, std::string_view sScheme,
                   char classScheme, int depth);

// The form of a letter that the folding tables remove (a precomposed letter
// such as U+1E6C, which the tables expect decomposed) or of a ligature or
// digraph (U+01C5, U+FB01): the forms of the characters it decomposes into,
// by the decomposition reading uses, or for a letter with a compatibility
// decomposition by that one. Only a decomposition into a
// letter followed by letters or marks is taken (a compatibility one of two
// characters at least), so the other characters the tables remove (a
// fullwidth letter, an ellipsis, a no-break space) stay removed. "" when
// there is none. The decompositions are short: nothing is allocated for
// them.
std::string ThroughDecomposition(int64_t v, std::string_view own, bool compatibility, std::string_view sScheme,
                                 char classScheme, int depth) {
  if (depth > 4) return std::string();
  std::string substituted;
  std::string_view parts;
  char32_t cp = 0;
  const bool decoded = !own.empty() && Utf8SequenceAt(own, 0, cp) == own.size();
  if (decoded && Utf8CharClass::SubstitutionOfCodePoint(static_cast<uint32_t>(cp), substituted)) {
    parts = substituted;
  } else if (compatibility && decoded && (cp < 0x2000 || cp >= 0xFB00)) {
    // Ligatures and digraphs of the alphabets, not the letterlike symbols,
    // numerals, enclosed and squared forms of U+2000 to U+33FF.
    parts = unicode::CompatibilityDecomposition(v);
  } else {
    return std::string();
  }
  // The characters of the decomposition, with their values and categories.
  struct Part {
    std::string_view Octets;
    int64_t Value = 0;
    std::string_view Category;
  };
  constexpr size_t kMostParts = 8;
  Part pieces[kMostParts];
  size_t count = 0;
  for (size_t i = 0; i < parts.size();) {
    char32_t c = 0;
    const size_t len = Utf8SequenceAt(parts, i, c);
    if (len == 0 || count == kMostParts) return std::string();
    Part& p = pieces[count++];
    p.Octets = parts.substr(i, len);
    p.Value = unicode::CharacterValue(p.Octets);
    p.Category = unicode::CategoryName(unicode::GeneralCategory(p.Value));
    i += len;
  }
  if (count == 0 || pieces[0].Category.empty() || pieces[0].Category[0] != 'L') return std::string();
  if (compatibility && count < 2) return std::string();
  for (size_t i = 0; i < count; ++i) {
    const std::string_view c = pieces[i].Category;
    // A part that decomposes again (U+01C5 gives U+017E) counts as a letter.
    if (c.empty() || (c[0] != 'L' && c[0] != 'M' && c != "ZZ")) return std::string();
  }
  std::string out;
  for (size_t i = 0; i < count; ++i)
    out += NormOf(pieces[i].Value, pieces[i].Category, pieces[i].Octets, sScheme, classScheme, depth + 1);
  return out;
}

std::string NormOf(int64_t v, std::string_view category, std::string_view ownOctets, std::string_view sScheme,
                   char classScheme, int depth) {
  if (category.size() != 2) return std::string();
  const std::string own(ownOctets);  // one character: held in place
  std::string_view folded;
  switch (Code(category[0], category[1])) {
    case Code('L', 'u'):
      if (!unicode::FoldCapitalLetter(v, folded)) return own;
      return folded.empty() ? ThroughDecomposition(v, own, false, sScheme, classScheme, depth) : std::string(folded);
    case Code('L', 'l'):
      if (unicode::FoldSmallLetter(v, folded) && !folded.empty()) return std::string(folded);
      return ThroughDecomposition(v, own, false, sScheme, classScheme, depth);
    case Code('L', 't'):
    case Code('L', 'o'):
    case Code('M', 'c'):
    case Code('M', 'e'):
    case Code('N', 'd'):
    case Code('N', 'l'):
    case Code('N', 'o'):
    case Code('P', 'i'):
    case Code('P', 'f'):
    case Code('Z', 'l'):
    case Code('Z', 'p'): return own;
    case Code('L', 'm'):
    case Code('M', 'n'):
    case Code('C', 'f'):
    case Code('C', 's'):
    case Code('C', 'o'): return std::string();
    case Code('P', 'c'): return v == '_' ? Blank() : own;
    case Code('P', 'd'): return v == '-' ? Blank() : own;
    case Code('P', 's'):
      if (v == '(' || v == '{' || v == kLeftAngleBracket) return Blank();
      return v == '[' ? std::string() : own;
    case Code('P', 'e'):
      if (v == ')' || v == '}' || v == kRightAngleBracket) return Blank();
      return v == ']' ? std::string() : own;
    case Code('P', 'o'): return NormPo(v, own, sScheme);
    case Code('S', 'm'): return NormSm(v, own);
    case Code('S', 'c'):
    case Code('Z', 's'): return Blank();
    case Code('S', 'k'):
      if (v == '^' || v == '`') return Blank();
      if (v == kPrimeModifier || v == kDoublePrimeModifier) return std::string();
      return own;
    case Code('S', 'o'):
      if (v == kCopyright || v == kRegistered || v == kSoundCopyright) return Blank();
      return v == kDegree ? std::string("0") : own;
    case Code('C', 'c'): return (v == kUnitSeparator && classScheme == 'P') ? own : std::string();
    case Code('Z', 'Z'): {
      std::string form = NormZZ(v);
      return form.empty() ? ThroughDecomposition(v, own, true, sScheme, classScheme, depth) : form;
    }
    default: return std::string();
  }
}

}  // namespace

std::string Utf8CharClass::Utf8CharNorm(std::string_view sScheme) const {
  EnsureCategory();
  return NormOf(value_, category_, utf8_, sScheme, scheme_, 0);
}

}  // namespace vellory

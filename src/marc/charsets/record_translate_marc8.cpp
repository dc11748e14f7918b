// UTF-8 field text to MARC-8. Each subfield is walked once from its start:
// every character is looked up in the MARC-8 tables, a combining mark waits
// in the mark buffer until the next base character (so that it is written
// before the base it follows in UTF-8), and the octets are gathered as runs
// of one set. The runs are then written out with the escape sequences they
// need, G0 and G1 tracked apart.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "marc/charsets/marc8_text.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/encoding.h"
#include "platform/yield_hook.h"
#include "text/marc8_tables.h"

namespace vellory {

namespace {

constexpr char kEscape = 0x1B;
constexpr char kDelimiter = 0x1F;

// The MARC-8 form of one code point in the variant of the output set.
struct Marc8Form {
  enum Kind { kOctets, kDropped, kNone } What = kNone;
  char Set = '1';
  bool Combining = false;
  uint8_t Length = 0;
  char Octets[3] = {};
};

Marc8Form FormOf(char32_t cp, char setOut) {
  Marc8Form f;
  if (cp < 0x80) {
    // The record and field ends, the delimiter and printable ASCII stand
    // for themselves; the other controls have no MARC-8 form (an escape
    // kept would designate a set).
    if (cp >= 0x1D && cp <= 0x7E) {
      f.What = Marc8Form::kOctets;
      f.Length = 1;
      f.Octets[0] = static_cast<char>(cp);
    }
    return f;
  }
  if (cp == 0x200E || cp == 0x200F) {
    // MARC-8 has no direction marks.
    f.What = Marc8Form::kDropped;
    return f;
  }
  const marc8::ToMarc8Entry* hit = nullptr;
  if (setOut == 'V') {
    hit = marc8::FindToMarc8(marc8::kToMarc8VariantV, cp);
    // "V" reads C7 and C8 as superscript seven and eight, so the sharp s
    // and the euro sign, which MARC-8 writes there, have no form in it.
    if (hit == nullptr && (cp == 0x00DF || cp == 0x20AC)) return f;
  } else if (setOut == 'O') {
    hit = marc8::FindToMarc8(marc8::kToMarc8VariantO, cp);
  }
  if (hit == nullptr) hit = marc8::FindToMarc8(marc8::kToMarc8Main, cp);
  if (hit != nullptr) {
    f.What = Marc8Form::kOctets;
    f.Set = hit->Set;
    if (hit->Octet > 0x7F && hit->Set == '6') f.Set = ':';
    if (hit->Octet > 0x7F && hit->Set == '7') f.Set = ';';
    f.Combining = hit->Combining;
    f.Length = 1;
    f.Octets[0] = static_cast<char>(hit->Octet);
    return f;
  }
  if (cp >= 0x800) {
    if (const marc8::EaccEntry* e = marc8::FindEaccByCodePoint(cp)) {
      f.What = Marc8Form::kOctets;
      f.Set = '9';
      f.Length = 3;
      f.Octets[0] = static_cast<char>(e->Eacc >> 16);
      f.Octets[1] = static_cast<char>((e->Eacc >> 8) & 0xFF);
      f.Octets[2] = static_cast<char>(e->Eacc & 0xFF);
    }
  }
  return f;
}

// "&#x", the code point in lower-case hex with at least four digits, ";".
void AppendReference(std::string& out, char32_t cp) {
  static constexpr char kHex[] = "0123456789abcdef";
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kHex[cp & 15];
    cp >>= 4;
  } while (cp != 0);
  while (n < 4) digits[n++] = '0';
  out += "&#x";
  while (n > 0) out.push_back(digits[--n]);
  out.push_back(';');
}

// Whether the "&" at `at` begins a character reference in the MARC-8
// text: the marks that follow it are written before it and what MARC-8
// drops is not written, so a reader meets the "&" right before the text
// that follows those.
bool BeginsReferenceAsWritten(std::string_view text, size_t at, char setOut) {
  size_t next = at + 1;
  for (char32_t cp = 0; next < text.size();) {
    const size_t len = Utf8SequenceAt(text, next, cp);
    const Marc8Form f = len > 0 ? FormOf(cp, setOut) : Marc8Form{};
    if (f.What != Marc8Form::kDropped && !(f.What == Marc8Form::kOctets && f.Combining)) break;
    next += len;
  }
  char32_t named = 0;
  if (next == at + 1) return marc8::ParseNumericReference(text, at, named) > 0;
  const std::string joined = "&" + std::string(text.substr(next));
  return marc8::ParseNumericReference(joined, 0, named) > 0;
}

bool IsScriptSet(char set) { return set >= '5' && set <= ';'; }

// The script a set writes, for the runs that may be folded: Hebrew,
// Cyrillic (basic and extended) or Arabic (basic and extended); 0 for any
// other.
char ScriptGroup(char set) {
  switch (set) {
    case '5': return '5';
    case '6':
    case ':': return '6';
    case '7':
    case ';': return '7';
    default: return 0;
  }
}

// The designation of G0 for a set, and of G1.
std::string_view G0Designation(char set) {
  switch (set) {
    case '2': return "g";
    case '3': return "b";
    case '4': return "p";
    case '5': return "(2";
    case '6': return "(N";
    case '7': return "(3";
    case '8': return "(S";
    case '9': return "$1";
    default: return "(B";
  }
}

std::string_view G1Designation(char set) {
  switch (set) {
    case ':': return ")Q";
    case ';': return ")4";
    default: return ")!E";
  }
}

// The G1 that a reader which gives each new G0 its usual companion takes
// after a designation of G0: extended Cyrillic beside Cyrillic, extended
// Arabic beside Arabic, extended Latin beside every other set.
char CompanionOf(char g0) {
  if (g0 == '6') return ':';
  if (g0 == '7') return ';';
  return '1';
}

// The script part of $6 for a set: the script's designation.
std::string_view ScriptCode(char set) {
  switch (set) {
    case '5': return "(2";
    case '6':
    case ':': return "(N";
    case '7':
    case ';': return "(3";
    case '8': return "(S";
    case '9': return "$1";
    default: return std::string_view();
  }
}

// Adds the set number to a blank-separated set list unless it holds it.
void NoteSet(std::string& setList, char set) {
  const char token[3] = {' ', set, ' '};
  if (setList.find(std::string_view(token, 3)) == std::string::npos) setList.append(token, 3);
}

// Lists a character that MARC-8 has no code for, written as a reference:
// the field's tag, the character's 1-based position and its octets.
void ListReference(std::vector<Utf8MarcRecordClass::TranslationFailure>& failures, std::string_view tag,
                   size_t position, std::string_view octets) {
  Utf8MarcRecordClass::TranslationFailure& failure = failures.emplace_back();
  failure.Tag.assign(tag);
  failure.Position = static_cast<int64_t>(position) + 1;
  failure.Octets.assign(octets);
  failure.WrittenAsReference = true;
}

}  // namespace

void Utf8MarcRecordClass::AppendMarc8Run(char set, std::string_view octets) {
  if (!marc8Runs_.empty() && marc8Runs_.back().Set == set) {
    marc8Runs_.back().End += static_cast<uint32_t>(octets.size());
  } else {
    const uint32_t at = static_cast<uint32_t>(runOctets_.size());
    marc8Runs_.push_back({set, at, at + static_cast<uint32_t>(octets.size())});
  }
  runOctets_.append(octets);
}

void Utf8MarcRecordClass::EmitMarc8Cluster(bool& haveBase) {
  if (combiningMarkCount_ > 0) {
    heldMarks_.clear();
    FlushCombiningMarksInto(heldMarks_);
    for (size_t k = 0; k + 1 < heldMarks_.size(); k += 2)
      AppendMarc8Run(heldMarks_[k + 1], std::string_view(heldMarks_).substr(k, 1));
  }
  if (haveBase) AppendMarc8Run(heldBaseSet_, heldBase_);
  haveBase = false;
}

bool Utf8MarcRecordClass::WriteMarc8Runs(std::string_view text, size_t begin, size_t end, std::string_view tag,
                                         std::string& setList, char& script) {
  marc8Runs_.clear();
  runOctets_.clear();
  ResetCombiningMarks();
  const char setOut = characterSetOut_.empty() ? 'M' : characterSetOut_[0];
  bool haveBase = false;
  bool referenced = false;
  size_t i = begin;
  while (i < end) {
    const unsigned char u = static_cast<unsigned char>(text[i]);
    // Printable ASCII but "&" is the same in MARC-8: a run of it is copied
    // whole, its last character held back for the marks that may follow.
    if (u >= 0x20 && u < 0x7F && u != '&') {
      size_t j = i + 1;
      while (j < end && static_cast<unsigned char>(text[j]) >= 0x20 && static_cast<unsigned char>(text[j]) < 0x7F &&
             text[j] != '&')
        ++j;
      EmitMarc8Cluster(haveBase);
      if (j - i > 1) AppendMarc8Run('1', text.substr(i, j - i - 1));
      heldBase_.assign(1, text[j - 1]);
      heldBaseSet_ = '1';
      haveBase = true;
      i = j;
      continue;
    }
    char32_t cp = 0;
    size_t len = Utf8SequenceAt(text, i, cp);
    bool wellFormed = len > 0;
    if (!wellFormed) {
      // An octet that starts no well-formed sequence stands for a character
      // that cannot be known.
      len = 1;
      cp = 0xFFFD;
    }
    if (u == '&') {
      // A "&" that would be read as the start of a character reference is
      // written as one itself, so that the text stays text.
      EmitMarc8Cluster(haveBase);
      heldBase_.clear();
      if (BeginsReferenceAsWritten(text.substr(0, end), i, setOut))
        AppendReference(heldBase_, '&');
      else
        heldBase_.assign(1, '&');
      heldBaseSet_ = '1';
      haveBase = true;
      ++i;
      continue;
    }
    const Marc8Form f = wellFormed ? FormOf(cp, setOut) : Marc8Form{};
    if (f.What == Marc8Form::kDropped) {
      i += len;
      continue;
    }
    if (cp == 0x031B && haveBase && combiningMarkCount_ == 0 && heldBaseSet_ == '1' && heldBase_.size() == 1) {
      // MARC-8 has no horn to combine, only the letters that carry it:
      // written so, the horn of a decomposed text is kept.
      const char32_t withHorn = heldBase_[0] == 'O'   ? 0x01A0
                                : heldBase_[0] == 'o' ? 0x01A1
                                : heldBase_[0] == 'U' ? 0x01AF
                                : heldBase_[0] == 'u' ? 0x01B0
                                                      : 0;
      const Marc8Form h = withHorn != 0 ? FormOf(withHorn, setOut) : Marc8Form{};
      if (h.What == Marc8Form::kOctets && h.Set == '1' && !h.Combining) {
        heldBase_.assign(h.Octets, h.Length);
        i += len;
        continue;
      }
    }
    if (f.What == Marc8Form::kOctets && f.Combining) {
      // The mark and its set, in the order they stand, ordered by class
      // when the base is written.
      const char held[2] = {f.Octets[0], f.Set};
      PushCombiningMarkWithClass(std::string_view(held, 2), Utf8MarkClass(cp, text.substr(i, len)));
      if (IsScriptSet(f.Set)) {
        NoteSet(setList, f.Set);
        if (script == 0) script = f.Set;
      }
      i += len;
      continue;
    }
    // A base character: the one before it is written with its marks.
    EmitMarc8Cluster(haveBase);
    heldBase_.clear();
    if (f.What == Marc8Form::kOctets) {
      heldBase_.assign(f.Octets, f.Length);
      heldBaseSet_ = f.Set;
      if (IsScriptSet(f.Set)) {
        NoteSet(setList, f.Set);
        if (script == 0) script = f.Set;
      }
    } else {
      // No MARC-8 form: a reference, which a reader takes as a letter, so
      // the marks that follow the character stay on it.
      AppendReference(heldBase_, cp);
      heldBaseSet_ = '1';
      referenced = true;
      ListReference(translationFailures_, tag, i, text.substr(i, len));
    }
    haveBase = true;
    i += len;
  }
  EmitMarc8Cluster(haveBase);
  return referenced;
}

void Utf8MarcRecordClass::ClassifyEscapeBytes(std::string_view sText, bool& bHasA, bool& bHasB, bool& bHasC) {
  bHasA = bHasB = bHasC = false;
  for (const char c : sText) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u <= 47)
      bHasA = true;
    else if (u >= 48 && u <= 63)
      bHasB = true;
    else
      bHasC = true;
  }
}

void Utf8MarcRecordClass::ResegmentMarc8ScriptEscapes() {
  // The script of the last run written that is not a folded Latin run; 0
  // when none, or when the last one was Latin.
  char previous = 0;
  for (size_t k = 0; k < marc8Runs_.size(); ++k) {
    const size_t n = marc8Runs_.size();
    Marc8Run& run = marc8Runs_[k];
    if (run.Set != '1') {
      previous = ScriptGroup(run.Set);
      continue;
    }
    const bool last = k + 1 == n;
    if (previous == 0 || (!last && ScriptGroup(marc8Runs_[k + 1].Set) != previous)) {
      previous = 0;
      continue;
    }
    const std::string_view octets = std::string_view(runOctets_).substr(run.Begin, run.End - run.Begin);
    bool a = false, b = false, c = false;
    ClassifyEscapeBytes(octets, a, b, c);
    if (c) {
      previous = 0;
      continue;
    }
    if (previous == '5' || previous == '6') {
      // Hebrew reads the quotation mark, the apostrophe and the hyphen as
      // gershayim, geresh and maqaf: a run holding them stays Latin.
      if (previous == '5' && octets.find_first_of("\"'-") != std::string_view::npos) {
        previous = 0;
        continue;
      }
      run.Set = previous;
      continue;
    }
    // Arabic has its own comma, semicolon, question mark, percent sign and
    // digits: a lone one of the four signs stays Latin, and so do digits,
    // the blanks and signs around them joining the Arabic runs.
    if (octets == "," || octets == ";" || octets == "?" || octets == "%" || !a) {
      previous = 0;
      continue;
    }
    const size_t firstDigit = octets.find_first_of("0123456789");
    if (!b || firstDigit == std::string_view::npos) {
      run.Set = '7';
      continue;
    }
    // Split: what stands before the first digit joins the Arabic run
    // before, what follows the last digit the Arabic run after.
    const size_t lastDigit = octets.find_last_of("0123456789");
    const uint32_t digitsBegin = run.Begin + static_cast<uint32_t>(firstDigit);
    const uint32_t digitsEnd = last ? run.End : run.Begin + static_cast<uint32_t>(lastDigit) + 1;
    const Marc8Run before{'7', run.Begin, digitsBegin}, digits{'1', digitsBegin, digitsEnd},
        after{'7', digitsEnd, run.End};
    size_t at = k;
    if (before.End > before.Begin) {
      marc8Runs_[at] = before;
      marc8Runs_.insert(marc8Runs_.begin() + static_cast<std::ptrdiff_t>(++at), digits);
    } else {
      marc8Runs_[at] = digits;
    }
    if (after.End > after.Begin) marc8Runs_.insert(marc8Runs_.begin() + static_cast<std::ptrdiff_t>(at + 1), after);
    // The digits are the Latin run written last; the loop goes on after them.
    k = at;
    previous = 0;
  }
}

void Utf8MarcRecordClass::EmitMarc8Runs(bool is880, std::string& out) const {
  // G0 as designated; G1 as designated by ")" alone, and as a reader that
  // gives each new G0 its companion G1 holds it. A G1 octet is written only
  // where both readings agree.
  char g0 = '1', g1 = '1', g1Companion = '1';
  bool designatedByParenthesis = false;
  auto designateG0 = [&](char set) {
    const std::string_view d = G0Designation(set);
    out.push_back(kEscape);
    out += d;
    g0 = set;
    g1Companion = CompanionOf(set);
    if (d[0] == '(' || d[0] == '$') designatedByParenthesis = true;
  };
  auto designateG1 = [&](char set) {
    out.push_back(kEscape);
    out += G1Designation(set);
    g1 = g1Companion = set;
  };
  const std::string_view octets = runOctets_;
  for (const Marc8Run& run : marc8Runs_) {
    const char set = run.Set;
    if (set == '9') {
      if (g0 != '9') designateG0('9');
      out.append(octets.data() + run.Begin, run.End - run.Begin);
      continue;
    }
    const char g1Set = set == '1' || set == ':' || set == ';' ? set : '1';
    uint32_t k = run.Begin;
    while (k < run.End) {
      const unsigned char o = static_cast<unsigned char>(octets[k]);
      if (o < 0x80) {
        if (g0 != set) designateG0(set);
        // The octets of this half, copied together.
        uint32_t j = k + 1;
        while (j < run.End && static_cast<unsigned char>(octets[j]) < 0x80) ++j;
        out.append(octets.data() + k, j - k);
        k = j;
      } else {
        // An East Asian G0 reads octets of both halves.
        if (g0 == '9') designateG0('1');
        if (g1 != g1Set || g1Companion != g1Set) designateG1(g1Set);
        uint32_t j = k + 1;
        while (j < run.End && static_cast<unsigned char>(octets[j]) >= 0x80) ++j;
        out.append(octets.data() + k, j - k);
        k = j;
      }
    }
  }
  if (g0 != '1') {
    out.push_back(kEscape);
    out += is880 || designatedByParenthesis ? "(B" : "s";
    g1Companion = '1';
  }
  if (g1 != '1' || g1Companion != '1') {
    out.push_back(kEscape);
    out += ")!E";
  }
}

void Utf8MarcRecordClass::TranslateUtf82MarcOneField(std::string& sMarc8CharacterSetCodes, std::string_view sTag,
                                                     std::string& sText, bool& bChanged, bool& bError) {
  if (!gatherTranslationFailures_) translationFailures_.clear();
  std::string& out = marc8Out_;
  out.clear();
  out.reserve(sText.size() + 16);
  const bool is880 = sTag == "880";
  const std::string_view text = sText;
  const size_t n = text.size();
  char script = 0;
  bool referenced = false;
  size_t i = 0;
  while (i < n) {
    if (text[i] == kDelimiter) {
      // The delimiter and the subfield code stand as they are, a barrier the
      // marks of the text after them do not cross.
      out.push_back(kDelimiter);
      ++i;
      if (i < n && text[i] != kDelimiter) {
        char32_t cp = 0;
        size_t len = Utf8SequenceAt(text, i, cp);
        if (len == 1) {
          out.push_back(text[i]);
        } else {
          // A code outside ASCII: its Latin octet, or a reference.
          const Marc8Form f = len > 0 ? FormOf(cp, characterSetOut_.empty() ? 'M' : characterSetOut_[0]) : Marc8Form{};
          if (len == 0) {
            len = 1;
            cp = 0xFFFD;
          }
          if (f.What == Marc8Form::kOctets && f.Set == '1' && !f.Combining) {
            out.push_back(f.Octets[0]);
          } else {
            AppendReference(out, cp);
            referenced = true;
            ListReference(translationFailures_, sTag, i, text.substr(i, len));
          }
        }
        i += len;
      }
    }
    size_t end = text.find(kDelimiter, i);
    if (end == std::string_view::npos) end = n;
    if (end > i) {
      if (WriteMarc8Runs(text, i, end, sTag, sMarc8CharacterSetCodes, script)) referenced = true;
      if (is880) ResegmentMarc8ScriptEscapes();
      EmitMarc8Runs(is880, out);
    }
    i = end;
  }

  if (is880 && script != 0) {
    // The script part of $6: the linkage as it stands, "/", the script's
    // designation and, for Hebrew and Arabic, "/r".
    const size_t six = out.find(
        "\x1F"
        "6");
    if (six != std::string::npos) {
      const size_t from = six + 2;
      size_t to = out.find(kDelimiter, from);
      if (to == std::string::npos) to = out.size();
      size_t keep = to;
      if (to > from) {
        const size_t slash = out.find('/', from + 1);
        if (slash != std::string::npos && slash < to) keep = slash;
      }
      const std::string_view code = ScriptCode(script);
      std::string part = "/";
      part += code;
      if (code == "(3" || code == "(2") part += "/r";
      out.replace(keep, to - keep, part);
    }
  }
  if (referenced) bError = true;
  if (out != sText) {
    sText.assign(out);
    bChanged = true;
  }
}

std::string Utf8MarcRecordClass::ScriptListToEscapeCodes(std::string_view sList, std::string_view sSeparator) {
  std::string result;
  size_t i = 0;
  while (i < sList.size()) {
    size_t blank = sList.find(' ', i);
    if (blank == std::string_view::npos) blank = sList.size();
    const std::string_view token = sList.substr(i, blank - i);
    i = blank + 1;
    YieldToUi();
    std::string_view designation;
    if (token.size() == 1) {
      switch (token[0]) {
        case '5': designation = "(2"; break;
        case '6': designation = "(N"; break;
        case ':': designation = ")Q"; break;
        case '7': designation = "(3"; break;
        case ';': designation = ")4"; break;
        case '8': designation = "(S"; break;
        case '9': designation = "$1"; break;
        default: break;
      }
    } else if (token.size() == 2) {
      designation = token;
    }
    if (designation.empty()) continue;
    result += sSeparator;
    result += designation;
  }
  return result;
}

bool Utf8MarcRecordClass::Utf8TextContainsOnlyMarc8Characters(std::string_view sIn) {
  Utf8CharClass& c = CharClass();
  size_t i = 0;
  do {
    c.Utf8Char(sIn.substr(i));
    const std::string category = c.Utf8CharCategoryMarc8();
    if (category != "1" && category != "3") return false;
    i += static_cast<size_t>(std::max<int64_t>(1, c.Utf8CharOctets(sIn.substr(i))));
  } while (i < sIn.size());
  return true;
}

}  // namespace vellory

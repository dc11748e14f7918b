// The XML output frame (XMLRecordOut) and the text members every form's
// writer builds its elements with.
#include "marc/xml/xml_output.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_text.h"
#include "platform/ascii.h"
#include "platform/encoding.h"

namespace vellory {

namespace {

// Runs a form's writer over a record and hands back the finished text, either as a whole document
// or as one element appended to a collection. Both entry points choose the writer by form and
// record format, guard the cursor while it runs, and add up the replaced characters from two
// counters: the record's own and the context's. The element builders below read at the record's
// cursor or wrap text they are given; XmlElementFromSubfields leaves the cursor moved, which is
// why the guard is needed.
bool IsBibliographicFormat(char f) {
  return f == 'B' || f == 'D' || f == 'F' || f == 'M' || f == 'P' || f == 'S' || f == 'U';
}

// Puts the field and subfield cursor back as they were at entry when it
// goes out of scope, unless dismissed (a writer that refused the record
// has moved nothing).
class CursorRestore {
 public:
  explicit CursorRestore(Utf8MarcRecordClass& record)
      : record_(record), field_(record.FldPointer()), subfield_(record.SfdPointer()) {}
  // A copy would put the cursor back a second time, at a moment nobody chose.
  CursorRestore(const CursorRestore&) = delete;
  CursorRestore& operator=(const CursorRestore&) = delete;
  ~CursorRestore() {
    if (dismissed_) return;
    record_.FldPointer(field_);
    record_.SfdPointer(subfield_);
  }
  void Dismiss() { dismissed_ = true; }

 private:
  Utf8MarcRecordClass& record_;
  int64_t field_;
  int64_t subfield_;
  bool dismissed_ = false;
};

}  // namespace

char Utf8MarcRecordClass::RecordTextCharacterSet() const {
  // Text kept unconverted is still in the set it was read in; otherwise it is in the output set.
  // An empty set name counts as UTF-8, 'U'.
  const std::string& set = readKeptUnconverted_ ? currentCharacterSet_ : characterSetOut_;
  return set.empty() ? 'U' : set[0];
}

std::string Utf8MarcRecordClass::XMLRecordOut(int32_t sForm) {
  if (sForm < XmlOutMarcXml || sForm > XmlOutModsDigital) return std::string();
  xmlReplacedCharacters_ = 0;
  std::string document;
  XmlWriterContext c{*this, document};
  c.DigitalCollection = sForm == XmlOutModsDigital;
  // '?' matches no format, so a record without one is refused by every case below except MARCXML,
  // whose writer is called whatever the format.
  const char format = MarcRecordFormat().empty() ? '?' : MarcRecordFormat()[0];
  bool written = false;
  {
    CursorRestore restore(*this);
    switch (sForm) {
      case XmlOutMarcXml: written = WriteMarcXmlDocument(c); break;
      case XmlOutMods:
      case XmlOutMads:
      case XmlOutModsDigital:
        // The record's format outweighs the form here: an authority record asked for as MODS comes
        // out as MADS, and a bibliographic one asked for as MADS comes out as MODS.
        written = format == 'A' ? WriteMadsDocument(c) : IsBibliographicFormat(format) && WriteModsDocument(c);
        break;
      case XmlOutDublinCoreRdf: written = IsBibliographicFormat(format) && WriteDublinCoreRdfDocument(c); break;
      case XmlOutOaiDublinCore: written = IsBibliographicFormat(format) && WriteOaiDublinCoreDocument(c); break;
      default: break;
    }
    if (!written) restore.Dismiss();
  }
  xmlReplacedCharacters_ += c.Replaced;
  if (!written) return std::string();
  // The display forms show a superscript zero as the degree sign it most
  // often stands for; MARCXML keeps the record's own character.
  if (sForm != XmlOutMarcXml) ReplaceSuperscriptZeroByDegree(document);
  return document;
}

bool AppendXmlCollectionRecord(Utf8MarcRecordClass& record, int32_t form, std::string& out, int64_t& replaced) {
  const char format = record.MarcRecordFormat().empty() ? '?' : record.MarcRecordFormat()[0];
  // The element is built apart from `out`, so a refusal leaves `out` alone and the superscript
  // replacement below touches this record only. The buffer keeps its capacity from record to
  // record.
  thread_local std::string element;
  element.clear();
  XmlWriterContext c{record, element};
  c.RecordOnly = true;
  c.DigitalCollection = form == XmlOutModsDigital;
  const int64_t before = record.XmlReplacedCharacters();
  bool written = false;
  {
    CursorRestore restore(record);
    // Stricter than XMLRecordOut: the records share one collection head, so a form takes only the
    // format that belongs under it.
    if (form == XmlOutMads)
      written = format == 'A' && WriteMadsDocument(c);
    else if (form == XmlOutMods || form == XmlOutModsDigital)
      written = IsBibliographicFormat(format) && WriteModsDocument(c);
    if (!written) restore.Dismiss();
  }
  // The record's counter is not reset here, so only its growth counts. With 5 before, 7 after and
  // 1 in the context, `replaced` rises by 3.
  replaced += record.XmlReplacedCharacters() - before + c.Replaced;
  if (!written) return false;
  ReplaceSuperscriptZeroByDegree(element);
  out.append(element);
  return true;
}

// Nothing is escaped here; a value taken from the record must pass through XmlAttributeText first.
std::string Utf8MarcRecordClass::AddQuotes(std::string_view sInputString) const {
  std::string out;
  out.reserve(sInputString.size() + 2 * quoteChar_.size());
  out.append(quoteChar_).append(sInputString).append(quoteChar_);
  return out;
}

std::string Utf8MarcRecordClass::XmlTags(std::string_view sTag, std::string_view sText) const {
  // The end tag must not repeat attributes, so the name stops at the first blank; without a blank,
  // the whole tag is the name.
  const std::string_view name = sTag.substr(0, sTag.find(' '));
  std::string out;
  out.reserve(sTag.size() + sText.size() + name.size() + 5);
  out.push_back('<');
  out.append(sTag).push_back('>');
  out.append(sText).append("</").append(name).push_back('>');
  return out;
}

std::string Utf8MarcRecordClass::XmlConditionText(std::string_view sText) {
  std::string out;
  out.reserve(sText.size() + sText.size() / 8 + 8);
  std::string scratch;
  AppendXmlRecordText(out, sText, *this, scratch, xmlReplacedCharacters_);
  return out;
}

std::string Utf8MarcRecordClass::XmlAttributeText(std::string_view sText) {
  std::string out;
  out.reserve(sText.size() + sText.size() / 8 + 8);
  std::string scratch;
  AppendXmlRecordAttribute(out, sText, *this, scratch, xmlReplacedCharacters_);
  return out;
}

namespace {

bool HoldsLowerCaseLetter(std::string_view s) {
  for (const char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

// The separator a code list gives the code: what follows the code's first
// occurrence, up to the next lower-case letter.
std::string_view SeparatorOfCode(std::string_view list, size_t at) {
  // In the list "a, b: " code a gives ", " and code b gives ": ".
  size_t end = at + 1;
  while (end < list.size() && !(list[end] >= 'a' && list[end] <= 'z')) ++end;
  return list.substr(at + 1, end - at - 1);
}

}  // namespace

std::string Utf8MarcRecordClass::XmlElementFromSubfields(std::string_view sElementPath, int64_t iNonSortLength,
                                                         std::string_view sSubfieldCodes, std::string_view sStopCodes,
                                                         std::string_view sSeparators, bool bTrimTitlePunctuation,
                                                         bool bOmitDisplayLabel) {
  // A lower-case letter marks sSeparators as a list of codes with their separators; without one,
  // the whole text is the separator.
  const bool codeList = HoldsLowerCaseLetter(sSeparators);
  std::string_view path = sElementPath;
  if (!path.empty() && path.front() == '<') path.remove_prefix(1);
  if (!path.empty() && path.back() == '>') path.remove_suffix(1);

  // Working texts kept from call to call (a document calls this for most of
  // its elements), so a call allocates only the element it returns.
  thread_local std::string closing, collected, nonSort, label, scratch;
  // These still hold the previous call's text; a leftover nonSort or label would end up in this
  // element.
  closing.clear();
  collected.clear();
  nonSort.clear();
  label.clear();

  // The end tags, innermost step first.
  for (size_t end = path.size(); !path.empty();) {
    // For "subject><topic" the first pass finds the join at 7 and closes topic, the second closes
    // subject. The test on `end` keeps end - 2 from wrapping below zero.
    const size_t join = end < 2 ? std::string_view::npos : path.rfind("><", end - 2);
    const size_t from = join == std::string_view::npos ? 0 : join + 2;
    const std::string_view step = path.substr(from, end - from);
    closing.append("</").append(step.substr(0, step.find(' '))).push_back('>');
    if (join == std::string_view::npos) break;
    end = join;
  }

  const bool inOctets = !utf8Mode_;
  // The subfields are read where they lie: no copy of a code or text is
  // made for a subfield passed over.
  const auto current = [this]() -> const SubfieldEntry* {
    return sfdAtTop_ ? nullptr : store_.Subfield(fldPointer_, sfdPointer_);
  };
  while (true) {
    const SubfieldEntry* here = current();
    const std::string_view code = here == nullptr ? std::string_view() : std::string_view(here->Code);
    // An empty code must be ruled out first, since find reports an empty text as present in any
    // list.
    if (!code.empty() && sSubfieldCodes.find(code) != std::string_view::npos) {
      std::string_view text = here->Text;
      label.clear();
      const size_t tab = text.find('\t');
      // A tab parts the text from its display label. The label is cut off the text even when it is
      // not to be written.
      if (tab != std::string_view::npos) {
        if (!bOmitDisplayLabel)
          label.assign(" displayLabel=").append(AddQuotes(XmlAttributeText(text.substr(tab + 1))));
        text = text.substr(0, tab);
      }
      std::string_view separator = sSeparators;
      const size_t at = sSeparators.find(code);
      if (at != std::string_view::npos) {
        separator = SeparatorOfCode(sSeparators, at);
      } else if (codeList) {
        separator = " ";
      }
      // Only the first subfield taken gives up its non-sorting part: "The cat" with length 4
      // leaves "The " in nonSort and "cat" in the text. Setting the length to 0 ends it.
      if (iNonSortLength > 0) {
        size_t cut = 0;
        for (int64_t k = 0; k < iNonSortLength && cut < text.size(); ++k) {
          cut += inOctets ? 1 : Utf8LeadOctets(static_cast<unsigned char>(text[cut]));
        }
        // A sequence cut short at the end of the text can carry `cut` past it, and remove_prefix
        // must not go beyond the size.
        if (cut > text.size()) cut = text.size();
        nonSort.assign(text.substr(0, cut));
        text.remove_prefix(cut);
        iNonSortLength = 0;
      }
      if (collected.empty()) {
        collected.assign(text);
      } else {
        collected.append(separator).append(text);
      }
    }
    // Stop codes are tested only after a move, so the subfield the call starts on may itself be a
    // stop code. On a stop the cursor steps back to the last subfield before it.
    if (!SfdMoveNext(true)) break;
    const SubfieldEntry* next = current();
    if (next != nullptr && !next->Code.empty() && sStopCodes.find(next->Code) != std::string_view::npos) {
      SfdMovePrev(true);
      break;
    }
  }
  if (collected.empty()) return std::string();
  // Only a path that is exactly title or subTitle is trimmed, and by one mark: "History /" becomes
  // "History".
  if (bTrimTitlePunctuation && (path == "title" || path == "subTitle") &&
      (collected.back() == ':' || collected.back() == '/')) {
    collected.pop_back();
    TrimBlanksInPlace(collected);
  }
  std::string out;
  out.reserve(collected.size() + collected.size() / 8 + nonSort.size() + 2 * path.size() + label.size() + 32);
  if (path.empty()) {
    AppendXmlRecordText(out, collected, *this, scratch, xmlReplacedCharacters_);
    return out;
  }
  if (!nonSort.empty()) {
    out.append("<nonSort>");
    AppendXmlRecordText(out, nonSort, *this, scratch, xmlReplacedCharacters_);
    out.append("</nonSort>");
  }
  out.push_back('<');
  out.append(path).append(label).push_back('>');
  AppendXmlRecordText(out, collected, *this, scratch, xmlReplacedCharacters_);
  out.append(closing);
  return out;
}

}  // namespace vellory

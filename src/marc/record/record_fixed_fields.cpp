// Fixed fields 006, 007 and 008 by position, the default 008 of a format,
// and the linking and control subfields ($6, $w).
#include <cctype>
#include <string>
#include <string_view>

#include "marc/record_internal.h"
#include "marc/utf8_marc_record_class.h"
#include "platform/clock.h"

namespace vellory {

namespace {
// Reads and patches fixed-length text by octet position, counted from 0, and takes apart the
// subfields that link or qualify a field. Get008Value goes straight to the record's 008, while
// GetFixedField, ChangeFixedField, FldTagTrue and FldFormerHeading work on the field at
// fldPointer_, so the caller must make the right field current first. ChangeFixedField gives an
// empty field a default body before it writes into it. Default008 and IdentifySubfield6Pieces
// build their answers from their arguments and leave the record alone.
bool IsFixedTag(std::string_view tag) { return tag == "006" || tag == "007" || tag == "008"; }

// Builds the starting text of an empty 007. A one-character value is taken as the category code
// and picks the length, so "c" gives 14 blanks and "m" gives 17 blanks and 6 bars, 23 in all; an
// unlisted code or a longer value gives 14 blanks.
std::string Initial007(std::string_view value) {
  static constexpr std::pair<char, int> kLengths[] = {{'a', 8},  {'c', 14}, {'d', 6},  {'f', 10}, {'g', 9},
                                                      {'h', 13}, {'k', 6},  {'m', 23}, {'o', 2},  {'q', 2},
                                                      {'r', 11}, {'s', 14}, {'t', 2},  {'v', 9},  {'z', 2}};
  if (value.size() == 1) {
    for (const auto& [c, n] : kLengths) {
      if (value[0] != c) continue;
      if (c == 'm') return std::string(17, ' ') + std::string(6, '|');
      return std::string(static_cast<size_t>(n), ' ');
    }
  }
  return std::string(14, ' ');
}
}  // namespace

// The outcomes differ: a range beyond 40 octets or a missing 008 gives an empty string, an 008
// without a subfield entry gives blanks of the asked length, and a text that ends early gives what
// it has. Position 37 with length 3 passes; 38 with 3 makes 41 and does not.
std::string Utf8MarcRecordClass::Get008Value(int64_t Marc008Position, int64_t Marc008Length) const {
  if (Marc008Position + Marc008Length > 40 || Marc008Position < 0 || Marc008Length <= 0) return std::string();
  const FieldEntry* f = store_.Field(store_.Field008Index());
  if (f == nullptr) return std::string();
  const SubfieldEntry* s = store_.Subfield(store_.Field008Index(), f->FirstSubfield);
  if (s == nullptr) return std::string(static_cast<size_t>(Marc008Length), ' ');
  if (static_cast<size_t>(Marc008Position) >= s->Text.size()) return std::string();
  return s->Text.substr(static_cast<size_t>(Marc008Position), static_cast<size_t>(Marc008Length));
}

std::string Utf8MarcRecordClass::GetFixedField(int64_t iMarcStartingPosition, int64_t iLength) const {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr || !IsFixedTag(f->Tag) || iMarcStartingPosition < 0 || iLength <= 0) return std::string();
  const std::string text = FldText();
  if (static_cast<size_t>(iMarcStartingPosition) >= text.size()) return std::string();
  return text.substr(static_cast<size_t>(iMarcStartingPosition), static_cast<size_t>(iLength));
}

void Utf8MarcRecordClass::ChangeFixedField(int64_t iMarcStartingPosition, int64_t iLength, std::string_view sNewValue) {
  FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr || iMarcStartingPosition < 0 || iLength < 1 || !IsFixedTag(f->Tag)) return;
  // The text is the field's single entry; an empty field gets one.
  SubfieldEntry* s = store_.Subfield(fldPointer_, f->FirstSubfield);
  if (s == nullptr) {
    store_.RestartSubfields(fldPointer_);
    const int64_t k = store_.NewSubfield(fldPointer_);
    f = store_.Field(fldPointer_);
    s = store_.Subfield(fldPointer_, k);
    s->Code = "9";
    store_.LinkSubfieldLast(fldPointer_, k);
  }
  SettleSubfieldForms(*s);
  if (s->Text.empty()) {
    if (f->Tag == "006") {
      s->Text.assign(18, ' ');
    } else if (f->Tag == "007") {
      s->Text = Initial007(sNewValue);
    } else {
      const size_t length = Fld008LengthOfFormat();
      // Six octets of date, then blanks up to the format's length: 34 of them when that is 40.
      s->Text = FormatNow("yymmdd");
      s->Text.resize(length, ' ');
    }
  }
  if (static_cast<size_t>(iMarcStartingPosition + iLength) > s->Text.size()) return;
  s->Text = SafeStuff(s->Text, iMarcStartingPosition + 1, iLength, sNewValue);
}

std::string Utf8MarcRecordClass::Default008(std::string_view sSingleCharacterMarcFormatCode,
                                            std::string_view sSuppliedDateOfCreation) const {
  // Only the length of a supplied date is tested; anything but six octets gives way to today's
  // date.
  const std::string date =
      sSuppliedDateOfCreation.size() == 6 ? std::string(sSuppliedDateOfCreation) : FormatNow("yymmdd");
  const std::string tmpl = Default008Template(sSingleCharacterMarcFormatCode);
  // An unknown format has an empty template, on which substr(6) would throw.
  if (tmpl.empty()) return std::string();
  return date + tmpl.substr(6);
}

// "245-1/r" gives tag 245, sequence 01 and suffix /r; a bare "245" gives sequence 00 and no
// suffix.
void Utf8MarcRecordClass::IdentifySubfield6Pieces(std::string_view sIncomingSubfield6Text, std::string& sReturnTag,
                                                  std::string& sReturnSequence, std::string& sReturnSuffix) {
  sReturnSequence.clear();
  sReturnTag.assign(sIncomingSubfield6Text.substr(0, 3));
  std::string_view rest = sIncomingSubfield6Text.size() > 3 ? sIncomingSubfield6Text.substr(3) : std::string_view();
  while (!rest.empty() && (rest[0] < '0' || rest[0] > '9')) rest.remove_prefix(1);
  while (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
    sReturnSequence.push_back(rest[0]);
    rest.remove_prefix(1);
  }
  if (sReturnSequence.size() < 2) sReturnSequence.insert(0, 2 - sReturnSequence.size(), '0');
  sReturnSuffix.assign(TrimBlanks(rest));
  if (!sReturnSuffix.empty() && sReturnSuffix[0] != '/') sReturnSuffix.insert(0, "/");
}

// An 880 answers with the tag its $6 names, so "245-01" gives 245; without a $6 it stays 880.
std::string Utf8MarcRecordClass::FldTagTrue() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (f == nullptr) return std::string();
  if (f->Tag != "880") return f->Tag;
  // A deleted $6 counts too.
  for (const MarcSubfieldView s : RecordView().LinkedSubfieldsOf(fldPointer_))
    if (s.Code() == "6") return s.Text().substr(0, 3);
  return "880";
}

bool Utf8MarcRecordClass::FldFormerHeading() const {
  const FieldEntry* f = store_.Field(fldPointer_);
  if (marcRecordFormat_ != "A" || f == nullptr) return false;
  for (const MarcSubfieldView s : RecordView().SubfieldsOf(fldPointer_)) {
    if (s.Code() != "w") continue;
    // The padding makes w[2] exist for any text: "a" becomes "annnn" and gives false, "nne" gives
    // true. The first $w alone decides.
    const std::string w = std::string(TrimBlanks(s.Text())) + "nnnn";
    return w[2] != 'n';
  }
  return false;
}

}  // namespace vellory

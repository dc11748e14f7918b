// Utf8MarcRecordClass: read-only checks of the record held (subfields that
// normalize to nothing, headings that begin with the wrong subfield, blank
// subfield codes, suppressed references, RDA records). They read the record
// through its view and leave both cursors where they are.
#include <string>
#include <string_view>

#include "marc/record_internal.h"

namespace vellory {

using marc_internal::kDelimiter;

namespace {

void AddLine(std::string& messages, std::string_view line) {
  if (!messages.empty()) messages += "\r\n";
  messages.append(line);
}

// Leader and directory numbers: blanks skipped, reading stops at the first
// other non-digit; no digits read as 0.
int64_t ReadNumber(std::string_view s) {
  int64_t v = 0;
  for (char c : s) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
  }
  return v;
}

struct RawField {
  std::string_view Tag;
  int64_t Length = 0;
  std::string_view Content;  // after the indicators, without the end of field
};

// Calls `each` for every directory entry of an ISO 2709 record. Entries,
// lengths and starting positions that do not fit the record are cut to
// what it holds; nothing outside the record is read.
template <class F>
void ForEachRawField(std::string_view raw, F each) {
  if (raw.size() < 25) return;
  const int64_t base = ReadNumber(raw.substr(12, 5));
  if (base < 25 || base > static_cast<int64_t>(raw.size())) return;
  const std::string_view directory = raw.substr(24, static_cast<size_t>(base - 1 - 24));
  const std::string_view data = raw.substr(static_cast<size_t>(base), raw.size() - 1 - static_cast<size_t>(base));
  for (size_t e = 0; e + 12 <= directory.size(); e += 12) {
    RawField f;
    f.Tag = directory.substr(e, 3);
    f.Length = ReadNumber(directory.substr(e + 3, 4));
    const int64_t start = ReadNumber(directory.substr(e + 7, 5)) + 2;
    const int64_t want = f.Length - 3;
    if (want > 0 && start < static_cast<int64_t>(data.size()))
      f.Content = data.substr(static_cast<size_t>(start),
                              static_cast<size_t>(std::min<int64_t>(want, static_cast<int64_t>(data.size()) - start)));
    each(f);
  }
}

bool Between(std::string_view tag, std::string_view lo, std::string_view hi) { return tag >= lo && tag <= hi; }

}  // namespace

std::string Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsAuth() const {
  return fieldsToTestAuth_.empty() ? "*" : fieldsToTestAuth_;
}
void Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsAuth(std::string_view v) {
  fieldsToTestAuth_ = v == "*" ? std::string() : std::string(v);
}
std::string Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsBib() const {
  return fieldsToTestBib_.empty() ? "*" : fieldsToTestBib_;
}
void Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsBib(std::string_view v) {
  fieldsToTestBib_ = v == "*" ? std::string() : std::string(v);
}
std::string Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsHold() const {
  return fieldsToTestHold_.empty() ? "*" : fieldsToTestHold_;
}
void Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsHold(std::string_view v) {
  fieldsToTestHold_ = v == "*" ? std::string() : std::string(v);
}

bool Utf8MarcRecordClass::TestRecordForEmptySubfields(std::string& sReturnMessages) const {
  sReturnMessages.clear();
  const std::string format = MarcRecordFormat();
  const std::string list = format == "A"   ? FieldsToTestForEmptySubfieldsAuth()
                           : format == "H" ? FieldsToTestForEmptySubfieldsHold()
                                           : FieldsToTestForEmptySubfieldsBib();
  for (const MarcFieldView f : RecordView().Fields()) {
    if (f.HasControlTag()) continue;
    if (list.size() >= 3 && list.find(f.Tag()) == std::string::npos) continue;
    for (const MarcSubfieldView s : f.Subfields())
      if (SubfieldNormForm(s.Entry()).empty())
        AddLine(sReturnMessages, f.Tag() + " $" + s.Code() + " normalizes to nothing");
  }
  return !sReturnMessages.empty();
}

bool marc_internal::TestRawRecordForLeadingSubfield(std::string_view raw, std::string_view format,
                                                    std::string& sReturnMessages) {
  sReturnMessages.clear();
  if (raw.empty() || format.size() != 1 || std::string_view("ABDFMPSU").find(format[0]) == std::string_view::npos)
    return false;
  const bool authority = format == "A";
  ForEachRawField(raw, [&](const RawField& f) {
    if (f.Length <= 3 || f.Tag.size() < 3) return;
    std::string_view allowed;
    char expected = 'a';
    if (!authority) {
      if (f.Tag.substr(0, 2) == "00") return;
      const std::string_view t = f.Tag;
      if (Between(t, "100", "130") || t == "222" || t == "240" || t == "245" || Between(t, "400", "440") ||
          Between(t, "600", "651") || t == "655" || Between(t, "800", "830"))
        allowed = "68";
      else if (Between(t, "700", "740"))
        allowed = "68i";
      else
        return;
    } else {
      if (f.Tag[0] == '1')
        allowed = "68";
      else if (f.Tag[0] == '4' || f.Tag[0] == '5')
        allowed = "wi68";
      else
        return;
      const std::string_view rest = f.Tag.substr(1, 2);
      expected = rest == "80" ? 'x' : rest == "81" ? 'z' : rest == "82" ? 'y' : rest == "85" ? 'v' : 'a';
    }
    const std::string_view c = f.Content;
    if (c.size() < 2) return;
    if (c[1] == expected) return;
    const char pair[2] = {kDelimiter, expected};
    const size_t at = c.find(std::string_view(pair, 2));
    char reported = 0;
    if (at == std::string_view::npos) {
      reported = c[1];
    } else {
      for (size_t i = 0; i < at; ++i) {
        if (c[i] != kDelimiter || i + 1 >= c.size()) continue;
        if (allowed.find(c[i + 1]) == std::string_view::npos) {
          reported = c[i + 1];
          break;
        }
      }
    }
    if (reported != 0) AddLine(sReturnMessages, std::string(f.Tag) + " began with unexpected subfield $" + reported);
  });
  return !sReturnMessages.empty();
}

bool marc_internal::TestRawRecordForBlankSubfieldCodes(std::string_view raw, std::string& sReturnMessages) {
  sReturnMessages.clear();
  if (raw.empty()) return false;
  ForEachRawField(raw, [&](const RawField& f) {
    if (f.Length <= 1 || f.Tag.substr(0, 2) == "00") return;
    if (f.Content.find("\x1F ") != std::string_view::npos)
      AddLine(sReturnMessages, std::string(f.Tag) + " has 'blank' subfield");
  });
  return !sReturnMessages.empty();
}

bool Utf8MarcRecordClass::TestRecordForLeadingSubfield(std::string& sReturnMessages) const {
  return marc_internal::TestRawRecordForLeadingSubfield(marcRecordIn_, MarcRecordFormat(), sReturnMessages);
}

bool Utf8MarcRecordClass::TestRecordForBlankSubfieldCodes(std::string& sReturnMessages) const {
  return marc_internal::TestRawRecordForBlankSubfieldCodes(marcRecordIn_, sReturnMessages);
}

namespace {

// The character at the 0-based position of the current authority
// reference's first $w, padded with "n"; 'n' when there is none.
char ReferenceCode(const MarcRecordStore& store, int64_t field, const std::string& format, size_t position) {
  const FieldEntry* f = store.Field(field);
  if (format != "A" || f == nullptr || f->Tag.empty() || (f->Tag[0] != '4' && f->Tag[0] != '5')) return 'n';
  for (const MarcSubfieldView s : MarcRecordView(store).SubfieldsOf(field)) {
    if (s.Code() == "w") {
      const std::string padded = s.Text() + "nnnn";
      return position < padded.size() ? padded[position] : 'n';
    }
  }
  return 'n';
}

}  // namespace

bool Utf8MarcRecordClass::FldIsSuppressedReference() const {
  return ReferenceCode(store_, fldPointer_, MarcRecordFormat(), 3) != 'n';
}

bool Utf8MarcRecordClass::FldIsFormerHeading() const {
  return ReferenceCode(store_, fldPointer_, MarcRecordFormat(), 2) != 'n';
}

bool Utf8MarcRecordClass::RdaRecord() const {
  // An authority record: read as one, or built with an authority leader.
  if (IsAuthority() || MarcRecordFormat() == "A") {
    const FieldEntry* f008 = store_.Field(store_.Field008Index());
    const SubfieldEntry* text =
        f008 == nullptr ? nullptr : store_.Subfield(store_.Field008Index(), f008->FirstSubfield);
    if (text == nullptr || text->Text.size() <= 10 || text->Text[10] != 'z') return false;
  }
  for (const MarcFieldView f : RecordView().Fields()) {
    if (f.Tag() != "040") continue;
    // The $e after the field's first subfield, as a search continued from
    // the first subfield finds them.
    const int64_t first = f.Entry().FirstSubfield;
    for (const MarcSubfieldView s : f.Subfields())
      if (s.Slot() != first && s.Code() == "e" && SubfieldNormForm(s.Entry()) == "RDA") return true;
    return false;  // only the first 040 counts
  }
  return false;
}

}  // namespace vellory

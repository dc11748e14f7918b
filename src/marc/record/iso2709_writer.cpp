// The ISO 2709 writer.
#include "marc/record/iso2709_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "marc/record/iso2709.h"

namespace vellory {

using namespace iso2709;

bool WriteIso2709(const MarcRecordView& record, const Iso2709WriteOptions& options, std::string& out,
                  std::string& errorText) {
  errorText.clear();
  const int64_t slots = record.FieldSlots();
  if (slots == 0) return false;
  // One walk writes leader, directory and data straight into the output.
  // The directory gets room for an entry per field slot and the data
  // follows that room; when fewer fields are written (deleted or empty
  // ones), the data moves down at the end. The output is sized for the
  // expected size and grows when a record needs more. A refused record
  // leaves the output as it was.
  const size_t at = out.size();
  const size_t room = kLeaderSize + kEntrySize * static_cast<size_t>(slots) + 1;
  out.resize(at + room + options.ExpectedSize + 256);
  char* p = out.data() + at + room;  // where the next octet goes
  char* limit = out.data() + out.size();
  char* fieldStart = p;
  // Makes room for `octets` more (and the record's two last octets).
  const auto makeRoom = [&](size_t octets) {
    if (static_cast<size_t>(limit - p) >= octets + 2) return;
    const size_t put = static_cast<size_t>(p - out.data());
    const size_t field = static_cast<size_t>(fieldStart - out.data());
    out.resize(out.size() + std::max(octets + 2, out.size() - at));
    p = out.data() + put;
    fieldStart = out.data() + field;
    limit = out.data() + out.size();
  };
  const auto append = [&p](const std::string& text) {
    // Codes and indicators are one or two octets: no library call for them.
    const size_t n = text.size();
    if (n <= 2) {
      if (n > 0) p[0] = text[0];
      if (n > 1) p[1] = text[1];
    } else {
      std::memcpy(p, text.data(), n);
    }
    p += n;
  };
  const auto refuse = [&out, at] {
    out.resize(at);
    return false;
  };
  int64_t entries = 0;
  int64_t dataOctets = 0;
  for (const MarcFieldView f : record.Fields()) {
    const std::string& tag = f.Tag();
    if (tag.size() != 3) continue;
    // A control field without text and a data field without subfields are
    // not written.
    fieldStart = p;
    if (tag[0] == '0' && tag[1] == '0') {
      const SubfieldEntry* text = f.FirstSubfield();
      if (text == nullptr || text->Text.empty()) continue;
      makeRoom(text->Text.size() + 1);
      append(text->Text);
    } else {
      bool any = false;
      makeRoom(f.Indicators().size());
      append(f.Indicators());
      for (const MarcSubfieldView s : f.Subfields()) {
        any = true;
        makeRoom(1 + s.Code().size() + s.Text().size() + 1);
        *p++ = kSubfieldDelimiter;
        append(s.Code());
        append(s.Text());
      }
      if (!any) {
        p = fieldStart;
        continue;
      }
    }
    // An end of record inside a field would end the record there for any
    // reader that looks for it: such a field is not written.
    if (std::memchr(fieldStart, kEndOfRecord, static_cast<size_t>(p - fieldStart)) != nullptr) {
      errorText = "Field " + tag + " holds an end of record (1D), which would end the record there";
      return refuse();
    }
    // The field ends with an end of field unless its text does.
    if (p[-1] != kEndOfField) *p++ = kEndOfField;
    const int64_t octets = p - fieldStart;
    if (octets > kMaxFieldOctets) {
      errorText = "Field " + tag + " is too long for the format: " + std::to_string(octets) + " octets (at most 9999)";
      return refuse();
    }
    if (dataOctets > kMaxRecordOctets) {
      errorText = "Record is too long for the format: its data passes 99999 octets";
      return refuse();
    }
    char* const entry = out.data() + at + kLeaderSize + kEntrySize * static_cast<size_t>(entries);
    std::memcpy(entry, tag.data(), 3);
    PutFourDigits(entry + 3, static_cast<uint32_t>(octets));
    PutFiveDigits(entry + 7, static_cast<uint32_t>(dataOctets));
    dataOctets += octets;
    ++entries;
  }
  const int64_t base = static_cast<int64_t>(kLeaderSize + kEntrySize * static_cast<size_t>(entries)) + 1;
  const int64_t total = base + dataOctets + 1;
  if (total > kMaxRecordOctets) {
    errorText = "Record is too long for the format: " + std::to_string(total) + " octets (at most 99999)";
    return refuse();
  }
  if (entries < slots) std::memmove(out.data() + at + base, out.data() + at + room, static_cast<size_t>(dataOctets));
  out.resize(at + static_cast<size_t>(total));
  char* const data = out.data() + at;
  const std::string_view leader = record.Leader();
  const size_t leaderOctets = std::min(leader.size(), kLeaderSize);
  if (leaderOctets > 0) std::memcpy(data, leader.data(), leaderOctets);
  std::memset(data + leaderOctets, ' ', kLeaderSize - leaderOctets);
  PutFiveDigits(data, static_cast<uint32_t>(total));
  PutFiveDigits(data + 12, static_cast<uint32_t>(base));
  data[22] = '0';
  data[23] = '0';
  data[base - 1] = kEndOfField;
  data[total - 1] = kEndOfRecord;
  if (options.Utf8) {
    // U+02BE (CA BE) is written as U+02BC (CA BC), the same length.
    char* const fields = data + base;
    const std::string_view written(fields, static_cast<size_t>(dataOctets));
    for (size_t q = written.find("\xCA\xBE"); q != std::string_view::npos; q = written.find("\xCA\xBE", q + 2))
      fields[q + 1] = '\xBC';
  }
  return true;
}

}  // namespace vellory

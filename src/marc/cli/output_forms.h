// vellory-marc's output forms, in one table: the names --to takes, what
// each form accepts, the collection around its records, the writer of one
// record, and whether it writes one file or a folder of one document per
// record. The option, its help, the runs and their writers all read the
// table; a new form is a row and the writer it names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellory {

class Utf8MarcRecordClass;

// What one record's writer is given and gives back.
struct FormRecord {
  Utf8MarcRecordClass& Record;
  // The record's text as read (ISO 2709 input; empty for MARCXML).
  std::string_view Input;
  // Where the writer appends the record (a collection's body, or the whole
  // document of a folder form); working space kept across records.
  std::string& Out;
  std::string& Scratch;
  // Characters XML cannot hold, written as U+FFFD.
  int64_t Replaced = 0;
  // Set by the writer: the octets written differ from those read.
  bool Changed = false;
  // Set by the writer that writes nothing: why.
  std::string Why;
};

// What a writer made of a record.
enum class FormResult {
  kWritten,
  // The record cannot be written in the form (a field or the record too
  // long, a record its reader would refuse): a defect of the record.
  kNotWritten,
  // The form does not write such a record (no authorized heading).
  kRefused,
};

enum class FormAccepts { kAny, kBibliographic, kAuthority };
enum class FormLayout { kOneFile, kFolder };

struct OutputForm {
  std::string_view Name;
  // What --to's help says of it.
  std::string_view Help;
  FormAccepts Accepts;
  // Why a record of another kind than the form accepts is not written.
  std::string_view NotAccepted;
  // The collection's head before the first record and tail after the last
  // (none: null).
  void (*Head)(const Utf8MarcRecordClass& record, std::string& out);
  FormResult (*Write)(FormRecord& r);
  void (*Tail)(std::string& out);
  FormLayout Layout;
  // A folder form's file names: the record's number and this.
  std::string_view Extension;
};

// Every form, the default (iso2709) first.
std::span<const OutputForm> OutputForms();
// The form of a name; null when there is none.
const OutputForm* FindOutputForm(std::string_view name);
// The names, separated by ", " (for messages).
std::string OutputFormNames();
// True when the form writes a record of that kind (leader/06 gives "A" for
// an authority record; bibliographic formats are B, D, F, M, P, S, U).
bool FormAcceptsRecord(const OutputForm& form, std::string_view recordFormat);

}  // namespace vellory

// What the record runs of vellory-marc share: the options of a run, the
// record objects of its workers, the writing of one record in the run's
// output form, and the output around the records (the collection's head
// and tail, the commit, the messages). The ISO 2709 run (iso_run.cpp) and
// the MARCXML run (xml_modes.cpp) read their records each their own way
// and write them through these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output_forms.h"
#include "record_batches.h"
#include "run_output.h"
#include "tool_input.h"

namespace vellory {

class Utf8MarcRecordClass;

struct RecordRunOptions {
  bool CheckOnly = false, Quiet = false, Verbose = false, SortKeys = false, SeriesPolicies = false;
  bool Detect = false, Strict = false;
  std::string Nuc, HandleBase, FieldTag;
  int32_t FieldKind = 3;
  // 0: chosen by the input's size.
  int Jobs = 0;
  std::string SetIn, SetOut;
  const OutputForm* To = &OutputForms()[0];
  // "", "iso2709" or "marcxml".
  std::string From;
  std::string OutputPath, InputPath;
  // --set NAME=true|false, in order.
  std::vector<std::pair<std::string, bool>> Switches;
  bool Writing() const { return !OutputPath.empty() && !CheckOnly; }
};

// The switches --set takes.
bool IsRunSwitch(std::string_view name);

// The record objects of a run, each set up alike from the options (the
// switches for this run only: an object without an IniFilePath writes no
// settings file). The first is the run's own; the others are its workers'.
class RunRecords {
 public:
  explicit RunRecords(const RecordRunOptions& options);
  ~RunRecords();
  // Sets up the first; false with the message written to err when the
  // options hold a value the record class refuses.
  bool SetUp(std::FILE* err);
  Utf8MarcRecordClass& First() { return *records_.front(); }
  Utf8MarcRecordClass& operator[](int worker) { return *records_[static_cast<size_t>(worker)]; }
  // Makes the workers' objects for an input of that size (0: not known);
  // their number (0: the records are done on the reading thread).
  int MakeWorkers(int64_t inputSize);

 private:
  void SetUpOne(Utf8MarcRecordClass& record) const;
  const RecordRunOptions& options_;
  std::vector<std::unique_ptr<Utf8MarcRecordClass>> records_;
};

// Defects are grouped by kind: the entry number and tag of a directory
// message are left out of the key.
std::string DefectKind(const std::string& message);

// The output of a run: opened before the first record, the collection's
// head and tail around the records, committed (or the old file kept) at
// the end.
class RunWriting {
 public:
  RunWriting(const RecordRunOptions& options, const ToolInput& input);
  // Opens the output (nothing when the run writes none); false with the
  // message written.
  bool Open();
  bool Writing() const { return writing_; }
  const RunOutput& Output() const { return output_; }
  // Where the run's messages go: standard output unless the records do.
  std::FILE* Report() const { return output_.SharesStandardOutput() ? stderr : stdout; }
  // The collection's head, as the run's own record object writes it.
  void Head(const Utf8MarcRecordClass& record);
  void Put(std::string_view bytes) {
    if (writing_) blocked_.Put(bytes);
  }
  // The tail and the commit. A failed read keeps the old file; so does a
  // run that read no record (the run says so, NothingRead), or wrote none
  // in a form of one kind of record (said here). False when the writing
  // failed; `recordFilesFailed`: a folder form's file could not be
  // written.
  bool Finish(bool readFailed, int64_t read, int64_t written, bool recordFilesFailed);
  // Says on standard error that the writing failed and the old file is kept.
  void SayWriteFailed() const;

 private:
  const RecordRunOptions& options_;
  const ToolInput& input_;
  const OutputForm& form_;
  bool writing_;
  RunOutput output_;
  BlockedOutput blocked_;
};

// Writes the record in the run's form: into the batch's output (a file
// form) or its own file (a folder form), with its counts and report lines.
void WriteRecordInForm(const OutputForm& form, const RunOutput& output, Utf8MarcRecordClass& record,
                       const RecordBatch::Entry& e, std::string_view input, RecordBatch& b);

// The ISO 2709 run and the MARCXML run over an open input; their exit
// status (0 every record accepted, 1 some refused, 2 the input or output
// could not be used).
int RunIso2709Input(const RecordRunOptions& options, ToolInput& input, RunRecords& records);
int RunMarcXmlInput(const RecordRunOptions& options, ToolInput& input, RunRecords& records);

// Says that the input held no record (`what`: "record", "MARCXML
// record") and that the output was not written; returns 2.
int NothingRead(const RecordRunOptions& options, std::string_view what);

// Opens the input and runs the records of the options; the exit status.
int RunRecordsOf(const RecordRunOptions& options);

}  // namespace vellory

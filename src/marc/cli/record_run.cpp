/*
 * Carries a record run from its checked options to the ISO 2709 or MARCXML reader, and supplies
 * what both readers write through. RunRecordsOf sets up the first record object, opens and sniffs
 * the input, then hands over to one reader. RunWriting buffers the head, the records and the tail
 * in blocks, and Finish alone decides whether the new output replaces the old. WriteRecordInForm
 * puts one record into a batch or its own file and keeps the batch's counts. The options are held
 * by reference throughout, so they must outlive the run's objects.
 */
#include "record_run.h"

#include <thread>

#include "marc/marc_class_error.h"
#include "marc/utf8_marc_record_class.h"

namespace vellory {

namespace {

// Goes together with the branches in SetUpOne: a name added only here would pass IsRunSwitch and
// then set nothing.
constexpr std::string_view kRunSwitches[] = {"RemoveDuplicateOclcNumbers", "RemoveOclcAlphabeticPrefix",
                                             "OclcNumbersHaveLeadingZeroes", "RdaReCast502Fields"};

// "a, b and c": the forms that read ISO 2709 input only.
std::string FormsOfIso2709InputOnly() {
  std::vector<std::string_view> names;
  for (const OutputForm& f : OutputForms())
    if (f.Accepts != FormAccepts::kAny) names.push_back(f.Name);
  std::string text;
  // The joint depends on the position: with three names, i = 1 gets ", " and i = 2 gets " and ",
  // since 2 + 1 == 3. With two names only " and " is used, and no name gives an empty text.
  for (size_t i = 0; i < names.size(); ++i)
    text.append(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ").append(names[i]);
  return text;
}

}  // namespace

bool IsRunSwitch(std::string_view name) {
  for (const std::string_view s : kRunSwitches)
    if (s == name) return true;
  return false;
}

// The object made here is still bare; SetUp applies the options to it.
RunRecords::RunRecords(const RecordRunOptions& options) : options_(options) {
  records_.push_back(std::make_unique<Utf8MarcRecordClass>());
}

// Defined here because the header only declares the record class, and destroying a unique_ptr
// needs the complete type.
RunRecords::~RunRecords() = default;

// May throw MarcClassError. SetUp catches it for the first object; MakeWorkers does not, and
// relies on SetUp having passed the same options before.
void RunRecords::SetUpOne(Utf8MarcRecordClass& r) const {
  const RecordRunOptions& o = options_;
  if (!o.Nuc.empty()) r.Nuc(o.Nuc);
  r.ModsHandleBase(o.HandleBase);
  if (!o.SetIn.empty()) r.CharacterSetIn(o.SetIn);
  if (!o.SetOut.empty()) {
    // No conversion writes Windows code-page records.
    const size_t first = o.SetOut.find_first_not_of(' ');
    // Leading blanks are skipped, so "  l" is refused like "L". A value of blanks alone has no
    // first character to test and goes on to the property itself.
    if (first != std::string::npos && (o.SetOut[first] == 'L' || o.SetOut[first] == 'l'))
      throw MarcClassError(kMarcErrInvalidPropertyValue, "Invalid value for CharacterSetOut property: " + o.SetOut);
    r.CharacterSetOut(o.SetOut);
  }
  // Applied in the order given, so for a repeated name the last value holds.
  for (const auto& [name, value] : o.Switches) {
    if (name == "RemoveDuplicateOclcNumbers") r.RemoveDuplicateOclcNumbers(value);
    if (name == "RemoveOclcAlphabeticPrefix") r.RemoveOclcAlphabeticPrefix(value);
    if (name == "OclcNumbersHaveLeadingZeroes") r.OclcNumbersHaveLeadingZeroes(value);
    if (name == "RdaReCast502Fields") r.RdaReCast502Fields(value);
  }
}

bool RunRecords::SetUp(std::FILE* err) {
  try {
    SetUpOne(First());
  } catch (const MarcClassError& e) {
    std::fprintf(err, "vellory-marc: %s\n", e.Description().c_str());
    return false;
  }
  return true;
}

int RunRecords::MakeWorkers(int64_t inputSize) {
  const int workers = RecordWorkers(options_.Jobs, inputSize, std::thread::hardware_concurrency());
  // Starts from the objects already there. After the constructor that is one, so 4 workers add
  // three, and worker 0 uses the same object as First(); 0 or 1 adds none. A second call adds only
  // what is lacking.
  for (int i = static_cast<int>(records_.size()); i < workers; ++i) {
    records_.push_back(std::make_unique<Utf8MarcRecordClass>());
    SetUpOne(*records_.back());
  }
  return workers;
}

std::string DefectKind(const std::string& message) {
  if (message.rfind("Directory entry ", 0) == 0) {
    // Cuts from the entry number through the first ")": "Directory entry 3 (245) is short" becomes
    // "Directory entry is short", so equal defects share one count. Without a ")" the message
    // falls through and is its own key.
    const size_t close = message.find(')');
    if (close != std::string::npos) return "Directory entry" + message.substr(close + 1);
  }
  if (message.rfind("Field ", 0) == 0 && message.find("too long") != std::string::npos)
    return "Field too long for the format";
  if (message.rfind("Record is too long for the format", 0) == 0) return "Record too long for the format";
  return message;
}

// options.To is dereferenced here and must not be null. The block writer's callback holds this
// object's address, so a RunWriting must stay where it was built. It also uses output_, which is
// declared before blocked_ and so destroyed after it.
RunWriting::RunWriting(const RecordRunOptions& options, const ToolInput& input)
    : options_(options),
      input_(input),
      form_(*options.To),
      writing_(options.Writing()),
      blocked_([this](std::string_view bytes) { return output_.Write(bytes); }) {}

bool RunWriting::Open() {
  if (!writing_) return true;
  RunOutputSpec spec;
  spec.Path = options_.OutputPath;
  spec.InputPath = options_.InputPath;
  spec.Folder = form_.Layout == FormLayout::kFolder;
  spec.Extension = form_.Extension;
  // The spec only views this text, and RunOutput keeps a copy of the spec. The refusal may
  // therefore be read during Open but not later, when this string is gone.
  const std::string refusal = "--to " + std::string(form_.Name) + " writes into a folder; cannot use ";
  spec.FolderRefusal = refusal;
  return output_.Open(spec, &input_.Status(), stderr);
}

void RunWriting::Head(const Utf8MarcRecordClass& record) {
  if (!writing_ || form_.Head == nullptr) return;
  std::string head;
  form_.Head(record, head);
  blocked_.Put(head);
}

bool RunWriting::Finish(bool readFailed, int64_t read, int64_t written, bool recordFilesFailed) {
  if (!writing_) return true;
  if (form_.Tail != nullptr) {
    std::string tail;
    form_.Tail(tail);
    blocked_.Put(tail);
  }
  // Must come before Failed() is asked: octets still in the buffer could otherwise fail to be
  // written after the decision to commit.
  blocked_.Flush();
  bool writeFailed = blocked_.Failed() || recordFilesFailed;
  const char* path = options_.OutputPath.c_str();
  // The order of the cases matters. An empty input is dropped silently before the test for a form
  // of one record kind, which would print its own message. Standard output skips both cases,
  // having no old file to keep, and goes on to Commit for its flush.
  if (output_.IsFolder()) {
    // Each document was committed on its own.
  } else if (read == 0 && !readFailed && !writeFailed && !output_.ToStandardOutput()) {
    // Nothing read, nothing to put in the old output's place (the run
    // says why).
    output_.Abort();
  } else if (form_.Accepts != FormAccepts::kAny && written == 0 && !writeFailed && !readFailed &&
             !output_.ToStandardOutput()) {
    // A madsCollection or modsCollection must hold a record: without one
    // nothing is written.
    output_.Abort();
    std::fprintf(stderr, "vellory-marc: no %s record to write; %s was not written\n",
                 form_.Accepts == FormAccepts::kAuthority ? "authority" : "bibliographic", path);
  } else if (writeFailed || readFailed) {
    // The old output stays as it was.
    output_.Abort();
  } else if (!output_.Commit()) {
    writeFailed = true;
  }
  // Tells of writing only: after a failed read alone this is true although the output was dropped,
  // so the caller has to act on the read failure itself.
  return !writeFailed;
}

void RunWriting::SayWriteFailed() const {
  std::fprintf(stderr, "vellory-marc: writing %s failed%s%s; the old file is kept\n", options_.OutputPath.c_str(),
               output_.Error().empty() ? "" : ": ", output_.Error().c_str());
}

void WriteRecordInForm(const OutputForm& form, const RunOutput& output, Utf8MarcRecordClass& record,
                       const RecordBatch::Entry& e, std::string_view input, RecordBatch& b) {
  RecordRunTally& t = b.Tally;
  const long long number = static_cast<long long>(e.Number);
  const long long offset = static_cast<long long>(e.Offset);
  // One pair for each thread, kept between records so that their memory is used again. The
  // document is cleared for a folder form because it must hold one record only, whereas b.Output
  // goes on growing.
  thread_local std::string scratch, document;
  const bool folder = form.Layout == FormLayout::kFolder;
  if (folder) document.clear();
  FormRecord r{record, input, folder ? document : b.Output, scratch, 0, false, {}};
  // Starts as refused, so a record of a kind the form does not take reaches the same case as one
  // refused by form.Write, with NotAccepted as its reason.
  FormResult result = FormResult::kRefused;
  if (FormAcceptsRecord(form, record.MarcRecordFormat())) {
    result = form.Write(r);
  } else {
    r.Why = form.NotAccepted;
  }
  // Added before the result is looked at, so replacements in records that end up unwritten count
  // too.
  t.XmlReplaced += r.Replaced;
  switch (result) {
    case FormResult::kRefused:
      ++t.FormRefused;
      ++t.FormRefusals[r.Why];
      AppendFormatted(b.Report, "record %lld at offset %lld: not written: %s\n", number, offset, r.Why.c_str());
      return;
    case FormResult::kNotWritten:
      ++t.NotWritten;
      AppendFormatted(b.Report, "record %lld at offset %lld: not written: %s\n", number, offset, r.Why.c_str());
      // Unlike a refusal, which is grouped by its whole reason, this is counted among the defects
      // under its shortened kind.
      ++t.Defects[DefectKind(r.Why)];
      return;
    case FormResult::kWritten: break;
  }
  if (folder) {
    std::string error;
    if (!output.WriteRecordFile(e.Number, document, error)) {
      AppendFormatted(b.Errors, "vellory-marc: cannot write %s: %s\n", output.RecordFile(e.Number).c_str(),
                      error.c_str());
      // The record is not counted as written; the flag carries the failure out with the batch.
      b.WriteFailed = true;
      return;
    }
  }
  // For a folder form the document is in place by now. For a file form the record is only in the
  // batch's output.
  ++t.Written;
  if (r.Changed) ++t.WrittenChanged;
}

int NothingRead(const RecordRunOptions& options, std::string_view what) {
  std::fprintf(stderr, "vellory-marc: %s holds no %.*s%s%s%s\n",
               options.InputPath == "-" ? "the standard input" : options.InputPath.c_str(),
               static_cast<int>(what.size()), what.data(), options.Writing() ? "; " : "",
               options.Writing() ? options.OutputPath.c_str() : "", options.Writing() ? " was not written" : "");
  return 2;
}

int RunRecordsOf(const RecordRunOptions& options) {
  RunRecords records(options);
  // Done before the input is opened, so a refused option value ends the run without touching any
  // file.
  if (!records.SetUp(stderr)) return 2;
  ToolInput input;
  if (!input.Open(options.InputPath)) {
    std::fprintf(stderr, "vellory-marc: %s\n", input.Error().c_str());
    return 2;
  }
  // Only --from iso2709 skips the sniffing. With --from marcxml the look is still needed to turn
  // away UTF-16 and UTF-32.
  const ToolInput::Looks looks = options.From == "iso2709" ? ToolInput::Looks::kIso2709 : input.Sniff();
  if (looks == ToolInput::Looks::kWideXml) {
    std::fprintf(stderr,
                 "vellory-marc: %s is XML in UTF-16 or UTF-32; MARCXML is read in UTF-8 (iconv -f UTF-16 -t UTF-8 "
                 "converts it)\n",
                 options.InputPath.c_str());
    return 2;
  }
  if (options.From == "marcxml" || (options.From.empty() && looks == ToolInput::Looks::kXml)) {
    if (options.To->Accepts != FormAccepts::kAny) {
      std::fprintf(stderr, "vellory-marc: --to %s read ISO 2709 input\n", FormsOfIso2709InputOnly().c_str());
      return 2;
    }
    return RunMarcXmlInput(options, input, records);
  }
  // Takes whatever did not look like XML as well, when no --from was given.
  return RunIso2709Input(options, input, records);
}

}  // namespace vellory

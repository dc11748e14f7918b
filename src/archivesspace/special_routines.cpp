/*
 * Runs the shared parts of the ArchivesSpace listings: statements on a reader, row loops, dump
 * files, messages and dispatch by keyword. A caller enters through ProgrammerDefinedRoutine, which
 * either dumps the rows of a statement or looks up a table row and runs it with this object in the
 * call. Statements go through Run, which ties a result set of the one shared reader to a slot;
 * Fetch and Col select that set again before they read, so loops on different slots can be nested.
 * Dump files are opened by OpenDump after a check of the name, and refusals are thrown as
 * SpecialRoutineError.
 */
#include "archivesspace/special_routines.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "archivesspace/row_loop.h"
#include "odbc/vger_reader_dll_class6.h"
#include "text/module_utils.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Reads the word that starts at i and leaves i on the first character after it: for "select id"
// with i at 0 it returns "SELECT" and i becomes 6. The casts to unsigned char are needed because
// isalnum and toupper are undefined for negative values, which octets above 0x7F have where char
// is signed.
std::string UpperWord(std::string_view sql, size_t& i) {
  std::string word;
  while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
    ++i;
  }
  return word;
}

}  // namespace

// On a refusal path is left empty and error holds the sentence to show. On success error is not
// touched.
bool CheckedDumpPath(const std::string& dump_folder, std::string_view file_name, std::string& path,
                     std::string& error) {
  path.clear();
  if (dump_folder.empty()) {
    error = "The dump folder is not set, so the routine cannot write its files.";
    return false;
  }
  std::string why;
  if (file_name.empty() || file_name == "." || file_name == "..")
    why = "it is empty or names a folder";
  else if (file_name.size() > 200)
    why = "it is longer than 200 characters";
  // The first reason found is the one reported. A colon counts as a separator because it can
  // follow a drive letter on Windows. The cast lets octets from 0x80 up pass, so UTF-8 names are
  // accepted; as signed values they would fall below 0x20.
  for (char c : file_name) {
    if (!why.empty()) break;
    if (IsSeparator(c) || c == ':')
      why = "it holds a path separator";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      why = "it holds a control character";
  }
  if (!why.empty()) {
    error = "The file name \"" + std::string(file_name) + "\" cannot be used in the dump folder: " + why + ".";
    return false;
  }
  path = dump_folder;
  // The folder may be set with or without its last separator: "/dumps" and "/dumps/" both give
  // "/dumps/a.txt". The early return for an empty folder is what makes back() valid here.
  if (!IsSeparator(path.back())) path += '/';
  path.append(file_name);
  return true;
}

// Works in two passes: the first reduces the statement to its bare words, the second judges them.
// The first word must be one of the reading words, and the rest are searched for words that write
// or lock. On a refusal why holds the sentence that DumpSql throws.
bool IsReadOnlyStatement(std::string_view sql, std::string& why) {
  // Words outside quoted texts, quoted names and comments, in upper case.
  std::vector<std::string> words;
  bool after_semicolon = false;
  for (size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    // Skips a quoted text or name, so that 'a;b' gives neither a word nor a semicolon. A quote
    // without its partner takes the rest of the statement with it.
    if (c == '\'' || c == '"' || c == '`') {
      const char q = c;
      for (++i; i < sql.size(); ++i) {
        // A backslash hides the next character, so 'it\'s' is one text. Inside backticks it is an
        // ordinary character.
        if (sql[i] == '\\' && q != '`') {
          ++i;
          continue;
        }
        if (sql[i] == q) {
          // A doubled quote stands for one quote within the text, so 'it''s' does not end in the
          // middle.
          if (i + 1 < sql.size() && sql[i + 1] == q) {
            ++i;
            continue;
          }
          break;
        }
      }
      // Steps over the closing quote, which would otherwise be taken as the opening of another
      // text.
      ++i;
    } else if (c == '#' || (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-')) {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      // "/*!" comments are statement text to the server: refuse them.
      if (i + 2 < sql.size() && (sql[i + 2] == '!' || sql[i + 2] == 'M')) {
        why = "The statement holds an executable comment.";
        return false;
      }
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == ';') {
      // Only a word after the semicolon refuses the statement: "SELECT 1;" passes, also with
      // blanks or a comment behind it, while "SELECT 1; SHOW" does not.
      after_semicolon = true;
      ++i;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      std::string w = UpperWord(sql, i);
      if (after_semicolon) {
        why = "Only one statement can be dumped at a time.";
        return false;
      }
      words.push_back(std::move(w));
    } else {
      ++i;
    }
  }
  // Also reached when the text holds nothing but comments, quoted texts or punctuation.
  if (words.empty()) {
    why = "The statement is empty.";
    return false;
  }
  static const char* const kReading[] = {"SELECT", "WITH", "SHOW", "DESCRIBE", "DESC", "EXPLAIN"};
  bool reading = false;
  for (const char* k : kReading) reading = reading || words.front() == k;
  if (!reading) {
    why = "Only statements that read (SELECT, WITH, SHOW, DESCRIBE, EXPLAIN) can be dumped.";
    return false;
  }
  for (size_t k = 0; k < words.size(); ++k) {
    if (words[k] == "INTO") {
      why = "A dumped statement cannot write with INTO.";
      return false;
    }
    if (words[k] == "FOR" && k + 1 < words.size() && words[k + 1] == "UPDATE") {
      why = "A dumped statement cannot lock rows.";
      return false;
    }
    if (words[k] == "LOCK" && k + 1 < words.size() && words[k + 1] == "IN") {
      why = "A dumped statement cannot lock rows.";
      return false;
    }
  }
  return true;
}

const std::vector<std::string>& SpecialRoutineKeywords() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> kKeywords = [] {
    std::vector<std::string> keywords;
    for (const AsRoutine& r : AsRoutines())
      if (!r.Keyword.empty()) keywords.emplace_back(r.Keyword);
    return keywords;
  }();
  return kKeywords;
}

// The reader is held by reference and must outlive this object.
SpecialRoutines::SpecialRoutines(VgerReaderDllClass6& reader, SpecialRoutineSettings settings,
                                 SpecialRoutineHooks hooks)
    : reader_(reader), settings_(std::move(settings)), hooks_(std::move(hooks)) {}

SpecialRoutines::~SpecialRoutines() = default;

// Parameters are bound by position, counted from 1. The slot's earlier set number is selected
// before the statement runs, and the number the reader reports afterwards is stored. Running a
// second statement on a slot whose rows are still being read would therefore take that loop's set
// away; nested statements need a slot of their own.
void SpecialRoutines::Run(Slot slot, std::string_view sql, const std::vector<std::string>& params) {
  reader_.SQLString(sql);
  for (size_t i = 0; i < params.size(); ++i) reader_.BindParameter(static_cast<int64_t>(i + 1), 4, 1, params[i]);
  reader_.ResultSet(sets_[slot]);
  reader_.ExecuteSQL();
  sets_[slot] = reader_.ResultSet();
  ++statements_;
}

int64_t SpecialRoutines::ForEachRow(Slot slot, std::string_view sql, const std::vector<std::string>& params,
                                    const ListProgress& progress, const std::function<void(int64_t)>& row) {
  Run(slot, sql, params);
  AsRowLoop loop;
  if (progress.Cancellable) loop.Stop = [this] { return Cancelled(); };
  // An interval of 0 or less shows no percentage, which also keeps the remainder below from
  // dividing by zero. With an interval of 50 the caption is considered at rows 50, 100, 150 and so
  // on.
  if (progress.Percent != nullptr && progress.Every > 0)
    loop.Progress = [&progress](int64_t count) {
      if (count % progress.Every != 0) return;
      const std::string text = progress.Decimals ? PercentWithDecimals(count, progress.Total, 2).Text()
                                                 : std::to_string(WholePercent(count, progress.Total));
      if (!progress.OnlyChanges || progress.Percent->Caption() != text) progress.Percent->Caption(text);
    };
  // The row callback's fixed true means that a row cannot end the list by its result; it can only
  // throw.
  return ForEachFetchedRow([&] { return Fetch(slot); },
                           [&](int64_t count) {
                             row(count);
                             return true;
                           },
                           loop);
}

// Moves forward before it tests for the end, so the first call after Run brings the first row, and
// Col may be used only after a true result.
bool SpecialRoutines::Fetch(Slot slot) {
  reader_.ResultSet(sets_[slot]);
  reader_.GetNextRow();
  return !reader_.EndOfData();
}

std::string SpecialRoutines::Col(Slot slot, int64_t column) {
  reader_.ResultSet(sets_[slot]);
  return reader_.CurrentRow(column);
}

// Reads the first column of the first row as a number: "12" and "12.0" both give 12, while no row
// or an empty value gives 0. The set is left to the slot.
int32_t SpecialRoutines::CountOf(Slot slot, std::string_view sql, const std::vector<std::string>& params) {
  Run(slot, sql, params);
  if (!Fetch(slot)) return 0;
  const std::string v = Col(slot, 1);
  return static_cast<int32_t>(std::llround(std::strtod(v.c_str(), nullptr)));
}

AtomicOutputStream SpecialRoutines::OpenDump(std::string_view file_name, bool append) {
  std::string path, error;
  if (!CheckedDumpPath(settings_.DumpFolder, file_name, path, error)) throw SpecialRoutineError(error);
  return OpenOutput(path, append);
}

AtomicOutputStream SpecialRoutines::OpenOutput(const std::string& path, bool append) {
  AtomicOutputStream out;
  if (!out.Open(path, kOutputFileMode, LinkPolicy::ReplaceName, append))
    throw SpecialRoutineError("The file \"" + path + "\" cannot be written: " + out.Error());
  // Runs when the stream is closed, possibly after the opening routine has moved on, so it holds
  // its own copy of the path. It also holds this object, which must still exist then. Only the
  // first failure is kept.
  out.CommitOnClose([this, path](const std::string& why) {
    if (dumpFailure_.empty()) dumpFailure_ = "The file \"" + path + "\" could not be written whole: " + why;
  });
  return out;
}

std::string SpecialRoutines::CleanIdentifier(std::string_view stored) const {
  return hooks_.CleanIdentifier ? hooks_.CleanIdentifier(stored) : std::string(stored);
}

// Without a hook nothing is ever cancelled.
bool SpecialRoutines::Cancelled() const { return hooks_.CancelRequested && hooks_.CancelRequested(); }

void SpecialRoutines::Message(std::string_view text) {
  lastMessage_ = text;
  if (hooks_.MessageBox) hooks_.MessageBox(text);
}

bool SpecialRoutines::Ask(std::string_view question) {
  lastMessage_ = question;
  return hooks_.Ask ? hooks_.Ask(question) : false;
}

// An object decides before a repository does. Resource 12 with object 34 gives
// "/resources/12/edit#tree::archival_object_34" after the staff address, resource 12 alone ends in
// "#tree::resource_12", and resource 12 in repository 7 gives "/repositories/7/resources/12" after
// the public address. Without a resource there is no address.
std::string SpecialRoutines::BuildRecordUrl(std::string_view resource_id, std::string_view object_id,
                                            std::string_view repository_id) const {
  if (resource_id.empty()) return "";
  std::string url;
  if (!object_id.empty()) {
    url = settings_.StaffInterfaceBaseUrl + "/resources/";
    url.append(resource_id).append("/edit#tree::archival_object_").append(object_id);
  } else if (repository_id.empty()) {
    url = settings_.StaffInterfaceBaseUrl + "/resources/";
    url.append(resource_id).append("/edit#tree::resource_").append(resource_id);
  } else {
    url = settings_.PublicInterfaceBaseUrl + "/repositories/";
    url.append(repository_id).append("/resources/").append(resource_id);
  }
  return url;
}

std::string SpecialRoutines::EnumerationValue(const std::string& id) {
  if (id.empty()) return "";
  if (!enumerationLoaded_) {
    // A caller may be in the middle of its own rows, so the reader's current set is remembered
    // here and selected again after the table has been read.
    const int64_t current = reader_.ResultSet();
    Run(kSixth, "SELECT id, hex(value) FROM enumeration_value ORDER BY id");
    while (Fetch(kSixth)) enumerationValues_[Col(kSixth, 1)] = HexToText(Col(kSixth, 2));
    if (sets_[kSixth] > 0) reader_.ReleaseResultSet(sets_[kSixth]);
    // Set only after the last row, so a read that throws is tried again at the next call.
    enumerationLoaded_ = true;
    if (current > 0) reader_.ResultSet(current);
  }
  auto it = enumerationValues_.find(id);
  return it == enumerationValues_.end() ? std::string() : it->second;
}

// The caller owns the cache, and each repository is asked for once per cache. A missing row and an
// empty code both give the fallback text, which is cached too. Uses the fifth slot, so a loop that
// calls this must not run on it.
std::string SpecialRoutines::RunRepositoryCode(std::unordered_map<std::string, std::string>& cache,
                                               const std::string& repo_id) {
  auto it = cache.find(repo_id);
  if (it != cache.end()) return it->second;
  Run(kFifth, "SELECT repo_code FROM repository WHERE id = ?", {repo_id});
  std::string code;
  if (Fetch(kFifth)) code = Col(kFifth, 1);
  if (code.empty()) code = "frammis";
  cache.emplace(repo_id, code);
  return code;
}

void SpecialRoutines::ProgrammerDefinedRoutine(const std::string& sSQL, int16_t iColumnsInResultSet,
                                               const std::string& sSpecialRoutine, CaptionLabel* lblLabelForStepMessage,
                                               CaptionLabel* lblLabelForPercentage, std::string sOptionalParm1,
                                               std::string sOptionalParm2, std::string sOptionalParm3,
                                               bool bBooleanParm) {
  // A missing hook counts as connected.
  if (hooks_.EnsureConnected && !hooks_.EnsureConnected()) return;
  if (sSpecialRoutine.empty()) {
    DumpSql(sSQL, iColumnsInResultSet, sOptionalParm1, bBooleanParm);
    return;
  }
  // From here on the statement and its column count are not used; a table routine receives only
  // the captions, the three texts and the flag.
  const AsRoutine* routine = FindAsRoutineByKeyword(sSpecialRoutine);
  if (routine == nullptr) {
    Message("Your special routine " + sSpecialRoutine + " not defined");
    return;
  }
  AsRoutineCall call;
  call.Routines = this;
  call.Access = hooks_.Access;
  call.Step = lblLabelForStepMessage;
  call.Percent = lblLabelForPercentage;
  call.Parameters = {std::move(sOptionalParm1), std::move(sOptionalParm2), std::move(sOptionalParm3)};
  call.Flag = bBooleanParm;
  std::string error;
  if (!routine->Run(call, error))
    throw SpecialRoutineError(error.empty() ? "The routine " + sSpecialRoutine + " failed." : error);
}

// Both checks come before the file is opened, so a refused statement or column count creates
// nothing. A statement without rows gives an empty file.
void SpecialRoutines::DumpSql(const std::string& sSQL, int16_t iColumns, const std::string& sFileRoot, bool bNumbered) {
  std::string why;
  if (!IsReadOnlyStatement(sSQL, why)) throw SpecialRoutineError(why);
  if (iColumns < 0) throw SpecialRoutineError("The number of columns to dump cannot be negative.");
  AtomicOutputStream out = OpenDump(sFileRoot + ".txt");
  // Whatever the statement is, the server refuses to change anything in it.
  Run(kFirst, "SET SESSION TRANSACTION READ ONLY");
  int64_t identifier_column = 0;
  std::string line;
  ForEachRow(kFirst, sSQL, {}, {}, [&](int64_t row) {
    // The labels are read once, at the first row. With the labels id, identifier and title the
    // position becomes 2; without such a label it stays 0, which no column matches because they
    // count from 1.
    if (row == 1) {
      std::string headers = reader_.ColumnHeaders(sets_[kFirst]);
      std::string head;
      for (int64_t c = 1; !headers.empty(); ++c) {
        SplitOffHead(headers, head, "\n");
        if (head == "identifier") {
          identifier_column = c;
          break;
        }
        if (headers.empty()) break;
      }
    }
    line.clear();
    if (bNumbered) line = "Row " + std::to_string(row);
    for (int64_t c = 1; c <= iColumns; ++c) {
      std::string value = Col(kFirst, c);
      if (c == identifier_column) value = CleanIdentifier(value);
      // For the values 5 and MS-12 in row 3 the numbered form is "Row 3 1:5 2:MS-12"; the plain
      // form is the two values with a TAB between them.
      if (bNumbered)
        line.append(" ").append(std::to_string(c)).append(":").append(value);
      else {
        if (c > 1) line += '\t';
        line += value;
      }
    }
    line += "\r\n";
    out << line;
  });
  if (sets_[kFirst] > 0) reader_.ReleaseResultSet(sets_[kFirst]);
  // Closed explicitly so that the test below also covers errors that show only at closing, and can
  // still throw to the caller.
  out.close();
  if (!out) throw SpecialRoutineError("The dump file \"" + sFileRoot + ".txt\" could not be written whole.");
}

}  // namespace vellory

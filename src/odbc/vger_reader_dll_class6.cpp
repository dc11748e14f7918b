/*
 * Reads query results through ODBC into numbered result sets, each with its own statement, current
 * row, parameters and optional block buffers. ExecuteSQL connects when needed, picks or adds a
 * set, runs the text through a StatementWorker and counts the columns; GetNextRow or
 * GetNextRowScroll then fills the set's Values and Lengths, from which CurrentRow and
 * CurrentRowLength answer. Methods without a set number act on resultSet_, the current set.
 * ExecuteSQL runs nothing in set 0: while that is current, it opens a new set. Driver failures in
 * executing and reading are raised as VgerReadError, with the text GetOdbcErrorText collects.
 */
#include "odbc/vger_reader_dll_class6.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/utf8_char_class.h"

#ifndef VELLORY_VERSION_MAJOR
// Used when the build defines no version; with all three fallbacks Version gives "0.0.0".
#define VELLORY_VERSION_MAJOR 0
#endif
#ifndef VELLORY_VERSION_MINOR
#define VELLORY_VERSION_MINOR 0
#endif
#ifndef VELLORY_VERSION_PATCH
#define VELLORY_VERSION_PATCH 0
#endif

namespace vellory {

namespace {

const char kSource[] = "VgerReadDLL";

// The driver's read and write timeouts of a connection (seconds, at least
// the query timeout): the statements themselves are timed by the reader.
constexpr int64_t kStallBackstopSeconds = 600;

// Success with info counts as success. ReadWholeValue relies on this, since a value cut at the
// buffer's end comes back with that code.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::string Dec(int64_t n) { return std::to_string(n); }

std::string HandleDec(SQLHANDLE h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

// ODBC declares its text arguments non-const even where it only reads them, hence the cast.
// Callers pass the length along, except for the trace file name, which relies on the terminator
// behind data().
SQLCHAR* Chars(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.data())); }

// Octets of the first n UTF-8 characters of text (all of it when shorter).
size_t Utf8PrefixOctets(const std::string& text, size_t n) {
  // An octet of the form 10xxxxxx continues a character and any other starts one; the loop stops
  // at the start of character n + 1. For "éab" (C3 A9 61 62) and n = 2 it stops at offset 3.
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  return at;
}

// True when the statement's first diagnostic is a timeout (HYT00, HYT01).
bool StatementTimedOut(SQLHANDLE stmt) {
  // The message buffer can be this small because only the state is used: a cut message still gives
  // SQL_SUCCESS_WITH_INFO, which Ok accepts.
  SQLCHAR state[16] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[8];
  SQLSMALLINT length = 0;
  if (!Ok(SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, message, sizeof message, &length))) return false;
  return std::memcmp(state, "HYT0", 4) == 0;
}

// The noreturn mark lets a caller leave a variable unset on the raising branch, as BindParameter
// does with kind.
[[noreturn]] void Raise(int32_t number, std::string description) {
  throw VgerReadError(number, kSource, std::move(description));
}

}  // namespace

// The base class copies the description before the member takes it by move; bases are initialised
// first, so this order is certain.
VgerReadError::VgerReadError(int32_t number, std::string source, std::string description, std::string help_file,
                             int32_t help_context)
    : std::runtime_error(description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      helpFile_(std::move(help_file)),
      helpContext_(help_context) {}

// ---------------------------------------------------------------------------
// OdbcHandle

OdbcHandle& OdbcHandle::operator=(OdbcHandle&& other) noexcept {
  // The old handle is freed before the new one is taken, so self-assignment would free the very
  // handle it should keep. The source is left null and unowned, so a handle is not freed twice.
  if (this != &other) {
    Reset();
    type_ = other.type_;
    handle_ = std::exchange(other.handle_, static_cast<SQLHANDLE>(nullptr));
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

// Frees the handle only when this object owns it; a supplied one is just forgotten. Callers reset
// statements first, then the connection, then the environment: SQLDisconnect drops the
// connection's statements, and an environment cannot be freed while it has a connection.
void OdbcHandle::Reset() {
  if (handle_ != SQL_NULL_HANDLE && owned_) {
    // A connection must be closed before it can be freed.
    if (type_ == SQL_HANDLE_DBC) SQLDisconnect(handle_);
    SQLFreeHandle(type_, handle_);
  }
  handle_ = SQL_NULL_HANDLE;
  owned_ = false;
}

// Hands the raw handle out without freeing it. FreeSetStatement uses this to free a statement that
// may be marked as not owned.
SQLHANDLE OdbcHandle::Release() {
  owned_ = false;
  return std::exchange(handle_, static_cast<SQLHANDLE>(nullptr));
}

// ---------------------------------------------------------------------------
// Construction, connection, tracing

VgerReaderDllClass6::VgerReaderDllClass6() {
  IsRetrieval(false);
  ResizeSets(2);
  Set(0).ColumnTypes.assign(2, 0);
  retrieveStatement_ = SQL_NULL_HANDLE;
  // Two slots exist from the start, but a count of 0 makes set 0 the only valid one; slot 1 comes
  // into use when the first execution raises the count.
  setCount_ = 0;
  setStack_.assign(2, 0);
  columnSeparator_ = "\n";
}

VgerReaderDllClass6::~VgerReaderDllClass6() {
  if (!handlesSupplied_) Disconnect();
  // Whatever is left (a connection whose retrieve statement could not be
  // allocated) is freed by the handles themselves, statements first.
  resultSets_.clear();
  dbc_.Reset();
  env_.Reset();
}

// Checks against the slots only; CheckResultSet also tests setCount_. The records sit behind
// unique_ptr, so a reference stays valid when ResizeSets grows the vector, but not once Disconnect
// or GiveUpConnection has emptied it.
VgerReaderDllClass6::ResultSetRecord& VgerReaderDllClass6::Set(int64_t n) const {
  if (n < 0 || n >= static_cast<int64_t>(resultSets_.size()))
    Raise(VgerReadErrInvalidValue, "Invalid value for ResultSet property (" + Dec(n) + ")");
  return *resultSets_[static_cast<size_t>(n)];
}

void VgerReaderDllClass6::ResizeSets(int64_t count) {
  while (static_cast<int64_t>(resultSets_.size()) < count) resultSets_.push_back(std::make_unique<ResultSetRecord>());
}

// Ignored once an environment is held. ConnectToVoyager uses supplied handles only when both are
// there; handlesSupplied_ then keeps Disconnect and an unanswered statement from giving the
// connection up.
void VgerReaderDllClass6::EnvironmentHandle(SQLHANDLE handle) {
  if (env_) return;
  env_ = OdbcHandle(SQL_HANDLE_ENV, handle, false);
  handlesSupplied_ = true;
}

void VgerReaderDllClass6::DatabaseHandle(SQLHANDLE handle) {
  if (dbc_) return;
  dbc_ = OdbcHandle(SQL_HANDLE_DBC, handle, false);
  handlesSupplied_ = true;
}

// Switching on is only noted here; it takes effect when ConnectToVoyager next makes a connection
// itself, and needs a trace file name.
void VgerReaderDllClass6::TraceOn(bool on) {
  traceOn_ = on;
  // The driver manager's trace is process-wide and needs no connection: it is
  // switched off also when this object holds none (after Disconnect).
  if (!on) SQLSetConnectAttr(dbc_.get(), SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
}

bool VgerReaderDllClass6::OpenTraceFile() {
  // The trace goes only to the file the caller named, readable by its owner
  // alone; a link or anything but a regular file is refused.
  int fd = ::open(traceFileName_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  // Asking the open descriptor tests the file that was really opened, even if the name has come to
  // mean another one since.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  // The mode given to open applies to a new file only. An existing file with mode 0644 has 044
  // left under the mask, so it is narrowed to 0600 here.
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return ok;
}

bool VgerReaderDllClass6::ConnectToVoyager() {
  // Failures give false and do not raise. After a failed connect both handles are reset, so a
  // later call starts afresh. When both handles are already there, they are taken as connected and
  // only the retrieve statement is allocated.
  if (connected_) return true;

  if (!(env_ && dbc_)) {
    // Own handles from here on (a lone supplied handle is given up unfreed).
    dbc_.Reset();
    env_.Reset();
    handlesSupplied_ = false;

    SQLHANDLE env = SQL_NULL_HANDLE;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return false;
    env_ = OdbcHandle(SQL_HANDLE_ENV, env, true);
    // The version must be set before a connection is allocated on the environment; without it that
    // allocation fails.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);

    SQLHANDLE dbc = SQL_NULL_HANDLE;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
      env_.Reset();
      return false;
    }
    dbc_ = OdbcHandle(SQL_HANDLE_DBC, dbc, true);

    YieldToUi();

    // A login timeout works only when it is set before connecting; 0 leaves the driver's own
    // default.
    if (loginTimeout_ > 0)
      SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeout_)),
                        0);
    SQLRETURN rc;
    if (ConnectionStringCarries(dsn_) && ConnectionStringCarries(uid_) && ConnectionStringCarries(pwd_)) {
      // The timeouts reach MariaDB Connector/ODBC as connection-string
      // keywords (a driver that does not know them ignores them). The string
      // lives only for this call, and no completed string is asked back (the
      // driver manager's trace would show it with the password).
      std::string in = ConnectionString();
      rc = SQLDriverConnect(dbc, nullptr, Chars(in), static_cast<SQLSMALLINT>(in.size()), nullptr, 0, nullptr,
                            SQL_DRIVER_NOPROMPT);
      std::fill(in.begin(), in.end(), '\0');
    } else {
      // Blanks at the ends of a value are lost in a connection string: such
      // values are handed over as they are, with the login timeout only.
      rc = SQLConnect(dbc, Chars(dsn_), static_cast<SQLSMALLINT>(dsn_.size()), Chars(uid_),
                      static_cast<SQLSMALLINT>(uid_.size()), Chars(pwd_), static_cast<SQLSMALLINT>(pwd_.size()));
    }
    if (!Ok(rc)) {
      // The diagnostics belong to the connection handle, so they are read before it is reset.
      GetOdbcErrorText();
      dbc_.Reset();
      env_.Reset();
      return false;
    }
    // The driver manager's trace is a connection attribute in ODBC 3. It is
    // switched on once the connection is made, never before: the trace of the
    // connect call would print the connection string with the password.
    if (traceOn_ && !traceFileName_.empty() && OpenTraceFile()) {
      SQLSetConnectAttr(dbc, SQL_ATTR_TRACEFILE, Chars(traceFileName_), SQL_NTS);
      SQLSetConnectAttr(dbc, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0);
    } else if (!traceOn_) {
      SQLSetConnectAttr(dbc, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
    }
  } else {
    connected_ = true;
  }

  SQLHANDLE stmt = SQL_NULL_HANDLE;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_.get(), &stmt))) return false;
  Set(0).Statement = OdbcHandle(SQL_HANDLE_STMT, stmt, !handlesSupplied_);
  // A bare copy of the handle that set 0 holds. Whatever takes that handle away must null this
  // too, as Disconnect and GiveUpConnection do.
  retrieveStatement_ = stmt;
  connected_ = true;
  return true;
}

namespace {

// A connection-string value, in braces when it holds a character that the
// string's syntax gives a meaning (a closing brace inside is doubled).
std::string ConnectionValue(const std::string& value) {
  // The value a;b becomes {a;b} and a}b becomes {a}}b}; without braces the semicolon would end the
  // value early.
  if (value.find_first_of(";{}[]()=,?*!@") == std::string::npos) return value;
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

}  // namespace

bool VgerReaderDllClass6::ConnectionStringCarries(const std::string& value) {
  // The test for an empty value comes first because front and back need at least one character.
  // One value that fails here sends all three through SQLConnect.
  return value.empty() || (value.front() != ' ' && value.back() != ' ' && value.front() != '\t' &&
                           value.back() != '\t' && value.find('\0') == std::string::npos);
}

std::string VgerReaderDllClass6::ConnectionString() const {
  std::string s = "DSN=" + ConnectionValue(dsn_) + ";UID=" + ConnectionValue(uid_) + ";PWD=" + ConnectionValue(pwd_);
  if (loginTimeout_ > 0) s += ";CONN_TIMEOUT=" + Dec(loginTimeout_);
  // Statements are timed by the reader itself, with the timeout of the
  // moment; the driver's own read and write timeouts are only a backstop
  // (a connection given up after a stall ends by them at the latest).
  if (queryTimeout_ > 0) {
    // A query timeout of 30 gives a backstop of 600, one of 900 gives 900. With 0 neither keyword
    // is written.
    const int64_t backstop = std::max(queryTimeout_, kStallBackstopSeconds);
    s += ";READ_TIMEOUT=" + Dec(backstop) + ";WRITE_TIMEOUT=" + Dec(backstop);
  }
  return s;
}

void VgerReaderDllClass6::LoginTimeout(int64_t seconds) {
  // The range is 0 to 86400 seconds, which is one day. A change reaches only connections made
  // afterwards.
  if (seconds < 0 || seconds > 86400)
    Raise(VgerReadErrInvalidValue, "Invalid value for LoginTimeout property (" + Dec(seconds) + ")");
  loginTimeout_ = seconds;
}

void VgerReaderDllClass6::QueryTimeout(int64_t seconds) {
  // Each execution works out its deadline from the value of the moment, while the driver's
  // backstop stays as it was when the connection was made.
  if (seconds < 0 || seconds > 86400)
    Raise(VgerReadErrInvalidValue, "Invalid value for QueryTimeout property (" + Dec(seconds) + ")");
  queryTimeout_ = seconds;
}

// Keeps the set and its number but empties it; Released tells AssignStatementHandle to give it a
// new statement. ColumnTypes is left alone, so the types apply to the next statement of the set as
// well.
void VgerReaderDllClass6::FreeSetStatement(ResultSetRecord& set) {
  if (set.Statement) {
    SQLFreeStmt(set.Statement.get(), SQL_CLOSE);
    // The reader allocated every set's statement itself, so it frees it here
    // even on a connection supplied from outside.
    SQLHANDLE h = set.Statement.Release();
    SQLFreeHandle(SQL_HANDLE_STMT, h);
  }
  set.Released = true;
  set.Prepared = false;
  set.ScrollStarted = false;
  set.EndOfData = true;
  set.Columns = 0;
  set.ParameterCount = 0;
  set.BlockSize = 0;
  set.BlockRowCount = 0;
  set.BlockRowIndex = 0;
  set.Headers.clear();
  set.SqlText.clear();
  // Swapping with an empty vector gives the memory back, where clear would keep the capacity. The
  // statement is freed before this point because the driver holds addresses inside the parameters
  // and block buffers.
  std::vector<std::string>().swap(set.Values);
  std::vector<int64_t>().swap(set.Lengths);
  std::vector<ParameterRecord>().swap(set.Parameters);
  std::vector<char>().swap(set.BlockBuffers);
  std::vector<size_t>().swap(set.CellOffsets);
  std::vector<size_t>().swap(set.CellBytes);
  std::vector<SQLLEN>().swap(set.BlockIndicators);
  std::vector<SQLUSMALLINT>().swap(set.RowStatus);
}

void VgerReaderDllClass6::ReleaseResultSet(int64_t ixSet) {
  // Set 0 is refused, since it holds the retrieve statement. Releasing a set a second time finds
  // no handle and only clears the fields again.
  if (ixSet < 1 || ixSet > setCount_ || ixSet >= static_cast<int64_t>(resultSets_.size()))
    Raise(VgerReadErrInvalidValue, "Invalid value for ResultSet property (" + Dec(ixSet) + ")");
  FreeSetStatement(Set(ixSet));
}

void VgerReaderDllClass6::Disconnect() {
  // Supplied handles stay connected. Otherwise all sets go and numbering starts again from 1, but
  // resultSet_ keeps its value: after a disconnection from set 3, ResultSet(0) has to be chosen
  // before the next execution.
  if (handlesSupplied_ || !connected_) return;
  for (int64_t n = 0; n <= setCount_ && n < static_cast<int64_t>(resultSets_.size()); ++n) {
    ResultSetRecord& set = Set(n);
    if (set.Statement) SQLFreeStmt(set.Statement.get(), SQL_CLOSE);
    set.Statement.Reset();
  }
  retrieveStatement_ = SQL_NULL_HANDLE;
  setCount_ = 0;
  resultSets_.clear();
  ResizeSets(1);
  if (dbc_) SQLDisconnect(dbc_.get());
  dbc_.Reset();
  env_.Reset();
  worker_.reset();
  connected_ = false;
}

std::string VgerReaderDllClass6::Version() {
  return std::to_string(VELLORY_VERSION_MAJOR) + "." + std::to_string(VELLORY_VERSION_MINOR) + "." +
         std::to_string(VELLORY_VERSION_PATCH);
}

// ---------------------------------------------------------------------------
// Diagnostics

std::string VgerReaderDllClass6::Scrub(std::string text) const {
  // The driver never echoes the password; should one ever do, it is masked.
  if (pwd_.size() < 3) return text;
  // The search goes on behind the eight asterisks just written; otherwise a password made of
  // asterisks would be found in its own mask for ever.
  for (size_t at = text.find(pwd_); at != std::string::npos; at = text.find(pwd_, at + 8))
    text.replace(at, pwd_.size(), "********");
  return text;
}

namespace {

// A diagnostic as a message shows it: its SQLSTATE, then the driver's text
// without the bracketed names of the components that passed it on
// ("[ma-3.1.15][10.11.19-MariaDB]Lost connection ...").
std::string ShownDiagnostic(std::string_view message, const SQLCHAR* state) {
  while (!message.empty() && message.front() == '[') {
    const size_t close = message.find(']');
    // An opening bracket that is never closed belongs to the driver's message and stays.
    if (close == std::string_view::npos) break;
    message.remove_prefix(close + 1);
  }
  message = TrimBlanks(message);
  const std::string code(reinterpret_cast<const char*>(state));
  std::string shown = code.empty() ? std::string() : "SQLSTATE " + code + ": ";
  shown += message.empty() ? std::string_view("No error information available") : message;
  return shown;
}

}  // namespace

// Reads the records from 1 until one cannot be read and adds each in two forms: to text in full
// with its native error, and to shown as a short line without repeats.
void VgerReaderDllClass6::AppendDiagnostics(SQLSMALLINT type, SQLHANDLE handle, std::string& text, std::string& shown) {
  if (handle == SQL_NULL_HANDLE) return;
  std::vector<SQLCHAR> message(512);
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[16] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(type, handle, record, state, &native, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
    // For a cut message the driver tells the full length, so the same record is read again into a
    // larger buffer: a length of 700 asks for 701 bytes, one of them for the terminator.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
      message.resize(static_cast<size_t>(length) + 1);
      rc = SQLGetDiagRec(type, handle, record, state, &native, message.data(), static_cast<SQLSMALLINT>(message.size()),
                         &length);
    }
    if (!Ok(rc)) break;
    if (!text.empty()) text += '\n';
    std::string_view said;
    if (length <= 0) {
      text += "Error--No error information available";
    } else {
      size_t n = std::min(static_cast<size_t>(length), message.size() - 1);
      said = std::string_view(reinterpret_cast<const char*>(message.data()), n);
      text += said;
      text += " Native error: ";
      text += std::to_string(native);
    }
    const std::string line = ShownDiagnostic(said, state);
    // The newlines on both sides make this a test for whole lines, so a line that is merely part
    // of a longer one is still added.
    if (("\n" + shown + "\n").find("\n" + line + "\n") == std::string::npos)
      shown += shown.empty() ? line : "\n" + line;
  }
}

// Has to run before another call on the failed handle, because that call replaces its diagnostics.
// lastErrorText_ gathers the records of all three handles, lastDiagnostic_ those of one only.
void VgerReaderDllClass6::GetOdbcErrorText() {
  std::string text;
  // What a message shows comes from the handle that failed: the statement's
  // own diagnostics when it has any (the connection may keep an older one).
  std::string environment, connection, statement;
  AppendDiagnostics(SQL_HANDLE_ENV, env_.get(), text, environment);
  AppendDiagnostics(SQL_HANDLE_DBC, dbc_.get(), text, connection);
  // A set number left from before a disconnection may have no slot, so the range is tested before
  // Current() is used.
  if (resultSet_ >= 0 && resultSet_ < static_cast<int64_t>(resultSets_.size()))
    AppendDiagnostics(SQL_HANDLE_STMT, Current().Statement.get(), text, statement);
  if (text.empty()) text = "Can't retrieve error message text";
  lastErrorText_ = Scrub(std::move(text));
  lastDiagnostic_ = Scrub(!statement.empty() ? statement : !connection.empty() ? connection : environment);
}

std::string VgerReaderDllClass6::SqlDescribeErrorAndReturnText() {
  GetOdbcErrorText();
  return lastErrorText_;
}

// ---------------------------------------------------------------------------
// Result sets

bool VgerReaderDllClass6::CheckResultSet(int64_t& icSet) {
  // Valid are 0 to setCount_, with a slot behind the number. raiseOnBadSet_ asks for an error
  // instead of false; ValidateSet and ResultSet set it before each check, and a passing check
  // clears it.
  if (icSet >= 0 && icSet <= setCount_ && icSet < static_cast<int64_t>(resultSets_.size())) {
    raiseOnBadSet_ = false;
    return true;
  }
  if (raiseOnBadSet_) Raise(VgerReadErrInvalidValue, "Invalid value for ResultSet property (" + Dec(icSet) + ")");
  return false;
}

void VgerReaderDllClass6::ValidateSet(int64_t n) {
  raiseOnBadSet_ = true;
  CheckResultSet(n);
}

void VgerReaderDllClass6::ResultSet(int64_t n) {
  raiseOnBadSet_ = true;
  // A bad number raises inside the check, so the current set stays as it was.
  if (CheckResultSet(n)) resultSet_ = n;
}

void VgerReaderDllClass6::IsRetrieval(bool b) {
  isRetrieval_ = b;
  // CurrentRowCell tests against this: set 0 can be read only in retrieval mode.
  lowestReadableSet_ = b ? 0 : 1;
}

// Sees to it that the current set has a statement. An existing set keeps its own, a released one
// gets a new one, and set 0 opens the next number and makes it current: with two sets in use, the
// new one is set 3.
void VgerReaderDllClass6::AssignStatementHandle() {
  if (resultSet_ >= 1 && resultSet_ <= setCount_) {
    // A released set gets a fresh statement.
    if (!Current().Released) return;
    Current().Released = false;
  } else if (resultSet_ == 0) {
    ++setCount_;
    ResizeSets(setCount_ + 1);
    // Columns count from 1, so slot 0 is spare. Type 0 makes ReadRowColumns fetch the column as
    // text; it adds slots when the statement has more columns.
    Set(setCount_).ColumnTypes.assign(2, 0);
    if (setCount_ == 1) Set(0).ColumnTypes.assign(2, 0);
    ResultSet(setCount_);
  } else {
    // A set number left over from before a disconnection names no set.
    Raise(VgerReadErrInvalidValue, "Invalid value for ResultSet property (" + Dec(resultSet_) + ")");
  }
  SQLHANDLE stmt = SQL_NULL_HANDLE;
  if (!dbc_ || !Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_.get(), &stmt)))
    Raise(VgerReadErrNoStatementHandle, "Could not allocate a statement handle for set " + Dec(resultSet_));
  // A static cursor (the driver buffers the rows anyway) lets GetNextRowScroll
  // move in every direction.
  SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
  // ResultSetSearchType therefore has to be called after the execution that allocates the
  // statement and before the rows are read, because StoreColumn applies the type while storing.
  Current().SearchType = 0;
  Current().Statement = OdbcHandle(SQL_HANDLE_STMT, stmt, !handlesSupplied_);
}

// Gives the text last run in the current set, while the setter below only stores text for the next
// execution.
std::string VgerReaderDllClass6::SQLString() const { return Current().SqlText; }

void VgerReaderDllClass6::SQLString(std::string_view s) {
  sqlString_ = s;
  // Set even when the text is the same as before, so parameters bound to it lead to a new
  // preparation. To run a prepared statement again with other values, bind them and leave
  // SQLString alone.
  sqlIsNew_ = true;
}

int64_t VgerReaderDllClass6::ResultSetColumns() const { return Current().Columns; }
void VgerReaderDllClass6::ResultSetColumns(int64_t n) { Current().Columns = n; }
SQLHANDLE VgerReaderDllClass6::ResultSetStatement() const { return Current().Statement.get(); }
void VgerReaderDllClass6::ResultSetSearchType(int64_t type) { Current().SearchType = type; }
int64_t VgerReaderDllClass6::ResultSetSearchType() const { return Current().SearchType; }

// Closes the cursor only; the handle and its prepared text remain usable.
void VgerReaderDllClass6::FreeStatement(SQLHANDLE lStmt) { SQLFreeStmt(lStmt, SQL_CLOSE); }

void VgerReaderDllClass6::PushResultSet() {
  ++setStackTop_;
  // Grows with room to spare: a top of 2 on two slots makes 13 slots.
  if (static_cast<int64_t>(setStack_.size()) <= setStackTop_)
    setStack_.resize(static_cast<size_t>(setStackTop_ + 10) + 1, 0);
  setStack_[static_cast<size_t>(setStackTop_)] = resultSet_;
}

void VgerReaderDllClass6::PopResultSet() {
  if (setStackTop_ < 0 || setStackTop_ >= static_cast<int64_t>(setStack_.size()))
    throw std::out_of_range("PopResultSet: the result-set stack is empty");
  // The number is checked before the top moves, so a set that no longer exists raises and its
  // entry stays on the stack.
  ResultSet(setStack_[static_cast<size_t>(setStackTop_)]);
  --setStackTop_;
}

int64_t VgerReaderDllClass6::ColumnCount(int64_t ixSet) {
  // A number below 1 means the current set, here as in ColumnHeaders, GetNextRow and EndOfData.
  int64_t s = ixSet < 1 ? resultSet_ : ixSet;
  ValidateSet(s);
  return Set(s).Columns;
}

namespace {

void BuildHeaders(SQLHANDLE stmt, int64_t columns, const std::string& separator, std::string& headers) {
  headers.clear();
  std::vector<char> label(1024);
  for (int64_t i = 1; i <= columns; ++i) {
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLColAttribute(stmt, static_cast<SQLUSMALLINT>(i), SQL_DESC_LABEL, label.data(),
                                   static_cast<SQLSMALLINT>(label.size()), &length, nullptr);
    // A label as long as the buffer was cut; the second call has room for all of it and the
    // terminator.
    if (Ok(rc) && length >= static_cast<SQLSMALLINT>(label.size())) {
      label.resize(static_cast<size_t>(length) + 1);
      rc = SQLColAttribute(stmt, static_cast<SQLUSMALLINT>(i), SQL_DESC_LABEL, label.data(),
                           static_cast<SQLSMALLINT>(label.size()), &length, nullptr);
    }
    if (!headers.empty()) headers += separator;
    if (Ok(rc) && length > 0) headers.append(label.data(), std::min(static_cast<size_t>(length), label.size() - 1));
  }
}

}  // namespace

void VgerReaderDllClass6::DisplayResultHeaders() {
  ResultSetRecord& set = Current();
  BuildHeaders(set.Statement.get(), set.Columns, columnSeparator_, set.Headers);
}

std::string VgerReaderDllClass6::ColumnHeaders(int64_t ixSet) {
  int64_t s = ixSet < 1 ? resultSet_ : ixSet;
  ValidateSet(s);
  ResultSetRecord& set = Set(s);
  // Built at the first request and then kept until a new execution or a release clears it.
  // DisplayResultHeaders rebuilds the text each time.
  if (set.Headers.empty()) BuildHeaders(set.Statement.get(), set.Columns, columnSeparator_, set.Headers);
  return set.Headers;
}

// Sets the C type in which a column is fetched row by row. Block fetches bind each column as text
// and do not look at it.
void VgerReaderDllClass6::ResultSetColumnDataType(int64_t iColumn, int64_t iValue) {
  if (iColumn < 0) throw std::out_of_range("ResultSetColumnDataType: column " + Dec(iColumn));
  ResultSetRecord& set = Current();
  if (resultSet_ == 0 && resultSets_.size() == 1) set.ColumnTypes.assign(static_cast<size_t>(iColumn) + 1, 0);
  if (static_cast<int64_t>(set.ColumnTypes.size()) <= iColumn)
    set.ColumnTypes.resize(static_cast<size_t>(iColumn) + 1, 0);
  set.ColumnTypes[static_cast<size_t>(iColumn)] = iValue;
}

// ---------------------------------------------------------------------------
// Execution

void VgerReaderDllClass6::RowsPerFetch(int64_t n) {
  // Holds for one execution: ExecuteSQL copies the value into the set and puts it back to 0. Both
  // 0 and 1 read row by row; blocks begin at 2.
  if (n < 0 || n > kMaxBlockRows)
    Raise(VgerReadErrInvalidValue,
          "Invalid value for RowsPerFetch property (" + Dec(n) + "); must be between 0 and " + Dec(kMaxBlockRows));
  pendingRowsPerFetch_ = n;
}

int64_t VgerReaderDllClass6::RowsPerFetch() const { return resultSet_ > 0 ? Current().BlockSize : 0; }

// Runs the stored SQLString with the pending parameters and block size. A negative ixSet stays
// with the current set, 0 opens a new one, and a number from 1 runs again in that existing set.
// The set used is the current one afterwards.
void VgerReaderDllClass6::ExecuteSQL(int64_t ixSet) {
  if (sqlString_.empty()) Raise(VgerReadErrNoSqlString, "No SQLString supplied");
  // The wait for the server counts from here: preparing a statement asks
  // the server too.
  executeStarted_ = std::chrono::steady_clock::now();
  executeTimed_ = true;
  (void)ConnectToVoyager();
  if (ixSet >= 0) ResultSet(ixSet);
  // New statement text in a set that already ran one: its old statement
  // (and what the server keeps for it) is released first.
  if (sqlIsNew_ && resultSet_ >= 1 && resultSet_ <= setCount_ && Current().Statement && !Current().SqlText.empty() &&
      Current().SqlText != sqlString_)
    FreeSetStatement(Current());
  // The result of ConnectToVoyager is not tested above: when connecting failed, this call raises,
  // so nothing below runs without a connection.
  AssignStatementHandle();

  ResultSetRecord& set = Current();
  SQLHANDLE h = set.Statement.get();
  set.SqlText = sqlString_;
  set.ScrollStarted = false;
  set.BlockSize = pendingRowsPerFetch_;
  pendingRowsPerFetch_ = 0;

  if (h != SQL_NULL_HANDLE) {
    // These three calls leave a prepared text in place, so a repeated run needs only its new
    // values.
    SQLFreeStmt(h, SQL_CLOSE);
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    // Columns bound for an earlier block fetch would otherwise stay bound.
    SQLFreeStmt(h, SQL_UNBIND);
    if (set.BlockSize >= 1) {
      set.RowStatus.assign(static_cast<size_t>(set.BlockSize), 0);
      SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
      SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(set.BlockSize)), 0);
      // The driver keeps this address and the one of RowsFetched and writes there at each fetch,
      // so neither may move while the statement can still fetch.
      SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, set.RowStatus.data(), 0);
      SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &set.RowsFetched, 0);
    } else {
      // A set that was read in blocks before still has the old attributes, so they are put back to
      // one row and no pointers.
      SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(1)), 0);
      SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
      SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    }
  }
  set.RowsFetched = 0;
  // Index and count both at 0 make the first NextBlockRow call fetch a block.
  set.BlockRowIndex = 0;
  set.BlockRowCount = 0;

  if (pendingParameterCount_ > 0) {
    // Unchanged text skips this and uses the preparation of the earlier run.
    if (sqlIsNew_) {
      set.Prepared = true;
      // Preparing asks the server: it waits as an execution does. A failure
      // is reported by the execution, with the preparation's reason (the
      // execution itself then only finds the statement unprepared).
      if (h != SQL_NULL_HANDLE) {
        // The closure owns a copy of the text, because the driver call can outlast this method
        // when the server stays silent.
        StatementOutcome prepared = WaitForServer(
            h, [h, text = set.SqlText] { return SQLPrepare(h, Chars(text), static_cast<SQLINTEGER>(text.size())); },
            executeStarted_);
        if (prepared.End != StatementEnd::Answered) RaiseInterrupted(prepared, h, sqlString_);
        if (!Ok(prepared.Rc)) {
          GetOdbcErrorText();
          // Kept apart because the execution's own GetOdbcErrorText overwrites lastErrorText_;
          // MyExecuteSQL puts this text in front of it.
          prepareFailureText_ = lastErrorText_;
          prepareFailureDiagnostic_ = lastDiagnostic_;
        }
      }
    }
    set.ParameterCount = pendingParameterCount_;
    // Parameters count from 1, so slot 0 is unused. The vector gets its full size before
    // BindStatementParameters gives the driver addresses inside it; growing it later would leave
    // those dangling.
    set.Parameters.assign(static_cast<size_t>(pendingParameterCapacity_) + 1, ParameterRecord{});
    for (int64_t k = 1; k <= pendingParameterCapacity_; ++k) {
      set.Parameters[static_cast<size_t>(k)] = pendingParameters_[static_cast<size_t>(k)];
      // The copy in the set keeps its mark and the pending one loses it, so a value is not carried
      // into the next statement by accident.
      pendingParameters_[static_cast<size_t>(k)].InUse = false;
    }
    pendingParameterCount_ = 0;
    if (h == SQL_NULL_HANDLE) {
      executeTimed_ = false;
      set.Columns = 0;
      set.Headers.clear();
      return;
    }
  } else if (sqlIsNew_) {
    // New text without parameters goes through SQLExecDirect; unchanged text keeps the way of its
    // last run.
    set.Prepared = false;
  }
  sqlIsNew_ = false;
  MyExecuteSQL(sqlString_, h, true);
}

// Runs the text, or the statement prepared before, in the current set and gets the set ready for
// fetching. A caller other than ExecuteSQL passes false, so that the old cursor is closed first.
void VgerReaderDllClass6::MyExecuteSQL(std::string_view sSQL, SQLHANDLE lStmt, bool bCameHereFromInternalExecuteSql) {
  if (sSQL.empty()) Raise(VgerReadErrNoSqlString, "No SQLString supplied");
  ResultSetRecord& set = Current();
  set.BlockRowIndex = 0;
  if (!bCameHereFromInternalExecuteSql) SQLFreeStmt(lStmt, SQL_CLOSE);
  // A failed preparation belongs to this execution only.
  std::string prepareText = std::exchange(prepareFailureText_, std::string());
  std::string prepareDiagnostic = std::exchange(prepareFailureDiagnostic_, std::string());
  SQLRETURN rc;
  std::string sql(sSQL);
  // The clock of ExecuteSQL covers connecting, preparing and executing: with a limit of 30 seconds
  // and 20 used so far, 10 remain here. The mark is spent at once, so a later direct call starts
  // its own clock.
  const auto started = executeTimed_ ? executeStarted_ : std::chrono::steady_clock::now();
  executeTimed_ = false;
  StatementOutcome out;
  if (set.Prepared) {
    BindStatementParameters(lStmt);
    out = WaitForServer(
        lStmt, [lStmt] { return SQLExecute(lStmt); }, started);
  } else {
    out = WaitForServer(
        lStmt, [lStmt, sql] { return SQLExecDirect(lStmt, Chars(sql), static_cast<SQLINTEGER>(sql.size())); }, started);
  }
  ++statementsSubmitted_;
  // Comes before the return code is used, since a call that ended during its cancel may report
  // success. After a connection was given up, set refers to a record this object no longer holds,
  // so the throw must end the method.
  if (out.End != StatementEnd::Answered) RaiseInterrupted(out, lStmt, sql);
  rc = out.Rc;
  if (Ok(rc) || rc == SQL_NEED_DATA) {
    set.Headers.clear();
    set.EndOfData = false;
    CountResultColumns();
    if (set.BlockSize >= 2) BindResultColumns();
    return;
  }
  GetOdbcErrorText();
  if (!prepareText.empty()) {
    lastErrorText_ = prepareText + "\n" + lastErrorText_;
    lastDiagnostic_ = prepareDiagnostic;
  }
  std::string handle = HandleDec(lStmt);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A driver that stops by itself may report an ordinary failure, so the time waited counts too:
  // with a limit of 30 seconds, an error after 29.5 seconds is a timeout.
  if (queryTimeout_ > 0 && (StatementTimedOut(lStmt) || waited >= static_cast<double>(queryTimeout_) - 0.5))
    throw VgerReadError(VgerReadErrTimeout, handle + " VgerReadDLL",
                        "The database server did not answer within " + Dec(queryTimeout_) + " seconds : " + sql +
                            " : " + lastErrorText_)
        .Details(lastDiagnostic_, sql);
  throw VgerReadError(VgerReadErrOdbcFailure, handle + " VgerReadDLL",
                      handle + " : " + sql + " : " + lastErrorText_ + "\n" + "Return: " + Dec(rc))
      .Details(lastDiagnostic_, sql);
}

StatementOutcome VgerReaderDllClass6::WaitForServer(SQLHANDLE stmt, std::function<SQLRETURN()> call,
                                                    std::chrono::steady_clock::time_point started) {
  // The first statement starts the worker and later ones share it. Disconnect ends it;
  // GiveUpConnection hands it away, and the next statement then gets a new one.
  if (!worker_) worker_ = std::make_unique<StatementWorker>();
  const auto deadline =
      queryTimeout_ > 0 ? started + std::chrono::seconds(queryTimeout_) : std::chrono::steady_clock::time_point::max();
  // Handles supplied from outside are not this object's to give up.
  return worker_->Run(stmt, std::move(call), deadline, cancelCheck_, !handlesSupplied_);
}

// Throws on each path, which its callers depend on. The sql text must lie outside the result sets,
// because GiveUpConnection takes those away before the message is built.
void VgerReaderDllClass6::RaiseInterrupted(const StatementOutcome& out, SQLHANDLE stmt, const std::string& sql) {
  const std::string handle = HandleDec(stmt);
  if (out.StillRunning) {
    // The server answered neither the statement nor its cancel.
    GiveUpConnection();
    lastErrorText_ = "The server answered neither the statement nor its cancel; the connection was given up";
    lastDiagnostic_.clear();
  } else {
    // Here the call and its cancel have both returned, so the statement can be asked for its
    // diagnostics.
    GetOdbcErrorText();
  }
  if (out.End == StatementEnd::Cancelled)
    throw VgerReadError(VgerReadErrCancelled, handle + " VgerReadDLL",
                        "The statement was cancelled : " + sql + " : " + lastErrorText_)
        .Details(lastDiagnostic_, sql);
  throw VgerReadError(
      VgerReadErrTimeout, handle + " VgerReadDLL",
      "The database server did not answer within " + Dec(queryTimeout_) + " seconds : " + sql + " : " + lastErrorText_)
      .Details(lastDiagnostic_, sql);
}

void VgerReaderDllClass6::GiveUpConnection() {
  // Everything the running call may still touch (the statements with their
  // bound parameters and buffers, the connection, the environment) goes to
  // the worker's last thread, which frees it, statements first, once the
  // call and its cancel have returned.
  struct Connection {
    // Members are destroyed in reverse order of declaration, so Sets goes first, then Database,
    // then Environment. Changing the order here would change the order of freeing.
    OdbcHandle Environment;
    OdbcHandle Database;
    std::vector<std::unique_ptr<ResultSetRecord>> Sets;
  };
  // std::function needs a closure that can be copied, which a vector of unique_ptr cannot; sharing
  // the struct makes it possible.
  auto left = std::make_shared<Connection>();
  left->Environment = std::move(env_);
  left->Database = std::move(dbc_);
  left->Sets = std::move(resultSets_);
  StatementWorker::GiveUp(std::move(worker_), [left]() mutable { left.reset(); });
  retrieveStatement_ = SQL_NULL_HANDLE;
  setCount_ = 0;
  resultSets_.clear();
  ResizeSets(1);
  connected_ = false;
}

void VgerReaderDllClass6::CountResultColumns() {
  ResultSetRecord& set = Current();
  // Stays 0 when the driver tells no count; a statement without a result, such as an update, has 0
  // as well.
  SQLSMALLINT n = 0;
  SQLNumResultCols(set.Statement.get(), &n);
  set.Columns = n;
  // The slots keep the previous row until the next fetch; make room only.
  if (set.Values.size() < static_cast<size_t>(n) + 1) {
    set.Values.resize(static_cast<size_t>(n) + 1);
    set.Lengths.resize(static_cast<size_t>(n) + 1, 0);
  }
}

void VgerReaderDllClass6::BindResultColumns() {
  ResultSetRecord& set = Current();
  SQLHANDLE stmt = set.Statement.get();
  if (set.Columns > kMaxBlockColumns) {
    // The block buffers hold at most nine columns: refuse, and leave the set
    // readable row by row.
    int64_t rows = set.BlockSize;
    set.BlockSize = 0;
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(1)), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    Raise(VgerReadErrInvalidValue, "Invalid value for RowsPerFetch property (" + Dec(rows) +
                                       "); block fetch reads at most " + Dec(kMaxBlockColumns) +
                                       " columns, the statement has " + Dec(set.Columns));
  }
  const size_t columns = static_cast<size_t>(set.Columns);
  set.CellOffsets.assign(columns + 1, 0);
  set.CellBytes.assign(columns + 1, 0);
  size_t total = 0;
  for (size_t c = 1; c <= columns; ++c) {
    SQLLEN octets = 0;
    SQLColAttribute(stmt, static_cast<SQLUSMALLINT>(c), SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &octets);
    // A length of 40 asks for 41 bytes, one for the terminator, before the limits apply. The lower
    // limit also serves a column whose length the driver does not tell, the upper one keeps a very
    // long column from taking too much memory.
    int64_t cell = std::clamp<int64_t>(static_cast<int64_t>(octets) + 1, kBlockCellBytes, kMaxBlockCellBytes);
    set.CellOffsets[c] = total;
    set.CellBytes[c] = static_cast<size_t>(cell);
    // Each column gets one array of kMaxBlockRows cells, whatever BlockSize is. Row r of column c
    // begins at CellOffsets[c] + (r - 1) * CellBytes[c], and NextBlockRow reads by the same rule.
    total += static_cast<size_t>(cell) * kMaxBlockRows;
  }
  // Both buffers get their full size before the first SQLBindCol, because the driver keeps the
  // addresses for later fetches.
  set.BlockBuffers.assign(total, 0);
  set.BlockIndicators.assign(columns * kMaxBlockRows, 0);
  for (size_t c = 1; c <= columns; ++c) {
    SQLBindCol(stmt, static_cast<SQLUSMALLINT>(c), SQL_C_CHAR, set.BlockBuffers.data() + set.CellOffsets[c],
               static_cast<SQLLEN>(set.CellBytes[c]), set.BlockIndicators.data() + (c - 1) * kMaxBlockRows);
  }
}

// ---------------------------------------------------------------------------
// Parameters

void VgerReaderDllClass6::BindParameter(int64_t iSequence, int64_t iInOut, int64_t iValueType,
                                        const VgerParameterValue& vValue) {
  if (iSequence < 1)
    Raise(VgerReadErrInvalidValue,
          "Invalid value for Sequence property in BindParameter (" + Dec(iSequence) + "); must be 1 or higher");
  if (iInOut != 4)
    Raise(VgerReadErrInvalidValue,
          "Invalid value for Input/Output property in BindParameter (" + Dec(iInOut) + "); only output allowed");
  // Parameter numbers are 16-bit: a larger one would bind another marker.
  if (iSequence > 32767) throw std::overflow_error("BindParameter: sequence " + Dec(iSequence) + " overflows");
  // Value types 1 and 12 are kept as text, 2 to 8 as a 32-bit number. The record stores this kind
  // and not the caller's own type.
  int64_t kind;
  if (iValueType == 1 || iValueType == 12) {
    kind = 1;
  } else if (iValueType >= 2 && iValueType <= 8) {
    kind = 2;
  } else {
    Raise(VgerReadErrInvalidValue, "Invalid value for ValueType property in BindParameter (" + Dec(iValueType) +
                                       "); must be character (" + Dec(1) + ")");
  }
  if (iSequence > pendingParameterCount_) pendingParameterCount_ = iSequence;
  if (pendingParameterCount_ > pendingParameterCapacity_) {
    // Leaves room for five more: from a capacity of 0, sequence 1 makes 6, and with the unused
    // slot 0 that is 7 records. The old records keep their values.
    pendingParameterCapacity_ = iSequence + 5;
    pendingParameters_.resize(static_cast<size_t>(pendingParameterCapacity_) + 1);
  }
  ParameterRecord& p = pendingParameters_[static_cast<size_t>(iSequence)];
  p.InUse = true;
  p.Sequence = iSequence;
  p.InputOutputType = iInOut;
  p.Indicator = 0;
  if (kind == 1) {
    p.ValueType = 1;
    p.SqlType = 12;
    if (const auto* s = std::get_if<std::string>(&vValue))
      p.TextValue = *s;
    else
      p.TextValue = std::to_string(std::get<int32_t>(vValue));
    p.ColumnSize = static_cast<int64_t>(p.TextValue.size());
    p.BufferLength = p.ColumnSize;
    p.BindIndicator = 0;
    p.DecimalDigits = 0;
  } else {
    p.ValueType = 2;
    p.SqlType = 2;
    p.BufferLength = 0;
    p.BindIndicator = 0;
    p.ColumnSize = 8;
    p.DecimalDigits = 0;
    if (const auto* n = std::get_if<int32_t>(&vValue)) {
      p.NumberValue = *n;
    } else {
      // A text that is not wholly a 32-bit number (blanks around it allowed)
      // leaves the value unchanged.
      const std::string& s = std::get<std::string>(vValue);
      // The text "42 " gives 42. "42x" stops at the x and "3000000000" does not fit 32 bits, so
      // both keep the old value; text without a leading number makes stoll throw, with the same
      // result.
      try {
        size_t used = 0;
        long long v = std::stoll(s, &used);
        if (s.find_first_not_of(' ', used) == std::string::npos && v >= INT32_MIN && v <= INT32_MAX)
          p.NumberValue = static_cast<int32_t>(v);
      } catch (const std::exception&) {
      }
    }
  }
}

void VgerReaderDllClass6::BindStatementParameters(SQLHANDLE lStmt) {
  ResultSetRecord& set = Current();
  // Drops the bindings of an earlier run, whose addresses may lie in records that have been
  // replaced.
  SQLFreeStmt(lStmt, SQL_RESET_PARAMS);
  for (int64_t k = 1; k <= set.ParameterCount && k < static_cast<int64_t>(set.Parameters.size()); ++k) {
    ParameterRecord& p = set.Parameters[static_cast<size_t>(k)];
    if (!p.InUse) continue;
    // The mark is spent here, so a value is bound for one execution.
    p.InUse = false;
    SQLRETURN rc;
    if (p.ValueType == 1) {
      // Bound from the value's own storage, whole, with its exact length.
      p.BindIndicator = static_cast<SQLLEN>(p.TextValue.size());
      rc = SQLBindParameter(lStmt, static_cast<SQLUSMALLINT>(k), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR,
                            static_cast<SQLULEN>(std::max<int64_t>(p.ColumnSize, 1)), 0, p.TextValue.data(),
                            static_cast<SQLLEN>(p.TextValue.size()), &p.BindIndicator);
    } else {
      rc = SQLBindParameter(lStmt, static_cast<SQLUSMALLINT>(k), static_cast<SQLSMALLINT>(p.InputOutputType),
                            SQL_C_SLONG, SQL_NUMERIC, static_cast<SQLULEN>(p.ColumnSize),
                            static_cast<SQLSMALLINT>(p.DecimalDigits), &p.NumberValue,
                            static_cast<SQLLEN>(p.BufferLength), &p.BindIndicator);
    }
    if (Ok(rc)) continue;
    if (rc == SQL_INVALID_HANDLE) Raise(VgerReadErrInvalidConnectionHandle, "Binding with invalid connection handle");
    Raise(VgerReadErrOdbcFailure, "Binding error (" + Dec(rc) + ") for parameter " + Dec(k));
  }
}

VgerParameterValue VgerReaderDllClass6::FetchParameter(int64_t iSequence, int64_t ixSet) {
  if (ixSet >= 1 && ixSet > setCount_)
    throw VgerReadError(VgerReadErrBadParameterNumber, kSource,
                        "Set number (" + Dec(ixSet) + " in FetchParameter not valid; between 1 and " + Dec(setCount_));
  const ResultSetRecord& set = ixSet >= 1 ? Set(ixSet) : Current();
  if (iSequence < 1)
    throw VgerReadError(VgerReadErrBadParameterNumber, kSource,
                        "Sequence number (" + Dec(iSequence) +
                            " in FetchParameter not valid; there are no bound parameters in this statement");
  if (iSequence > set.ParameterCount || iSequence >= static_cast<int64_t>(set.Parameters.size()))
    throw VgerReadError(VgerReadErrBadParameterNumber, kSource,
                        "Sequence number (" + Dec(iSequence) + " in FetchParameter not valid; between 1 and " +
                            Dec(set.ParameterCount));
  const ParameterRecord& p = set.Parameters[static_cast<size_t>(iSequence)];
  // Text comes back as ReadOutputParameters left it, or as it was bound when nothing was read; a
  // number is the bound value, since only text is read back.
  if (p.InputOutputType == 4 || p.InputOutputType == 2) {
    if (p.ValueType == 1) return p.TextValue;
    return p.NumberValue;
  }
  throw VgerReadError(VgerReadErrParameterNotOutput, kSource,
                      "Parameter " + Dec(iSequence) + " not defined as output or input/output");
}

// ---------------------------------------------------------------------------
// Fetching

void VgerReaderDllClass6::ClearRow(ResultSetRecord& set) {
  // Emptied before each fetch, so that CurrentRow does not show the row before once the data has
  // ended. Clearing the strings one by one keeps their memory for the next row.
  for (auto& v : set.Values) v.clear();
  std::fill(set.Lengths.begin(), set.Lengths.end(), 0);
  if (set.Values.size() < static_cast<size_t>(set.Columns) + 1) {
    set.Values.resize(static_cast<size_t>(set.Columns) + 1);
    set.Lengths.resize(static_cast<size_t>(set.Columns) + 1, 0);
  }
}

// Fetches one column whole, in as many pieces as it takes. length becomes -1 for null, 0 when
// there is no data, and otherwise the size in bytes; false means that the driver failed, with its
// code in rc.
bool VgerReaderDllClass6::ReadWholeValue(SQLHANDLE stmt, SQLUSMALLINT column, SQLSMALLINT c_type, std::string& out,
                                         int64_t& length, SQLRETURN& rc) {
  out.clear();
  // Bytes the driver writes behind each piece of text, binary data having none. A piece therefore
  // carries that much less than its buffer, and the pieces are joined without them.
  size_t terminator;
  bool variable = true;
  switch (c_type) {
    case SQL_C_CHAR: terminator = 1; break;
    case SQL_C_WCHAR: terminator = sizeof(SQLWCHAR); break;
    case SQL_C_BINARY: terminator = 0; break;
    default:
      terminator = 0;
      variable = false;
      break;
  }
  // The first read goes into a buffer kept for the object's life, so the
  // common short value costs no allocation beyond its own text.
  if (scratch_.size() < 4096) scratch_.resize(4096);
  const size_t first_size = variable ? scratch_.size() : 64;
  SQLLEN indicator = 0;
  rc = SQLGetData(stmt, column, c_type, scratch_.data(), static_cast<SQLLEN>(first_size), &indicator);
  if (rc == SQL_NO_DATA) {
    length = 0;
    return true;
  }
  if (!Ok(rc)) return false;
  if (indicator == SQL_NULL_DATA) {
    length = -1;
    return true;
  }
  const size_t room = first_size - terminator;
  if (!variable) {
    // A fixed-size type arrives in one read, and out then holds the raw bytes of the C value, not
    // readable text.
    size_t n = indicator >= 0 ? std::min(static_cast<size_t>(indicator), first_size) : first_size;
    out.assign(scratch_.data(), n);
    length = indicator >= 0 ? indicator : static_cast<int64_t>(n);
    return true;
  }
  if (indicator != SQL_NO_TOTAL && indicator >= 0 && static_cast<size_t>(indicator) <= room) {
    out.assign(scratch_.data(), static_cast<size_t>(indicator));
    length = indicator;
    return true;
  }
  // Truncated: the rest comes in further calls, in one more when the driver
  // tells the total.
  out.assign(scratch_.data(), room);
  std::string buffer;
  // With the 4096-byte buffer, a text of 5000 bytes gives 4095 at first and 905 remain; the next
  // read asks for 906 with the terminator and ends the loop. Without a total, pieces of 65536
  // bytes are read until a length fits or no data is left.
  SQLLEN remaining = indicator == SQL_NO_TOTAL ? -1 : indicator - static_cast<SQLLEN>(room);
  for (;;) {
    const size_t want = (remaining > 0 ? static_cast<size_t>(remaining) : size_t{65536}) + terminator;
    buffer.assign(want, '\0');
    const size_t part_room = want - terminator;
    rc = SQLGetData(stmt, column, c_type, buffer.data(), static_cast<SQLLEN>(want), &indicator);
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) return false;
    if (indicator != SQL_NO_TOTAL && indicator >= 0 && static_cast<size_t>(indicator) <= part_room) {
      out.append(buffer.data(), static_cast<size_t>(indicator));
      break;
    }
    out.append(buffer.data(), part_room);
    remaining = indicator == SQL_NO_TOTAL ? -1 : indicator - static_cast<SQLLEN>(part_room);
  }
  // The last read may have ended with SQL_NO_DATA although the value is complete, so the caller
  // gets plain success.
  rc = SQL_SUCCESS;
  length = static_cast<int64_t>(out.size());
  return true;
}

void VgerReaderDllClass6::StoreColumn(ResultSetRecord& set, int64_t column, std::string text, int64_t length) {
  const size_t j = static_cast<size_t>(column);
  if (set.Values.size() <= j) {
    set.Values.resize(j + 1);
    set.Lengths.resize(j + 1, 0);
  }
  // Keeps the length the driver told, even when the text is cut below, so CurrentRowLength can be
  // more than the size CurrentRow gives. Null (-1) and empty (0) both store an empty text and
  // differ only here.
  set.Lengths[j] = length;
  if (length <= 0) {
    set.Values[j].clear();
    return;
  }
  if (column == 2) {
    // Cut by characters, never inside one.
    if (set.SearchType == 1) {
      text.resize(Utf8PrefixOctets(text, 3));
    } else if (set.SearchType == 2) {
      text.resize(Utf8PrefixOctets(text, 4));
      // A123 becomes 012: the A turns into 0 and three characters remain. The prefix is counted
      // with the A in it, hence the - 1.
      if (!text.empty() && text[0] == 'A') text = "0" + text.substr(1, Utf8PrefixOctets(text, 3) - 1);
    }
  }
  set.Values[j] = std::move(text);
}

static bool InvalidCursorState(const std::string& text) {
  // Goes by the English wording, capital letter included. An error worded otherwise is treated as
  // an ordinary failure.
  return text.find("Invalid cursor state") != std::string::npos;
}

void VgerReaderDllClass6::RaiseColumnReadError() { Raise(VgerReadErrOdbcFailure, lastErrorText_); }

void VgerReaderDllClass6::ReadOutputParameters(ResultSetRecord& set, SQLHANDLE lStmt) {
  for (int64_t k = 1; k <= set.ParameterCount && k < static_cast<int64_t>(set.Parameters.size()); ++k) {
    ParameterRecord& p = set.Parameters[static_cast<size_t>(k)];
    if (!(p.InputOutputType == 4 || p.InputOutputType == 2) || p.ValueType != 1) continue;
    std::string text;
    int64_t length = 0;
    SQLRETURN rc;
    // Parameter k is read as column k. One that cannot be read keeps its old text, and the loop
    // goes on with the next.
    if (!ReadWholeValue(lStmt, static_cast<SQLUSMALLINT>(k), SQL_C_CHAR, text, length, rc)) {
      GetOdbcErrorText();
      continue;
    }
    p.Indicator = static_cast<SQLLEN>(length);
    // Zero bytes turn into blanks first, so that padding of either sort is trimmed. Indicator
    // keeps the length from before the trim.
    std::replace(text.begin(), text.end(), '\0', ' ');
    p.TextValue = std::string(TrimBlanks(text));
  }
}

void VgerReaderDllClass6::ReadRowColumns(ResultSetRecord& set, SQLHANDLE lStmt, SQLRETURN fetch_rc) {
  // No data ends the set quietly. An invalid cursor state is taken as a statement without rows, of
  // which only the output parameters are read. Other failures raise, with EndOfData already true.
  if (!Ok(fetch_rc)) {
    set.EndOfData = true;
    if (fetch_rc == SQL_NO_DATA) return;
    GetOdbcErrorText();
    if (fetch_rc == SQL_ERROR && InvalidCursorState(lastErrorText_)) {
      ReadOutputParameters(set, lStmt);
      return;
    }
    // A failed fetch is a failure, not the end of the rows.
    RaiseColumnReadError();
  }
  set.EndOfData = false;
  if (set.ColumnTypes.size() < static_cast<size_t>(set.Columns) + 1)
    set.ColumnTypes.resize(static_cast<size_t>(set.Columns) + 1, 0);
  // Goes from left to right, because a driver may refuse SQLGetData for a column before the last
  // one read.
  for (int64_t j = 1; j <= set.Columns; ++j) {
    int64_t type = set.ColumnTypes[static_cast<size_t>(j)];
    SQLSMALLINT c_type = type == 0 ? SQL_C_CHAR : static_cast<SQLSMALLINT>(type);
    std::string text;
    int64_t length = 0;
    SQLRETURN rc;
    if (!ReadWholeValue(lStmt, static_cast<SQLUSMALLINT>(j), c_type, text, length, rc)) {
      GetOdbcErrorText();
      if (InvalidCursorState(lastErrorText_)) return;
      RaiseColumnReadError();
    }
    StoreColumn(set, j, std::move(text), length);
  }
}

// Serves one row per call and asks the driver only when the buffers are used up. With a BlockSize
// of 2 and five rows, calls 1, 3 and 5 fetch 2, 2 and 1 rows, and call 6 fetches again and finds
// the end.
void VgerReaderDllClass6::NextBlockRow(ResultSetRecord& set) {
  SQLHANDLE stmt = set.Statement.get();
  ++set.BlockRowIndex;
  if (set.BlockRowIndex > set.BlockRowCount) {
    set.BlockRowIndex = 1;
    SQLRETURN rc = SQLFetch(stmt);
    if (!Ok(rc)) {
      set.BlockRowCount = 0;
      set.EndOfData = true;
      if (rc == SQL_NO_DATA) return;
      GetOdbcErrorText();
      // As row by row: a statement without rows ends the data quietly.
      if (rc == SQL_ERROR && InvalidCursorState(lastErrorText_)) return;
      RaiseColumnReadError();
    }
    // Never more rows than the bound buffers hold, whatever the driver says.
    set.BlockRowCount = std::min<int64_t>(static_cast<int64_t>(set.RowsFetched), set.BlockSize);
    if (set.BlockRowCount == 0) {
      set.EndOfData = true;
      return;
    }
  }
  set.EndOfData = false;
  const int64_t r = set.BlockRowIndex;
  for (int64_t c = 1; c <= set.Columns; ++c) {
    // Indicators lie column by column, kMaxBlockRows apart, as BindResultColumns bound them: row 3
    // of column 2 is at kMaxBlockRows + 2.
    const size_t cell = static_cast<size_t>((c - 1) * kMaxBlockRows + (r - 1));
    SQLLEN indicator = set.BlockIndicators[cell];
    if (indicator == SQL_NULL_DATA) {
      StoreColumn(set, c, std::string(), -1);
    } else if (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(set.CellBytes[c]) - 1) {
      // Longer than its cell (a column declared longer than the largest
      // cell): refused rather than cut.
      set.EndOfData = true;
      Raise(VgerReadErrOdbcFailure, "Value of column " + Dec(c) + " is longer than the block buffer (" +
                                        Dec(static_cast<int64_t>(set.CellBytes[c]) - 1) +
                                        " bytes); read this statement without RowsPerFetch");
    } else {
      const char* data = set.BlockBuffers.data() + set.CellOffsets[c] + static_cast<size_t>(r - 1) * set.CellBytes[c];
      StoreColumn(set, c, std::string(data, static_cast<size_t>(std::max<SQLLEN>(indicator, 0))), indicator);
    }
  }
}

void VgerReaderDllClass6::RealNextRow(SQLHANDLE lStmt) {
  ResultSetRecord& set = Current();
  ClearRow(set);
  // Counts requests for a row, so rows served from a block buffer count too, as does the request
  // that finds the end.
  ++retrievalRequests_;
  if (set.BlockSize >= 2) {
    NextBlockRow(set);
    return;
  }
  ReadRowColumns(set, lStmt, SQLFetch(lStmt));
}

void VgerReaderDllClass6::GetNextRow(int64_t ixSet) {
  // Without a connection the call returns quietly and leaves the row and EndOfData as they were.
  if (!connected_) return;
  int64_t s = ixSet < 1 ? resultSet_ : ixSet;
  ValidateSet(s);
  // Read into set s without making it current.
  int64_t keep = resultSet_;
  resultSet_ = s;
  // RealNextRow works on the current set, so the old number has to come back on an error as well,
  // before the error goes on.
  try {
    RealNextRow(Set(s).Statement.get());
  } catch (...) {
    resultSet_ = keep;
    throw;
  }
  resultSet_ = keep;
}

void VgerReaderDllClass6::GetNextRowScroll(int64_t lFetchDirection, int64_t iRowsToScroll) {
  if (!connected_) return;
  ValidateSet(resultSet_);
  RealNextRowScroll(Current().Statement.get(), lFetchDirection, iRowsToScroll);
}

void VgerReaderDllClass6::RealNextRowScroll(SQLHANDLE lStmt, int64_t lFetchDirection, int64_t iRowsToScroll) {
  ResultSetRecord& set = Current();
  ClearRow(set);
  SQLRETURN rc;
  // The first call after an execution goes to the first row, whatever direction was asked for;
  // later ones follow the arguments.
  if (set.ScrollStarted) {
    rc = SQLFetchScroll(lStmt, static_cast<SQLSMALLINT>(lFetchDirection), static_cast<SQLLEN>(iRowsToScroll));
  } else {
    rc = SQLFetchScroll(lStmt, SQL_FETCH_FIRST, 0);
    set.ScrollStarted = true;
  }
  ReadRowColumns(set, lStmt, rc);
}

bool VgerReaderDllClass6::EndOfData(int64_t ixSet) {
  int64_t s = ixSet < 1 ? resultSet_ : ixSet;
  ValidateSet(s);
  // An execution sets this to false even when the result is empty, so a reading loop has to fetch
  // first and ask afterwards.
  return Set(s).EndOfData;
}

VgerReaderDllClass6::ResultSetRecord& VgerReaderDllClass6::CurrentRowCell(int64_t iColumnOrResultSet,
                                                                          int64_t iColumnFromCaller, int64_t& column) {
  int64_t s = resultSet_;
  column = iColumnOrResultSet;
  // The arguments (2, 5) mean column 5 of set 2 and make set 2 current; (5, 0) means column 5 of
  // the current set.
  if (iColumnFromCaller > 0) {
    ResultSet(iColumnOrResultSet);
    s = iColumnOrResultSet;
    column = iColumnFromCaller;
  }
  if (s < lowestReadableSet_ || s > setCount_)
    Raise(VgerReadErrBadResultSet, "Invalid value (" + Dec(s) + ") for ResultSet property in CurrentRow");
  ResultSetRecord& set = Set(s);
  if (column < 1 || column > set.Columns)
    Raise(VgerReadErrBadColumn, "Invalid value (" + Dec(column) + ") for column number in CurrentRow");
  return set;
}

std::string VgerReaderDllClass6::CurrentRow(int64_t iColumnOrResultSet, int64_t iColumnFromCaller) {
  int64_t c;
  ResultSetRecord& set = CurrentRowCell(iColumnOrResultSet, iColumnFromCaller, c);
  const std::string empty;
  const std::string& value = static_cast<size_t>(c) < set.Values.size() ? set.Values[static_cast<size_t>(c)] : empty;
  // Changes only what is shown: column 4 passes through HexToText, and column 7 tells "Y" or "N"
  // for a value present or not. Values and Lengths stay as read.
  if (set.SearchType == 3) {
    if (c == 4) return HexToText(value);
    if (c == 7) return value.empty() ? "N" : "Y";
  }
  return value;
}

int64_t VgerReaderDllClass6::CurrentRowLength(int64_t iColumnOrResultSet, int64_t iColumnFromCaller) {
  int64_t c;
  ResultSetRecord& set = CurrentRowCell(iColumnOrResultSet, iColumnFromCaller, c);
  // A result of -1 marks null, which CurrentRow cannot tell from an empty text.
  return static_cast<size_t>(c) < set.Lengths.size() ? set.Lengths[static_cast<size_t>(c)] : 0;
}

}  // namespace vellory

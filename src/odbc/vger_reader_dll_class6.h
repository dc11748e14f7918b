// VgerReaderDllClass6: a read-only ODBC query client.
//
// One object holds one ODBC environment, one connection and numbered result
// sets, each with a statement handle of its own, so that an outer query's rows
// can drive inner queries on the same connection. Usage:
//
//   reader.SQLString("SELECT id, title FROM resource WHERE repo_id = ?");
//   reader.BindParameter(1, 4, 1, std::string("2"));    // never pasted into SQL
//   reader.ResultSet(0);                                // 0 asks for a new set
//   reader.ExecuteSQL();
//   int64_t set = reader.ResultSet();                   // keep for the next query
//   for (reader.GetNextRow(); !reader.EndOfData(); reader.GetNextRow())
//     use(reader.CurrentRow(1), reader.CurrentRow(2));
//
// Every value comes back as the octets the driver delivers (UTF-8 with the
// test and production data sources), whole, however long. A NULL reads as ""
// with CurrentRowLength -1; an empty value as "" with length 0; EndOfData()
// tells the end of the rows apart from both, and a failed fetch raises.
//
// A caller that is done with a set calls ReleaseResultSet(set), which frees
// its statement on the server too; the number stays usable. LoginTimeout
// (seconds, set before connecting) bounds how long a connection attempt
// waits for a server that does not answer; QueryTimeout bounds each
// statement (from the next one on, also on an open connection), and a
// statement that waits too long raises VgerReadErrTimeout.
//
// A statement waits for the server on a thread of the connection's own
// (statement_worker.h) while the calling thread lets the window process its
// events (YieldToUi) and asks CancelCheck whether to stop: a cancelled
// statement raises VgerReadErrCancelled. A server that does not answer even
// the cancel leaves the connection given up: the object is then
// disconnected, and the next statement connects anew.
//
// Errors are thrown as VgerReadError with the numbers below. Handles are owned
// through RAII; handles supplied from outside (EnvironmentHandle and
// DatabaseHandle lets) are never freed here.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "odbc/statement_worker.h"

namespace vellory {

// Application error base (0x80040000) and the reader's error numbers.
inline constexpr int32_t kVgerApplicationErrorBase = -2147221504;
inline constexpr int32_t VgerReadErrInvalidValue = 380;
inline constexpr int32_t VgerReadErrOdbcFailure = kVgerApplicationErrorBase + 1000;
inline constexpr int32_t VgerReadErrNoStatementHandle = kVgerApplicationErrorBase + 1003;
inline constexpr int32_t VgerReadErrInvalidConnectionHandle = kVgerApplicationErrorBase + 1005;
inline constexpr int32_t VgerReadErrNoSqlString = kVgerApplicationErrorBase + 1008;
inline constexpr int32_t VgerReadErrBadResultSet = kVgerApplicationErrorBase + 1049;
inline constexpr int32_t VgerReadErrBadColumn = kVgerApplicationErrorBase + 1050;
inline constexpr int32_t VgerReadErrBadParameterNumber = kVgerApplicationErrorBase + 1058;
inline constexpr int32_t VgerReadErrParameterNotOutput = kVgerApplicationErrorBase + 1059;
// The server did not answer a statement within QueryTimeout seconds.
inline constexpr int32_t VgerReadErrTimeout = kVgerApplicationErrorBase + 1060;
// The statement was cancelled (CancelCheck answered true while it ran).
inline constexpr int32_t VgerReadErrCancelled = kVgerApplicationErrorBase + 1061;

// An error raised by the reader: number, source and description; help file
// and help context are "" and 0 throughout. what() is the description.
class VgerReadError : public std::runtime_error {
 public:
  VgerReadError(int32_t number, std::string source, std::string description, std::string help_file = "",
                int32_t help_context = 0);
  int32_t Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }
  const std::string& HelpFile() const { return helpFile_; }
  int32_t HelpContext() const { return helpContext_; }
  // What a message to the user may show of a failed statement: the driver's
  // diagnostics, each its text and SQLSTATE ("" when the driver said
  // nothing), without handle numbers, the statement or a password.
  const std::string& Diagnostic() const { return diagnostic_; }
  // The statement's text, for a trace ("" for errors of no statement).
  const std::string& Statement() const { return statement_; }
  VgerReadError& Details(std::string diagnostic, std::string statement) {
    diagnostic_ = std::move(diagnostic);
    statement_ = std::move(statement);
    return *this;
  }

 private:
  int32_t number_;
  std::string source_;
  std::string description_;
  std::string helpFile_;
  int32_t helpContext_;
  std::string diagnostic_;
  std::string statement_;
};

// Owns one ODBC handle (environment, connection or statement) and frees it
// with SQLFreeHandle, unless it was supplied from outside (not owned).
class OdbcHandle {
 public:
  OdbcHandle() = default;
  OdbcHandle(SQLSMALLINT type, SQLHANDLE handle, bool owned) : type_(type), handle_(handle), owned_(owned) {}
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;
  OdbcHandle(OdbcHandle&& other) noexcept { *this = std::move(other); }
  OdbcHandle& operator=(OdbcHandle&& other) noexcept;
  ~OdbcHandle() { Reset(); }

  SQLHANDLE get() const { return handle_; }
  bool owned() const { return owned_; }
  explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
  // Frees the handle when owned; afterwards holds none.
  void Reset();
  // Gives up the handle without freeing it.
  SQLHANDLE Release();

 private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
  bool owned_ = false;
};

// Value of a statement parameter: text (character) or a 32-bit number.
using VgerParameterValue = std::variant<std::string, int32_t>;

class VgerReaderDllClass6 {
 public:
  // Limits of block fetch (RowsPerFetch): rows per block, columns.
  static constexpr int64_t kMaxBlockRows = 25;
  static constexpr int64_t kMaxBlockColumns = 9;
  // Smallest and largest size of one block cell (one value of one row); a
  // column's cells are as large as its declared octet length within these.
  static constexpr int64_t kBlockCellBytes = 300;
  static constexpr int64_t kMaxBlockCellBytes = 65536;

  VgerReaderDllClass6();
  ~VgerReaderDllClass6();
  VgerReaderDllClass6(const VgerReaderDllClass6&) = delete;
  VgerReaderDllClass6& operator=(const VgerReaderDllClass6&) = delete;

  // --- Public members, in the order of the class's interface ---
  bool CheckResultSet(int64_t& icSet);
  bool ConnectToVoyager();
  void AssignStatementHandle();
  const std::string& PWD() const { return pwd_; }
  void PWD(std::string_view value) { pwd_ = value; }
  const std::string& uID() const { return uid_; }
  void uID(std::string_view value) { uid_ = value; }
  const std::string& DSN() const { return dsn_; }
  void DSN(std::string_view value) { dsn_ = value; }
  void Disconnect();
  void DisplayResultHeaders();
  int64_t ResultSet() const { return resultSet_; }
  void ResultSet(int64_t n);
  std::string ColumnHeaders(int64_t ixSet = 0);
  void MyExecuteSQL(std::string_view sSQL, SQLHANDLE lStmt, bool bCameHereFromInternalExecuteSql);
  void PopResultSet();
  void PushResultSet();
  void RealNextRow(SQLHANDLE lStmt);
  bool IsRetrieval() const { return isRetrieval_; }
  void IsRetrieval(bool b);
  // get: the text the current set last ran; let: the text of the next execution.
  std::string SQLString() const;
  void SQLString(std::string_view s);
  void ExecuteSQL(int64_t ixSet = -1);
  int64_t ResultSetColumns() const;
  void ResultSetColumns(int64_t n);
  std::string CurrentRow(int64_t iColumnOrResultSet, int64_t iColumnFromCaller = -1);
  SQLHANDLE ResultSetStatement() const;
  void ExecuteSearch() { ExecuteSQL(); }
  void GetNextRow(int64_t ixSet = 0);
  int64_t ColumnCount(int64_t ixSet = 0);
  void ResultSetSearchType(int64_t type);
  int64_t ResultSetSearchType() const;
  SQLHANDLE RetrieveStatement() const { return retrieveStatement_; }
  void ConnectToVger() { (void)ConnectToVoyager(); }
  void FreeStatement(SQLHANDLE lStmt);
  bool TraceOn() const { return traceOn_; }
  void TraceOn(bool on);
  const std::string& TraceFileName() const { return traceFileName_; }
  void TraceFileName(std::string_view path) { traceFileName_ = path; }
  void ResultSetColumnDataType(int64_t iColumn, int64_t iValue);
  void BindParameter(int64_t iSequence, int64_t iInOut, int64_t iValueType, const VgerParameterValue& vValue);
  VgerParameterValue FetchParameter(int64_t iSequence, int64_t ixSet = 0);
  static std::string Version();
  SQLHANDLE EnvironmentHandle() const { return env_.get(); }
  void EnvironmentHandle(SQLHANDLE handle);
  SQLHANDLE DatabaseHandle() const { return dbc_.get(); }
  void DatabaseHandle(SQLHANDLE handle);
  void GetNextRowScroll(int64_t lFetchDirection, int64_t iRowsToScroll);
  int64_t RowsPerFetch() const;
  void RowsPerFetch(int64_t n);
  int64_t SqlStatementsSubmitted() const { return statementsSubmitted_; }
  int64_t RetrievalRequestsSubmitted() const { return retrievalRequests_; }
  void ResetCounters() { statementsSubmitted_ = retrievalRequests_ = 0; }
  int64_t CurrentRowLength(int64_t iColumnOrResultSet, int64_t iColumnFromCaller = -1);
  // Diagnostics are read with SQLGetDiagRec, which leaves them in place until
  // the handle's next call, so this can repeat what LastErrorText already holds.
  std::string SqlDescribeErrorAndReturnText();

  // --- Added members ---
  // True when the last GetNextRow of the set (current when ixSet < 1) found no
  // more rows; false after a row was read or a statement ran in the set; true
  // for a set that never ran one.
  bool EndOfData(int64_t ixSet = 0);
  // The diagnostic text last collected from the driver (never holds PWD).
  const std::string& LastErrorText() const { return lastErrorText_; }
  // The same failure as a message may show it: each of the failing
  // handle's diagnostics as "SQLSTATE 08S01: " and its text (without the
  // driver's bracketed prefixes), one a line; no handle numbers.
  const std::string& LastDiagnostic() const { return lastDiagnostic_; }
  // Asked on the calling thread, about every 20 ms while a statement waits
  // for the server: true cancels the statement (VgerReadErrCancelled).
  // Unset, statements are never cancelled.
  void CancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }
  bool Connected() const { return connected_; }
  int64_t SetCount() const { return setCount_; }
  const std::string& ColumnSeparator() const { return columnSeparator_; }

  // Seconds a connection attempt may wait for the server before it fails
  // (takes effect at the next connection). 0 leaves it to the driver.
  static constexpr int64_t kDefaultLoginTimeoutSeconds = 5;
  int64_t LoginTimeout() const { return loginTimeout_; }
  void LoginTimeout(int64_t seconds);
  // Seconds a statement may wait for the server's answer before it fails
  // with VgerReadErrTimeout (takes effect at the next statement). 0 waits
  // without limit.
  static constexpr int64_t kDefaultQueryTimeoutSeconds = 60;
  int64_t QueryTimeout() const { return queryTimeout_; }
  void QueryTimeout(int64_t seconds);
  // Frees the statement of set ixSet (1..SetCount) and its rows, so the
  // server keeps nothing for it; the number stays valid, and the next
  // ExecuteSQL into it gets a fresh statement. Executing new statement text
  // into a set that already ran one releases the old statement the same way.
  void ReleaseResultSet(int64_t ixSet);

 private:
  struct ParameterRecord {
    bool InUse = false;
    int64_t Sequence = 0;
    int64_t InputOutputType = 0;
    int64_t ValueType = 0;
    int64_t SqlType = 0;
    int64_t ColumnSize = 0;
    int64_t DecimalDigits = 0;
    int32_t NumberValue = 0;
    std::string TextValue;
    int64_t BufferLength = 0;
    SQLLEN BindIndicator = 0;
    SQLLEN Indicator = 0;
  };

  struct ResultSetRecord {
    OdbcHandle Statement;
    std::string Headers;
    int64_t Columns = 0;
    int64_t ParameterCount = 0;
    int64_t BlockSize = 0;
    std::string SqlText;
    // Column texts and lengths of the current row, index 1..Columns; a NULL
    // has length -1.
    std::vector<std::string> Values;
    std::vector<int64_t> Lengths;
    std::vector<int64_t> ColumnTypes;
    int64_t SearchType = 0;
    bool Prepared = false;
    bool ScrollStarted = false;
    bool EndOfData = true;
    bool Released = false;  // statement freed by ReleaseResultSet or a new text
    int64_t BlockRowCount = 0;
    int64_t BlockRowIndex = 0;
    std::vector<ParameterRecord> Parameters;
    // Block fetch buffers, bound column-wise: column c, row r at
    // CellOffsets[c] + (r - 1) * CellBytes[c].
    std::vector<char> BlockBuffers;
    std::vector<size_t> CellOffsets;
    std::vector<size_t> CellBytes;
    std::vector<SQLLEN> BlockIndicators;
    std::vector<SQLUSMALLINT> RowStatus;
    SQLULEN RowsFetched = 0;
  };

  // The record of set n; error 380 when there is none (a set number kept
  // from before a disconnection).
  ResultSetRecord& Set(int64_t n) const;
  ResultSetRecord& Current() const { return Set(resultSet_); }
  void ValidateSet(int64_t n);
  // The set and column CurrentRow and CurrentRowLength address (the set
  // chosen first when a column is given as well); errors 380 and 381 name
  // CurrentRow for both.
  ResultSetRecord& CurrentRowCell(int64_t iColumnOrResultSet, int64_t iColumnFromCaller, int64_t& column);
  void GetOdbcErrorText();
  // Appends the handle's diagnostics to text (as LastErrorText shows them)
  // and to shown (as LastDiagnostic shows them).
  void AppendDiagnostics(SQLSMALLINT type, SQLHANDLE handle, std::string& text, std::string& shown);
  // Runs a driver call that waits for the server on the worker (the clock
  // started at `started`).
  StatementOutcome WaitForServer(SQLHANDLE stmt, std::function<SQLRETURN()> call,
                                 std::chrono::steady_clock::time_point started);
  // Raises the error of a statement cancelled or out of time; a connection
  // whose statement is still running is given up first.
  [[noreturn]] void RaiseInterrupted(const StatementOutcome& out, SQLHANDLE stmt, const std::string& sql);
  // Leaves the connection, its statements and their buffers to the thread
  // that waits for the running call to end, and becomes disconnected.
  void GiveUpConnection();
  void BindStatementParameters(SQLHANDLE lStmt);
  void CountResultColumns();
  void BindResultColumns();
  void RealNextRowScroll(SQLHANDLE lStmt, int64_t lFetchDirection, int64_t iRowsToScroll);
  void ClearRow(ResultSetRecord& set);
  void ReadRowColumns(ResultSetRecord& set, SQLHANDLE lStmt, SQLRETURN fetch_rc);
  void ReadOutputParameters(ResultSetRecord& set, SQLHANDLE lStmt);
  void NextBlockRow(ResultSetRecord& set);
  void StoreColumn(ResultSetRecord& set, int64_t column, std::string text, int64_t length);
  bool ReadWholeValue(SQLHANDLE stmt, SQLUSMALLINT column, SQLSMALLINT c_type, std::string& out, int64_t& length,
                      SQLRETURN& rc);
  void ResizeSets(int64_t count);
  void FreeSetStatement(ResultSetRecord& set);
  std::string ConnectionString() const;
  static bool ConnectionStringCarries(const std::string& value);
  bool OpenTraceFile();
  std::string Scrub(std::string text) const;
  [[noreturn]] void RaiseColumnReadError();

  OdbcHandle env_;
  OdbcHandle dbc_;
  SQLHANDLE retrieveStatement_ = SQL_NULL_HANDLE;
  bool connected_ = false;
  bool isRetrieval_ = false;
  bool traceOn_ = false;
  bool handlesSupplied_ = false;
  bool sqlIsNew_ = false;
  int64_t resultSet_ = 0;
  int64_t setCount_ = 0;
  int64_t lowestReadableSet_ = 1;
  bool raiseOnBadSet_ = false;
  int64_t pendingRowsPerFetch_ = 0;
  std::string pwd_;
  std::string uid_;
  std::string dsn_;
  std::string sqlString_;
  std::string columnSeparator_ = "\n";
  std::string lastErrorText_;
  std::string lastDiagnostic_;
  // The diagnostics of a preparation that failed, for its execution's error.
  std::string prepareFailureText_;
  std::string prepareFailureDiagnostic_;
  std::string traceFileName_;
  int64_t statementsSubmitted_ = 0;
  int64_t retrievalRequests_ = 0;
  std::vector<std::unique_ptr<ResultSetRecord>> resultSets_;
  int64_t loginTimeout_ = kDefaultLoginTimeoutSeconds;
  int64_t queryTimeout_ = kDefaultQueryTimeoutSeconds;
  std::chrono::steady_clock::time_point executeStarted_{};
  bool executeTimed_ = false;
  std::vector<char> scratch_;  // first read of every column value
  std::vector<int64_t> setStack_;
  int64_t setStackTop_ = 0;
  std::vector<ParameterRecord> pendingParameters_;
  int64_t pendingParameterCount_ = 0;
  int64_t pendingParameterCapacity_ = 0;
  std::function<bool()> cancelCheck_;
  std::unique_ptr<StatementWorker> worker_;  // made at the first statement
};

}  // namespace vellory

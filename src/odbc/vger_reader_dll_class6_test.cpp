#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"
#include "testing/stopped_server.h"
#include "testing/test_database.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace vellory {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using testing::Env;

// Database tests need the server that scripts/test-db starts.
std::unique_ptr<VgerReaderDllClass6> NewReader() {
  auto r = std::make_unique<VgerReaderDllClass6>();
  r->DSN(Env("VELLORY_TEST_DSN"));
  r->uID(Env("VELLORY_TEST_DB_USER"));
  r->PWD(Env("VELLORY_TEST_DB_PASSWORD"));
  return r;
}

std::string Token() {
  std::random_device rd;
  return "t" + std::to_string(::getpid()) + "_" + std::to_string(rd());
}

std::string HandleDec(SQLHANDLE h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

// Runs `sql` with the mariadb client (batch, no column names) and returns its
// rows, each a list of fields with the client's escapes undone.
std::vector<std::vector<std::string>> MariadbRows(const std::string& sql) {
  std::string path = std::filesystem::temp_directory_path() / ("vellory-sql-" + Token());
  std::ofstream(path) << sql << ";\n";
  std::string cmd = "mariadb --defaults-file='" + Env("VELLORY_TEST_DB_CLIENT_CNF") + "' -B -N < '" + path + "'";
  std::vector<std::vector<std::string>> rows;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[65536];
  for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  EXPECT_EQ(p ? ::pclose(p) : -1, 0);
  std::filesystem::remove(path);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> row(1);
    for (size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\t') {
        row.emplace_back();
      } else if (c == '\\' && i + 1 < line.size()) {
        char e = line[++i];
        row.back() += e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
      } else {
        row.back() += c;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

template <typename F>
VgerReadError Caught(F&& f) {
  try {
    f();
  } catch (const VgerReadError& e) {
    return e;
  }
  ADD_FAILURE() << "no VgerReadError raised";
  return VgerReadError(0, "", "");
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---------------------------------------------------------------------------
// Without a database

TEST(VgerReaderDllClass6, FreshObjectState) {
  VgerReaderDllClass6 r;
  EXPECT_THAT(VgerReaderDllClass6::Version(), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
  EXPECT_FALSE(r.Connected());
  EXPECT_EQ(r.ResultSet(), 0);
  EXPECT_EQ(r.SetCount(), 0);
  EXPECT_EQ(r.ColumnSeparator(), "\n");
  EXPECT_FALSE(r.IsRetrieval());
  // Reading TraceOn names no trace file of its own: the caller names it.
  EXPECT_FALSE(r.TraceOn());
  EXPECT_EQ(r.TraceFileName(), "");
  r.Disconnect();  // never connected: nothing happens
  EXPECT_EQ(r.EnvironmentHandle(), nullptr);
  r.GetNextRow();  // not connected: nothing happens
  EXPECT_EQ(r.RetrievalRequestsSubmitted(), 0);
}

TEST(VgerReaderDllClass6, EmptySqlIsRefusedBeforeConnecting) {
  VgerReaderDllClass6 r;
  auto e = Caught([&] { r.ExecuteSQL(); });
  EXPECT_EQ(e.Number(), VgerReadErrNoSqlString);
  EXPECT_EQ(e.Number(), -2147220496);
  EXPECT_EQ(e.Source(), "VgerReadDLL");
  EXPECT_EQ(e.Description(), "No SQLString supplied");
  EXPECT_EQ(r.SetCount(), 0);
  e = Caught([&] { r.MyExecuteSQL("", r.RetrieveStatement(), false); });
  EXPECT_EQ(e.Description(), "No SQLString supplied");
}

TEST(VgerReaderDllClass6, BindParameterChecks) {
  struct Case {
    int64_t Seq, Inout, Type;
    std::string Text;
  } cases[] = {
      {0, 4, 1, "Invalid value for Sequence property in BindParameter (0); must be 1 or higher"},
      {1, 1, 1, "Invalid value for Input/Output property in BindParameter (1); only output allowed"},
      {1, 4, 9, "Invalid value for ValueType property in BindParameter (9); must be character (1)"},
  };
  VgerReaderDllClass6 r;
  for (const auto& c : cases) {
    auto e = Caught([&] { r.BindParameter(c.Seq, c.Inout, c.Type, std::string("x")); });
    EXPECT_EQ(e.Number(), 380);
    EXPECT_EQ(e.Source(), "VgerReadDLL");
    EXPECT_EQ(e.Description(), c.Text);
  }
  // Parameter numbers are 16-bit; a larger one must not bind another marker.
  EXPECT_THROW(r.BindParameter(65537, 4, 1, std::string("x")), std::overflow_error);
}

TEST(VgerReaderDllClass6, ResultSetNumbersAreChecked) {
  VgerReaderDllClass6 r;
  int64_t bad = 5;
  EXPECT_FALSE(r.CheckResultSet(bad));  // not armed: answers False
  auto e = Caught([&] { r.ResultSet(1); });
  EXPECT_EQ(e.Number(), 380);
  EXPECT_EQ(e.Description(), "Invalid value for ResultSet property (1)");
  EXPECT_EQ(r.ResultSet(), 0);
  EXPECT_THROW(r.CheckResultSet(bad), VgerReadError);  // a raise leaves it armed
  e = Caught([&] { r.CurrentRow(1); });                // set 0 outside retrieval mode
  EXPECT_EQ(e.Number(), VgerReadErrBadResultSet);
  EXPECT_EQ(e.Description(), "Invalid value (0) for ResultSet property in CurrentRow");
  r.IsRetrieval(true);
  e = Caught([&] { r.CurrentRow(0); });
  EXPECT_EQ(e.Number(), VgerReadErrBadColumn);
  EXPECT_EQ(e.Description(), "Invalid value (0) for column number in CurrentRow");
  e = Caught([&] { r.RowsPerFetch(26); });  // beyond the block buffers
  EXPECT_EQ(e.Number(), 380);
  EXPECT_EQ(e.Description(), "Invalid value for RowsPerFetch property (26); must be between 0 and 25");
  e = Caught([&] { r.FetchParameter(1, 3); });
  EXPECT_EQ(e.Number(), VgerReadErrBadParameterNumber);
  EXPECT_EQ(e.Description(), "Set number (3 in FetchParameter not valid; between 1 and 0");
  e = Caught([&] { r.FetchParameter(0); });
  EXPECT_EQ(e.Description(),
            "Sequence number (0 in FetchParameter not valid; there are no bound parameters in this statement");
  e = Caught([&] { r.FetchParameter(2); });
  EXPECT_EQ(e.Description(), "Sequence number (2 in FetchParameter not valid; between 1 and 0");
}

TEST(VgerReaderDllClass6, SetStack) {
  VgerReaderDllClass6 r;
  for (int i = 0; i < 15; ++i) r.PushResultSet();  // grows past its first capacity
  for (int i = 0; i < 15; ++i) r.PopResultSet();
  r.PopResultSet();  // the empty stack gives set 0
  EXPECT_EQ(r.ResultSet(), 0);
  EXPECT_THROW(r.PopResultSet(), std::out_of_range);
}

TEST(VgerReaderDllClass6, FailedConnectionFreesItsHandles) {
  VgerReaderDllClass6 r;
  r.DSN("VelloryNoSuchDataSource");
  r.uID("nobody");
  r.PWD("not-this-secret");
  EXPECT_FALSE(r.ConnectToVoyager());
  EXPECT_FALSE(r.Connected());
  EXPECT_EQ(r.EnvironmentHandle(), nullptr);
  EXPECT_EQ(r.DatabaseHandle(), nullptr);
  EXPECT_NE(r.LastErrorText(), "");
  EXPECT_THAT(r.LastErrorText(), Not(HasSubstr("not-this-secret")));
  // Executing without a connection: no statement can be allocated, and the
  // new set is already counted and current.
  r.SQLString("SELECT 1");
  r.ResultSet(0);
  auto e = Caught([&] { r.ExecuteSQL(); });
  EXPECT_EQ(e.Number(), VgerReadErrNoStatementHandle);
  EXPECT_EQ(e.Description(), "Could not allocate a statement handle for set 1");
  EXPECT_EQ(r.ResultSet(), 1);
  EXPECT_EQ(r.SetCount(), 1);
  // That set keeps handle 0: without parameters the execution fails on it;
  // with declared parameters nothing is executed.
  e = Caught([&] { r.ExecuteSQL(); });
  EXPECT_EQ(e.Number(), VgerReadErrOdbcFailure);
  EXPECT_EQ(e.Source(), "0 VgerReadDLL");
  r.SQLString("SELECT ?, ?");
  r.BindParameter(1, 4, 2, int32_t{7});
  r.BindParameter(1, 4, 2, std::string("12abc"));  // not a number: unchanged
  r.BindParameter(2, 4, 2, std::string(" 42 "));
  EXPECT_NO_THROW(r.ExecuteSQL());
  EXPECT_EQ(r.ColumnCount(), 0);
  EXPECT_EQ(std::get<int32_t>(r.FetchParameter(1)), 7);
  EXPECT_EQ(std::get<int32_t>(r.FetchParameter(2)), 42);
}

TEST(VgerReaderDllClass6, SuppliedHandlesAreNeverFreed) {
  SQLHANDLE env = nullptr, dbc = nullptr, other = nullptr;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &other)));
  {
    VgerReaderDllClass6 r;
    r.EnvironmentHandle(env);
    r.EnvironmentHandle(other);  // ignored: a handle is held
    r.DatabaseHandle(dbc);
    EXPECT_EQ(r.EnvironmentHandle(), env);
    // The connection is not open, so the retrieve statement cannot be
    // allocated; the object still counts as connected.
    EXPECT_FALSE(r.ConnectToVoyager());
    EXPECT_TRUE(r.Connected());
    EXPECT_TRUE(r.ConnectToVoyager());
    r.Disconnect();  // frees nothing
    EXPECT_EQ(r.DatabaseHandle(), dbc);
  }
  // Still ours to free (a double free would show under the sanitizers).
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, dbc), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, other), SQL_SUCCESS);
}

// ---------------------------------------------------------------------------
// Against the test database

TEST(VgerReaderDllClass6Db, ResourceRowsMatchTheMariadbClient) {
  REQUIRE_TEST_DB();
  auto expected = MariadbRows("SELECT id, title FROM resource");
  ASSERT_FALSE(expected.empty());
  auto r = NewReader();
  ASSERT_TRUE(r->ConnectToVoyager()) << r->LastErrorText();
  EXPECT_TRUE(r->ConnectToVoyager());  // already connected
  r->SQLString("SELECT id, title FROM resource");
  r->ResultSet(0);
  r->ExecuteSQL();
  EXPECT_EQ(r->ResultSet(), 1);
  EXPECT_EQ(r->ColumnCount(), 2);
  EXPECT_EQ(r->ColumnHeaders(), "id\ntitle");
  std::vector<std::vector<std::string>> got;
  for (r->GetNextRow(); r->CurrentRow(1) != ""; r->GetNextRow()) got.push_back({r->CurrentRow(1), r->CurrentRow(2)});
  EXPECT_TRUE(r->EndOfData());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(r->SQLString(), "SELECT id, title FROM resource");
  EXPECT_EQ(r->SqlStatementsSubmitted(), 1);
  EXPECT_EQ(r->RetrievalRequestsSubmitted(), static_cast<int64_t>(expected.size()) + 1);
  r->ResetCounters();
  EXPECT_EQ(r->SqlStatementsSubmitted(), 0);
}

TEST(VgerReaderDllClass6Db, WrongPasswordIsReportedWithoutThePassword) {
  REQUIRE_TEST_DB();
  // Letters that are no hex digit: a 4-octet piece of it cannot be part of a
  // handle or an address the trace prints.
  const std::string wrong = "WrongPwXyzQrsTuvKlmNop";
  auto dir = std::filesystem::temp_directory_path() / ("vellory-trace-" + Token());
  std::filesystem::create_directory(dir);
  const std::string trace = dir / "odbc.trace";

  auto other = NewReader();  // connected before any trace starts
  ASSERT_TRUE(other->ConnectToVoyager());
  auto r = NewReader();
  r->PWD(wrong);
  r->TraceFileName(trace);
  r->TraceOn(true);
  EXPECT_FALSE(r->ConnectToVoyager());
  EXPECT_FALSE(r->Connected());
  EXPECT_THAT(r->LastErrorText(), HasSubstr(" Native error: 1045"));
  EXPECT_THAT(r->LastErrorText(), Not(HasSubstr(wrong)));
  EXPECT_THAT(r->SqlDescribeErrorAndReturnText(), Not(HasSubstr(wrong)));

  // A good connection traced into the same file: the trace is the caller's
  // file, owner-only, and holds neither password.
  auto good = NewReader();
  good->TraceFileName(trace);
  good->TraceOn(true);
  ASSERT_TRUE(good->ConnectToVoyager());
  const std::string bound = "Bound-" + Token();
  good->SQLString("SELECT id FROM resource WHERE id = ? OR title = ?");
  good->BindParameter(1, 4, 1, std::string("1"));
  good->BindParameter(2, 4, 1, bound);
  good->ResultSet(0);
  good->ExecuteSQL();
  good->GetNextRow();
  EXPECT_EQ(good->CurrentRow(1), "1");
  // Switching the trace off works without a connection too: nothing that
  // another connection does afterwards reaches the file.
  good->Disconnect();
  good->TraceOn(false);
  const std::string after = "After-" + Token();
  other->SQLString("SELECT '" + after + "'");
  other->ResultSet(0);
  other->ExecuteSQL();
  other->GetNextRow();
  EXPECT_EQ(other->CurrentRow(1), after);
  good.reset();
  r.reset();

  struct stat st {};
  ASSERT_EQ(::stat(trace.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text = ReadFile(trace);
  // The statements after the connection are traced; the connection is not
  // (its line carries the connection string). A long connection string cuts
  // the trace line, and with it the password, anywhere: every 4-octet piece
  // of each password is searched for.
  EXPECT_THAT(text, HasSubstr("SQLExecute"));
  EXPECT_THAT(text, Not(HasSubstr("PWD=")));
  for (const std::string& password : {wrong, Env("VELLORY_TEST_DB_PASSWORD")}) {
    ASSERT_GE(password.size(), 4u);
    for (size_t at = 0; at + 4 <= password.size(); ++at)
      EXPECT_THAT(text, Not(HasSubstr(password.substr(at, 4)))) << "piece " << at << " of a password";
  }
  EXPECT_THAT(text, Not(HasSubstr(bound)));
  EXPECT_THAT(text, Not(HasSubstr(after)));
  std::filesystem::remove_all(dir);
}

TEST(VgerReaderDllClass6Db, BadSqlRaisesTheExecutionError) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  const std::string sql = "SELECT id FROM no_such_table";
  r->SQLString(sql);
  r->ResultSet(0);
  auto e = Caught([&] { r->ExecuteSQL(); });
  const std::string handle = HandleDec(r->ResultSetStatement());
  EXPECT_EQ(e.Number(), VgerReadErrOdbcFailure);
  EXPECT_EQ(e.Number(), -2147220504);
  EXPECT_EQ(e.Source(), handle + " VgerReadDLL");
  EXPECT_THAT(e.Description(), StartsWith(handle + " : " + sql + " : "));
  EXPECT_THAT(e.Description(), HasSubstr(" Native error: 1146"));
  EXPECT_THAT(e.Description(), ::testing::EndsWith("\nReturn: -1"));
  EXPECT_EQ(e.HelpFile(), "");
  EXPECT_EQ(e.HelpContext(), 0);
  EXPECT_EQ(r->SqlStatementsSubmitted(), 1);
  // Fetching from the failed statement is a failure, not the end of the rows.
  EXPECT_THROW(r->GetNextRow(), VgerReadError);
}

TEST(VgerReaderDllClass6Db, ParametersAreBoundNeverPasted) {
  REQUIRE_TEST_DB();
  const std::string token = Token();
  const std::string sql = "SELECT /* " + token + " */ id, title FROM resource WHERE title LIKE CONCAT(?, '%')";
  auto r = NewReader();
  struct Case {
    std::string Value;
    std::vector<std::string> Ids;
  } cases[] = {{"O'Brien", {"3"}}, {"x' OR '1'='1", {}}, {"Brantholm", {"1"}}};
  int64_t set = 0;
  for (const auto& c : cases) {
    r->SQLString(sql);
    r->BindParameter(1, 4, 1, c.Value);
    r->ResultSet(set);
    r->ExecuteSQL();
    set = r->ResultSet();
    std::vector<std::string> ids;
    for (r->GetNextRow(); !r->EndOfData(); r->GetNextRow()) ids.push_back(r->CurrentRow(1));
    EXPECT_EQ(ids, c.Ids) << c.Value;
    EXPECT_EQ(std::get<std::string>(r->FetchParameter(1)), c.Value);
  }
  EXPECT_EQ(r->SetCount(), 1);
  // Re-running without new declarations binds nothing: the driver refuses.
  r->SQLString(sql);
  EXPECT_THROW(r->ExecuteSQL(), VgerReadError);
  // A new text without parameters in the same set runs directly.
  r->SQLString("SELECT COUNT(*) FROM resource WHERE id <= 3");
  r->ExecuteSQL();
  r->GetNextRow();
  EXPECT_EQ(r->CurrentRow(1), "3");

  std::string log = ReadFile(Env("VELLORY_TEST_DB_GENERAL_LOG"));
  std::istringstream lines(log);
  int prepares = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(token) == std::string::npos) continue;
    if (line.find("\tPrepare\t") != std::string::npos || line.find(" Prepare\t") != std::string::npos) {
      ++prepares;
      EXPECT_THAT(line, HasSubstr("CONCAT(?, '%')"));
    }
    EXPECT_THAT(line, Not(HasSubstr("Query\tSELECT /* " + token)));
  }
  EXPECT_GE(prepares, 1) << log;
}

TEST(VgerReaderDllClass6Db, LongTextNullAndEmptyReadBackExactly) {
  REQUIRE_TEST_DB();
  std::string note = "{\"jsonmodel_type\":\"note_singlepart\",\"type\":\"abstract\",\"content\":[\"";
  for (int i = 0; i < 3500; ++i) note += "The harbour ledger continues. ";
  note += "\"]}";
  std::string accents;
  for (int i = 0; i < 60000; ++i) accents += "\xC3\xA9";  // é, crossing every read boundary

  auto r = NewReader();
  r->SQLString(
      "SELECT CAST(notes AS CHAR CHARACTER SET utf8mb4), NULL, '', REPEAT('\xC3\xA9', 60000) FROM note WHERE id = 3");
  r->ResultSet(0);
  r->ExecuteSQL();
  r->GetNextRow();
  ASSERT_FALSE(r->EndOfData());
  EXPECT_GT(note.size(), 100000u);
  EXPECT_EQ(r->CurrentRow(1), note);
  EXPECT_EQ(r->CurrentRowLength(1), static_cast<int64_t>(note.size()));
  EXPECT_EQ(r->CurrentRow(2), "");
  EXPECT_EQ(r->CurrentRowLength(2), -1);  // NULL
  EXPECT_EQ(r->CurrentRow(3), "");
  EXPECT_EQ(r->CurrentRowLength(3), 0);  // empty
  EXPECT_EQ(r->CurrentRow(4), accents);
  r->GetNextRow();
  EXPECT_TRUE(r->EndOfData());  // the end of the rows is told apart from both
  EXPECT_EQ(r->CurrentRowLength(2), 0);
}

TEST(VgerReaderDllClass6Db, ManyColumnsKeepTheirBoundaries) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  r->SQLString("SELECT 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'nine\nlines', NULL, 'eleven', 'twelve'");
  r->ResultSet(0);
  r->ExecuteSQL();
  r->GetNextRow();
  EXPECT_EQ(r->ColumnCount(), 12);
  EXPECT_EQ(r->CurrentRow(8), "h");
  EXPECT_EQ(r->CurrentRow(9), "nine\nlines");
  EXPECT_EQ(r->CurrentRow(10), "");
  EXPECT_EQ(r->CurrentRowLength(10), -1);
  EXPECT_EQ(r->CurrentRow(11), "eleven");
  EXPECT_EQ(r->CurrentRow(12), "twelve");
  EXPECT_EQ(r->CurrentRowLength(9), 10);
  auto e = Caught([&] { r->CurrentRow(13); });
  EXPECT_EQ(e.Description(), "Invalid value (13) for column number in CurrentRow");
}

TEST(VgerReaderDllClass6Db, NestedResultSetsOnOneConnection) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  r->SQLString("SELECT id, title FROM resource WHERE id <= 3 ORDER BY id");
  r->ResultSet(0);
  r->ExecuteSQL();
  const int64_t outer = r->ResultSet();
  int64_t inner = 0;
  std::vector<std::string> counts;
  for (r->GetNextRow(outer); !r->EndOfData(outer); r->GetNextRow(outer)) {
    std::string id = r->CurrentRow(outer, 1);
    r->SQLString("SELECT COUNT(*) FROM archival_object WHERE root_record_id = ?");
    r->BindParameter(1, 4, 1, id);
    r->ResultSet(inner);
    r->ExecuteSQL();
    inner = r->ResultSet();
    r->GetNextRow();
    counts.push_back(id + ":" + r->CurrentRow(1));
  }
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 2);
  EXPECT_EQ(counts, (std::vector<std::string>{"1:7", "2:2", "3:1"}));
  // GetNextRow of another set leaves the current set as it is.
  r->ResultSet(2);
  r->GetNextRow(1);
  EXPECT_EQ(r->ResultSet(), 2);
  EXPECT_EQ(r->ColumnHeaders(1), "id\ntitle");
  // After Disconnect the kept set number names no set.
  r->Disconnect();
  EXPECT_FALSE(r->Connected());
  r->SQLString("SELECT 1");
  EXPECT_EQ(Caught([&] { r->ExecuteSQL(); }).Number(), 380);
  EXPECT_EQ(Caught([&] { (void)r->ResultSetColumns(); }).Number(), 380);
  r->ExecuteSQL(0);
  r->GetNextRow();
  EXPECT_EQ(r->CurrentRow(1), "1");
}

TEST(VgerReaderDllClass6Db, SetPropertiesAndStatementsWithoutRows) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  r->SQLString("SELECT title FROM resource WHERE id = ?");
  r->BindParameter(1, 4, 1, std::string("2"));
  r->ResultSet(0);
  r->ExecuteSQL();
  // The get gives the text the set last ran, not the one stored since.
  r->SQLString("SELECT 'next'");
  EXPECT_EQ(r->SQLString(), "SELECT title FROM resource WHERE id = ?");
  EXPECT_EQ(Caught([&] { r->FetchParameter(2); }).Description(),
            "Sequence number (2 in FetchParameter not valid; between 1 and 1");
  // One row per fetch: the block attributes with a single row, read as usual.
  r->SQLString("SELECT seq FROM seq_1_to_3");
  r->RowsPerFetch(1);
  r->ExecuteSQL();
  EXPECT_EQ(r->RowsPerFetch(), 1);
  std::string seen;
  for (r->GetNextRow(); !r->EndOfData(); r->GetNextRow()) seen += r->CurrentRow(1);
  EXPECT_EQ(seen, "123");
  // A column read with another C type: raw octets of a blob.
  r->SQLString("SELECT notes FROM note WHERE id = 1");
  r->ResultSetColumnDataType(1, SQL_C_BINARY);
  r->ExecuteSQL();
  r->GetNextRow();
  EXPECT_THAT(r->CurrentRow(1), StartsWith("{\"jsonmodel_type\":\"note_multipart\""));
  EXPECT_EQ(r->CurrentRowLength(1), 244);
  // A statement without a result: no columns, and fetching ends quietly.
  r->SQLString("SET @vellory_x = 1");
  r->ResultSet(0);
  r->ExecuteSQL();
  EXPECT_EQ(r->ColumnCount(), 0);
  EXPECT_EQ(r->ColumnHeaders(), "");
  EXPECT_NO_THROW(r->GetNextRow());
  EXPECT_TRUE(r->EndOfData());
  // The same in blocks: no rows, no error.
  r->RowsPerFetch(5);
  r->ExecuteSQL();
  EXPECT_NO_THROW(r->GetNextRow());
  EXPECT_TRUE(r->EndOfData());
}

TEST(VgerReaderDllClass6Db, SearchTypeShaping) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  r->SQLString("SELECT 'x', 'Aéz!x', 'c', HEX('Kraków'), 'e', 'f', '', 'h'");
  r->ResultSet(0);
  r->ExecuteSQL();
  r->ResultSetSearchType(3);
  r->GetNextRow();
  EXPECT_EQ(r->CurrentRow(4), "Kraków");
  EXPECT_EQ(r->CurrentRow(7), "N");
  EXPECT_EQ(r->CurrentRow(8), "h");
  r->ResultSetSearchType(2);
  r->ExecuteSQL();
  r->GetNextRow();
  EXPECT_EQ(r->CurrentRow(2), "0éz");  // cut by characters, not octets
  r->ResultSetSearchType(1);
  r->ExecuteSQL();
  r->GetNextRow();
  EXPECT_EQ(r->CurrentRow(2), "Aéz");
}

TEST(VgerReaderDllClass6Db, BlockFetch) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  r->SQLString(
      "SELECT seq, IF(seq % 5 = 0, NULL, CONCAT('row', seq)), IF(seq = 7, REPEAT('L', 1000), 'x\ny') FROM seq_1_to_23");
  r->RowsPerFetch(10);
  r->ResultSet(0);
  r->ExecuteSQL();
  EXPECT_EQ(r->RowsPerFetch(), 10);
  int64_t n = 0;
  for (r->GetNextRow(); !r->EndOfData(); r->GetNextRow()) {
    ++n;
    ASSERT_EQ(r->CurrentRow(1), std::to_string(n));
    if (n % 5 == 0) {
      EXPECT_EQ(r->CurrentRow(2), "");
      EXPECT_EQ(r->CurrentRowLength(2), -1);
    } else {
      EXPECT_EQ(r->CurrentRow(2), "row" + std::to_string(n));
    }
    EXPECT_EQ(r->CurrentRow(3), n == 7 ? std::string(1000, 'L') : "x\ny");
  }
  EXPECT_EQ(n, 23);
  EXPECT_EQ(r->CurrentRow(1), "");
  // The next execution without RowsPerFetch reads row by row.
  r->ExecuteSQL();
  EXPECT_EQ(r->RowsPerFetch(), 0);
  r->GetNextRow();
  r->GetNextRow();
  EXPECT_EQ(r->CurrentRow(1), "2");
  // Ten columns do not fit the block buffers: refused.
  r->SQLString("SELECT 1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
  r->RowsPerFetch(5);
  auto e = Caught([&] { r->ExecuteSQL(); });
  EXPECT_EQ(e.Number(), 380);
  r->GetNextRow();
  EXPECT_EQ(r->CurrentRow(10), "10");
  // A value longer than the largest block cell is refused, never cut.
  r->SQLString("SELECT REPEAT('L', 70000)");
  r->RowsPerFetch(2);
  r->ExecuteSQL();
  EXPECT_EQ(Caught([&] { r->GetNextRow(); }).Number(), VgerReadErrOdbcFailure);
}

TEST(VgerReaderDllClass6Db, ScrollingFetch) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  r->SQLString("SELECT seq FROM seq_1_to_20");
  r->ResultSet(0);
  r->ExecuteSQL();
  r->GetNextRowScroll(SQL_FETCH_RELATIVE, 5);  // the first call reads the first row
  EXPECT_EQ(r->CurrentRow(1), "1");
  r->GetNextRowScroll(SQL_FETCH_RELATIVE, 5);
  EXPECT_EQ(r->CurrentRow(1), "6");
  r->GetNextRowScroll(SQL_FETCH_LAST, 0);
  EXPECT_EQ(r->CurrentRow(1), "20");
  r->GetNextRowScroll(SQL_FETCH_ABSOLUTE, 3);
  EXPECT_EQ(r->CurrentRow(1), "3");
  EXPECT_EQ(r->RetrievalRequestsSubmitted(), 0);
}

// ---------------------------------------------------------------------------
// Timeouts and released sets

TEST(VgerReaderDllClass6, TimeoutsHaveDefaultsAndRefuseBadValues) {
  VgerReaderDllClass6 r;
  EXPECT_EQ(r.LoginTimeout(), VgerReaderDllClass6::kDefaultLoginTimeoutSeconds);
  EXPECT_EQ(r.QueryTimeout(), VgerReaderDllClass6::kDefaultQueryTimeoutSeconds);
  r.LoginTimeout(0);
  r.QueryTimeout(7);
  EXPECT_EQ(r.LoginTimeout(), 0);
  EXPECT_EQ(r.QueryTimeout(), 7);
  EXPECT_EQ(Caught([&] { r.LoginTimeout(-1); }).Number(), VgerReadErrInvalidValue);
  EXPECT_EQ(Caught([&] { r.QueryTimeout(86401); }).Number(), VgerReadErrInvalidValue);
  EXPECT_EQ(r.QueryTimeout(), 7);
  // Releasing names an existing set.
  EXPECT_EQ(Caught([&] { r.ReleaseResultSet(1); }).Number(), VgerReadErrInvalidValue);
  EXPECT_EQ(Caught([&] { r.ReleaseResultSet(0); }).Number(), VgerReadErrInvalidValue);
}

// Statements the server holds prepared for this session (prepares minus
// closes), read through the session's own status counters.
int64_t OpenPreparedStatements(VgerReaderDllClass6& r, int64_t& set) {
  r.SQLString(
      "SELECT SUM(CASE VARIABLE_NAME WHEN 'COM_STMT_PREPARE' THEN VARIABLE_VALUE ELSE 0 END) - "
      "SUM(CASE VARIABLE_NAME WHEN 'COM_STMT_CLOSE' THEN VARIABLE_VALUE ELSE 0 END) "
      "FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME IN ('COM_STMT_PREPARE', 'COM_STMT_CLOSE')");
  r.ResultSet(set);
  r.ExecuteSQL();
  set = r.ResultSet();
  r.GetNextRow();
  return std::stoll(r.CurrentRow(1));
}

TEST(VgerReaderDllClass6Db, ReleasedSetsFreeTheirStatements) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  int64_t status_set = 0;
  const int64_t before = OpenPreparedStatements(*r, status_set);
  // A new set per query, released after its row: the server's count of
  // prepared statements stays where it was.
  for (int i = 0; i < 300; ++i) {
    r->SQLString("SELECT title FROM resource WHERE id = ?");
    r->BindParameter(1, 4, 1, std::to_string(i % 3 + 1));
    r->ResultSet(0);
    r->ExecuteSQL();
    const int64_t set = r->ResultSet();
    r->GetNextRow();
    ASSERT_FALSE(r->EndOfData());
    r->ReleaseResultSet(set);
    EXPECT_TRUE(r->EndOfData(set));
    EXPECT_EQ(r->ColumnCount(set), 0);
  }
  EXPECT_LE(OpenPreparedStatements(*r, status_set) - before, 1);
  // One set reused for alternating statement texts: each new text releases
  // the old statement.
  int64_t reused = 0;
  for (int i = 0; i < 300; ++i) {
    r->SQLString(i % 2 ? "SELECT title FROM resource WHERE id = ?" : "SELECT ead_id FROM resource WHERE id = ?");
    r->BindParameter(1, 4, 1, std::string("1"));
    r->ResultSet(reused);
    r->ExecuteSQL();
    reused = r->ResultSet();
    r->GetNextRow();
    ASSERT_EQ(r->CurrentRow(1), i % 2 ? "Brantholm Family Papers" : "spc-ms101");
  }
  EXPECT_LE(OpenPreparedStatements(*r, status_set) - before, 2);
  // A released set runs again with a fresh statement.
  r->ReleaseResultSet(reused);
  r->SQLString("SELECT 'again'");
  r->ExecuteSQL(reused);
  r->GetNextRow();
  EXPECT_EQ(r->CurrentRow(1), "again");
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

TEST(VgerReaderDllClass6Db, StoppedServerGivesTheTimeoutError) {
  REQUIRE_TEST_DB();
  // The turn is taken first: another test stopping the server during the
  // answered statement would make it time out too.
  testing::StoppedServer stop(false);
  auto r = NewReader();
  r->QueryTimeout(2);
  ASSERT_TRUE(r->ConnectToVoyager());
  r->SQLString("SELECT COUNT(*) FROM archival_object");
  r->ResultSet(0);
  r->ExecuteSQL();
  const int64_t set = r->ResultSet();
  VgerReadError e(0, "", "");
  double waited = 0, login_waited = 0;
  bool connected = true;
  auto login = NewReader();
  login->LoginTimeout(2);
  login->QueryTimeout(2);
  stop.Stop();
  {
    ASSERT_TRUE(stop.stopped());
    // A statement on an open connection.
    auto t = std::chrono::steady_clock::now();
    e = Caught([&] { r->ExecuteSQL(set); });
    waited = SecondsSince(t);
    // A new connection.
    t = std::chrono::steady_clock::now();
    connected = login->ConnectToVoyager();
    login_waited = SecondsSince(t);
  }
  stop.Resume();  // the lock is held to the end, so no other test stops it meanwhile
  EXPECT_EQ(e.Number(), VgerReadErrTimeout);
  EXPECT_THAT(e.Description(), StartsWith("The database server did not answer within 2 seconds"));
  EXPECT_GE(waited, 1.5);
  EXPECT_LT(waited, 8.0);
  EXPECT_THAT(e.Description(), Not(HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))));
  EXPECT_FALSE(connected);
  EXPECT_LT(login_waited, 8.0);
  EXPECT_THAT(login->LastErrorText(), Not(HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))));
  // With the server running again the same object connects.
  EXPECT_TRUE(login->ConnectToVoyager()) << login->LastErrorText();
}

// The first column of the first row of a statement run in a new set.
std::string FirstValue(VgerReaderDllClass6& r, const std::string& sql) {
  r.SQLString(sql);
  r.ResultSet(0);
  r.ExecuteSQL();
  r.GetNextRow();
  return r.CurrentRow(1);
}

// The query timeout of the moment bounds each statement: lowered or raised
// on an open connection, the next statement keeps to it.
TEST(VgerReaderDllClass6Db, AQueryTimeoutChangedOnAnOpenConnectionTakesEffect) {
  REQUIRE_TEST_DB();
  testing::StoppedServer turn(false);  // the server answers throughout
  auto r = NewReader();
  ASSERT_TRUE(r->ConnectToVoyager());
  r->QueryTimeout(1);
  r->SQLString("SELECT SLEEP(4)");
  r->ResultSet(0);
  const VgerReadError e = Caught([&] { r->ExecuteSQL(); });
  EXPECT_EQ(e.Number(), VgerReadErrTimeout) << e.Description();
  EXPECT_THAT(e.Description(), StartsWith("The database server did not answer within 1 seconds"));
  EXPECT_EQ(e.Statement(), "SELECT SLEEP(4)");
  // The server stopped the statement; the connection goes on, and a larger
  // timeout lets a longer statement end.
  r->QueryTimeout(5);
  EXPECT_EQ(FirstValue(*r, "SELECT SLEEP(2)"), "0");
}

int yields = 0;
void CountYield() { ++yields; }

// A statement waits on a thread of its own: meanwhile the window's yield hook
// runs, and the cancel check ends it; the server stops it, and the
// connection goes on.
TEST(VgerReaderDllClass6Db, ACancelledStatementEndsAndTheWindowIsServedMeanwhile) {
  REQUIRE_TEST_DB();
  testing::StoppedServer turn(false);  // the server answers the cancel
  auto r = NewReader();
  ASSERT_TRUE(r->ConnectToVoyager());
  yields = 0;
  SetYieldHook(&CountYield);
  const auto start = std::chrono::steady_clock::now();
  r->CancelCheck([&] { return SecondsSince(start) > 0.5; });
  r->SQLString("SELECT SLEEP(30)");
  r->ResultSet(0);
  const VgerReadError e = Caught([&] { r->ExecuteSQL(); });
  const double waited = SecondsSince(start);
  SetYieldHook(nullptr);
  EXPECT_EQ(e.Number(), VgerReadErrCancelled) << e.Description();
  EXPECT_LT(waited, 10.0);
  EXPECT_GE(yields, 5);
  EXPECT_TRUE(r->Connected());
  r->CancelCheck(nullptr);
  EXPECT_EQ(FirstValue(*r, "SELECT 'again'"), "again");
}

// A server that answers neither the statement nor its cancel: the cancel
// ends the wait within seconds all the same, the connection is given up,
// and with the server back the object connects anew.
TEST(VgerReaderDllClass6Db, ACancelReachesAStoppedServerWithinSeconds) {
  REQUIRE_TEST_DB();
  testing::StoppedServer stop(false);
  auto r = NewReader();
  ASSERT_TRUE(r->ConnectToVoyager());
  r->SQLString("SELECT COUNT(*) FROM archival_object");
  r->ResultSet(0);
  r->ExecuteSQL();
  const int64_t set = r->ResultSet();
  stop.Stop();
  ASSERT_TRUE(stop.stopped());
  const auto start = std::chrono::steady_clock::now();
  r->CancelCheck([&] { return SecondsSince(start) > 0.5; });
  const VgerReadError e = Caught([&] { r->ExecuteSQL(set); });
  const double waited = SecondsSince(start);
  stop.Resume();
  EXPECT_EQ(e.Number(), VgerReadErrCancelled) << e.Description();
  EXPECT_LT(waited, 5.0);
  EXPECT_FALSE(r->Connected());
  EXPECT_THAT(e.Description(), Not(HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))));
  r->CancelCheck(nullptr);
  EXPECT_EQ(FirstValue(*r, "SELECT 'again'"), "again");
}

// What a message may show of a failure: the SQLSTATE and the driver's text,
// without its bracketed prefixes, the handle or the statement.
TEST(VgerReaderDllClass6Db, DiagnosticsGiveTheSqlstateAndTheDriversText) {
  REQUIRE_TEST_DB();
  auto r = NewReader();
  r->SQLString("SELECT nothing FROM no_such_table");
  r->ResultSet(0);
  const VgerReadError e = Caught([&] { r->ExecuteSQL(); });
  EXPECT_EQ(e.Number(), VgerReadErrOdbcFailure);
  EXPECT_THAT(e.Diagnostic(), StartsWith("SQLSTATE 42S02: Table "));
  EXPECT_THAT(e.Diagnostic(), HasSubstr("no_such_table' doesn't exist"));
  EXPECT_THAT(e.Diagnostic(), Not(HasSubstr("[")));
  EXPECT_THAT(e.Diagnostic(), Not(HasSubstr("SELECT")));
  EXPECT_EQ(e.Statement(), "SELECT nothing FROM no_such_table");
  // A connection refused by a wrong password.
  auto wrong = NewReader();
  wrong->PWD("not the password");
  EXPECT_FALSE(wrong->ConnectToVoyager());
  EXPECT_THAT(wrong->LastDiagnostic(), StartsWith("SQLSTATE 28000: Access denied"));
  EXPECT_THAT(wrong->LastDiagnostic(), Not(HasSubstr("not the password")));
}

// Runs statements as the server's administrator (socket authentication of
// the user who started it); true when the client succeeded.
bool AdminSql(const std::string& sql) {
  std::string path = std::filesystem::temp_directory_path() / ("vellory-admin-" + Token());
  std::ofstream(path) << sql << ";\n";
  std::string cmd = "mariadb --no-defaults --socket='" + Env("VELLORY_TEST_DB_SOCKET") + "' --user=\"$(id -un)\" < '" +
                    path + "' >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  std::filesystem::remove(path);
  return rc == 0;
}

TEST(VgerReaderDllClass6Db, PasswordWithConnectionStringCharacters) {
  REQUIRE_TEST_DB();
  // Passwords holding ; { } = (and one with blanks at its ends, which a
  // connection string cannot carry) are handed over whole.
  int n = 0;
  for (const std::string password : {"a;b}}c{=d}", "{ab}", " a;b=c "}) {
    const std::string user = "vellory_pw_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
    ASSERT_TRUE(AdminSql("CREATE USER '" + user + "'@'127.0.0.1' IDENTIFIED BY '" + password + "'; GRANT SELECT ON `" +
                         Env("VELLORY_TEST_DB_NAME") + "`.* TO '" + user + "'@'127.0.0.1'"));
    auto r = NewReader();
    r->uID(user);
    r->PWD(password);
    EXPECT_TRUE(r->ConnectToVoyager()) << password << ": " << r->LastErrorText();
    auto wrong = NewReader();
    wrong->uID(user);
    wrong->PWD(password.substr(1));
    EXPECT_FALSE(wrong->ConnectToVoyager()) << password;
    EXPECT_THAT(wrong->LastErrorText(), HasSubstr("Access denied"));
    AdminSql("DROP USER '" + user + "'@'127.0.0.1'");
  }
}

}  // namespace
}  // namespace vellory

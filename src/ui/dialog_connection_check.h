// The connection test of the ODBC connections dialog: a reader of its own
// connects with the slot's data source, sign-on and password, runs
// "SELECT id, title FROM resource" and reads the first row. Bounded by a
// login timeout and a query timeout, so that a server that accepts the
// connection and never answers ends the test within seconds. The test
// connection is closed afterwards. Plain code, without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

struct OdbcTimeouts {
  int64_t LoginSeconds = 5;
  int64_t QuerySeconds = 10;
};

// The timeouts of the master INI's [ODBC] section: "LoginTimeout" and
// "QueryTimeout" in seconds; a missing, unreadable or negative value gives
// the default above (0 means no limit, as the reader takes it).
OdbcTimeouts ReadOdbcTimeouts();

struct ConnectionCheck {
  bool Succeeded = false;
  std::string FirstColumn, SecondColumn;  // of the first row, on success
  // On failure: what the driver or the reader said, with the password (if
  // any) taken out.
  std::string Diagnostic;
};

ConnectionCheck CheckOdbcConnection(std::string_view dsn, std::string_view uid, std::string_view pwd,
                                    const OdbcTimeouts& timeouts);

// The message the dialog shows for a check: "Yer results: " + the two
// columns, or the fixed failure text with the diagnostic under it.
std::string ConnectionCheckMessage(const ConnectionCheck& check);

inline constexpr const char* kConnectionTestQuery = "SELECT id, title FROM resource";
inline constexpr const char* kConnectionTestTitle = "Test ODBC connection";
inline constexpr const char* kConnectionTestFailed =
    "Your test has failed. Please check the definition here, and the definition for the ODBC "
    "connection itself";

}  // namespace vellory

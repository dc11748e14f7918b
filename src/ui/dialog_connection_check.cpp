/*
 * Tries out one set of ODBC sign-on values with a reader made for that one call, and words the
 * result for the user. The timeouts come from the INI file and are handed to the check, whose
 * result then goes to the message builder. A refused connection and exceptions derived from
 * std::exception come back as a diagnostic text, not as a throw.
 */
#include "ui/dialog_connection_check.h"

#include <cstdlib>
#include <exception>
#include <memory>

#include "odbc/vger_reader_dll_class6.h"
#include "text/ini.h"

namespace vellory {

namespace {

constexpr const char* kMasterIniFile = "Vellory.INI";

// Only a whole number from 0 to 3600 counts: "30" gives 30, while "30s", "-1" and "3601" give the
// fallback. A number too long for strtoll comes back as its largest value and so fails the upper
// bound.
int64_t SecondsSetting(std::string_view key, int64_t fallback) {
  const std::string text = ReadIniString(kMasterIniFile, "ODBC", key, "", 20);
  if (text.empty()) return fallback;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || v < 0 || v > 3600) return fallback;
  return v;
}

// Takes every occurrence of the password out of a text.
std::string WithoutPassword(std::string text, std::string_view pwd) {
  // An empty password would match at every position, and the loop would insert stars without end.
  if (pwd.empty()) return text;
  for (size_t at = text.find(pwd); at != std::string::npos; at = text.find(pwd, at)) {
    text.replace(at, pwd.size(), "****");
    // Steps past the stars just written; a password of "*" would otherwise be found again in its
    // own replacement.
    at += 4;
  }
  return text;
}

}  // namespace

OdbcTimeouts ReadOdbcTimeouts() {
  OdbcTimeouts t;
  t.LoginSeconds = SecondsSetting("LoginTimeout", t.LoginSeconds);
  t.QuerySeconds = SecondsSetting("QueryTimeout", t.QuerySeconds);
  return t;
}

ConnectionCheck CheckOdbcConnection(std::string_view dsn, std::string_view uid, std::string_view pwd,
                                    const OdbcTimeouts& timeouts) {
  ConnectionCheck check;
  auto reader = std::make_unique<VgerReaderDllClass6>();
  reader->DSN(dsn);
  reader->uID(uid);
  reader->PWD(pwd);
  reader->LoginTimeout(timeouts.LoginSeconds);
  reader->QueryTimeout(timeouts.QuerySeconds);
  try {
    // Connecting first keeps the driver's own words about a refused
    // connection, which the statement that follows would not carry.
    if (!reader->ConnectToVoyager()) {
      // This return bypasses the masking at the end, so it masks the text itself.
      check.Diagnostic = WithoutPassword(reader->LastErrorText(), pwd);
      return check;
    }
    reader->ResultSet(0);
    reader->SQLString(kConnectionTestQuery);
    reader->ExecuteSQL(-1);
    const int64_t set = reader->ResultSet();
    reader->GetNextRow(set);
    check.FirstColumn = reader->CurrentRow(1, -1);
    check.SecondColumn = reader->CurrentRow(2, -1);
    // Set last, so a throw from any step above leaves the check failed.
    check.Succeeded = true;
  } catch (const VgerReadError& e) {
    // The reader's own error, and under it what the driver said, when that
    // adds anything.
    check.Diagnostic = e.Description();
    const std::string& driver = reader->LastErrorText();
    if (!driver.empty() && check.Diagnostic.find(driver) == std::string::npos) check.Diagnostic += "\n" + driver;
  } catch (const std::exception& e) {
    check.Diagnostic = e.what();
  }
  // Runs after the two texts are joined, so the password is taken out of both.
  check.Diagnostic = WithoutPassword(std::move(check.Diagnostic), pwd);
  reader->Disconnect();
  return check;
}

std::string ConnectionCheckMessage(const ConnectionCheck& check) {
  if (check.Succeeded) return "Yer results: " + check.FirstColumn + " " + check.SecondColumn;
  std::string text = kConnectionTestFailed;
  if (!check.Diagnostic.empty()) text += "\n\n" + check.Diagnostic;
  return text;
}

}  // namespace vellory

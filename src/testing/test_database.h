// What the database tests share: the variables scripts/test-db exports, and
// a skip for tests run without the private test server.
#pragma once

#include <cstdlib>
#include <string>

namespace vellory::testing {

// An environment variable, "" when it is not set.
inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? "" : v;
}

// Gives an ODBC reader the test server's data source and read-only login
// and connects it; false when it is not run under scripts/test-db or the
// server does not answer. (A template, so this header needs no ODBC library.)
template <typename Reader>
bool ConnectToTestServer(Reader& reader) {
  if (Env("VELLORY_TEST_DSN").empty()) return false;
  reader.DSN(Env("VELLORY_TEST_DSN"));
  reader.uID(Env("VELLORY_TEST_DB_USER"));
  reader.PWD(Env("VELLORY_TEST_DB_PASSWORD"));
  return reader.ConnectToVoyager();
}

}  // namespace vellory::testing

// Skips the test when it is not run under `scripts/test-db run -- ...`
// (for GoogleTest tests, which include gtest themselves).
#define REQUIRE_TEST_DB()                                                                  \
  do {                                                                                     \
    if (::vellory::testing::Env("VELLORY_TEST_DSN").empty())                               \
      GTEST_SKIP() << "VELLORY_TEST_DSN is not set: run under scripts/test-db run -- ..."; \
  } while (0)

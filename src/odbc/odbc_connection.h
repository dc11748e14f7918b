// One stored ODBC connection, as the theme's settings keep it and the
// connection dialog and the ArchivesSpace side use it.
#pragma once

#include <string>

namespace vellory {

struct OdbcConnection {
  std::string ConnectionName;  // the data source name
  std::string Signon;          // the read-only user id
  std::string Password;        // the read-only password, plain text in memory only
};

}  // namespace vellory

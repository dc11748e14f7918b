#include "archivesspace/as_label_source.h"

#include <cctype>
#include <cstdlib>

#include <cmath>
#include <exception>
#include "archivesspace/fancy_quotes.h"

#include "odbc/vger_reader_dll_class6.h"
#include "text/comparison_form.h"
#include "text/ini.h"
#include "text/module_utils.h"

namespace vellory {

AsLabelSource::AsLabelSource() = default;
AsLabelSource::~AsLabelSource() = default;

bool AsIsNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string LabelIdentifierOfResource(std::string_view stored, std::string_view ead_id) {
  if (stored.size() >= 2 && stored[0] == '[' && stored[1] == '"') {
    stored.remove_prefix(2);
    stored = stored.substr(0, stored.find('"'));
  }
  return std::string(stored.empty() ? ead_id : stored);
}

namespace {

void Tell(RunContext& run, const std::string& text) {
  if (run.Ui != nullptr) run.Ui->Tell(text, kAsMessageTitle);
}

}  // namespace

bool ConnectToArchivesSpace(RunContext& run, AsLabelSource& as) {
  const int16_t n = run.Theme.General.UseThisOdbcConnection;
  // A slot outside 0..3 (a hand-edited theme) is no connection.
  static const OdbcConnectionSlot kNone;
  const OdbcConnectionSlot& slot = n >= 0 && n <= 3 ? as.Connections[static_cast<size_t>(n)] : kNone;
  as.Dsn = slot.ConnectionName;
  if (as.Dsn.empty()) {
    Tell(run, "You must complete the ODBC connection information. Data source name is missing");
    return false;
  }
  as.UserId = slot.Signon;
  if (as.UserId.empty()) {
    Tell(run, "You must complete the ODBC connection information. Read-only user ID is missing");
    return false;
  }
  as.Password = slot.Password;
  if (as.Password.empty()) {
    Tell(run, "You must complete the ODBC connection information. Read-only password is missing");
    return false;
  }
  ArchivesSpaceOptions& o = run.Theme.AsOptions;
  o.URL = run.Source.AsResourceId;
  if (as.SaveOptions) as.SaveOptions(o);

  as.Reader = std::make_unique<VgerReaderDllClass6>();
  as.ResultSet = 0;
  as.Reader->DSN(as.Dsn);
  as.Reader->uID(as.UserId);
  as.Reader->PWD(as.Password);
  as.Reader->LoginTimeout(as.LoginTimeout);
  as.Reader->QueryTimeout(as.QueryTimeout);
  if (as.Reader->ConnectToVoyager()) {
    as.Connected = true;
    // The access class opens its own connection with the same values.
    as.Assistant.OdbcDsn(as.Dsn);
    as.Assistant.OdbcUserID(as.UserId);
    as.Assistant.OdbcUserPassword(as.Password);
    as.Assistant.LoginTimeout(as.LoginTimeout);
    as.Assistant.QueryTimeout(as.QueryTimeout);
    return true;
  }
  // The driver's reason follows: a server that is down is no fault of the
  // settings.
  std::string text = "For one reason or another, your SQL connection information didn't work. Please try again\n" +
                     as.Dsn + "\n" + as.UserId;
  if (!as.Reader->LastDiagnostic().empty()) text += "\n\n" + as.Reader->LastDiagnostic();
  Tell(run, text);
  run.Trace(text);
  return false;
}

void DisconnectFromArchivesSpace(AsLabelSource& as) {
  if (!as.Connected) return;
  as.Connected = false;
  as.Reader->Disconnect();
}

namespace {

// The number after marker in text (cut at the first "/" and "#" when cut is
// set); false with the message told when it is empty or not a number.
bool NumberAfter(RunContext& run, const std::string& rest_in, const char* marker, bool cut, std::string& number) {
  std::string rest = rest_in;
  const std::string empty_message =
      std::string("The identifier in your URL following '") + marker + "' appears to be empty. Please try again";
  if (cut) {
    size_t slash = rest.find('/');
    if (slash != std::string::npos) rest.resize(slash);
    if (rest.empty()) {
      Tell(run, empty_message);
      return false;
    }
    size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.resize(hash);
  }
  if (rest.empty()) {
    Tell(run, empty_message);
    return false;
  }
  if (!AsIsNumber(rest)) {
    Tell(run, "The identifier '" + rest + " following '" + marker + "' must only contain numerals. Please try again");
    return false;
  }
  number = rest;
  return true;
}

}  // namespace

bool ResolveAsResourceId(RunContext& run, AsLabelSource& as) {
  ThemeGeneralSettings& g = run.Theme.General;
  std::string number;
  if (!g.AsSourceEadIdentifier.empty()) {
    if (!as.Reader) return false;
    VgerReaderDllClass6& r = *as.Reader;
    r.SQLString("SELECT id, ead_id FROM resource WHERE ead_id = ? ORDER BY id");
    r.BindParameter(1, 4, 1, g.AsSourceEadIdentifier);
    r.ResultSet(as.ResultSet);
    r.ExecuteSQL();
    as.ResultSet = r.ResultSet();
    r.GetNextRow(as.ResultSet);
    if (r.EndOfData(as.ResultSet) || r.CurrentRow(as.ResultSet, 1).empty()) {
      Tell(run, "Can't find a match for your EAD identifier (" + g.AsSourceEadIdentifier + ") in ArchivesSpace");
      return false;
    }
    g.AsSourceEadIdentifier = r.CurrentRow(as.ResultSet, 2);
    number = r.CurrentRow(as.ResultSet, 1);
  } else {
    const std::string& s = g.AsSourceIdentifier;
    if (s.empty()) {
      Tell(run, "You must supply the ArchivesSpace resource ID, or URL, for the resource");
      return false;
    }
    const size_t resources = s.find("/resources/");
    const size_t resource_ = s.rfind("resource_");
    if (resources != std::string::npos) {
      if (!NumberAfter(run, s.substr(resources + 11), "/resources/", true, number)) return false;
    } else if (resource_ != std::string::npos) {
      if (!NumberAfter(run, s.substr(resource_ + 9), "resource_", false, number)) return false;
    } else if (AsIsNumber(s)) {
      number = s;
    } else {
      Tell(run,
           "It looks like you're supply just the ID for a resource, not a URL. This ID must only contain numerals");
      return false;
    }
  }
  g.AsSourceIdentifier = number;
  run.Source.AsResourceId = number;
  return true;
}

void SaveArchivesSpaceOptions(const std::string& theme_file, const ArchivesSpaceOptions& o) {
  // Each key by its own write, in this order; a failed write loses that
  // value only.
  WriteIniString(theme_file, "ODBC", "URL", o.URL);
  WriteIniString(theme_file, "ODBC", "EchoRepository", std::to_string(o.EchoRepository));
  WriteIniString(theme_file, "ODBC", "OutputWanted", std::to_string(o.OutputWanted));
  WriteIniString(theme_file, "ODBC", "CaptionColumns", o.CaptionColumns[0] + o.CaptionColumns[1] + o.CaptionColumns[2]);
  WriteIniString(theme_file, "ODBC", "Level3OnlyIf", o.Level3OnlyIf ? "True" : "False");
  WriteIniString(theme_file, "ODBC", "IncludeObjectID", o.IncludeObjectID ? "True" : "False");
}

namespace {

// The value of the leading number of a text (0 when there is none), rounded
// to the nearest integer with halves to even; 0 outside the 16-bit range.
int16_t LeadingNumber(const std::string& text) {
  double v = LeadingNumberValue(text, false);
  v = std::nearbyint(v);  // the default rounding: halves to even
  return v < -32768 || v > 32767 ? 0 : static_cast<int16_t>(v);
}

}  // namespace

bool LoadArchivesSpaceOptions(const std::string& theme_file, ArchivesSpaceOptions& o) {
  o.EchoRepository = LeadingNumber(ReadIniString(theme_file, "ODBC", "EchoRepository", "0", 10));
  const std::string level3 = ReadIniString(theme_file, "ODBC", "Level3OnlyIf", "False", 10);
  o.Level3OnlyIf = IsTrue(level3) || level3 == "-1";
  return true;
}

namespace {

// A fault of the database (or of anything else the ArchivesSpace side
// throws) during one step of a run: the user is told which step failed and
// what the server said, the trace gets the same, and the run is refused, so
// that nothing is written, the earlier labels stay and the window is usable
// again. The reader keeps passwords out of its texts; the run's own
// password is taken out here once more.
std::string WithoutPassword(const AsLabelSource& as, std::string text) {
  if (!as.Password.empty())
    for (size_t at = text.find(as.Password); at != std::string::npos; at = text.find(as.Password, at))
      text.replace(at, as.Password.size(), "********");
  return text;
}

void RefuseAfterFault(RunContext& run, const AsLabelSource& as, const std::string& step, const std::string& what,
                      const std::string& statement = "") {
  const std::string text = WithoutPassword(
      as, "The ArchivesSpace database gave an error while " + step + ", so no labels were made:\n\n" + what);
  Tell(run, text);
  run.Trace(text);
  // The statement is for the trace only.
  if (!statement.empty()) run.Trace(WithoutPassword(as, "The statement: " + statement));
  run.Source.AsRunRefused = true;
}

// What the user is told of a reader's error: the reader's own sentence for
// a statement out of time, then the driver's diagnostics (SQLSTATE and
// text); never the handle or the statement, which the description of a
// failed execution carries.
std::string ReasonOf(const VgerReadError& e) {
  std::string reason;
  if (e.Number() == VgerReadErrTimeout) {
    reason = e.Description().substr(0, e.Description().find(" : ")) + ".";
    if (!e.Diagnostic().empty()) reason += "\n" + e.Diagnostic();
  } else if (!e.Diagnostic().empty()) {
    reason = e.Diagnostic();
  } else if (e.Statement().empty()) {
    reason = e.Description();
  } else {
    reason = "The database driver gave no reason.";
  }
  return reason;
}

// After a fault the connections may be dead (a server that was killed or
// restarted): both are given up, and the next run connects anew.
void DropConnections(AsLabelSource& as) noexcept {
  try {
    as.Assistant.Disconnect();
    DisconnectFromArchivesSpace(as);
  } catch (...) {
  }
  as.Connected = false;
}

// While a step runs, both readers time each statement with the side's
// query timeout of the moment, and a statement waiting for the server ends
// when the run is cancelled.
class StatementsOfTheRun {
 public:
  StatementsOfTheRun(RunContext& run, AsLabelSource& as) : as_(as) {
    std::function<bool()> cancelled = [&run] { return run.CancelRequested(); };
    if (as.Reader) {
      as.Reader->QueryTimeout(as.QueryTimeout);
      as.Reader->CancelCheck(cancelled);
    }
    as.Assistant.QueryTimeout(as.QueryTimeout);
    as.Assistant.StatementCancelCheck(cancelled);
  }
  ~StatementsOfTheRun() {
    if (as_.Reader) as_.Reader->CancelCheck(nullptr);
    as_.Assistant.StatementCancelCheck(nullptr);
  }
  StatementsOfTheRun(const StatementsOfTheRun&) = delete;
  StatementsOfTheRun& operator=(const StatementsOfTheRun&) = delete;

 private:
  AsLabelSource& as_;
};

// A step of the run; false in `cancelled` unless the user cancelled a
// statement of it, which ends the run as a cancel does (no message).
template <typename Step>
auto Guarded(RunContext& run, AsLabelSource& as, const std::string& step, Step&& body, bool* cancelled = nullptr)
    -> decltype(body()) {
  try {
    StatementsOfTheRun statements(run, as);
    return body();
  } catch (const VgerReadError& e) {
    if (e.Number() == VgerReadErrCancelled) {
      run.Trace("The run was cancelled while the database was " + step);
      if (cancelled != nullptr) *cancelled = true;
    } else {
      RefuseAfterFault(run, as, step, ReasonOf(e), e.Statement());
    }
  } catch (const std::exception& e) {
    RefuseAfterFault(run, as, step, e.what());
  }
  DropConnections(as);
  return decltype(body())();
}

}  // namespace

void AsLabelSource::Install(RunContext& run) {
  run.As.ConnectToArchivesSpace = [this](RunContext& r) {
    return Guarded(r, *this, "connecting to it", [&] { return vellory::ConnectToArchivesSpace(r, *this); });
  };
  run.As.ResolveAsResourceId = [this](RunContext& r) {
    return Guarded(r, *this, "looking up the resource", [&] { return vellory::ResolveAsResourceId(r, *this); });
  };
  run.As.ResourceEadId = [this](RunContext& r, const std::string& id) {
    return Guarded(r, *this, "reading the EAD identifier of resource " + id, [&] {
      if (Assistant.DescribeResource(id, false)) return std::string();
      return Assistant.ResourceEadID();
    });
  };
  run.As.FetchAsLabelData = [this](RunContext& r, bool& walk) {
    if (r.Source.AsRunRefused) {
      walk = false;
      return;
    }
    bool cancelled = false;
    Guarded(
        r, *this, "reading the containers and folders of resource " + r.Source.AsResourceId,
        [&] { vellory::FetchAsLabelData(r, *this, walk); }, &cancelled);
    // A cancelled reading leaves no data file of this run to read.
    if (r.Source.AsRunRefused || cancelled) walk = false;
  };
  run.As.CleanTitle = [](std::string_view title) {
    static const FancyQuoteTable table = [] {
      FancyQuoteTable t;
      t.Build();
      return t;
    }();
    return table.Clean(title, true, nullptr);
  };
  run.As.SetUpperCaseSwitches = [this](bool top, bool child, bool grandchild) {
    Assistant.UCaseTopContainerType(top);
    Assistant.UCaseChildType(child);
    Assistant.UCaseGrandchildType(grandchild);
  };
}

}  // namespace vellory

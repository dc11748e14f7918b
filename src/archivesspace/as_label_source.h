// The ArchivesSpace side of a label run: connecting with the theme's stored
// connection, identifying the resource, and the hooks through which the
// production engine calls them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archivesspace/as_assistant.h"
#include "labels/run_context.h"
#include "odbc/odbc_connection.h"

namespace vellory {

class VgerReaderDllClass6;

// One stored ODBC connection (slots 1 to 3; slot 0 stays empty).
using OdbcConnectionSlot = OdbcConnection;

// State of the ArchivesSpace side for the life of the program.
struct AsLabelSource {
  AsLabelSource();
  ~AsLabelSource();

  std::array<OdbcConnectionSlot, 4> Connections;  // gOdbcConnections
  // Writes the theme's [ODBC] options (SaveArchivesSpaceOptions); unset
  // writes nothing.
  std::function<void(const ArchivesSpaceOptions&)> SaveOptions;
  // Seconds the connection attempt and each statement may wait.
  int64_t LoginTimeout = 5;
  int64_t QueryTimeout = 60;

  std::unique_ptr<VgerReaderDllClass6> Reader;  // gOdbcReader
  bool Connected = false;                       // gAsConnected
  std::string Dsn, UserId, Password;            // gAsDsn, gAsUserId, gAsPassword
  int64_t ResultSet = 0;                        // gAsResultSet
  AsAssistant Assistant;                        // gAsAssistant
  // The rows of the top-container walk (gAsRows): sort key, TAB, a line of
  // the ArchivesSpace data file.
  std::vector<std::string> Rows;
  // Whether the run's resource carries restrictions (from the summary).
  bool ResourceRestricted = false;

  // Points the run's hooks at this object.
  void Install(RunContext& run);
};

// The messages of the connection and the identification (title "Vellory").
inline constexpr const char* kAsMessageTitle = "Vellory";

// Opens the program-wide reader with the theme's chosen slot; false (after
// its message) when a value is missing or the connection fails.
bool ConnectToArchivesSpace(RunContext& run, AsLabelSource& as);
void DisconnectFromArchivesSpace(AsLabelSource& as);

// Turns the theme's resource URL, "resource_" identifier, number or EAD
// identifier into the resource number (run.Source.AsResourceId); false (after its
// message) when it cannot.
bool ResolveAsResourceId(RunContext& run, AsLabelSource& as);

// The run proper (the engine's FetchAsLabelData hook): the resource summary,
// the walk of the resource's objects into the sorted rows, and the
// hand-over to the engine. A run that cannot read its resource, finds no
// container to label or cannot write its data file is refused after a
// message (run.Source.AsRunRefused): nothing is written and the previous
// labels stay.
void FetchAsLabelData(RunContext& run, AsLabelSource& as, bool& walk);
// The summary; false when the run must stop (after its message).
bool FetchResourceSummary(RunContext& run, AsLabelSource& as, std::string& ead_id, std::string& resource_name,
                          int32_t& list_count, int32_t& child_objects, bool& restricted, bool& walk,
                          const std::string& list);

// The walk of the listed top containers into `as.Rows`.
void FetchByTopContainers(RunContext& run, AsLabelSource& as, const std::string& resource_id, const std::string& ead_id,
                          const std::string& resource_name);

// The theme's [ODBC] options: Save writes the six keys URL, EchoRepository,
// OutputWanted, CaptionColumns, Level3OnlyIf and IncludeObjectID into the
// theme file; Load reads EchoRepository and Level3OnlyIf back (0 and false
// when missing).
void SaveArchivesSpaceOptions(const std::string& theme_file, const ArchivesSpaceOptions& o);
bool LoadArchivesSpaceOptions(const std::string& theme_file, ArchivesSpaceOptions& o);

// True when text is not empty and holds only the digits 0 to 9.
bool AsIsNumber(std::string_view text);

// The identifier a resource's labels show: the first element of a stored
// identifier in the bracket form (["MS 12",...] gives MS 12, up to the end
// when its closing quote is missing), any other stored text as it is; the
// EAD identifier when that comes to "".
std::string LabelIdentifierOfResource(std::string_view stored, std::string_view ead_id);

}  // namespace vellory

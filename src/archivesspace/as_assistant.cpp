/*
 * Holds the connection settings, makes the database reader on first need and runs the class's
 * statements through it. EnsureConnected copies the stored settings into the reader; Run then
 * binds and executes a statement, and Next and Col walk its rows, with the loop helpers built on
 * those three. The query helpers use the reader without testing it, so EnsureConnected must have
 * succeeded before they are called. Enumeration values are read in one pass into two maps, one by
 * id and one by name, which answer later lookups.
 */
#include "archivesspace/as_assistant.h"

#include "odbc/vger_reader_dll_class6.h"
#include "platform/ascii.h"
#include "text/text_case.h"
#include "text/utf8_char_class.h"

namespace vellory {

// Read only when EnsureConnected opens a connection, so a change made while connected takes effect
// after Disconnect.
void AsAssistant::OdbcDsn(std::string_view value) { odbcDsn_ = TrimBlanks(value); }
void AsAssistant::OdbcUserID(std::string_view value) { odbcUserId_ = TrimBlanks(value); }

bool AsAssistant::EnsureConnected() {
  if (connected_) return true;
  if (odbcDsn_.empty() || odbcUserId_.empty() || odbcUserPassword_.empty()) {
    lastConnectionError_ = "The ArchivesSpace connection has no data source, user or password.";
    return false;
  }
  // Disconnect keeps the reader, so a reconnect reuses it and hands it the current settings again.
  if (!reader_) reader_ = std::make_unique<VgerReaderDllClass6>();
  reader_->DSN(odbcDsn_);
  reader_->uID(odbcUserId_);
  reader_->PWD(odbcUserPassword_);
  reader_->LoginTimeout(loginTimeout_);
  reader_->QueryTimeout(queryTimeout_);
  reader_->CancelCheck(statementCancelCheck_);
  if (!reader_->ConnectToVoyager()) {
    lastConnectionError_ = reader_->LastErrorText();
    return false;
  }
  lastConnectionError_.clear();
  connected_ = true;
  return true;
}

// Stored as well as forwarded, because the reader may not exist yet; EnsureConnected passes the
// stored value on.
void AsAssistant::QueryTimeout(int64_t seconds) {
  queryTimeout_ = seconds;
  if (reader_) reader_->QueryTimeout(seconds);
}

void AsAssistant::StatementCancelCheck(std::function<bool()> check) {
  statementCancelCheck_ = std::move(check);
  // The member is passed here because check has already been moved from.
  if (reader_) reader_->CancelCheck(statementCancelCheck_);
}

void AsAssistant::Disconnect() {
  if (!connected_) return;
  reader_->Disconnect();
  connected_ = false;
  // The reader's sets ended with its connection: the next connection starts
  // its sets again, and the prefetched resource and the by-name ids belong
  // to the old connection.
  for (auto& n : rs_) n = 0;
  prefetchRs_ = 0;
  ForgetPrefetch();
  enumerationIds_.clear();
  enumerationIdsLoaded_ = false;
}

// Dates and instances are fetched again whichever way b goes, so this overwrites earlier single
// switches; call it before setting any of those.
void AsAssistant::SkipSecondaryFetches(bool b) {
  skipSecondaryFetches_ = b;
  skipDates_ = false;
  skipInstances_ = false;
  skipAgents_ = b;
  skipSubjects_ = b;
  skipExtents_ = b;
  skipNotes_ = b;
  skipDigitalObjects_ = b;
}

int64_t AsAssistant::QueryCount() const { return reader_ ? reader_->SqlStatementsSubmitted() : 0; }

void AsAssistant::ResetQueryCount() {
  if (reader_) reader_->ResetCounters();
}

// ---------------------------------------------------------------------------
// Query helpers

void AsAssistant::Run(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params) {
  reader_->SQLString(sql);
  // Parameters are numbered from 1: params[0] fills the first question mark.
  for (size_t i = 0; i < params.size(); ++i) reader_->BindParameter(static_cast<int64_t>(i) + 1, 4, 1, params[i]);
  reader_->ResultSet(set_number);
  reader_->ExecuteSQL();
  // When set_number came in as 0, this gives the caller the new set's number, and passing it again
  // reuses that set.
  set_number = reader_->ResultSet();
}

bool AsAssistant::Next(int64_t set_number) {
  reader_->GetNextRow(set_number);
  return !reader_->EndOfData(set_number);
}

std::string AsAssistant::Col(int64_t set_number, int64_t c) { return reader_->CurrentRow(set_number, c); }

int64_t AsAssistant::ForEachRowWhile(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params,
                                     const std::function<bool(int64_t row)>& row, const RowLoop& loop) {
  Run(set_number, sql, params);
  // A copy, so the loop keeps reading the set it started even if the handler changes the caller's
  // variable.
  const int64_t set = set_number;
  return ForEachFetchedRow([&] { return Next(set); }, row, loop);
}

int64_t AsAssistant::ForEachRow(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params,
                                const std::function<void(int64_t row)>& row, const RowLoop& loop) {
  return ForEachRowWhile(
      set_number, sql, params,
      [&](int64_t n) {
        row(n);
        return true;
      },
      loop);
}

int64_t AsAssistant::CountOf(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params) {
  Run(set_number, sql, params);
  return Next(set_number) ? ListNumber(Col(set_number, 1)) : 0;
}

// ---------------------------------------------------------------------------
// Enumeration values

void AsAssistant::LoadEnumerations() {
  // All values at once: the table is small, and one query serves every
  // getter of the object's life.
  enumerationsLoaded_ = true;
  // A getter may trigger this load while its caller is working in another set, so the reader's
  // current set is put back at the end.
  const int64_t keep = reader_->ResultSet();
  ForEachRow(rs_[4],
             "SELECT V.id, hex(V.value), hex(E.name) FROM enumeration_value V "
             "JOIN enumeration E ON E.id = V.enumeration_id",
             {},
             [&](int64_t) {
               std::string id = Col(rs_[4], 1);
               std::string value = HexToText(Col(rs_[4], 2));
               std::string name = HexToText(Col(rs_[4], 3));
               if (!enumerationCache_.Exists(id)) enumerationCache_.Add(id, value);
               // The tab keeps name and value apart, so "ab" with "c" and "a" with "bc" give
               // different keys. For a repeated pair emplace keeps the first id.
               enumerationIds_.emplace(name + '\t' + value, id);
             },
             {.Yield = false});
  enumerationIdsLoaded_ = true;
  reader_->ResultSet(keep);
}

std::string AsAssistant::EnumerationValue(const std::string& id) {
  if (id.empty()) return "";
  if (enumerationCache_.Exists(id)) return enumerationCache_.Item(id);
  // Returned without caching, so the same id can still be looked up once a connection exists.
  if (!connected_) return "";
  if (!enumerationsLoaded_) LoadEnumerations();
  // Every value was read at once: an id not among them names no value, and
  // is cached as "" so that it costs nothing next time.
  if (!enumerationCache_.Exists(id)) enumerationCache_.Add(id, "");
  return enumerationCache_.Item(id);
}

std::string AsAssistant::EnumerationId(std::string_view enumeration_name, std::string_view value_name,
                                       std::string_view fallback_id) {
  // Disconnect clears this flag but not enumerationsLoaded_, so after a reconnect ids are read
  // afresh while EnumerationValue goes on using its cache.
  if (!enumerationIdsLoaded_) {
    if (!EnsureConnected()) return std::string(fallback_id);
    LoadEnumerations();
  }
  std::string key(enumeration_name);
  key += '\t';
  key += value_name;
  auto it = enumerationIds_.find(key);
  return it == enumerationIds_.end() ? std::string(fallback_id) : it->second;
}

std::string AsAssistant::UpperFirstWordIf(bool on, const std::string& value) {
  return on && !value.empty() ? UCaseFirstWord(value, false) : value;
}

}  // namespace vellory

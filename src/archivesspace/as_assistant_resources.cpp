// Resources and archival objects: describing one, listing children, and the
// display form of stored identifiers.
#include "archivesspace/as_assistant.h"
#include "archivesspace/as_assistant_internal.h"
#include "odbc/vger_reader_dll_class6.h"
#include "text/text_routines.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

// DescribeResource reads these columns by number, so a column added or moved here changes the
// numbers there. The columns wrapped in hex() must go through HexToText. The inner join gives no
// row for a resource whose repository is missing.
const char kResourceQuery[] =
    "SELECT T1.ead_id, T1.title, T1.identifier, T1.level_id, T1.finding_aid_author, T1.finding_aid_date, "
    "hex(T1.finding_aid_title), hex(T1.finding_aid_subtitle), hex(T1.finding_aid_filing_title), "
    "hex(T1.finding_aid_note), T1.restrictions, T1.publish, T1.repository_processing_note, "
    "T1.finding_aid_status_id, T2.name FROM resource T1 JOIN repository T2 ON T2.id = T1.repo_id "
    "WHERE T1.id = ?";

}  // namespace

// The 19 columns of an object row, in the order the object query reads them.
const char kAsObjectColumns[] =
    "component_id, create_time, created_by, display_string, last_modified_by, level_id, other_level, "
    "parent_id, parent_name, position, publish, ref_id, repository_processing_note, restrictions_apply, "
    "root_record_id, suppressed, system_mtime, hex(title), user_mtime";

void AsAssistant::ClearObjectListSelections() {
  objectInstances_.Reset();
  ClearSecondaryObjectSelections();
}

// Returns true when there is no connection and false when it ran, even if the id was not found.
// With bStopAfterMainResourceStuff the main fields are filled, but lists are not fetched and the
// child count stays 0.
bool AsAssistant::DescribeResource(const std::string& sResourceID, bool bStopAfterMainResourceStuff) {
  if (!EnsureConnected()) return true;
  ClearObjectListSelections();
  resourceChildObjects_ = 0;

  Run(rs_[0], kResourceQuery, {sResourceID});
  ResourceFields r;
  if (Next(rs_[0])) {
    r.EadID = Col(rs_[0], 1);
    r.Caption = Col(rs_[0], 2);
    r.Identifier = Col(rs_[0], 3);
    r.LevelID = Col(rs_[0], 4);
    r.FindingAidAuthor = Col(rs_[0], 5);
    r.FindingAidDate = Col(rs_[0], 6);
    r.FindingAidTitle = HexToText(Col(rs_[0], 7));
    r.FindingAidSubtitle = HexToText(Col(rs_[0], 8));
    r.FindingAidFilingTitle = HexToText(Col(rs_[0], 9));
    r.FindingAidNote = HexToText(Col(rs_[0], 10));
    r.Restrictions = Col(rs_[0], 11) == "1";
    r.Publish = Col(rs_[0], 12) == "1";
    r.RepositoryProcessingNote = Col(rs_[0], 13);
    r.FindingAidStatusID = Col(rs_[0], 14);
    r.RepositoryName = Col(rs_[0], 15);
  }
  // Replaces the fields as a whole, so nothing of the previous resource remains. If no row was
  // found, they hold their initial values.
  resource_ = std::move(r);
  if (bStopAfterMainResourceStuff) return false;

  if (!skipDates_) FetchDates(AsListOwner::Resource, sResourceID);
  if (!skipInstances_) FetchInstances(AsListOwner::Resource, sResourceID, resourceInstances_);
  if (!skipAgents_) FetchAgents(AsListOwner::Resource, sResourceID);
  if (!skipSubjects_) FetchSubjects(AsListOwner::Resource, sResourceID);
  if (!skipExtents_) FetchExtents(AsListOwner::Resource, sResourceID);
  if (!skipNotes_) FetchNotes(AsListOwner::Resource, sResourceID);
  CountChildObjects(sResourceID);
  return false;
}

// Counts the objects at any depth below the resource, not just its direct children. The prefetch
// answers without a query, but only when it was made for this same resource.
void AsAssistant::CountChildObjects(const std::string& resource_id) {
  if (prefetch_ && prefetch_->ResourceID == resource_id) {
    resourceChildObjects_ = static_cast<int32_t>(prefetch_->Objects.size());
    return;
  }
  Run(rs_[3], "SELECT COUNT(id) FROM archival_object WHERE root_record_id = ?", {resource_id});
  std::string n = Next(rs_[3]) ? Col(rs_[3], 1) : "";
  // std::stol throws on an empty string, so a missing row or value is turned into 0 first.
  resourceChildObjects_ = n.empty() ? 0 : static_cast<int32_t>(std::stol(n));
}

// Reads the columns of kAsObjectColumns in their order, starting at column first, so other columns
// may stand before them. With first = 3, c(1) reads column 3 and c(19) column 21.
void AsAssistant::ReadObjectRow(int64_t set, int64_t first, ObjectFields& o) {
  auto c = [&](int64_t n) { return Col(set, first + n - 1); };
  o.ComponentID = c(1);
  o.CreateTime = c(2);
  o.CreatedBy = c(3);
  o.DisplayString = c(4);
  o.LastModifiedBy = c(5);
  o.LevelID = c(6);
  o.OtherLevel = c(7);
  o.ParentID = c(8);
  o.ParentName = c(9);
  o.Position = c(10);
  o.Publish = c(11) == "1";
  o.RefID = c(12);
  o.RepositoryProcessingNote = c(13);
  o.RestrictionsApply = c(14);
  o.RootRecordID = c(15);
  o.Suppressed = c(16);
  o.SystemMTime = c(17);
  o.Title = HexToText(c(18));
  o.UserMTime = c(19);
}

// Takes the object from the prefetch when it is kept there and from the database otherwise. As in
// DescribeResource, true means no connection. An unknown id gives an object with nothing but its
// ID set.
bool AsAssistant::DescribeObject(const std::string& sObjectID) {
  if (!EnsureConnected()) return true;
  ClearObjectListSelections();

  ObjectFields o;
  const Prefetch::Object* found = prefetch_ ? prefetch_->FindKept(sObjectID) : nullptr;
  const bool from_prefetch = found != nullptr;
  if (from_prefetch) prefetch_->ReadObject(*found, o);
  if (!from_prefetch) {
    Run(rs_[0], std::string("SELECT ") + kAsObjectColumns + " FROM archival_object WHERE id = ?", {sObjectID});
    if (Next(rs_[0])) ReadObjectRow(rs_[0], 1, o);
  }
  // The id is not among the columns of kAsObjectColumns, so the database path does not fill it.
  o.ID = sObjectID;
  object_ = std::move(o);

  if (!skipDates_) FetchDates(AsListOwner::Object, sObjectID);
  FetchInstances(AsListOwner::Object, sObjectID, objectInstances_);
  if (!skipAgents_) FetchAgents(AsListOwner::Object, sObjectID);
  if (!skipSubjects_) FetchSubjects(AsListOwner::Object, sObjectID);
  if (!skipExtents_) FetchExtents(AsListOwner::Object, sObjectID);
  if (!skipNotes_) FetchNotes(AsListOwner::Object, sObjectID);
  // Comes last because found points to the prefetched object, and letting go of it sooner would
  // take it away while the lists above are still being fetched.
  if (from_prefetch && prefetch_->ReleaseDescribed) prefetch_->LetGo(*found);
  return false;
}

// sParentID is a resource id when bTopLevel is set and an object id otherwise. Both sources fill
// children_ afresh.
bool AsAssistant::ListChildren(const std::string& sParentID, bool bTopLevel) {
  if (!EnsureConnected()) return true;
  children_.Clear();
  const Prefetch::Object* parent = prefetch_ && !bTopLevel ? prefetch_->Find(sParentID) : nullptr;
  if (prefetch_ && (bTopLevel ? prefetch_->ResourceID == sParentID : parent != nullptr)) {
    // The children are a run of places in ChildList, with end just past the last: TopFirst 0 and
    // TopCount 3 give places 0, 1 and 2. Each place holds an index into Objects. An empty run is a
    // full answer and leads to no query.
    const uint32_t first = parent ? parent->FirstChild : prefetch_->TopFirst;
    const uint32_t end = parent ? prefetch_->ChildrenEnd(*parent) : prefetch_->TopFirst + prefetch_->TopCount;
    for (uint32_t k = first; k < end; ++k)
      children_.Append() = std::to_string(prefetch_->Objects[prefetch_->ChildList[k]].Id);
    return false;
  }
  if (bTopLevel)
    Run(rs_[0],
        "SELECT id, position FROM archival_object WHERE parent_id IS NULL AND root_record_id = ? "
        "ORDER BY position",
        {sParentID});
  else
    Run(rs_[0], "SELECT id, position FROM archival_object WHERE parent_id = ? ORDER BY position", {sParentID});
  ForEachSetRow(*reader_, rs_[0], [&](int64_t) { children_.Append() = Col(rs_[0], 1); });
  return false;
}

std::string AsAssistant::ChildID() const {
  const std::string* id = children_.Selected();
  return id ? *id : std::string();
}

std::string AsAssistant::ResourceIdentifier() {
  std::string adjusted;
  return CleanUpResourceIdentifier(resource_.Identifier, "\"", false, adjusted);
}

std::string AsAssistant::ResourceLevel() { return EnumerationValue(resource_.LevelID); }

std::string AsAssistant::FindingAidStatus() {
  std::string v = EnumerationValue(resource_.FindingAidStatusID);
  // A stored value such as "in_progress" is shown as "in progress".
  return v.empty() ? v : ReplaceCharacters(v, "_", " ", false);
}

std::string AsAssistant::ObjectLevelName() { return EnumerationValue(object_.LevelID); }
std::string AsAssistant::ObjectLanguageCode() { return EnumerationValue(object_.LanguageID); }

// Turns a stored identifier such as ["MS","12",null,null] into the display form "MS (12)", which
// is returned. sAdjustedIdentifier gets "/MS (12)" or, for an accession, a form that starts with
// "-" and has the year and number filled out. Input that does not start with "[" is returned
// trimmed and leaves sAdjustedIdentifier as it was.
std::string AsAssistant::CleanUpResourceIdentifier(std::string_view sIn, std::string_view sDoubleQuote, bool bAccession,
                                                   std::string& sAdjustedIdentifier) {
  if (sIn.empty() || sIn[0] != '[') return AsTrim(sIn);
  std::string s(sIn.substr(1));
  // Nulls and quotes are taken out only if the closing bracket is there; otherwise just the
  // opening bracket is dropped.
  if (!s.empty() && s.back() == ']') {
    s.pop_back();
    s = ReplaceCharacters(s, ",null", "", false);
    if (!sDoubleQuote.empty()) s = ReplaceCharacters(s, sDoubleQuote, "", false);
  }
  s = AsTrim(s);
  const size_t comma = s.find(',');
  if (comma == std::string::npos) {
    sAdjustedIdentifier = (bAccession ? "-" : "/") + s;
    return s;
  }
  // p is the 1-based position of the first comma.
  const int64_t p = static_cast<int64_t>(comma) + 1;
  // Only the first comma is replaced, so "MS,12,3" becomes "MS (12,3)".
  std::string display = SafeStuff(s, p, 1, " (") + ")";
  sAdjustedIdentifier = display;
  if (!bAccession) {
    sAdjustedIdentifier = "/" + display;
  } else {
    // The text before the first comma is unchanged in display, so the same offset splits it:
    // "98-12 (A)" gives head "98-12" and rest " (A)".
    std::string head = display.substr(0, comma);
    std::string rest = display.substr(comma);
    const size_t dash = head.find('-');
    auto pad_after_fifth = [&](std::string& h) {
      // What follows the fifth character, left-padded with "0" to 4.
      std::string tail = h.size() > 5 ? h.substr(5) : "";
      h = h.substr(0, std::min<size_t>(5, h.size())) + LeftPad(tail, 4, "0");
    };
    // A two-digit year gets its century: 60 to 99 become 19xx and 00 to 59 become 20xx. "98-12"
    // turns into "1998-12", which is shorter than the nine characters of year, dash and four
    // digits, and is padded to "1998-0012". The final result is "-1998-0012 (A)", while the
    // returned display stays "98-12 (A)".
    if (dash == 2) {
      int first_two = 0;
      if (head.size() >= 2 && std::isdigit(static_cast<unsigned char>(head[0])) &&
          std::isdigit(static_cast<unsigned char>(head[1])))
        first_two = (head[0] - '0') * 10 + (head[1] - '0');
      else if (head.size() >= 1 && std::isdigit(static_cast<unsigned char>(head[0])))
        first_two = head[0] - '0';
      head = (first_two >= 60 ? "19" : "20") + head;
      if (head.size() < 9) pad_after_fifth(head);
      sAdjustedIdentifier = head + rest;
    } else if (dash == 4) {
      // With a four-digit year, only heads that start with "20" are padded: "2011-3" becomes
      // "2011-0003", but "1998-3" stays as it is.
      if (head.rfind("20", 0) == 0 && head.size() < 11) pad_after_fifth(head);
      sAdjustedIdentifier = head + rest;
    }
    sAdjustedIdentifier = "-" + sAdjustedIdentifier;
  }
  return AsTrim(display);
}

}  // namespace vellory

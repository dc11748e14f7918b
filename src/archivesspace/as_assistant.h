// AsAssistant: read-only access to an ArchivesSpace database.
//
// Callers describe one resource or one archival object at a time, list the
// children of an object or the top containers of a resource, and read what
// was found through getters. Every list has the IndexedList shape: a fetch
// fills it, ...Count gives its size, ...Index selects an entry (any value
// outside 1..count stores 0), and the field getters read the selected entry
// (empty text, 0 or false with nothing selected).
//
// The class talks to the database only through its own VgerReaderDllClass6,
// created and connected by the first member that needs the database
// (EnsureConnected). Every value that comes from outside (an id, an
// indicator, a typed value) reaches SQL as a bound parameter; statement text
// holds only fixed names and ids the class read from the database itself.
// Columns that may hold non-ASCII text are read as hex and decoded, so they
// arrive as UTF-8 octets.
//
// PrefetchResource(id) reads a whole resource's objects, instances,
// containers, locations and digital objects in a fixed handful of queries;
// afterwards DescribeObject, ListChildren, TopContainerListObjects and the
// instance getters serve that resource from memory, with the same results as
// the per-object queries.
//
// The members are spread over files by theme:
//   as_assistant.cpp             state, connection, enumeration values,
//                                switches, the query helpers
//   as_assistant_resources.cpp   DescribeResource, DescribeObject,
//                                ListChildren, CleanUpResourceIdentifier
//   as_assistant_instances.cpp   instances, containers, locations, digital
//                                objects
//   as_assistant_containers.cpp  top containers of a resource
//   as_assistant_prefetch.cpp    PrefetchResource
//   as_assistant_dump.cpp        dump folder and record addresses
//   as_assistant_secondary.cpp   the secondary fetches of the describe calls
//                                (dates, agents, subjects, extents, notes),
//                                through SecondaryFetcher
//   as_assistant_lists.cpp       the getters of dates, agents, subjects and
//                                extents
//   as_assistant_notes.cpp       the note getters, the notes dump switch and
//                                the quote cleaner
//   as_assistant_reports.cpp     reports (agent-name comparison) and the
//                                shared report routines
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archivesspace/as_secondary_lists.h"
#include "archivesspace/fancy_quotes.h"
#include "archivesspace/indexed_list.h"
#include "archivesspace/row_loop.h"
#include "platform/ordered_dictionary.h"

namespace vellory {

class VgerReaderDllClass6;

// The program-wide dump folder: where the class writes its dump and report
// files. Set by the ArchivesSpace label run (the theme's output folder);
// empty until then, and while it is empty no such file is written.
extern std::string gDumpFolder;

// The full path of a dump file named file_name in gDumpFolder, in path.
// False, with the reason in error, when the dump folder is not set or the
// name is not a plain file name (empty, a separator, "." or "..", a control
// character, longer than 200 octets).
bool DumpFilePath(std::string_view file_name, std::string& path, std::string& error);

// A digital object linked to an instance.
struct DigitalObjectRecord {
  std::string ID;
  std::string TextualIdentifier;
  bool Publish = false;
  std::string Title;
};

// One instance with its container hierarchy and digital objects.
struct InstanceRecord {
  std::string InstanceTypeID;
  std::string TopContainerTypeID;
  std::string TopContainerIndicator;
  std::string LocationID;
  std::string LocationName;
  std::string LocationNameSort;
  std::string ChildTypeID;
  std::string ChildIndicator;
  std::string GrandchildTypeID;
  std::string GrandchildIndicator;
  std::string TopContainerBarcode;
  // The top container's database id: the walks match boxes by it, since
  // barcodes may be missing or shared.
  std::string TopContainerID;
  IndexedList<DigitalObjectRecord> DigitalObjects{5};
};

// One top container of a resource.
struct TopContainerRecord {
  std::string ID;
  std::string TypeID;
  std::string TypeName;
  std::string Indicator;
  std::string Barcode;
  std::string SortKey;
};

// One thing (archival object or resource) in a top container.
struct TopContainerObjectRecord {
  std::string ArchivalObjectID;
  std::string ResourceID;
  std::string ChildIndicator;
  std::string ChildTypeName;
  std::string SortKey;
};

// Whose list a secondary fetch fills.
enum class AsListOwner { Resource, Object };

// What PrefetchResource keeps of each object: all its fields, only those
// label rows are made of, or those until the object has been described once
// (a walk that describes each object once).
enum class AsPrefetchKeeps { Everything, LabelFields, LabelFieldsUntilDescribed };

class AsAssistant {
 public:
  AsAssistant();
  ~AsAssistant();
  AsAssistant(const AsAssistant&) = delete;
  AsAssistant& operator=(const AsAssistant&) = delete;

  // ----- Connection and switches (as_assistant.cpp) -----------------------
  const std::string& OdbcDsn() const { return odbcDsn_; }
  void OdbcDsn(std::string_view value);
  const std::string& OdbcUserID() const { return odbcUserId_; }
  void OdbcUserID(std::string_view value);
  // The password is kept as given and handed only to the class's reader; it
  // has no getter and appears in no message, trace or file.
  void OdbcUserPassword(std::string_view value) { odbcUserPassword_ = value; }
  bool OdbcUserPasswordSet() const { return !odbcUserPassword_.empty(); }
  // Timeouts (seconds) of the class's reader: the login timeout is handed
  // to it before it connects, the query timeout bounds each statement from
  // the next one on (also on an open connection).
  int64_t LoginTimeout() const { return loginTimeout_; }
  void LoginTimeout(int64_t seconds) { loginTimeout_ = seconds; }
  int64_t QueryTimeout() const { return queryTimeout_; }
  void QueryTimeout(int64_t seconds);
  // Asked while a statement of the class's reader waits for the server:
  // true cancels it (the reader raises VgerReadErrCancelled). Unset, no
  // statement is cancelled.
  void StatementCancelCheck(std::function<bool()> check);

  // The connection step: true when connected (connecting first if needed);
  // false when a connection value is missing or the connection fails, with
  // the reason in LastConnectionError().
  bool EnsureConnected();
  bool Connected() const { return connected_; }
  const std::string& LastConnectionError() const { return lastConnectionError_; }
  void Disconnect();
  void CANCEL() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }

  bool UCaseTopContainerType() const { return ucaseTopContainerType_; }
  void UCaseTopContainerType(bool b) { ucaseTopContainerType_ = b; }
  bool UCaseChildType() const { return ucaseChildType_; }
  void UCaseChildType(bool b) { ucaseChildType_ = b; }
  bool UCaseGrandchildType() const { return ucaseGrandchildType_; }
  void UCaseGrandchildType(bool b) { ucaseGrandchildType_ = b; }
  const std::string& NoSuchCaptionLabel() const { return noSuchCaptionLabel_; }
  void NoSuchCaptionLabel(std::string_view s) { noSuchCaptionLabel_ = s; }
  bool SkipSecondaryFetches() const { return skipSecondaryFetches_; }
  void SkipSecondaryFetches(bool b);
  bool SkipDatesFetch() const { return skipDates_; }
  void SkipDatesFetch(bool b) { skipDates_ = b; }
  bool SkipInstancesFetch() const { return skipInstances_; }
  void SkipInstancesFetch(bool b) { skipInstances_ = b; }
  bool SkipAgentsFetch() const { return skipAgents_; }
  void SkipAgentsFetch(bool b) { skipAgents_ = b; }
  bool SkipSubjectsFetch() const { return skipSubjects_; }
  void SkipSubjectsFetch(bool b) { skipSubjects_ = b; }
  bool SkipExtentsFetch() const { return skipExtents_; }
  void SkipExtentsFetch(bool b) { skipExtents_ = b; }
  bool SkipNotesFetch() const { return skipNotes_; }
  void SkipNotesFetch(bool b) { skipNotes_ = b; }
  bool SkipDigitalObjectsFetch() const { return skipDigitalObjects_; }
  void SkipDigitalObjectsFetch(bool b) { skipDigitalObjects_ = b; }

  const std::string& GeneralReturnParameterString01() const { return generalReturnParameterString01_; }

  // The value of an enumeration id ("" for "" or an unknown id); each id is
  // read from the database at most once per object.
  std::string EnumerationValue(const std::string& id);
  // The id of the value named value_name of the enumeration named
  // enumeration_name, read by name once per connection; fallback_id when the
  // database has no such value (or no connection).
  std::string EnumerationId(std::string_view enumeration_name, std::string_view value_name,
                            std::string_view fallback_id);

  // Queries sent to the server by the class's reader since it was created
  // (or since ResetQueryCount).
  int64_t QueryCount() const;
  void ResetQueryCount();

  // ----- Resources and archival objects (as_assistant_resources.cpp) ------
  // True when no connection can be made; otherwise false (also for an id
  // with no row, whose fields come back empty).
  bool DescribeResource(const std::string& sResourceID, bool bStopAfterMainResourceStuff);
  bool DescribeObject(const std::string& sObjectID);
  bool ListChildren(const std::string& sParentID, bool bTopLevel);
  int64_t ChildCount() const { return children_.Count(); }
  int64_t ChildIndex() const { return children_.Index(); }
  void ChildIndex(int64_t n) { children_.Index(n); }
  std::string ChildID() const;

  std::string ResourceEadID() const { return resource_.EadID; }
  std::string ResourceCaption() const { return resource_.Caption; }
  std::string ResourceIdentifier();
  // The identifier as stored (the array text).
  const std::string& ResourceIdentifierStored() const { return resource_.Identifier; }
  std::string ResourceLevel();
  std::string FindingAidAuthor() const { return resource_.FindingAidAuthor; }
  std::string FindingAidDate() const { return resource_.FindingAidDate; }
  std::string FindingAidTitle() const { return resource_.FindingAidTitle; }
  std::string FindingAidSubtitle() const { return resource_.FindingAidSubtitle; }
  std::string FindingAidFilingTitle() const { return resource_.FindingAidFilingTitle; }
  std::string FindingAidNote() const { return resource_.FindingAidNote; }
  bool ResourceRestrictions() const { return resource_.Restrictions; }
  bool ResourcePublish() const { return resource_.Publish; }
  std::string ResourceRepositoryProcessingNote() const { return resource_.RepositoryProcessingNote; }
  std::string FindingAidStatus();
  std::string ResourceRepositoryName() const { return resource_.RepositoryName; }
  int32_t ResourceChildObjects() const { return resourceChildObjects_; }

  std::string ObjectID() const { return object_.ID; }
  std::string ObjectComponentID() const { return object_.ComponentID; }
  std::string ObjectCreateTime() const { return object_.CreateTime; }
  std::string ObjectCreatedBy() const { return object_.CreatedBy; }
  std::string ObjectDisplayString() const { return object_.DisplayString; }
  std::string ObjectLastModifiedBy() const { return object_.LastModifiedBy; }
  std::string ObjectLevelID() const { return object_.LevelID; }
  std::string ObjectLevelName();
  std::string ObjectOtherLevel() const { return object_.OtherLevel; }
  std::string ObjectParentID() const { return object_.ParentID; }
  std::string ObjectParentName() const { return object_.ParentName; }
  std::string ObjectPosition() const { return object_.Position; }
  bool ObjectPublish() const { return object_.Publish; }
  std::string ObjectRefID() const { return object_.RefID; }
  std::string ObjectRepositoryProcessingNote() const { return object_.RepositoryProcessingNote; }
  bool ObjectRestrictionsApply() const { return object_.RestrictionsApply == "1"; }
  std::string ObjectRootRecordID() const { return object_.RootRecordID; }
  std::string ObjectSuppressed() const { return object_.Suppressed; }
  std::string ObjectSystemMTime() const { return object_.SystemMTime; }
  std::string ObjectTitle() const { return object_.Title; }
  std::string ObjectUserMTime() const { return object_.UserMTime; }
  std::string ObjectLanguageID() const { return object_.LanguageID; }
  std::string ObjectLanguageCode();

  // Display form of a stored identifier; the adjusted form goes to
  // sAdjustedIdentifier (left alone for an identifier that is not an array).
  std::string CleanUpResourceIdentifier(std::string_view sIn, std::string_view sDoubleQuote, bool bAccession,
                                        std::string& sAdjustedIdentifier);

  // ----- Instances, containers, locations (as_assistant_instances.cpp) ----
  int64_t ObjectInstanceCount() const { return objectInstances_.Count(); }
  int64_t ObjectInstanceIndex() const { return objectInstances_.Index(); }
  void ObjectInstanceIndex(int64_t n) { objectInstances_.Index(n); }
  std::string ObjectInstanceType();
  std::string ObjectInstanceTopContainerType();
  std::string ObjectInstanceTopContainerNumber() const;
  std::string ObjectInstanceChildType();
  std::string ObjectInstanceChildNumber() const;
  std::string ObjectInstanceGrandchildType();
  std::string ObjectInstanceGrandchildNumber() const;
  std::string ObjectInstanceTopContainerBarcode() const;
  void ObjectInstanceTopContainerBarcode(std::string_view value);
  std::string ObjectInstanceTopContainerLocationID() const;
  std::string ObjectInstanceTopContainerLocationName() const;
  std::string ObjectInstanceTopContainerLocationNameSort() const;
  // The selected instance's top-container id (for matching boxes by id).
  std::string ObjectInstanceTopContainerID() const;
  int64_t ObjectInstanceDigitalObjectCount() const;
  int64_t ObjectInstanceDigitalObjectIndex() const;
  void ObjectInstanceDigitalObjectIndex(int64_t n);
  std::string ObjectInstanceDigitalObjectID() const;
  std::string ObjectInstanceDigitalObjectTextualIdentifier() const;
  std::string ObjectInstanceDigitalObjectTitle() const;
  bool ObjectInstanceDigitalObjectPublish() const;

  int64_t ResourceInstanceCount() const { return resourceInstances_.Count(); }
  void ResourceInstanceIndex(int64_t n) { resourceInstances_.Index(n); }
  std::string ResourceInstanceType() const;
  std::string ResourceInstanceLevel1Type();
  std::string ResourceInstanceLevel1Number() const;
  std::string ResourceInstanceLevel2Type();
  std::string ResourceInstanceLevel2Number() const;
  std::string ResourceInstanceLevel3Type();
  std::string ResourceInstanceLevel3Number() const;
  std::string ResourceInstanceBarcode() const;
  // The selected resource instance's top-container id.
  std::string ResourceInstanceTopContainerID() const;

  // ----- Top containers of a resource (as_assistant_containers.cpp) -------
  int32_t ResourceListTopContainers(const std::string& sArchivesSpaceResourceID,
                                    const std::string& sTopContainersOfInterest);
  int64_t ResourceTopContainerCount() const { return topContainers_.Count(); }
  int64_t ResourceTopContainerIndex() const { return topContainers_.Index(); }
  void ResourceTopContainerIndex(int64_t n) { topContainers_.Index(n); }
  std::string ResourceTopContainerID() const;
  std::string ResourceTopContainerType() const;
  std::string ResourceTopContainerTypeNumericValue() const;
  std::string ResourceTopContainerIndicator() const;
  std::string ResourceTopContainerBarcode() const;
  int32_t TopContainerListObjects(const std::string& sTopContainerID);
  int64_t TopContainerObjectCount() const { return topContainerObjects_.Count(); }
  int64_t TopContainerObjectIndex() const { return topContainerObjects_.Index(); }
  void TopContainerObjectIndex(int64_t n) { topContainerObjects_.Index(n); }
  std::string TopContainerArchivalObjectID() const;
  std::string TopContainerResourceID() const;
  std::string TopContainerObjectType() const;
  std::string TopContainerObjectIndicator() const;
  std::string ListTopContainersForResource(const std::string& sResourceID);
  int32_t ZZZ_ResourceCountTopContainers(const std::string&) { return 0; }
  // The type-and-indicator sort key of a type name and an indicator.
  std::string TypeAndIndicatorKey(std::string_view type_name, std::string_view indicator);

  // The first date of the described object (or resource): false when it has
  // none; otherwise its expression, begin, end and certainty name.
  bool ObjectFirstDate(std::string& expression, std::string& begin, std::string& end, std::string& certainty_name);
  bool ResourceFirstDate(std::string& expression, std::string& begin, std::string& end, std::string& certainty_name);

  // ----- Prefetch (as_assistant_prefetch.cpp) -----------------------------
  // Reads the whole resource (objects, instances, containers, locations,
  // digital objects, the things in its top containers) in a fixed number of
  // queries. True when no connection can be made. Kept until the next
  // PrefetchResource, ForgetPrefetch or Disconnect.
  //
  // With AsPrefetchKeeps::LabelFields it keeps of each object only what a
  // label row is made of (title, component identifier, level, restrictions,
  // suppression, its children and instances without their type and their
  // top container's barcode); the other object getters give empty values for
  // prefetched objects, and the things in top containers are
  // read from the database when asked for, and of the secondary lists only
  // those not skipped at the time are prefetched. A resource of many thousand
  // objects then takes a fraction of the memory. With
  // AsPrefetchKeeps::LabelFieldsUntilDescribed an object's texts and
  // instances are let go once DescribeObject has read them, so the memory
  // they took comes back as a walk goes on; describing it again reads it
  // from the database.
  bool PrefetchResource(const std::string& sResourceID, AsPrefetchKeeps keeps = AsPrefetchKeeps::Everything);
  void ForgetPrefetch();
  const std::string& PrefetchedResourceID() const;
  // True when the object belongs to the prefetched resource.
  bool Prefetched(const std::string& sObjectID) const;
  // The container-pass entries of the prefetched objects (0 without a
  // prefetch): as many label rows as the walk can make from them.
  int64_t PrefetchedInstanceCount() const;

  // ----- Dump folder and record addresses (as_assistant_dump.cpp) ---------
  const std::string& StaffInterfaceBaseUrl() const { return staffInterfaceBaseUrl_; }
  void StaffInterfaceBaseUrl(std::string_view s) { staffInterfaceBaseUrl_ = s; }
  const std::string& PublicInterfaceBaseUrl() const { return publicInterfaceBaseUrl_; }
  void PublicInterfaceBaseUrl(std::string_view s) { publicInterfaceBaseUrl_ = s; }
  std::string BuildRecordUrl(std::string_view resource_id, std::string_view archival_object_id,
                             std::string_view repository_id) const;

  // ----- Dates, agents, subjects, extents (as_assistant_lists.cpp) --------
  // The selected entry of each list; with nothing selected, empty text, 0
  // or false. ...Name, ...Type, ...RoleName, ...VocabularyName and
  // ...Portion-like getters give enumeration values.
  int64_t ObjectDateCount() const { return objectDates_.Count(); }
  int64_t ObjectDateIndex() const { return objectDates_.Index(); }
  void ObjectDateIndex(int64_t n) { objectDates_.Index(n); }
  std::string ObjectDateBegin() const;
  std::string ObjectDateEnd() const;
  std::string ObjectDateExpression() const;
  std::string ObjectDateCalendarID() const;
  std::string ObjectDateCalendarName();
  std::string ObjectDateCertaintyID() const;
  std::string ObjectDateCertaintyName();
  std::string ObjectDateTypeID() const;
  std::string ObjectDateTypeName();
  std::string ObjectDateEraID() const;
  std::string ObjectDateEraName();
  std::string ObjectDateLabelID() const;
  std::string ObjectDateLabelName();
  int64_t ResourceDateCount() const { return resourceDates_.Count(); }
  int64_t ResourceDateIndex() const { return resourceDates_.Index(); }
  void ResourceDateIndex(int64_t n) { resourceDates_.Index(n); }
  std::string ResourceDateBegin() const;
  std::string ResourceDateEnd() const;
  std::string ResourceDateExpression() const;
  std::string ResourceDateCalendarID() const;
  std::string ResourceDateCalendarName();
  std::string ResourceDateCertaintyID() const;
  std::string ResourceDateCertaintyName();
  std::string ResourceDateTypeID() const;
  std::string ResourceDateTypeName();
  std::string ResourceDateEraID() const;
  std::string ResourceDateEraName();
  std::string ResourceDateLabelID() const;
  std::string ResourceDateLabelName();

  int64_t ObjectAgentCount() const { return objectAgents_.Count(); }
  int64_t ObjectAgentIndex() const { return objectAgents_.Index(); }
  void ObjectAgentIndex(int64_t n) { objectAgents_.Index(n); }
  int32_t ObjectAgentID() const;
  int32_t ObjectAgentPosition() const;
  std::string ObjectAgentSortName() const;
  std::string ObjectAgentType() const;
  std::string ObjectAgentSource() const;
  std::string ObjectAgentRoleName();
  int64_t ResourceAgentCount() const { return resourceAgents_.Count(); }
  int64_t ResourceAgentIndex() const { return resourceAgents_.Index(); }
  void ResourceAgentIndex(int64_t n) { resourceAgents_.Index(n); }
  int32_t ResourceAgentID() const;
  int32_t ResourceAgentPosition() const;
  std::string ResourceAgentSortName() const;
  std::string ResourceAgentType() const;
  std::string ResourceAgentSource() const;
  std::string ResourceAgentRoleName();
  // The notes of the selected resource agent.
  int64_t ResourceAgentNoteCount() const;
  int64_t ResourceAgentNoteIndex() const;
  void ResourceAgentNoteIndex(int64_t n);
  std::string ResourceAgentNoteType() const;
  std::string ResourceAgentNoteText() const;

  int64_t ObjectSubjectCount() const { return objectSubjects_.Count(); }
  int64_t ObjectSubjectIndex() const { return objectSubjects_.Index(); }
  void ObjectSubjectIndex(int64_t n) { objectSubjects_.Index(n); }
  int32_t ObjectSubjectID() const;
  std::string ObjectSubjectTitle() const;
  std::string ObjectSubjectVocabularyName();
  // The type of the subject's first term.
  std::string ObjectSubjectType();
  int64_t ResourceSubjectCount() const { return resourceSubjects_.Count(); }
  int64_t ResourceSubjectIndex() const { return resourceSubjects_.Index(); }
  void ResourceSubjectIndex(int64_t n) { resourceSubjects_.Index(n); }
  int32_t ResourceSubjectID() const;
  std::string ResourceSubjectTitle() const;
  std::string ResourceSubjectVocabularyName();
  std::string ResourceSubjectType();

  int64_t ObjectExtentCount() const { return objectExtents_.Count(); }
  int64_t ObjectExtentIndex() const { return objectExtents_.Index(); }
  void ObjectExtentIndex(int64_t n) { objectExtents_.Index(n); }
  std::string ObjectExtentContainerSummary() const;
  std::string ObjectExtentDimensions() const;
  std::string ObjectExtentNumber() const;
  std::string ObjectExtentPhysicalDetails() const;
  std::string ObjectExtentPortion() const;
  std::string ObjectExtentType();
  int64_t ResourceExtentCount() const { return resourceExtents_.Count(); }
  int64_t ResourceExtentIndex() const { return resourceExtents_.Index(); }
  void ResourceExtentIndex(int64_t n) { resourceExtents_.Index(n); }
  std::string ResourceExtentContainerSummary() const;
  std::string ResourceExtentDimensions() const;
  std::string ResourceExtentNumber() const;
  std::string ResourceExtentPhysicalDetails() const;
  std::string ResourceExtentPortion() const;
  std::string ResourceExtentType();

  // ----- Notes and the quote cleaner (as_assistant_notes.cpp) -------------
  int64_t ObjectNoteCount() const { return objectNotes_.Count(); }
  int64_t ObjectNoteIndex() const { return objectNotes_.Index(); }
  void ObjectNoteIndex(int64_t n) { objectNotes_.Index(n); }
  // "odd" is given as "general".
  std::string ObjectNoteType() const;
  // The note's text, its one subnote, or its subnotes joined by LF.
  std::string ObjectNoteText() const;
  bool ObjectNotePublish() const;
  std::string ObjectNotePersistentID() const;
  std::string ObjectNoteLabel() const;
  int64_t ResourceNoteCount() const { return resourceNotes_.Count(); }
  int64_t ResourceNoteIndex() const { return resourceNotes_.Index(); }
  void ResourceNoteIndex(int64_t n) { resourceNotes_.Index(n); }
  std::string ResourceNoteType() const;
  std::string ResourceNoteText() const;
  bool ResourceNotePublish() const;
  // Note texts kept in their JSON-escaped form (a quote as backslash-quote).
  bool NoteTextNative() const { return secondary_.NoteTextNative(); }
  void NoteTextNative(bool b) { secondary_.NoteTextNative(b); }
  // Every backslash-quote pair of the text as a quote.
  std::string Prv_16_Z_ProcessNoteText(std::string_view sText);
  // Cuts sMainThing at its first comma outside a quoted string into sPiece
  // and the rest.
  void Prv_19_JsonBreakAtComma(std::string& sMainThing, std::string& sPiece);
  // The notes dump "DumpAsNotes.txt" in the dump folder: off until asked
  // for. True when it is on; false, with the reason in error, when the dump
  // folder is not set.
  bool DumpNotes(bool on, std::string& error);
  // Notes whose stored text is not a JSON object ("note N: why"); their
  // stored text is given as their text.
  const std::vector<std::string>& NoteErrors() const { return secondary_.NoteErrors(); }

  // Cleans typographic quotes, dashes and the ellipsis of sTitle into
  // sCleanTitle. Unless bSkipAngleBracketTest, only a title holding "<" is
  // cleaned. With iOut, one line per replacement: repository, resource id,
  // object id, identifier, EAD identifier, type, the character's name, 40
  // octets of the cleaned title from there and the record's address.
  void YYY_FancyQuotes_OneString(std::ostream* iOut, std::string_view sType, std::string& sRepository,
                                 std::string_view sResourceID, std::string_view sObjectID, std::string_view sIdentifier,
                                 std::string_view sEadID, std::string_view sTitle, std::string& sCleanTitle,
                                 bool bSkipAngleBracketTest);

  // ----- Reports (as_assistant_reports.cpp) -------------------------------
  // The file the agent-name comparison writes the resources whose EAD
  // identifier is missing or differs from their identifier into; empty:
  // "NonharmonicAgents.EadProblems.txt" in the dump folder.
  const std::string& EadProblemsFilePath() const { return eadProblemsFilePath_; }
  void EadProblemsFilePath(std::string_view path) { eadProblemsFilePath_ = path; }
  // Compares the persons linked to every resource with its title and filing
  // title and writes "NonharmonicAgents.Oddities.txt", ".Matches.txt",
  // ".NonMatches.txt", ".FilingTitleProblems.txt" and the EAD-problems file.
  // step and percent receive the progress texts (either may be empty).
  // True when every file was written; false, with the reason in error, when
  // one was not, and when CANCEL stopped the run (the files then hold the
  // resources read before it).
  bool YYY_NonharmonicAgents(const std::function<void(const std::string&)>& step,
                             const std::function<void(const std::string&)>& percent, std::string& error);
  // The agents of published resources as RTF documents in the dump folder:
  // per kind "ArchiveSpaceAgentDump.<kind>.NoNotes.rtf" for the agents
  // without notes and, for those with notes, "ArchiveSpaceAgentDump.<kind>.
  // Notes.rtf" (bAllAgentsInOneFile) or one "ArchiveSpaceAgent.<name>.rtf"
  // each; the notes' stored texts in "ArchiveSpaceAgentDump.RawNotes.txt".
  // title receives the progress texts. True when every file was written;
  // false, with the reason in error.
  bool ListAgentsForPublishedResources(const std::function<void(const std::string&)>& title, bool bAllAgentsInOneFile,
                                       std::string& error);
  // The first and the last line of an agents-report document.
  void ListAgentsForPublishedResources_StartRtf(std::ostream& out);
  void ListAgentsForPublishedResources_EndRtf(std::ostream& out);
  // The item barcodes ListUnattachedContainers looks up, separated by
  // blanks; no built-in value.
  const std::string& UnattachedContainerBarcodes() const { return unattachedContainerBarcodes_; }
  void UnattachedContainerBarcodes(std::string_view s) { unattachedContainerBarcodes_ = s; }
  // Looks up the top container of each barcode; title receives the caption.
  // The ids found are not kept. False when no connection can be made.
  bool ListUnattachedContainers(const std::function<void(const std::string&)>& title);
  // "ResourcesWithInstances.txt": the resources with top containers attached
  // to the resource record itself, one line each.
  bool FindResourcesWithInstances(std::string& error);
  // "PublishedWithNoObjectOrContainer.txt": the published resources with
  // neither archival objects nor instances.
  bool FindPublishedWithNoObjectOrContainer(const std::function<void(const std::string&)>& step,
                                            const std::function<void(const std::string&)>& percent, std::string& error);
  // The distinct building names of the locations, ascending, joined by TAB;
  // "" when no connection can be made.
  std::string ListBuildings();
  // The shelf list of a building into the dump folder: lSpreadsheetFormat 0
  // the text layout ("<name>.Inventory.txt"), 1 comma-separated
  // ("<name>.Inventory.csv", RFC 4180 quoting) and 2 TAB-separated
  // ("<name>.Inventory.txt"), each spreadsheet layout with
  // "<name>.Inventory.Problems.txt"; bCompressedHoldings folds the containers
  // of a collection at a location into one holdings statement. <name> is the
  // building name without blanks and characters a file name cannot hold.
  // True when the files were written (any other format writes nothing and
  // gives true); false, with the reason in error, also when CANCEL stopped a
  // spreadsheet layout (its files then hold the locations before it).
  bool Shelflist(const std::string& sBuildingName, int32_t lSpreadsheetFormat, bool bCompressedHoldings,
                 const std::function<void(const std::string&)>& step,
                 const std::function<void(const std::string&)>& percent, std::string& error);
  // The holdings statement with one more container ("Box 1" + Box 2 gives
  // "Box 1-2").
  std::string Shelflist_CompressContainers(std::string_view sCurrentStatement, std::string_view sNewType,
                                           std::string_view sNewIndicator);
  // The text without markup tags.
  std::string XXX_RemoveTags(std::string_view sIn);
  // The id of the resource whose EAD identifier is sTextIdentifier (bound as
  // a parameter), run in the first result-set number; "" when there is none
  // or no connection can be made.
  std::string TranslateTextIdentifierToAsIdentifier(const std::string& sTextIdentifier);
  // The repo_code of a repository id, cached for the object's life: "FRAMMIS"
  // for an empty id and "Frammis99" for one that is not all digits (both
  // without a query), "frammis" when no repository has a code for it (that
  // answer cached too), "" when no connection can be made. The query runs in
  // the set numbered by iResultSet, which receives the number the reader
  // gives back; the reader's current set is left as it was.
  std::string RepositoryCode(const std::string& sRepositoryID, int64_t& iResultSet);

 private:
  friend class AsAssistantTestAccess;

  // The described resource, as read.
  struct ResourceFields {
    std::string EadID, Caption, Identifier, LevelID, FindingAidAuthor, FindingAidDate, FindingAidTitle,
        FindingAidSubtitle, FindingAidFilingTitle, FindingAidNote, RepositoryProcessingNote, FindingAidStatusID,
        RepositoryName;
    bool Restrictions = false;
    bool Publish = false;
  };
  // The described archival object, as read (also one prefetched row).
  struct ObjectFields {
    std::string ID, ComponentID, CreateTime, CreatedBy, DisplayString, LastModifiedBy, LevelID, OtherLevel, ParentID,
        ParentName, Position, RefID, RepositoryProcessingNote, RestrictionsApply, RootRecordID, Suppressed, SystemMTime,
        Title, UserMTime, LanguageID;
    bool Publish = false;
  };
  struct Prefetch;
  class PrefetchReader;  // the steps of PrefetchResource (as_assistant_prefetch.cpp)

  // ----- query helpers (as_assistant.cpp) ---------------------------------
  // Runs sql in the set numbered by set_number (0: a new set, whose number is
  // stored back), binding each of params in order as a character value.
  void Run(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params = {});
  // Fetches the next row of the set; false at the end of the rows. A NULL or
  // empty first column is a row like any other.
  bool Next(int64_t set_number);
  // Column c of the set's current row ("" for NULL).
  std::string Col(int64_t set_number, int64_t c);
  // The row loop of the class's lists and reports: runs sql in the set as
  // Run does, then hands the set's rows to the handler through
  // ForEachFetchedRow (row_loop.h). ForEachRowWhile stops when its handler
  // returns false. Both give the number of rows handed over.
  using RowLoop = AsRowLoop;
  int64_t ForEachRow(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params,
                     const std::function<void(int64_t row)>& row, const RowLoop& loop = {});
  int64_t ForEachRowWhile(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params,
                          const std::function<bool(int64_t row)>& row, const RowLoop& loop = {});
  // The first column of the statement's first row as a count (0 without a row).
  int64_t CountOf(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params = {});
  // The 19 object columns (kAsObjectColumns) of the set's row, from column
  // first on.
  void ReadObjectRow(int64_t set, int64_t first, ObjectFields& o);
  void LoadEnumerations();
  std::string UpperFirstWordIf(bool on, const std::string& value);

  // ----- secondary fetches --------------------------------------------------
  void FetchInstances(AsListOwner owner, const std::string& key_value, IndexedList<InstanceRecord>& list);
  // The location's display name, its sorting form in sort; cached per id.
  std::string LocationDisplayName(const std::string& location_id, std::string& sort, int64_t& set_number);
  // Location ids of top containers, by top-container id ("" for none).
  std::string HousedAtLocation(const std::string& top_container_id);
  void FillLocation(InstanceRecord& r);
  void CountChildObjects(const std::string& resource_id);
  // The secondary fetches (as_assistant_secondary.cpp).
  void FetchDates(AsListOwner owner, const std::string& key_value);
  void FetchAgents(AsListOwner owner, const std::string& key_value);
  void FetchSubjects(AsListOwner owner, const std::string& key_value);
  void FetchExtents(AsListOwner owner, const std::string& key_value);
  void FetchNotes(AsListOwner owner, const std::string& key_value);
  // Clears the selections of the object's lists (a describe call): the
  // instances here, the others in ClearSecondaryObjectSelections.
  void ClearObjectListSelections();
  void ClearSecondaryObjectSelections();
  // Called by PrefetchResource after its own queries, for the secondary lists.
  void PrefetchSecondaryLists(const std::string& resource_id);

  // ----- state ------------------------------------------------------------
  std::string odbcDsn_, odbcUserId_, odbcUserPassword_;
  int64_t loginTimeout_ = 5;
  int64_t queryTimeout_ = 60;
  std::function<bool()> statementCancelCheck_;
  bool connected_ = false;
  std::string lastConnectionError_;
  std::unique_ptr<VgerReaderDllClass6> reader_;
  OrderedDictionary<std::string> enumerationCache_;
  bool enumerationsLoaded_ = false;
  // (enumeration name + "\t" + value) -> id, read once per connection.
  std::unordered_map<std::string, std::string> enumerationIds_;
  bool enumerationIdsLoaded_ = false;
  OrderedDictionary<std::string> locationCache_;
  // Top-container id -> location id of its first housed-at row.
  std::unordered_map<std::string, std::string> housedAtCache_;
  // Atomic, so that a signal handler of a host may set it.
  std::atomic<bool> cancel_ = false;
  bool ucaseTopContainerType_ = false, ucaseChildType_ = false, ucaseGrandchildType_ = false;
  bool skipSecondaryFetches_ = false;
  bool skipDates_ = false, skipInstances_ = false, skipAgents_ = false, skipSubjects_ = false, skipExtents_ = false,
       skipNotes_ = false, skipDigitalObjects_ = false;
  std::string noSuchCaptionLabel_ = "No such caption";
  std::string generalReturnParameterString01_;
  std::string staffInterfaceBaseUrl_, publicInterfaceBaseUrl_;
  // The first to the sixth result-set number (rs_[0] .. rs_[5]) and the
  // prefetch's own.
  std::array<int64_t, 6> rs_{};
  int64_t prefetchRs_ = 0;

  ResourceFields resource_;
  int32_t resourceChildObjects_ = 0;
  ObjectFields object_;
  IndexedList<std::string> children_{25};
  IndexedList<InstanceRecord> objectInstances_{5};
  IndexedList<InstanceRecord> resourceInstances_{5};
  IndexedList<TopContainerRecord> topContainers_{10};
  IndexedList<TopContainerObjectRecord> topContainerObjects_{10};
  std::unique_ptr<Prefetch> prefetch_;

  // The secondary lists (as_secondary_lists.h) and their fetcher, which
  // runs its queries through the class's reader and result-set numbers.
  SecondaryList<DateRecord> objectDates_, resourceDates_;
  SecondaryList<AgentRecord> objectAgents_, resourceAgents_;
  SecondaryList<SubjectRecord> objectSubjects_, resourceSubjects_;
  SecondaryList<ExtentRecord> objectExtents_, resourceExtents_;
  SecondaryList<NoteRecord> objectNotes_, resourceNotes_;
  SecondaryFetcher secondary_;
  // The quote cleaner's table, built on first use; the agent-name
  // comparison's EAD-problems file.
  FancyQuoteTable fancyQuotes_;
  std::string eadProblemsFilePath_;
  std::string unattachedContainerBarcodes_;
  // RepositoryCode's answers by repository id.
  std::unordered_map<std::string, std::string> repositoryCodes_;
};

}  // namespace vellory

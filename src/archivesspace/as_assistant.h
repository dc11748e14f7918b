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
#include "platform/ordered_dictionary.h"

namespace vellory {

class VgerReaderDllClass6;
class Utf8MarcRecordClass;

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

class AsAssistant {
 public:
  AsAssistant();
  ~AsAssistant();
  AsAssistant(const AsAssistant&) = delete;
  AsAssistant& operator=(const AsAssistant&) = delete;

  // ----- Connection and switches (as_assistant.cpp) -----------------------
  const std::string& OdbcDsn() const { return odbc_dsn_; }
  void OdbcDsn(std::string_view value);
  const std::string& OdbcUserID() const { return odbc_user_id_; }
  void OdbcUserID(std::string_view value);
  // The password is kept as given and handed only to the class's reader; it
  // has no getter and appears in no message, trace or file.
  void OdbcUserPassword(std::string_view value) { odbc_user_password_ = value; }
  bool OdbcUserPasswordSet() const { return !odbc_user_password_.empty(); }
  // Timeouts (seconds) handed to the class's reader before it connects.
  int64_t LoginTimeout() const { return login_timeout_; }
  void LoginTimeout(int64_t seconds) { login_timeout_ = seconds; }
  int64_t QueryTimeout() const { return query_timeout_; }
  void QueryTimeout(int64_t seconds) { query_timeout_ = seconds; }

  // The connection step: true when connected (connecting first if needed);
  // false when a connection value is missing or the connection fails, with
  // the reason in LastConnectionError().
  bool EnsureConnected();
  bool Connected() const { return connected_; }
  const std::string& LastConnectionError() const { return last_connection_error_; }
  void Disconnect();
  void CANCEL() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }

  bool UCaseTopContainerType() const { return ucase_top_container_type_; }
  void UCaseTopContainerType(bool b) { ucase_top_container_type_ = b; }
  bool UCaseChildType() const { return ucase_child_type_; }
  void UCaseChildType(bool b) { ucase_child_type_ = b; }
  bool UCaseGrandchildType() const { return ucase_grandchild_type_; }
  void UCaseGrandchildType(bool b) { ucase_grandchild_type_ = b; }
  const std::string& NoSuchCaptionLabel() const { return no_such_caption_label_; }
  void NoSuchCaptionLabel(std::string_view s) { no_such_caption_label_ = s; }
  bool SkipSecondaryFetches() const { return skip_secondary_fetches_; }
  void SkipSecondaryFetches(bool b);
  bool SkipDatesFetch() const { return skip_dates_; }
  void SkipDatesFetch(bool b) { skip_dates_ = b; }
  bool SkipInstancesFetch() const { return skip_instances_; }
  void SkipInstancesFetch(bool b) { skip_instances_ = b; }
  bool SkipAgentsFetch() const { return skip_agents_; }
  void SkipAgentsFetch(bool b) { skip_agents_ = b; }
  bool SkipSubjectsFetch() const { return skip_subjects_; }
  void SkipSubjectsFetch(bool b) { skip_subjects_ = b; }
  bool SkipExtentsFetch() const { return skip_extents_; }
  void SkipExtentsFetch(bool b) { skip_extents_ = b; }
  bool SkipNotesFetch() const { return skip_notes_; }
  void SkipNotesFetch(bool b) { skip_notes_ = b; }
  bool SkipDigitalObjectsFetch() const { return skip_digital_objects_; }
  void SkipDigitalObjectsFetch(bool b) { skip_digital_objects_ = b; }

  const std::string& GeneralReturnParameterString01() const { return general_return_parameter_string_01_; }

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
  int32_t ResourceChildObjects() const { return resource_child_objects_; }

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
  int64_t ObjectInstanceCount() const { return object_instances_.Count(); }
  int64_t ObjectInstanceIndex() const { return object_instances_.Index(); }
  void ObjectInstanceIndex(int64_t n) { object_instances_.Index(n); }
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

  int64_t ResourceInstanceCount() const { return resource_instances_.Count(); }
  void ResourceInstanceIndex(int64_t n) { resource_instances_.Index(n); }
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
  int64_t ResourceTopContainerCount() const { return top_containers_.Count(); }
  int64_t ResourceTopContainerIndex() const { return top_containers_.Index(); }
  void ResourceTopContainerIndex(int64_t n) { top_containers_.Index(n); }
  std::string ResourceTopContainerID() const;
  std::string ResourceTopContainerType() const;
  std::string ResourceTopContainerTypeNumericValue() const;
  std::string ResourceTopContainerIndicator() const;
  std::string ResourceTopContainerBarcode() const;
  int32_t TopContainerListObjects(const std::string& sTopContainerID);
  int64_t TopContainerObjectCount() const { return top_container_objects_.Count(); }
  int64_t TopContainerObjectIndex() const { return top_container_objects_.Index(); }
  void TopContainerObjectIndex(int64_t n) { top_container_objects_.Index(n); }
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
  bool PrefetchResource(const std::string& sResourceID);
  void ForgetPrefetch();
  const std::string& PrefetchedResourceID() const;
  // True when the object belongs to the prefetched resource.
  bool Prefetched(const std::string& sObjectID) const;

  // ----- Dump folder and record addresses (as_assistant_dump.cpp) ---------
  const std::string& StaffInterfaceBaseUrl() const { return staff_interface_base_url_; }
  void StaffInterfaceBaseUrl(std::string_view s) { staff_interface_base_url_ = s; }
  const std::string& PublicInterfaceBaseUrl() const { return public_interface_base_url_; }
  void PublicInterfaceBaseUrl(std::string_view s) { public_interface_base_url_ = s; }
  std::string BuildRecordUrl(std::string_view resource_id, std::string_view archival_object_id,
                             std::string_view repository_id) const;

  // ----- Dates, agents, subjects, extents (as_assistant_lists.cpp) --------
  // The selected entry of each list; with nothing selected, empty text, 0
  // or false. ...Name, ...Type, ...RoleName, ...VocabularyName and
  // ...Portion-like getters give enumeration values.
  int64_t ObjectDateCount() const { return object_dates_.Count(); }
  int64_t ObjectDateIndex() const { return object_dates_.Index(); }
  void ObjectDateIndex(int64_t n) { object_dates_.Index(n); }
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
  int64_t ResourceDateCount() const { return resource_dates_.Count(); }
  int64_t ResourceDateIndex() const { return resource_dates_.Index(); }
  void ResourceDateIndex(int64_t n) { resource_dates_.Index(n); }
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

  int64_t ObjectAgentCount() const { return object_agents_.Count(); }
  int64_t ObjectAgentIndex() const { return object_agents_.Index(); }
  void ObjectAgentIndex(int64_t n) { object_agents_.Index(n); }
  int32_t ObjectAgentID() const;
  int32_t ObjectAgentPosition() const;
  std::string ObjectAgentSortName() const;
  std::string ObjectAgentType() const;
  std::string ObjectAgentSource() const;
  std::string ObjectAgentRoleName();
  int64_t ResourceAgentCount() const { return resource_agents_.Count(); }
  int64_t ResourceAgentIndex() const { return resource_agents_.Index(); }
  void ResourceAgentIndex(int64_t n) { resource_agents_.Index(n); }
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

  int64_t ObjectSubjectCount() const { return object_subjects_.Count(); }
  int64_t ObjectSubjectIndex() const { return object_subjects_.Index(); }
  void ObjectSubjectIndex(int64_t n) { object_subjects_.Index(n); }
  int32_t ObjectSubjectID() const;
  std::string ObjectSubjectTitle() const;
  std::string ObjectSubjectVocabularyName();
  // The type of the subject's first term.
  std::string ObjectSubjectType();
  int64_t ResourceSubjectCount() const { return resource_subjects_.Count(); }
  int64_t ResourceSubjectIndex() const { return resource_subjects_.Index(); }
  void ResourceSubjectIndex(int64_t n) { resource_subjects_.Index(n); }
  int32_t ResourceSubjectID() const;
  std::string ResourceSubjectTitle() const;
  std::string ResourceSubjectVocabularyName();
  std::string ResourceSubjectType();

  int64_t ObjectExtentCount() const { return object_extents_.Count(); }
  int64_t ObjectExtentIndex() const { return object_extents_.Index(); }
  void ObjectExtentIndex(int64_t n) { object_extents_.Index(n); }
  std::string ObjectExtentContainerSummary() const;
  std::string ObjectExtentDimensions() const;
  std::string ObjectExtentNumber() const;
  std::string ObjectExtentPhysicalDetails() const;
  std::string ObjectExtentPortion() const;
  std::string ObjectExtentType();
  int64_t ResourceExtentCount() const { return resource_extents_.Count(); }
  int64_t ResourceExtentIndex() const { return resource_extents_.Index(); }
  void ResourceExtentIndex(int64_t n) { resource_extents_.Index(n); }
  std::string ResourceExtentContainerSummary() const;
  std::string ResourceExtentDimensions() const;
  std::string ResourceExtentNumber() const;
  std::string ResourceExtentPhysicalDetails() const;
  std::string ResourceExtentPortion() const;
  std::string ResourceExtentType();

  // ----- Notes and the quote cleaner (as_assistant_notes.cpp) -------------
  int64_t ObjectNoteCount() const { return object_notes_.Count(); }
  int64_t ObjectNoteIndex() const { return object_notes_.Index(); }
  void ObjectNoteIndex(int64_t n) { object_notes_.Index(n); }
  // "odd" is given as "general".
  std::string ObjectNoteType() const;
  // The note's text, its one subnote, or its subnotes joined by LF.
  std::string ObjectNoteText() const;
  bool ObjectNotePublish() const;
  std::string ObjectNotePersistentID() const;
  std::string ObjectNoteLabel() const;
  int64_t ResourceNoteCount() const { return resource_notes_.Count(); }
  int64_t ResourceNoteIndex() const { return resource_notes_.Index(); }
  void ResourceNoteIndex(int64_t n) { resource_notes_.Index(n); }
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
  const std::string& EadProblemsFilePath() const { return ead_problems_file_path_; }
  void EadProblemsFilePath(std::string_view path) { ead_problems_file_path_ = path; }
  // Compares the persons linked to every resource with its title and filing
  // title and writes "NonharmonicAgents.Oddities.txt", ".Matches.txt",
  // ".NonMatches.txt", ".FilingTitleProblems.txt" and the EAD-problems file.
  // step and percent receive the progress texts (either may be empty).
  // True when every file was written; false, with the reason in error.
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
  const std::string& UnattachedContainerBarcodes() const { return unattached_container_barcodes_; }
  void UnattachedContainerBarcodes(std::string_view s) { unattached_container_barcodes_ = s; }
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
  // gives true); false, with the reason in error.
  bool Shelflist(const std::string& sBuildingName, int32_t lSpreadsheetFormat, bool bCompressedHoldings,
                 const std::function<void(const std::string&)>& step,
                 const std::function<void(const std::string&)>& percent, std::string& error);
  // The holdings statement with one more container ("Box 1" + Box 2 gives
  // "Box 1-2").
  std::string Shelflist_CompressContainers(std::string_view sCurrentStatement, std::string_view sNewType,
                                           std::string_view sNewIndicator);
  // The text without markup tags.
  std::string XXX_RemoveTags(std::string_view sIn);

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

  // ----- query helpers (as_assistant.cpp) ---------------------------------
  // Runs sql in the set numbered by set_number (0: a new set, whose number is
  // stored back), binding each of params in order as a character value.
  void Run(int64_t& set_number, std::string_view sql, const std::vector<std::string>& params = {});
  // Fetches the next row of the set; false at the end of the rows. A NULL or
  // empty first column is a row like any other.
  bool Next(int64_t set_number);
  // Column c of the set's current row ("" for NULL).
  std::string Col(int64_t set_number, int64_t c);
  Utf8MarcRecordClass& Marc();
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
  std::string odbc_dsn_, odbc_user_id_, odbc_user_password_;
  int64_t login_timeout_ = 5;
  int64_t query_timeout_ = 60;
  bool connected_ = false;
  std::string last_connection_error_;
  std::unique_ptr<VgerReaderDllClass6> reader_;
  std::unique_ptr<Utf8MarcRecordClass> marc_;
  OrderedDictionary<std::string> enumeration_cache_;
  bool enumerations_loaded_ = false;
  // (enumeration name + "\t" + value) -> id, read once per connection.
  std::unordered_map<std::string, std::string> enumeration_ids_;
  bool enumeration_ids_loaded_ = false;
  OrderedDictionary<std::string> location_cache_;
  // Top-container id -> location id of its first housed-at row.
  std::unordered_map<std::string, std::string> housed_at_cache_;
  bool cancel_ = false;
  bool ucase_top_container_type_ = false, ucase_child_type_ = false, ucase_grandchild_type_ = false;
  bool skip_secondary_fetches_ = false;
  bool skip_dates_ = false, skip_instances_ = false, skip_agents_ = false, skip_subjects_ = false,
       skip_extents_ = false, skip_notes_ = false, skip_digital_objects_ = false;
  std::string no_such_caption_label_ = "No such caption";
  std::string general_return_parameter_string_01_;
  std::string staff_interface_base_url_, public_interface_base_url_;
  // The first to the sixth result-set number (rs_[0] .. rs_[5]) and the
  // prefetch's own.
  std::array<int64_t, 6> rs_{};
  int64_t prefetch_rs_ = 0;

  ResourceFields resource_;
  int32_t resource_child_objects_ = 0;
  ObjectFields object_;
  IndexedList<std::string> children_{25};
  IndexedList<InstanceRecord> object_instances_{5};
  IndexedList<InstanceRecord> resource_instances_{5};
  IndexedList<TopContainerRecord> top_containers_{10};
  IndexedList<TopContainerObjectRecord> top_container_objects_{10};
  std::unique_ptr<Prefetch> prefetch_;

  // The secondary lists (as_secondary_lists.h) and their fetcher, which
  // runs its queries through the class's reader and result-set numbers.
  SecondaryList<DateRecord> object_dates_, resource_dates_;
  SecondaryList<AgentRecord> object_agents_, resource_agents_;
  SecondaryList<SubjectRecord> object_subjects_, resource_subjects_;
  SecondaryList<ExtentRecord> object_extents_, resource_extents_;
  SecondaryList<NoteRecord> object_notes_, resource_notes_;
  SecondaryFetcher secondary_;
  // The quote cleaner's table, built on first use; the agent-name
  // comparison's EAD-problems file.
  FancyQuoteTable fancy_quotes_;
  std::string ead_problems_file_path_;
  std::string unattached_container_barcodes_;
};

}  // namespace vellory

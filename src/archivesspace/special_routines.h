// The programmer-defined routines of the ArchivesSpace access side: a
// dispatcher by keyword, a dump of an SQL statement's rows, and the
// data-quality checks (dates, titles, identifier matching from a workbook,
// text searches) that write listings into the dump folder for the person who
// cleans the data.
//
// A SpecialRoutines object works on a reader that its owner has connected;
// it keeps its own result-set numbers and caches. Every value that comes
// from outside (or from a row) reaches SQL as a bound parameter, lists of
// ids go out as one statement with one parameter per id (an empty list makes
// no statement), and every loop ends when the reader reports the end of the
// rows. Files are written only into the dump folder under names checked to
// stay there. A routine returns to its caller when it is done, also when no
// row matches; reader failures and file failures reach the caller as
// exceptions (VgerReadError, SpecialRoutineError). A file is written to a
// temporary file and renamed over the earlier one when complete, so a
// routine that fails leaves the earlier file as it was.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/atomic_stream.h"

namespace vellory {

class AsAssistant;
class VgerReaderDllClass6;

// A routine that cannot go on: a refused statement or file name, a workbook
// that cannot be read or written. what() is a sentence fit to show the user.
class SpecialRoutineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Any caption-bearing thing of the caller's window (a label of a dialog, a
// line of the terminal). The routines set its text; the processing-note dump
// also reads it back.
class CaptionLabel {
 public:
  virtual ~CaptionLabel() = default;
  virtual void Caption(std::string_view text) = 0;
  virtual std::string Caption() const = 0;
};

// A caption that only keeps its text (for hosts without a window, and tests).
class TextCaptionLabel : public CaptionLabel {
 public:
  void Caption(std::string_view text) override { text_ = text; }
  std::string Caption() const override { return text_; }

 private:
  std::string text_;
};

// Settings of the routines that name fixed records of one installation; the
// defaults are the values the routines were written for.
struct SpecialRoutineSettings {
  std::string DumpFolder;  // where every file goes; must be set
  std::string StaffInterfaceBaseUrl;
  std::string PublicInterfaceBaseUrl;
  std::string ObjectCaptionResourceId = "1191";  // the resource of "ObjectCaptionText"
  // The special-collections repository: its repo_code, compared exactly.
  std::string SpecialCollectionsRepoCode = "spec";
  // The speeches list: the EAD identifiers (separated by blanks) whose
  // top-level objects are listed, and those whose objects one level below the
  // top are listed under their parent's title.
  std::string SpeechesSeries = "I-29 I-30 I-31 I-32 I-33 I-34 I-35 I-36.1 I-42";
  std::string SpeechesNestedSeries = "I-130";
  // The barcode list: the location whose top containers are listed, the
  // leading digits a listed barcode has (empty: every barcode), and the file
  // (empty: "TobbBarcodes.txt" in the dump folder).
  std::string BarcodeLocationId = "13";
  std::string ItemBarcodePrefix;
  std::string BarcodeListPath;
  // The repository of the special-collection box and folder list and captions.
  std::string SpecialCollectionRepositoryId = "7";
  // The repositories of the access-note list: the answer Yes to "Is this for
  // Corvandel?" and the answer No.
  std::string AccessNoteRepositoryYes = "4";
  std::string AccessNoteRepositoryNo = "5";
};

// What the routines need of their owner beyond the reader.
struct SpecialRoutineHooks {
  // Connects when needed; false: no connection (the dispatcher then returns).
  std::function<bool()> EnsureConnected;
  // The resource identifier column as people read it (["MS","12",null,null]
  // gives MS-12); without a hook the column is shown as stored.
  std::function<std::string(std::string_view)> CleanIdentifier;
  // Set when the user asked the running routine to stop.
  std::function<bool()> CancelRequested;
  // A message for the user (the host shows it; without a hook it is kept in
  // LastMessage only).
  std::function<void(std::string_view)> MessageBox;
  // A Yes/No question for the user; true is Yes. Without a hook every
  // question is answered No.
  std::function<bool(std::string_view)> Ask;
  // The access class whose own reports some keywords run
  // (FindResourcesWithInstances, NonharmonicAgents,
  // PublishedWithNoObjectOrContainer); without it those keywords fail with
  // a SpecialRoutineError that says so.
  AsAssistant* Access = nullptr;
};

// The dump path of a plain file name in the dump folder, or an error: the
// folder must be set and the name must not be empty, ".", "..", hold a path
// separator or a control character, or be longer than 200 octets.
bool CheckedDumpPath(const std::string& dump_folder, std::string_view file_name, std::string& path, std::string& error);

// True when the statement may run on the raw-SQL path: one statement that
// only reads (SELECT, WITH, SHOW, DESCRIBE, DESC, EXPLAIN first), with no
// INTO (no file or variable written), FOR UPDATE or LOCK IN SHARE MODE and
// no second statement after a ";" outside quotes and comments.
bool IsReadOnlyStatement(std::string_view sql, std::string& why);

// The box/folder key of identifier matching: each number padded on the left
// with zeros to five characters (a longer one kept whole), joined by "/".
std::string BoxFolderKey(std::string_view box, std::string_view folder);

// The references of one processing-information note text: its words (split
// at each blank) stripped of every trailing character that is not a digit,
// that hold a hyphen after at least one character, with a series numeral
// before it: for a subnote exactly one of I to XXI, for the note's own text
// any Roman numeral.
std::vector<std::string> ProcessInfoReferenceWords(std::string_view text, bool subnote);

// The sort key of a series reference: the numeral's value and the number part
// each padded on the left with zeros to its width (at least three), never cut.
std::string ProcessInfoKey(int32_t numeral_value, std::string_view number_part, size_t numeral_width,
                           size_t number_width);
// Special-collection identifiers (EAD identifiers of the form series numeral,
// hyphen, number):
// True when the text before the first "-" is exactly one of the numerals I
// to XXI (capitals only).
bool IsSeriesNumeralIdentifier(std::string_view ead_id);
// The container part of a box and folder sort key: an indicator padded with
// zeros in front to five characters, or, when it holds a blank or a hyphen,
// its part before the first of them padded so; a longer indicator is kept
// whole.
std::string ContainerSortPart(std::string_view indicator);
// The box and folder sort key: ead_id*box*folder*item, each part as above,
// "00000" for an empty one; "00000*00000*00000" when the box is empty.
std::string ContainerSortKey(std::string_view ead_id, std::string_view i1, std::string_view i2, std::string_view i3);
// The sort key of the finding-aid ID list for an upper-cased identifier
// (III-12 gives 003-0012, XI-4B 011-0004:B, II-7-5 002-0007:-05).
std::string FindingAidListKey(std::string_view numeral, std::string_view rest);
// The key of the finding-aid dump list (IV-3 A gives 004-003 A, IV-12a
// 004-012a).
std::string FindingAidDumpKey(std::string_view numeral, std::string_view rest);

// The keywords of ProgrammerDefinedRoutine, in the order they are tested
// (the rows of AsRoutines() that have one).
const std::vector<std::string>& SpecialRoutineKeywords();

class SpecialRoutines {
 public:
  // `reader` stays the owner's; it is connected through hooks.EnsureConnected.
  SpecialRoutines(VgerReaderDllClass6& reader, SpecialRoutineSettings settings, SpecialRoutineHooks hooks);
  ~SpecialRoutines();
  SpecialRoutines(const SpecialRoutines&) = delete;
  SpecialRoutines& operator=(const SpecialRoutines&) = delete;

  SpecialRoutineSettings& Settings() { return settings_; }
  // The last message given to the user (also when a hook showed it).
  const std::string& LastMessage() const { return lastMessage_; }
  // Why a dump file of the routines could not be put in place ("" when every
  // one was); the earlier file of that name is then kept.
  const std::string& DumpFailure() const { return dumpFailure_; }
  // Statements run by the routines since construction.
  int64_t StatementCount() const { return statements_; }

  // With an empty routine name: DumpSql. With a keyword: its routine, the row
  // of AsRoutines() with that keyword (a routine of the access class that
  // fails throws SpecialRoutineError with its reason). With anything else:
  // the message "Your special routine NAME not defined".
  // Returns without doing anything when there is no connection.
  void ProgrammerDefinedRoutine(const std::string& sSQL, int16_t iColumnsInResultSet,
                                const std::string& sSpecialRoutine, CaptionLabel* lblLabelForStepMessage,
                                CaptionLabel* lblLabelForPercentage, std::string sOptionalParm1,
                                std::string sOptionalParm2, std::string sOptionalParm3, bool bBooleanParm);

  // The rows of a read-only statement into dump folder + file root + ".txt":
  // per row the first iColumns values joined by TAB, or with bNumbered
  // "Row N 1:v1 2:v2 ...". A column labelled exactly "identifier" is shown
  // cleaned. The statement runs in a read-only transaction.
  void DumpSql(const std::string& sSQL, int16_t iColumns, const std::string& sFileRoot, bool bNumbered);

  // Date checks: "AsThingsWithFunnyDates.txt" and "AsThingsWithBadExpressions.txt".
  void FindResourcesWithFunnyDates(CaptionLabel* step, CaptionLabel* percent);
  void YYY_DatesWithRedundantExpressions(CaptionLabel* step, CaptionLabel* percent);

  // Title checks: "AsThingsWithBadTitles.txt", "AsThingsWithEadLocation.txt",
  // "FilingTitleDiscrepancy.txt".
  void FindResourcesWithBadTitles(CaptionLabel* step, CaptionLabel* percent);
  void ListResourcesWithEadLocation(CaptionLabel* step, CaptionLabel* percent);
  void YYY_FilingTitleDiscrepancy(CaptionLabel* step, CaptionLabel* percent);

  // Identifier matching: the rows of the first worksheet of sSourceSpreadsheet
  // (A digital object, C title, D box, E folder, F passed on) matched by box
  // and folder with the archival objects of the resource sEadID, written from
  // row 6 of the worksheet "Data" of a copy of sSpreadsheetTemplate, named
  // sEadID + ".xlsx" in the source's folder; rows without a match and pairs
  // used again go to sEadID + ".Scratch.txt" there. An unknown sEadID gives
  // the message "Frammis!" and writes no workbook.
  void YYY_FindIdentifier(CaptionLabel* step, CaptionLabel* percent, const std::string& sEadID,
                          const std::string& sSourceSpreadsheet, const std::string& sSpreadsheetTemplate);

  // Text searches. Archival objects of the resource named by the setting
  // object_caption_resource_id whose shown title holds sTextToFind (exactly):
  // "AsThingsWithCaptionText." + sFileNameExtension + ".txt".
  void FindObjectCaptionText(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                             const std::string& sFileNameExtension);
  // Typographic dashes, curly quotes and ellipses in the titles of resources
  // and archival objects and in resource notes that carry markup, one line
  // per occurrence: "AsThingsWithFancyQuotes[." + sTextToFind + "].txt".
  void FindFancyQuotes(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind);

  // Resource notes holding sTextToFind (letters A to Z of either case alike
  // with bIgnoreCase): "AsThingsWithBadNoteText." + extension + ".txt".
  void FindNoteText(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                    const std::string& sFileNameExtension, bool bIgnoreCase);
  // Resource and archival object titles holding sTextToFind:
  // "AsThingsWithBadCaptionText." + extension + ".txt".
  void FindCaptionText(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                       const std::string& sFileNameExtension, bool bIgnoreCase);
  // Finding-aid (filing) titles holding the text, literally or, without
  // bLiteralMatch, in comparison form with "#" marking word edges:
  // "FindingAidTitle." / "FindingAidFilingTitle." + extension + ".txt".
  void YYY_FindingAidTitle(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                           const std::string& sFileNameExtension, bool bLiteralMatch);
  void DumpFindingAidFilingTitles(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                                  const std::string& sFileNameExtension, bool bLiteralMatch);
  // Every processing note of resources and archival objects (the column and
  // the "processinfo" notes): "AsProcessingNotes.txt".
  void YYY_ProcessingNoteDump(CaptionLabel* step, CaptionLabel* percent);
  // Resources whose objects are partly unpublished (publish other than 1,
  // NULL included, counts as unpublished): "ResourcesWithPublishedAndNotPublished.txt".
  void YYY_PublishedAndNotPublished(CaptionLabel* step, CaptionLabel* percent);
  // The speeches list "BrantholmSpeeches (tab-delimited).txt" in sTextToFind
  // (a folder; empty: the dump folder): per archival object of the speeches
  // series its first dated range, series, identifier or parent title, title
  // and description. The step label shows which series is being listed.
  void OutputBrantholmSpeeches(CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind);
  // The barcodes of the top containers housed at the barcode location that
  // begin with the item barcode prefix, one a line, into the barcode list.
  void YYY_OutputTobbBarcodes();
  // Per digital object of each instance of the archival objects of one
  // resource (named by id, or by EAD identifier, which decides): ref id,
  // digital object id, identifier, title, publish, into sOutputFolder (empty:
  // the dump folder) + "ArchivesSpace.DigitalObjects." + resource id + ".txt".
  // With neither identifier nothing is done.
  void ListDigitalObjects(CaptionLabel* step, CaptionLabel* percent, const std::string& sArchivesSpaceResourceID,
                          const std::string& sEadID, const std::string& sOutputFolder);
  // The resources of the special-collections repository whose EAD identifier
  // is a series numeral I to XXI, a hyphen and a number, and every reference
  // of that form in the processing-information notes of those resources and
  // their archival objects, sorted by key: sOutputFolder (empty: the dump
  // folder) + "ProcessingInfoNotes.txt". The two texts are not read.
  void YYY_ProcessingInfoNotes(CaptionLabel* step, CaptionLabel* percent, const std::string& sUrlOrIDNoLongerNeeded,
                               const std::string& sTextIdentifierNoLongerNeeded, const std::string& sOutputFolder);
  // Special-collection lists (repository setting special_collection_repository_id):
  // one line per container instance of every archival object of the
  // resources whose EAD identifier begins with a numeral I to XXI and a
  // hyphen, into sOutputFileName + ".txt" ("SpecBrantholmBoxFolder.txt" when
  // empty); and those resources with their published state into
  // sOutputFileRoot + "Published.txt" (six companion files are left empty).
  void SpecBrantholmBoxFolder(CaptionLabel* step, CaptionLabel* percent, const std::string& sOutputFileName);
  void YYY_SpecBrantholmCaptions(CaptionLabel* step, CaptionLabel* percent, const std::string& sOutputFileRoot);
  // Sets bPublished when an archival object below sIdOfParent (at any depth)
  // has a publish value other than 0, bNotPublished when one has 0; never
  // clears either. One statement for the whole tree.
  void YYY_PublishedAndNotPublished_Children(const std::string& sIdOfParent, bool& bPublished, bool& bNotPublished);
  // Finding-aid lists of the special-collections repository (the setting
  // special_collections_repo_code, "spec"): the sorted ID list
  // (optionally with finding-aid data or the buildings), the identifier list
  // or the dump list, as the user answers; with bBooleanParm the titles list
  // "Brantholm.TitleInformation.txt" instead. sOutputFolder, when not empty,
  // is the folder of "AllSpecBrantholmAids.txt".
  void SpecBrantholmAids(CaptionLabel* step, CaptionLabel* percent, const std::string& sOutputFolder,
                         bool bBooleanParm);
  void YYY_AllSpecBrantholmAids_TitlesOnly(CaptionLabel* step, CaptionLabel* percent);
  // What the dump lists of this object have gathered: "id TAB ead_id" lines
  // joined by LF.
  const std::string& GeneralReturnParameterString01() const { return generalReturn01_; }
  // The access-restriction notes of every resource of one repository:
  // "ResourcesWithAccessNotes." + repository id + ".txt".
  void YYY_SpecialListsForPilko();

  // The search text of a finding-aid title search without bLiteralMatch.
  std::string PrepareTitleSearch(const std::string& sTextToFind);

  // The record address a person opens (staff interface for an object or a
  // resource without repository, public interface for a resource with one).
  std::string BuildRecordUrl(std::string_view resource_id, std::string_view object_id,
                             std::string_view repository_id) const;
  // The value text of an enumeration value id ("" for an empty or unknown id);
  // the whole table is read once.
  std::string EnumerationValue(const std::string& id);

 private:
  friend class SpecialRoutinesTestAccess;
  enum Slot { kFirst = 0, kSecond, kThird, kFourth, kFifth, kSixth };

  // How a list shows its progress: the percentage of `Total` rows on
  // `Percent` every `Every` rows (whole, or with two decimals; with
  // `OnlyChanges` only a text that differs from the caption's), and whether
  // a cancel request ends the list before its next row.
  struct ListProgress {
    CaptionLabel* Percent = nullptr;
    int64_t Total = 0;
    int64_t Every = 1;
    bool Decimals = false;
    bool OnlyChanges = false;
    bool Cancellable = false;
  };
  // The row loop of every list: runs the statement on the slot, then, row by
  // row, yields to the window, ends on a cancel where `progress` allows it,
  // fetches the row, counts it, shows the percentage and hands the row's
  // number (from 1) to `row`, until the rows end. Returns the rows handed on.
  // The set stays the slot's (the routine releases it).
  int64_t ForEachRow(Slot slot, std::string_view sql, const std::vector<std::string>& params,
                     const ListProgress& progress, const std::function<void(int64_t)>& row);
  void Run(Slot slot, std::string_view sql, const std::vector<std::string>& params = {});
  bool Fetch(Slot slot);
  std::string Col(Slot slot, int64_t column);
  int32_t CountOf(Slot slot, std::string_view sql, const std::vector<std::string>& params = {});
  // A dump file, written to a temporary file and put in place when it goes
  // out of scope (never through a link); a routine that throws leaves the
  // earlier file as it was.
  AtomicOutputStream OpenDump(std::string_view file_name, bool append = false);
  // A file of a fixed name in the caller's folder (empty: the dump folder).
  AtomicOutputStream OpenInFolder(const std::string& folder, std::string_view file_name);
  AtomicOutputStream OpenOutput(const std::string& path, bool append);
  // The id of the special-collections repository, "" when there is none.
  std::string SpecialCollectionsRepositoryID(Slot slot);
  // The message of a finding-aid list without the special-collections repository.
  void NoSpecialCollections();
  std::string CleanIdentifier(std::string_view stored) const;
  std::string RunRepositoryCode(std::unordered_map<std::string, std::string>& cache, const std::string& repo_id);
  bool Cancelled() const;
  void Message(std::string_view text);
  bool Ask(std::string_view question);
  void DateCheck(bool redundant, CaptionLabel* step, CaptionLabel* percent);
  void TitleSearch(bool filing, CaptionLabel* step, CaptionLabel* percent, const std::string& sTextToFind,
                   const std::string& sFileNameExtension, bool bLiteralMatch);

  VgerReaderDllClass6& reader_;
  SpecialRoutineSettings settings_;
  SpecialRoutineHooks hooks_;
  std::array<int64_t, 6> sets_{};
  int64_t statements_ = 0;
  std::string lastMessage_;
  // Why a dump file could not be put in place when it was closed; the
  // routine that wrote it then fails with it.
  std::string dumpFailure_;
  std::string generalReturn01_;
  bool enumerationLoaded_ = false;
  std::unordered_map<std::string, std::string> enumerationValues_;
};

// The ArchivesSpace routines in one table (as_routine_table.cpp): the
// keywords of the special-routine dispatcher (ProgrammerDefinedRoutine) and
// the commands of vellory-report, each with the member it runs and the words
// its parameters take. The dispatcher finds its routine there, vellory-report
// its commands and its usage text, and the tests walk it; a routine is added
// with one row.
// What a routine of the table is given.
struct AsRoutineCall {
  // The dispatcher's routines: set for the rows with a keyword.
  SpecialRoutines* Routines = nullptr;
  // The access class, whose own members some rows run (the agents, shelf-list
  // and container reports).
  AsAssistant* Access = nullptr;
  // The caller's step and percentage captions (either may be null).
  CaptionLabel* Step = nullptr;
  CaptionLabel* Percent = nullptr;
  // The routine's own copies of the caller's texts and flag.
  std::array<std::string, 3> Parameters;
  bool Flag = false;
  // Where a routine that answers with a text puts it (ListBuildings).
  std::function<void(const std::string&)> Print;
};

struct AsRoutine {
  // The dispatcher's keyword, compared exactly; empty: a command only.
  std::string_view Keyword;
  // The vellory-report command; empty: reached as "Special KEYWORD" only.
  std::string_view Command;
  // The member the row runs.
  std::string_view Member;
  // Its parameters as vellory-report's usage shows them.
  std::string_view Usage;
  // Parameters a command must be given.
  size_t MinParameters = 0;
  // Runs the routine; false with a sentence in error when it failed.
  bool (*Run)(const AsRoutineCall& call, std::string& error) = nullptr;
};

// Every routine, the dispatcher's keywords first in the order they are
// tested, then the commands that have no keyword.
std::span<const AsRoutine> AsRoutines();

// The row of a dispatcher keyword or of a vellory-report command; null when
// none has it.
const AsRoutine* FindAsRoutineByKeyword(std::string_view keyword);
const AsRoutine* FindAsRoutineByCommand(std::string_view command);

// Sets a caption when the caller gave a label.
inline void SetCaption(CaptionLabel* label, std::string_view text) {
  if (label != nullptr) label->Caption(text);
}

}  // namespace vellory

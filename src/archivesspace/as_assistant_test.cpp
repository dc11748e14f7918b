/*
 * Checks AsAssistant in two groups: tests that need no server, and tests that compare its answers
 * with known rows of a test database. Most of the latter get an unconnected object from
 * Connected(), make a describe or list call that connects on demand, then select entries by an
 * index counted from 1 and read them through getters. The describe, list-children and prefetch
 * calls return true on failure, so success is EXPECT_FALSE. Statement counts are compared to show
 * what is cached or prefetched, and the walk helpers turn a whole resource into text, so that two
 * ways of fetching can be compared at once.
 */
#include "archivesspace/as_assistant.h"
#include "testing/test_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "archivesspace/as_assistant_internal.h"
#include "odbc/vger_reader_dll_class6.h"
#include "testing/stopped_server.h"

namespace vellory {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using testing::Env;

// Only sets the credentials, taken from the environment. Tests that count statements call
// EnsureConnected or make a first call before ResetQueryCount, so that the work of connecting
// stays out of the count.
std::unique_ptr<AsAssistant> Connected() {
  auto a = std::make_unique<AsAssistant>();
  a->OdbcDsn(Env("VELLORY_TEST_DSN"));
  a->OdbcUserID(Env("VELLORY_TEST_DB_USER"));
  a->OdbcUserPassword(Env("VELLORY_TEST_DB_PASSWORD"));
  return a;
}

// ---------------------------------------------------------------------------
// Without a database

TEST(AsAssistant, FreshStateAndSwitches) {
  AsAssistant a;
  EXPECT_EQ(a.NoSuchCaptionLabel(), "No such caption");
  EXPECT_FALSE(a.Connected());
  // Blanks around the name and the user are trimmed off, while the one inside "Vellory DSN" stays.
  a.OdbcDsn("  Vellory DSN  ");
  a.OdbcUserID(" reader ");
  EXPECT_EQ(a.OdbcDsn(), "Vellory DSN");
  EXPECT_EQ(a.OdbcUserID(), "reader");
  a.SkipAgentsFetch(true);
  a.SkipDatesFetch(true);
  // The common switch also resets the single ones: both were set just above and must now read
  // false.
  a.SkipSecondaryFetches(false);
  EXPECT_FALSE(a.SkipAgentsFetch());
  EXPECT_FALSE(a.SkipDatesFetch());
  // Turned on, the common switch skips agents, subjects, extents, notes and digital objects but
  // leaves dates and instances being fetched.
  a.SkipSecondaryFetches(true);
  EXPECT_TRUE(a.SkipSecondaryFetches());
  EXPECT_FALSE(a.SkipDatesFetch());
  EXPECT_FALSE(a.SkipInstancesFetch());
  EXPECT_TRUE(a.SkipAgentsFetch());
  EXPECT_TRUE(a.SkipSubjectsFetch());
  EXPECT_TRUE(a.SkipExtentsFetch());
  EXPECT_TRUE(a.SkipNotesFetch());
  EXPECT_TRUE(a.SkipDigitalObjectsFetch());
  a.CANCEL();
  EXPECT_TRUE(a.Cancelled());
  // Without a password nothing connects and no reader is made.
  EXPECT_TRUE(a.DescribeResource("1", false));
  // True means failure here. The calls that return a count report it as -1 and those that return a
  // text as an empty one, so a caller can tell "no connection" from "none found" only with the
  // counts.
  EXPECT_TRUE(a.DescribeObject("1"));
  EXPECT_TRUE(a.ListChildren("1", true));
  EXPECT_EQ(a.ResourceListTopContainers("1", ""), -1);
  EXPECT_EQ(a.TopContainerListObjects("1"), -1);
  EXPECT_EQ(a.ListTopContainersForResource("1"), "");
  // Confirms that the calls above gave up before sending a statement.
  EXPECT_EQ(a.QueryCount(), 0);
  EXPECT_EQ(a.EnumerationValue(""), "");
  a.Disconnect();  // nothing to do
  // Unlike the listing calls above, this one answers 0 without a connection, not -1.
  EXPECT_EQ(a.ZZZ_ResourceCountTopContainers("1"), 0);
}

// The identifier is stored as a list of up to four parts. The first becomes the main text and the
// others go into parentheses, joined by commas, with null parts left out: "UA", "17" and "003"
// give "UA (17,003)".
TEST(AsAssistant, CleanUpResourceIdentifier) {
  AsAssistant a;
  struct Case {
    const char* In;
    bool Accession;
    const char* Display;
    // The form used for sorting. A resource starts with "/" and an accession with "-". A two-digit
    // accession year gets its century and the number four digits, so "85-12" becomes "1985-0012"
    // and "05-7" becomes "2005-0007".
    const char* Adjusted;
  } cases[] = {
      {R"(["MS","123",null,null])", false, "MS (123)", "/MS (123)"},
      {R"(["MS",null,null,null])", false, "MS", "/MS"},
      {R"(["UA","17","003",null])", false, "UA (17,003)", "/UA (17,003)"},
      {R"(["85-12","3",null,null])", true, "85-12 (3)", "-1985-0012 (3)"},
      {R"(["05-7","3",null,null])", true, "05-7 (3)", "-2005-0007 (3)"},
      {R"(["2005-7","1",null,null])", true, "2005-7 (1)", "-2005-0007 (1)"},
      {R"(["1999-7","1",null,null])", true, "1999-7 (1)", "-1999-7 (1)"},
      {R"(["2005-12345","1",null,null])", true, "2005-12345 (1)", "-2005-2345 (1)"},
      {R"(["X12","1",null,null])", true, "X12 (1)", "-X12 (1)"},
      {R"(["ACC 1",null,null,null])", true, "ACC 1", "-ACC 1"},
  };
  for (const Case& c : cases) {
    // A marker value, so that a case in which the call leaves the argument alone cannot pass by
    // chance.
    std::string adjusted = "untouched";
    EXPECT_EQ(a.CleanUpResourceIdentifier(c.In, "\"", c.Accession, adjusted), c.Display) << c.In;
    EXPECT_EQ(adjusted, c.Adjusted) << c.In;
  }
  // Text that is not in the list form is only trimmed, and the sorting form is not written at all.
  // A caller has to give it a sensible value beforehand.
  std::string adjusted = "untouched";
  EXPECT_EQ(a.CleanUpResourceIdentifier("  MS 101  ", "\"", false, adjusted), "MS 101");
  EXPECT_EQ(adjusted, "untouched");
}

TEST(AsAssistant, TypeAndIndicatorKeys) {
  AsAssistant a;
  const std::string box = a.TypeAndIndicatorKey("Box", "");
  // The last six characters are a blank and five zeros: an empty indicator sorts like number 0.
  EXPECT_EQ(box.substr(box.size() - 6), " 00000");
  std::vector<std::string> keys;
  for (const char* i : {"10", "1A", "2", "100000", "20000", "B3", "12a"})
    keys.push_back(a.TypeAndIndicatorKey("Box", i));
  // The number in front is padded to five digits and what follows it is kept, so "1A" becomes
  // "00001A". "B3" has no number in front and is padded as a whole to "000B3".
  EXPECT_THAT(keys[0], EndsWith(" 00010"));
  EXPECT_THAT(keys[1], EndsWith(" 00001A"));
  EXPECT_THAT(keys[2], EndsWith(" 00002"));
  EXPECT_THAT(keys[3], EndsWith(" 100000"));
  EXPECT_THAT(keys[4], EndsWith(" 20000"));
  EXPECT_THAT(keys[5], EndsWith(" 000B3"));
  EXPECT_THAT(keys[6], EndsWith(" 00012a"));
  EXPECT_LT(keys[1], keys[2]);  // 1A before 2
  EXPECT_LT(keys[2], keys[0]);  // 2 before 10
  // Keys are compared character by character and the padding ends at five digits, so a six-digit
  // number goes by its first digit: "1" comes before "2".
  EXPECT_LT(keys[3], keys[4]);  // 100000 before 20000, as text
  // The type stands in front of the indicator, so every box comes before every folder, whatever
  // their numbers.
  EXPECT_LT(a.TypeAndIndicatorKey("Box", "99"), a.TypeAndIndicatorKey("Folder", "1"));
}

TEST(AsAssistant, RecordAddressesAndDumpFiles) {
  AsAssistant a;
  a.StaffInterfaceBaseUrl("https://staff.example.edu");
  a.PublicInterfaceBaseUrl("https://public.example.edu");
  EXPECT_EQ(a.BuildRecordUrl("", "5", "2"), "");
  // With an object's id the address is that of the staff interface, even though a repository is
  // given too. The repository matters only when the object is empty, as the last of these cases
  // shows.
  EXPECT_EQ(a.BuildRecordUrl("10", "104", "2"),
            "https://staff.example.edu/resources/10/edit#tree::archival_object_104");
  EXPECT_EQ(a.BuildRecordUrl("10", "", ""), "https://staff.example.edu/resources/10/edit#tree::resource_10");
  EXPECT_EQ(a.BuildRecordUrl("10", "", "2"), "https://public.example.edu/repositories/2/resources/10");

  std::string path, error;
  // The dump folder is a global shared by all tests of the program, so it is emptied here before
  // the first check and again at the end.
  gDumpFolder.clear();
  EXPECT_FALSE(DumpFilePath("DumpAsNotes.txt", path, error));
  EXPECT_THAT(error, HasSubstr("No dump folder"));
  // A slash at the end of the folder is not doubled; without one, as below, it is added.
  gDumpFolder = "/tmp/out/";
  EXPECT_TRUE(DumpFilePath("DumpAsNotes.txt", path, error));
  EXPECT_EQ(path, "/tmp/out/DumpAsNotes.txt");
  gDumpFolder = "/tmp/out";
  EXPECT_TRUE(DumpFilePath("a.txt", path, error));
  EXPECT_EQ(path, "/tmp/out/a.txt");
  // Names that could lead out of the folder or into another one are refused, as are control
  // characters and a name of 201 characters.
  for (const std::string& bad :
       std::vector<std::string>{"", ".", "..", "../x.txt", "sub/x.txt", "a\\b", "a\nb", std::string(201, 'x')}) {
    EXPECT_FALSE(DumpFilePath(bad, path, error)) << bad;
    // The path still held "/tmp/out/a.txt" from the success above, so this shows that a refusal
    // empties it.
    EXPECT_EQ(path, "");
  }
  gDumpFolder.clear();
}

// ---------------------------------------------------------------------------
// Against the test database

TEST(AsAssistantDb, DescribesTheResource) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  // The second argument stops the call after the resource's own fields, before its objects are
  // counted and its instances read.
  EXPECT_FALSE(a->DescribeResource("10", true));
  EXPECT_EQ(a->ResourceEadID(), "spc-ms123");
  EXPECT_EQ(a->ResourceCaption(), "Hålogaland Shipping Papers");
  EXPECT_EQ(a->ResourceIdentifier(), "MS (123)");
  EXPECT_EQ(a->ResourceLevel(), "collection");
  EXPECT_EQ(a->FindingAidTitle(), "Guide to the Hålogaland Shipping Papers");
  EXPECT_EQ(a->FindingAidSubtitle(), "A “finding” aid");
  EXPECT_EQ(a->FindingAidNote(), "Über <emph render=\"italic\">notes</emph>");
  EXPECT_EQ(a->FindingAidAuthor(), "Åse Lindqvist");
  EXPECT_EQ(a->FindingAidStatus(), "in progress");
  EXPECT_EQ(a->ResourceRepositoryName(), "Special Collections");
  EXPECT_EQ(a->ResourceRepositoryProcessingNote(), "Rehoused 2024");
  EXPECT_TRUE(a->ResourceRestrictions());
  EXPECT_TRUE(a->ResourcePublish());
  EXPECT_EQ(a->ResourceChildObjects(), 0);  // not counted when stopping early
  EXPECT_EQ(a->ResourceInstanceCount(), 0);

  EXPECT_FALSE(a->DescribeResource("10", false));
  EXPECT_EQ(a->ResourceChildObjects(), 29);
  ASSERT_EQ(a->ResourceInstanceCount(), 1);
  a->ResourceInstanceIndex(1);
  // The instance's type comes back as its enumeration id, while the container types below it come
  // back as words.
  EXPECT_EQ(a->ResourceInstanceType(), "353");
  EXPECT_EQ(a->ResourceInstanceLevel1Type(), "box");
  EXPECT_EQ(a->ResourceInstanceLevel1Number(), "10");
  EXPECT_EQ(a->ResourceInstanceLevel2Type(), "folder");
  EXPECT_EQ(a->ResourceInstanceLevel2Number(), "9");
  EXPECT_EQ(a->ResourceInstanceLevel3Type(), "");
  EXPECT_EQ(a->ResourceInstanceBarcode(), "");
  // There is one instance, so index 2 selects nothing and the getters answer with empty text.
  a->ResourceInstanceIndex(2);
  EXPECT_EQ(a->ResourceInstanceLevel1Number(), "");

  // A resource with no row: empty fields, still "connected".
  EXPECT_FALSE(a->DescribeResource("987654", false));
  // The object still held resource 10 from the call before, so these checks also show that a
  // describe call clears the old values.
  EXPECT_EQ(a->ResourceEadID(), "");
  EXPECT_EQ(a->ResourceIdentifier(), "");
  EXPECT_FALSE(a->ResourcePublish());
  EXPECT_EQ(a->ResourceChildObjects(), 0);
  // An id that is not a number reaches the server as a value, never as SQL.
  EXPECT_FALSE(a->DescribeResource("0 OR 1=1", true));
  EXPECT_EQ(a->ResourceEadID(), "");
}

TEST(AsAssistantDb, DescribesObjectsWithInstancesLocationsAndDigitalObjects) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  // Selecting before anything is described has no effect, and the description that follows starts
  // without a selection.
  a->ObjectInstanceIndex(1);
  EXPECT_FALSE(a->DescribeObject("103"));
  EXPECT_EQ(a->ObjectInstanceIndex(), 0);
  EXPECT_EQ(a->ObjectID(), "103");
  EXPECT_EQ(a->ObjectTitle(), "Letters to «Jean»");
  EXPECT_FALSE(a->ObjectPublish());
  EXPECT_EQ(a->ObjectParentID(), "101");
  EXPECT_EQ(a->ObjectRootRecordID(), "10");
  EXPECT_EQ(a->ObjectLevelName(), "file");
  EXPECT_EQ(a->ObjectPosition(), "1");
  EXPECT_EQ(a->ObjectLanguageCode(), "");
  // One instance in box 10 through two sub-containers: two entries.
  ASSERT_EQ(a->ObjectInstanceCount(), 2);
  a->ObjectInstanceIndex(1);
  EXPECT_EQ(a->ObjectInstanceType(), "mixed_materials");
  EXPECT_EQ(a->ObjectInstanceTopContainerType(), "box");
  EXPECT_EQ(a->ObjectInstanceTopContainerNumber(), "10");
  EXPECT_EQ(a->ObjectInstanceChildType(), "folder");
  EXPECT_EQ(a->ObjectInstanceChildNumber(), "1");
  EXPECT_EQ(a->ObjectInstanceGrandchildType(), "object");
  EXPECT_EQ(a->ObjectInstanceGrandchildNumber(), "b");
  EXPECT_EQ(a->ObjectInstanceTopContainerBarcode(), "");
  EXPECT_EQ(a->ObjectInstanceTopContainerLocationID(), "10");
  // The display name keeps the indicators as stored, while the sorting name pads them to four
  // digits: "Range 12" becomes "Range 0012".
  EXPECT_EQ(a->ObjectInstanceTopContainerLocationName(), "Main, 3. Range 12, Shelf 4");
  EXPECT_THAT(a->ObjectInstanceTopContainerLocationNameSort(), EndsWith(" Range 0012 Shelf 0004"));
  EXPECT_EQ(a->ObjectInstanceTopContainerID(), "11");
  EXPECT_EQ(a->ObjectInstanceDigitalObjectCount(), 0);
  // These switches work in the getters: the words change at once, without describing the object
  // again.
  a->UCaseChildType(true);
  a->UCaseTopContainerType(true);
  EXPECT_EQ(a->ObjectInstanceChildType(), "Folder");
  EXPECT_EQ(a->ObjectInstanceTopContainerType(), "Box");
  // The setter overwrites the barcode of the selected entry in memory.
  a->ObjectInstanceTopContainerBarcode("X1");
  EXPECT_EQ(a->ObjectInstanceTopContainerBarcode(), "X1");
  a->ObjectInstanceIndex(2);
  EXPECT_EQ(a->ObjectInstanceChildNumber(), "2");
  EXPECT_EQ(a->ObjectInstanceGrandchildType(), "");
  // Index 0, a negative one and one past the two entries all clear the selection. Without a
  // selected instance a digital object cannot be selected either.
  for (int64_t bad : {0, -1, 3}) {
    a->ObjectInstanceIndex(bad);
    EXPECT_EQ(a->ObjectInstanceIndex(), 0);
    EXPECT_EQ(a->ObjectInstanceChildNumber(), "");
    EXPECT_EQ(a->ObjectInstanceType(), "");
    EXPECT_EQ(a->ObjectInstanceDigitalObjectCount(), 0);
    a->ObjectInstanceDigitalObjectIndex(1);
    EXPECT_EQ(a->ObjectInstanceDigitalObjectIndex(), 0);
  }

  // Object 104: box 1A at the first of its two housed-at rows (location 11,
  // only coordinate 1), and a digital-object instance with two objects.
  EXPECT_FALSE(a->DescribeObject("104"));
  ASSERT_EQ(a->ObjectInstanceCount(), 2);
  a->ObjectInstanceIndex(1);
  EXPECT_EQ(a->ObjectInstanceTopContainerNumber(), "1A");
  EXPECT_EQ(a->ObjectInstanceTopContainerLocationName(), "Range 12");
  EXPECT_EQ(a->ObjectInstanceTopContainerLocationNameSort(), "Range 0012");
  // Instances that point to digital objects stand in the same list as the container instances,
  // with the container fields left empty.
  a->ObjectInstanceIndex(2);
  EXPECT_EQ(a->ObjectInstanceTopContainerNumber(), "");
  EXPECT_EQ(a->ObjectInstanceDigitalObjectCount(), 2);
  a->ObjectInstanceDigitalObjectIndex(1);
  EXPECT_EQ(a->ObjectInstanceDigitalObjectID(), "10");
  EXPECT_EQ(a->ObjectInstanceDigitalObjectTextualIdentifier(), "dao-104");
  EXPECT_EQ(a->ObjectInstanceDigitalObjectTitle(), "Postcard — recto");
  EXPECT_TRUE(a->ObjectInstanceDigitalObjectPublish());
  a->ObjectInstanceDigitalObjectIndex(2);
  EXPECT_FALSE(a->ObjectInstanceDigitalObjectPublish());
  a->ObjectInstanceDigitalObjectIndex(3);
  EXPECT_EQ(a->ObjectInstanceDigitalObjectIndex(), 0);
  EXPECT_EQ(a->ObjectInstanceDigitalObjectID(), "");

  // The switches: no container pass, only the digital-object entries; both
  // off, nothing.
  a->SkipInstancesFetch(true);
  // A skip switch takes effect with the next description, so the object is described again after
  // each change.
  a->DescribeObject("104");
  EXPECT_EQ(a->ObjectInstanceCount(), 1);
  a->SkipDigitalObjectsFetch(true);
  a->DescribeObject("104");
  EXPECT_EQ(a->ObjectInstanceCount(), 0);

  // A location with three coordinates and a long indicator, which the
  // sorting form keeps whole.
  a->SkipInstancesFetch(false);
  a->DescribeObject("110");
  a->ObjectInstanceIndex(1);
  EXPECT_EQ(a->ObjectInstanceTopContainerLocationName(), "Annex, Vault ü. Range 12345, Shelf 2, Slot 7");
  EXPECT_THAT(a->ObjectInstanceTopContainerLocationNameSort(), EndsWith(" Range 12345 Shelf 0002 Slot 0007"));
  // A top container without a location, and one without a housed-at row.
  a->DescribeObject("107");
  a->ObjectInstanceIndex(1);
  EXPECT_EQ(a->ObjectInstanceTopContainerNumber(), "100001");
  EXPECT_EQ(a->ObjectInstanceTopContainerLocationName(), "");
  EXPECT_EQ(a->ObjectInstanceTopContainerBarcode(), "39001000100001");
}

TEST(AsAssistantDb, ARepeatedLocationCostsNoQuery) {
  REQUIRE_TEST_DB();
  // Objects 102 (box 2) and 103 (box 10) sit at the same location.
  auto fresh = Connected();
  // With the secondary lists switched off, the count is that of the object, its instances and its
  // locations.
  fresh->SkipSecondaryFetches(true);
  fresh->DescribeObject("102");
  // Object 102 has been read by now and with it the shared location. The count for 103 therefore
  // lacks that one statement.
  fresh->ResetQueryCount();
  fresh->DescribeObject("103");
  const int64_t after_seen = fresh->QueryCount();

  auto cold = Connected();
  cold->SkipSecondaryFetches(true);
  cold->DescribeObject("108");  // connects and reads the enumerations
  cold->ResetQueryCount();
  cold->DescribeObject("103");
  const int64_t cold_count = cold->QueryCount();
  // The cold object is connected too but has not met this location, so the difference is exactly
  // the statement that reads it.
  EXPECT_EQ(cold_count - after_seen, 1);
  // And the same top container again costs neither its housed-at row nor
  // its location.
  fresh->ResetQueryCount();
  fresh->DescribeObject("103");
  // One statement less than the first time, because the housed-at row of box 10 is now remembered
  // as well. The location was already free then.
  EXPECT_EQ(fresh->QueryCount(), after_seen - 1);
}

TEST(AsAssistantDb, ListsChildrenInPositionOrder) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  // True says that the id is a resource's and its top-level objects are wanted; false says that it
  // is an archival object's.
  EXPECT_FALSE(a->ListChildren("10", true));
  ASSERT_EQ(a->ChildCount(), 2);
  // Listing does not select: until ChildIndex is set, the getter gives an empty text.
  EXPECT_EQ(a->ChildID(), "");
  a->ChildIndex(1);
  EXPECT_EQ(a->ChildID(), "100");
  a->ChildIndex(2);
  EXPECT_EQ(a->ChildID(), "106");
  a->ListChildren("106", false);
  EXPECT_EQ(a->ChildIndex(), 2);  // the selection stays
  a->ChildIndex(1);
  EXPECT_EQ(a->ChildID(), "108");  // position 0
  a->ListChildren("105", false);
  EXPECT_EQ(a->ChildCount(), 20);
  a->ListChildren("104", false);
  EXPECT_EQ(a->ChildCount(), 0);
  // The index may stay as it was while the new list is empty, so the getter has to check it
  // against the list and not trust it.
  EXPECT_EQ(a->ChildID(), "");
}

TEST(AsAssistantDb, TopContainersOfAResource) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  ASSERT_EQ(a->ResourceListTopContainers("10", ""), 6);
  std::vector<std::string> seen;
  for (int64_t i = 1; i <= a->ResourceTopContainerCount(); ++i) {
    a->ResourceTopContainerIndex(i);
    seen.push_back(a->ResourceTopContainerIndicator() + "|" + a->ResourceTopContainerBarcode() + "|" +
                   a->ResourceTopContainerType() + "|" + a->ResourceTopContainerTypeNumericValue());
  }
  // Box 20 with twenty folders is listed once; 1A before 2 before 10, and
  // box 100001 is not box 1.
  EXPECT_EQ(seen, (std::vector<std::string>{"1||box|317", "1A||box|317", "2|39001000100002|box|317", "10||box|317",
                                            "20|39001000100020|box|317", "100001|39001000100001|box|317"}));
  // The filter is a list of indicators in single quotes, separated by commas. It matches whole
  // indicators, so '1' below finds box 1 and neither 1A nor 10.
  EXPECT_EQ(a->ResourceListTopContainers("10", "'2', '10'"), 2);
  EXPECT_EQ(a->ResourceListTopContainers("10", "'1'"), 1);
  a->ResourceTopContainerIndex(1);
  EXPECT_EQ(a->ResourceTopContainerID(), "15");
  // A single indicator is also accepted without quotes.
  EXPECT_EQ(a->ResourceListTopContainers("10", "1A"), 1);
  // Inside the quotes a doubled quote stands for one quote, so the whole text is taken as one
  // strange indicator, which no box has.
  EXPECT_EQ(a->ResourceListTopContainers("10", "'x'' OR ''1''=''1'"), 0);
  for (int64_t bad : {0, -1, 2}) {
    a->ResourceTopContainerIndex(bad);
    EXPECT_EQ(a->ResourceTopContainerIndex(), 0);
    EXPECT_EQ(a->ResourceTopContainerID(), "");
  }

  // Box 10 holds object 103 (twice: folders 1 and 2, listed once) and a
  // resource-level instance of resource 10.
  ASSERT_EQ(a->TopContainerListObjects("11"), 2);
  a->TopContainerObjectIndex(1);
  EXPECT_EQ(a->TopContainerArchivalObjectID(), "103");
  EXPECT_EQ(a->TopContainerResourceID(), "");
  EXPECT_EQ(a->TopContainerObjectType(), "folder");
  EXPECT_EQ(a->TopContainerObjectIndicator(), "1");
  a->TopContainerObjectIndex(2);
  EXPECT_EQ(a->TopContainerArchivalObjectID(), "");
  EXPECT_EQ(a->TopContainerResourceID(), "10");
  EXPECT_EQ(a->TopContainerObjectIndicator(), "9");
  // Box 20 is listed once for the resource, yet gives all twenty objects in it.
  EXPECT_EQ(a->TopContainerListObjects("13"), 20);
  EXPECT_EQ(a->ResourceTopContainerCount(), 0);  // the other list is untouched (last call found none)

  EXPECT_EQ(a->ListTopContainersForResource("11"), "5");
  std::string all = a->ListTopContainersForResource("10");
  // The answer is one text with blanks between the indicators. The blanks added around both sides
  // make "1" match as a whole word and not inside "10".
  for (const char* i : {"1", "1A", "2", "10", "20", "100001"})
    EXPECT_THAT(" " + all + " ", HasSubstr(std::string(" ") + i + " "));
}

TEST(AsAssistantDb, EnumerationValuesAreReadOnce) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  // Connecting first keeps its statements out of the count that follows.
  ASSERT_TRUE(a->EnsureConnected());
  a->ResetQueryCount();
  EXPECT_EQ(a->EnumerationValue("317"), "box");
  EXPECT_EQ(a->EnumerationValue("999999"), "");
  const int64_t first = a->QueryCount();
  // At most one statement serves both look-ups, the unknown id included, so a value is not fetched
  // by itself.
  EXPECT_LE(first, 1);
  EXPECT_EQ(a->EnumerationValue("999999"), "");
  EXPECT_EQ(a->EnumerationValue("320"), "folder");
  // Unchanged, which shows that an id without a value is not looked up again either.
  EXPECT_EQ(a->QueryCount(), first);
  EXPECT_EQ(a->EnumerationId("container_type", "box", "0"), "317");
  // The last argument is the answer when the word is not in the enumeration.
  EXPECT_EQ(a->EnumerationId("container_type", "crate", "77"), "77");
}

}  // namespace

// Reads what the reader holds as its current result set.
class AsAssistantTestAccess {
 public:
  // The class stands outside the unnamed namespace because a friend declaration can reach it only
  // by its name in vellory. The object must be connected first, as the reader is made no earlier.
  static int64_t CurrentResultSet(const AsAssistant& a) { return a.reader_->ResultSet(); }
};

namespace {

TEST(AsAssistant, LookUpsWithoutAConnection) {
  AsAssistant a;
  EXPECT_EQ(a.TranslateTextIdentifierToAsIdentifier("spc-ms123"), "");
  int64_t set = 0;
  // The answers for ids that cannot be numbers come before any query.
  EXPECT_EQ(a.RepositoryCode("", set), "FRAMMIS");
  // An empty id and one that is not a number have fixed answers of their own, and a number without
  // a row has a third, "frammis". A caller can tell them apart by their spelling.
  EXPECT_EQ(a.RepositoryCode("2a", set), "Frammis99");
  // This id could be a number, so a query is needed, and without a connection the answer is empty.
  // The result set stays 0, as none was opened.
  EXPECT_EQ(a.RepositoryCode("2", set), "");
  EXPECT_EQ(set, 0);
}

TEST(AsAssistantDb, EadIdentifierAndRepositoryCodeLookUps) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  EXPECT_EQ(a->TranslateTextIdentifierToAsIdentifier("spc-ms123"), "10");
  EXPECT_EQ(a->TranslateTextIdentifierToAsIdentifier("spc-ms101"), "1");
  EXPECT_EQ(a->TranslateTextIdentifierToAsIdentifier("no-such-id"), "");
  // The quotes are part of the value that is looked for, so the text matches no identifier.
  EXPECT_EQ(a->TranslateTextIdentifierToAsIdentifier("x' OR '1'='1"), "");
  EXPECT_EQ(a->TranslateTextIdentifierToAsIdentifier(""), "");

  // The look-up runs in the set it is given and leaves the reader's current
  // set as it found it.
  ASSERT_FALSE(a->DescribeResource("10", true));
  // Remembered so that the checks below can show that a caller in the middle of reading rows is
  // not disturbed by the look-up.
  const int64_t current = AsAssistantTestAccess::CurrentResultSet(*a);
  int64_t set = 0;
  a->ResetQueryCount();
  EXPECT_EQ(a->RepositoryCode("2", set), "SPC");
  EXPECT_EQ(a->QueryCount(), 1);
  // The call has replaced the 0 with the number of the set it opened; the later calls are given
  // the same set again.
  EXPECT_GT(set, 0);
  EXPECT_EQ(AsAssistantTestAccess::CurrentResultSet(*a), current);
  EXPECT_EQ(a->RepositoryCode("7", set), "spec");
  EXPECT_EQ(a->RepositoryCode("999999", set), "frammis");
  // Three ids without a cached answer make three statements. The count must stand still through
  // the repeated calls below.
  EXPECT_EQ(a->QueryCount(), 3);
  // Answers are cached, "frammis" too; the ids that cannot be numbers never
  // query.
  EXPECT_EQ(a->RepositoryCode("2", set), "SPC");
  EXPECT_EQ(a->RepositoryCode("999999", set), "frammis");
  EXPECT_EQ(a->RepositoryCode("", set), "FRAMMIS");
  EXPECT_EQ(a->RepositoryCode("1 OR 1=1", set), "Frammis99");
  EXPECT_EQ(a->QueryCount(), 3);
}

TEST(AsAssistantDb, WrongPasswordFailsWithoutShowingIt) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  // The process id makes the text unlikely to occur in a server message by chance, so its absence
  // from the error means something.
  const std::string wrong = "Wr0ng-" + std::to_string(::getpid());
  a->OdbcUserPassword(wrong);
  EXPECT_TRUE(a->DescribeResource("10", false));
  EXPECT_FALSE(a->Connected());
  EXPECT_THAT(a->LastConnectionError(), HasSubstr("Access denied"));
  EXPECT_THAT(a->LastConnectionError(), Not(HasSubstr(wrong)));
  // Connecting later with the right password works.
  a->OdbcUserPassword(Env("VELLORY_TEST_DB_PASSWORD"));
  // A failed connection leaves the object usable: a new password is enough, and the next call
  // connects by itself.
  EXPECT_FALSE(a->DescribeResource("10", true));
  EXPECT_TRUE(a->Connected());
  // After Disconnect the object starts its result sets again.
  a->Disconnect();
  EXPECT_FALSE(a->Connected());
  EXPECT_FALSE(a->DescribeResource("10", true));
  EXPECT_EQ(a->ResourceEadID(), "spc-ms123");
}

// Everything the getters of an object give, as one text.
std::string ObjectDump(AsAssistant& a) {
  // Two objects give the same text only if all these getters agree. The walk moves the instance
  // and digital-object selections and leaves them on the last entries.
  std::ostringstream out;
  out << a.ObjectID() << "|" << a.ObjectTitle() << "|" << a.ObjectParentID() << "|" << a.ObjectLevelName() << "|"
      << a.ObjectComponentID() << "|" << a.ObjectPublish() << "|" << a.ObjectRestrictionsApply() << "|"
      << a.ObjectPosition() << "|" << a.ObjectRefID() << "|" << a.ObjectOtherLevel() << "\n";
  for (int64_t i = 1; i <= a.ObjectInstanceCount(); ++i) {
    a.ObjectInstanceIndex(i);
    out << "  " << a.ObjectInstanceType() << "|" << a.ObjectInstanceTopContainerType() << "|"
        << a.ObjectInstanceTopContainerNumber() << "|" << a.ObjectInstanceChildType() << "|"
        << a.ObjectInstanceChildNumber() << "|" << a.ObjectInstanceGrandchildNumber() << "|"
        << a.ObjectInstanceTopContainerBarcode() << "|" << a.ObjectInstanceTopContainerLocationName() << "|"
        << a.ObjectInstanceTopContainerLocationNameSort() << "|" << a.ObjectInstanceTopContainerID();
    for (int64_t d = 1; d <= a.ObjectInstanceDigitalObjectCount(); ++d) {
      a.ObjectInstanceDigitalObjectIndex(d);
      out << "|" << a.ObjectInstanceDigitalObjectID() << "," << a.ObjectInstanceDigitalObjectTitle() << ","
          << a.ObjectInstanceDigitalObjectPublish();
    }
    out << "\n";
  }
  return out.str();
}

// Walks the resource's tree depth first, describing every object.
std::string WalkDump(AsAssistant& a, const std::string& resource_id) {
  // The walk keeps its own stack of ids to be listed. The flag is true for the resource alone and
  // tells ListChildren which kind of id it gets.
  std::string out;
  std::vector<std::pair<std::string, bool>> todo{{resource_id, true}};
  while (!todo.empty()) {
    auto [id, top] = todo.back();
    todo.pop_back();
    a.ListChildren(id, top);
    // The ids are copied out first, since the next ListChildren call replaces the list they come
    // from.
    std::vector<std::string> kids;
    for (int64_t i = 1; i <= a.ChildCount(); ++i) {
      a.ChildIndex(i);
      kids.push_back(a.ChildID());
    }
    // Pushed in reverse because the last one pushed is taken first: children A and B go on as B,
    // A, so that A is visited before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.emplace_back(*it, false);
    for (const std::string& k : kids) {
      a.DescribeObject(k);
      out += ObjectDump(a);
    }
  }
  // The box list is made once, in the loop's first part. Listing a box's objects inside the loop
  // fills a list of its own, so the selection of boxes can go on.
  for (int64_t n = a.ResourceListTopContainers(resource_id, ""), i = 1; i <= n; ++i) {
    a.ResourceTopContainerIndex(i);
    std::string tc = a.ResourceTopContainerID();
    out += "box " + a.ResourceTopContainerIndicator() + ":";
    for (int64_t m = a.TopContainerListObjects(tc), j = 1; j <= m; ++j) {
      a.TopContainerObjectIndex(j);
      out += " " + a.TopContainerArchivalObjectID() + "/" + a.TopContainerResourceID() + "/" +
             a.TopContainerObjectIndicator();
    }
    out += "\n";
  }
  return out;
}

TEST(AsAssistantDb, PrefetchGivesTheSameAnswers) {
  REQUIRE_TEST_DB();
  for (const char* resource : {"10", "1"}) {
    auto plain = Connected();
    auto fetched = Connected();
    EXPECT_FALSE(fetched->PrefetchResource(resource));
    EXPECT_EQ(fetched->PrefetchedResourceID(), resource);
    // The plain object reads everything from the database and so sets the standard for the
    // prefetched one.
    const std::string expected = WalkDump(*plain, resource);
    EXPECT_EQ(WalkDump(*fetched, resource), expected) << resource;
    // Two dumps without locations would be equal as well. This makes sure that the comparison
    // really covers location names.
    EXPECT_THAT(expected, HasSubstr("Range"));
  }
}

// What label rows are made of, through the getters, for every object of the
// tree, then the things in the resource's top containers.
std::string LabelFieldsDump(AsAssistant& a, const std::string& resource_id) {
  // Covers the fields a label needs and leaves out those that a label prefetch does not keep, such
  // as the reference id and the parent.
  std::ostringstream out;
  std::vector<std::pair<std::string, bool>> todo{{resource_id, true}};
  while (!todo.empty()) {
    auto [id, top] = todo.back();
    todo.pop_back();
    a.ListChildren(id, top);
    std::vector<std::string> kids;
    for (int64_t i = 1; i <= a.ChildCount(); ++i) {
      a.ChildIndex(i);
      kids.push_back(a.ChildID());
    }
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.emplace_back(*it, false);
    for (const std::string& k : kids) {
      a.DescribeObject(k);
      std::string expression, begin, end, certainty;
      // The call empties the four texts when the object has no date, so nothing is carried over
      // from the object before.
      const bool dated = a.ObjectFirstDate(expression, begin, end, certainty);
      out << a.ObjectID() << "|" << a.ObjectTitle() << "|" << a.ObjectLevelName() << "|" << a.ObjectComponentID() << "|"
          << a.ObjectRestrictionsApply() << "|" << a.ObjectSuppressed() << "|" << a.ObjectOtherLevel() << "|" << dated
          << "," << expression << "," << begin << "," << end << "," << certainty << "\n";
      for (int64_t i = 1; i <= a.ObjectInstanceCount(); ++i) {
        a.ObjectInstanceIndex(i);
        out << "  " << a.ObjectInstanceTopContainerType() << "|" << a.ObjectInstanceTopContainerNumber() << "|"
            << a.ObjectInstanceChildType() << "|" << a.ObjectInstanceChildNumber() << "|"
            << a.ObjectInstanceGrandchildType() << "|" << a.ObjectInstanceGrandchildNumber() << "\n";
      }
    }
  }
  for (int64_t n = a.ResourceListTopContainers(resource_id, ""), i = 1; i <= n; ++i) {
    a.ResourceTopContainerIndex(i);
    out << "box " << a.ResourceTopContainerIndicator() << ":";
    for (int64_t m = a.TopContainerListObjects(a.ResourceTopContainerID()), j = 1; j <= m; ++j) {
      a.TopContainerObjectIndex(j);
      out << " " << a.TopContainerArchivalObjectID() << "/" << a.TopContainerResourceID() << "/"
          << a.TopContainerObjectIndicator();
    }
    out << "\n";
  }
  return out.str();
}

// A prefetch that keeps only the label fields answers those as the database
// does (the things in top containers, which it does not keep, come from the
// database), with the same statements but the one it leaves out.
TEST(AsAssistantDb, LabelPrefetchGivesTheSameLabelFields) {
  REQUIRE_TEST_DB();
  for (const char* resource : {"10", "1", "2"}) {
    auto plain = Connected();
    auto everything = Connected();
    auto labels = Connected();
    auto once = Connected();
    // The switches are set before the prefetch because a label prefetch reads just the secondary
    // lists that are not skipped at that moment. Here these are the dates.
    for (AsAssistant* a : {plain.get(), everything.get(), labels.get(), once.get()}) {
      a->SkipSecondaryFetches(true);
      a->SkipDatesFetch(false);
    }
    // Both counted objects connect before their counts are reset, so the difference comes from the
    // prefetches alone.
    ASSERT_TRUE(everything->EnsureConnected());
    ASSERT_TRUE(labels->EnsureConnected());
    everything->ResetQueryCount();
    labels->ResetQueryCount();
    EXPECT_FALSE(everything->PrefetchResource(resource));
    EXPECT_FALSE(labels->PrefetchResource(resource, AsPrefetchKeeps::LabelFields));
    EXPECT_FALSE(once->PrefetchResource(resource, AsPrefetchKeeps::LabelFieldsUntilDescribed));
    // Fewer statements: not the things in top containers, nor the lists the
    // label walk skips.
    EXPECT_LT(labels->QueryCount(), everything->QueryCount() - 4) << resource;
    // Both kinds of prefetch keep all the instances, since a label shows the containers.
    EXPECT_EQ(labels->PrefetchedInstanceCount(), everything->PrefetchedInstanceCount());
    const std::string expected = LabelFieldsDump(*plain, resource);
    EXPECT_EQ(LabelFieldsDump(*labels, resource), expected) << resource;
    EXPECT_EQ(LabelFieldsDump(*everything, resource), expected) << resource;
    // Objects described once and let go: a second walk reads them from the
    // database, with the same answers.
    EXPECT_EQ(LabelFieldsDump(*once, resource), expected) << resource;
    // The first walk used up the prefetched objects, so this count belongs to the second walk,
    // which has to go to the database.
    once->ResetQueryCount();
    EXPECT_EQ(LabelFieldsDump(*once, resource), expected) << resource;
    EXPECT_GT(once->QueryCount(), 2);
    // The fields it does not keep are empty for its objects.
    labels->ListChildren(resource, true);
    labels->ChildIndex(1);
    const std::string first = labels->ChildID();
    labels->DescribeObject(first);
    EXPECT_EQ(labels->ObjectRefID(), "");
    EXPECT_EQ(labels->ObjectParentID(), "");
    plain->DescribeObject(first);
    // The plain object has a value here, which proves that the empty one above comes from the
    // label prefetch and not from the data.
    EXPECT_NE(plain->ObjectRefID(), "");
    // A list skipped at the prefetch and fetched later comes from the
    // database, with the same entries.
    for (AsAssistant* a : {plain.get(), labels.get()}) {
      // Notes and agents were skipped when the prefetch ran. Asking for them now must not take
      // "not prefetched" for "has none".
      a->SkipNotesFetch(false);
      a->SkipAgentsFetch(false);
    }
    for (const char* object : {first.c_str(), "1", "2", "3", "4", "5", "6", "7", "8"}) {
      plain->DescribeObject(object);
      labels->DescribeObject(object);
      EXPECT_EQ(labels->ObjectNoteCount(), plain->ObjectNoteCount()) << object;
      EXPECT_EQ(labels->ObjectAgentCount(), plain->ObjectAgentCount()) << object;
    }
  }
}

TEST(AsAssistantDb, LargeResourceTakesAFixedNumberOfQueries) {
  REQUIRE_TEST_DB();
  auto a = Connected();
  // As the label run reads: dates and instances.
  a->SkipSecondaryFetches(true);
  ASSERT_TRUE(a->EnsureConnected());
  a->ResetQueryCount();
  ASSERT_FALSE(a->PrefetchResource("9000"));
  const int64_t prefetch_queries = a->QueryCount();
  // The bound is a fixed number although the resource has more than twenty thousand objects, so
  // one statement per object would go far beyond it.
  EXPECT_LE(prefetch_queries, 16);
  a->ResetQueryCount();
  a->DescribeResource("9000", false);
  EXPECT_EQ(a->ResourceChildObjects(), 22110);
  // Every object of the tree, described from memory.
  int64_t objects = 0, folders = 0;
  std::vector<std::pair<std::string, bool>> todo{{"9000", true}};
  std::vector<std::string> kids;
  while (!todo.empty()) {
    auto [id, top] = todo.back();
    todo.pop_back();
    a->ListChildren(id, top);
    kids.clear();
    for (int64_t i = 1; i <= a->ChildCount(); ++i) {
      a->ChildIndex(i);
      kids.push_back(a->ChildID());
    }
    for (const std::string& k : kids) {
      a->DescribeObject(k);
      ++objects;
      // Adds up the instances, not the objects. The sum is below the number of objects because not
      // all of them have an instance.
      folders += a->ObjectInstanceCount();
      todo.emplace_back(k, false);
    }
  }
  EXPECT_EQ(objects, 22110);
  EXPECT_EQ(folders, 20000);
  EXPECT_EQ(a->ResourceListTopContainers("9000", ""), 300);
  // A sample of nine boxes, from 1 to 297. With 20000 instances spread over 300 boxes, each should
  // hold at least 66.
  for (int64_t i = 1; i <= 300; i += 37) {
    a->ResourceTopContainerIndex(i);
    EXPECT_GE(a->TopContainerListObjects(a->ResourceTopContainerID()), 66);
  }
  // The resource query, its instances and count, and the box list: the same
  // handful whatever the number of objects.
  EXPECT_LE(a->QueryCount(), 8);
}

// The server's plan of each prefetch statement for the large resource: every
// table it joins is reached through an index (a derived table the statement
// makes from the resource's objects aside) and none is read whole, so a label run's server time follows the size of the
// resource, not that of the database.
TEST(AsAssistantDb, PrefetchStatementsFollowTheResourceThroughIndexes) {
  REQUIRE_TEST_DB();
  VgerReaderDllClass6 r;
  r.DSN(Env("VELLORY_TEST_DSN"));
  r.uID(Env("VELLORY_TEST_DB_USER"));
  r.PWD(Env("VELLORY_TEST_DB_PASSWORD"));
  ASSERT_TRUE(r.ConnectToVoyager());
  for (const AsPrefetchStatement& st : AsPrefetchStatements()) {
    r.SQLString("EXPLAIN " + st.Sql);
    // Each "?" of a statement stands for the resource's id, so the same value is bound as often as
    // the mark occurs in the text.
    for (int64_t p = 1; p <= static_cast<int64_t>(std::count(st.Sql.begin(), st.Sql.end(), '?')); ++p)
      r.BindParameter(p, 4, 1, "9000");
    r.ResultSet(0);
    r.ExecuteSQL();
    // Read after the statement has run, so that it is the number of the set which holds the plan.
    const int64_t set = r.ResultSet();
    int tables = 0;
    // A row has to be fetched before EndOfData can tell anything, hence the call in the first part
    // of the loop as well.
    for (r.GetNextRow(set); !r.EndOfData(set); r.GetNextRow(set)) {
      // The columns are taken by place: table, access type and chosen key. The places follow the
      // EXPLAIN layout of the server that runs the tests.
      const std::string table = r.CurrentRow(set, 3), type = r.CurrentRow(set, 4), key = r.CurrentRow(set, 6);
      // Names such as "<derived2>" stand for tables the server makes during the statement, and
      // these have no index to look for.
      if (table.empty() || table[0] == '<') continue;
      // Counted before the exception below, so that the check after the loop holds for those
      // statements too.
      ++tables;
      // The plain read of the resource's own rows may be a scan where the
      // resource is most of the table (as 9000 is here): it is as large as
      // the resource either way.
      if (std::string_view(st.Name).starts_with("objects")) continue;
      EXPECT_FALSE(key.empty()) << st.Name << ": " << table << " is read without an index";
      // In a plan "ALL" means that the table is read from end to end, and "index" that a whole
      // index is. Both grow with the database and not with the resource.
      EXPECT_NE(type, "ALL") << st.Name << ": " << table << " is read whole";
      EXPECT_NE(type, "index") << st.Name << ": " << table << " is read whole through an index";
    }
    // Without this a plan that names no table would pass, as none of the checks in the loop would
    // run.
    EXPECT_GT(tables, 0) << st.Name;
  }
  r.Disconnect();
}

TEST(AsAssistantDb, AStoppedServerGivesTheTimeoutError) {
  REQUIRE_TEST_DB();
  // The turn is taken first: another test stopping the server during the
  // answered statement would make it time out too.
  testing::StoppedServer stop(false);
  auto a = Connected();
  // Two seconds keep the test short, and the number has to appear in the message checked below.
  a->QueryTimeout(2);
  // One answered call first, so that the connection exists and the timeout strikes a statement and
  // not the connecting.
  ASSERT_FALSE(a->DescribeResource("10", true));
  int32_t number = 0;
  std::string text;
  double waited = 0;
  {
    stop.Stop();
    ASSERT_TRUE(stop.stopped());
    auto t = std::chrono::steady_clock::now();
    try {
      a->DescribeResource("10", true);
    } catch (const VgerReadError& e) {
      number = e.Number();
      text = e.Description();
    }
    // Taken before the server resumes, so that the time measured is that of the failed call alone.
    waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    // Stands after the catch, so the server also runs again when the call has failed with the
    // expected error.
    stop.Resume();
  }
  EXPECT_EQ(number, VgerReadErrTimeout);
  EXPECT_THAT(text, StartsWith("The database server did not answer within 2 seconds"));
  EXPECT_THAT(text, Not(HasSubstr(Env("VELLORY_TEST_DB_PASSWORD"))));
  // Leaves room for a slow machine above the two seconds, yet fails if the call waited through the
  // timeout four times over.
  EXPECT_LT(waited, 8.0);
}

}  // namespace
}  // namespace vellory

// FldSortingForm beside FldNorm over the same 100,000 headings of the kinds
// a catalog holds: personal names with $q, $c and $d, corporate names,
// name-title headings and subjects with chronological subdivisions. Both
// walk the same records field by field; allocs_per_heading shows that the
// key is built without an allocation per character.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"
#include "testing/allocation_counter.h"

namespace vellory {
namespace {

// The product of these two, 1,000 * 100 = 100,000, is the length Headings() must give, since
// Records() indexes its list up to 999 * 100 + 99.
constexpr int kRecords = 1000;
constexpr int kFieldsPerRecord = 100;

struct Heading {
  const char* Tag;
  std::string Text;
};

std::vector<Heading> Headings() {
  // The delimiter stands in a string of its own because a hex escape takes in every hex digit
  // after it: written together, the code "a" or "d" would become part of the escape. The split
  // literal among the surnames keeps its "a" apart for the same reason.
  const std::string d = "\x1F";
  const char* const surnames[] = {"Smith",
                                  "Van Buren",
                                  "M\xC3\xBCller",
                                  "O'Brien",
                                  "Garc\xC3\xAD"
                                  "a M\xC3\xA1rquez",
                                  "Dvo\xC5\x99\xC3\xA1k",
                                  "Lee",
                                  "De la Cruz"};
  const char* const forenames[] = {"John", "Martin", "Anna Maria", "J. R. R.", "Gabriel", "Anton\xC3\xADn"};
  const char* const dates[] = {"1900-1980.",    "1782-1862.", "b. 1950",  "ca. 1600-1675",           "1945-",
                               "fl. 1820-1850", "19th cent.", "500 B.C.", "1900 Jan. 15-1980 Dec. 3"};
  const char* const periods[] = {"20th century",
                                 "1939-1945",
                                 "To 1500",
                                 "Early modern, 1500-1700",
                                 "18th and 19th centuries",
                                 "1945 (May 8)",
                                 "221 B.C.-220 A.D.",
                                 "Colonial period, ca. 1600-1775"};
  const char* const topics[] = {"World War, 1939-1945", "Paris (France)", "Art, Modern", "United States",
                                "Architecture, Domestic"};
  // The seed is fixed, so repeated runs of one build measure the same headings.
  std::mt19937 rng(51);
  std::vector<Heading> out;
  out.reserve(kRecords * kFieldsPerRecord);
  for (int i = 0; i < kRecords * kFieldsPerRecord; ++i) {
    // The list comes in by reference and stays an array, which the sizeof division needs to give
    // its element count; a pointer would give a wrong range.
    const auto pick = [&](const auto& list) { return list[rng() % (sizeof list / sizeof list[0])]; };
    std::string name = d + "a" + pick(surnames) + ", " + pick(forenames) + ",";
    // Cases 0 to 3 take about a sixth of the headings each, and the default, for 4 and 5, about a
    // third.
    switch (rng() % 6) {
      // $q stands before $d here, so FldSortingForm has to hold its form back and write it behind
      // the dates.
      case 0: out.push_back({"100", name + d + "q(" + pick(forenames) + ")," + d + "d" + pick(dates)}); break;
      case 1:
        out.push_back({"700", name + d + "cSir," + d + "d" + pick(dates) + d + "tWorks." + d + "kSelections."});
        // After the $t, the $k marker gets one blank instead of two.
        break;
      case 2: out.push_back({"600", name + d + "d" + pick(dates) + d + "xCorrespondence."}); break;
      case 3: out.push_back({"110", d + "aUnited States." + d + "bCongress." + d + "bHouse."}); break;
      default: out.push_back({"650", d + "a" + pick(topics) + d + "xHistory" + d + "y" + pick(periods) + "."}); break;
    }
  }
  return out;
}

std::vector<std::unique_ptr<Utf8MarcRecordClass>>& Records() {
  // Built on the first call and then shared, so both benchmarks walk the same record objects.
  static std::vector<std::unique_ptr<Utf8MarcRecordClass>> records = [] {
    std::vector<std::unique_ptr<Utf8MarcRecordClass>> out;
    const std::vector<Heading> headings = Headings();
    for (int k = 0; k < kRecords; ++k) {
      auto r = std::make_unique<Utf8MarcRecordClass>();
      r->NewRecord("a", "m");
      for (int f = 0; f < kFieldsPerRecord; ++f) {
        const Heading& h = headings[static_cast<size_t>(k * kFieldsPerRecord + f)];
        r->FldAdd(h.Tag, "1 ", h.Text);
      }
      out.push_back(std::move(r));
    }
    return out;
  }();
  return records;
}

template <class Key>
void Walk(benchmark::State& state, Key key) {
  // Fetched ahead of the timed loop, which keeps the building of the records out of both the time
  // and the allocation count.
  auto& records = Records();
  // One pass first, so that both measure records in the same state.
  for (auto& r : records)
    for (bool more = r->FldMoveFirst(true); more; more = r->FldMoveNext(true)) benchmark::DoNotOptimize(key(*r));
  int64_t headings = 0;
  const long before = testing::HeapAllocations();
  for (auto _ : state) {
    for (auto& r : records) {
      for (bool more = r->FldMoveFirst(true); more; more = r->FldMoveNext(true)) {
        // Fields with these tags are not among the generated headings, so they are neither keyed
        // nor counted.
        if (r->FldTag() == "008" || r->FldTag() == "005") continue;
        benchmark::DoNotOptimize(key(*r));
        ++headings;
      }
    }
  }
  const long allocations = testing::HeapAllocations() - before;
  state.SetItemsProcessed(headings);
  // Both totals grow with each iteration, so the quotient does not depend on how many are run. It
  // includes whatever the cursor moves and tag reads allocate, the same walk for either key.
  state.counters["allocs_per_heading"] =
      headings > 0 ? static_cast<double>(allocations) / static_cast<double>(headings) : 0.0;
}

void BM_FldNorm(benchmark::State& state) {
  Walk(state, [](Utf8MarcRecordClass& r) { return r.FldNorm(); });
}
BENCHMARK(BM_FldNorm)->Unit(benchmark::kMillisecond);

void BM_FldSortingForm(benchmark::State& state) {
  // With false, a $c held back for a later $d is still normalized but left out of the key.
  Walk(state, [](Utf8MarcRecordClass& r) { return r.FldSortingForm(false); });
}
BENCHMARK(BM_FldSortingForm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellory

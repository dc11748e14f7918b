// Adding fields to one record under the built-in bibliographic orders, each
// field with 50 subfields that arrive out of rule order and are placed.
// Doubling the fields should about double the time (n log n at worst): the
// field placement of a key not below the largest so far costs no walk, and
// each subfield is placed against its neighbours.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "marc/utf8_marc_record_class.h"

namespace vellory {
namespace {

struct FieldText {
  const char* Tag;
  const char* Indicators;
  std::string Text;
};

std::vector<FieldText> Fields(int64_t n) {
  // Tags in record order with many repeats, as records hold them.
  static const char* const kTags[] = {"020", "035", "100", "245", "500", "505",
                                      "650", "650", "651", "700", "700", "856"};
  static const char kCodes[] = "zyxvedcba2";  // 650's rule wants a..e, then v..z, then 2
  std::vector<FieldText> out;
  const int64_t perTag = n / static_cast<int64_t>(std::size(kTags));
  for (const char* tag : kTags) {
    for (int64_t i = 0; i < perTag; ++i) {
      std::string text;
      for (int k = 0; k < 50; ++k) {
        text += '\x1F';
        text += kCodes[(k * 7 + i) % 10];
        text += "word " + std::to_string(k);
      }
      out.push_back(FieldText{tag, " 0", std::move(text)});
    }
  }
  return out;
}

void BM_AddFieldsWithPlacedSubfields(benchmark::State& state) {
  const std::vector<FieldText> fields = Fields(state.range(0));
  Utf8MarcRecordClass r;
  r.ClearFldOrder("B");
  r.Leader("00000nam a2200000 i 4500");
  r.PrepareOrderTablesForRead("B");
  r.PrepareOrderTablesForRead("B");
  // One fill before timing: the record's arrays then hold their storage, as
  // they do for every record after the first of a file.
  for (const FieldText& f : fields) r.FldAdd(f.Tag, f.Indicators, f.Text);
  for (auto _ : state) {
    r.ClearRecord();
    for (const FieldText& f : fields) r.FldAdd(f.Tag, f.Indicators, f.Text);
    benchmark::DoNotOptimize(r.FieldCount());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fields.size()));
}
BENCHMARK(BM_AddFieldsWithPlacedSubfields)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellory

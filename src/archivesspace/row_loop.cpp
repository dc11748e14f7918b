/*
 * Runs row passes through one loop; the result-set version only adapts the reader's
 * advance-then-test-for-end calls to a fetch callback and supplies a handler that never ends the
 * loop.
 */
#include "archivesspace/row_loop.h"

#include "odbc/vger_reader_dll_class6.h"
#include "platform/yield_hook.h"

namespace vellory {

int64_t ForEachFetchedRow(const std::function<bool()>& fetch, const std::function<bool(int64_t row)>& row,
                          const AsRowLoop& loop) {
  int64_t count = 0;
  while (true) {
    if (loop.Yield) YieldToUi();
    if (loop.Stop && loop.Stop()) break;
    if (!fetch()) break;
    ++count;
    if (loop.Progress) loop.Progress(count);
    // The row is already counted, so ending at row 3 returns 3.
    if (!row(count)) break;
  }
  return count;
}

int64_t ForEachSetRow(VgerReaderDllClass6& reader, int64_t set, const std::function<void(int64_t row)>& row,
                      const AsRowLoop& loop) {
  return ForEachFetchedRow(
      [&] {
        reader.GetNextRow(set);
        return !reader.EndOfData(set);
      },
      [&](int64_t n) {
        row(n);
        return true;
      },
      loop);
}

}  // namespace vellory

// The row loop of the ArchivesSpace lists and reports, written once: the
// access class, the special routines and the secondary fetches each hand it
// their own fetch of a result set's next row and a handler for the row.
#pragma once

#include <cstdint>
#include <functional>

namespace vellory {

class VgerReaderDllClass6;

// How a row loop runs: whether it yields to the window before each row,
// what ends it before a fetch (a cancel request, where the list allows one),
// and the progress it shows for each row before the row is handled.
struct AsRowLoop {
  bool Yield = true;
  std::function<bool()> Stop = {};
  std::function<void(int64_t row)> Progress = {};
};

// Row by row: yields (unless loop.Yield is false), ends when loop.Stop says
// so, fetches the row (`fetch` gives false when the rows end), counts it,
// shows loop.Progress(row) and hands the row's number (from 1) to `row`,
// which ends the loop by returning false. Gives the rows handed over.
int64_t ForEachFetchedRow(const std::function<bool()>& fetch, const std::function<bool(int64_t row)>& row,
                          const AsRowLoop& loop = {});

// The same over the reader's result set `set`, read without making it the
// current set, with a handler that takes every row.
int64_t ForEachSetRow(VgerReaderDllClass6& reader, int64_t set, const std::function<void(int64_t row)>& row,
                      const AsRowLoop& loop = {});

}  // namespace vellory

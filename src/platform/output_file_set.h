// A set of output files committed together: the label files a run writes
// into the output folder (the files of one kind, or of several when one set
// takes in another's, see Absorb). Each file is written under a temporary
// name; when the whole set is written it is made durable at once, the
// old outputs of the set that the new set does not replace are deleted and
// the new files renamed into place, and the folder is synced. A failure or a
// cancel before the commit leaves the previous set as it was.
//
// The files are synced in one pass (each file, then the folder) just before
// the renames; in a folder that lives in memory only (tmpfs, ramfs), where
// a sync has nothing to write, the pass is left out.
//
// The step from the old set to the new one is written down first in a
// commit note in the folder (".vellory-commit-<pid>-<random>"), so that a
// process killed half-way through the renames is finished by the next one:
// RecoverOutputFolder (which every commit runs first) completes the renames
// and deletions of a note whose writer is gone, and removes the temporary
// files such writers left behind. Output files replace their name and never
// write through a link.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

namespace vellory {

class OutputFileSet {
 public:
  // Files go to `folder`. `isOldOutput(name)` tells which names already in
  // the folder are outputs of an earlier run of this set: those the new set
  // does not write again are deleted by Commit.
  OutputFileSet(std::filesystem::path folder, std::function<bool(std::string_view name)> isOldOutput);
  ~OutputFileSet();
  OutputFileSet(const OutputFileSet&) = delete;
  OutputFileSet& operator=(const OutputFileSet&) = delete;

  // Starts the next file of the set (the one before must be closed or
  // discarded). False with Error() when it cannot be created.
  bool Open(std::string_view name, mode_t mode = kOutputFileMode);
  bool Write(std::string_view bytes);
  // The same without the writer's buffer (AtomicFileWriter::WriteUnbuffered).
  bool WriteUnbuffered(std::string_view bytes);
  // The current file is complete; it waits for the commit under its
  // temporary name. False with Error() when a write failed.
  bool Close();
  // The current file is dropped.
  void Discard();
  bool IsOpen() const { return writer_.IsOpen(); }

  // Makes the closed files of the set its files in the folder (see above).
  // False with Error() when the sync or a rename failed: the files not yet
  // renamed are removed again. A set with no files deletes the old outputs.
  bool Commit();
  // Drops every file of the set; the folder keeps the previous set.
  void Abort();
  // Takes the closed files of `other`, a set in the same folder, into this
  // one, so that one commit makes both durable with one sync and puts them in
  // place together; it deletes the old outputs of both, as their own commits
  // would have. `other` is left empty (its open file, if any, dropped).
  // False, and nothing taken, when `other` writes into another folder.
  bool Absorb(OutputFileSet& other);

  const std::string& Error() const { return error_; }
  // The names of the closed files, in the order they were written.
  std::vector<std::string> Names() const;

 private:
  struct Staged {
    std::string Name;
    std::filesystem::path Temp;
  };
  bool Fail(std::string why);

  std::filesystem::path folder_;
  // Which names are old outputs, one test per set taken in.
  std::vector<std::function<bool(std::string_view)>> isOldOutput_;
  AtomicFileWriter writer_;
  std::string current_;
  std::vector<Staged> staged_;
  std::string error_;
};

// Finishes the commits in `folder` whose writers were killed before they
// ended (their notes) and removes the temporary files of writers that are no
// longer running. Holds the folder's lock while it works.
void RecoverOutputFolder(const std::filesystem::path& folder);

// Test hook: called during Commit after the note is written and synced,
// before each rename and before the deletions, with the number of renames
// done so far (a test kills the process there).
void SetOutputSetHookForTesting(std::function<void(size_t renamed)> hook);

}  // namespace vellory

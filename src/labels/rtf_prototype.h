// RTF label prototypes and output files.
//
// A prototype is an RTF document laid out for one label stock and one page
// count, kept as a family of files "<FileBaseName>.NN.rtf". The engine treats
// it as lines of text: it reads it line by line (CR, LF or CR LF end a line),
// replaces marker texts in the lines and writes every line followed by CR LF.
// This header holds what every label writer shares: the file names, the line
// reader, the font table, the held lines and the paragraph spacing of a folder
// label, the marker replacement, the output file (written under a temporary
// name and renamed when complete) with its retry question, and the deletion of
// the output of an earlier run.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/byte_copy.h"
#include "platform/output_file_set.h"

namespace vellory {

class UiPort;

// The markers of a folder prototype.
inline constexpr std::string_view kFolderMarker1 = "YerLine1";
inline constexpr std::string_view kFolderMarker2 = "YerLine2";
inline constexpr std::string_view kFolderMarker3 = "YerLine3";

// The kinds of output file, as they stand in the file names.
inline constexpr std::string_view kFolderKind = "Folder.";
inline constexpr std::string_view kBoxKind = "Box.";
inline constexpr std::string_view kBoxColorKind = "Box.Color.";

// folder + base + "." + pages in two digits + ".rtf" (folder ends in "/").
std::string PrototypeFileName(std::string_view folder, std::string_view fileBaseName, int64_t pages);
// base + sheet part + kind + number in five digits + ".rtf".
std::string OutputFileName(std::string_view baseName, std::string_view sheetPart, std::string_view kind,
                           int64_t fileNumber);

// True when `name` is an output file of the set that `prefix` begins
// (prefix = base + sheet part + "Folder." or "Box."): prefix + five digits +
// ".rtf", and for a "Box." prefix also prefix + "Color." + five digits + ".rtf".
bool IsOutputFileOfSet(std::string_view name, std::string_view prefix);

// Deletes every file in `folder` (ending in "/") whose whole name is an output
// file of the set that `prefix` begins (IsOutputFileOfSet). Files that cannot
// be deleted stay, without a message. `yield` (may be empty) runs before each
// name is taken and before each deletion.
void DeleteOldOutputFiles(std::string_view folder, std::string_view prefix, const std::function<void()>& yield = {});

// A prototype's bytes split into lines once (start and length of each line
// without its line end), so every file written from it reads the lines
// without looking for their ends again.
//
// Every marker of a prototype begins with "Yer"; whether a line holds that
// is found once too, so the lines without it (most) are passed on without a
// search or a copy.
//
// A box-label writer also looks at the lines that hold a top-line marker
// (" TopLine" and a letter, no stem) or begin the colour table; whether a
// line holds any of the three is noted too.
inline constexpr std::string_view kMarkerStem = "Yer";
inline constexpr std::string_view kTopLineMarker = " TopLine";
inline constexpr std::string_view kColorTableStart = "{\\colortbl;";
struct PrototypeText {
  std::string Bytes;
  std::vector<std::pair<size_t, size_t>> Lines;
  std::vector<bool> HoldsMarkerStem;    // per line
  std::vector<bool> HoldsBoxLabelCode;  // per line: the stem, a top-line marker or a colour table
  explicit PrototypeText(std::string b = {});
};

// Reads a prototype as lines. The whole file is held in memory (prototypes
// are small); lines are views into it, valid until the next Open.
class PrototypeReader {
 public:
  // Reads the lines of a prototype split already (it must outlive the
  // reader's use of it); nothing is copied.
  void OpenText(const PrototypeText& text, std::string path = {});
  // Reads the file; false with the system's description in *error.
  bool Open(const std::string& path, std::string* error = nullptr);
  // Takes the bytes directly (tests, fuzzing, a cached prototype).
  void OpenBytes(std::string bytes, std::string path = {});
  // The next line without its line end; false at the end of the file. A file
  // that ends in a line end has no empty last line.
  bool NextLine(std::string_view& line) {
    if (text_ == nullptr) return NextLineOfBytes(line);
    if (pos_ >= text_->Lines.size()) return false;
    const auto& [at, length] = text_->Lines[pos_++];
    line = std::string_view(text_->Bytes.data() + at, length);
    return true;
  }
  bool NextLine(std::string& line);
  // Whether the line read last may hold a marker: false only when it is
  // known not to hold kMarkerStem (a prototype split already).
  bool LineMayHoldMarker() const { return LineMayHold(&PrototypeText::HoldsMarkerStem); }
  // Whether the line read last may hold anything a box-label writer fills:
  // false only when it is known to hold neither kMarkerStem nor
  // kTopLineMarker nor kColorTableStart.
  bool LineMayHoldBoxLabelCode() const { return LineMayHold(&PrototypeText::HoldsBoxLabelCode); }
  // The prototype being read when its lines were split already (OpenText),
  // else nullptr; then LineIndex() is the index in it of the line read last.
  const PrototypeText* SplitText() const { return text_; }
  size_t LineIndex() const { return pos_ - 1; }
  void Rewind() { pos_ = 0; }
  bool AtEnd() const { return text_ != nullptr ? pos_ >= text_->Lines.size() : pos_ >= data_.size(); }
  const std::string& Path() const { return path_; }
  const std::string& Bytes() const { return text_ != nullptr ? text_->Bytes : data_; }

 private:
  std::string data_;
  const PrototypeText* text_ = nullptr;  // lines split already (then pos_ is a line index)
  std::string path_;
  size_t pos_ = 0;

  // NextLine for bytes not split into lines already.
  bool NextLineOfBytes(std::string_view& line);
  bool LineMayHold(const std::vector<bool> PrototypeText::*flags) const {
    if (text_ == nullptr || pos_ == 0) return true;
    const std::vector<bool>& f = text_->*flags;
    return pos_ > f.size() || f[pos_ - 1];
  }
};

// One entry of a prototype's font table.
struct FontTableEntry {
  std::string Code;  // "\f12"
  std::string Name;  // the name as the table gives it (see ReadFontTable)
};

// The font table's entries, read from the reader's current position; the
// reader is rewound to the first line afterwards. `yield` runs before each
// line read. An empty list when the file has no (closed) font table.
std::vector<FontTableEntry> ReadFontTable(PrototypeReader& reader, const std::function<void()>& yield = {});

struct PrototypeFontCodes {
  std::string Label;    // code of the label font, "" when not found
  std::string Caption;  // code of the caption font
};

// The codes of the label font and the caption font. The two names are in
// their comparison form already; `norm` brings an entry's name to it. When
// either font is missing both codes are empty. Rewinds the reader.
PrototypeFontCodes ReadPrototypeFontTable(PrototypeReader& reader, std::string_view labelFontNorm,
                                          std::string_view captionFontNorm,
                                          const std::function<std::string(std::string_view)>& norm,
                                          const std::function<void()>& yield = {});

// The last ten prototype lines a folder writer has read and not yet written.
// Slots 1 to 10 are Slots[0] to Slots[9]; NewestSlot is 0 while nothing is held.
// A slot that never held a line is free; an empty prototype line held in a
// slot is not written while the copy goes on, but is written at the end.
//
// A line that no marker changed is held as a view of the prototype's text
// (which must stay until the line is written) instead of a copy; it becomes
// a line of its own only when it is edited (Slot, Newest).
struct HeldLines {
  std::array<std::string, 10> Slots;
  std::array<std::string_view, 10> Views;  // the line of a slot held as a view
  std::array<bool, 10> IsView{};
  std::array<bool, 10> Used{};
  int NewestSlot = 0;

  // Slot n (1 to 10), for editing: a view becomes a copy of its own.
  std::string& Slot(int n) {
    const size_t i = static_cast<size_t>(n - 1);
    if (IsView[i]) {
      Slots[i].assign(Views[i]);
      IsView[i] = false;
    }
    return Slots[i];
  }
  // The text of slot n, without making a view a copy.
  std::string_view SlotText(int n) const {
    const size_t i = static_cast<size_t>(n - 1);
    return IsView[i] ? Views[i] : std::string_view(Slots[i]);
  }
  // The number of the k-th newest held line (0: the newest, up to 9); needs
  // NewestSlot >= 1.
  int NewestNumber(int k) const {
    int n = NewestSlot - k;
    if (n < 1) n += 10;
    return n;
  }
  // The k-th newest held line, for editing.
  std::string& Newest(int k) { return Slot(NewestNumber(k)); }
  std::string_view NewestText(int k) const { return SlotText(NewestNumber(k)); }
  // Stores the line in the slot after the newest; the line that was there (when
  // not empty) is handed to `write` (as a std::string_view) first.
  // The same, taking the line's bytes by exchange: `line` comes back empty
  // holding the buffer of the line that left, so a writer that reuses it
  // allocates nothing per line.
  template <typename Write>
  void Exchange(std::string& line, Write&& write) {
    std::string& slot = Advance(write);
    slot.swap(line);
    line.clear();
  }
  // The same for a line held as a view of the prototype's text.
  template <typename Write>
  void ExchangeView(std::string_view line, Write&& write) {
    Advance(write);
    const size_t i = static_cast<size_t>(NewestSlot - 1);
    Views[i] = line;
    IsView[i] = true;
  }
  template <typename Write>
  void Push(std::string&& line, Write&& write) {
    Advance(write) = std::move(line);
  }
  // The held lines, oldest first (NewestSlot + 1 .. 10, then 1 .. NewestSlot), each
  // handed to `write` with its slot number; free slots are passed over (a file
  // shorter than ten lines gets no empty lines in front). Then every slot is freed.
  template <typename Write>
  void Drain(Write&& write) {
    if (NewestSlot != 0) {
      for (int n = NewestSlot + 1; n <= 10; ++n)
        if (Used[static_cast<size_t>(n - 1)]) write(SlotText(n), n);
      for (int n = 1; n <= NewestSlot; ++n)
        if (Used[static_cast<size_t>(n - 1)]) write(SlotText(n), n);
    }
    for (auto& s : Slots) s.clear();
    IsView.fill(false);
    Used.fill(false);
    NewestSlot = 0;
  }

 private:
  // Moves to the slot after the newest, writes the line that was there (when
  // not empty) and gives the slot's own string (still holding what it held)
  // for the caller to put the next line in.
  template <typename Write>
  std::string& Advance(Write& write) {
    NewestSlot = NewestSlot >= 10 ? 1 : NewestSlot + 1;
    const size_t i = static_cast<size_t>(NewestSlot - 1);
    const std::string_view leaving = SlotText(NewestSlot);
    if (!leaving.empty()) write(leaving);
    IsView[i] = false;
    Used[i] = true;
    return Slots[i];
  }
};

// The spacing codes "\sb" + v + " " + "\sa" + v + " ".
std::string SpacingCodes(int64_t twips);

// Gives the paragraph that holds the "YerLine1" marker at markerPos (1-based)
// of `line` the spacing codes in place of its own space before and after,
// changing the line or one of the held lines. Never fails.
void AdjustParagraphSpacing(std::string& line, int64_t markerPos, HeldLines& held, std::string_view spacing);

// What AdjustParagraphSpacing changes for a line, worked out from the line,
// the marker's place and the held lines it reads (not from the spacing
// codes). A writer that brings the same prototype line again (once per file)
// keeps its plan: the plan is used again while the line and the place are the
// same and every held line it read is the same view of the prototype's text
// (compared by where it points, so a plan must not outlive the texts), and is
// worked out anew otherwise.
struct ParagraphSpacingPlan {
  struct Edit {
    int Line = -1;  // the k-th newest held line, or -1 for the line itself
    size_t At = 0, Erase = 0;
    bool Spacing = false;  // the spacing codes replace what is erased (else nothing does)
  };
  bool Made = false;
  std::string Line;
  int64_t MarkerPos = 0;
  bool HeldAny = false;                     // whether any line was held
  std::array<std::string_view, 10> Read{};  // the held lines read, newest first
  int ReadCount = 0;
  bool ReadOnlyViews = true;  // every held line read was a view (else the plan is not used again)
  std::array<Edit, 3> Edits{};
  int EditCount = 0;
};
// AdjustParagraphSpacing with the plan kept in `plan` for the next call.
void AdjustParagraphSpacing(std::string& line, int64_t markerPos, HeldLines& held, std::string_view spacing,
                            ParagraphSpacingPlan& plan);

// Replaces every occurrence of `marker` in `line` by `text` (left to right,
// never re-reading inserted text), in place. Returns true when there was one.
// Neither `marker` nor `text` may point into `line`.
bool ReplaceMarker(std::string& line, std::string_view marker, std::string_view text);

// The colour table that begins with "{\colortbl;" at p of `line`: the following
// prototype lines are joined to the line until a "}" follows p. Each of the
// colour-table entries ("\redR\greenG\blueB;") that the table lacks is added
// before its closing brace. The result holds, for each entry in order, the code
// that selects it ("\cfN "); "" for every entry when the table never closes.
std::vector<std::string> ExtendColorTable(std::string& line, size_t p, PrototypeReader& reader,
                                          const std::vector<std::string>& entries);

// An output file being written: lines go to a temporary file in the output
// folder, which is renamed to the file's name when it is complete. Destroying
// it (or Discard) before Commit removes the temporary file and leaves any old
// file of that name as it was.
//
// A file that belongs to a set (JoinSet) is written into the set instead:
// Commit only completes it within the set, and the set's own commit puts
// every file of the set in place together (OutputFileSet).
class RtfOutputFile {
 public:
  // Makes the next Open write into `set` (which must outlive the file).
  void JoinSet(OutputFileSet& set) { set_ = &set; }
  // Creates the temporary file for `path`; false with the system's
  // description in Error(). In a set, the file's name is the last part of
  // `path` and its folder the set's.
  bool Open(const std::string& path);
  // Writes the line followed by CR LF: copied straight into the pending
  // bytes, which go to the file in pieces of 64 KiB (a file is written a
  // line at a time, most of them short).
  void WriteLine(std::string_view line) {
    if (!pending_.Fits(line.size() + 2) || pending_.Size() + line.size() + 2 >= kPiece) {
      WriteLineGrowing(line);
      return;
    }
    pending_.AppendLine(line);
  }
  // Completes the file under its name. False (with Error()) when a write, the
  // flush or the rename failed; nothing is then left under either name.
  bool Commit();
  void Discard();
  bool IsOpen() const { return set_ != nullptr ? set_->IsOpen() : writer_.IsOpen(); }
  const std::string& Error() const { return set_ != nullptr ? set_->Error() : writer_.Error(); }
  const std::string& Path() const { return path_; }

 private:
  static constexpr size_t kPiece = size_t{1} << 16;
  // WriteLine when the pending bytes must grow or reach a piece.
  void WriteLineGrowing(std::string_view line);
  bool Put(std::string_view bytes);

  AtomicFileWriter writer_;
  OutputFileSet* set_ = nullptr;
  std::string path_;
  ByteBuffer pending_;  // lines written and not yet handed on
};

// The set of output files whose names `prefix` begins in `folder` (ending in
// "/"): its commit deletes the earlier run's files of that set
// (IsOutputFileOfSet) that it does not write again.
std::unique_ptr<OutputFileSet> MakeOutputSet(std::string_view folder, std::string_view prefix);

// Commits a set of output files; when that fails, tells the user why
// ("Error on writing output files in " + folder + ...) and requests the
// cancel. The previous files of the set are then as they were.
bool CommitOutputSet(UiPort& ui, OutputFileSet& set, std::string_view folder);

// Opens `folder` + `name` for writing, asking again when it cannot be opened:
// each failure counts; after the first and second the user is asked
// "Error on opening output file " + name + LF LF + the system's description +
// LF LF + "Try again?" (Yes, No, Cancel; title "Print labels"); Yes tries
// again. No, Cancel or a third failure request the run's cancel and give false.
bool OpenOutputWithRetry(UiPort& ui, RtfOutputFile& file, std::string_view folder, std::string_view name);

// Completes an output file; when that fails, tells the user why
// ("Error on writing output file " + name + ...) and requests the cancel.
bool CommitOutput(UiPort& ui, RtfOutputFile& file, std::string_view name);

// Reads the prototype for a page count, keeping each page count's file so a
// run reads it once. When the file cannot be read, tells the user
// ("The label prototype file " + path + " cannot be read" ...) and requests
// the cancel; returns nullptr then.
class PrototypeCache {
 public:
  PrototypeCache(std::string folder, std::string fileBaseName)
      : folder_(std::move(folder)), base_(std::move(fileBaseName)) {}
  // The bytes of the prototype for `pages`, or nullptr with *error set.
  const std::string* Get(int64_t pages, std::string* error) {
    const PrototypeText* t = Text(pages, error);
    return t != nullptr ? &t->Bytes : nullptr;
  }
  // The prototype for `pages` split into lines, or nullptr with *error set.
  const PrototypeText* Text(int64_t pages, std::string* error);
  std::string PathFor(int64_t pages) const { return PrototypeFileName(folder_, base_, pages); }

 private:
  std::string folder_, base_;
  std::deque<std::pair<int64_t, PrototypeText>> files_;  // stable addresses
};

// Checks, before anything is deleted or written, that the prototype file of
// every page count a set of `pages` pages split into files of `pagesPerFile`
// will need can be read. On failure tells the user which file is missing and
// requests the cancel; returns false.
bool CheckPrototypesFor(UiPort& ui, PrototypeCache& cache, int64_t pages, int64_t pagesPerFile);

}  // namespace vellory

// Which font file fontconfig chose for a font request (family name, bold,
// italic), remembered across processes, so that a process whose requests
// were all answered before does not load fontconfig's configuration (about
// 70 XML files and the font caches: most of a short run's start-up), nor
// the library itself (fontconfig_library.h).
//
// The file holds, beside the answers, what fontconfig's choice depends on:
// the program's name, the environment variables it (and the dynamic linker
// finding it) reads, and the state (inode, size, modification and change
// times, or absence) of the library's file and the dynamic linker's cache,
// of every configuration file and folder it read, every file an
// <include> names (present or not, where the configuration asks for it),
// the user's usual configuration places, and every font folder. The answers
// are used only while all of that is unchanged; a changed font folder,
// configuration file, locale or fontconfig library makes the next request
// load the library and its configuration and answer afresh, and the file is
// rewritten. This is the rule fontconfig applies to its own font caches (a
// font folder is rescanned when its modification time changes), with the
// configuration watched too.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

typedef struct _FcConfig FcConfig;

namespace vellory {

// $XDG_CACHE_HOME/vellory/font-matches, else ~/.cache/vellory/font-matches.
std::filesystem::path DefaultFontMatchCacheFile();

class FontMatchCache {
 public:
  // An empty path: nothing is remembered, every request goes to fontconfig.
  explicit FontMatchCache(std::filesystem::path file);

  // The file and face index remembered for the request; false when there is
  // none or the remembered state no longer holds.
  bool Find(const std::string& name, bool bold, bool italic, std::string& file, int& index);

  // Call once, right after `config` was loaded: takes the state it depends
  // on. Answers remembered under another state are dropped.
  void ConfigLoaded(FcConfig* config);

  // Remembers fontconfig's answer (made with the configuration given to
  // ConfigLoaded) and rewrites the file. Failures to write are ignored: the
  // cache only saves time.
  void Store(const std::string& name, bool bold, bool italic, const std::string& file, int index);

  // Drops a remembered answer whose file could not be opened.
  void Forget(const std::string& name, bool bold, bool italic);

  // The text of the state that the answers depend on, as the file holds it
  // (for tests).
  const std::string& State() const { return state_; }

 private:
  using Key = std::tuple<std::string, bool, bool>;
  struct Answer {
    std::string File;
    int Index = 0;
  };
  void Load();
  void Write();

  std::filesystem::path file_;
  bool loaded_ = false;
  bool valid_ = false;  // the answers hold for this process
  std::string state_;   // the state lines the answers were made under
  std::map<Key, Answer> answers_;
};

}  // namespace vellory

// fontconfig, loaded the first time the text measurer asks for it. As a
// library every program links, it was mapped and relocated (with expat) at
// every start, also of every label run whose font requests were answered
// from the remembered answers, which calls none of its functions. The
// measurer calls it through the table of functions below; nothing defines
// fontconfig's own names, so a window toolkit in the same process that
// links fontconfig itself is not affected.
#include "platform/fontconfig_library.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>

namespace vellory {
namespace {

// The library's file name as the dynamic linker knows it (its soname).
constexpr const char* kLibraryNames[] = {"libfontconfig.so.1", "libfontconfig.so"};

std::atomic<bool> gLoaded{false};

struct Loaded {
  void* Handle = nullptr;
  FontconfigFunctions Functions;
  bool Complete = false;
};

template <typename F>
void Look(void* handle, const char* name, F& to, bool& complete) {
  to = reinterpret_cast<F>(::dlsym(handle, name));
  if (to == nullptr) complete = false;
}

const Loaded& Library() {
  static const Loaded loaded = [] {
    Loaded l;
    for (const char* name : kLibraryNames)
      if ((l.Handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    if (l.Handle == nullptr) return l;
    FontconfigFunctions& f = l.Functions;
    bool ok = true;
    Look(l.Handle, "FcInitLoadConfigAndFonts", f.InitLoadConfigAndFonts, ok);
    Look(l.Handle, "FcConfigDestroy", f.ConfigDestroy, ok);
    Look(l.Handle, "FcConfigSubstitute", f.ConfigSubstitute, ok);
    Look(l.Handle, "FcConfigGetConfigFiles", f.ConfigGetConfigFiles, ok);
    Look(l.Handle, "FcConfigGetConfigDirs", f.ConfigGetConfigDirs, ok);
    Look(l.Handle, "FcConfigGetFontDirs", f.ConfigGetFontDirs, ok);
    Look(l.Handle, "FcDefaultSubstitute", f.DefaultSubstitute, ok);
    Look(l.Handle, "FcFontMatch", f.FontMatch, ok);
    Look(l.Handle, "FcFontSort", f.FontSort, ok);
    Look(l.Handle, "FcFontSetDestroy", f.FontSetDestroy, ok);
    Look(l.Handle, "FcPatternCreate", f.PatternCreate, ok);
    Look(l.Handle, "FcPatternDestroy", f.PatternDestroy, ok);
    Look(l.Handle, "FcPatternAddString", f.PatternAddString, ok);
    Look(l.Handle, "FcPatternAddInteger", f.PatternAddInteger, ok);
    Look(l.Handle, "FcPatternAddBool", f.PatternAddBool, ok);
    Look(l.Handle, "FcPatternAddCharSet", f.PatternAddCharSet, ok);
    Look(l.Handle, "FcPatternGetString", f.PatternGetString, ok);
    Look(l.Handle, "FcPatternGetInteger", f.PatternGetInteger, ok);
    Look(l.Handle, "FcPatternGetCharSet", f.PatternGetCharSet, ok);
    Look(l.Handle, "FcCharSetCreate", f.CharSetCreate, ok);
    Look(l.Handle, "FcCharSetDestroy", f.CharSetDestroy, ok);
    Look(l.Handle, "FcCharSetAddChar", f.CharSetAddChar, ok);
    Look(l.Handle, "FcCharSetHasChar", f.CharSetHasChar, ok);
    Look(l.Handle, "FcStrListNext", f.StrListNext, ok);
    Look(l.Handle, "FcStrListDone", f.StrListDone, ok);
    l.Complete = ok;
    gLoaded.store(true);
    return l;
  }();
  return loaded;
}

}  // namespace

const FontconfigFunctions* Fontconfig() {
  const Loaded& l = Library();
  return l.Complete ? &l.Functions : nullptr;
}

bool FontconfigLoaded() { return gLoaded.load(); }

std::string FontconfigLibraryFile() {
  if (!gLoaded.load()) return {};
  link_map* map = nullptr;
  if (::dlinfo(Library().Handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return {};
  return map->l_name;
}

}  // namespace vellory

// fontconfig is loaded the first time the text measurer needs it
// (fontconfig_library.cpp), not when the program starts: a run whose font
// requests were all answered before (font_match_cache.h) never loads it.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace vellory {

// The fontconfig functions the program calls, looked up in the library when
// it is loaded.
struct FontconfigFunctions {
  decltype(&::FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
  decltype(&::FcConfigDestroy) ConfigDestroy = nullptr;
  decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&::FcConfigGetConfigFiles) ConfigGetConfigFiles = nullptr;
  decltype(&::FcConfigGetConfigDirs) ConfigGetConfigDirs = nullptr;
  decltype(&::FcConfigGetFontDirs) ConfigGetFontDirs = nullptr;
  decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&::FcFontMatch) FontMatch = nullptr;
  decltype(&::FcFontSort) FontSort = nullptr;
  decltype(&::FcFontSetDestroy) FontSetDestroy = nullptr;
  decltype(&::FcPatternCreate) PatternCreate = nullptr;
  decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&::FcPatternAddString) PatternAddString = nullptr;
  decltype(&::FcPatternAddInteger) PatternAddInteger = nullptr;
  decltype(&::FcPatternAddBool) PatternAddBool = nullptr;
  decltype(&::FcPatternAddCharSet) PatternAddCharSet = nullptr;
  decltype(&::FcPatternGetString) PatternGetString = nullptr;
  decltype(&::FcPatternGetInteger) PatternGetInteger = nullptr;
  decltype(&::FcPatternGetCharSet) PatternGetCharSet = nullptr;
  decltype(&::FcCharSetCreate) CharSetCreate = nullptr;
  decltype(&::FcCharSetDestroy) CharSetDestroy = nullptr;
  decltype(&::FcCharSetAddChar) CharSetAddChar = nullptr;
  decltype(&::FcCharSetHasChar) CharSetHasChar = nullptr;
  decltype(&::FcStrListNext) StrListNext = nullptr;
  decltype(&::FcStrListDone) StrListDone = nullptr;
};

// The functions, the library loaded on the first call; null when it cannot
// be loaded or lacks one of them (then no font is found through it).
const FontconfigFunctions* Fontconfig();

// Whether fontconfig has been loaded into this process through Fontconfig().
bool FontconfigLoaded();

// The file the library was loaded from; empty before it is loaded.
std::string FontconfigLibraryFile();

}  // namespace vellory

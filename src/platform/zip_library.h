// libzip is loaded the first time the program calls one of its functions
// (zip_library.cpp), not when the program starts: a run that opens no
// workbook never loads it.
#pragma once

namespace vellory {

// Whether libzip has been loaded into this process.
bool ZipLibraryLoaded();

}  // namespace vellory

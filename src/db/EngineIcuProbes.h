// EngineIcuProbes: the database engine looks for ICU, for its text conversions, by trying library names
// version by version (4.0 to 7.1, each minor from 19 down, each in three spellings, every name twice)
// until one loads: some 240 names and about 950 failed opens a start, each of which maps and unmaps the
// system's library cache. No setting of the engine changes that search. The program answers the names
// of ICU versions other than its own at once; the engine's search then ends, as before, on the ICU the
// program is built with (its name "libicuuc.so.<major>" is the spelling "%d%d" of the version
// "<major / 10>.<major % 10>", where the search used to stop too), and the engine keeps using the same
// library. The dlopen of the program and of the test programs that run the engine
// (loads/EngineLibraryLoads.cpp) asks IsForeignIcuLibrary.
#pragma once

#include "db/LibraryExport.h"

#include <string_view>

// Whether the name is a bare ICU common or i18n library name ("libicuuc.so.<v>", "libicui18n.so.<v>")
// of a version other than the build's, which cannot be the ICU this process uses. Names with a folder
// and every other library are not.
QRVN_DB_EXPORT bool IsForeignIcuLibraryName(std::string_view name, std::string_view ownVersion);
// IsForeignIcuLibraryName with the build's ICU major version; counts the names it refuses.
QRVN_DB_EXPORT bool IsForeignIcuLibrary(const char* name);
// How many library names IsForeignIcuLibrary refused in this process.
QRVN_DB_EXPORT long GetRefusedIcuProbes();

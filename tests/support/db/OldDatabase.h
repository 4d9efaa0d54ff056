// Databases of older schema versions, made the way an upgrade would undo them: a database made by the
// program's creation code has the upgrade step list run backwards over it, entry by entry, down to the
// version asked for (the procedures keep empty bodies, as a template would give them again). The step
// list says how far back that can go: an entry whose statements cannot be undone from the current
// schema alone (a dropped column, say) ends the way back.
#pragma once

#include "platform/base/PlatformTypes.h"

#include <string>

namespace dbtest {

// The oldest version an old database can be made of.
DWORD OldestMakeableVersion();

// Copies a database of the version (cached per version, template and the code that makes it) to path, replacing
// what is there; fails the test when it cannot be made.
void CopyOldDatabase(DWORD version, const std::string& path);

// Makes the database of the version at path; "" on success, else what failed.
std::string MakeOldDatabase(DWORD version, const std::string& path);

} // namespace dbtest

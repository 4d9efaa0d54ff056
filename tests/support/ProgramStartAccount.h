// The account a test starts the program on: the automatic backups are off unless the test chose
// otherwise. A fresh account has no backup of today, so every start would make one at once, beside
// the test and before the program may end (a backup is never cut off): seconds of service-manager work
// in each test that starts the program, none of it looked at there. The backups' own tests prove them,
// and the first-start test keeps them on.
#pragma once

#include "core/paths/Profile.h"

namespace testsupport {

inline void KeepBackupsOffUnlessChosen()
{
    constexpr int kUnset = -1;
    if (int(GetProfileInt(u"Backup", u"BA", kUnset)) == kUnset)
        WriteProfileInt(u"Backup", u"BA", 0);
}

} // namespace testsupport

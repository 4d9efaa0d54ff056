// SpellingStartup: the spelling steps of the program's start and end, which the application shell
// calls. At start (before the main window opens, no other thread using the spell checker yet): the
// settings, the installed list, the choice of the dictionaries to load and the word list's path, then
// the loader thread. At the end: under the lock, the alive flag is cleared (a loader job that has not
// run yet does nothing) and the user's word list is saved.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "spelling/LibraryExport.h"

#include <memory>

class CSpellChecker;
class CThreadLoadDictionaries;

struct QRVN_SPELLING_EXPORT SpellingStartupPlan {
    CStringArray dictionaryPaths;  // "Dict" or the locale's choice first, then "Dict2"
    CString wordListPath;
};

// Reads the settings, finds the installed dictionaries and chooses what the loader loads:
//  - "Dict" when set; "none" loads nothing (neither "Dict2");
//  - else the user's locale ("de_DE"), looked up in the all-users folder, then the system's; failing
//    both, en_US in the same order, and failing that the all-users folder's en_US path;
//  - then "Dict2" when set.
// The word list is the data folder's "Dictionaries/common.cdict" (the folder is created).
QRVN_SPELLING_EXPORT SpellingStartupPlan PrepareSpellingStartup(CSpellChecker& checker);
// The locale name the start-up choice looks for: the user's ("de_DE.UTF-8" gives "de_DE").
QRVN_SPELLING_EXPORT CString GetUserDictionaryLocaleName();

// Prepares and starts the loader; null (logged) when it could not be started.
QRVN_SPELLING_EXPORT std::unique_ptr<CThreadLoadDictionaries> StartSpelling(CSpellChecker& checker);
// The exit routine's spelling step.
QRVN_SPELLING_EXPORT void ExitSpelling(CSpellChecker& checker);

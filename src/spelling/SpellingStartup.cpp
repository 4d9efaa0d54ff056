/*
 * Plans the start-up loading, starts the loader thread and saves the user's words at exit.
 * PrepareSpellingStartup turns the profile settings, or failing them the user's locale, into a
 * plan of paths; StartSpelling hands that plan to the loader. ExitSpelling meets the loader again
 * only through the spell checker's lock and alive flag.
 */
#include "spelling/SpellingStartup.h"

#include "spelling/CSpellChecker.h"
#include "spelling/CThreadLoadDictionaries.h"
#include "spelling/SpellingLog.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/text/StringConversions.h"
#include "platform/base/LocaleData.h"
#include "platform/files/FileSystem.h"
#include "platform/kernel/Sync.h"

namespace {

constexpr const char* kStartupSource = "SpellCheck/SpellingStartup";
constexpr const char16_t* kWordListName = u"common.cdict";

// The ".dic" path of a locale name in a folder kind, when the file is there.
CString ExistingDictionary(int folderKind, const CString& localeName)
{
    CString path = CSpellChecker::GetDictionaryFolder(folderKind);
    if (path.IsEmpty() || !AppendPath(path, localeName + u".dic"))
        return CString();
    return FileExists(path) ? path : CString();
}

// Creates a dictionaries folder; a failure other than its existing is logged.
void CreateFolder(const CString& folder)
{
    // The error code is the return value itself, so GetLastError is not consulted.
    int result = SHCreateDirectoryExW(nullptr, folder, nullptr);
    if (result != 0 && result != int(ERROR_ALREADY_EXISTS))
        GetAppLog()->LogError(HRESULT_FROM_WIN32(DWORD(result)), u"Cannot create the folder " + folder, CString(), 3,
                              kStartupSource, __LINE__);
}

CString ChooseLocaleDictionary()
{
    CString localeName = GetUserDictionaryLocaleName();
    const CString allUsers = CSpellChecker::GetDictionaryFolder(CSpellChecker::kFolderAllUsers);
    if (!allUsers.IsEmpty())
        CreateFolder(allUsers);
    // The name is the outer loop: a German dictionary in the system folder is preferred to an
    // en_US one in the all-users folder.
    for (const CString& name : {localeName, CString(u"en_US")}) {
        for (int kind : {CSpellChecker::kFolderAllUsers, CSpellChecker::kFolderSystem}) {
            CString path = ExistingDictionary(kind, name);
            if (!path.IsEmpty())
                return path;
        }
    }
    // This last resort is not checked for existence, so the returned path may name a missing file.
    CString path = allUsers;
    AppendPath(path, CString(u"en_US.dic"));
    return path;
}

} // namespace

CString GetUserDictionaryLocaleName()
{
    CString name = Utf8ToWide(platform::GetUserLocaleName().c_str());
    // Only a hyphen after a two-letter language is changed: "de-DE" becomes "de_DE", while
    // "fil-PH" keeps its hyphen.
    if (name.GetLength() > 2 && name[2] == u'-')
        name.SetAt(2, u'_');
    return name.IsEmpty() ? CString(u"en_US") : name;
}

SpellingStartupPlan PrepareSpellingStartup(CSpellChecker& checker)
{
    checker.LoadSettings();
    checker.FindDictionaries();
    SpellingStartupPlan plan;
    CString first = GetProfileString(CSpellChecker::kProfileSection, u"Dict");
    if (first == u"none") {
        GetAppLog()->WriteLine(CString(u"No dictionary chosen"), 0, kStartupSource, __LINE__);
    } else {
        if (first.IsEmpty())
            first = ChooseLocaleDictionary();
        // Must be added before "Dict2", since the loader makes the entry at index 0 the current
        // dictionary.
        plan.dictionaryPaths.Add(first);
        CString second = GetProfileString(CSpellChecker::kProfileSection, u"Dict2");
        if (!second.IsEmpty())
            plan.dictionaryPaths.Add(second);
    }
    CString folder = CSpellChecker::GetDictionaryFolder(CSpellChecker::kFolderDownloads);
    // Without a folder the word-list path stays empty, and Save then writes nothing.
    if (!folder.IsEmpty()) {
        CreateFolder(folder);
        plan.wordListPath = folder;
        AppendPath(plan.wordListPath, kWordListName);
    }
    return plan;
}

std::unique_ptr<CThreadLoadDictionaries> StartSpelling(CSpellChecker& checker)
{
    SpellingStartupPlan plan = PrepareSpellingStartup(checker);
    auto loader = std::make_unique<CThreadLoadDictionaries>(checker, plan.dictionaryPaths, plan.wordListPath);
    // On failure the unique_ptr destroys the loader, whose destructor calls Stop.
    if (!loader->CreateSyncObjects() || !loader->Start())
        return nullptr;
    return loader;
}

void ExitSpelling(CSpellChecker& checker)
{
    // Waits for a loader job that already holds the lock, so its words are in place before the
    // save. If the job has not run, no path is known yet and Save does nothing.
    CSingleLock lock(&checker.GetLock(), TRUE);
    checker.ClearAlive();
    checker.GetUserWords().Save();
}

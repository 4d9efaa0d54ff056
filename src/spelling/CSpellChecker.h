// CSpellChecker: the one spell checker of the program. It knows the dictionaries installed on disk,
// holds those loaded during the run (never unloaded before the end), which one is current, and the
// user's word list. Except AddDictionary, which locks itself, no operation takes the lock: every
// caller holds GetLock() around its calls (the loader for its whole job, each as-you-type look-up,
// the spelling dialog while it is open, the options dialog, the exit routine).
//
// Dictionary folders, by kind, scanned in the order 0, 2, 1, 3 (the first record of a locale name
// wins, so a machine-wide dictionary hides a user's one of the same name):
//   0 all users     GetCommonDataFolder()/Dictionaries
//   1 the user's    GetUserDataFolder()/Dictionaries
//   2 the system's  Hunspell folder, /usr/share/hunspell ($QRVN_HUNSPELL_DIR replaces it)
//   3 downloads     GetDefaultDataFolder()/Dictionaries (left out when it is kind 1's folder)
// Profile section "Spellcheck": "Dict" (the chosen ".dic" path, or "none"), "Dict2" (a second
// dictionary loaded at start-up), "SCA" (all dictionaries), "SCS" (script test), "SCT" (title case).
#pragma once

#include "spelling/CSpellingDictionary.h"
#include "spelling/CSpellingDictionaryCustom.h"
#include "spelling/LibraryExport.h"

#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/kernel/Sync.h"

#include <memory>
#include <string_view>
#include <vector>

class IDictionaryMenu;

class QRVN_SPELLING_EXPORT CSpellChecker {
public:
    // One installed dictionary.
    struct tagDictFileInfo {
        int folderKind = 0;
        int flag = 1;
        CString localeName;   // normalized base name of the ".dic" file ("en-US")
        CString fileName;     // as found on disk ("en_US.dic")
        CString displayName;
    };

    static constexpr int kFolderAllUsers = 0, kFolderUser = 1, kFolderSystem = 2, kFolderDownloads = 3;
    // The dictionary menu holds 70 installed dictionaries at most (its commands are the caller's run).
    static constexpr int kMaxDictionaryCommands = 70;
    static constexpr const char16_t* kProfileSection = u"Spellcheck";

    CSpellChecker();
    ~CSpellChecker();
    CSpellChecker(const CSpellChecker&) = delete;
    CSpellChecker& operator=(const CSpellChecker&) = delete;

    // Reads "SCA", "SCS" (default 1 from the version class of Vista on, so 1 here) and "SCT".
    void LoadSettings();
    // Rebuilds the installed list from the folders and sorts it by display name (ordinal); returns 1.
    int FindDictionaries();
    // Loads the dictionary of a ".dic" path (its ".aff" beside it) and appends it to the loaded ones;
    // it becomes current when asked or when none is. 1 when loaded, else 0 (logged). Locks itself.
    int AddDictionary(const CString& path, int makeCurrent);
    // The installed record at an index, or null (logged) outside the list.
    const tagDictFileInfo* GetDictFileInfo(int index) const;
    // Makes an installed dictionary current (-1: none, "Dict" becomes "none"). 1 when the current
    // dictionary changed ("Dict" written), 0 when it was current already, -1 for a bad index or a
    // failed load (the current dictionary stays).
    int SelectDictionary(int index);
    // Appends an item per installed dictionary, ids firstCommand + i (the menu's owner keeps the run of
    // command ids), the current one checked; stops at 70. Returns the number of items.
    int FillDictionaryMenu(IDictionaryMenu& menu, UINT firstCommand) const;

    // Non-zero when the word is correct or cannot be checked, 0 when misspelled.
    int IsCorrect(std::u16string_view word);
    // Fills the list with suggestions and returns their number (0, list untouched, without a loaded
    // dictionary). The user's own words are never suggested.
    int Suggest(CStringArray& list, const CString& word);
    // Adds a word to the user's list, for this run only (Ignore All) or to be saved (Add to
    // Dictionary); with the title-case setting an all-lower-case word brings its title-case form.
    // Non-zero when something was added.
    int AddWord(const CString& word, int sessionOnly);

    // Whether a current dictionary with an engine exists.
    bool IsDictionaryLoaded() const;
    CString GetCurrentDisplayName() const;
    const CSpellingDictionary* GetCurrentDictionary() const { return m_current; }
    int GetLoadedCount() const { return int(m_loaded.size()); }
    const CArray<tagDictFileInfo>& GetInstalledDictionaries() const { return m_installed; }
    CSpellingDictionaryCustom& GetUserWords() { return m_userWords; }
    CCriticalSection& GetLock() { return m_lock; }

    // The alive flag: cleared at exit, under the lock; a loader job that finds it clear does nothing.
    bool IsAlive() const { return m_alive; }
    void ClearAlive() { m_alive = false; }

    int GetAllDictionariesMode() const { return m_allDictionaries; }
    int GetScriptTest() const { return m_scriptTest; }
    int GetTitleCaseVariant() const { return m_titleCase; }

    // The folder of a kind (without a trailing separator); empty when it cannot be had.
    static CString GetDictionaryFolder(int folderKind);

private:
    void ScanFolder(int folderKind, const CString& folder);
    CSpellingDictionary* FindLoaded(const CString& localeName) const;

    int m_allDictionaries = 0;
    int m_scriptTest = 1;
    int m_titleCase = 0;
    CSpellingDictionary* m_current = nullptr;
    std::vector<std::unique_ptr<CSpellingDictionary>> m_loaded;
    CArray<tagDictFileInfo> m_installed;
    CSpellingDictionaryCustom m_userWords;
    CCriticalSection m_lock;
    bool m_alive = true;
};

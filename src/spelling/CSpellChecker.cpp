/*
 * Finds the Hunspell dictionaries installed in several folders, loads the chosen ones and judges
 * words against them. FindDictionaries builds a sorted list of records from disk; SelectDictionary
 * turns an index into that list into a path, and AddDictionary loads it into m_loaded. IsCorrect
 * and Suggest then ask the current dictionary, or with m_allDictionaries set the other loaded ones
 * too, usually after a test of the word's script. m_current points into m_loaded without owning
 * anything, so a dictionary must stay in m_loaded while it is current.
 */
#include "spelling/CSpellChecker.h"

#include "spelling/IDictionaryMenu.h"
#include "spelling/SupportSpellchecking.h"
#include "spelling/SpellingLog.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/text/StringConversions.h"
#include "platform/base/PlatformTypes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kCheckerSource = "SpellCheck/SpellChecker";
constexpr const char16_t* kDictionariesFolder = u"Dictionaries";
constexpr const char* kSystemFolder = "/usr/share/hunspell";



// The word's scripts as the script test reads them: 0 unknown, 1 none, 2..6 one, more several.
int WordScripts(std::u16string_view word, WCHAR (&scripts)[kTextScriptsLength])
{
    scripts[0] = 0;
    // Most words typed are plain ASCII: their letters are Latin and the rest common to all scripts,
    // which the general look-up would find too, at several times the cost of the dictionary's own.
    bool ascii = true, letter = false;
    for (char16_t c : word) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        letter = letter || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }
    if (ascii) {
        if (!letter)
            return 1;
        // The 6 counts the terminating zero: five characters of "Latn;" plus one. The same number
        // is returned as the length, which IsOneScript accepts as a single script.
        std::char_traits<char16_t>::copy(scripts, u"Latn;", 6);
        return 6;
    }
    return GetTextScripts(word.data(), int(word.size()), scripts);
}

bool IsOneScript(int written)
{
    return written >= 2 && written <= 6;
}

void SortSuggestions(CStringArray& list)
{
    // Ties of the case-blind comparison are broken by the exact one, so identical strings end up
    // side by side, as std::unique needs. From "us", "US", "us" one "us" and one "US" remain.
    auto& items = list.Std();
    std::sort(items.begin(), items.end(), [](const CString& a, const CString& b) {
        int order = a.CompareNoCase(b);
        return order != 0 ? order < 0 : a < b;
    });
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

} // namespace

CSpellChecker::CSpellChecker() = default;

CSpellChecker::~CSpellChecker()
{
    // The pointer goes first because the loop destroys what it points to. Dictionaries are then
    // released in reverse order of loading.
    m_current = nullptr;
    while (!m_loaded.empty())
        m_loaded.pop_back();
}

void CSpellChecker::LoadSettings()
{
    m_allDictionaries = int(GetProfileInt(kProfileSection, u"SCA", 0));
    m_scriptTest = int(GetProfileInt(kProfileSection, u"SCS", 1));
    m_titleCase = int(GetProfileInt(kProfileSection, u"SCT", 0));
}

CString CSpellChecker::GetDictionaryFolder(int folderKind)
{
    CString folder;
    switch (folderKind) {
    case kFolderAllUsers:
        folder = GetCommonDataFolder();
        break;
    case kFolderUser:
        folder = GetUserDataFolder();
        break;
    case kFolderSystem: {
        // This folder is returned as it is, without "Dictionaries" appended. A variable that is
        // set but empty counts as unset.
        const char* redirected = std::getenv("QRVN_HUNSPELL_DIR");
        return Utf8ToWide(redirected && *redirected ? redirected : kSystemFolder);
    }
    case kFolderDownloads:
        folder = GetDefaultDataFolder();
        break;
    default:
        return CString();
    }
    if (folder.IsEmpty() || !AppendPath(folder, kDictionariesFolder))
        return CString();
    return folder;
}

int CSpellChecker::FindDictionaries()
{
    // Emptying the list ends the life of the records, so a pointer from GetDictFileInfo must not
    // be kept across this call, and an old index may name another dictionary afterwards.
    m_installed.RemoveAll();
    const CString userFolder = GetDictionaryFolder(kFolderUser);
    // The order is the priority, since ScanFolder skips a locale name already listed. With
    // en_US.dic in both kinds 0 and 1, the record keeps kind 0 and SelectDictionary later builds
    // its path from that folder.
    for (int kind : {kFolderAllUsers, kFolderSystem, kFolderUser, kFolderDownloads}) {
        CString folder = GetDictionaryFolder(kind);
        if (folder.IsEmpty())
            continue;
        if (kind == kFolderDownloads && folder == userFolder)
            continue;  // the usual case: the database lives in the user's folder
        ScanFolder(kind, folder);
    }
    std::stable_sort(m_installed.Std().begin(), m_installed.Std().end(),
                     [](const tagDictFileInfo& a, const tagDictFileInfo& b) { return a.displayName < b.displayName; });
    return 1;
}

void CSpellChecker::ScanFolder(int folderKind, const CString& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Given an error code, the constructor reports a folder it cannot open through it instead of
    // throwing. A folder that does not exist is logged at 2, other failures at 3, and the scan
    // goes on with the next folder.
    fs::directory_iterator entries(fs::path(WideToUtf8(folder).GetString()), error);
    if (error) {
        CString text;
        text.Format(u"Dictionary folder %s (kind %d) cannot be listed: %s", folder.GetString(), folderKind,
                    Utf8ToWide(error.message().c_str()).GetString());
        LogSpelling(kCheckerSource, text, error == std::errc::no_such_file_or_directory ? 2 : 3, __LINE__);
        return;
    }
    // Sorted by name, so which of two files of one locale name wins does not depend on the listing.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : entries)
        if (entry.path().extension() == ".dic")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const CString fileName = Utf8ToWide(file.filename().string().c_str());
        CString dicPath = folder;
        AppendPath(dicPath, fileName);
        // A directory may also be named like a dictionary; it is passed over without a log entry.
        if (DirectoryExists(dicPath))
            continue;
        CString baseName, extension;
        SplitFileExtension(fileName, baseName, extension);
        CString affPath = folder;
        // The ".aff" name is made from the base name as found on disk, before normalizing, because
        // the two files must match in their real spelling.
        AppendPath(affPath, baseName + u".aff");
        CString text;
        // A link is followed; a dangling one counts as missing.
        if (!FileExists(dicPath) || !FileExists(affPath)) {
            text.Format(u"Dictionary %s in folder kind %d has no .aff file: skipped", fileName.GetString(), folderKind);
            LogSpelling(kCheckerSource, text, 2, __LINE__);
            continue;
        }
        CString localeName = baseName;
        NormalizeLocaleName(localeName);
        auto& installed = m_installed.Std();
        // Names are compared after normalizing, so differently written files can collide. If
        // en-US.dic and en_US.dic both become "en-US", the first wins, as "-" sorts before "_".
        if (std::any_of(installed.begin(), installed.end(),
                        [&](const tagDictFileInfo& info) { return info.localeName == localeName; })) {
            text.Format(u"Dictionary %s in folder kind %d: its locale %s is listed already", fileName.GetString(),
                        folderKind, localeName.GetString());
            LogSpelling(kCheckerSource, text, 2, __LINE__);
            continue;
        }
        tagDictFileInfo info;
        info.folderKind = folderKind;
        info.flag = 1;
        info.localeName = localeName;
        info.fileName = fileName;
        info.displayName = GetLocaleDisplayName(baseName);
        text.Format(u"Dictionary kind %d: %s, %s", folderKind, fileName.GetString(), info.displayName.GetString());
        LogSpelling(kCheckerSource, text, 0, __LINE__);
        m_installed.Add(info);
    }
}

int CSpellChecker::AddDictionary(const CString& path, int makeCurrent)
{
    // The lock is held for the whole load. SelectDictionary comes here from callers that hold it
    // already, so it must be one that the same thread can enter again.
    CSingleLock lock(&m_lock, TRUE);
    CStringA dicPath = WideToUtf8(path);
    // Swaps the last three characters: "/d/de_AT.dic" becomes "/d/de_AT." and then "/d/de_AT.aff".
    // The extension itself is not tested, so the caller has to pass a ".dic" path.
    CStringA affPath = dicPath.GetLength() >= 3 ? dicPath.Left(dicPath.GetLength() - 3) + "aff" : dicPath;
    LogSpelling(kCheckerSource, u"Loading the dictionary " + path, 0, __LINE__);
    try {
        auto dictionary = std::make_unique<CSpellingDictionary>();
        dictionary->Load(affPath.GetString(), dicPath.GetString());
        LogSpelling(kCheckerSource, dictionary->HasEngine() ? CString(u"Dictionary loaded") : CString(u"Dictionary not loaded"), 0,
                __LINE__);
        // Load's result shows in HasEngine. A dictionary without an engine is destroyed on return
        // and never enters m_loaded.
        if (!dictionary->HasEngine()) {
            LogSpellingError(kCheckerSource, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), u"The dictionary cannot be loaded: " + path, __LINE__);
            return 0;
        }
        // The vector holds owning pointers, so when it grows the dictionaries themselves stay
        // where they are and m_current remains valid. If growing runs out of memory, m_current has
        // not been touched yet.
        m_loaded.push_back(std::move(dictionary));
        if (makeCurrent || !m_current)
            m_current = m_loaded.back().get();
        return 1;
    } catch (const std::bad_alloc&) {
        LogSpellingError(kCheckerSource, E_OUTOFMEMORY, u"Loading the dictionary " + path, __LINE__);
        return 0;
    }
}

const CSpellChecker::tagDictFileInfo* CSpellChecker::GetDictFileInfo(int index) const
{
    if (index < 0 || index >= m_installed.GetSize()) {
        LogSpellingError(kCheckerSource, HRESULT(index), u"No installed dictionary at this index", __LINE__);
        return nullptr;
    }
    return &m_installed[index];
}

// Matches by normalized locale name, not by path, so a file of the same locale from another folder
// counts as loaded.
CSpellingDictionary* CSpellChecker::FindLoaded(const CString& localeName) const
{
    for (const auto& dictionary : m_loaded)
        if (dictionary->GetLocaleName() == localeName)
            return dictionary.get();
    return nullptr;
}

int CSpellChecker::SelectDictionary(int index)
{
    if (index == -1) {
        // Only the choice is dropped; the dictionaries stay in m_loaded and can be selected again
        // without reading their files.
        m_current = nullptr;
        WriteProfileString(kProfileSection, u"Dict", u"none");
        return 1;
    }
    const tagDictFileInfo* info = GetDictFileInfo(index);
    if (!info)
        return -1;
    if (m_current && info->localeName == m_current->GetLocaleName())
        return 0;
    CString path = GetDictionaryFolder(info->folderKind);
    if (path.IsEmpty() || !AppendPath(path, info->fileName))
        return -1;
    // A dictionary loaded earlier in the run is reused. Otherwise AddDictionary makes the new one
    // current itself, and on failure leaves m_current alone.
    if (CSpellingDictionary* loaded = FindLoaded(info->localeName))
        m_current = loaded;
    else if (!AddDictionary(path, 1))
        return -1;
    // Written only after success, so a failed load keeps the stored choice.
    WriteProfileString(kProfileSection, u"Dict", path);
    return 1;
}

int CSpellChecker::FillDictionaryMenu(IDictionaryMenu& menu, UINT firstCommand) const
{
    // Item i stands for installed record i, so command minus firstCommand is the index
    // SelectDictionary expects, as long as the list is not rebuilt in between. With 85 installed,
    // the first 70 by display name are shown.
    const int count = std::min(m_installed.GetSize(), kMaxDictionaryCommands);
    for (int i = 0; i < count; ++i) {
        const tagDictFileInfo& info = m_installed[i];
        bool checked = m_current && info.localeName == m_current->GetLocaleName();
        menu.InsertItem(i, firstCommand + UINT(i), info.displayName, checked);
    }
    return count;
}

bool CSpellChecker::IsDictionaryLoaded() const
{
    // m_current can be null while m_loaded is not empty, after SelectDictionary(-1). Checking is
    // then off in the all-dictionaries mode too.
    return !m_loaded.empty() && m_current && m_current->HasEngine();
}

CString CSpellChecker::GetCurrentDisplayName() const
{
    return m_current ? m_current->GetDisplayName() : CString();
}

int CSpellChecker::IsCorrect(std::u16string_view word)
{
    if (word.empty())
        return 0;
    // The user's words come before the script test, so an added word passes even if it has no
    // letters or mixes scripts.
    if (!m_userWords.IsEmpty() && m_userWords.Contains(word))
        return 1;
    if (!IsDictionaryLoaded())
        return 1;
    WCHAR scripts[kTextScriptsLength];
    if (!m_allDictionaries) {
        if (m_scriptTest && !m_current->GetScriptTag().IsEmpty()) {
            int written = WordScripts(word, scripts);
            // A word such as "123" gives 1 and is answered 0, as is one of several scripts. An
            // unknown script (0) passes both tests and is left to the dictionary.
            if (written == 1 || written > 6)
                return 0;
            if (IsOneScript(written) && m_current->GetScriptTag() != scripts)
                return 1;  // a word of another script is not this dictionary's to judge
        }
        return m_current->Spell(word);
    }
    if (m_scriptTest) {
        int written = WordScripts(word, scripts);
        if (written == 1 || written > 6)
            return 0;
        // Only dictionaries of the word's own script are asked. If none is loaded, nobody can
        // judge the word and it passes; if some are and all refuse it, it is misspelled.
        if (IsOneScript(written)) {
            bool scriptHasDictionary = false;
            for (const auto& dictionary : m_loaded) {
                if (dictionary->GetScriptTag() != scripts)
                    continue;
                scriptHasDictionary = true;
                if (dictionary->Spell(word))
                    return 1;
            }
            return scriptHasDictionary ? 0 : 1;
        }
    }
    // Reached with the script test off or the script unknown. The current dictionary is asked
    // first and left out of the loop, so it is not asked twice.
    if (m_current->Spell(word))
        return 1;
    for (const auto& dictionary : m_loaded)
        if (dictionary.get() != m_current && dictionary->Spell(word))
            return 1;
    return 0;
}

int CSpellChecker::Suggest(CStringArray& list, const CString& word)
{
    if (!IsDictionaryLoaded())
        return 0;
    WCHAR scripts[kTextScriptsLength];
    if (!m_allDictionaries) {
        if (m_scriptTest) {
            if (m_current->GetScriptTag().IsEmpty())
                return 0;
            int written = WordScripts(word.GetView(), scripts);
            if (!IsOneScript(written) || m_current->GetScriptTag() != scripts)
                return 0;
        }
        return m_current->Suggest(list, word.GetView());
    }
    // In this mode the list is emptied before the script test, so a refused word leaves it empty.
    // The early returns above leave it as the caller passed it.
    list.RemoveAll();
    int written = m_scriptTest ? WordScripts(word.GetView(), scripts) : 0;
    if (written == 1 || written > 6)
        return 0;
    for (const auto& dictionary : m_loaded) {
        // With the test off scripts is never filled, so written must be checked before the buffer
        // is read.
        if (written != 0 && dictionary->GetScriptTag() != scripts)
            continue;
        // Each dictionary needs its own list, because CSpellingDictionary::Suggest empties the one
        // it gets and would wipe the earlier results.
        CStringArray suggestions;
        dictionary->Suggest(suggestions, word.GetView());
        list.Append(suggestions);
    }
    // Merges the lists and drops suggestions offered by more than one dictionary; the count is
    // taken after that.
    SortSuggestions(list);
    return list.GetSize();
}

int CSpellChecker::AddWord(const CString& word, int sessionOnly)
{
    int added = m_userWords.Add(CSpellingDictionaryCustom::KeyOf(word.GetView()), word, sessionOnly != 0);
    if (m_titleCase) {
        CString lower = word;
        MakeLowerLocale(lower);
        // Only a word that lower-casing leaves unchanged gets a second form: "paris" may bring
        // "Paris", but "McKay" brings nothing. A title form equal to the word, as in scripts
        // without case, is not added again.
        if (lower == word) {
            CString title = ChangeTextCase(word);
            if (title != word)
                added |= m_userWords.Add(CSpellingDictionaryCustom::KeyOf(title.GetView()), title, sessionOnly != 0);
        }
    }
    return added;
}

/*
 * Wraps one Hunspell engine together with the converter between UTF-16 and the dictionary's own
 * code page. Load checks both files, creates the engine, opens the converter and derives the names
 * from the file name; a failure on the way leaves the object without an engine. Spell and Suggest
 * convert the word into the shared buffer m_word before asking the engine, so calls on one object
 * must not overlap.
 */
#include "spelling/CSpellingDictionary.h"

#include "spelling/SupportSpellchecking.h"
#include "spelling/SpellingLog.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "platform/base/PlatformTypes.h"

#include "spelling/HunspellLibrary.h"

#include <new>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kDictionarySource = "SpellCheck/SpellingDictionary";


// The size of an existing file (links followed), or -1 when there is none.
long long FileSize(const char* path)
{
    struct stat info {};
    // Only regular files count, so a directory with the right name is treated as missing.
    if (!path || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long long>(info.st_size);
}

// The line is handed in by Load, so the log entry points to the check that asked and not to this
// helper.
bool CheckFile(const char* path, const char16_t* kind, int line)
{
    long long size = FileSize(path);
    CString text;
    if (size < 0) {
        text.Format(u"The dictionary's %s file %s does not exist", kind, Utf8ToWide(path).GetString());
        GetAppLog()->LogError(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), text, CString(), 3, kDictionarySource, line);
        return false;
    }
    text.Format(u"Dictionary %s file %s, %lld bytes", kind, Utf8ToWide(path).GetString(), size);
    LogSpelling(kDictionarySource, text, 0, line);
    return true;
}

} // namespace

void CSpellingDictionary::EngineCloser::operator()(Hunhandle* engine) const { Hunspell_destroy(engine); }

CSpellingDictionary::CSpellingDictionary() = default;

CSpellingDictionary::~CSpellingDictionary()
{
    Unload();
}

int CSpellingDictionary::Load(const char* affPath, const char* dicPath)
{
    if (m_engine)
        Unload();
    // The result of Hunspell_create is tested only for null, so missing files are caught here,
    // where the log can name the path.
    if (!CheckFile(dicPath, u"dic", __LINE__) || !CheckFile(affPath, u"aff", __LINE__))
        return 0;
    // The library must be loaded before the first Hunspell call. Since the engine is created only
    // after this, a non-null m_engine implies that the library is there.
    if (HRESULT hr = LoadHunspell(); FAILED(hr)) {
        GetAppLog()->LogError(hr, CString(u"The spelling engine (Hunspell) is not installed"), CString(), 3,
                              kDictionarySource, __LINE__);
        return 0;
    }
    try {
        m_engine.reset(Hunspell_create(affPath, dicPath));
        if (!m_engine) {
            GetAppLog()->LogError(E_OUTOFMEMORY, CString(u"Loading a dictionary"), CString(), 3, kDictionarySource, __LINE__);
            return 0;
        }
        // Hunspell takes and returns words in the encoding the dictionary declares, so without a
        // known code page and a converter the engine is of no use and is given up.
        int codePage = CodePageFromEncodingName(Hunspell_get_dic_encoding(m_engine.get()));
        if (codePage == -1) {
            LogSpelling(kDictionarySource, u"The dictionary's encoding is unknown: not used", 2, __LINE__);
            Unload();
            return 0;
        }
        if (!m_converter.Open(codePage)) {
            CString text;
            text.Format(u"No converter for the dictionary's code page %d: not used", codePage);
            LogSpelling(kDictionarySource, text, 2, __LINE__);
            Unload();
            return 0;
        }
        m_codePage = codePage;
        SetNames(dicPath);
    } catch (const std::bad_alloc&) {
        GetAppLog()->LogError(E_OUTOFMEMORY, CString(u"Loading a dictionary"), CString(), 3, kDictionarySource, __LINE__);
        // Memory can run out after the engine exists, for instance while the names are set. Unload
        // clears the half-finished state, so HasEngine is false for AddDictionary.
        Unload();
        return 0;
    }
    return HasEngine() ? 1 : 0;
}

void CSpellingDictionary::Unload()
{
    m_engine.reset();
    m_converter.Close();
    m_codePage = 0;
    m_displayName.Empty();
    m_scriptTag.Empty();
    m_localeName.Empty();
}

void CSpellingDictionary::SetNames(const char* dicPath)
{
    CString folder, fileName, baseName, extension;
    SplitFilePath(Utf8ToWide(dicPath), folder, fileName);
    SplitFileExtension(fileName, baseName, extension);
    // The names stay empty but the dictionary remains usable. With an empty script tag, IsCorrect
    // skips the script test when this is the only dictionary asked.
    if (baseName.IsEmpty() || baseName.GetLength() > 255)
        return;
    NormalizeLocaleName(baseName);
    m_localeName = baseName;
    m_displayName = GetLocaleDisplayName(m_localeName, &m_scriptTag);
}

int CSpellingDictionary::Spell(std::u16string_view word)
{
    if (!m_engine || word.empty())
        return 0;
    // A word that cannot be converted to the code page is answered like a misspelled one.
    if (!m_converter.WideToCodePage(word, m_word))
        return 0;
    return Hunspell_spell(m_engine.get(), m_word.c_str()) ? 1 : 0;
}

int CSpellingDictionary::Suggest(CStringArray& list, std::u16string_view word)
{
    if (!m_engine || word.empty())
        return 0;
    // Emptied only after the checks above, so without an engine or a word the caller's list is
    // untouched.
    list.RemoveAll();
    if (!m_converter.WideToCodePage(word, m_word))
        return 0;
    char** suggestions = nullptr;
    const int count = Hunspell_suggest(m_engine.get(), &suggestions, m_word.c_str());
    for (int i = 0; i < count; ++i) {
        CString text;
        if (m_converter.CodePageToWide(suggestions[i], text))
            list.Add(text);
    }
    // The array and its strings were allocated by Hunspell and must go back to it. By now their
    // texts have been converted into the list.
    if (suggestions)
        Hunspell_free_list(m_engine.get(), &suggestions, count);
    return count;
}

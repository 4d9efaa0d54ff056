// CSpellingDictionary: one Hunspell dictionary (a ".dic" and an ".aff" file) with the crossing between
// the program's UTF-16 words and the dictionary's encoding, and the dictionary's names: the locale name
// (the normalized base name of the ".dic" file, "en-US"), its display name and the script tag of its
// language ("Latn;", empty when the language is not in the language table). Either loaded (engine,
// code page, names) or empty. Not thread-safe: callers hold the spell checker's lock.
#pragma once

#include "spelling/CCodePageConverter.h"
#include "spelling/LibraryExport.h"

#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"

#include <memory>
#include <string_view>

struct Hunhandle;

class QRVN_SPELLING_EXPORT CSpellingDictionary {
public:
    CSpellingDictionary();
    ~CSpellingDictionary();
    CSpellingDictionary(const CSpellingDictionary&) = delete;
    CSpellingDictionary& operator=(const CSpellingDictionary&) = delete;

    // Loads the dictionary of the two paths (UTF-8, as the system takes them). Non-zero when an engine
    // exists afterwards: not for a missing file (or a dangling link), nor for an encoding outside the
    // encoding table or without a converter. Everything is logged.
    int Load(const char* affPath, const char* dicPath);
    void Unload();

    // Non-zero when the engine accepts the word; 0 without an engine or word, or when the word cannot
    // be converted.
    int Spell(std::u16string_view word);
    // Empties the list and fills it with the engine's suggestions; returns the number the engine gave
    // (a suggestion that cannot be converted back is left out but counted).
    int Suggest(CStringArray& list, std::u16string_view word);

    bool HasEngine() const { return m_engine != nullptr; }
    int GetCodePage() const { return m_codePage; }
    const CString& GetDisplayName() const { return m_displayName; }
    const CString& GetScriptTag() const { return m_scriptTag; }
    const CString& GetLocaleName() const { return m_localeName; }

private:
    void SetNames(const char* dicPath);

    struct EngineCloser {
        void operator()(Hunhandle* engine) const;
    };
    std::unique_ptr<Hunhandle, EngineCloser> m_engine;
    int m_codePage = 0;
    CString m_displayName;
    CString m_scriptTag;
    CString m_localeName;
    CCodePageConverter m_converter;
    std::string m_word;  // the converted word, kept to spare an allocation per look-up
};

// CSpellingDictionaryCustom: the user's own words: those added with Add to Dictionary, kept in the
// word-list file ("common.cdict": UTF-16 little-endian with a byte-order mark, one word a line, each
// line ending in CR LF, sorted without regard to case), and those ignored with Ignore All, kept for
// this run only. A word's key is its CRC-32 (CalcCrc32W, plain form); the key finds the entries and
// the word itself decides membership, so two words that share a key are both kept.
//
// A list is read in UTF-16 (either byte order) and in UTF-8 (with or without its mark); saving writes
// UTF-16 little-endian. When the file exists but could not be read whole, it is kept as
// "common.cdict.bak" before the first save replaces it. Not thread-safe: callers hold the spell
// checker's lock.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "spelling/LibraryExport.h"

#include <string_view>
#include <unordered_map>
#include <vector>

class CFileCSV;

class QRVN_SPELLING_EXPORT CSpellingDictionaryCustom {
public:
    // The key of a word: the plain CRC-32 of its UTF-16LE units ("abc" gives 0x1C57DB13).
    static DWORD KeyOf(std::u16string_view word);

    // Reads the file once: 0 when the list already holds entries (nothing read, path not kept), else 1
    // with the path kept (also for a missing file, which the first save creates).
    int Load(const CString& path);
    // Adds a word: 1 when it was added, or when a session-only word is now to be saved; 0 when it is
    // there already (as well, or better). A word to save sets the modified flag.
    int Add(DWORD key, const CString& word, bool sessionOnly);
    bool Contains(std::u16string_view word) const;
    bool IsEmpty() const { return m_words.empty(); }
    // Writes the file when modified and a path is known: a temporary file in the same folder, flushed
    // to disk, then renamed over the list. S_OK, QRVN_S_NOTHING_DONE when nothing was to be written,
    // else the failure (logged), with the modified flag still set so a later save tries again.
    HRESULT Save();

    bool IsModified() const { return m_modified; }
    const CString& GetPath() const { return m_path; }
    // The words to save, in the file's order.
    std::vector<CString> GetSavedWords() const;

private:
    struct Entry {
        CString word;
        bool saved;  // false: ignored for this run only
    };
    // False when the file could not be read whole (words read before stay).
    bool ReadWords(CFileCSV& file);
    bool AddLine(const CString& line);
    HRESULT KeepUnreadableFile();

    bool m_modified = false;
    // The file exists but was not read whole: keep it aside before it is replaced.
    bool m_keepUnreadable = false;
    std::unordered_map<DWORD, std::vector<Entry>> m_words;
    CString m_path;
};

/*
 * Holds the user's words in memory, grouped by CRC-32 key, and moves them to and from the
 * word-list file. Reading goes from Load through ReadWords and AddLine to Add; saving collects and
 * sorts the words to keep, puts an unreadable list aside, then writes a temporary file and moves
 * it over the list. Two flags tie the halves together: m_modified decides whether Save writes, and
 * m_keepUnreadable carries a failed read over to the next save. Load has to come before the first
 * Add, because it reads nothing once the map holds entries.
 */
#include "spelling/CSpellingDictionaryCustom.h"

#include "core/log/ResultCodesProgram.h"
#include "exchange/csv/CFileCSV.h"
#include "core/crypto/Crc32.h"
#include "spelling/SpellingLog.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "platform/files/FileMove.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"

#include <algorithm>
#include <sys/stat.h>
#include <string>

namespace {

constexpr const char* kWordListSource = "SpellCheck/SpellingDictionaryCustom";



// Words are written sorted without regard to case; equal words of other case keep a fixed order.
bool WordBefore(const CString& a, const CString& b)
{
    // The second comparison settles ties such as "Polish" and "polish". The words come out of an
    // unordered map and std::sort is not stable, so without it the two could change places from
    // one save to the next.
    int order = a.CompareNoCase(b);
    return order != 0 ? order < 0 : a < b;
}

} // namespace

DWORD CSpellingDictionaryCustom::KeyOf(std::u16string_view word)
{
    std::string bytes;
    bytes.reserve(word.size() * 2);
    // The low byte goes first whatever the machine's own byte order, so "ab" is hashed as 61 00 62
    // 00.
    for (char16_t unit : word) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return CalcCrc32(bytes.data(), bytes.size(), false);
}

// The key is taken as given: it must be KeyOf(word), or Contains will look in another group.
int CSpellingDictionaryCustom::Add(DWORD key, const CString& word, bool sessionOnly)
{
    // Tested before m_words[key] creates a group. Past this point each path finds or appends an
    // entry, so no group is left empty and IsEmpty can rely on the map alone.
    if (word.IsEmpty())
        return 0;
    std::vector<Entry>& entries = m_words[key];
    for (Entry& entry : entries) {
        if (entry.word != word)
            continue;
        // A saved word is never turned back into a session-only one, and ignoring a word twice
        // changes nothing.
        if (entry.saved || sessionOnly)
            return 0;
        entry.saved = true;  // ignored first, now added for good
        m_modified = true;
        return 1;
    }
    entries.push_back({word, !sessionOnly});
    if (!sessionOnly)
        m_modified = true;
    return 1;
}

bool CSpellingDictionaryCustom::Contains(std::u16string_view word) const
{
    auto found = m_words.find(KeyOf(word));
    if (found == m_words.end())
        return false;
    // The comparison is exact, case included: a stored "Paris" does not cover "paris".
    for (const Entry& entry : found->second)
        if (entry.word.GetView() == word)
            return true;
    return false;
}

int CSpellingDictionaryCustom::Load(const CString& path)
{
    LogSpelling(kWordListSource, u"User word list " + path, 0, __LINE__);
    // A single session-only word is enough to stop here, and m_path then stays as it was.
    if (!m_words.empty())
        return 0;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        CFileCSV file;
        CFileException error;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
            CString text;
            text.Format(u"The user word list cannot be opened (cause %d)", error.m_cause);
            LogSpellingError(kWordListSource, HRESULT_FROM_WIN32(DWORD(error.m_lOsError < 0 ? 0 : error.m_lOsError)), text, __LINE__);
            m_keepUnreadable = true;
        } else {
            struct stat info {};
            CString text;
            text.Format(u"User word list of %lld bytes",
                        fstat(file.GetDescriptor(), &info) == 0 ? static_cast<long long>(info.st_size) : -1LL);
            LogSpelling(kWordListSource, text, 0, __LINE__);
            if (!ReadWords(file))
                m_keepUnreadable = true;
            // Add marked the list modified for each new word, yet those words are already in the
            // file. After a partial read this also leaves the file untouched until a word to save
            // is added.
            m_modified = false;
            file.Abort();
        }
    }
    m_path = path;
    return 1;
}

bool CSpellingDictionaryCustom::ReadWords(CFileCSV& file)
{
    const int encoding = DetectFileEncoding(&file);
    // 8-bit lists are read a byte a unit and decoded as UTF-8 once a line is whole.
    const bool eightBit = encoding != kEncodingUtf16LE && encoding != kEncodingUtf16BE;
    int added = 0;
    for (;;) {
        char16_t buffer[CFileCSV::kFieldBufferUnits];
        int endOfLine = 0, endOfFile = 0;
        char16_t* text = file.ReadLineW(buffer, endOfLine, endOfFile, encoding);
        if (!text) {
            LogSpellingError(kWordListSource, HRESULT(ERROR_OUTOFMEMORY), u"Reading the user word list", __LINE__);
            return false;
        }
        CString line(text);
        CFileCSV::FreeText(text, buffer);
        if (eightBit && !line.IsEmpty()) {
            // Each unit carries one byte here: the units 00C3 00A9 become the bytes C3 A9, which
            // decode to U+00E9.
            std::string bytes(line.GetLength(), '\0');
            std::transform(line.Std().begin(), line.Std().end(), bytes.begin(), [](char16_t c) { return char(c); });
            if (ValidateUtf8Text(bytes.c_str()) != kUtf8WellFormed) {
                LogSpellingError(kWordListSource, QRVN_E_INVALID_DATA, u"The user word list is neither UTF-16 nor UTF-8", __LINE__);
                return false;
            }
            line = Utf8ToWide(bytes.c_str());
        }
        // Add returns 0 for a repeated word, so the count leaves out duplicates as well as blank
        // and skipped lines. The end is tested only afterwards, so a last line without a line
        // ending is still taken.
        if (AddLine(line))
            ++added;
        if (endOfFile)
            break;
    }
    // Leaving the loop does not prove that the whole list was read. This check and the next tell a
    // zero character and a read error from the real end; false makes Load set m_keepUnreadable.
    if (file.IsEndedAtZero()) {
        LogSpellingError(kWordListSource, QRVN_E_INVALID_DATA, u"The user word list holds a zero character: the rest is not read",
                         __LINE__);
        return false;
    }
    if (file.GetLastReadError() != 0) {
        CString text;
        text.Format(u"The user word list could not be read to its end (cause %d)", file.GetLastReadError());
        LogSpellingError(kWordListSource, HRESULT(ERROR_READ_FAULT), text, __LINE__);
        return false;
    }
    CString text;
    text.Format(u"%d words read from the user word list (encoding %d)", added, encoding);
    LogSpelling(kWordListSource, text, 0, __LINE__);
    return true;
}

bool CSpellingDictionaryCustom::AddLine(const CString& line)
{
    if (line.IsEmpty())
        return false;
    if (line.FindOneOf(u" \t") >= 0) {
        LogSpelling(kWordListSource, u"Word list line skipped: " + line, 2, __LINE__);
        return false;
    }
    return Add(KeyOf(line.GetView()), line, false) != 0;
}

std::vector<CString> CSpellingDictionaryCustom::GetSavedWords() const
{
    std::vector<CString> words;
    for (const auto& [key, entries] : m_words)
        for (const Entry& entry : entries)
            if (entry.saved)
                words.push_back(entry.word);
    std::sort(words.begin(), words.end(), WordBefore);
    return words;
}

HRESULT CSpellingDictionaryCustom::KeepUnreadableFile()
{
    if (!m_keepUnreadable || GetFileAttributesW(m_path) == INVALID_FILE_ATTRIBUTES) {
        m_keepUnreadable = false;
        return S_OK;
    }
    const CString kept = m_path + u".bak";
    if (!MoveFileExW(m_path, kept, MOVEFILE_REPLACE_EXISTING)) {
        // The flag stays set and Save gives up before writing, so the unreadable list is not
        // replaced and the next save tries the move again.
        return LogSpellingError(kWordListSource, HRESULT_FROM_WIN32(GetLastError()),
                          u"The unreadable user word list cannot be kept as " + kept + u": not replaced", __LINE__);
    }
    LogSpelling(kWordListSource, u"The unreadable user word list is kept as " + kept, 2, __LINE__);
    m_keepUnreadable = false;
    return S_OK;
}

HRESULT CSpellingDictionaryCustom::Save()
{
    if (!m_modified || m_path.IsEmpty())
        return QRVN_S_NOTHING_DONE;
    std::vector<CString> words = GetSavedWords();
    if (words.empty())
        return QRVN_S_NOTHING_DONE;
    HRESULT hr = KeepUnreadableFile();
    if (FAILED(hr))
        return hr;

    CString folder, fileName;
    SplitFilePath(m_path, folder, fileName);
    WCHAR tempPath[MAX_PATH + 1] = {};
    // The call also creates the file, which is why the later failure paths delete it. Its place
    // beside the list lets the final move be a rename within one folder.
    if (GetTempFileNameW(folder.IsEmpty() ? u"." : folder.GetString(), u"cdi", 0, tempPath) == 0)
        return LogSpellingError(kWordListSource, HRESULT_FROM_WIN32(GetLastError()), u"No temporary file beside " + m_path, __LINE__);
    const CString temp(tempPath);

    std::u16string content(1, u'\uFEFF');
    for (const CString& word : words) {
        content += word.Std();
        content += u"\r\n";
    }
    std::string bytes;
    bytes.reserve(content.size() * 2);
    // Low byte first again, so the leading U+FEFF is written as FF FE.
    for (char16_t unit : content) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    try {
        CFile file(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary);
        file.Write(bytes.data(), UINT(bytes.size()));
        // Flushed before the move, so that the list's name does not come to stand for data still
        // unwritten.
        file.Flush();
        file.Close();
    } catch (CFileException* e) {
        CString text;
        text.Format(u"The user word list cannot be written to %s (cause %d)", temp.GetString(), e->m_cause);
        hr = LogSpellingError(kWordListSource, HRESULT_FROM_WIN32(DWORD(e->m_lOsError < 0 ? ERROR_WRITE_FAULT : e->m_lOsError)), text, __LINE__);
        e->Delete();
        // Unwinding has already destroyed the CFile object, so the file is closed by the time it
        // is deleted.
        DeleteFileW(temp);
        return hr;
    }
    if (!MoveFileExW(temp, m_path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        CString text;
        text.Format(u"Failed to move file %s to %s", temp.GetString(), m_path.GetString());
        hr = LogSpellingError(kWordListSource, HRESULT_FROM_WIN32(GetLastError()), text, __LINE__);
        DeleteFileW(temp);
        return hr;
    }
    m_modified = false;
    return S_OK;
}

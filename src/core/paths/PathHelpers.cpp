/*
 * Offers separate helpers for paths, texts, item identifiers and files, most of which keep nothing
 * between calls; the one changing value they share is the counter for identifiers made without a
 * GUID. Failures go to the log and come back as a plain result, such as false, an error code or
 * the unchanged text. VerifyAttachedFiles also shows the user a message, and builds on FileExists.
 */
#include "core/paths/PathHelpers.h"

#include "platform/files/CFile.h"
#include "core/log/CLogMan.h"
#include "platform/dates/Clock.h"
#include "platform/files/FileSystem.h"
#include "platform/base/Guid.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/files/ShellFileOperation.h"
#include "platform/base/SystemInfo.h"
#include "platform/base/TextMapping.h"
#include "core/log/WindowsVersion.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr const char* kPathHelpersLog = "SupportUtilities";
constexpr int kMaxCategoryName = 63;
constexpr int kMaxFileNameFromText = 32;
constexpr int kMaxRecyclePath = 260;

// The counter of the identifiers made without a GUID.
std::atomic<int> g_fallbackUidCounter{100};

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

void LogLine(const CString& text, int level, int line) { GetAppLog()->WriteLine(text, level, kPathHelpersLog, line); }

void LogCode(HRESULT code, const CString& text, int level, int line)
{
    GetAppLog()->LogError(code, text, CString(), level, kPathHelpersLog, line);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Cuts a text to at most count units without splitting a surrogate pair.
void CutTo(CString& text, int count)
{
    if (text.GetLength() <= count)
        return;
    // Units, not characters, are counted. If a pair fills units 32 and 33 of a text cut to 32,
    // unit 32 is a high surrogate, so the cut moves to 31 and the whole pair goes.
    if (count > 0 && IsHighSurrogate(text[count - 1]))
        --count;
    text.Truncate(count);
}

} // namespace

bool FileExists(const CString& path)
{
    if (path.IsEmpty())
        return false;
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const CString& path)
{
    if (path.IsEmpty() || path.GetLength() >= kMaxPathLength)
        return false;
    CString folder = path;
    // One trailing separator is dropped before the lookup, so "/data/" is asked as "/data"; the
    // root "/" stays, as it would become empty.
    if (folder.GetLength() > 1 && IsSeparator(folder[folder.GetLength() - 1]))
        folder.Truncate(folder.GetLength() - 1);
    DWORD attributes = GetFileAttributesW(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Joins with one separator: "/data" and "//logs" give "/data/logs". An element made only of
// separators changes nothing and still gives true. An empty path gets no separator, so "/logs"
// added to it becomes the relative "logs". When the result would come too near the length limit,
// the path stays unchanged and the result is false.
bool AppendPath(CString& path, const CString& element)
{
    if (path.GetLength() + element.GetLength() + 3 >= kMaxPathLength) {
        LogLine(path, 3, __LINE__);
        LogLine(element, 3, __LINE__);
        return false;
    }
    int start = 0;
    while (start < element.GetLength() && IsSeparator(element[start]))
        ++start;
    if (start == element.GetLength())
        return true;
    if (!path.IsEmpty() && !IsSeparator(path[path.GetLength() - 1]))
        path += u'/';
    path += element.Mid(start);
    return true;
}

// The folder keeps its last separator: " /a/b.txt " gives "/a/" and "b.txt", while a bare "b.txt"
// gives an empty folder. Both outputs are emptied before the path is read, so neither may be the
// same object as the path.
void SplitFilePath(const CString& path, CString& folder, CString& fileName)
{
    folder.Empty();
    fileName.Empty();
    if (path.IsEmpty())
        return;
    CString trimmed = path;
    trimmed.Trim();
    int split = std::max(trimmed.ReverseFind(u'\\'), trimmed.ReverseFind(u'/'));
    folder = trimmed.Left(split + 1);
    fileName = trimmed.Mid(split + 1);
}

// Splits at the last dot, which neither part keeps: "a.tar.gz" gives "a.tar" and "gz", ".profile"
// gives an empty base and "profile". Pass a name without its folder, as a dot in a folder name
// would count too. The base is set before the extension is read, so it must not be the same object
// as the file name.
void SplitFileExtension(const CString& fileName, CString& baseName, CString& extension)
{
    int dot = fileName.ReverseFind(u'.');
    if (dot < 0) {
        baseName = fileName;
        extension.Empty();
        return;
    }
    baseName = fileName.Left(dot);
    extension = fileName.Mid(dot + 1);
}

int DeleteToRecycleBin(const CString& path)
{
    if (path.GetLength() > kMaxRecyclePath) {
        LogCode(-1, path, 3, __LINE__);
        return -1;
    }
    std::u16string from(path.GetView());
    from.append(2, u'\0'); // the list of paths ends with an empty one
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // The undo flag is what asks for the recycle bin instead of a final deletion; the other two
    // suppress the question and the progress window.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
    int result = SHFileOperationW(&operation);
    if (result != 0)
        LogCode(HRESULT(result), path, 3, __LINE__);
    return result;
}

// Hands the code back unchanged, so a caller can log and return it in one statement.
HRESULT LogErrorCode(HRESULT code)
{
    if (code != 0)
        LogCode(code, CString(), 3, __LINE__);
    return code;
}

CString MakeValidFileName(const CString& text)
{
    static constexpr std::u16string_view kRemoved = u"&*=\\|[],<>/?.:\"";
    CString name;
    for (char16_t c : text.GetView()) {
        // Turned into a space before the control character test, which would otherwise drop the
        // tab and join two words. "Plan 1/2:\tnew" becomes "Plan 12 new". Dots go as well, so an
        // extension has to be added afterwards, and the result can be empty.
        if (c == u'\t')
            c = u' ';
        if (c < 0x20 || kRemoved.find(c) != std::u16string_view::npos)
            continue;
        name += c;
    }
    CutTo(name, kMaxFileNameFromText);
    return name;
}

int RemoveControlCharacters(CString& text, bool removeLineBreaks)
{
    CString kept;
    int removed = 0;
    for (char16_t c : text.GetView()) {
        // Tabs stay in either case; line breaks count as control characters only when the caller
        // wants them removed.
        bool control = c < 0x20 && c != u'\t' && ((c != u'\n' && c != u'\r') || removeLineBreaks);
        if (control)
            ++removed;
        else
            kept += c;
    }
    if (removed)
        text = kept;
    return removed;
}

CString FormatPercent(int number)
{
    CString text;
    text.Format(u"%d%%", number);
    return text;
}

CString ChangeTextCase(const CString& text)
{
    // This branch raises only the first letter of the whole text: "hELLO wORLD" becomes "Hello
    // world".
    if (GetWindowsVersionClass() < 3) {
        CString mapped = text;
        mapped.MakeUpper();
        return mapped.Left(1) + mapped.Mid(1).MakeLower();
    }
    // The first call, without a buffer, only asks for the length; the second fills a buffer of
    // that size. An empty text also gives 0, which is why a failure is assumed only when the text
    // is not empty; the text then comes back unchanged.
    int needed = LCMapStringW(0, LCMAP_TITLECASE, text, text.GetLength(), nullptr, 0);
    if (needed == 0 && !text.IsEmpty()) {
        LogCode(HRESULT(GetLastError()), text, 3, __LINE__);
        return text;
    }
    CString mapped;
    int written = LCMapStringW(0, LCMAP_TITLECASE, text, text.GetLength(), mapped.GetBufferSetLength(needed), needed);
    if (written == 0 && !text.IsEmpty()) {
        LogCode(HRESULT(GetLastError()), text, 3, __LINE__);
        return text;
    }
    mapped.Truncate(written);
    return mapped;
}

int GetTextScripts(LPCWSTR text, int length, LPWSTR scripts)
{
    if (!text || !scripts)
        return 0;
    // The caller's buffer must hold kTextScriptsLength units. On failure it is made an empty
    // string, so it can still be read.
    int written = GetStringScripts(0, text, length, scripts, kTextScriptsLength);
    if (written == 0) {
        scripts[0] = 0;
        LogCode(HRESULT(GetLastError()), CString(), 3, __LINE__);
    }
    return written;
}

// Commas and semicolons both separate, and the result is sorted without regard to case: "Work;
// home,,HOME,Work" gives "home" and "Work".
void SplitCategoryNames(const CString& text, CStringArray& names)
{
    names.RemoveAll();
    CString list = text;
    list.Trim();
    list.Replace(u'\t', u' ');
    list.Replace(u';', u',');
    int start = 0;
    // The end position itself is allowed, so a text ending in a comma gives one last empty name,
    // which is skipped.
    while (start <= list.GetLength()) {
        int comma = list.Find(u',', start);
        if (comma < 0)
            comma = list.GetLength();
        CString name = list.Mid(start, comma - start);
        // Cut before trimming, so that a space left at the cut end goes too.
        CutTo(name, kMaxCategoryName);
        name.Trim();
        if (!name.IsEmpty() && std::find(names.begin(), names.end(), name) == names.end())
            names.Add(name);
        start = comma + 1;
    }
    // Stable, so that of two spellings of one name the one written first stays.
    auto& items = names.Std();
    std::stable_sort(items.begin(), items.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    // unique compares neighbours only, so it relies on the sort having used the same comparison.
    items.erase(std::unique(items.begin(), items.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }),
                items.end());
}

namespace {

// The GUID as 8-4-4-4-12 upper-case hexadecimal digits, as the "%08X-%04X-..." format writes it; written
// digit by digit, as every imported item takes one.
CString FormatGuidText(const GUID& guid)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // Room for exactly 32 digits and 4 dashes, with no terminator, so the length is passed when
    // the string is made.
    char16_t text[36];
    size_t at = 0;
    // Writes the highest digit first and keeps leading zeros: 0x1A2B with 4 digits is shifted by
    // 12, 8, 4 and 0 to give "1A2B", and 5 with 2 digits gives "05".
    const auto put = [&](uint32_t value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            text[at++] = kDigits[(value >> shift) & 0xF];
    };
    put(guid.Data1, 8);
    text[at++] = u'-';
    put(guid.Data2, 4);
    text[at++] = u'-';
    put(guid.Data3, 4);
    text[at++] = u'-';
    put(guid.Data4[0], 2);
    put(guid.Data4[1], 2);
    text[at++] = u'-';
    for (int i = 2; i < 8; ++i)
        put(guid.Data4[i], 2);
    return CString(text, int(at));
}

} // namespace

CString GenerateItemUid()
{
    GUID guid{};
    CString uid;
    if (SUCCEEDED(CoCreateGuid(&guid)))
        return FormatGuidText(guid);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(computer, &size))
        computer[0] = 0;
    // The time is exact only to the second, so the counter keeps identifiers made within one
    // second apart; its atomic step gives two threads different numbers. An example is
    // "20240315T134530-100@host"; without a computer name the text ends at the "@".
    uid.Format(u"%04d%02d%02dT%02d%02d%02d-%d@%s", int(now.wYear), int(now.wMonth), int(now.wDay), int(now.wHour),
               int(now.wMinute), int(now.wSecond), g_fallbackUidCounter.fetch_add(1), computer);
    return uid;
}

// Leaves the file just behind a byte order mark it recognises, so the caller can read on with the
// text itself; otherwise it goes back to the start. FF FE, for example, gives UTF-16 little-endian
// with the position at 2.
int DetectFileEncoding(CFile* file)
{
    if (!file)
        return kEncodingNone;
    try {
        file->SeekToBegin();
        BYTE bytes[3] = {};
        UINT count = file->Read(bytes, 2);
        if (count < 2) {
            CString text;
            text.Format(u"%u", count);
            LogLine(text, 2, __LINE__);
            file->SeekToBegin();
            return kEncodingNone;
        }
        if (bytes[0] == 0xFF && bytes[1] == 0xFE)
            return kEncodingUtf16LE;
        if (bytes[0] == 0xFE && bytes[1] == 0xFF)
            return kEncodingUtf16BE;
        if (bytes[0] == 0xEF && bytes[1] == 0xBB) {
            // The third byte is read only here, as the UTF-16 marks have two; if it does not
            // match, the seek below undoes both reads.
            if (file->Read(bytes + 2, 1) == 1 && bytes[2] == 0xBF)
                return kEncodingUtf8;
            LogLine(CString(u"EF BB without BF"), 2, __LINE__);
        }
        file->SeekToBegin();
    } catch (CException* e) {
        e->Delete();
        LogCode(HRESULT(ERROR_OUTOFMEMORY), CString(), 3, __LINE__);
        // The seek can throw as well, and this inner handler keeps that exception from reaching
        // the caller.
        try {
            file->SeekToBegin();
        } catch (CException* again) {
            again->Delete();
        }
    }
    return kEncodingNone;
}

// Tests only records whose pendingState is 4 and whose firstNumber is 0. The first file that fails
// ends the check with a message, so later ones are not tested; a list with nothing to test gives
// true.
bool VerifyAttachedFiles(HWND editWindow, const CArray<AttachedFileCheck>& records)
{
    for (const AttachedFileCheck& record : records) {
        if (record.pendingState != 4)
            continue;
        if (record.firstNumber != 0) {
            CString number;
            number.Format(u"%d", record.firstNumber);
            LogLine(number, 3, __LINE__);
            continue;
        }
        CString message;
        if (!FileExists(record.filePath)) {
            message = u"The file does not exist.";
        } else {
            CFile file;
            CFileException error;
            // Opened only to prove that it can be read, without denying access to other programs;
            // the file closes at the end of this block.
            if (!file.Open(record.filePath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone, &error)) {
                LogCode(HRESULT(error.m_lOsError), record.filePath, 3, __LINE__);
                message = u"Unable to open the file.";
            }
        }
        if (!message.IsEmpty()) {
            message += u"\n\n";
            message += record.filePath;
            WarningMessageBox(message, editWindow);
            return false;
        }
    }
    return true;
}

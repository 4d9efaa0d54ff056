#include "core/log/CLogMan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The position of a call starts at this column, so positions line up in a text viewer.
constexpr int kLocationColumn = 152;

const char16_t* LevelMarker(int level)
{
    static const char16_t* const markers[] = {u" - ", u" . ", u" W ", u" * "};
    return level >= 0 && level < int(_countof(markers)) ? markers[level] : u"";
}

bool StatPath(const CString& path, struct stat& st)
{
    return ::stat(PathToNative(path), &st) == 0;
}

bool IsRegularFile(const CString& path)
{
    struct stat st {};
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool IsDirectory(const CString& path)
{
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

// The size of an existing file; false when it cannot be read (missing, not a file).
bool ReadFileSize(const CString& path, ULONGLONG& size)
{
    struct stat st {};
    if (!StatPath(path, st) || !S_ISREG(st.st_mode))
        return false;
    size = ULONGLONG(st.st_size);
    return true;
}

// Every kind of line end becomes one "\n", and empty lines collapse (a single pass, so a run of
// three line feeds still leaves one empty line).
CString NormaliseLineEnds(const CString& text)
{
    CString normal(text);
    normal.Replace(u"\r\n", u"\n");
    normal.Replace(u'\r', u'\n');
    normal.Replace(u"\n\n", u"\n");
    return normal;
}

// A new empty file with a unique name in the system's temporary folder, for a log that cannot be
// written where it belongs; empty when none can be made.
CString CreateTempLogFile()
{
    CString prefix;
    prefix.Format(u"qrvn_log_%s", u"tmp");
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        folder = "/tmp";
    std::string pattern = (folder / (std::string(CStringA(prefix).GetString()) + "XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return CString();
    ::close(fd);
    return CString(pattern.c_str());
}

HRESULT ResultOf(const CFileException& e)
{
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(static_cast<DWORD>(e.m_lOsError)));
}

} // namespace

CLogMan::CLogMan() = default;

CLogMan::~CLogMan()
{
    Flush();
    CSingleLock lock(&m_lock, TRUE);
    m_threadLetters.clear();
}

// ---- Opening, closing, rotation ----

HRESULT CLogMan::OpenWithRotation(CFile& file, const CString& path, int copies, BOOL append, ULONGLONG rotateSize)
{
    bool rotated = false;
    ULONGLONG size = 0;
    if (copies != 0 && ReadFileSize(path, size) && size > rotateSize) {
        RotateFiles(path, copies);
        rotated = true;
    }
    UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | (append ? CFile::modeNoTruncate : 0u);
    CFileException error;
    if (file.Open(path, flags, &error))
        return S_OK;
    // A file that cannot be written may still be moved aside, making room for a new one.
    if (error.m_lOsError == LONG(ERROR_ACCESS_DENIED) && copies != 0 && !rotated) {
        RotateFiles(path, copies);
        if (file.Open(path, flags, &error))
            return S_OK;
    }
    return ResultOf(error);
}

HRESULT CLogMan::OpenLogFile(const CString& path, char letter, BOOL append, int copies, ULONGLONG rotateSize)
{
    if (path.IsEmpty()) {
        GetAppLog()->WriteLine(u"Log file not opened: the path is empty", 3, __FILE__, __LINE__);
        return 1;
    }
    // Writers of other threads wait while the file changes under them.
    CSingleLock lock(&m_lock, TRUE);
    HRESULT hr = OpenWithRotation(*this, path, copies, append, rotateSize);
    if (hr != S_OK)
        return hr;
    try {
        SeekToEnd();
    } catch (CFileException* e) {
        StoreWriteError(e);
        e->Delete();
    }
    if (append) {
        // Two empty lines set this session apart from the previous one.
        WriteBytes("", TRUE);
        WriteBytes("", TRUE);
    }
    m_threadLetters[GetCurrentThreadId()] = letter;
    return S_OK;
}

HRESULT CLogMan::AttachHandle(HANDLE handle, char letter)
{
    int fd = int(reinterpret_cast<intptr_t>(handle));
    if (handle == INVALID_HANDLE_VALUE || fd < 0)
        return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
    // The owner keeps its descriptor; closing ours must not close the owner's file under it.
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return HRESULT_FROM_WIN32(Win32ErrorFromErrno(errno));
    CSingleLock lock(&m_lock, TRUE);
    Attach(copy);
    m_threadLetters[GetCurrentThreadId()] = letter;
    return S_OK;
}

void CLogMan::RegisterThreadLetter(char letter)
{
    CSingleLock lock(&m_lock, TRUE);
    m_threadLetters[GetCurrentThreadId()] = letter;
}

void CLogMan::UnregisterThreadLetter()
{
    CSingleLock lock(&m_lock, TRUE);
    m_threadLetters.erase(GetCurrentThreadId());
}

BOOL CLogMan::OpenOrRotate(const CString& path, int copies, ULONGLONG rotateSize)
{
    CSingleLock lock(&m_lock, TRUE);
    BOOL rotated = FALSE;
    // A log asked for at another path than last time (another account's) moves there: kept open, the
    // lines went on into the earlier account's file.
    if (IsOpen() && !m_askedPath.IsEmpty() && m_askedPath != path) {
        Flush();
        Close();
    }
    m_askedPath = path;
    bool wasClosed = !IsOpen();
    ULONGLONG oldLength = 0;
    if (IsOpen()) {
        Flush();
        try {
            oldLength = GetLength();
        } catch (CFileException* e) {
            e->Delete();
        }
        if (oldLength > rotateSize) {
            Flush();
            Close();
            rotated = TRUE;
        }
    }
    if (!IsOpen()) {
        HRESULT hr = OpenLogFile(path, '-', TRUE, copies, rotateSize);
        if (hr != S_OK) {
            CString fallback = CreateTempLogFile();
            if (!fallback.IsEmpty() && OpenLogFile(fallback, '-', FALSE, 0) == S_OK) {
                LogError(hr, u"Log file cannot be opened", CString(), 3, __FILE__, __LINE__);
                CString failed(FormatHex32(uint32_t(hr)));
                failed += u" ";
                failed += path;
                WriteLine(failed, 3, __FILE__, __LINE__);
                WriteLine(u"Log file in use instead: " + fallback, 0, __FILE__, __LINE__);
            } else if (!fallback.IsEmpty()) {
                ::unlink(PathToNative(fallback));
            }
        } else if (wasClosed) {
            WriteLine(u"Log file was closed and is now open: " + path, 0, __FILE__, __LINE__);
        }
    }
    if (rotated) {
        CString notice;
        notice.Format(u"Log file rotated at %llu bytes", oldLength);
        WriteLine(notice, 0, __FILE__, __LINE__);
        Flush();
    }
    return rotated;
}

void CLogMan::RotateFiles(const CString& path, int copies)
{
    if (copies <= 0)
        return;
    if (IsDirectory(path)) {
        WriteLine(u"Log file path names a folder: " + path, 3, __FILE__, __LINE__);
    } else if (IsRegularFile(path)) {
        // Another process still writing the file would keep writing into a renamed copy.
        CFile probe;
        CFileException error;
        if (probe.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive,
                       &error)) {
            probe.Abort();
        } else if (error.m_cause == CFileException::sharingViolation) {
            CString text;
            text.Format(u"Log file in use, not rotated (cause %d): %s", error.m_cause, path);
            WriteLine(text, 3, __FILE__, __LINE__);
            return;
        }
    }

    int separator = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    if (separator < 0)
        return;
    CString folder = path.Left(separator + 1);
    CString name = path.Mid(separator + 1);
    int dot = name.ReverseFind(u'.');
    CString stem = dot < 0 ? name : name.Left(dot + 1);
    CString extension = dot < 0 ? CString() : name.Mid(dot);
    auto copyPath = [&](int k) {
        CString copy;
        copy.Format(u"%s%s%d%s", folder, stem, k, extension);
        return copy;
    };

    try {
        if (IsRegularFile(copyPath(copies)))
            CFile::Remove(copyPath(copies));
    } catch (CFileException* e) {
        e->Delete();
    }
    for (int k = copies; k >= 2; --k) {
        try {
            if (IsRegularFile(copyPath(k - 1)))
                CFile::Rename(copyPath(k - 1), copyPath(k));
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    try {
        if (IsRegularFile(path))
            CFile::Rename(path, copyPath(1));
    } catch (CFileException* e) {
        e->Delete();
    }
}

void CLogMan::Flush()
{
    CSingleLock lock(&m_lock, TRUE);
    if (!IsOpen() || m_writeError != 0)
        return;
    try {
        CFile::Flush();
    } catch (CFileException* e) {
        StoreWriteError(e);
        e->Delete();
    }
}

void CLogMan::Close()
{
    CSingleLock lock(&m_lock, TRUE);
    m_threadLetters.erase(GetCurrentThreadId());
    try {
        CFile::Close();
    } catch (CFileException* e) {
        e->Delete();
    }
}

// ---- The mirror ----

HANDLE CLogMan::GetMirrorHandle() const
{
    // The mirror is opened and closed under the lock by other threads.
    CSingleLock lock(&m_lock, TRUE);
    return m_mirror.m_hFile;
}

HRESULT CLogMan::OpenMirrorFile(const CString& path, int copies)
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_mirror.IsOpen()) {
        WriteLine(u"Mirror log already open, kept: " + m_mirror.GetFilePath(), 3, __FILE__, __LINE__);
        InterlockedIncrement(&m_mirrorOpenCount);
        return S_OK;
    }
    if (path.IsEmpty()) {
        WriteLine(u"Mirror log not opened: the path is empty", 3, __FILE__, __LINE__);
        return 1;
    }
    WriteLine(u"Mirror log: " + path, 0, __FILE__, __LINE__);
    HRESULT hr = OpenWithRotation(m_mirror, path, copies, TRUE, kRotateSize);
    if (hr != S_OK)
        return LogError(hr, u"Mirror log cannot be opened", path, 3, __FILE__, __LINE__);
    InterlockedIncrement(&m_mirrorOpenCount);
    try {
        m_mirror.SeekToEnd();
        m_mirror.Write("\r\n\r\n", 4);
    } catch (CFileException* e) {
        e->Delete();
    }
    return S_OK;
}

void CLogMan::CloseMirrorFile()
{
    CSingleLock lock(&m_lock, TRUE);
    // An unmatched close must not push the count below zero, or the next open would never close.
    if (m_mirrorOpenCount.load() <= 0) {
        WriteLine(u"Mirror log closed more often than opened", 3, __FILE__, __LINE__);
        return;
    }
    LONG left = InterlockedDecrement(&m_mirrorOpenCount);
    if (left == 0) {
        if (m_mirror.IsOpen()) {
            try {
                m_mirror.Close();
            } catch (CFileException* e) {
                e->Delete();
            }
        }
    } else {
        CString text;
        text.Format(u"Mirror log stays open, %d opens left", left);
        WriteLine(text, 3, __FILE__, __LINE__);
    }
}

void CLogMan::OpenOrRotateMirror(const CString& path, int copies)
{
    CSingleLock lock(&m_lock, TRUE);
    bool rotated = false;
    ULONGLONG oldLength = 0;
    if (m_mirror.IsOpen()) {
        try {
            oldLength = m_mirror.GetLength();
        } catch (CFileException* e) {
            e->Delete();
        }
        if (oldLength > kRotateSize) {
            try {
                m_mirror.Flush();
            } catch (CFileException* e) {
                e->Delete();
            }
            CloseMirrorFile();
            rotated = true;
        }
    }
    if (!m_mirror.IsOpen()) {
        HRESULT hr = OpenMirrorFile(path, copies);
        if (hr != S_OK)
            LogError(hr, u"Mirror log cannot be reopened", path, 3, __FILE__, __LINE__);
    }
    if (rotated) {
        CString notice;
        notice.Format(u"Mirror log rotated at %llu bytes (limit %llu)", oldLength, kRotateSize);
        WriteLine(notice, 0, __FILE__, __LINE__);
        try {
            if (m_mirror.IsOpen())
                m_mirror.Flush();
        } catch (CFileException* e) {
            e->Delete();
        }
    }
}

// ---- Writing ----

void CLogMan::StoreWriteError(const CFileException* e)
{
    int cause = e->m_cause != CFileException::none ? e->m_cause : int(CFileException::genericException);
    int none = 0;
    m_writeError.compare_exchange_strong(none, cause); // the first failure is the one worth keeping
}

void CLogMan::WriteToFiles(const char* bytes, size_t count)
{
    Write(bytes, UINT(count));
    if (m_mirrorEchoCount.load() > 0 && m_mirror.IsOpen())
        m_mirror.Write(bytes, UINT(count));
}

void CLogMan::WriteBytes(const char* text, BOOL addLineEnd)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!IsOpen() || m_writeError != 0)
        return;
    try {
        size_t length = text ? std::strlen(text) : 0;
        if (length > 0)
            WriteToFiles(text, length);
        if (addLineEnd)
            WriteToFiles("\r\n", 2);
    } catch (CFileException* e) {
        StoreWriteError(e);
        e->Delete();
    }
}

void CLogMan::WriteUtf8(const CString& text)
{
    CSingleLock lock(&m_lock, TRUE);
    if (!IsOpen() || m_writeError != 0)
        return;
    CStringA utf8(text);
    WriteBytes(utf8.GetString(), FALSE);
}

bool CLogMan::SeekToEndForEntry()
{
    if (!IsOpen() || m_writeError != 0)
        return false;
    try {
        SeekToEnd();
    } catch (CFileException* e) {
        StoreWriteError(e);
        e->Delete();
        return false;
    }
    return true;
}

void CLogMan::WriteRawLine(const char* text)
{
    {
        CSingleLock lock(&m_lock, TRUE);
        if (!SeekToEndForEntry())
            return;
        WriteBytes(text, TRUE);
    }
    // Each line is written straight to the file (no buffer of ours holds it), so with "flush each
    // line" it is there for a reader and through a crash of the program at once; the disk itself is
    // asked to keep it only by Flush (close, rotation, sleep), not once a line: a start-up writes a
    // hundred lines, and a sync to the disk for each cost a tenth of the start.
}

void CLogMan::WriteLine(const CString& text, int level, const char* sourceFile, int sourceLine, BOOL addLocation,
                        BOOL endLine)
{
    {
        // One entry is written whole under the lock, so entries of different threads never mix.
        CSingleLock lock(&m_lock, TRUE);
        if (!SeekToEndForEntry())
            return;

        CString normal = NormaliseLineEnds(text);
        CString firstLine = normal;
        CString continuation;
        int firstBreak = normal.Find(u'\n');
        if (firstBreak >= 0) {
            int end = normal.GetLength();
            while (end > firstBreak && normal[end - 1] == u'\n')
                --end;
            firstLine = normal.Left(firstBreak);
            continuation = normal.Mid(firstBreak, end - firstBreak);
        }

        CString prefix = FormatLinePrefix(level);
        CString entry = prefix + firstLine;
        if (addLocation) {
            int padding = kLocationColumn - prefix.GetLength() - firstLine.GetLength();
            entry += padding > 0 ? CString(u' ', padding) : CString(u" - ");
            entry += FormatSourceLocation(sourceFile, sourceLine);
        }
        if (!continuation.IsEmpty()) {
            // Continuation text starts under the first line's text, after the level marker.
            CString indent(u' ', std::max(prefix.GetLength() - 3, 0));
            indent += LevelMarker(level);
            continuation.Replace(u"\n", u"\r\n" + indent);
            entry += continuation;
        }
        WriteUtf8(entry);
        if (endLine)
            WriteBytes("", TRUE);
    }
    // As in WriteRawLine: the line is in the file now; syncing the disk waits for Flush.
}

HRESULT CLogMan::LogError(HRESULT code, const CString& text, const CString& details, int level, const char* sourceFile,
                          int sourceLine, BOOL addLocation, BOOL endLine)
{
    if (code == 0 && text.IsEmpty() && details.IsEmpty())
        return 0;
    // "%#x" writes no "0x" for 0, so a zero code shows as ten zeros.
    CString entry;
    entry.Format(u"%#010x %s", uint32_t(code), text);
    if (!details.IsEmpty()) {
        entry += u"\r\n";
        entry += details;
    }
    WriteLine(entry, level, sourceFile, sourceLine, addLocation, endLine);
    return code;
}

CString CLogMan::FormatLinePrefix(int level)
{
    char letter = '*';
    {
        CSingleLock lock(&m_lock, TRUE);
        auto it = m_threadLetters.find(GetCurrentThreadId());
        if (it != m_threadLetters.end())
            letter = it->second;
    }
    CString prefix(u"[");
    prefix += char16_t(static_cast<unsigned char>(letter));
    prefix += u"] ";
    prefix += FormatTimestamp();
    prefix += LevelMarker(level);
    return prefix;
}

CString CLogMan::FormatTimestamp() const
{
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CString stamp;
    stamp.Format(u"%d-%02d-%02d %02d:%02d:%02d", int(st.wYear) - 2000, int(st.wMonth), int(st.wDay), int(st.wHour),
                 int(st.wMinute), int(st.wSecond));
    if (m_milliseconds)
        stamp.AppendFormat(u".%03d", int(st.wMilliseconds));
    return stamp;
}

// ---- Free functions ----

CLogMan* GetAppLog()
{
    static CLogMan log;
    return &log;
}

CString FormatSourceLocation(const char* sourceFile, int sourceLine)
{
    // Paths may come with either separator (sources built elsewhere keep their backslashes).
    const char* name = sourceFile ? sourceFile : "";
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    CString location;
    location.Format(u"[%s:%d]", CString(name), sourceLine);
    return location;
}

std::u16string FormatHex32(uint32_t value)
{
    if (value == 0)
        return u"0x00000000";
    CString text;
    text.Format(u"%#010x", value);
    return text.Std();
}

std::u16string FormatHex64(uint64_t value)
{
    CString text;
    text.Format(u"0x%016llx", static_cast<unsigned long long>(value));
    return text.Std();
}

void LogErrorTextA(const char* text)
{
    GetAppLog()->WriteLine(CString(text ? text : ""), 3, __FILE__, __LINE__);
}

CString LogItemText(const CLogMan* log, const CString& text)
{
    if (log && log->m_flushEachLine && log->m_includeItemTexts)
        return text;
    return CString();
}

/*
 * Writes log lines to a file descriptor that is either opened here and owned, or attached and left
 * to its owner. LogError builds a text from a code and passes it to WriteLine, which evens out the
 * line ends, adds the time and thread prefix, encodes the text and hands one finished entry to
 * WriteBytes. The first write error is remembered and silences the log until a file is opened or
 * attached again. One mutex guards both the thread letters and the writing; without a descriptor,
 * lines are dropped.
 */
#include "legacy/SharedFiles/CLogMan.h"

#include "platform/base/LegacyCodePage.h"
#include "platform/dates/Clock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pvra {

namespace {

// Each known level gives exactly three characters; WriteLine counts on that width when it indents
// further lines.
const char* LevelMarker(int level)
{
    switch (level) {
    case 0: return " - ";
    case 1: return " . ";
    case 2: return " W ";
    case 3: return " * ";
    default: return "";
    }
}

std::string BaseName(const char* sourceFile)
{
    std::string name = sourceFile ? sourceFile : "";
    size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// CR LF and lone CR become LF, then each pair of LFs one LF (one pass from the left).
std::u16string NormaliseLineEnds(std::u16string text)
{
    std::u16string lf;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lf += u'\n';
        } else {
            lf += text[i];
        }
    }
    std::u16string out;
    for (size_t i = 0; i < lf.size(); ++i) {
        out += lf[i];
        // Skips only the second of a pair, so three LFs in a row leave two, not one.
        if (lf[i] == u'\n' && i + 1 < lf.size() && lf[i + 1] == u'\n')
            ++i;
    }
    return out;
}

HRESULT SystemErrorCode(int error)
{
    // Packs an errno value the way Windows packs its system errors: ENOENT, which is 2, becomes
    // 0x80070002.
    return HRESULT(0x80070000u | (DWORD(error) & 0xFFFF));
}

} // namespace

CLogMan& AppLog()
{
    // Built on first use, which the language makes safe between threads, and destroyed at program
    // end, when the destructor flushes and closes an owned file.
    static CLogMan log;
    return log;
}

CString FormatCode(HRESULT code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", unsigned(code));
    return CString(text);
}

CLogMan::~CLogMan()
{
    Flush();
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
}

// Shifts the numbered copies up by one. With app.log and three copies, app3.log is deleted,
// app2.log becomes app3.log, app1.log becomes app2.log and app.log becomes app1.log. A path
// without a separator is left as it is.
void CLogMan::RotateFiles(const CString& path, int copies)
{
    std::string full = platform::Utf16ToUtf8(std::u16string_view(path.GetString(), size_t(path.GetLength())));
    size_t slash = full.find_last_of("\\/");
    if (slash == std::string::npos || copies <= 0)
        return;
    size_t dot = full.find_last_of('.');
    // A dot counts as the start of an extension only behind the last separator; in /a.b/log it
    // belongs to the folder, and the number goes at the very end.
    std::string stem = (dot != std::string::npos && dot > slash) ? full.substr(0, dot) : full;
    std::string ext = (dot != std::string::npos && dot > slash) ? full.substr(dot) : std::string();
    auto numbered = [&](int n) { return stem + std::to_string(n) + ext; };
    struct stat st {};
    if (::stat(numbered(copies).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(numbered(copies).c_str());
    // Runs from the highest number down, so that no rename lands on a copy that has not moved yet.
    for (int i = copies; i >= 2; --i)
        ::rename(numbered(i - 1).c_str(), numbered(i).c_str());
    ::rename(full.c_str(), numbered(1).c_str());
}

HRESULT CLogMan::OpenLogFile(const CString& path, char letter, bool append, int copies, ULONGLONG sizeLimit)
{
    if (path.IsEmpty()) {
        PV_LOG_CODE(1);
        return 1;
    }
    std::string file = platform::Utf16ToUtf8(std::u16string_view(path.GetString(), size_t(path.GetLength())));
    struct stat st {};
    // Rotation has to come before the open, which then creates a new file under the free name. A
    // file of exactly the limit is not rotated.
    if (copies > 0 && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ULONGLONG(st.st_size) > sizeLimit)
        RotateFiles(path, copies);
    // The new file is opened before the old one is closed, so a failure here leaves the current
    // log working.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (append ? 0 : O_TRUNC), 0644);
    if (fd < 0)
        return SystemErrorCode(errno);
    // Also drops this thread's letter, which lets RegisterThread below enter the new one.
    Close();
    m_fd = fd;
    m_ownsFd = true;
    m_encoding = Encoding::Legacy8Bit;
    m_path = path;
    m_writeError = 0;
    if (append) {
        // The guard ends with this block because RegisterThread takes the same mutex, and that
        // cannot be locked twice by one thread.
        std::lock_guard<std::mutex> guard(m_lock);
        WriteBytes("\r\n\r\n");
    }
    RegisterThread(letter);
    return 0;
}

HRESULT CLogMan::AttachFile(int fd, char letter, Encoding encoding)
{
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    // The descriptor stays the caller's: it is neither closed nor synced here.
    m_ownsFd = false;
    m_encoding = encoding;
    m_writeError = 0;
    RegisterThread(letter);
    return 0;
}

void CLogMan::RegisterThread(char letter)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Does not replace an existing entry: a thread keeps its first letter until Close is called on
    // that thread.
    m_letters.emplace(std::this_thread::get_id(), letter);
}

void CLogMan::Close()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_letters.erase(std::this_thread::get_id());
    }
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_ownsFd = false;
    m_path.Empty();
}

void CLogMan::Flush()
{
    if (m_fd >= 0 && m_writeError == 0 && m_ownsFd)
        ::fdatasync(m_fd);
}

std::string CLogMan::Encode(const CString& text) const
{
    std::u16string_view view(text.GetString(), size_t(text.GetLength()));
    if (m_encoding == Encoding::Utf8)
        return platform::Utf16ToUtf8(view);
    std::string bytes;
    platform::WideToLegacyBytes(view, bytes);
    return bytes;
}

std::string CLogMan::Prefix(int level)
{
    // Shown for threads that were never registered.
    char letter = '*';
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_letters.find(std::this_thread::get_id());
        if (found != m_letters.end())
            letter = found->second;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[64];
    // The year is shown as an offset from 2000, so 2024 appears as 24.
    if (m_milliseconds)
        std::snprintf(text, sizeof text, "[%c] %d-%02d-%02d %02d:%02d:%02d.%03d", letter, now.wYear - 2000, now.wMonth,
                      now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    else
        std::snprintf(text, sizeof text, "[%c] %d-%02d-%02d %02d:%02d:%02d", letter, now.wYear - 2000, now.wMonth,
                      now.wDay, now.wHour, now.wMinute, now.wSecond);
    return std::string(text) + LevelMarker(level);
}

// Callers hold the lock. A short write goes on with the rest and an interrupted one is repeated;
// any other failure is stored and ends the output.
void CLogMan::WriteBytes(const std::string& bytes)
{
    if (m_fd < 0 || m_writeError != 0)
        return;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t done = ::write(m_fd, data, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write that returns zero may leave errno unset, and a stored zero would count as no
            // error.
            m_writeError = errno ? errno : EIO;
            return;
        }
        data += done;
        left -= size_t(done);
    }
}

void CLogMan::WriteLine(const CString& text, int level, const char* sourceFile, int sourceLine, bool addSource,
                        bool endLine)
{
    if (m_fd < 0 || m_writeError != 0)
        return;
    std::u16string body = NormaliseLineEnds(std::u16string(text.GetString(), size_t(text.GetLength())));
    std::u16string first = body, rest;
    size_t lf = body.find(u'\n');
    if (lf != std::u16string::npos) {
        first = body.substr(0, lf);
        // The rest keeps its leading LF, so that each further line, the second included, starts
        // with the indent. LFs at the end are dropped, or they would give lines with only a
        // marker.
        rest = body.substr(lf);
        while (!rest.empty() && rest.back() == u'\n')
            rest.pop_back();
    }
    std::string prefix = Prefix(level);
    std::string entry = prefix + Encode(CString(first.c_str()));
    if (addSource) {
        // Lines up the source notes in one column, counted in encoded bytes; an entry that already
        // reaches it gets a separator instead.
        if (entry.size() < size_t(kSourceColumn))
            entry.append(size_t(kSourceColumn) - entry.size(), ' ');
        else
            entry += " - ";
        entry += "[" + BaseName(sourceFile) + ":" + std::to_string(sourceLine) + "]";
    }
    if (!rest.empty()) {
        // Puts the marker of further lines under that of the first: a prefix of 24 characters
        // gives 21 blanks and then the three of the marker.
        size_t width = prefix.size() >= 3 ? prefix.size() - 3 : 0;
        std::string indent = "\r\n" + std::string(width, ' ') + LevelMarker(level);
        std::string encoded = Encode(CString(rest.c_str()));
        for (char c : encoded) {
            if (c == '\n')
                entry += indent;
            else
                entry += c;
        }
    }
    if (endLine)
        entry += "\r\n";
    {
        // The whole entry goes out under one lock, so lines from several threads do not mix.
        std::lock_guard<std::mutex> guard(m_lock);
        WriteBytes(entry);
    }
    if (m_flushEachLine)
        Flush();
}

HRESULT CLogMan::LogError(HRESULT code, const CString& text, const CString& details, int level,
                          const char* sourceFile, int sourceLine, bool addSource, bool endLine)
{
    // Success with nothing to say writes no line; a zero code with a text is still logged.
    if (code == 0 && text.IsEmpty() && details.IsEmpty())
        return 0;
    CString line = FormatCode(code) + CString(u" ") + text;
    if (!details.IsEmpty())
        line += CString(u"\r\n") + details;
    WriteLine(line, level, sourceFile, sourceLine, addSource, endLine);
    // The code comes back unchanged, so a caller can log and return it in one statement.
    return code;
}

} // namespace pvra

// CLogMan (old revision): the log of the conversion and import libraries. An entry is
// "[letter] yy-mm-dd hh:mm:ss" + level marker + the text's first line, the source position
// "[file:line]" from column 152 when asked, then the text's further lines indented under the marker.
// Entries are 8-bit text: windows-1252 in the conversion library's own file, UTF-8 when the log
// writes into the main program's log file (that file is UTF-8 throughout).
// A write error silences the log until it is closed.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace pvra {

class CLogMan {
public:
    enum class Encoding { Legacy8Bit, Utf8 };
    static constexpr int kSourceColumn = 152;

    CLogMan() = default;
    ~CLogMan();
    CLogMan(const CLogMan&) = delete;
    CLogMan& operator=(const CLogMan&) = delete;

    // Opens (creating) the file; 0, 1 for an empty path, or 0x8007xxxx of the system error. A file
    // above sizeLimit bytes is first rotated into copies numbered 1..copies (0 copies: never).
    HRESULT OpenLogFile(const CString& path, char letter, bool append, int copies, ULONGLONG sizeLimit);
    // Writes into a descriptor another component opened; it is neither duplicated nor closed here.
    HRESULT AttachFile(int fd, char letter, Encoding encoding);
    bool IsOpen() const { return m_fd >= 0; }
    const CString& GetPath() const { return m_path; }

    void WriteLine(const CString& text, int level, const char* sourceFile, int sourceLine, bool addSource = true,
                   bool endLine = true);
    // "%#010x text" (+ CR LF + details); returns the code. Code 0 with empty texts writes nothing.
    HRESULT LogError(HRESULT code, const CString& text, const CString& details, int level, const char* sourceFile,
                     int sourceLine, bool addSource = true, bool endLine = true);
    // A thread keeps the first letter it was given.
    void RegisterThread(char letter);
    void Close();
    void Flush();

    // Rotates path into path1..pathN (N = copies), deleting the oldest.
    static void RotateFiles(const CString& path, int copies);

    bool m_flushEachLine = true;
    bool m_milliseconds = false;

private:
    std::string Encode(const CString& text) const;
    std::string Prefix(int level);
    void WriteBytes(const std::string& bytes);

    int m_fd = -1;
    bool m_ownsFd = false;
    Encoding m_encoding = Encoding::Legacy8Bit;
    CString m_path;
    int m_writeError = 0;
    std::mutex m_lock;
    std::map<std::thread::id, char> m_letters;
};

// The log of the library this code is linked into (each library holds its own copy).
CLogMan& AppLog();

// "%#010x" with 0 as "0x00000000" (the C library would print a bare 0).
CString FormatCode(HRESULT code);

} // namespace pvra

// Logs a code at error level with the source position and yields it.
#define PV_LOG_CODE(code) ::pvra::AppLog().LogError((code), CString(), CString(), 3, __FILE__, __LINE__)
#define PV_LOG_LEVEL(code, level) ::pvra::AppLog().LogError((code), CString(), CString(), (level), __FILE__, __LINE__)
#define PV_LOG_TEXT(text, level) ::pvra::AppLog().WriteLine((text), (level), __FILE__, __LINE__)

// CLogMan: a log file. Every line carries the writing thread's letter, a local time stamp, a level
// marker (0 " - " information, 1 " . " detail, 2 " W " warning, 3 " * " error), the text and, when
// asked, the source position "[file:line]" starting at character 152. Files are UTF-8 without a
// byte-order mark, lines end in CR LF, and a file above 102400 bytes is rotated into numbered copies
// when it is (re)opened. Any thread may write; a failed write silences the instance for good.
#pragma once

#include "core/LibraryExport.h"
#include "platform/files/CFile.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "platform/kernel/Sync.h"

#include <atomic>
#include <map>
#include <string>

class CDbStatus;
class COleDateTime;

class QRVN_CORE_EXPORT CLogMan : public CFile {
public:
    static constexpr ULONGLONG kRotateSize = 102400;

    CLogMan();
    ~CLogMan() override;

    // Opens (creating when missing) the log; 0 on success, 1 for an empty path, else
    // HRESULT_FROM_WIN32 of the system error. The letter marks the calling thread's lines. copies
    // (0 = never) numbered copies are kept when the file is above rotateSize bytes at opening.
    HRESULT OpenLogFile(const CString& path, char letter, BOOL append, int copies, ULONGLONG rotateSize = kRotateSize);
    // Reopens the application log, rotating it when it grew past the limit; TRUE when rotated.
    // When the file cannot be opened the log falls back to a fresh temporary file. A log open for
    // another path than the last one asked for is closed and the new path opened.
    BOOL OpenOrRotate(const CString& path, int copies, ULONGLONG rotateSize = kRotateSize);
    // Takes over a descriptor another component opened (a copy of it: the caller keeps its own) and
    // gives the calling thread the letter. Such a file is never rotated. 0 or the system error.
    HRESULT AttachHandle(HANDLE handle, char letter);
    // Enters or removes the calling thread's letter without opening or closing a file.
    void RegisterThreadLetter(char letter);
    void UnregisterThreadLetter();

    // The mirror receives a copy of every byte while m_mirrorEchoCount is above 0. Opens nest: each
    // OpenMirrorFile is matched by a CloseMirrorFile, and only the last close closes the file.
    HRESULT OpenMirrorFile(const CString& path, int copies);
    void CloseMirrorFile();
    void OpenOrRotateMirror(const CString& path, int copies);
    LONG GetMirrorOpenCount() const { return m_mirrorOpenCount.load(); }
    // The mirror's descriptor as a handle (INVALID_HANDLE_VALUE while closed), for the sync module.
    HANDLE GetMirrorHandle() const;
    // Shifts the numbered copies: x.log -> x.1.log -> ... -> x.N.log (the oldest is deleted).
    void RotateFiles(const CString& path, int copies);

    void Flush() override;
    void Close() override;

    // Writes one entry. sourceFile is the caller's __FILE__ (folders are dropped).
    void WriteLine(const CString& text, int level, const char* sourceFile, int sourceLine, BOOL addLocation = TRUE,
                   BOOL endLine = TRUE);
    // Writes "%#010x text" (+ CR LF + details) and returns the code, so callers log and return in one step.
    // Code 0 with empty texts writes nothing.
    HRESULT LogError(HRESULT code, const CString& text, const CString& details, int level, const char* sourceFile,
                     int sourceLine, BOOL addLocation = TRUE, BOOL endLine = TRUE);
    // Writes the text as it stands plus CR LF (no prefix, no position).
    void WriteRawLine(const char* text);
    // The lowest write steps: the text as UTF-8 (no line end), and bytes with an optional CR LF,
    // copied to the mirror while echoing. A failure is stored and silences the instance.
    void WriteUtf8(const CString& text);
    void WriteBytes(const char* text, BOOL addLineEnd);

    // "[letter] " + time stamp + level marker; '*' for a thread without a letter.
    CString FormatLinePrefix(int level);
    // Local time "yy-mm-dd hh:mm:ss", with ".mmm" when m_milliseconds is set.
    CString FormatTimestamp() const;

    // Flush after every line (profile value LogD); also a condition of LogItemText. An import thread
    // turns it off for its run while other threads write and read it.
    std::atomic<int> m_flushEachLine{1};
    // Item texts may appear in trace lines (profile value LogP); the other condition of LogItemText.
    int m_includeItemTexts = 1;
    // Time stamps carry milliseconds when non-zero.
    int m_milliseconds = 0;
    // Raised by the synchronization thread for the length of a run.
    std::atomic<LONG> m_mirrorEchoCount{0};

    // The cause of the failed write or flush that silenced the instance; 0 while writing works.
    int GetWriteError() const { return m_writeError.load(); }

private:
    HRESULT OpenWithRotation(CFile& file, const CString& path, int copies, BOOL append, ULONGLONG rotateSize);
    void StoreWriteError(const CFileException* e);
    // With the lock held: false when nothing may be written (closed, or silenced by a write error);
    // otherwise true with the file positioned at its end for a new entry.
    bool SeekToEndForEntry();
    void WriteToFiles(const char* bytes, size_t count);

    std::atomic<int> m_writeError{0};
    // Mutable so that const readers (GetMirrorHandle) can take it too.
    mutable CCriticalSection m_lock;
    std::atomic<LONG> m_mirrorOpenCount{0};
    CFile m_mirror;
    // Thread id -> letter; changed and read only under m_lock, as writers of any thread read it.
    std::map<DWORD, char> m_threadLetters;
    // The path OpenOrRotate was last asked for (the file open may be the fallback in its place).
    CString m_askedPath;
};

// The application's log (always present; closed until the program or a test opens it).
QRVN_CORE_EXPORT CLogMan* GetAppLog();

// "[%s:%d]" of the file name without folders and the line.
QRVN_CORE_EXPORT CString FormatSourceLocation(const char* sourceFile, int sourceLine);
// "%#010x" with lower-case digits; "0x00000000" for 0.
QRVN_CORE_EXPORT std::u16string FormatHex32(uint32_t value);
// "0x" and 16 lower-case hexadecimal digits.
QRVN_CORE_EXPORT std::u16string FormatHex64(uint64_t value);
// Narrow text written as an error line of the application log.
QRVN_CORE_EXPORT void LogErrorTextA(const char* text);
// The text when the log includes item texts (both flags set), else an empty text.
QRVN_CORE_EXPORT CString LogItemText(const CLogMan* log, const CString& text);

// Shorthands that fill in the source position.
#define QLOG_LINE(text, level) GetAppLog()->WriteLine((text), (level), __FILE__, __LINE__, TRUE, TRUE)
#define QLOG_ERROR(code, text) GetAppLog()->LogError((code), (text), CString(), 3, __FILE__, __LINE__, TRUE, TRUE)
// The calling thread's last system error, as the code of a logged error.
#define QLOG_SYSTEM_ERROR(text) \
    GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()), (text), CString(), 3, __FILE__, __LINE__, TRUE, TRUE)
#define QLOG_ERROR_DETAILS(code, text, details) \
    GetAppLog()->LogError((code), (text), (details), 3, __FILE__, __LINE__, TRUE, TRUE)

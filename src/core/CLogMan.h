// CLogMan: a log file. Every line carries the writing thread's letter, a local time stamp, a level
// marker (0 " - " information, 1 " . " detail, 2 " W " warning, 3 " * " error), the text and, when
// asked, the source position "[file:line]" starting at character 152. Files are UTF-8 without a
// byte-order mark, lines end in CR LF, and a file above 102400 bytes is rotated into numbered copies
// when it is (re)opened. Any thread may write; a failed write silences the instance for good.
#pragma once

#include "CFile.h"
#include "CStringT.h"
#include "Clock.h"
#include "Sync.h"

#include <atomic>
#include <map>
#include <string>

class CDbStatus;
class COleDateTime;

class CLogMan : public CFile {
public:
    static constexpr ULONGLONG kRotateSize = 102400;

    CLogMan();
    ~CLogMan() override;

    // Opens (creating when missing) the log; 0 on success, 1 for an empty path, else
    // HRESULT_FROM_WIN32 of the system error. The letter marks the calling thread's lines.
    HRESULT OpenLogFile(const CString& path, char letter, BOOL append, int copies);
    // Reopens the application log, rotating it when it grew past the limit; TRUE when rotated.
    BOOL OpenOrRotate(const CString& path, int copies);
    HRESULT OpenMirrorFile(const CString& path, int copies);
    void CloseMirrorFile();
    void OpenOrRotateMirror(const CString& path, int copies);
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
    void WriteRawLine(const char* text);
    void WriteUtf8(const CString& text);
    void WriteBytes(const char* text, BOOL addLineEnd);

    CString FormatLinePrefix(int level);
    CString FormatTimestamp() const;

    // Settings of the instance (see the member comments in the implementation).
    int m_flushEachLine = 1;
    int m_includeItemTexts = 1;
    int m_milliseconds = 0;
    std::atomic<LONG> m_mirrorEchoCount{0};

    int GetWriteError() const { return m_writeError; }

private:
    HRESULT OpenWithRotation(CFile& file, const CString& path, int copies, BOOL append);

    int m_writeError = 0;
    CCriticalSection m_lock;
    std::atomic<LONG> m_mirrorOpenCount{0};
    CFile m_mirror;
    std::map<DWORD, char> m_threadLetters;
};

// The application's log (always present; closed until the program or a test opens it).
CLogMan* GetAppLog();

// "[%s:%d]" of the file name without folders and the line.
CString FormatSourceLocation(const char* sourceFile, int sourceLine);
// "%#010x" with lower-case digits; "0x00000000" for 0.
std::u16string FormatHex32(uint32_t value);
// "0x" and 16 lower-case hexadecimal digits.
std::u16string FormatHex64(uint64_t value);
// Narrow text written as an error line of the application log.
void LogErrorTextA(const char* text);
// The text when the log includes item texts (both flags set), else an empty text.
CString LogItemText(const CLogMan* log, const CString& text);

// Shorthands that fill in the source position.
#define QLOG_LINE(text, level) GetAppLog()->WriteLine((text), (level), __FILE__, __LINE__, TRUE, TRUE)
#define QLOG_ERROR(code, text) GetAppLog()->LogError((code), (text), CString(), 3, __FILE__, __LINE__, TRUE, TRUE)
#define QLOG_ERROR_DETAILS(code, text, details) \
    GetAppLog()->LogError((code), (text), (details), 3, __FILE__, __LINE__, TRUE, TRUE)

// CFileCSV: the file through which comma-separated values are read and written, and the one place of
// the program's CSV dialect. Reading goes through a 2048-byte buffer; a failed read is never thrown:
// its cause is kept (GetLastReadError) and the data simply ends. A zero byte or unit reads as the end
// of the data, and once the end was reported every later read reports it again.
//
// The readers return their text in the caller's buffer (kFieldBufferChars bytes for ReadField,
// kFieldBufferUnits units for ReadFieldW and ReadLineW) when it fits, else in a block of their own,
// which the caller hands to FreeText with its buffer. Null means a larger block could not be had
// (memory); whatever was read of that field is lost, the file position is past it.
//
// Encoding codes are DetectFileEncoding's (PathHelpers.h): 2 UTF-16 big-endian and 3 little-endian
// read two bytes a unit; any other code reads one byte a unit, unconverted.
#pragma once

#include "exchange/csv/LibraryExport.h"
#include "platform/files/CFile.h"
#include "platform/base/PlatformTypes.h"

#include <cstdint>

class QRVN_CSV_EXPORT CFileCSV : public CFile {
public:
    static constexpr int kReadBufferSize = 2048;
    static constexpr int kFieldBufferChars = 2048;
    static constexpr int kFieldBufferUnits = 1024;
    // The longest field or line a reader keeps (bytes or units); the rest of it is read and dropped,
    // and WasCut says so. A file without a closing quote would otherwise be read whole into one field.
    static constexpr int kMaxFieldUnits = 4 << 20;
    // The legacy pages of 8-bit files: the OEM flag converts between them.
    static constexpr const char* kOemCharset = "ibm-437";
    static constexpr const char* kAnsiCharset = "windows-1252";

    CFileCSV() = default;
    ~CFileCSV() override;

    // Forgets what was buffered, then opens as CFile does.
    BOOL Open(const CString& path, UINT flags, CFileException* error = nullptr) override;

    // The next byte; 0 at the end of the data or when the read failed.
    BYTE GetByte();
    // The next unit of the encoding (see above); 0 at the end. A lone byte left at the end of a 16-bit
    // file is the end too.
    char16_t GetChar(int encoding);

    // One field of an 8-bit file. Both flags are set to 0 first; end of record is set at an LF (a CR
    // before it is dropped) and at the end of the data, end of file at the end of the data. A field
    // that begins with a double quote is quoted: two quotes stand for one and separators, CR and LF are
    // ordinary characters until a separator or LF directly follows an unpaired quote. With oem the
    // text is converted from the OEM page to the ANSI page (same length).
    char* ReadField(char separator, char* buffer, int& endOfRecord, int& endOfFile, BOOL oem);
    // The same over units of the encoding.
    char16_t* ReadFieldW(char16_t separator, char16_t* buffer, int& endOfRecord, int& endOfFile, int encoding);
    // One line: units up to LF (a CR before it is dropped) or the end of the data; no quoting.
    char16_t* ReadLineW(char16_t* buffer, int& endOfLine, int& endOfFile, int encoding);

    // Writes one field of 8-bit text (length in bytes) and its terminator (the separator, or CR LF
    // with endOfRecord) in one write. With "," as separator every non-empty field is quoted, with any
    // other only one that holds a comma, a double quote, a TAB or an LF; quotes are doubled. An empty
    // field is two quotes before a "," separator and nothing before CR LF. With oem the piece is
    // converted from the ANSI to the OEM page. Returns 1; write failures throw CFileException*.
    int WriteField(char separator, const char* text, int length, BOOL endOfRecord, BOOL oem);

    // Whether the text the last reader call returned was cut at kMaxFieldUnits.
    bool WasCut() const { return m_lastCut; }

    // The file-exception cause of the last read that failed; 0 until one fails.
    int GetLastReadError() const { return m_lastReadError; }
    // Whether the data ended at a zero byte or unit rather than at the end of the file (what follows
    // the zero was never read).
    bool IsEndedAtZero() const { return m_endedAtZero; }

    // Frees a text a reader returned, unless it is the caller's own buffer.
    template <class T>
    static void FreeText(T* text, const T* buffer)
    {
        if (text != buffer)
            delete[] text;
    }

private:
    // False at the end of the data (reported again on every later call); the raw form lets zero
    // bytes through, the other ends the data at one.
    bool NextRawByte(BYTE& value);
    bool NextByte(BYTE& value);
    bool NextUnit(int encoding, char16_t& value);

    int m_lastReadError = 0;
    int m_readCursor = 0;
    int m_bytesInBuffer = 0;
    bool m_atEnd = false;
    bool m_endedAtZero = false;
    bool m_lastCut = false;
    BYTE m_buffer[kReadBufferSize] = {};
};

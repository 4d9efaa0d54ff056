#include "exchange/csv/CFileCSV.h"

#include "core/log/CLogMan.h"
#include "platform/base/LegacyCodePage.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// The text of one field or line as it is read: in the caller's buffer while it fits, then in blocks of
// our own that double, so a long field costs a logarithmic number of copies. Units past
// CFileCSV::kMaxFieldUnits are dropped, and the text is marked cut.
template <class T>
class FieldText {
public:
    FieldText(T* buffer, int capacity, bool& cut) : m_buffer(buffer), m_data(buffer), m_capacity(capacity), m_cut(cut)
    {
        m_cut = false;
    }
    ~FieldText()
    {
        if (m_data != m_buffer)
            delete[] m_data;
    }
    FieldText(const FieldText&) = delete;
    FieldText& operator=(const FieldText&) = delete;

    // False when a larger block could not be had.
    bool Push(T ch)
    {
        if (m_length >= CFileCSV::kMaxFieldUnits) {
            m_cut = true;
            return true;
        }
        if (m_length + 1 >= m_capacity && !Grow())
            return false;
        m_data[m_length++] = ch;
        return true;
    }
    int Length() const { return m_length; }
    T Last() const { return m_length > 0 ? m_data[m_length - 1] : T(0); }
    // Drops the last units stored; a cut text keeps its end (what the reader would drop came later).
    void DropLast(int count)
    {
        if (!m_cut)
            m_length = m_length > count ? m_length - count : 0;
    }
    T* Data() { return m_data; }
    // Terminates the text and hands it (and the block, when it is ours) to the caller.
    T* Release()
    {
        m_data[m_length] = T(0);
        T* text = m_data;
        m_data = m_buffer;
        return text;
    }

private:
    bool Grow()
    {
        int capacity = m_capacity * 2;
        T* block = new (std::nothrow) T[size_t(capacity)];
        if (!block) {
            QLOG_ERROR(HRESULT(ERROR_OUTOFMEMORY), CString(u"CSV field block"));
            return false;
        }
        std::memcpy(block, m_data, size_t(m_length) * sizeof(T));
        if (m_data != m_buffer)
            delete[] m_data;
        m_data = block;
        m_capacity = capacity;
        return true;
    }

    T* m_buffer;
    T* m_data;
    int m_capacity;
    int m_length = 0;
    bool& m_cut;
};

// Converts 8-bit text in place between two single-byte pages (the length stays).
void RecodeInPlace(char* text, int length, const char* from, const char* to)
{
    if (length <= 0)
        return;
    std::u16string wide = platform::LegacyBytesToWide(std::string_view(text, size_t(length)), from);
    std::string bytes;
    platform::WideToLegacyBytes(wide, bytes, to);
    if (int(bytes.size()) == length)
        std::memcpy(text, bytes.data(), bytes.size());
}

// Reads one field with the dialect's quoting; next(ch) gives false at the end of the data.
template <class T, class Next>
T* ReadQuotedField(T separator, T* buffer, int capacity, int& endOfRecord, int& endOfFile, bool& cut, Next next)
{
    constexpr T kQuote = T('"'), kCr = T('\r'), kLf = T('\n');
    endOfRecord = 0;
    endOfFile = 0;
    FieldText<T> text(buffer, capacity, cut);
    T ch = 0;
    if (!next(ch)) {
        endOfRecord = endOfFile = 1;
        return text.Release();
    }
    if (ch == separator)
        return text.Release();
    if (ch == kLf) {
        endOfRecord = 1;
        return text.Release();
    }
    const bool quoted = ch == kQuote;
    if (!quoted && !text.Push(ch))
        return nullptr;
    // Whether the last stored character is a quote still waiting for its pair, and whether the last
    // two are such a quote and a CR.
    bool unpaired = false, crAfterUnpaired = false;
    for (;;) {
        if (!next(ch)) {
            endOfRecord = endOfFile = 1;
            if (unpaired)
                text.DropLast(1);
            return text.Release();
        }
        if (!quoted) {
            if (ch == kLf) {
                endOfRecord = 1;
                if (text.Last() == kCr)
                    text.DropLast(1);
                return text.Release();
            }
            if (ch == separator)
                return text.Release();
            if (!text.Push(ch))
                return nullptr;
            continue;
        }
        if (ch == kLf && (unpaired || crAfterUnpaired)) {
            endOfRecord = 1;
            text.DropLast(unpaired ? 1 : 2);
            return text.Release();
        }
        if (ch == separator && unpaired) {
            text.DropLast(1);
            return text.Release();
        }
        if (ch == kQuote && unpaired) {
            unpaired = false;  // two quotes make one: the stored one stays as the character
            crAfterUnpaired = false;
            continue;
        }
        if (!text.Push(ch))
            return nullptr;
        crAfterUnpaired = ch == kCr && unpaired;
        unpaired = ch == kQuote;
    }
}

} // namespace

CFileCSV::~CFileCSV() = default;

BOOL CFileCSV::Open(const CString& path, UINT flags, CFileException* error)
{
    m_readCursor = 0;
    m_bytesInBuffer = 0;
    m_atEnd = false;
    m_endedAtZero = false;
    return CFile::Open(path, flags, error);
}

bool CFileCSV::NextRawByte(BYTE& value)
{
    if (m_atEnd)
        return false;
    if (m_readCursor >= m_bytesInBuffer) {
        UINT count = 0;
        try {
            count = Read(m_buffer, kReadBufferSize);
        } catch (CFileException* e) {
            m_lastReadError = e->m_cause;
            e->Delete();
            count = 0;
        }
        m_readCursor = 0;
        m_bytesInBuffer = int(count);
        if (count == 0) {
            m_atEnd = true;
            return false;
        }
    }
    value = m_buffer[m_readCursor++];
    return true;
}

bool CFileCSV::NextByte(BYTE& value)
{
    if (!NextRawByte(value))
        return false;
    if (value == 0) {
        m_atEnd = true;
        m_endedAtZero = true;
        return false;
    }
    return true;
}

bool CFileCSV::NextUnit(int encoding, char16_t& value)
{
    if (encoding != 2 && encoding != 3) {
        BYTE single = 0;
        if (!NextByte(single))
            return false;
        value = single;
        return true;
    }
    // A zero byte is half of a unit here: only a zero unit ends 16-bit data.
    BYTE first = 0, second = 0;
    if (!NextRawByte(first) || !NextRawByte(second))
        return false;
    value = encoding == 2 ? char16_t((first << 8) | second) : char16_t((second << 8) | first);
    if (value == 0) {
        m_atEnd = true;
        m_endedAtZero = true;
        return false;
    }
    return true;
}

BYTE CFileCSV::GetByte()
{
    BYTE value = 0;
    return NextByte(value) ? value : 0;
}

char16_t CFileCSV::GetChar(int encoding)
{
    char16_t value = 0;
    return NextUnit(encoding, value) ? value : 0;
}

char* CFileCSV::ReadField(char separator, char* buffer, int& endOfRecord, int& endOfFile, BOOL oem)
{
    char* text = ReadQuotedField<char>(separator, buffer, kFieldBufferChars, endOfRecord, endOfFile, m_lastCut,
                                       [this](char& ch) {
        BYTE value = 0;
        if (!NextByte(value))
            return false;
        ch = char(value);
        return true;
    });
    if (text && oem)
        RecodeInPlace(text, int(std::strlen(text)), kOemCharset, kAnsiCharset);
    return text;
}

char16_t* CFileCSV::ReadFieldW(char16_t separator, char16_t* buffer, int& endOfRecord, int& endOfFile, int encoding)
{
    return ReadQuotedField<char16_t>(separator, buffer, kFieldBufferUnits, endOfRecord, endOfFile, m_lastCut,
                                     [this, encoding](char16_t& ch) { return NextUnit(encoding, ch); });
}

char16_t* CFileCSV::ReadLineW(char16_t* buffer, int& endOfLine, int& endOfFile, int encoding)
{
    endOfLine = 0;
    endOfFile = 0;
    FieldText<char16_t> text(buffer, kFieldBufferUnits, m_lastCut);
    char16_t ch = 0;
    for (;;) {
        if (!NextUnit(encoding, ch)) {
            endOfLine = endOfFile = 1;
            return text.Release();
        }
        if (ch == u'\n') {
            endOfLine = 1;
            if (text.Last() == u'\r')
                text.DropLast(1);
            return text.Release();
        }
        if (!text.Push(ch))
            return nullptr;
    }
}

int CFileCSV::WriteField(char separator, const char* text, int length, BOOL endOfRecord, BOOL oem)
{
    std::string piece;
    if (length <= 0 || !text) {
        if (endOfRecord)
            piece = "\r\n";
        else if (separator == ',')
            piece = "\"\",";
        else
            piece.assign(1, separator);
    } else {
        std::string_view value(text, size_t(length));
        bool quote = separator == ',' || value.find_first_of(",\"\t\n") != std::string_view::npos;
        if (quote) {
            piece.reserve(value.size() + 4);
            piece += '"';
            for (char ch : value) {
                if (ch == '"')
                    piece += '"';
                piece += ch;
            }
            piece += '"';
        } else {
            piece.assign(value);
        }
        if (endOfRecord)
            piece += "\r\n";
        else
            piece += separator;
    }
    if (oem)
        RecodeInPlace(piece.data(), int(piece.size()), kAnsiCharset, kOemCharset);
    Write(piece.data(), UINT(piece.size()));
    return 1;
}

/*
 * Turns a database identity record into enciphered Base64 text and back, and checks a decoded
 * record against the program's schema version and the file's creation time. Building writes the
 * fields as bytes, enciphers them with Twofish and encodes the result; parsing undoes these steps
 * in reverse. The bytes carry no field names, so the writing and reading functions must keep the
 * same field order. Restamping parses a text, changes the creation time and builds it again.
 * Failures are logged where they are found and come back as result codes.
 */
#include "db/DatabaseIdentity.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/Base64.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/crypto/CryptoHelpers.h"
#include "platform/base/MemoryBoundary.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Marks a correctly deciphered record ("QVID" in its bytes).
constexpr DWORD kIdentityTag = 0x44495651;
constexpr size_t kReservedBlockSize = 256;
// As a length byte this announces a wider length, so the one-byte form ends at 254.
constexpr BYTE kLongLength = 0xFF;
// In place of a 16-bit length this says that the text is stored as UTF-16 units; the real length
// follows.
constexpr WORD kUnicodeTag = 0xFFFE;
constexpr WORD kLongerLength = 0xFFFF;

// The key is the MD5 digest of the configured text, by default of the program's own text; that one is
// put together at run time so it does not stand in the program file as one piece.
bool MakeIdentityKey(BYTE key[kMd5Size])
{
    std::string text(GetCoreOptions()->databaseIdentityKeyText.GetString());
    if (text.empty()) {
        const char* const pieces[] = {"qrvn", ".dbinfo", ".record", ".v1"};
        for (const char* piece : pieces)
            text += piece;
    }
    const bool made = CalcMd5Digest(key, text.data(), text.size());
    // The text is key material like the digest made from it, so it is wiped whether or not the
    // digest succeeded.
    SecureWipe(text.data(), text.size());
    return made;
}

// Enciphers or deciphers whole 16-byte blocks in place; false when the key or the cipher fails.
bool RunIdentityCipher(std::vector<BYTE>& bytes, bool encipher)
{
    BYTE key[kMd5Size] = {};
    TwofishContext* context = nullptr;
    bool done = MakeIdentityKey(key) && CreateTwofishContext(&context, key) == 1;
    // The context has taken over the key by now, so the local copy is wiped before any result is
    // looked at.
    SecureWipe(key, sizeof key);
    if (done)
        done = encipher ? TwofishEncrypt(context, bytes.data(), bytes.size(), bytes.data())
                        : TwofishDecrypt(context, bytes.data(), bytes.size(), bytes.data());
    FreeTwofishContext(context);
    return done;
}

// Keeps the first count units, one fewer when that would split a surrogate pair.
CString CutUnits(const CString& text, int count)
{
    if (text.GetLength() <= count)
        return text;
    // With count 10 and a high surrogate at index 9, its partner would be cut off, so 9 units are
    // kept.
    if (count > 0 && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF)
        --count;
    return text.Left(count);
}

// Appends values to one growing byte vector. Integers go out low byte first whatever the machine's
// own order, while a date is copied as it lies in memory.
class RecordWriter {
public:
    void Dword(DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(BYTE(value >> (8 * i)));
    }
    void Word(WORD value)
    {
        m_bytes.push_back(BYTE(value));
        m_bytes.push_back(BYTE(value >> 8));
    }
    void Date(DATE value)
    {
        BYTE raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof raw);
    }
    // The length counts UTF-8 bytes, not units. 10 bytes are announced by 0A, 300 by FF 2C 01, and
    // 70000 by FF FF FF 70 11 01 00.
    void Text(const CString& text)
    {
        const CStringA utf8(text);
        const size_t count = size_t(utf8.GetLength());
        if (count < kLongLength) {
            m_bytes.push_back(BYTE(count));
        } else {
            m_bytes.push_back(kLongLength);
            // A length of 65534 would read back as the Unicode tag, so it already takes the 32-bit
            // form.
            if (count < kUnicodeTag) {
                Word(WORD(count));
            } else {
                Word(kLongerLength);
                Dword(DWORD(count));
            }
        }
        m_bytes.insert(m_bytes.end(), utf8.GetString(), utf8.GetString() + count);
    }
    void Zeros(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    // The cipher takes whole blocks: 300 bytes grow to 304, and a full last block gets nothing
    // added. The padding's size is not stored, as reading stops after the reserved block.
    void PadToBlock()
    {
        while (m_bytes.size() % kCipherBlockSize != 0)
            m_bytes.push_back(0);
    }
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Walks through a byte vector it does not own, so the vector must outlive the reader and stay
// unchanged. Each step checks the bytes left before it reads, and reports false when there are too
// few.
class RecordReader {
public:
    explicit RecordReader(const std::vector<BYTE>& bytes) : m_next(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    bool Dword(DWORD& value)
    {
        if (!Has(4))
            return false;
        value = DWORD(m_next[0]) | DWORD(m_next[1]) << 8 | DWORD(m_next[2]) << 16 | DWORD(m_next[3]) << 24;
        m_next += 4;
        return true;
    }
    bool Word(WORD& value)
    {
        if (!Has(2))
            return false;
        value = WORD(m_next[0] | m_next[1] << 8);
        m_next += 2;
        return true;
    }
    bool Date(DATE& value)
    {
        if (!Has(sizeof value))
            return false;
        std::memcpy(&value, m_next, sizeof value);
        m_next += sizeof value;
        return true;
    }
    bool Skip(size_t count)
    {
        if (!Has(count))
            return false;
        m_next += count;
        return true;
    }
    // Either form of the framework's archive strings.
    bool Text(CString& text)
    {
        bool unicode = false;
        size_t count = 0;
        if (!Length(count, unicode))
            return false;
        if (unicode) {
            // The count comes from the data and may be huge. Halving the bytes left, rather than
            // doubling the count, cannot overflow, and it bounds the allocation below.
            if (count > size_t(m_end - m_next) / 2)
                return false;
            std::u16string units(count, u'\0');
            for (size_t i = 0; i < count; ++i)
                units[i] = char16_t(m_next[2 * i] | m_next[2 * i + 1] << 8);
            m_next += 2 * count;
            text = CString(units.c_str(), int(count));
            return true;
        }
        if (!Has(count))
            return false;
        text = CString(CStringA(reinterpret_cast<const char*>(m_next), int(count)));
        m_next += count;
        return true;
    }

private:
    // Compares sizes instead of forming m_next + count, which could lie beyond the buffer.
    bool Has(size_t count) const { return size_t(m_end - m_next) >= count; }
    bool Length(size_t& count, bool& unicode)
    {
        if (!Has(1))
            return false;
        const BYTE first = *m_next++;
        if (first < kLongLength) {
            count = first;
            return true;
        }
        WORD word = 0;
        if (!Word(word))
            return false;
        // The tag is honoured once, which limits the recursion to one level. FF FE FF 05 means 5
        // units; a second FFFE is taken as the length 65534.
        if (word == kUnicodeTag && !unicode) {
            unicode = true;
            return Length(count, unicode);
        }
        if (word < kLongerLength) {
            count = word;
            return true;
        }
        DWORD dword = 0;
        if (!Dword(dword))
            return false;
        count = dword;
        return true;
    }

    const BYTE* m_next;
    const BYTE* m_end;
};

HRESULT LogIdentityError(HRESULT code, const CString& text, const char* sourceFile, int sourceLine)
{
    return GetAppLog()->LogError(code, text, CString(), 3, sourceFile, sourceLine);
}

// The caller's text is assigned last, so a failed cipher or an unsuitable length leaves it as it
// was.
HRESULT EncodeRecord(const DbIdentityRecord& record, CString& text)
{
    std::vector<BYTE> bytes = WriteDatabaseIdentityBytes(record);
    if (!RunIdentityCipher(bytes, true))
        return LogIdentityError(QRVN_E_ENCIPHER_FAILED, u"Database identity record: cipher", __FILE__, __LINE__);
    const std::string encoded = Base64EncodeToString(bytes.data(), bytes.size());
    if (encoded.empty() || encoded.size() > size_t(kDbIdentityMaxTextLength))
        return LogIdentityError(QRVN_E_OUT_OF_RESOURCES, u"Database identity record: text length", __FILE__, __LINE__);
    text = CString(encoded.c_str());
    return 0;
}

HRESULT DecodeRecord(const CString& text, DbIdentityRecord& record)
{
    std::vector<BYTE> bytes;
    if (FAILED(Base64DecodeToBytes(std::string(CStringA(text).GetString()), bytes)) || bytes.empty())
        return LogIdentityError(QRVN_E_INTERNAL, u"Database identity record: not Base64", __FILE__, __LINE__);
    // Deciphering with a different key need not fail here; it yields meaningless bytes, which the
    // tag check in ReadDatabaseIdentityBytes then refuses.
    if (!RunIdentityCipher(bytes, false))
        return LogIdentityError(QRVN_E_DECIPHER_FAILED, u"Database identity record: cipher", __FILE__, __LINE__);
    return ReadDatabaseIdentityBytes(bytes, record);
}

} // namespace

// The order of these calls is the stored layout. Padding comes last because it depends on the size
// of all that precedes it.
std::vector<BYTE> WriteDatabaseIdentityBytes(const DbIdentityRecord& record)
{
    RecordWriter writer;
    writer.Dword(kIdentityTag);
    writer.Dword(record.format);
    writer.Dword(record.version);
    writer.Dword(record.created.dwLowDateTime);
    writer.Dword(record.created.dwHighDateTime);
    writer.Text(CutUnits(record.creator, kDbIdentityCreatorLength));
    writer.Text(record.reservedText1);
    writer.Date(record.reservedDate1);
    writer.Date(record.reservedDate2);
    writer.Text(CutUnits(record.reservedText2, kDbIdentityReservedTextLength));
    writer.Dword(record.closingVersion);
    writer.Zeros(kReservedBlockSize);
    writer.PadToBlock();
    // Bytes() returns a reference, so without the move the whole vector would be copied.
    return std::move(writer.Bytes());
}

// Fills the record field by field as it reads, so after an error it may hold a mixture of new and
// old values. Callers should use it only on success.
HRESULT ReadDatabaseIdentityBytes(const std::vector<BYTE>& bytes, DbIdentityRecord& record)
{
    RecordReader reader(bytes);
    DWORD tag = 0;
    // Tested before anything else, so that bytes from a wrong key are not taken for lengths and
    // texts.
    if (!reader.Dword(tag) || tag != kIdentityTag)
        return LogIdentityError(QRVN_E_INTERNAL, u"Database identity record: wrong tag", __FILE__, __LINE__);
    if (!reader.Dword(record.format) || record.format != kDbIdentityFormat)
        return LogIdentityError(QRVN_E_INTERNAL,
                                CString(u"Database identity record: format ") + FormatHex32(record.format).c_str(),
                                __FILE__, __LINE__);
    // The chain stops at the first field that does not fit. The reserved block is skipped unread,
    // but it must be there in full.
    if (!reader.Dword(record.version) || !reader.Dword(record.created.dwLowDateTime) ||
        !reader.Dword(record.created.dwHighDateTime) || !reader.Text(record.creator) ||
        !reader.Text(record.reservedText1) || !reader.Date(record.reservedDate1) ||
        !reader.Date(record.reservedDate2) ||
        !reader.Text(record.reservedText2) || !reader.Dword(record.closingVersion) || !reader.Skip(kReservedBlockSize))
        return LogIdentityError(QRVN_E_INTERNAL, u"Database identity record cut short", __FILE__, __LINE__);
    return 0;
}

HRESULT BuildDatabaseIdentityText(const DbIdentityRecord& record, CString& text)
{
    HRESULT hr = S_OK;
    // The lambda stores the outcome in hr; the call's own result tells whether it finished without
    // running out of memory.
    if (RunUnlessOutOfMemory([&] { hr = EncodeRecord(record, text); }))
        return hr;
    return LogIdentityError(QRVN_E_OUT_OF_MEMORY, CString(), __FILE__, __LINE__);
}

HRESULT ParseDatabaseIdentityText(const CString& text, DbIdentityRecord& record)
{
    HRESULT hr = S_OK;
    if (RunUnlessOutOfMemory([&] { hr = DecodeRecord(text, record); }))
        return hr;
    return LogIdentityError(QRVN_E_OUT_OF_MEMORY, CString(), __FILE__, __LINE__);
}

// The text is both input and output. It is replaced only when parsing and building have both
// succeeded, and fields other than the creation time are carried over.
HRESULT RestampDatabaseIdentityText(CString& text, DWORD createdLow, DWORD createdHigh)
{
    DbIdentityRecord record;
    HRESULT hr = ParseDatabaseIdentityText(text, record);
    if (FAILED(hr))
        return hr;
    record.created.dwLowDateTime = createdLow;
    record.created.dwHighDateTime = createdHigh;
    CString restamped;
    hr = BuildDatabaseIdentityText(record, restamped);
    if (SUCCEEDED(hr))
        text = restamped;
    return hr;
}

// The checks run from the general to the particular, and the first mismatch decides the code:
// schema version, closing version, then creation time.
HRESULT CheckDatabaseIdentity(const DbIdentityRecord& record, const FILETIME& fileCreated)
{
    CString details;
    if (record.version != kDbSchemaVersion) {
        HRESULT code = QRVN_E_DB_VERSION_NEWER;
        // A lower version is older whatever its bits. Among higher ones, those with all bits of
        // the upgrade mark set count as an unfinished upgrade, and the rest as newer.
        if (record.version < kDbSchemaVersion)
            code = QRVN_E_DB_VERSION_OLDER;
        else if ((record.version & kDbUpgradeMark) == kDbUpgradeMark)
            code = QRVN_E_DB_UPGRADE_UNFINISHED;
        details.Format(u"%#010x,%#010x", record.version, kDbSchemaVersion);
        return GetAppLog()->LogError(code, CString(), details, 3, __FILE__, __LINE__);
    }
    // The version has matched by now, so a different closing version means that the record
    // disagrees with itself.
    if (record.closingVersion != kDbSchemaVersion) {
        details.Format(u"%#010x,%#010x", record.closingVersion, kDbSchemaVersion);
        return GetAppLog()->LogError(QRVN_E_DB_INTEGRITY, CString(), details, 3, __FILE__, __LINE__);
    }
    // Both halves must match exactly, with no tolerance, so a file with a new creation time needs
    // its text restamped to pass.
    if (record.created.dwLowDateTime != fileCreated.dwLowDateTime ||
        record.created.dwHighDateTime != fileCreated.dwHighDateTime)
        return GetAppLog()->LogError(QRVN_E_DB_INTEGRITY, u"Creation time differs", CString(), 3, __FILE__, __LINE__);
    return 0;
}

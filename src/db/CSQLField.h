// CSQLField: one parameter or result column of a statement: its column id, its type, and the buffer
// the client library reads the value from or writes it into. Fixed-size values live in the field
// itself; texts and byte strings in a buffer the field owns: inside the field when they are short (the
// names, users and zone texts of an item's row), else on the heap.
#pragma once

#include "db/DbClientTypes.h"
#include "db/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstdint>
#include <ibase.h>
#include <vector>

// The kinds of values a field holds.
enum SQLFieldType : int {
    SQLF_TIMESTAMP = 1, // the client's ISC_TIMESTAMP
    SQLF_SHORT = 2,
    SQLF_LONG = 3,
    SQLF_VARTEXT = 4,   // UTF-8; a column carries the engine's 16-bit byte count first
    SQLF_FIXEDTEXT = 5, // UTF-8, blank-padded by the engine
    SQLF_DOUBLE = 6,
    SQLF_BLOBID = 7,    // the client's 8-byte blob id
    SQLF_INT64 = 8,
    SQLF_OCTETS = 9,    // input bytes as they are, sent as text of the OCTETS character set
};

class QRVN_DB_EXPORT CSQLField {
public:
    CSQLField(int columnId, int type);
    ~CSQLField();
    CSQLField(const CSQLField&) = delete;
    CSQLField& operator=(const CSQLField&) = delete;
    // The container keeps its fields in one array that may grow: a moved field points at its own
    // value or inline buffer, not at the old place's.
    CSQLField(CSQLField&& other) noexcept;
    CSQLField& operator=(CSQLField&&) = delete;

    // Stores a value: unless it is null, a text field whose buffer is smaller than length gets a new
    // buffer of exactly that length, and the bytes are copied in (fixed-size types: into the inline
    // value, at most 8 bytes). A null value keeps the old bytes.
    void SetValue(const void* bytes, int length, int isNull);
    // Gives a text field an owned zero-filled buffer of the given size.
    void AllocBuffer(int length);
    // A buffer of at least length bytes for the caller to fill (contents undefined), kept when the
    // current one is large enough; a value that is written in place (a text converted into it) needs
    // no copy of its own first. Clears the null flag.
    char* WritableBuffer(int length);
    // A text parameter given as null owns no buffer.
    void FreeBuffer();

    bool IsText() const { return m_type == SQLF_VARTEXT || m_type == SQLF_FIXEDTEXT; }
    // Texts and byte strings keep their value in the owned buffer.
    bool HasBuffer() const { return IsText() || m_type == SQLF_OCTETS; }
    int16_t AsShort() const { return m_value.s; }
    int32_t AsLong() const { return m_value.l; }
    int64_t AsInt64() const { return m_value.i64; }
    double AsDouble() const { return m_value.d; }
    const ISC_TIMESTAMP& AsTimestamp() const { return m_value.ts; }
    DbBlobId* AsBlobId() { return &m_value.quad; }

    int m_columnId;
    int m_type;
    union {
        int16_t s;
        int32_t l;
        int64_t i64;
        double d;
        ISC_TIMESTAMP ts;
        DbBlobId quad;
        unsigned char bytes[8];
    } m_value{};
    void* m_data;         // &m_value, or the owned text buffer (null for a null text parameter)
    int m_bufferLength;   // bytes at m_data
    int m_lengthChars = 0; // declared length of a text; the byte count of SQLF_OCTETS
    int m_isNull = 0;
    int m_index = -1; // the field's place in its container, so a row loop's lookups need no search

private:
    // Buffers up to this size live inside the field: a GUID text with its terminator fits.
    static constexpr int kInlineBytes = 48;
    // Points m_data at a buffer of length bytes (inline or on the heap), its old contents undefined.
    void PlaceBuffer(int length);
    char m_inline[kInlineBytes];
    std::vector<char> m_buffer;
};

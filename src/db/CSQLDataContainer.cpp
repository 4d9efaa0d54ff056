#include "db/CSQLDataContainer.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CSQLField.h"
#include "db/ColumnIds.h"
#include "db/DbRowDescriptor.h"
#include "platform/base/Exceptions.h"
#include "db/IscTimestamp.h"
#include "core/text/StringConversions.h"
#include "platform/base/Utf8Encoding.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The descriptor type a field is bound as (without the nullable bit); 0 for an unknown field type.
int DescriptorType(int fieldType, int input)
{
    switch (fieldType) {
    case SQLF_TIMESTAMP: return SQL_TIMESTAMP;
    case SQLF_SHORT: return SQL_SHORT;
    case SQLF_LONG: return SQL_LONG;
    case SQLF_VARTEXT: return input ? SQL_TEXT : SQL_VARYING;
    case SQLF_FIXEDTEXT: return SQL_TEXT;
    case SQLF_DOUBLE: return SQL_DOUBLE;
    case SQLF_BLOBID: return SQL_BLOB;
    case SQLF_INT64: return SQL_INT64;
    case SQLF_OCTETS: return input ? SQL_TEXT : SQL_VARYING;
    default: return 0;
    }
}

int FixedLength(int fieldType)
{
    switch (fieldType) {
    case SQLF_SHORT: return 2;
    case SQLF_LONG: return 4;
    default: return 8;
    }
}

// Fields an empty container makes room for at its first one: an item writer's whole parameter list
// (an event's insert binds 30), so the array is not moved while the list is built.
constexpr size_t kFirstFieldRoom = 32;

// The longest text a descriptor entry can describe.
constexpr int kMaxTextBytes = 32765;
// The character set whose texts are bytes without conversion.
constexpr ISC_SHORT kCharsetOctets = 1;

// Room for UTF-8 bytes in a result text buffer: a variable text keeps its 16-bit count in front and
// both forms keep a terminator behind.
int TextCapacity(const CSQLField& field)
{
    const int overhead = field.m_type == SQLF_VARTEXT ? 3 : 1;
    const int room = field.m_bufferLength > overhead ? field.m_bufferLength - overhead : 0;
    return std::min(room, kMaxTextBytes);
}

// The bytes a result entry needs at its data pointer.
int EntryBytes(const XSQLVAR& entry)
{
    return (entry.sqltype & ~1) == SQL_VARYING ? entry.sqllen + 2 : entry.sqllen;
}

// Most texts a write sends (names, users, zone names, UID texts) are plain ASCII, whose UTF-8 form is one
// byte a unit: copied with a terminator into out (room for one byte a unit and the terminator) in one
// pass. False, out's contents undefined, at the first unit that is not ASCII.
bool CopyAsciiUnits(std::u16string_view units, char* out)
{
    for (const char16_t unit : units) {
        if (unit >= 0x80)
            return false;
        *out++ = char(unit);
    }
    *out = 0;
    return true;
}

// At most maxUnits UTF-16 units, never ending in the first half of a surrogate pair.
std::u16string_view CutToUnits(const CString& text, int maxUnits)
{
    const std::u16string_view units(text.GetString(), size_t(text.GetLength()));
    if (maxUnits < 0)
        maxUnits = 0;
    if (units.size() <= size_t(maxUnits))
        return units;
    size_t cut = size_t(maxUnits);
    if (cut > 0 && units[cut - 1] >= 0xD800 && units[cut - 1] <= 0xDBFF)
        --cut;
    return units.substr(0, cut);
}

int ZeroTerminatedLength(const CSQLField& field)
{
    if (field.m_data == nullptr || field.m_bufferLength <= 0)
        return 0;
    const void* end = std::memchr(field.m_data, 0, size_t(field.m_bufferLength));
    return end ? int(static_cast<const char*>(end) - static_cast<const char*>(field.m_data)) : field.m_bufferLength;
}

// Bytes sent for a text parameter. A fixed text declared with one character always sends at least
// one byte (an empty text sends its terminator); otherwise the whole UTF-8 form is sent, since the
// text was already cut to its declared length in characters and cutting bytes could split one.
int InputTextLength(const CSQLField& field)
{
    if (field.m_isNull)
        return 0;
    const int bytes = ZeroTerminatedLength(field);
    if (field.m_type == SQLF_FIXEDTEXT && field.m_lengthChars == 1 && bytes == 0)
        return 1;
    return bytes;
}

// A descriptor entry as a zeroed one reads: no type, value or indicator, empty names.
void ClearEntry(XSQLVAR& entry)
{
    entry.sqltype = 0;
    entry.sqlscale = 0;
    entry.sqlsubtype = 0;
    entry.sqllen = 0;
    entry.sqldata = nullptr;
    entry.sqlind = nullptr;
    entry.sqlname_length = 0;
    entry.sqlname[0] = 0;
    entry.relname_length = 0;
    entry.relname[0] = 0;
    entry.ownname_length = 0;
    entry.ownname[0] = 0;
    entry.aliasname_length = 0;
    entry.aliasname[0] = 0;
}

// Points a descriptor entry at its field and the field's indicator, as BindSQLDA says; false (logged) for
// a field that cannot be bound.
bool BindEntry(const CSQLDataContainer& container, int input, int setTypes, CSQLField& field, XSQLVAR& entry,
               short& indicator)
{
    const int type = DescriptorType(field.m_type, input);
    if (type == 0) {
        GetAppLog()->LogError(QRVN_E_INVALID_DATA, CString(), CString(), 3, __FILE__, __LINE__);
        return false;
    }
    const bool isNull = input && field.m_isNull;
    if (setTypes) {
        entry.sqltype = ISC_SHORT(type + ((!input || isNull) ? 1 : 0));
        // A result text is offered the whole buffer: its declared length in characters may take up
        // to four bytes each in UTF-8.
        entry.sqllen = ISC_SHORT(field.IsText() ? TextCapacity(field) : FixedLength(field.m_type));
    }
    if (field.m_type == SQLF_OCTETS) {
        if (field.m_lengthChars > kMaxTextBytes) {
            GetAppLog()->LogError(QRVN_E_INVALID_DATA, u"Byte parameter too long",
                                  CString(container.GetColumnName(field.m_columnId)), 3, __FILE__, __LINE__);
            return false;
        }
        if (input) {
            entry.sqltype = ISC_SHORT(isNull ? SQL_TEXT + 1 : SQL_TEXT);
            entry.sqllen = ISC_SHORT(isNull ? 0 : field.m_lengthChars);
        } else {
            entry.sqltype = SQL_VARYING + 1;
            entry.sqllen = ISC_SHORT(field.m_lengthChars);
        }
        entry.sqlsubtype = kCharsetOctets;
    } else if (input && field.IsText()) {
        // Cutting the bytes would lose text silently: a text too long to describe is refused.
        const int length = InputTextLength(field);
        if (length > kMaxTextBytes) {
            GetAppLog()->LogError(QRVN_E_INVALID_DATA, u"Text parameter too long",
                                  CString(container.GetColumnName(field.m_columnId)), 3, __FILE__, __LINE__);
            return false;
        }
        entry.sqltype = ISC_SHORT(isNull ? SQL_TEXT + 1 : SQL_TEXT);
        entry.sqllen = ISC_SHORT(length);
    } else if (!input && field.IsText()) {
        // A described length beyond the buffer would let the engine write past it.
        if (entry.sqllen > TextCapacity(field))
            entry.sqllen = ISC_SHORT(TextCapacity(field));
    } else if (!input && EntryBytes(entry) > field.m_bufferLength) {
        GetAppLog()->LogError(QRVN_E_INVALID_DATA, u"Column type does not fit its field", CString(container.GetColumnName(field.m_columnId)),
                              3, __FILE__, __LINE__);
        return false;
    }
    entry.sqldata = static_cast<ISC_SCHAR*>(field.m_data);
    entry.sqlind = &indicator;
    indicator = isNull ? -1 : 0;
    return true;
}

// A byte column in a select list: the blob as a text of bytes (no character set, so nothing is converted).
CStringA OctetsColumnText(const char* name, int maxBytes)
{
    return CStringA("CAST(") + name + " AS VARCHAR(" + std::to_string(maxBytes).c_str() + ") CHARACTER SET OCTETS)";
}

} // namespace

CSQLDataContainer::CSQLDataContainer(int input) : m_input(input) {}

CSQLDataContainer::~CSQLDataContainer() { FreeDescriptor(); }

void CSQLDataContainer::FreeDescriptor()
{
    std::free(m_descriptor);
    m_descriptor = nullptr;
    m_indicators = nullptr;
}

const char* CSQLDataContainer::GetColumnName(int columnId) const { return GetColumnIdName(columnId); }

int CSQLDataContainer::GetFieldCount() const { return int(m_fields.size()); }

CSQLField* CSQLDataContainer::GetField(int index) const
{
    if (index < 0 || index >= GetFieldCount())
        return nullptr;
    return const_cast<CSQLField*>(&m_fields[size_t(index)]);
}

int CSQLDataContainer::GetColumnIdAt(int index) const
{
    const CSQLField* field = GetField(index);
    return field ? field->m_columnId : -1;
}

BOOL CSQLDataContainer::AllocSQLDA()
{
    FreeDescriptor();
    const int n = GetFieldCount();
    // The indicators follow the descriptor (whose length keeps the alignment of its pointers).
    const size_t descriptorBytes = XSQLDA_LENGTH(n);
    static_assert(alignof(XSQLDA) >= alignof(short));
    const size_t indicatorCount = size_t(n > 0 ? n : 1);
    XSQLDA* sqlda = static_cast<XSQLDA*>(std::malloc(descriptorBytes + indicatorCount * sizeof(short)));
    if (sqlda == nullptr)
        return FALSE;
    // Every write allocates two descriptors, an item's 30 entries of 152 bytes mostly taken by the
    // names a describe fills in: the header and each entry's values and empty names are set instead of
    // zeroing the whole block.
    std::memset(sqlda, 0, offsetof(XSQLDA, sqlvar));
    for (int i = 0; i < n; ++i)
        ClearEntry(sqlda->sqlvar[i]);
    m_descriptor = ToRowDescriptor(sqlda);
    m_indicators = reinterpret_cast<short*>(reinterpret_cast<char*>(sqlda) + descriptorBytes);
    std::fill_n(m_indicators, indicatorCount, short(0));
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = ISC_SHORT(n);
    return TRUE;
}

BOOL CSQLDataContainer::BindSQLDA(int setTypes)
{
    m_setTypes = setTypes;
    if (m_descriptor == nullptr)
        return FALSE;
    XSQLDA* sqlda = ToXsqlda(m_descriptor);
    if (sqlda->sqld == 0)
        sqlda->sqld = sqlda->sqln;
    // Fields beyond the descriptor's entries cannot be bound: the ones before them are.
    const int count = GetFieldCount();
    const int bound = std::min(count, int(sqlda->sqln));
    for (int i = 0; i < bound; ++i)
        if (!BindEntry(*this, m_input, m_setTypes, m_fields[size_t(i)], sqlda->sqlvar[i], m_indicators[i]))
            return FALSE;
    return bound == count ? TRUE : FALSE;
}

BOOL CSQLDataContainer::BindField(int index)
{
    if (m_descriptor == nullptr || index >= ToXsqlda(m_descriptor)->sqln)
        return FALSE;
    return BindEntry(*this, m_input, m_setTypes, m_fields[size_t(index)], ToXsqlda(m_descriptor)->sqlvar[index],
                     m_indicators[index]) ? TRUE : FALSE;
}

void CSQLDataContainer::Rebind(const CSQLField& field)
{
    const int index = IndexOf(&field);
    if (m_descriptor != nullptr && index >= 0 && index < ToXsqlda(m_descriptor)->sqln)
        BindField(index);
}

CStringA CSQLDataContainer::FormatParameterList(BOOL withNames, BOOL withMarks, const char* separator, int first,
                                                int count) const
{
    CStringA text;
    const int end = count > 0 ? std::min(first + count, GetFieldCount()) : GetFieldCount();
    for (int i = first < 0 ? 0 : first; i < end; ++i) {
        if (!text.IsEmpty() && separator != nullptr)
            text += separator;
        if (withNames) {
            const CSQLField& field = m_fields[size_t(i)];
            const char* name = GetColumnName(field.m_columnId);
            if (name != nullptr && field.m_type == SQLF_OCTETS && !m_input && !withMarks)
                text += OctetsColumnText(name, field.m_lengthChars);
            else if (name != nullptr)
                text += name;
        }
        if (withMarks)
            text += withNames ? "=?" : "?";
    }
    return text;
}

int CSQLDataContainer::FindField(int columnId) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].m_columnId == columnId)
            return int(i);
    return -1;
}

const CSQLField* CSQLDataContainer::Find(int columnId) const
{
    const int index = FindField(columnId);
    return index < 0 ? nullptr : &m_fields[size_t(index)];
}

int CSQLDataContainer::IndexOf(const CSQLField* field) const
{
    const int index = field != nullptr ? field->m_index : -1;
    if (index >= 0 && size_t(index) < m_fields.size() && &m_fields[size_t(index)] == field)
        return index;
    return -1;
}

bool CSQLDataContainer::IsNullValue(const CSQLField* field) const
{
    const int index = IndexOf(field);
    if (m_indicators != nullptr && index >= 0 && m_descriptor != nullptr && index < ToXsqlda(m_descriptor)->sqln)
        return m_indicators[index] < 0;
    return field->m_isNull != 0;
}

BOOL CSQLDataContainer::IsNotNull(int columnId) const
{
    const CSQLField* field = Find(columnId);
    return field != nullptr && !IsNullValue(field);
}

CSQLField& CSQLDataContainer::Append(int columnId, int type)
{
    if (m_fields.capacity() == 0)
        m_fields.reserve(kFirstFieldRoom);
    CSQLField& field = m_fields.emplace_back(columnId, type);
    field.m_index = int(m_fields.size()) - 1;
    return field;
}

CSQLField& CSQLDataContainer::FieldOf(int columnId)
{
    const int index = FindField(columnId);
    if (index < 0)
        AfxThrowInvalidArgException();
    return m_fields[size_t(index)];
}

// Input fields.

void CSQLDataContainer::AddShort(int columnId, int16_t value, int isNull)
{
    Append(columnId, SQLF_SHORT).SetValue(&value, sizeof value, isNull);
}

void CSQLDataContainer::AddLong(int columnId, int32_t value, int isNull)
{
    Append(columnId, SQLF_LONG).SetValue(&value, sizeof value, isNull);
}

void CSQLDataContainer::AddInt64(int columnId, int64_t value, int isNull)
{
    Append(columnId, SQLF_INT64).SetValue(&value, sizeof value, isNull);
}

void CSQLDataContainer::AddDouble(int columnId, double value, int isNull)
{
    Append(columnId, SQLF_DOUBLE).SetValue(&value, sizeof value, isNull);
}

void CSQLDataContainer::AddDateTime(int columnId, const COleDateTime& value, int isNull)
{
    const ISC_TIMESTAMP timestamp = DateTimeToIscTimestamp(value);
    Append(columnId, SQLF_TIMESTAMP).SetValue(&timestamp, sizeof timestamp, isNull);
}

void CSQLDataContainer::AddFileTime(int columnId, const FILETIME& value, int isNull)
{
    const ISC_TIMESTAMP timestamp = FileTimeToIscTimestamp(value);
    Append(columnId, SQLF_TIMESTAMP).SetValue(&timestamp, sizeof timestamp, isNull);
}

void CSQLDataContainer::AddBlobId(int columnId, const DbBlobId* blobId, int isNull)
{
    const DbBlobId id = blobId ? *blobId : DbBlobId{0, 0};
    Append(columnId, SQLF_BLOBID).SetValue(&id, sizeof id, isNull);
}

void CSQLDataContainer::AddOctets(int columnId, const void* bytes, int length, int isNull)
{
    CSQLField& field = Append(columnId, SQLF_OCTETS);
    field.m_lengthChars = isNull ? 0 : length;
    field.SetValue(bytes, length, isNull);
}

void CSQLDataContainer::StoreText(CSQLField& field, const CString& text, int isNull)
{
    if (isNull) {
        field.m_isNull = 1;
        return;
    }
    // Converted straight into the field's buffer (inside the field when it is short), with a terminator.
    const std::u16string_view units = CutToUnits(text, field.m_lengthChars);
    char* buffer = field.WritableBuffer(int(units.size() + 1));
    if (CopyAsciiUnits(units, buffer))
        return;
    buffer = field.WritableBuffer(int(platform::Utf8Length(units) + 1));
    buffer[platform::Utf16ToUtf8Into(units, buffer)] = 0;
}

void CSQLDataContainer::AddString(int columnId, int lengthChars, const CString& text, int isNull)
{
    CSQLField& field = Append(columnId, SQLF_VARTEXT);
    field.m_lengthChars = lengthChars;
    StoreText(field, text, isNull);
}

void CSQLDataContainer::AddText(int columnId, int lengthChars, const CString& text)
{
    CSQLField& field = Append(columnId, SQLF_FIXEDTEXT);
    field.m_lengthChars = lengthChars;
    StoreText(field, text, 0);
}

void CSQLDataContainer::SetLong(int columnId, int32_t value, int isNull)
{
    CSQLField& field = FieldOf(columnId);
    field.SetValue(&value, sizeof value, isNull);
    Rebind(field);
}

void CSQLDataContainer::SetDateTime(int columnId, const COleDateTime& value, int isNull)
{
    CSQLField& field = FieldOf(columnId);
    const ISC_TIMESTAMP timestamp = DateTimeToIscTimestamp(value);
    field.SetValue(&timestamp, sizeof timestamp, isNull);
    Rebind(field);
}

void CSQLDataContainer::SetBlobId(int columnId, const DbBlobId* blobId, int isNull)
{
    CSQLField& field = FieldOf(columnId);
    const DbBlobId id = blobId ? *blobId : DbBlobId{0, 0};
    field.SetValue(&id, sizeof id, isNull);
    Rebind(field);
}

void CSQLDataContainer::SetString(int columnId, const CString& text)
{
    CSQLField& field = FieldOf(columnId);
    StoreText(field, text, 0);
    Rebind(field);
}

void CSQLDataContainer::SetText(int columnId, const CString& text)
{
    CSQLField& field = FieldOf(columnId);
    StoreText(field, text, 0);
    Rebind(field);
}

// Result columns.

void CSQLDataContainer::AddShortColumn(int columnId) { Append(columnId, SQLF_SHORT); }
void CSQLDataContainer::AddLongColumn(int columnId) { Append(columnId, SQLF_LONG); }
void CSQLDataContainer::AddInt64Column(int columnId) { Append(columnId, SQLF_INT64); }
void CSQLDataContainer::AddDoubleColumn(int columnId) { Append(columnId, SQLF_DOUBLE); }
void CSQLDataContainer::AddDateTimeColumn(int columnId) { Append(columnId, SQLF_TIMESTAMP); }
void CSQLDataContainer::AddBlobColumn(int columnId) { Append(columnId, SQLF_BLOBID); }

void CSQLDataContainer::AddStringColumn(int columnId, int lengthChars)
{
    CSQLField& field = Append(columnId, SQLF_VARTEXT);
    field.m_lengthChars = lengthChars;
    field.AllocBuffer(4 * std::max(lengthChars, 0) + 3);
}

void CSQLDataContainer::AddCharColumn(int columnId, int lengthChars)
{
    CSQLField& field = Append(columnId, SQLF_FIXEDTEXT);
    field.m_lengthChars = lengthChars;
    field.AllocBuffer(4 * std::max(lengthChars, 0) + 1);
}

void CSQLDataContainer::AddOctetsColumn(int columnId, int maxBytes)
{
    CSQLField& field = Append(columnId, SQLF_OCTETS);
    field.m_lengthChars = std::clamp(maxBytes, 0, kMaxTextBytes);
    field.AllocBuffer(field.m_lengthChars + 2);
}

// Reading.

int32_t CSQLDataContainer::GetLong(int columnId, int32_t defaultValue) const
{
    const CSQLField* field = Find(columnId);
    if (field == nullptr)
        return 0;
    return IsNullValue(field) ? defaultValue : GetLongOf(field);
}

int64_t CSQLDataContainer::GetInt64(int columnId) const
{
    const CSQLField* field = Find(columnId);
    if (field == nullptr || IsNullValue(field))
        return 0;
    switch (field->m_type) {
    case SQLF_SHORT: return field->AsShort();
    case SQLF_LONG: return field->AsLong();
    case SQLF_DOUBLE: return int64_t(field->AsDouble());
    default: return field->AsInt64();
    }
}

double CSQLDataContainer::GetDouble(int columnId, double defaultValue) const
{
    const CSQLField* field = Find(columnId);
    if (field == nullptr)
        return 0.0;
    if (IsNullValue(field))
        return defaultValue;
    switch (field->m_type) {
    case SQLF_SHORT: return field->AsShort();
    case SQLF_LONG: return field->AsLong();
    case SQLF_INT64: return double(field->AsInt64());
    default: return field->AsDouble();
    }
}

COleDateTime CSQLDataContainer::GetDateTime(int columnId, BOOL nullAsNull, const COleDateTime& defaultValue) const
{
    const CSQLField* field = Find(columnId);
    if (field == nullptr)
        return COleDateTime(0.0);
    if (IsNullValue(field)) {
        if (!nullAsNull)
            return defaultValue;
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        return none;
    }
    return IscTimestampToDateTime(&field->AsTimestamp());
}

FILETIME CSQLDataContainer::GetFileTime(int columnId, const FILETIME& defaultValue) const
{
    const CSQLField* field = Find(columnId);
    if (field == nullptr)
        return FILETIME{0, 0};
    if (IsNullValue(field))
        return defaultValue;
    return IscTimestampToFileTime(&field->AsTimestamp());
}

DbBlobId* CSQLDataContainer::GetBlobId(int columnId)
{
    const int index = FindField(columnId);
    return index < 0 ? nullptr : m_fields[size_t(index)].AsBlobId();
}

CString CSQLDataContainer::ReadText(const CSQLField* field, bool trim) const
{
    char* data = static_cast<char*>(field->m_data);
    if (data == nullptr || field->m_bufferLength <= 0)
        return CString();
    if (field->m_type == SQLF_VARTEXT && !m_input) {
        ISC_SHORT count = 0;
        std::memcpy(&count, data, sizeof count);
        const int bytes = std::clamp(int(count), 0, TextCapacity(*field));
        data[2 + bytes] = 0;
        return Utf8ToWideN(data + 2, -1);
    }
    data[field->m_bufferLength - 1] = 0;
    CString text = Utf8ToWideN(data, -1);
    if (trim)
        text.TrimRight();
    return text;
}

CString CSQLDataContainer::GetString(int columnId, const CString& defaultValue) const
{
    const CSQLField* field = Find(columnId);
    if (field == nullptr)
        return CString();
    if (IsNullValue(field))
        return defaultValue;
    return ReadText(field, field->m_type == SQLF_FIXEDTEXT);
}

CString CSQLDataContainer::GetText(int columnId) const
{
    const CSQLField* field = Find(columnId);
    if (field == nullptr || IsNullValue(field))
        return CString();
    return ReadText(field, true);
}

std::span<const BYTE> CSQLDataContainer::GetOctets(int columnId) const
{
    const CSQLField* field = Find(columnId);
    if (field == nullptr || field->m_type != SQLF_OCTETS || field->m_data == nullptr || IsNullValue(field))
        return {};
    if (m_input)
        return {static_cast<const BYTE*>(field->m_data), size_t(field->m_lengthChars)};
    ISC_SHORT count = 0;
    std::memcpy(&count, field->m_data, sizeof count);
    const size_t bytes = size_t(std::clamp(int(count), 0, field->m_bufferLength - 2));
    return {static_cast<const BYTE*>(field->m_data) + 2, bytes};
}

int32_t CSQLDataContainer::GetLongOf(const CSQLField* field) const
{
    if (field == nullptr || IsNullValue(field))
        return 0;
    switch (field->m_type) {
    case SQLF_SHORT: return field->AsShort();
    case SQLF_INT64: return int32_t(field->AsInt64());
    case SQLF_DOUBLE: return int32_t(field->AsDouble());
    default: return field->AsLong();
    }
}

COleDateTime CSQLDataContainer::GetDateTimeOf(const CSQLField* field) const
{
    if (field == nullptr)
        return COleDateTime(0.0);
    if (IsNullValue(field)) {
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        return none;
    }
    return IscTimestampToDateTime(&field->AsTimestamp());
}

CString CSQLDataContainer::GetStringOf(const CSQLField* field) const
{
    if (field == nullptr || IsNullValue(field))
        return CString();
    return ReadText(field, field->m_type == SQLF_FIXEDTEXT);
}

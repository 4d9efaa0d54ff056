// CSQLDataContainer: the values a statement sends or receives, as a list of typed fields (each named
// by a column id, see ColumnIds.h) and the client's extended descriptor (XSQLDA, version 1) that
// points at their buffers. CSQLDataSetter holds input parameters, CSQLDataGetter result columns.
//
// Use: add the fields, AllocSQLDA once, BindSQLDA; run the statement with GetSQLDA(); read a getter
// after each fetch (the next fetch overwrites it); change a setter's values with the Set operations
// between executions. Texts are UTF-16 in memory and UTF-8 in the descriptor; a text parameter is cut
// to its declared length in UTF-16 units before it is converted.
#pragma once

#include "db/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"

#include "db/DbClientTypes.h"

#include <memory>
#include <span>
#include <vector>

class CSQLField; // complete in db's sources: the client's header stays out of this one

class QRVN_DB_EXPORT CSQLDataContainer {
public:
    virtual ~CSQLDataContainer();
    CSQLDataContainer(const CSQLDataContainer&) = delete;
    CSQLDataContainer& operator=(const CSQLDataContainer&) = delete;

    // The SQL name of a column id; null for an unknown id.
    virtual const char* GetColumnName(int columnId) const;

    // Allocates a zeroed descriptor and indicator array for the current fields (older ones are
    // freed; both are one block). FALSE when memory ran out.
    BOOL AllocSQLDA();
    // Points every descriptor entry at its field. With setTypes the entries get the fields' types and
    // lengths; without, the types a Describe filled in stay (texts of a parameter container are bound
    // as fixed text either way). FALSE for a field of an unknown type (later entries stay unbound).
    BOOL BindSQLDA(int setTypes);
    // The descriptor the statements take (null before AllocSQLDA).
    DbRowDescriptor* GetRowDescriptor() const { return m_descriptor; }

    int GetFieldCount() const;
    CSQLField* GetField(int index) const;
    // The column id of the field at index (a row loop over the columns); -1 outside the list.
    int GetColumnIdAt(int index) const;
    int IsInput() const { return m_input; }

    // The text of a parameter or column list over fields first .. first+count-1 (count 0: all from
    // first): each field's name (withNames) and/or "?" ("=?" after a name), the separator between
    // fields. (0, 1, ",") gives "?,?,?"; (1, 1, ",") "A=?,B=?"; (1, 0, ",") "A,B".
    CStringA FormatParameterList(BOOL withNames, BOOL withMarks, const char* separator, int first = 0,
                                 int count = 0) const;

    // Index of the first field with the id; -1 when there is none.
    int FindField(int columnId) const;
    // The field exists and its value is not NULL (after a fetch the engine sets its indicator).
    BOOL IsNotNull(int columnId) const;

    // Input fields.
    void AddShort(int columnId, int16_t value, int isNull = 0);
    void AddLong(int columnId, int32_t value, int isNull = 0);
    void AddInt64(int columnId, int64_t value, int isNull = 0);
    void AddDouble(int columnId, double value, int isNull = 0);
    void AddDateTime(int columnId, const COleDateTime& value, int isNull = 0);
    void AddFileTime(int columnId, const FILETIME& value, int isNull = 0);
    // A null blob id pointer stores a zero id.
    void AddBlobId(int columnId, const DbBlobId* blobId, int isNull = 0);
    // Bytes as they are (zone records and other small binary values bound to a blob parameter): the
    // engine makes the blob itself, so no blob is created, written and closed through the client.
    void AddOctets(int columnId, const void* bytes, int length, int isNull = 0);
    // Variable text of at most lengthChars UTF-16 units; with isNull no buffer is kept.
    void AddString(int columnId, int lengthChars, const CString& text, int isNull = 0);
    // Fixed text of at most lengthChars UTF-16 units; never NULL.
    void AddText(int columnId, int lengthChars, const CString& text);

    // New values for fields already added (an id without a field throws CInvalidArgException*); the
    // field's descriptor entry follows the new value.
    void SetLong(int columnId, int32_t value, int isNull = 0);
    void SetDateTime(int columnId, const COleDateTime& value, int isNull = 0);
    void SetBlobId(int columnId, const DbBlobId* blobId, int isNull = 0);
    void SetString(int columnId, const CString& text);
    void SetText(int columnId, const CString& text);

    // Result columns; texts are declared with their length in characters.
    void AddShortColumn(int columnId);
    void AddLongColumn(int columnId);
    void AddInt64Column(int columnId);
    void AddDoubleColumn(int columnId);
    void AddDateTimeColumn(int columnId);
    void AddBlobColumn(int columnId);
    void AddStringColumn(int columnId, int lengthChars);
    void AddCharColumn(int columnId, int lengthChars);
    // The bytes of a blob column, at most maxBytes, fetched with the row: the select text names the column
    // cast to bytes, so a small binary value (a zone record) costs no blob opened, read and closed through
    // the client for each row. A longer stored value fails the fetch.
    void AddOctetsColumn(int columnId, int maxBytes);

    // Fetched values, looked up by id. NULL gives the default; a column not declared gives 0, the
    // zero date, an empty text or a null pointer.
    int32_t GetLong(int columnId, int32_t defaultValue = 0) const;
    int64_t GetInt64(int columnId) const; // 0 when NULL
    double GetDouble(int columnId, double defaultValue = 0.0) const;
    // NULL gives a value with status null when nullAsNull is set, else the default.
    COleDateTime GetDateTime(int columnId, BOOL nullAsNull = TRUE, const COleDateTime& defaultValue = COleDateTime()) const;
    FILETIME GetFileTime(int columnId, const FILETIME& defaultValue = FILETIME{0, 0}) const;
    // The field's blob id whether NULL or not.
    DbBlobId* GetBlobId(int columnId);
    CString GetString(int columnId, const CString& defaultValue = CString()) const;
    // Fixed text without its trailing white space; empty when NULL.
    CString GetText(int columnId) const;
    // The bytes of a byte column as fetched; empty when NULL or not declared. Valid until the next fetch.
    std::span<const BYTE> GetOctets(int columnId) const;

    // The same for a field of a row loop; a null field gives 0, the zero date or an empty text.
    int32_t GetLongOf(const CSQLField* field) const;
    COleDateTime GetDateTimeOf(const CSQLField* field) const;
    CString GetStringOf(const CSQLField* field) const;

protected:
    explicit CSQLDataContainer(int input);

private:
    CSQLField& Append(int columnId, int type);
    CSQLField& FieldOf(int columnId); // throws CInvalidArgException* when absent
    const CSQLField* Find(int columnId) const;
    int IndexOf(const CSQLField* field) const;
    bool IsNullValue(const CSQLField* field) const;
    void StoreText(CSQLField& field, const CString& text, int isNull);
    BOOL BindField(int index);
    void Rebind(const CSQLField& field);
    CString ReadText(const CSQLField* field, bool trim) const;
    void FreeDescriptor();

    int m_input;
    int m_setTypes = 0;
    DbRowDescriptor* m_descriptor = nullptr;
    // The fields in the order added; a field's address holds until the next one is added.
    std::vector<CSQLField> m_fields;
    short* m_indicators = nullptr; // behind the descriptor, in its block
};

/*
 * Gives the routines of a target database their bodies by reading each source text from a template
 * database and running it as an ALTER statement. One loop serves procedures and triggers alike; a
 * constant record supplies the system-table names in which they differ. A source travels from a
 * template blob through a memory file into a string, is joined to the program's own declaration of
 * the routine, and is executed in the target's transaction. Nothing is committed here, so the
 * caller decides what becomes of both transactions.
 */
#include "dbtools/DbCopyBodies.h"

#include "db/CBlobData.h"
#include "platform/files/CFile.h"
#include "core/log/CLogMan.h"
#include "dbtools/CSchemaSource.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Names of the source column, which the program's column table does not list: the query's text takes
// its name from here.
constexpr int kSourceColumnId = -1;
constexpr int kSystemFlagUser = 0;
constexpr int kRoutineNameLength = 63;

// The system-table names that tell the two kinds of routine apart.
struct RoutineTable {
    // Serves two lookups: the declaration in the built-in schema, and the choice of the name
    // column in TargetHasRoutine.
    SchemaObjectKind kind;
    const char* table;
    const char* sourceColumn;
    int nameColumnId;
};
constexpr RoutineTable kProcedures{SchemaObjectKind::Procedure, "RDB$PROCEDURES", "RDB$PROCEDURE_SOURCE",
                                   COLID_RDB_PROCEDURE_NAME};
constexpr RoutineTable kTriggers{SchemaObjectKind::Trigger, "RDB$TRIGGERS", "RDB$TRIGGER_SOURCE",
                                 COLID_RDB_TRIGGER_NAME};

// The columns of the template query: the source blob under its system-table name, then the routine's name.
class CRoutineSourceColumns : public CSQLDataGetter {
public:
    // Only the pointer is kept, so the column name must outlive this object; the two constant
    // records hold string literals, which do.
    explicit CRoutineSourceColumns(const RoutineTable& table) : m_sourceColumn(table.sourceColumn)
    {
        AddBlobColumn(kSourceColumnId);
        AddCharColumn(table.nameColumnId, kRoutineNameLength);
    }
    const char* GetColumnName(int columnId) const override
    {
        return columnId == kSourceColumnId ? m_sourceColumn : CSQLDataGetter::GetColumnName(columnId);
    }

private:
    const char* m_sourceColumn;
};

// A file in memory, growing in steps of one blob segment: a routine's source is read into it.
class CMemoryBlobFile : public CFile {
public:
    UINT Read(void* buffer, UINT count) override
    {
        // Seek and SetLength can leave the position beyond the end; without this test the unsigned
        // subtraction would wrap to a huge count. With 10 bytes and position 8, a read of 5 yields
        // 2 bytes; from position 12 it yields 0.
        const size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const size_t taken = std::min<size_t>(count, available);
        if (taken > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, taken);
        m_position += taken;
        return UINT(taken);
    }
    void Write(const void* buffer, UINT count) override
    {
        // Rounds the needed end up to whole segments. Were a segment 100 bytes, a write ending at
        // 101 would reserve (101 + 99) / 100 * 100 = 200.
        if (m_position + count > m_bytes.capacity())
            m_bytes.reserve((m_position + count + kBlobSegmentSize - 1) / kBlobSegmentSize * kBlobSegmentSize);
        // The string must have its new size before memcpy writes into it. A gap left by seeking
        // past the end is filled with zeros, and a write inside the text leaves the length alone.
        if (m_position + count > m_bytes.size())
            m_bytes.resize(m_position + count);
        std::memcpy(m_bytes.data() + m_position, buffer, count);
        m_position += count;
    }
    ULONGLONG Seek(LONGLONG offset, UINT from) override
    {
        const LONGLONG base = from == begin ? 0 : from == current ? LONGLONG(m_position) : LONGLONG(m_bytes.size());
        // A target before the start is clamped to 0, one beyond the end is kept. With 10 bytes, -3
        // from the end gives 7 and -20 gives 0.
        m_position = size_t(std::max<LONGLONG>(0, base + offset));
        return m_position;
    }
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_bytes.size(); }
    void SetLength(ULONGLONG length) override { m_bytes.resize(size_t(length)); }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    size_t m_position = 0;
};

// Returns a copy, because the memory file ends with this call. The status of a failed read is held
// by the blob object, so that is what gets thrown, not the database.
std::string ReadSource(CDbDataBase* templateDb, CDbTransaction* templateTr, DbBlobId* blobId)
{
    CMemoryBlobFile file;
    CBlobData blob;
    if (blob.ReadToFile(templateDb->GetHandlePtr(), templateTr->GetHandlePtr(), blobId, file) != 0)
        QDB_THROW(blob);
    return file.Bytes();
}

// Whether the target has the routine: the template also keeps the procedures only creation uses, which a
// finished database no longer has (an upgraded one must not get them back).
bool TargetHasRoutine(const RoutineTable& table, CDbDataBase* target, CDbTransaction* targetTr, const std::string& name)
{
    const std::string nameColumn = table.kind == SchemaObjectKind::Procedure ? "RDB$PROCEDURE_NAME" : "RDB$TRIGGER_NAME";
    const std::string sql =
        "SELECT COUNT(*) AS UID FROM " + std::string(table.table) + " WHERE " + nameColumn + " = '" + name + "'";
    int count = 0;
    if (target->ExecuteForUid(targetTr->GetHandlePtr(), sql.c_str(), count) != 0)
        QDB_THROW(*target);
    // COUNT(*) answers with one row even when nothing matches, so an absent routine arrives as 0
    // and not as an empty result.
    return count > 0;
}

void CopyBodies(const RoutineTable& table, CDbDataBase* target, CDbDataBase* templateDb, CDbTransaction* templateTr,
                CDbTransaction* targetTr)
{
    CSQLDataSetter condition;
    condition.AddShort(COLID_RDB_SYSTEM_FLAG, kSystemFlagUser);
    CRoutineSourceColumns row(table);
    CDbRowSet rows(templateDb, templateTr);
    rows.Open(BuildTableSelectText(row, table.table, &condition), &condition, row, QDB_SITE);

    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    while (rows.Next(QDB_SITE)) {
        const std::string name = CStringA(row.GetText(table.nameColumnId)).GetString();
        const SchemaStatement* routine = schema.Find(table.kind, name);
        // The order of the tests matters: the target is queried only for names the program
        // declares and only when there is a source to copy.
        if (routine == nullptr || !row.IsNotNull(kSourceColumnId) || !TargetHasRoutine(table, target, targetTr, name))
            continue;
        const std::string source = ReadSource(templateDb, templateTr, row.GetBlobId(kSourceColumnId));
        const std::string sql = CSchemaSource::MakeAlterText(*routine, source);
        // A failure ends the loop with the earlier routines already altered in the target's
        // transaction, so the caller has to roll back to undo them.
        if (target->ExecuteImmediate(targetTr->GetHandlePtr(), sql.c_str()) != 0)
            QDB_THROW(*target);
    }
    rows.Drop(QDB_SITE);
}

} // namespace

void DbCopyProcedureBodies(CDbDataBase* target, CDbDataBase* templateDb, CDbTransaction* templateTr,
                           CDbTransaction* targetTr)
{
    CopyBodies(kProcedures, target, templateDb, templateTr, targetTr);
}

void DbCopyTriggerBodies(CDbDataBase* target, CDbDataBase* templateDb, CDbTransaction* templateTr,
                         CDbTransaction* targetTr)
{
    CopyBodies(kTriggers, target, templateDb, templateTr, targetTr);
}

/*
 * Reads the task pad through DbExec_E_TASKS_TASKPAD and checks which fields the rows get for the
 * chosen columns and sorting. The fixture stores two tasks, 9001 with a due date and 9002 without
 * one. PadTable stands in for the visible table: the reader asks it for field ids and the user
 * name and hands each finished row to AddVisualItem. A test builds the request with Request, runs
 * it with Read and then looks at the rows the table has kept.
 */
#include "dbtools/CSchemaSource.h"
#include "items/CBaseColumnField.h"
#include "items/CDbTreeFolderElem.h"
#include "items/views/CBaseVisualItem.h"
#include "procs/DbTaskPad.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using readertest::UserDatabase;

// The pad's table as the reader sees it: columns, sorting columns, the user, and the rows it keeps.
class PadTable : public ITaskPadTable {
public:
    PadTable(std::vector<UINT> columns, std::vector<UINT> sorting) : m_columns(columns), m_sorting(sorting) {}
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override
    {
        for (UINT id : m_columns)
            ids.Add(id);
    }
    void GetSortingFieldIds(CUIntArray& ids) const override
    {
        for (UINT id : m_sorting)
            ids.Add(id);
    }
    CString GetUserName() const override { return u"DBA"; }
    // The table takes ownership of each row and only ever appends, so a test that reads twice has
    // to clear m_rows in between.
    bool AddVisualItem(CBaseVisualItem* item) override
    {
        m_rows.emplace_back(item);
        return true;
    }

    // After reporting a missing uid it returns the first row, because a reference has to refer to
    // something. The table must therefore not be empty, which is why the tests assert the row
    // count before calling it.
    const CBaseVisualItem& Row(int uid) const
    {
        for (const auto& row : m_rows)
            if (row->m_uid == uid)
                return *row;
        ADD_FAILURE() << "no row " << uid;
        return *m_rows.front();
    }

    std::vector<UINT> m_columns;
    std::vector<UINT> m_sorting;
    std::vector<std::unique_ptr<CBaseVisualItem>> m_rows;
};

CString TextOf(const CBaseVisualItem& row, UINT fieldId)
{
    const auto* field = dynamic_cast<const CTextColumnField*>(row.FindField(fieldId));
    return field != nullptr ? field->GetText() : CString(u"<none>");
}

void Read(UserDatabase& database, CDbEnumTaskPadParams& request)
{
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_TASKS_TASKPAD(db, tr, &request); },
                           true, TransactionMode::ReadNoWait);
}

class DbTaskPad : public ::testing::Test {
protected:
    DbTaskPad()
    {
        m_tasks = m_database.FolderOfType(6);
        dbtest::TaskRow task;
        task.uid = 9001;
        task.folder = m_tasks;
        // The due date is given as SQL text with its own quotes, so that the second task can pass
        // a bare NULL in the same member.
        task.due = "'2026-12-15 00:00:00'";
        task.name = "Due";
        task.notes = "line one\r\nline two";
        for (const std::string& statement : dbtest::TaskStatements(task))
            m_database.Exec(statement);
        task.uid = 9002;
        task.due = "NULL";
        task.name = "Someday";
        task.notes.clear();
        for (const std::string& statement : dbtest::TaskStatements(task))
            m_database.Exec(statement);
    }

    CDbEnumTaskPadParams Request(PadTable& table)
    {
        CDbEnumTaskPadParams request;
        // The request holds only a pointer, so the table has to outlive it. The limit of 31
        // December lies after the due date of task 9001, which keeps that task in the result.
        request.m_table = &table;
        request.m_upTo = COleDateTime(2026, 12, 31, 0, 0, 0);
        return request;
    }

    UserDatabase m_database;
    int m_tasks = 0;
};

} // namespace

TEST_F(DbTaskPad, WithoutATitleColumnTheNameIsSelectedLast)
{
    PadTable table({taskpadfield::kNotes, taskpadfield::kStatus}, {});
    CDbEnumTaskPadParams request = Request(table);
    Read(m_database, request);
    ASSERT_EQ(table.m_rows.size(), 2u);
    const CBaseVisualItem& due = table.Row(9001);
    // Two columns were asked for, but four fields arrive: the reminder time is put in front and
    // the missing title is added at the end, at index 3.
    ASSERT_EQ(due.GetFieldCount(), 4); // the reminder time, notes, status, title
    EXPECT_EQ(due.GetFieldAt(3)->GetFieldId(), taskpadfield::kTitle);
    EXPECT_EQ(TextOf(due, taskpadfield::kTitle), CString(u"Due"));
    // Carriage returns become blanks; line feeds stay.
    EXPECT_EQ(TextOf(due, taskpadfield::kNotes), CString(u"line one \nline two"));
    EXPECT_EQ(due.m_flags & taskpadrow::kDueDate, 0u); // the due date was not selected
}

TEST_F(DbTaskPad, SortingByTheDueDateSelectsItAndMarksTheRows)
{
    // The due date appears only among the sorting columns, yet it must be read, since the mark and
    // the date of the row depend on it.
    PadTable table({taskpadfield::kTitle}, {taskpadfield::kDueDate, taskpadfield::kTitle});
    CDbEnumTaskPadParams request = Request(table);
    Read(m_database, request);
    ASSERT_EQ(table.m_rows.size(), 2u);
    EXPECT_EQ(table.Row(9001).m_flags & taskpadrow::kDueDate, taskpadrow::kDueDate);
    EXPECT_EQ(table.Row(9001).m_date, COleDateTime(2026, 12, 15, 0, 0, 0));
    // The due date column was selected for this task too, but its value is NULL, so the row gets
    // no mark.
    EXPECT_EQ(table.Row(9002).m_flags & taskpadrow::kDueDate, 0u);
    // Both tasks came back above with the setting untouched; at 0 the task without a due date
    // drops out and one row remains.
    request.m_includeNoDate = 0;
    table.m_rows.clear();
    Read(m_database, request);
    ASSERT_EQ(table.m_rows.size(), 1u);
}

TEST_F(DbTaskPad, AFolderTheTreeDoesNotKnowGivesNoFolderCell)
{
    CDbTreeFolderElem tree;
    // The pointer is kept after AddChild so that the uid can be changed later while the element
    // stays in the tree.
    auto* known = new CDbTreeFolderElem();
    known->m_uid = m_tasks;
    known->m_kind = folderkind::kFolder;
    known->SetName(u"Tasks");
    ASSERT_TRUE(tree.AddChild(known));
    PadTable table({taskpadfield::kFolder, taskpadfield::kTitle}, {});
    CDbEnumTaskPadParams request = Request(table);
    request.m_folderTree = &tree;
    Read(m_database, request);
    ASSERT_EQ(table.m_rows.size(), 2u);
    EXPECT_EQ(TextOf(table.Row(9001), taskpadfield::kFolder), CString(u"Tasks"));

    known->m_uid = m_tasks + 100000; // the folder is gone from the tree
    table.m_rows.clear();
    Read(m_database, request);
    ASSERT_EQ(table.m_rows.size(), 2u);
    // The cell is left out altogether, not added with an empty text, and the other fields of the
    // row are still filled.
    EXPECT_EQ(table.Row(9001).FindField(taskpadfield::kFolder), nullptr);
    EXPECT_EQ(TextOf(table.Row(9001), taskpadfield::kTitle), CString(u"Due"));
}

TEST_F(DbTaskPad, ANullStatusIsZero)
{
    const SchemaStatement* procedure = CSchemaSource::GetBuiltIn().FindProcedure("E_TASKS_TASKPAD");
    ASSERT_NE(procedure, nullptr);
    // Only the body of the built-in procedure is replaced. It yields one fixed row whatever tasks
    // are stored, which gives a NULL status without having to store one.
    m_database.Exec(CSchemaSource::MakeAlterText(*procedure, "BEGIN UID = 1; STATUS = NULL; PERCENTAGE = 40; "
                                                             "SUSPEND; END"));
    PadTable table({taskpadfield::kStatus, taskpadfield::kPercentComplete}, {});
    CDbEnumTaskPadParams request = Request(table);
    Read(m_database, request);
    ASSERT_EQ(table.m_rows.size(), 1u);
    const auto* status = dynamic_cast<const CIntegerColumnField*>(table.m_rows[0]->FindField(taskpadfield::kStatus));
    const auto* percent =
        dynamic_cast<const CIntegerColumnField*>(table.m_rows[0]->FindField(taskpadfield::kPercentComplete));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(status->GetInteger(), 0);
    // The percentage shows that the NULL affects the status alone and the other number of the row
    // is still read.
    EXPECT_EQ(percent->GetInteger(), 40);
}

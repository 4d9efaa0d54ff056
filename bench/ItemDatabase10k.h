// A database of 10,000 items of every kind for the benchmarks that run the real program over a filled account:
// 4,000 events over a year around today (every tenth with a reminder 15 minutes ahead), 2,000 tasks (due dates
// from three weeks back to two months on, every fifth completed), 2,000 contacts and 2,000 notes, each in its
// kind's default folder. Written once through the item writers in one transaction and kept in the build tree's
// database cache under the template's key and the digest of the code that writes it (DatabaseCache.h); reruns only
// copy it.
#pragma once

#include "core/dates/DateTimeUtils.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/dates/TimeZones.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactWriters.h"
#include "procs/DbEventWriters.h"
#include "procs/DbNoteTaskWriters.h"
#include "procs/DbReminderWriters.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DatabaseCache.h"

#include <string>

namespace itemdb {

constexpr int kEvents = 4000, kTasks = 2000, kContacts = 2000, kNotes = 2000;
constexpr int kItems = kEvents + kTasks + kContacts + kNotes;

template <class Item>
void Own(Item& item, int folder, const char* kind, int index)
{
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(folder);
    CString guid;
    guid.Format(u"items-10k-%s-%d", CString(kind).GetString(), index);
    item.SetGuid(guid);
}

inline void WriteEvents(CDbDataBase& db, CDbTransaction& tr, int folder, const COleDateTime& today)
{
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Etc/UTC", u"UTC", u"UTC", zone);
    const COleDateTime first = today - COleDateTimeSpan(182.0) + COleDateTimeSpan(0, 8, 0, 0);
    for (int i = 0; i < kEvents; ++i) {
        CEventObj event;
        Own(event, folder, "event", i);
        CString name;
        name.Format(u"Meeting %d", i);
        event.SetName(name);
        // About eleven a day, in the hours 8 to 19.
        const COleDateTime start = first + COleDateTimeSpan(double(i / 11)) + COleDateTimeSpan(0, i % 11, 0, 0);
        event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"", u"UTC", u"UTC");
        if (i % 10 == 0) {
            CReminderSpanArray spans;
            spans.Add(COleDateTimeSpan(0, 0, 15, 0));
            event.SetReminder(TRUE, &spans);
        }
        DbExec_I_EVENT(&db, &tr, event, nullptr);
        if (i % 10 == 0)
            DbExec_I_REMINDER(&db, &tr, event);
    }
}

inline void WriteTasks(CDbDataBase& db, CDbTransaction& tr, int folder, const COleDateTime& today)
{
    for (int i = 0; i < kTasks; ++i) {
        CTaskObj task;
        Own(task, folder, "task", i);
        CString name;
        name.Format(u"Follow up %d", i);
        task.SetName(name);
        task.SetDueDate(today + COleDateTimeSpan(double(i % 80 - 20)));
        if (i % 5 == 0)
            task.MarkCompleted(today);
        DbExec_I_TASK(&db, &tr, task);
    }
}

inline void WriteContacts(CDbDataBase& db, CDbTransaction& tr, int folder)
{
    static const char16_t* const kLastNames[] = {u"Novak", u"Schmidt", u"Rossi", u"Dubois", u"Kowalczyk",
                                                 u"Jansen", u"Silva", u"Horvat", u"Larsen", u"Moreau"};
    for (int i = 0; i < kContacts; ++i) {
        CContactObj contact;
        Own(contact, folder, "contact", i);
        CString first;
        first.Format(u"Person %d", i);
        contact.SetFieldText(contactslot::kFirstName, first);
        contact.SetFieldText(contactslot::kLastName, kLastNames[i % 10]);
        contact.SetFieldText(contactslot::kCompany, u"Acme GmbH");
        DbExec_I_CONTACT(&db, &tr, contact);
        DbExec_I_FIELDVALUE(&db, &tr, contact);
        DbExec_I_CONTACT_FIELDORDER(&db, &tr, contact);
    }
}

inline void WriteNotes(CDbDataBase& db, CDbTransaction& tr, int folder)
{
    for (int i = 0; i < kNotes; ++i) {
        CNoteObj note;
        Own(note, folder, "note", i);
        CString name;
        name.Format(u"Note %d", i);
        note.SetName(name);
        DbExec_I_NOTE(&db, &tr, note);
    }
}

inline std::string MakeDatabase(const std::string& path)
{
    dbtest::CopyCreatedDatabase(path);
    CDbManager manager;
    HRESULT last = 0;
    if (manager.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last, FALSE) != 0)
        return "cannot connect to " + path;
    CDbTreeFolderStorage tree;
    if (manager.LoadFolderTree(tree) != 0)
        return "cannot read the folders of " + path;
    const COleDateTime today = GetCurrentDate();
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            CDbDataBase& db = manager.GetConnection();
            WriteEvents(db, tr, tree.GetDefaultFolderUid(itemkind::kEvent), today);
            WriteTasks(db, tr, tree.GetDefaultFolderUid(itemkind::kTask), today);
            WriteContacts(db, tr, tree.GetDefaultFolderUid(itemkind::kContact));
            WriteNotes(db, tr, tree.GetDefaultFolderUid(itemkind::kNote));
        },
        __FILE__, __LINE__);
    manager.Disconnect(FALSE);
    return hr == 0 ? std::string() : "writing the items failed: " + std::to_string(hr);
}

// The cached file of the database (made on first use; its dates stand around the day it was made).
inline std::string CachedItemDatabase()
{
    return dbtest::CachedDatabase("items-10000", dbtest::TemplateKey(), MakeDatabase);
}

} // namespace itemdb

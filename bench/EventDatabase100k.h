// The database of the open and start-up benchmarks: 100,000 events over ten years, every tenth with a reminder 15
// minutes ahead, written once through the event and reminder writers in one transaction and kept in the build
// tree's database cache under the template's key and the digest of the code that writes it (DatabaseCache.h);
// reruns only copy it.
#pragma once

#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CEventObj.h"
#include "platform/dates/TimeZones.h"
#include "procs/DbEventWriters.h"
#include "procs/DbReminderWriters.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DatabaseCache.h"
#include "support/db/DbQueries.h"

#include <string>

namespace eventdb {

constexpr int kEvents = 100000;
constexpr int kReminderEvery = 10;
constexpr double kSpacing = 3652.5 / kEvents;
inline const COleDateTime kFirstStart(2021, 1, 1, 7, 0, 0);

inline void MakeEvent(CEventObj& event, int index, int folder, const TIME_ZONE_INFORMATION& zone)
{
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(folder);
    CString text;
    text.Format(u"open-bench-%d", index);
    event.SetGuid(text);
    text.Format(u"Event %d", index);
    event.SetName(text);
    const double minutes = double(int(index * kSpacing * 1440.0));
    const COleDateTime start = kFirstStart + COleDateTimeSpan(minutes / 1440.0);
    event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"", u"UTC", u"UTC");
    if (index % kReminderEvery == 0) {
        CReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(0, 0, 15, 0));
        event.SetReminder(TRUE, &spans);
    }
}

inline HRESULT Connect(CDbManager& manager, const std::string& path)
{
    HRESULT last = 0;
    return manager.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                           FALSE);
}

inline std::string MakeDatabase(const std::string& path)
{
    dbtest::CopyCreatedDatabase(path);
    CDbManager manager;
    if (Connect(manager, path) != 0)
        return "cannot connect to " + path;
    const int folder = int(
        dbtest::QueryInt(manager.GetConnection(), "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Etc/UTC", u"UTC", u"UTC", zone);
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            for (int i = 0; i < kEvents; ++i) {
                CEventObj event;
                MakeEvent(event, i, folder, zone);
                DbExec_I_EVENT(&manager.GetConnection(), &tr, event, nullptr);
                if (i % kReminderEvery == 0)
                    DbExec_I_REMINDER(&manager.GetConnection(), &tr, event);
            }
        },
        __FILE__, __LINE__);
    manager.Disconnect(FALSE);
    return hr == 0 ? std::string() : "writing the events failed: " + std::to_string(hr);
}

// The cached file of the database (made on first use).
inline std::string CachedEventDatabase()
{
    return dbtest::CachedDatabase("itemman-open-100000", dbtest::TemplateKey(), MakeDatabase);
}

} // namespace eventdb

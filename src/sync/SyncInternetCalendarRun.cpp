/*
 * Brings the folders of internet calendar subscriptions up to date, one subscription after
 * another. The run loads the list, sets up one HTTP service for all downloads, picks the due
 * subscriptions and hands each to the update, which downloads first and starts its write
 * transaction only once a calendar has arrived. Result codes steer the loop:
 * QRVN_E_MISSING_ARGUMENT means go on to the next, a benign code is remembered, and others end the
 * run. Database failures travel inside an update as thrown CDbStatus pointers and leave it as
 * codes.
 */
#include "sync/SyncInternetCalendarRun.h"

#include "core/dates/FileTimes.h"
#include "core/log/LogDateFormatters.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/Profile.h"
#include "db/CDbStatus.h"
#include "db/CDbTransaction.h"
#include "exchange/ImportICalIntoFolder.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "items/CKeptReminderStates.h"
#include "online/CServiceBase.h"
#include "online/DbSyncAccount.h"
#include "online/InternetCalendarDownload.h"
#include "procs/DbFolderReminderValues.h"
#include "procs/DbFolders.h"
#include "procs/DbICalFolders.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncManBase.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SyncLog.h"

#include "core/libraries/LibicalLibrary.h"

#include <new>

namespace {

constexpr HRESULT kOutOfMemory = HRESULT(0x8007000E);
// Out of memory in the run outside a single update; it is the low word of kOutOfMemory, 0x000E =
// 14, not the whole code.
constexpr HRESULT kRunOutOfMemory = 14;
// S_S_MODE while the folder is emptied and filled: the changes are an internet calendar's import.
constexpr int kModeInternetCalendar = 2;
constexpr int kModeOrdinary = 0;
constexpr int kInfo = 0;
constexpr int kWarning = 2;
constexpr int kError = 3;

// Write, read committed, record versions, no wait.
constexpr char kWriteBlock[] = {3, 9, 15, 17, 7};

const CString& CalendarBannerRule()
{
    static const CString rule(u'=', 61);
    return rule;
}

// A subscription that was never updated: the stored time of a new one (zero, or 1900-01-01 00:00).
bool IsNeverUpdated(const CInternetCalendarFolderInfo& subscription)
{
    const FILETIME& time = subscription.m_lastUpdate;
    if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0)
        return true;
    return FileTimeToDateTime(time) == COleDateTime(1900, 1, 1, 0, 0, 0);
}

// Whether the subscription is updated in this run; a line says why when it is not (selection 0).
bool IsDue(const CInternetCalendarFolderInfo& subscription, int selection)
{
    if (selection == icalrun::kEverySubscription)
        return true;
    if (selection != icalrun::kDueSubscriptions)
        return IsNeverUpdated(subscription);
    // A zero interval means manual only: in a due run such a subscription is passed over even when
    // it was never updated.
    if (subscription.m_updateSpan == COleDateTimeSpan()) {
        SYNC_LOG_LINE(u"Manual synchronization " + subscription.m_url, kInfo);
        return false;
    }
    const COleDateTime next = FileTimeToDateTime(subscription.m_lastUpdate) + subscription.m_updateSpan;
    // Equality counts as due. Last updated at 08:00 with a six-hour span gives 14:00: at 13:59 the
    // waiting line is logged, at 14:00 the update runs.
    if (!(next > COleDateTime::GetCurrentTime()))
        return true;
    SYNC_LOG_LINE(u"Waiting until " + CString(FormatLogDateTime(next).c_str()) + u" " + subscription.m_url, kInfo);
    return false;
}

// The folder's reminder defaults for the imported events, when the profile asks for them ("icaldef").
void TakeFolderReminders(CDbManagerSync& manager, CDbTransaction& tr, ICalFolderImportParams& params)
{
    if (GetProfileInt(u"IE\\Import", u"icaldef", 1) == 0)
        return;
    SYNC_LOG_LINE(u"1", 1);
    params.useFolderReminders = true;
    DbExec_FOLDER_REMINDER_VALUES(&manager.GetConnection(), &tr, params.folderUid, params.folderReminderSpans);
}

// Steps 3 to 12 of an update in the started transaction; database failures are thrown.
HRESULT ReplaceFolderContent(CDbManagerSync& manager, CDbTransaction& tr, CInternetCalendarFolderInfo& subscription,
                             icalcomponent* calendar, int& count)
{
    CDbDataBase* db = &manager.GetConnection();
    manager.SetCurrentFolder(subscription.m_folderUid);
    ICalFolderImportParams params;
    params.manager = &manager;
    params.users = &manager;
    params.transaction = &tr;
    params.userName = manager.GetSyncUserName();
    params.folderUid = subscription.m_folderUid;
    TakeFolderReminders(manager, tr, params);
    CKeptReminderStates kept;
    kept.m_userName = manager.GetSyncUserName();
    kept.m_folderUid = subscription.m_folderUid;
    // Read before the delete below, because the reminder states belong to events that are about to
    // go. The import reaches them through params, so kept must live until it returns.
    DbExec_S_E_ICAL_REMINDERS(db, &tr, kept);
    params.keptReminders = &kept;

    DbExec_S_S_MODE(db, &tr, kModeInternetCalendar);
    DbExec_D_FOLDERCONTENT(db, &tr, subscription.m_folderUid, kFolderContentReload);
    const HRESULT hr = ImportICalIntoFolder(calendar, params);
    // Set back before hr is looked at, so a failed import and a successful one both leave the mode
    // ordinary within this transaction.
    DbExec_S_S_MODE(db, &tr, kModeOrdinary);
    // Returning here skips the commit; the caller's transaction object then goes out of scope with
    // the emptied folder uncommitted.
    if (hr != 0) {
        SYNC_LOG_LINE(u"Unable to update calendar " + subscription.m_name, kError);
        SYNC_LOG_LINE(subscription.m_url, kError);
        return SYNC_LOG_ERROR(hr, CString());
    }
    DbExec_S_IU_ICAL_FOLDER(db, &tr, subscription);
    // The new events and the subscription row take effect together at this commit. Its failure is
    // thrown as a pointer, which the handler in UpdateInternetCalendar must delete.
    if (const HRESULT committed = tr.Commit(); committed != 0)
        throw new CDbStatus(tr);
    // Set only after the commit, so a failed update leaves the caller's count as it was.
    count = params.storedCount;
    return 0;
}

// The calendar component of a download, freed when the update ends.
struct DownloadedCalendar {
    // Null until the download stores a component. This struct owns it and the import only borrows
    // it, so the struct must not be copied: each copy would free it.
    icalcomponent* component = nullptr;
    ~DownloadedCalendar()
    {
        if (component)
            icalcomponent_free(component);
    }
};

} // namespace

HRESULT LoadInternetCalendarFolders(CDbManagerSync& manager, CInternetCalendarFoldersStorage& subscriptions)
{
    return RunDbTransaction(
        manager.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) { DbExec_S_E_ICAL_FOLDER(&manager.GetConnection(), &tr, subscriptions); }, __FILE__,
        __LINE__);
}

HRESULT UpdateInternetCalendar(CDbManagerSync& manager, CInternetCalendarFolderInfo& subscription,
                               CServiceBase& service, int& count)
{
    // The validators change in the stored row only when the update commits: a copy takes the download's.
    CInternetCalendarFolderInfo downloaded(subscription);
    DownloadedCalendar calendar;
    DWORD status = 0;
    const HRESULT fetched = DownloadInternetCalendar(downloaded, service, &calendar.component, status);
    // This answer and a failed download return the same code, which the run takes as "next
    // subscription"; neither has started a transaction.
    if (fetched == QRVN_E_HTTP_NOT_MODIFIED) {
        SYNC_LOG_LINE(u"Not Modified", kInfo);
        return QRVN_E_MISSING_ARGUMENT;
    }
    if (fetched != 0) {
        SYNC_LOG_ERROR(fetched, subscription.m_url);
        return QRVN_E_MISSING_ARGUMENT;
    }
    try {
        CDbTransaction tr;
        // The block is a plain char array without a closing zero, so sizeof gives exactly its five
        // bytes.
        if (tr.Start(manager.GetConnection().GetHandlePtr(), sizeof kWriteBlock, kWriteBlock) != 0)
            throw new CDbStatus(tr);
        const HRESULT hr = ReplaceFolderContent(manager, tr, downloaded, calendar.component, count);
        // The caller's object takes the new validators only now that the row with the same values
        // is committed.
        if (hr == 0)
            subscription = downloaded;
        return hr;
    } catch (const std::bad_alloc&) {
        return SYNC_LOG_ERROR(kOutOfMemory, subscription.m_url);
    } catch (CDbStatus* status) {
        // Code and text are copied out first, since the status object is deleted before they are
        // logged.
        const HRESULT code = status->GetCode();
        const CString text = status->GetErrorTextLine();
        delete status;
        return SYNC_LOG_ERROR(code, text);
    } catch (...) {
        return SYNC_LOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, subscription.m_url);
    }
}

HRESULT RunInternetCalendarSync(HWND, DWORD, CDbManagerSync& manager, CCategoryMan&, CCustomColumnMan&,
                                int selection, int& localChanges)
{
    try {
        CInternetCalendarFoldersStorage subscriptions;
        CServiceBase service;
        if (const HRESULT hr = LoadInternetCalendarFolders(manager, subscriptions); hr != 0)
            return SYNC_LOG_ERROR(hr, CString());
        if (subscriptions.GetSize() == 0)
            return 0;
        SYNC_LOG_LINE(CalendarBannerRule(), kInfo);
        SYNC_LOG_LINE(u"Internet Calendars synchronization started", kInfo);
        SYNC_LOG_LINE(CalendarBannerRule(), kInfo);
        service.LoadSettings();
        service.EnsureHandle();
        service.BuildUserAgent();

        HRESULT result = 0;
        for (CInternetCalendarFolderInfo* subscription : subscriptions) {
            // Asked between subscriptions only: calendars already committed stay, and the closing
            // banner is left out.
            if (IsSyncStopRequested())
                return SYNC_LOG_ERROR(QRVN_E_SYNC_STOPPED, CString());
            if (!IsDue(*subscription, selection))
                continue;
            int count = -1;
            const HRESULT hr = UpdateInternetCalendar(manager, *subscription, service, count);
            if (hr == 0) {
                CString line;
                line.Format(u"Synchronized now %s %d", subscription->m_url.GetString(), count);
                SYNC_LOG_LINE(line, kInfo);
                // Adds the events stored, not the differences: calendars of 12 and 30 events add
                // 42 to the caller's running total.
                if (count != -1)
                    localChanges += count;
            } else if (hr == QRVN_E_MISSING_ARGUMENT) {
                continue;
            } else if (syncman::IsBenign(hr)) {
                CString warning;
                warning.Format(u"%#010x %s", unsigned(hr), subscription->m_url.GetString());
                SYNC_LOG_LINE(warning, kWarning);
                // Only the first benign code is kept, and the loop goes on with the next calendar.
                if (result == 0)
                    result = hr;
            } else {
                // Replaces any benign code remembered so far and ends the loop; later
                // subscriptions wait for another run.
                result = SYNC_LOG_ERROR(hr, subscription->m_url);
                break;
            }
        }
        if (!syncman::IsBenign(result))
            return result;
        if (localChanges > 0) {
            CString changes;
            changes.Format(u"%d", localChanges);
            SYNC_LOG_LINE(changes, kInfo);
        }
        SYNC_LOG_LINE(CalendarBannerRule(), kInfo);
        SYNC_LOG_LINE(u"Internet Calendars synchronization complete " + COleDateTime::GetCurrentTime().Format(u"%c"),
                      kInfo);
        SYNC_LOG_LINE(CalendarBannerRule(), kInfo);
        return result;
    } catch (const std::bad_alloc&) {
        return SYNC_LOG_ERROR(kRunOutOfMemory, CString());
    }
}

// Other users' change notifications: the event callback on the client library's thread, the reading
// of new notifications on the main thread, and the purge after connecting.

#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/windowing/CWindowManager.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/DbOperationBoundary.h"
#include "procs/DbScriptsBase.h"
#include "db/LogDbStatus.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "core/dates/SupportTimeZone.h"
#include "procs/DomainWidths.h"

namespace {

// Brings other users' changes from the database events to the active view. The callback only posts
// a window message whose bits tell which events fired; ProcessDatabaseEvents turns those bits into
// reads of the user's own channel and the second one, or stores them while a hold is active. Each
// channel has its own last number in the manager, which a read hands to the server and then moves
// on. ProcessNotifications works apart from this: it purges by the notification options and may
// ask the user.
constexpr const char16_t* kNotifyMessageName = u"NotifyEvent";
constexpr WPARAM kOwnEventFired = 0x1;
constexpr WPARAM kSecondEventFired = 0x2;
constexpr int kMaxEventCounts = 20;
// With skip set only objects of this kind and above are read (no items).
constexpr int kFirstNonItemKind = 150;
constexpr int kFirstItemKind = 3;
constexpr int kLastItemKind = 6;
// The second button, No, is the default, so pressing Enter does not start a long load.
constexpr UINT kQuestionStyle = MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;
constexpr const char16_t* kManyNotificationsQuestion =
    u"There are %d notifications about modifications made by other users in your calendar.\n\n"
    u"Do you want to load these notifications? (This may take much time.)";
constexpr const char16_t* kKeepNotificationsQuestion =
    u"Do you want to keep these notifications to load them the next time?";
constexpr const char16_t* kSameUserText =
    u"User with the same name '%s' has connected to the database from computer '%s'.";
constexpr const char16_t* kConnectionClosedText =
    u"\n\nYour connection has been closed. Please contact your system administrator.";

// Both ends belong to the range: 3 and 6 are items, 2 and 7 are not.
bool IsItemKind(int kind) { return kind >= kFirstItemKind && kind <= kLastItemKind; }

// Returns the button pressed. The callers compare it with IDYES only, so Cancel and Escape count
// as No.
int AskAboutManyNotifications(int count)
{
    CString text;
    text.Format(kManyNotificationsQuestion, count);
    return ShowMessageBox(nullptr, text.GetString(), nullptr, kQuestionStyle);
}

// The columns of E_NOTIFICATIONS, in the order the statement selects them.
void AddNotificationColumns(CSQLDataGetter& row)
{
    row.AddLongColumn(COLID_NUM);
    row.AddLongColumn(COLID_UID);
    row.AddLongColumn(COLID_OBJ);
    row.AddDateTimeColumn(COLID_DT_INSTANCE);
    row.AddDateTimeColumn(COLID_DT_START);
    row.AddStringColumn(COLID_SZ_TEXT, kName255);
    row.AddLongColumn(COLID_FLAG_LOCKED);
    row.AddLongColumn(COLID_FLAG_OWNER);
    row.AddLongColumn(COLID_FLAG_PUBLIC);
    row.AddInt64Column(COLID_FLAGS_MODIFIED);
    row.AddCharColumn(COLID_SZ_ACTSRC, 1);
    row.AddCharColumn(COLID_SZ_ACTION, 1);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    row.AddStringColumn(COLID_SZ_USER_MODIFIED, kSysName31);
}

// Holds the values of one fetched row, so the loop need not go back to the getter, which the next
// fetch refills.
struct NotificationRow {
    int number = 0;
    int uid = 0;
    int kind = 0;
    COleDateTime instance;
    CString text;
    bool isPublic = false;
    char16_t action = 0;
    FILETIME modified{};
    CString modifiedBy;
};

NotificationRow ReadRow(const CSQLDataGetter& row)
{
    NotificationRow r;
    r.number = row.GetLong(COLID_NUM);
    r.uid = row.GetLong(COLID_UID);
    r.kind = row.GetLong(COLID_OBJ);
    // A null instance leaves the default date in place.
    if (row.IsNotNull(COLID_DT_INSTANCE))
        r.instance = row.GetDateTime(COLID_DT_INSTANCE);
    r.text = row.GetString(COLID_SZ_TEXT);
    r.isPublic = row.GetLong(COLID_FLAG_PUBLIC) != 0;
    const CString action = row.GetText(COLID_SZ_ACTION);
    // An empty action becomes 0, which matches none of the action letters tested later.
    r.action = action.IsEmpty() ? char16_t(0) : action[0];
    r.modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
    r.modifiedBy = row.GetString(COLID_SZ_USER_MODIFIED);
    return r;
}

} // namespace

// Windows gives the same number for the same string throughout a session, so sender and receiver
// agree without sharing a variable.
UINT CDbManager::GetNotifyMessage() { return RegisterWindowMessageW(kNotifyMessageName); }

void DatabaseEventCallback(void* connection, unsigned short length, const unsigned char* updated)
{
    if (length == 0 || connection == nullptr)
        return;
    auto* db = static_cast<CDbDataBase*>(connection);
    CDbDataBase::EventDelivery delivery;
    if (!db->DeliverEventUpdate(length, updated, DatabaseEventCallback, connection, delivery))
        return; // cancelled meanwhile
    // From here on only what the delivery copied: the connection may be going away on its own thread.
    WPARAM fired = 0;
    // Disabled events leave fired at 0, but the message is still posted.
    if (delivery.enabled) {
        if (delivery.counts[0] > 0)
            fired |= kOwnEventFired;
        // The second count has a meaning only when two names are registered: counts of 0 and 3
        // give 0x2 with two names and 0 with one.
        if (delivery.nameCount == 2 && delivery.counts[1] > 0)
            fired |= kSecondEventFired;
    }
    // Posting does not wait for the receiving window, so the client library's thread is not held
    // up by the reading.
    if (delivery.notifyWindow != nullptr)
        PostMessageW(delivery.notifyWindow, CDbManager::GetNotifyMessage(), fired, LPARAM(delivery.handle));
}

int CDbManager::RegisterEvents(const CString& secondName, int, HWND windowTarget)
{
    // The window is set before registering, because an event may arrive as soon as the
    // registration stands.
    GetConnection().SetNotifyWindow(windowTarget);
    // Turns the connection's 0 for success into 1, and any other result into 0.
    return GetConnection().RegisterEvents(secondName, 0, &GetConnection()) == 0 ? 1 : 0;
}

HRESULT CDbManager::ProcessDatabaseEvents(int fromMessage, WPARAM flags)
{
    DbNotificationState& state = NotificationState();
    // While a hold is active nothing is read; the fired bits are gathered in the shared state
    // instead.
    if (state.holdCount.load() > 0) {
        const DWORD bits = DWORD(flags & (kOwnEventFired | kSecondEventFired));
        DWORD pending = state.pendingFlags.load();
        // A failed exchange reloads pending and tests again, so bits set meanwhile by another
        // thread are kept. With 0x1 pending, 0x2 makes it 0x3, and a further 0x2 ends the loop
        // without a write.
        while ((pending | bits) != pending && !state.pendingFlags.compare_exchange_weak(pending, pending | bits)) {
        }
        ++state.missedEvents;
        return 0;
    }

    bool readOwn = true;
    bool readSecond = false;
    if (GetConnection().AreEventsEnabled()) {
        // Takes up the counts the callback left, so they are not reported twice.
        unsigned int counts[kMaxEventCounts] = {};
        GetConnection().TakeEventCounts(counts);
        if (GetConnection().GetEventId() == 0)
            return 0;
        const bool twoEvents = GetConnection().GetEventNameCount() == 2;
        // A call that does not come from the message has no bits to go by, so it reads every
        // registered channel.
        if (!fromMessage) {
            readSecond = twoEvents;
        } else if (flags & kOwnEventFired) {
            readSecond = twoEvents && (flags & kSecondEventFired);
        } else if (flags & kSecondEventFired) {
            // Only the second event fired, so the own channel is left out.
            readOwn = false;
            readSecond = twoEvents;
        } else {
            return QLOG_ERROR(QRVN_S_NOTHING_DONE, u"No event fired");
        }
    } else {
        // Without events there are no counts or bits to choose by: the own channel is read
        // regardless, the second if it has a name.
        readSecond = !GetConnection().GetSecondEventName().IsEmpty();
    }

    HRESULT hr = 0;
    if (readOwn)
        hr = LoadNotifications(GetConnection().GetUser(), m_ownLastNumber);
    // A nonzero result from the own channel, such as a shutdown or a second sign-on, ends the
    // session's reading here.
    if (hr == 0 && readSecond)
        hr = LoadNotifications(GetConnection().GetSecondEventName(), m_secondLastNumber);
    return hr;
}

// Counts first, so that the user can be asked before a long read, then reads in the same
// transaction. The last number comes in by value; ReadNotifications moves the member on.
HRESULT CDbManager::LoadNotifications(const CString& name, int lastNumber)
{
    return RunDbOperation(
        [&]() -> HRESULT {
            CDbTransaction tr;
            if (tr.Start(GetConnection().GetHandlePtr(), TransactionMode::ReadNoWait) != 0)
                QDB_THROW(tr);
            int itemCount = 0;
            int allCount = 0;
            DbExec_G_NOTIFICATIONS_COUNT(&GetConnection(), &tr, name, lastNumber, itemCount, allCount);
            int skip = 0;
            // Only the item count is held against the limit, and a count equal to it still loads
            // without a question.
            if (itemCount > kDbNotificationQuestionLimit) {
                // The question appears only if one of these two options is set; otherwise the
                // items are skipped unasked.
                if (m_notifyOptions & (kNotifyPurgePublic | kNotifyPurgeOthers)) {
                    EnterModalState modal(nullptr);
                    skip = AskAboutManyNotifications(itemCount) != IDYES;
                }
                else
                    skip = 1;
                CString line;
                line.Format(u"%d", itemCount);
                QLOG_LINE(line, 0);
            }
            // Tests the count of all notifications, since there may be other kinds to read even
            // when there are no items.
            if (allCount == 0) {
                tr.Rollback();
                return 0;
            }
            // After a second sign-on ReadNotifications has already rolled back tr itself; for a
            // shutdown the rollback happens here.
            if (const HRESULT hr = ReadNotifications(tr, name, lastNumber, skip); hr != 0) {
                tr.Rollback();
                return hr;
            }
            if (tr.Commit() != 0)
                QDB_THROW(tr);
            return 0;
        },
        __FILE__, __LINE__);
}

// Decides whether a row that was read may have an effect; a refused row still counts as read.
bool CDbManager::RowMayAct(int kind, bool ownChannel, int skip, bool isPublic) const
{
    // Other kinds count on the own channel only. The sign-on row that SignOn writes has kind 1000,
    // so it passes here even with skip set.
    if (!IsItemKind(kind))
        return ownChannel;
    if (skip)
        return false;
    if (!ownChannel)
        return true;
    const IDbNotificationView* view = ActiveView();
    if (view == nullptr || view->GetViewUserName() == GetConnection().GetUser())
        return true;
    // The view shows another user's items: only that user's private items concern this program,
    // for their reminders.
    return !isPublic && m_host != nullptr && m_host->ShowsOtherUsersReminders();
}

HRESULT CDbManager::ReadNotifications(CDbTransaction& tr, const CString& name, int lastNumber, int skip)
{
    // Names differing only in case are the same channel; this also selects which last number is
    // moved on.
    const bool ownChannel = name.CompareNoCase(GetConnection().GetUser().GetString()) == 0;
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, name);
    // With skip set the server gets 150 as the lowest kind, which leaves out the items, 3 to 6,
    // but not a sign-on of kind 1000.
    parameters.AddLong(COLID_OBJ_MIN, skip ? kFirstNonItemKind : 1);
    parameters.AddLong(COLID_NUMLAST, lastNumber);
    parameters.AddLong(COLID_FLAGS, 0);
    CSQLDataGetter row;
    AddNotificationColumns(row);
    CDbRowSet rows(&GetConnection(), &tr);
    rows.Open(BuildProcedureSelectText(row, "E_NOTIFICATIONS", &parameters), &parameters, row, QDB_SITE);

    IDbNotificationView* view = ActiveView();
    if (view)
        view->SaveSelectionState();

    bool anyRow = false;
    int lastRead = 0;
    CString lastModifier;
    while (rows.Next(QDB_SITE)) {
        const NotificationRow r = ReadRow(row);
        anyRow = true;
        // Taken before the row is judged, so refused rows are passed over next time too. It relies
        // on the rows arriving in ascending number.
        lastRead = r.number;
        lastModifier = r.modifiedBy;
        if (!RowMayAct(r.kind, ownChannel, skip, r.isPublic))
            continue;
        // The same user has signed on elsewhere; the row's text holds the computer name for the
        // message.
        if (r.action == u'L') {
            CString text;
            text.Format(kSameUserText, GetConnection().GetUser().GetString(), r.text.GetString());
            QLOG_ERROR(QRVN_E_DB_SAME_USER_SIGNED_ON, text);
            // The rows are dropped before their transaction ends, and a failure here must not keep
            // the session from being closed.
            try {
                rows.Drop(QDB_SITE);
            } catch (CDbStatus* status) {
                delete status; // logged where it failed
            }
            tr.Rollback();
            if (m_host)
                m_host->CloseSessionOnError(QRVN_E_DB_SAME_USER_SIGNED_ON);
            // The box comes last, so neither the transaction nor the session's closing waits for
            // the user.
            ErrorMessageBoxWithLogs(text + kConnectionClosedText);
            return QRVN_E_DB_SAME_USER_SIGNED_ON;
        }
        if (r.action == u'S') {
            // Events are cancelled first, so that no new ones are reported while the program
            // handles the shutdown.
            GetConnection().CancelEvents(FALSE);
            return QLOG_ERROR(QRVN_E_DB_SHUTDOWN, CString());
        }
        if (r.action == u'V' || r.action == u'G')
            QLOG_LINE(CString(r.action), 0);
    }
    // Without rows the old number must stay, as lastRead is still 0 and would send the next read
    // back to the start.
    if (anyRow) {
        if (ownChannel)
            m_ownLastNumber = lastRead;
        else
            m_secondLastNumber = lastRead;
    }
    if (view) {
        // Skipped items were never read one by one, so the day marks are reset and the whole view
        // is redrawn.
        if (skip) {
            if (m_host)
                m_host->ResetDayMarks();
            view->RedrawNow();
            view->UpdateStatusBarCount();
        } else {
            view->RestoreSelectionState();
        }
        // Only the last row decides: if it is the user's own change, the preview stays, even after
        // earlier changes by others.
        if (lastModifier != GetConnection().GetUser())
            view->UpdatePreview(0);
    }
    rows.Drop(QDB_SITE);
    return 0;
}

HRESULT CDbManager::ProcessNotifications(int)
{
    return RunDbOperation(
        [&]() -> HRESULT {
            CDbTransaction tr;
            if (tr.Start(GetConnection().GetHandlePtr(), TransactionMode::WriteWait) != 0)
                QDB_THROW(tr);
            // The options determine the age in days and whether public and other users'
            // notifications are purged too.
            const NotificationPurgeRule rule = GetNotificationPurgeRule(m_notifyOptions);
            int remaining = 0;
            PurgeNotifications(&tr, rule.days, rule.includePublic, rule.includeOthers, remaining);
            CString line;
            line.Format(u"%d", remaining);
            QLOG_LINE(line, 0);
            if (remaining > kDbNotificationQuestionLimit) {
                EnterModalState modal(nullptr);
                // The second question follows only if loading was declined. Yes to either keeps
                // the rows; otherwise a second purge runs with both exclusions lifted to false,
                // and is committed together with the first.
                if (AskAboutManyNotifications(remaining) != IDYES &&
                    ShowMessageBox(nullptr, kKeepNotificationsQuestion, nullptr, kQuestionStyle) != IDYES)
                    PurgeNotifications(&tr, rule.days, false, false, remaining);
            }
            if (tr.Commit() != 0)
                QDB_THROW(tr);
            return 0;
        },
        __FILE__, __LINE__);
}

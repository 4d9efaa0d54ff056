// CDbEventFamily: the event operations apart from the deletes (CDbEventFamilyDelete.cpp): the save of
// a new event, of a changed series, of one occurrence stored as an exception or returned to the
// series, the item writer's event, and the reminder state after the user snoozed or dismissed a
// reminder. They follow the insert and update bodies every kind shares (CDbManagerItems.cpp), with
// the event's own steps around its stored exceptions and its reminder.

#include "dbman/CDbEventFamily.h"

#include "core/log/ResultCodesProgram.h"
#include "dbman/CDbManager.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "db/LogDbStatus.h"
#include "items/CBaseObj.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CTaskObj.h"
#include "procs/DbAttachmentWriters.h"
#include "procs/DbChangeLog.h"
#include "procs/DbEventWriters.h"
#include "procs/DbLinkedItemWriters.h"
#include "procs/DbReminderWriters.h"
#include "procs/DbScriptsItemSave.h"

#include <cstdint>

namespace {

// Load flags of an event that only its saves read.
constexpr DWORD kEventWithExceptions = 0x00010000;    // the stored exceptions are written with the event
constexpr DWORD kEventRewriteExceptions = 0x00000800; // changed exceptions are written again after the reminder
constexpr DWORD kEventChangedElsewhere = 0x04000000;  // changed by another user since the copy was taken
// Change flags the event saves test beside those of changemask.
constexpr DWORD kChangeOccurrenceNotes = 0x1; // counts as a change beyond the reminder
// Both drop bits lead to the same delete in UpdateEventIn; when both are set,
// kChangeDropAllExceptions decides.
constexpr DWORD kChangeDropChangedExceptions = 0x2;
constexpr DWORD kChangeDropAllExceptions = 0x4;
// Marks an event that came through UpdateEvent. InsertEventIn then stores the exceptions without
// asking for kEventWithExceptions and leaves out the lock row, and the bit is passed on to each
// exception written.
constexpr DWORD kChangeFromItemWriter = 0x20000;
// Field-mask bits of an occurrence save: a change beyond the reminder, a change that resets it.
constexpr DWORD kFieldBeyondReminder = 0x7F3;
// These bits all lie within kFieldBeyondReminder, so an occurrence save that resets the reminder
// through its field mask does not write the reminder-only notification.
constexpr DWORD kFieldResetsReminder = 0xC2;

// The change words of stored exceptions: a deleted occurrence, a changed one during an update and
// during an insert.
constexpr DWORD kDeletedExceptionMask = 3;
constexpr DWORD kDeletedExceptionFlags = 0;
constexpr DWORD kChangedExceptionMask = 0xC1;
constexpr DWORD kUpdatedExceptionFlags = 0x48;
constexpr DWORD kInsertedExceptionFlags = 0x49;
// The item writer's words: an event, and an exception it stores.
constexpr DWORD kEventWriterFieldMask = 0x7F0;
// Contains kChangeFromItemWriter (0x20000), on which the branches in InsertEventIn depend.
constexpr DWORD kEventWriterChangeFlags = 0x20F7B;
constexpr DWORD kEventWriterExceptionMask = 0x7F1;

constexpr char kEventActionUpdated = 'U';
constexpr char kEventActionRestored = 'R';

// Fills in the default words just when both are 0. If one of them is set, both stay as given, so a
// caller can pass a mask without flags.
void ApplyEventDefaults(DWORD& fieldMask, DWORD& changeFlags)
{
    if (fieldMask == 0 && changeFlags == 0)
        GetDefaultChangeWords(itemkind::kEvent, fieldMask, changeFlags);
}

// An event not shared with all users must name at least one user. The caller chooses the code
// thrown: the item writer reports invalid data, the saves report an item without users.
void RequireEventUsers(const CEventObj& event, HRESULT code)
{
    if (event.GetSharing() != itemaccess::kSharingAllUsers && event.GetUsers().GetSize() == 0)
        QDB_THROW_CODE(code, event.GetStoredName());
}

// The words an update writes a changed or deleted exception with.
void UpdatedExceptionWords(const CEventInstance& exception, DWORD& fieldMask, DWORD& changeFlags)
{
    fieldMask = exception.IsDeleted() ? kDeletedExceptionMask : kChangedExceptionMask;
    changeFlags = exception.IsDeleted() ? kDeletedExceptionFlags : kUpdatedExceptionFlags;
}

// The snooze of the occurrence itself ends when that occurrence is saved or restored; one of another
// occurrence is kept. Whether the reminder is still snoozed afterwards.
bool EndSnoozeOfOccurrence(CEventObj& event, const COleDateTime& occurrence)
{
    // Example: the snoozed reminder belongs to the occurrence of 3 May. Saving 3 May clears the
    // snooze flag; saving 10 May changes nothing, the answer is true, and the callers then leave
    // the reminder's times alone.
    if (event.IsSnoozed() && event.GetReminderInstanceDate() == occurrence)
        event.SetReminderFlags(event.GetReminderFlags() & ~reminderflag::kSnoozed);
    return event.IsSnoozed();
}

// The reminder starts again from the series: the times already shown stay unless they were the
// occurrence's own.
void ResetOccurrenceReminder(CEventObj& event, const COleDateTime& occurrence)
{
    // Must be compared before the instance date is cleared below, or the occurrence's own reminder
    // could no longer be told from another's.
    if (event.GetReminderInstanceDate() == occurrence)
        event.SetLatestReminderTime(COleDateTime());
    event.SetReminderInstanceDate(COleDateTime());
    event.SetRealReminderTime(COleDateTime());
}

} // namespace

// The step keeps references to db and event and the modifier pointer as it is now, so these must
// live until the insert has run, and steps.modifier has to be set beforehand. The check for users
// sits inside the step and therefore throws during the insert, not here.
void SetEventInsertSteps(ItemSaveSteps& steps, CDbDataBase& db, CEventObj& event)
{
    const CString* modifier = steps.modifier;
    steps.writeItem = [&db, &event, modifier](CDbTransaction& t, DWORD, DWORD) {
        RequireEventUsers(event, QRVN_E_ITEM_WITHOUT_USERS);
        DbExec_I_EVENT(&db, &t, event, modifier);
    };
    steps.writeItemGivesModified = true;
}

// Writes one exception and its change-log entry, dated with the instance so that the entry names
// the occurrence and not the series. It takes no lock and writes no attachments or linked items; a
// caller that needs these does them itself, as SaveOccurrenceIn does.
void WriteEventExceptionIn(CDbDataBase& db, CDbTransaction& tr, CEventObj& event, CEventInstance& exception,
                           DWORD fieldMask, DWORD changeFlags, const CString* modifier)
{
    DbExec_I_EVENTX(&db, &tr, event, exception, fieldMask, changeFlags, modifier);
    const COleDateTime instanceDate = exception.GetInstanceDate();
    DbExec_I_LOG2(&db, &tr, event.GetUid(), itemkind::kEvent, &instanceDate, kEventActionUpdated, CString());
}

// Saves the first event by its state and, when there is a second one, inserts that in the same
// transaction. The second is inserted whatever its uid, without the choice SaveEventIn makes.
HRESULT CDbEventFamily::SaveEvent(CEventObj& event, const COleDateTime& occurrence, BOOL occurrenceFlag,
                                  DWORD fieldMask, DWORD changeFlags, CEventObj* second, DWORD secondFieldMask,
                                  DWORD secondChangeFlags)
{
    return m_session.RunItemWrite(
        [&](CDbTransaction& tr) {
            SaveEventIn(tr, event, occurrence, occurrenceFlag, fieldMask, changeFlags);
            if (second == nullptr)
                return;
            m_session.PrepareSaveWords(*second, secondFieldMask, secondChangeFlags);
            m_session.PrepareNewItemCopies(*second, false, secondChangeFlags);
            InsertEventIn(tr, *second, secondFieldMask, secondChangeFlags);
        },
        __FILE__, __LINE__);
}

void CDbEventFamily::SaveEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence,
                                 BOOL occurrenceFlag, DWORD fieldMask, DWORD changeFlags)
{
    m_session.PrepareSaveWords(event, fieldMask, changeFlags);
    // A new event is inserted whole; occurrence and occurrenceFlag play no part.
    if (event.GetUid() == 0) {
        m_session.PrepareNewItemCopies(event, false, changeFlags);
        InsertEventIn(tr, event, fieldMask, changeFlags);
        return;
    }
    // Another user's change made the reminder this copy knew of stale: it starts again from the series.
    if (event.IsReminderSet() && IsZeroDate(event.GetRealReminderTime()) && event.HasLoadFlags(kEventChangedElsewhere))
        changeFlags |= changemask::kChangeReminder;
    // For a stored event the order of the tests matters. Without the occurrence flag the series is
    // updated. With it, kFieldDropExceptions returns the occurrence to the series, even if the
    // event carries its stored exceptions. Otherwise the occurrence is saved, but just for an
    // event without kEventWithExceptions; the remaining combination is refused as invalid data.
    if (!occurrenceFlag)
        UpdateEventIn(tr, event, fieldMask, changeFlags);
    else if (fieldMask & changemask::kFieldDropExceptions)
        RestoreOccurrenceIn(tr, event, occurrence, fieldMask, changeFlags);
    else if (!event.HasLoadFlags(kEventWithExceptions))
        SaveOccurrenceIn(tr, event, occurrence, fieldMask, changeFlags);
    else
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, event.GetStoredName());
}

// Writes the event's row with the shared steps, then its exceptions, then the reminder. The
// exceptions have to follow InsertItemIn because they and the lock row are stored under the
// event's uid, which a new event does not have before.
void CDbEventFamily::InsertEventIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags)
{
    ApplyEventDefaults(fieldMask, changeFlags);
    ItemSaveSteps steps = m_session.AttachmentAndLinkSteps(event);
    SetEventInsertSteps(steps, m_session.GetConnection(), event);
    m_session.InsertItemIn(tr, event, fieldMask, changeFlags, steps);

    // Exceptions belong to a series, so for an event that does not recur none are written,
    // whatever the flags say.
    if (event.IsRecurring() && (event.HasLoadFlags(kEventWithExceptions) || (changeFlags & kChangeFromItemWriter))) {
        // The item writer's event (an import's) exists only in its caller's open transaction, which no
        // other transaction sees: nobody can hold or take its lock, so a lock row written and removed
        // around its exceptions would only cost two calls per series of a long import.
        const bool lock = (changeFlags & kChangeFromItemWriter) == 0;
        int deleted = 0;
        if (lock)
            DbExec_I_LOCK(&m_session.GetConnection(), &tr, event.GetUid(), itemkind::kEvent, COleDateTime(), FALSE,
                          FALSE, deleted, nullptr);
        InsertExceptionsIn(tr, event, fieldMask, changeFlags);
        if (lock)
            DbExec_D_LOCK(&m_session.GetConnection(), &tr, event.GetUid());
    }
    // Written for each inserted event, recurring or not, once the exceptions are in place.
    DbExec_I_REMINDER(&m_session.GetConnection(), &tr, event);
}

// Writes all exceptions of a new series, each with words of its own; the event's field mask is not
// used and of its change flags just the item writer's bit. A deleted occurrence gets mask 3 and
// flags 0. A changed one gets 0xC1 and 0x49, plus the attachment and link bits when it has such
// entries.
void CDbEventFamily::InsertExceptionsIn(CDbTransaction& tr, CEventObj& event, DWORD, DWORD changeFlags)
{
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        CEventInstance& exception = *event.GetExceptionAt(i);
        DWORD mask = kDeletedExceptionMask;
        DWORD flags = kDeletedExceptionFlags;
        if (!exception.IsDeleted()) {
            mask = kChangedExceptionMask;
            flags = kInsertedExceptionFlags;
            if (exception.GetAttachments().GetSize() > 0) {
                // The entries are marked for copying and the change bit is set together: the new
                // exception needs rows of its own, and the bit tells the writers below that there
                // is something to store.
                exception.GetAttachments().MarkForCopy();
                flags |= changemask::kChangeAttachments;
            }
            if (exception.GetLinkedItems().GetSize() > 0) {
                exception.GetLinkedItems().MarkForCopy(TRUE);
                flags |= changemask::kChangeLinkedItems;
            }
        }
        flags |= changeFlags & kChangeFromItemWriter;
        DbExec_I_EVENTX(&m_session.GetConnection(), &tr, event, exception, mask, flags);
        DbSaveAttachments(&m_session.GetConnection(), &tr, event, &exception, mask, flags);
        DbSaveLinkedItems(&m_session.GetConnection(), &tr, event, &exception, mask, flags);
        event.SetLoadFlags(itemsaveflag::kReadBackModified);
    }
}

// Updates a series under its lock, in a fixed order: stored exceptions removed or written, the
// series row, the bulk drop of exceptions, categories, attachments and links, the reminder, the
// rewritten exceptions, and last the modification time, the change log and the unlock. The
// modification time comes after every exception write because those can move it in the database.
void CDbEventFamily::UpdateEventIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags)
{
    ApplyEventDefaults(fieldMask, changeFlags);
    RequireEventUsers(event, QRVN_E_ITEM_WITHOUT_USERS);
    m_session.PrepareItemForSave(event, int(fieldMask), int(changeFlags));
    const int entryUid = event.GetUid();
    // Taken before the writes below replace the event's modification time: the lock call needs the
    // time this copy was loaded with.
    const FILETIME copyModified = event.GetModified();
    int deleted = 0;
    DbExec_I_LOCK(&m_session.GetConnection(), &tr, entryUid, itemkind::kEvent, COleDateTime(), FALSE, FALSE, deleted,
                  &copyModified);

    // Deletes the exception's row, so the occurrence follows the series again. The procedure hands
    // back a new modification time, which the event takes over.
    auto removeStored = [&](const CEventInstance& exception) {
        FILETIME modified{};
        DbExec_D_EVENTX(&m_session.GetConnection(), &tr, entryUid, exception.GetInstanceDate(), &modified);
        event.SetModified(modified);
        event.SetLoadFlags(itemsaveflag::kReadBackModified);
    };
    // Also used for a deleted occurrence: that one keeps a row, written with mask 3, since without
    // a row it would show up again as part of the series.
    auto writeChanged = [&](CEventInstance& exception) {
        DWORD mask = 0, flags = 0;
        UpdatedExceptionWords(exception, mask, flags);
        DbExec_I_EVENTX(&m_session.GetConnection(), &tr, event, exception, mask, flags);
        event.SetLoadFlags(itemsaveflag::kReadBackModified);
    };

    if (fieldMask & changemask::kFieldDropExceptions) {
        // Walks backwards because RemoveException shortens the list: with entries 0 to 2, removing
        // 1 moves 2 into its place, and that one has been visited already.
        for (int i = event.GetExceptionCount() - 1; i >= 0; --i) {
            CEventInstance& exception = *event.GetExceptionAt(i);
            if (!exception.HasChangeFlags(exceptionchange::kMarkedForRemoval))
                continue;
            // Copied first, as the removal from the list ends the exception the reference points
            // to.
            const COleDateTime instanceDate = exception.GetInstanceDate();
            removeStored(exception);
            event.RemoveException(instanceDate);
        }
    }
    if (event.HasLoadFlags(kEventWithExceptions) && event.IsRecurring()) {
        for (int i = 0; i < event.GetExceptionCount(); ++i) {
            CEventInstance& exception = *event.GetExceptionAt(i);
            if (!exception.HasChangeFlags(exceptionchange::kChanged))
                continue;
            // Reached with a marked exception when kFieldDropExceptions is not set; with it, the
            // loop above has already taken the marked ones out.
            if (exception.HasChangeFlags(exceptionchange::kMarkedForRemoval))
                removeStored(exception);
            else
                writeChanged(exception);
        }
        // Done after the loop, so that the indexes stay valid while it runs.
        event.DropMarkedExceptions();
    }
    // A save that touched nothing but exceptions leaves the series row alone.
    if (!(fieldMask & changemask::kFieldSeriesUnchanged))
        DbExec_U_EVENT(&m_session.GetConnection(), &tr, event, fieldMask, changeFlags);
    // Flags of 0x4 or 0x6 pass TRUE and drop all exceptions, 0x2 alone passes FALSE and drops the
    // changed ones.
    if (changeFlags & (kChangeDropAllExceptions | kChangeDropChangedExceptions)) {
        FILETIME modified{};
        DbExec_D_EVENTXS(&m_session.GetConnection(), &tr, entryUid,
                         (changeFlags & kChangeDropAllExceptions) ? TRUE : FALSE, &modified);
        event.SetModified(modified);
    }
    DbReplaceCategories(&m_session.GetConnection(), &tr, event, fieldMask, changeFlags);
    // The null exception pointer means the series' own attachments and links; the occurrence saves
    // pass their exception instead.
    DbSaveAttachments(&m_session.GetConnection(), &tr, event, nullptr, fieldMask, changeFlags);
    DbSaveLinkedItems(&m_session.GetConnection(), &tr, event, nullptr, fieldMask, changeFlags);
    // Brought up to date before the reminder is written, since the reminder procedure is given the
    // event with this flag.
    if (IsDbUserAllowed(m_session, event.GetCurrentUser()))
        event.SetLoadFlags(itemload::kUserAllowed);
    else
        event.ClearLoadFlags(itemload::kUserAllowed);
    DbExec_U_REMINDER(&m_session.GetConnection(), &tr, event, fieldMask, changeFlags);
    // Has to stay ahead of the read-back below: writeChanged sets kReadBackModified again.
    if (event.HasLoadFlags(kEventRewriteExceptions) && event.IsRecurring()) {
        for (int i = 0; i < event.GetExceptionCount(); ++i) {
            CEventInstance& exception = *event.GetExceptionAt(i);
            if (exception.HasChangeFlags(exceptionchange::kChanged))
                writeChanged(exception);
        }
    }
    // If an exception write moved the time in the database, it is read from there and the flag is
    // cleared for the next save. Otherwise U_MODIFIED2 writes the time for this update.
    if (event.HasLoadFlags(itemsaveflag::kReadBackModified)) {
        FILETIME modified{};
        DbExec_BASE(&m_session.GetConnection(), &tr, event.GetUid(), modified);
        event.SetModified(modified);
        event.ClearLoadFlags(itemsaveflag::kReadBackModified);
    } else {
        DbExec_U_MODIFIED2(&m_session.GetConnection(), &tr, event);
    }
    m_session.WriteChangeLog(tr, event, kEventActionUpdated, CString());
    if (entryUid != 0)
        DbExec_D_LOCK(&m_session.GetConnection(), &tr, entryUid);
}

// Stores one occurrence as an exception and leaves the series row untouched. The lock names the
// occurrence and gets no modification time of the copy, unlike the locks of UpdateEventIn and
// RestoreOccurrenceIn.
void CDbEventFamily::SaveOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence,
                                      DWORD fieldMask, DWORD changeFlags)
{
    // The editor makes the exception before it saves; without one there is nothing to store.
    CEventInstance* exception = event.FindException(occurrence);
    if (exception == nullptr)
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, event.GetStoredName());
    const int uid = event.GetUid();
    int deleted = 0;
    DbExec_I_LOCK(&m_session.GetConnection(), &tr, uid, itemkind::kEvent, occurrence, TRUE, TRUE, deleted, nullptr);
    try {
        DbExec_I_EVENTX(&m_session.GetConnection(), &tr, event, *exception, fieldMask, changeFlags);
        DbSaveAttachments(&m_session.GetConnection(), &tr, event, exception, fieldMask, changeFlags);
        DbSaveLinkedItems(&m_session.GetConnection(), &tr, event, exception, fieldMask, changeFlags);
        event.SetLoadFlags(itemsaveflag::kReadBackModified);
        const COleDateTime instanceDate = exception->GetInstanceDate();
        // The notification is for saves that change the reminder alone. Mask 0x08 with flags 0x40
        // passes both tests; mask 0x40 does not, as it lies in kFieldBeyondReminder.
        if (!(fieldMask & kFieldBeyondReminder) && !(changeFlags & kChangeOccurrenceNotes)) {
            // Change flags go in the upper half, field mask in the lower: flags 0x40 and mask 0x08
            // give 0x4000000008. The cast must come before the shift, because a DWORD has no room
            // for 32 more bits.
            const int64_t changeMask = (int64_t(changeFlags) << 32) | int64_t(fieldMask);
            DbExec_I_NOTIFICATION(&m_session.GetConnection(), &tr, uid, itemkind::kEvent, &instanceDate,
                                  event.GetCurrentUser(), changeMask, kEventActionUpdated, CString());
        }
        // EndSnoozeOfOccurrence changes the event as well as answering, and runs just when a
        // reminder is set. While another occurrence is snoozed, the reminder is left as it is.
        if (event.IsReminderSet() && !EndSnoozeOfOccurrence(event, occurrence) &&
            ((fieldMask & kFieldResetsReminder) || (changeFlags & changemask::kChangeReminder))) {
            // The event is reset first, because U_REMINDER stores what the event then holds. The
            // reminder bit is added since the reset may have come from the field mask alone.
            ResetOccurrenceReminder(event, occurrence);
            DbExec_U_REMINDER(&m_session.GetConnection(), &tr, event, fieldMask,
                              changeFlags | changemask::kChangeReminder);
        }
        DbExec_I_LOG2(&m_session.GetConnection(), &tr, uid, itemkind::kEvent, &occurrence, kEventActionUpdated,
                      CString());
        DbExec_D_LOCK(&m_session.GetConnection(), &tr, uid);
    } catch (CDbStatus* failure) {
        // Logged here for the name of the step, then thrown on as the same object; the outer
        // handler still owns it, so it must not be deleted here.
        failure->CheckAndLog(u"SaveOccurrenceIn");
        throw;
    }
}

// Returns an occurrence to the series by deleting its exception, first in the database and then in
// the event's own list. The whole series is locked, with the modification time of the copy.
void CDbEventFamily::RestoreOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence,
                                         DWORD fieldMask, DWORD changeFlags)
{
    const int uid = event.GetUid();
    const FILETIME copyModified = event.GetModified();
    int deleted = 0;
    DbExec_I_LOCK(&m_session.GetConnection(), &tr, uid, itemkind::kEvent, COleDateTime(), FALSE, FALSE, deleted,
                  &copyModified);
    FILETIME modified{};
    DbExec_D_EVENTX(&m_session.GetConnection(), &tr, uid, occurrence, &modified);
    event.SetModified(modified);
    event.SetLoadFlags(itemsaveflag::kReadBackModified);
    event.RemoveException(occurrence);
    if (event.IsReminderSet()) {
        // Unlike in SaveOccurrenceIn, the reminder row is written whether or not it was reset, so
        // an ended snooze is stored too. A snooze of another occurrence keeps its times.
        if (!EndSnoozeOfOccurrence(event, occurrence))
            ResetOccurrenceReminder(event, occurrence);
        DbExec_U_REMINDER(&m_session.GetConnection(), &tr, event, fieldMask, changeFlags | changemask::kChangeReminder);
    }
    DbExec_I_LOG2(&m_session.GetConnection(), &tr, uid, itemkind::kEvent, &occurrence, kEventActionRestored, CString());
    DbExec_D_LOCK(&m_session.GetConnection(), &tr, uid);
}

// Writes in the caller's transaction and returns 0 or throws. An event with uid 0 is inserted with
// its exceptions. An event already stored gets just the exception for the given occurrence; its
// series row is not updated, and a null occurrence or one without an exception is invalid data.
HRESULT CDbEventFamily::UpdateEvent(CDbTransaction* tr, CEventObj* event, const COleDateTime* occurrence)
{
    if (event->GetCurrentUser().IsEmpty())
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, event->GetStoredName());
    RequireEventUsers(*event, QRVN_E_INVALID_DATA);
    // A reminder the source had snoozed is not this database's to keep.
    event->SetReminderInstanceDate(COleDateTime());
    event->SetRealReminderTime(COleDateTime());
    m_session.PrepareItemForSave(*event, int(kEventWriterFieldMask), int(kEventWriterChangeFlags));
    if (event->GetUid() == 0) {
        InsertEventIn(*tr, *event, kEventWriterFieldMask, kEventWriterChangeFlags);
        return 0;
    }
    CEventInstance* exception = occurrence ? event->FindException(*occurrence) : nullptr;
    if (exception == nullptr)
        QDB_THROW_CODE(QRVN_E_INVALID_DATA, event->GetStoredName());
    WriteEventExceptionIn(m_session.GetConnection(), *tr, *event, *exception, kEventWriterExceptionMask,
                          kEventWriterChangeFlags);
    return 0;
}

HRESULT CDbEventFamily::SaveReminderState(CBaseObj& item)
{
    return RunDbTransaction(
        m_session.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { SaveReminderStateIn(tr, item); }, __FILE__, __LINE__, QRVN_E_UNEXPECTED_EXCEPTION);
}

// Writes the reminder of an event or a task and nothing else of it: the field mask is 0 and the
// one change bit is the reminder's. The user names are compared without regard to case, and for
// another user's copy the method returns without an error.
void CDbEventFamily::SaveReminderStateIn(CDbTransaction& tr, CBaseObj& item)
{
    // Reminder states are each user's own: a copy loaded for another user must not overwrite theirs.
    if (item.GetCurrentUser().CompareNoCase(m_session.GetConnection().GetUser().GetString()) != 0)
        return;
    CEventObj* event = item.GetKind() == itemkind::kEvent ? item.AsEvent() : nullptr;
    if (event != nullptr) {
        DbExec_U_REMINDER(&m_session.GetConnection(), &tr, *event, 0, changemask::kChangeReminder);
        // An event whose reminder is now off also gets a new modification time; one with a
        // reminder still set does not.
        if (!event->IsReminderSet())
            DbExec_U_MODIFIED2(&m_session.GetConnection(), &tr, *event);
        return;
    }
    CTaskObj* task = item.GetKind() == itemkind::kTask ? item.AsTask() : nullptr;
    if (task != nullptr) {
        DbExec_U_REMINDER_TASK(&m_session.GetConnection(), &tr, *task, 0, changemask::kChangeReminder);
        return;
    }
    // Another kind of item is logged but not thrown, so the transaction body ends normally.
    QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"SaveReminderState");
}

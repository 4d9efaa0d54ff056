// Saving items, and the lost-connection retry every database call of the item manager runs in.

#include "itemman/CItemObjMan.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "itemman/IItemManagerHost.h"
#include "itemman/ItemSaveSnapshot.h"
#include "items/CContactObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"

namespace {

// The begin and end lines of the saves go to the log only while it is open and its detail switch is
// on; the item's name only with the private-data switch as well.
bool WritesSaveLines()
{
    const CLogMan* log = GetAppLog();
    return log->IsOpen() && log->m_flushEachLine != 0;
}

void WriteSaveLine(const CString& text)
{
    if (WritesSaveLines())
        GetAppLog()->WriteLine(text, 1, __FILE__, __LINE__);
}

CString Hex32(int value) { return CString(FormatHex32(uint32_t(value)).c_str()); }

// Change flags go in the upper half, the field mask in the lower: flags 0x2 with mask 0xD00 give
// 0x200000D00. The flags are widened before the shift, because a 32-bit value cannot be shifted by
// 32.
CString Masks(DWORD fieldMask, DWORD changeFlags)
{
    return CString(FormatHex64((uint64_t(changeFlags) << 32) | fieldMask).c_str());
}

CString OptionalDate(bool present, const COleDateTime& date) { return present ? FormatDate(date) : CString(u"-"); }

void UpdateEventHasAttachments(CEventObj& event, CEventInstance* exception)
{
    if (event.GetAttachmentCountWith(exception) > 0)
        event.SetStateFlags(itemstate::kHasAttachments);
    else
        event.ClearStateFlags(itemstate::kHasAttachments);
}

} // namespace

// A server that went away in the middle of a statement answers with the read (or write) error of the
// connection, not with the network error of an attach: those are lost connections too.
constexpr HRESULT kDbStatusNetReadError = 0x14000196;  // isc_net_read_err
constexpr HRESULT kDbStatusNetWriteError = 0x14000197; // isc_net_write_err

// Decides whether a failed call is worth repeating after a reconnect. Any other code, including
// zero, ends the retry loops.
bool IsLostConnectionCode(HRESULT hr)
{
    return hr == kDbStatusNetworkError || hr == kDbStatusConnectionLost || hr == kDbStatusNetReadError ||
           hr == kDbStatusNetWriteError;
}

// Repeats the call until its result is not a lost connection or the reconnect is given up. Callers
// must restore their items themselves on a final error, because putBack runs only between two
// tries.
HRESULT CItemObjMan::RunWithRetry(const std::function<HRESULT()>& call, const std::function<void()>& putBack,
                                  const char* sourceFile, int sourceLine)
{
    for (;;) {
        const HRESULT hr = call();
        // Inside one transaction for many operations the whole runs again, not the one call.
        if (!IsLostConnectionCode(hr) || IsInOneTransaction())
            return GetAppLog()->LogError(hr, CString(), CString(), 3, sourceFile, sourceLine);
        GetAppLog()->LogError(hr, CString(), CString(), 2, sourceFile, sourceLine);
        if (RestoreConnection(nullptr) == 0)
            return QRVN_E_DB_ERROR_SHOWN;
        // The failed try may have changed the items in memory, so they go back to their earlier
        // state; otherwise the next try could save half-updated values.
        if (putBack)
            putBack();
    }
}

// Tells the host about a change to an item of the current user. Inside one large transaction the
// call waits for the commit, so the host does not hear of a change that is not stored yet.
void CItemObjMan::NotifyReminder(CBaseObj& item, const COleDateTime& instanceDate, BOOL occurrence)
{
    if (item.HasLoadFlags(reminderload::kSeen) || item.GetCurrentUser() != m_db.GetUserName())
        return;
    if (!IsInOneTransaction()) {
        Host().ReminderItemChanged(item, instanceDate, occurrence);
        return;
    }
    // The caller's item may change or be gone by the time of the commit, so the callback holds its
    // own clone; the shared pointer keeps it alive as long as a copy of the callback exists.
    std::shared_ptr<CBaseObj> stored(item.Clone());
    AfterCommit([this, stored, instanceDate, occurrence] {
        Host().ReminderItemChanged(*stored, instanceDate, occurrence);
    });
}

void CItemObjMan::UpdateItemReminder(CBaseObj& item, const COleDateTime& instanceDate, BOOL occurrence)
{
    NotifyReminder(item, instanceDate, occurrence);
}

namespace {

// The place of an item in the end lines: "<letter> folder:item".
CString Place(const CDbTreeFolderStorage& tree, const CBaseObj& item)
{
    CString text;
    text.Format(u"<%c> %s:%s", FolderPlaceLetter(tree, item.GetFolderUid()), Hex32(item.GetFolderUid()).GetString(),
                Hex32(item.GetUid()).GetString());
    return text;
}

CString PrivateName(const CString& name) { return LogItemText(GetAppLog(), name); }

} // namespace

// Tells by its root where a folder belongs; U stands for a folder missing from the tree and L for
// a root that is neither of the two tested.
char16_t FolderPlaceLetter(const CDbTreeFolderStorage& tree, int folderUid)
{
    const CDbTreeFolderElem* folder = tree.FindByUid(folderUid);
    if (folder == nullptr)
        return u'U';
    if (folder->m_rootType == folderroot::kGoogle)
        return u'G';
    if (folder->m_rootType == folderroot::kInternetCalendars)
        return u'I';
    return u'L';
}

// Saves one event and optionally a second one in the same database call, then brings the in-memory
// flags, the host's reminders and the log in line with what was stored. None of that follow-up
// runs after a failure; the snapshots go back instead.
HRESULT CItemObjMan::SaveEvent(CEventObj& event, const COleDateTime& instanceDate, BOOL occurrence, DWORD fieldMask,
                               DWORD changeFlags, CEventObj* second, DWORD secondFieldMask, DWORD secondChangeFlags)
{
    WriteSaveLine(u"SEB " + Hex32(event.GetUid()) + u" " + (second ? Hex32(second->GetUid()) : CString(u" ")));
    // Taken before the first try so that each retry starts from the same values. keptSecond is
    // built and restored even when second is null.
    const ItemSaveSnapshot kept(&event);
    const ItemSaveSnapshot keptSecond(second);
    const auto putBack = [&] {
        kept.Restore();
        keptSecond.Restore();
    };
    const HRESULT hr = RunWithRetry(
        [&] {
            return m_db.SaveEvent(event, instanceDate, occurrence, fieldMask, changeFlags, second, secondFieldMask,
                                  secondChangeFlags);
        },
        putBack, __FILE__, __LINE__);
    // Needed although RunWithRetry has putBack too: it does not call it after the last try.
    if (hr != 0) {
        putBack();
        return hr;
    }

    // Looked up after the save, and only when a single occurrence was saved; with no exception
    // found, the exception flags below are left alone.
    CEventInstance* exception = occurrence ? event.FindException(instanceDate) : nullptr;
    event.UpdateAttachmentStateFlag();
    if (exception != nullptr) {
        if (event.GetAttachmentCountWith(exception) > 0)
            exception->SetStateFlags(exceptionstate::kHasAttachments);
        else
            exception->ClearStateFlags(exceptionstate::kHasAttachments);
    }
    NotifyReminder(event, instanceDate, occurrence);
    const auto endLine = [&](CEventObj& saved, CEventInstance* savedException, DWORD mask, DWORD flags) {
        if (!WritesSaveLines())
            return;
        const CString name = occurrence ? saved.GetOccurrenceName(savedException) : saved.GetName();
        WriteSaveLine(u"SEE [" + saved.GetGuid() + u"] " + Place(m_folderTree, saved) + u" <" +
                      FormatDate(saved.GetStart()) + u":" + OptionalDate(occurrence, instanceDate) + u"> " +
                      Masks(mask, flags) + u" " + PrivateName(name));
    };
    endLine(event, exception, fieldMask, changeFlags);
    if (second != nullptr) {
        // The second event gets no exception and a zero instance date, even when the first was
        // saved for one occurrence.
        UpdateEventHasAttachments(*second, nullptr);
        UpdateItemReminder(*second, COleDateTime(0.0), FALSE);
        endLine(*second, nullptr, secondFieldMask, secondChangeFlags);
    }
    return 0;
}

HRESULT CItemObjMan::SaveContact(CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
{
    WriteSaveLine(u"SCB " + Hex32(contact.GetUid()));
    const ItemSaveSnapshot kept(&contact);
    const HRESULT hr = RunWithRetry([&] { return m_db.SaveContact(contact, fieldMask, changeFlags); },
                                    [&] { kept.Restore(); }, __FILE__, __LINE__);
    if (hr != 0) {
        kept.Restore();
        return hr;
    }
    contact.UpdateAttachmentStateFlag();
    // Checked here as well as in WriteSaveLine, so that the folder lookup and the formatting are
    // skipped while the lines are off.
    if (WritesSaveLines())
        WriteSaveLine(u"SCE [" + contact.GetGuid() + u"] " + Place(m_folderTree, contact) +
                      Masks(fieldMask, changeFlags) + u" " + PrivateName(contact.GetName()));
    return 0;
}

// Takes the same steps as SaveContact, without a reminder notice; the end line adds the note's
// date, or a dash while that date is null.
HRESULT CItemObjMan::SaveNote(CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
{
    WriteSaveLine(u"SNB " + Hex32(note.GetUid()));
    const ItemSaveSnapshot kept(&note);
    const HRESULT hr = RunWithRetry([&] { return m_db.SaveNote(note, fieldMask, changeFlags); },
                                    [&] { kept.Restore(); }, __FILE__, __LINE__);
    if (hr != 0) {
        kept.Restore();
        return hr;
    }
    note.UpdateAttachmentStateFlag();
    if (WritesSaveLines())
        WriteSaveLine(u"SNE [" + note.GetGuid() + u"] " + Place(m_folderTree, note) + u" <" +
                      OptionalDate(note.GetNoteDate().GetStatus() != COleDateTime::null, note.GetNoteDate()) +
                      u"> " + Masks(fieldMask, changeFlags) + u" " + PrivateName(note.GetName()));
    return 0;
}

// Completing one occurrence of a series comes here with two tasks: the finished one first and the
// continuing series second. Both go to the database in one call, and both snapshots are restored
// on failure.
HRESULT CItemObjMan::SaveTask(CTaskObj& task, DWORD fieldMask, DWORD changeFlags, CTaskObj* second,
                              DWORD secondFieldMask, DWORD secondChangeFlags)
{
    WriteSaveLine(u"STB " + Hex32(task.GetUid()) + u" " + (second ? Hex32(second->GetUid()) : CString(u" ")));
    const ItemSaveSnapshot kept(&task);
    const ItemSaveSnapshot keptSecond(second);
    const auto putBack = [&] {
        kept.Restore();
        keptSecond.Restore();
    };
    const HRESULT hr = RunWithRetry(
        [&] { return m_db.SaveTask(task, fieldMask, changeFlags, second, secondFieldMask, secondChangeFlags); },
        putBack, __FILE__, __LINE__);
    if (hr != 0) {
        putBack();
        return hr;
    }
    const auto endLine = [&](CTaskObj& saved, DWORD mask, DWORD flags) {
        if (!WritesSaveLines())
            return;
        const bool due = saved.HasStateFlags(itemstate::kTaskDueDate);
        // A start date is logged only along with a due date; a task with the start flag alone
        // shows a dash for both.
        const bool start = due && saved.HasStateFlags(itemstate::kTaskStartDate);
        WriteSaveLine(u"STE [" + saved.GetGuid() + u"] " + Place(m_folderTree, saved) + u" <" +
                      OptionalDate(start, saved.GetTaskStartDate()) + u":" + OptionalDate(due, saved.GetDueDate()) +
                      u"> " + Masks(mask, flags) + u" " + PrivateName(saved.GetName()));
    };
    task.UpdateAttachmentStateFlag();
    NotifyReminder(task, COleDateTime(0.0), FALSE);
    endLine(task, fieldMask, changeFlags);
    // Reached only once the save has succeeded, so a failed save does not touch the files of the
    // restored task.
    ForgetDeletedItemFiles(task);
    if (second != nullptr) {
        second->UpdateAttachmentStateFlag();
        UpdateItemReminder(*second, COleDateTime(0.0), FALSE);
        endLine(*second, secondFieldMask, secondChangeFlags);
    }
    return 0;
}

/*
 * Watches copies of attachments that other programs may write, and stores changed ones back when
 * the user agrees. The watcher thread compares last-write times, marks records as changed and
 * posts a message; the user-interface thread then asks about each marked copy and hands it to the
 * caller's saver. Both share the record list under m_lock, which is released while a question is
 * open, except at closing. Deleting items takes their records out, so a record may be gone by the
 * time an answer arrives.
 */
#include "items/CAttachmentOpenFiles.h"

#include "items/CBaseObj.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/MessageBoxes.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "platform/files/FileAttributeData.h"
#include "platform/kernel/Sync.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Half a second, in days.
constexpr double kHalfSecond = 0.5 / 86400.0;
// How long the check waits for the program that wrote a copy to finish writing.
constexpr auto kSettleTime = std::chrono::milliseconds(500);
constexpr int kRefusedTooLarge = 2;

const char16_t kModifiedQuestion[] = u"Attachment \"%s\" has been modified.\nDo you want to save changes to the database?";

// The attachment belongs to one occurrence only, not to the series.
bool BelongsToOccurrence(const CAttachmentInfoOpenFile& record)
{
    return (record.m_occurrenceFlags & 1) != 0;
}

} // namespace

bool IsSameOccurrenceDate(const COleDateTime& a, const COleDateTime& b)
{
    // Two null dates match whatever their numbers; a null and a valid one never do, even with
    // equal numbers.
    if (a.GetStatus() != b.GetStatus())
        return false;
    if (a.GetStatus() == COleDateTime::null)
        return true;
    // Dates held as doubles pick up tiny differences: 45000.0 and 45000.000002 are about 0.17
    // seconds apart and match, while a full second, about 0.0000116, does not.
    return std::fabs(a.m_dt - b.m_dt) < kHalfSecond;
}

void CAttachmentOpenFiles::AddOrUpdate(const CAttachmentInfoOpenFile& record)
{
    CSingleLock lock(&m_lock, TRUE);
    for (int i = 0; i < m_records.GetSize(); ++i) {
        if (m_records[i].m_uid == record.m_uid) {
            // The state and m_copyWritten are replaced too, so later writes are measured against
            // the time the caller passes in.
            m_records[i] = record;
            return;
        }
    }
    m_records.Add(record);
}

CAttachmentInfoOpenFile* CAttachmentOpenFiles::FindByAttachmentId(int attachmentUid)
{
    CSingleLock lock(&m_lock, TRUE);
    for (int i = 0; i < m_records.GetSize(); ++i)
        if (m_records[i].m_uid == attachmentUid)
            return &m_records[i];
    return nullptr;
}

void CAttachmentOpenFiles::Clear()
{
    CSingleLock lock(&m_lock, TRUE);
    m_records.RemoveAll();
}

template <typename Predicate>
void CAttachmentOpenFiles::RemoveWhere(Predicate drop)
{
    CSingleLock lock(&m_lock, TRUE);
    // Going backwards, RemoveAt shifts only records already tested, so none is skipped.
    for (int i = m_records.GetSize() - 1; i >= 0; --i)
        if (drop(m_records[i]))
            m_records.RemoveAt(i);
}

void CAttachmentOpenFiles::RemoveDeletedItemFiles(int itemUid, DWORD itemStateFlags)
{
    if (!(itemStateFlags & itemstate::kDeleted))
        return;
    RemoveWhere([&](const CAttachmentInfoOpenFile& r) { return r.m_itemUid == itemUid; });
}

void CAttachmentOpenFiles::RemoveDeletedItemFiles(const CBaseObj& item)
{
    RemoveDeletedItemFiles(item.GetUid(), item.GetStateFlags());
}

void CAttachmentOpenFiles::RemoveItemFiles(const CBaseObj& item, const COleDateTime& occurrence,
                                           BOOL oneOccurrence, BOOL followingOccurrences)
{
    const int itemUid = item.GetUid();
    if (item.HasStateFlags(itemstate::kDeleted)) {
        RemoveDeletedItemFiles(item);
    } else if (followingOccurrences) {
        // For 45000.0, a record at 44999.999998 still goes as the same date, 45007.0 goes as later
        // and 44993.0 stays. Only valid dates have an order, so the later-than test needs both
        // valid.
        RemoveWhere([&](const CAttachmentInfoOpenFile& r) {
            return r.m_itemUid == itemUid && BelongsToOccurrence(r) &&
                   (IsSameOccurrenceDate(r.m_instanceDate, occurrence) ||
                    (r.m_instanceDate.GetStatus() == COleDateTime::valid &&
                     occurrence.GetStatus() == COleDateTime::valid && r.m_instanceDate.m_dt > occurrence.m_dt));
        });
    } else if (oneOccurrence) {
        RemoveWhere([&](const CAttachmentInfoOpenFile& r) {
            return r.m_itemUid == itemUid && BelongsToOccurrence(r) && IsSameOccurrenceDate(r.m_instanceDate, occurrence);
        });
    }
}

int CAttachmentOpenFiles::GetCount() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_records.GetSize();
}

CAttachmentInfoOpenFile CAttachmentOpenFiles::GetAt(int index) const
{
    CSingleLock lock(&m_lock, TRUE);
    // The list can shrink after GetCount returned, so a caller that needs both calls to agree
    // holds GetLock() across them.
    return m_records[index];
}

void CAttachmentOpenFiles::SetNotifyWindow(HWND window)
{
    CSingleLock lock(&m_lock, TRUE);
    m_notifyWindow = window;
}

HWND CAttachmentOpenFiles::GetNotifyWindow() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_notifyWindow;
}

bool CAttachmentOpenFiles::NoteNewWrite(CAttachmentInfoOpenFile& record)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(record.m_path, GetFileExInfoStandard, &data)) {
        GetAppLog()->WriteLine(u"The opened copy cannot be read: " + record.m_path, 2, __FILE__, __LINE__, TRUE, TRUE);
        return false;
    }
    if (data.nFileSizeHigh != 0)
        GetAppLog()->WriteLine(u"The opened copy is larger than 4 GB: " + record.m_path, 2, __FILE__, __LINE__, TRUE,
                               TRUE);
    if (!(platform::FileTimeToTicks(record.m_copyWritten) < platform::FileTimeToTicks(data.ftLastWriteTime)))
        return false;
    // Recording the time makes each write count once: the next call finds equal times and returns
    // false.
    record.m_copyWritten = data.ftLastWriteTime;
    record.m_size = data.nFileSizeLow;
    return true;
}

void CAttachmentOpenFiles::CheckForChanges()
{
    if (m_checking == 0)
        return;
    // The wait comes before the lock, so the user-interface thread is not kept waiting meanwhile.
    std::this_thread::sleep_for(kSettleTime);
    CSingleLock lock(&m_lock, TRUE);
    // Checking may have been switched off during the wait or while another thread held the lock.
    if (m_checking == 0)
        return;
    bool changed = false;
    for (int i = 0; i < m_records.GetSize(); ++i) {
        CAttachmentInfoOpenFile& record = m_records[i];
        if (!NoteNewWrite(record))
            continue;
        if (record.m_state == openfilestate::kChanged) {
            GetAppLog()->WriteLine(u"Written again before the question was answered: " + record.m_path, 1, __FILE__,
                                   __LINE__, TRUE, TRUE);
            continue;
        }
        record.m_state = openfilestate::kChanged;
        changed = true;
    }
    // One message covers the whole pass. Posting does not wait for the user-interface thread,
    // which may itself be waiting for this lock.
    if (changed && m_notifyWindow)
        PostMessageW(m_notifyWindow, kOpenFilesChangedMessage, kOpenFilesChangedCode, 0);
}

// Returns whether the record stays in the list, not whether the copy was stored: No, a missing
// file and a failure other than a size refusal all give false.
bool CAttachmentOpenFiles::AskAndSave(CAttachmentInfoOpenFile& record, IOpenFileSaveBack& saver, bool notify)
{
    if (record.m_path.IsEmpty() || !FileExists(record.m_path))
        return false;
    CString folder;
    CString name;
    SplitFilePath(record.m_path, folder, name);
    CString question;
    question.Format(kModifiedQuestion, name.GetString());
    if (ShowMessageBox(saver.GetQuestionOwner(), question, nullptr, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) !=
        IDYES)
        return false;
    if (saver.SaveBack(record) != 0) {
        // A copy refused for its size stays changed: the user may make it smaller and is asked again.
        if (record.m_fileResult != kRefusedTooLarge)
            return false;
        record.m_fileResult = 0;
        return true;
    }
    record.m_state = openfilestate::kUnchanged;
    // Told before the 4 below is cleared, so OnSavedBack still sees it.
    if (notify)
        saver.OnSavedBack(record);
    if (record.m_verifyResult == 4)
        record.m_verifyResult = 0;
    return true;
}

void CAttachmentOpenFiles::ProcessModifiedFiles(IOpenFileSaveBack& saver)
{
    // The questions are asked on copies taken under the lock, with the lock released: the watcher
    // thread goes on meanwhile, and nothing waits on the user while holding the list.
    std::vector<CAttachmentInfoOpenFile> changed;
    {
        CSingleLock lock(&m_lock, TRUE);
        for (int i = m_records.GetSize() - 1; i >= 0; --i) {
            if (m_records[i].m_state == openfilestate::kDropped)
                m_records.RemoveAt(i);
            else if (m_records[i].m_state == openfilestate::kChanged)
                changed.push_back(m_records[i]);
        }
    }
    bool writtenMeanwhile = false;
    for (CAttachmentInfoOpenFile& copy : changed) {
        const bool keep = AskAndSave(copy, saver, true);
        CSingleLock lock(&m_lock, TRUE);
        int index = -1;
        // Searched anew because the list may have changed during the question, and by path because
        // a save-back can give the attachment a new id.
        for (int i = 0; i < m_records.GetSize() && index < 0; ++i)
            if (m_records[i].m_path == copy.m_path)
                index = i;
        if (index < 0)
            continue; // dropped meanwhile: its item was deleted
        if (!keep) {
            m_records.RemoveAt(index);
            continue;
        }
        // A write the watcher saw while the question was open is asked about again.
        const FILETIME seen = m_records[index].m_copyWritten;
        m_records[index] = copy;
        // If the copy was taken with a write time of 10:00 and the watcher recorded 10:02 during
        // the question, 10:02 is put back and a record just saved becomes changed again.
        if (platform::FileTimeToTicks(copy.m_copyWritten) < platform::FileTimeToTicks(seen)) {
            m_records[index].m_copyWritten = seen;
            if (m_records[index].m_state == openfilestate::kUnchanged) {
                m_records[index].m_state = openfilestate::kChanged;
                writtenMeanwhile = true;
            }
        }
    }
    // Posted once after the loop, however many copies were written; the message starts a new pass
    // instead of asking again here.
    if (writtenMeanwhile)
        if (const HWND window = GetNotifyWindow())
            PostMessageW(window, kOpenFilesChangedMessage, kOpenFilesChangedCode, 0);
}

int CAttachmentOpenFiles::CheckOnClose(IOpenFileSaveBack& saver)
{
    // Unlike ProcessModifiedFiles, this works on the records in place and keeps the lock through
    // the questions, so the watcher thread cannot change them before the list is emptied.
    CSingleLock lock(&m_lock, TRUE);
    for (int i = m_records.GetSize() - 1; i >= 0; --i) {
        CAttachmentInfoOpenFile& record = m_records[i];
        if (record.m_state == openfilestate::kDropped)
            continue;
        // Catches a write the watcher has not handled yet, without the settling wait and whatever
        // m_checking says.
        if (NoteNewWrite(record))
            record.m_state = openfilestate::kChanged;
        // Whether to keep the record does not matter here, since the list is emptied below.
        if (record.m_state == openfilestate::kChanged)
            AskAndSave(record, saver, false);
    }
    m_records.RemoveAll();
    return 1;
}

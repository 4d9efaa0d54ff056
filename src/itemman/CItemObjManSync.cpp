// The item manager's synchronization schedule, the hand-over of the update check and the folder
// lookups of the synchronization options, the navigation pane and the editors.

#include "itemman/CItemObjMan.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "itemman/CThreadSync.h"
#include "itemman/CThreadUpdates.h"
#include "itemman/IItemManagerHost.h"
#include "itemman/SyncConnectionCheck.h"

#include <algorithm>

namespace {

// The registry value "Period" is held to these bounds in minutes, so at least a minute and at most
// a day: a stored 0 becomes 1, 5000 becomes 1440, and an absent value gives 10.
constexpr DWORD kDefaultPeriodMinutes = 10;
constexpr DWORD kMinPeriodMinutes = 1;
constexpr DWORD kMaxPeriodMinutes = 1440;
constexpr int kFolderGroupKind = folderkind::kLinkedFolder;

bool IsZero(const FILETIME& time)
{
    return time.dwLowDateTime == 0 && time.dwHighDateTime == 0;
}

} // namespace

// Maps the four kinds 0 to 3 onto the sections 3 to 6, so 2 gives 5. Any other index, negative
// ones included, gives 0, which callers must treat as no section.
int ItemTypeToSectionId(int itemKindIndex)
{
    return itemKindIndex >= 0 && itemKindIndex <= 3 ? itemKindIndex + 3 : 0;
}

HRESULT CItemObjMan::LoadSyncModule()
{
    return m_syncThread->Load(Host().GetHiddenFrame());
}

// Needs an open, writable session. The settings are read from the registry on each call, so a
// changed period takes effect at the next start and not while the thread runs.
void CItemObjMan::StartSync()
{
    if (!IsConnected() || m_db.IsReadOnly()) {
        QLOG_LINE(u"No synchronization: the session is closed or read-only", 2);
        return;
    }
    const CString key = GetSyncSettingsKey();
    const DWORD automatic = RegReadDword(HKEY_CURRENT_USER, key, u"BA", 1);
    const DWORD period =
        std::clamp(RegReadDword(HKEY_CURRENT_USER, key, u"Period", kDefaultPeriodMinutes), kMinPeriodMinutes, kMaxPeriodMinutes);
    m_syncThread->Start(automatic, period);

    // The thread is already started here. If the stored result can't be read, the thread goes on,
    // but the remembered result and the status pane stay as they were.
    int stored = 0;
    FILETIME lastDevice{}, lastComputer{};
    if (const HRESULT hr = m_db.GetSyncResult(stored, lastDevice, lastComputer); hr != 0) {
        QLOG_ERROR(hr, u"The result of the last synchronization");
        return;
    }
    // Only the time is taken from the database. The result starts as 0, so GetSyncStatusText shows
    // no failure left over from an earlier run.
    SetSyncResult(0, lastDevice);
    QLOG_LINE(u"Synchronization started", 0);
    Host().UpdateSyncStatusPane();
}

void CItemObjMan::RefreshSyncSchedule()
{
    // Comes before the two loads below, which decide between starting and stopping.
    RefreshFolderFlags();
    const short google = m_googleFolders.load();
    const short calendars = m_internetCalendars.load();
    // Either kind of folder is enough to keep the thread. One that already runs is left alone, so
    // this path doesn't make it read its settings again.
    if (google != 0 || calendars != 0) {
        if (!m_syncThread->IsRunning())
            StartSync();
        return;
    }
    // Without anything to synchronize the thread is stopped first and the stored result read
    // afterwards. Unlike in StartSync, the stored code is kept, so an earlier failure stays
    // visible.
    m_syncThread->Stop(INFINITE);
    int stored = 0;
    FILETIME lastDevice{}, lastComputer{};
    if (const HRESULT hr = m_db.GetSyncResult(stored, lastDevice, lastComputer); hr != 0) {
        QLOG_ERROR(hr, u"The result of the last synchronization");
        return;
    }
    SetSyncResult(HRESULT(stored), lastDevice);
    Host().UpdateSyncStatusPane();
}

void CItemObjMan::SetSyncAfterChanges(bool on)
{
    m_syncThread->SetSyncAfterChanges(on);
}

// Internet calendars don't count here; they have their own command below. Without Google folders
// the refusal is logged in either case, and ask decides whether the user sees a message too.
void CItemObjMan::SyncNow(BOOL ask)
{
    if (m_googleFolders.load() != 0) {
        m_syncThread->SyncNow();
        return;
    }
    if (ask)
        WarningMessageBox(u"There are no Google folders selected for synchronization.", GetActiveOwnerWindow());
    GetAppLog()->LogError(QRVN_E_ITEMS_REFUSED, u"No Google folders are synchronized", CString(), 2, __FILE__, __LINE__);
}

void CItemObjMan::SyncInternetCalendarsNow(int value)
{
    if (m_internetCalendars.load() != 0) {
        m_syncThread->SyncInternetCalendarsNow(value);
        return;
    }
    GetAppLog()->LogError(QRVN_E_ITEMS_REFUSED, u"No internet calendars are subscribed", CString(), 2, __FILE__,
                          __LINE__);
}

void CItemObjMan::SetSyncResult(HRESULT result, const FILETIME& lastSync)
{
    if (result != 0)
        QLOG_ERROR(result, u"Synchronization result");
    // The code and the time change under one lock, so that GetSyncResult can't return the code of
    // one run with the time of another. The logging above stays outside the lock.
    CSingleLock lock(&m_syncResultLock, TRUE);
    m_lastSyncResult = result;
    m_lastSyncTime = lastSync;
}

void CItemObjMan::GetSyncResult(HRESULT& result, FILETIME& lastSync) const
{
    CSingleLock lock(&m_syncResultLock, TRUE);
    result = m_lastSyncResult;
    lastSync = m_lastSyncTime;
}

// A failure takes precedence over the time: the thread's own text if it has one, otherwise a
// general sentence. With result 0 and a zero time, as before a first synchronization, the text is
// empty.
CString CItemObjMan::GetSyncStatusText() const
{
    HRESULT result = 0;
    FILETIME lastSync{};
    GetSyncResult(result, lastSync);
    if (result != 0) {
        const CString text = m_syncThread->GetFailureText();
        return text.IsEmpty() ? CString(u"Synchronization failed") : text;
    }
    if (!IsZero(lastSync))
        return CThreadSync::FormatSyncTime(FileTimeToDateTime(lastSync));
    return CString();
}

void CItemObjMan::PrepareUpdateCheck(std::function<int(UpdateCheckInfo&)> request)
{
    m_updateThread->SetResultWindow(Host().GetHiddenFrame());
    m_updateThread->SetRequest(std::move(request));
    m_updateThread->CreateSyncObjects();
}

// The caller fills in info.notify before the call. Any value but 1 is logged and answered with 0,
// leaving info untouched; with 1 the whole structure is overwritten by the thread's copy.
int CItemObjMan::GetUpdateInfo(UpdateCheckInfo& info)
{
    if (info.notify != 1) {
        CString text;
        text.Format(u"Update notice with the value %d", info.notify);
        QLOG_LINE(text, 3);
        return 0;
    }
    info = m_updateThread->GetInfo();
    return 1;
}

int CItemObjMan::ResolveFolderForNewItem(int folderType, int folderUid)
{
    const CDbTreeFolderElem* folder = m_folderTree.FindByUid(folderUid);
    // The requested folder is taken only if it exists, has the right type and can be written to.
    // Otherwise the type's default folder is used, and 0 tells the caller that there is none.
    if (folderUid != 0 && folder != nullptr && folder->m_folderType == folderType && !folder->IsReadOnly())
        return folderUid;
    const CDbTreeFolderElem* fallback = m_folderTree.GetDefaultFolder(folderType, true);
    return fallback != nullptr ? fallback->m_uid : 0;
}

void CItemObjMan::SetTreeDefaultFolder(int folderType, int folderUid)
{
    // The tree counts its default folders from zero, starting at kEvents. The range check keeps
    // the subtraction below from giving a negative index or one past kLinked.
    if (folderType < foldertype::kEvents || folderType > foldertype::kLinked)
        return;
    m_folderTree.SetDefaultFolder(folderUid, folderType - foldertype::kEvents);
}

CDbTreeFolderElem* CItemObjMan::GetGoogleContactsFolder()
{
    const CDbTreeFolderElem* group = m_folderTree.FindChildByRootType(folderroot::kGoogle);
    if (group == nullptr)
        return nullptr;
    for (int i = 0; i < group->GetChildCount(); ++i) {
        CDbTreeFolderElem* child = group->GetChildAt(i);
        if (child->m_folderType == foldertype::kContacts)
            return child;
    }
    return nullptr;
}

// Looks at the direct children of the Google contacts folder, not deeper. The kind is compared as
// well as the category, so another sort of folder with the same category identifier doesn't match.
CDbTreeFolderElem* CItemObjMan::FindGoogleFolder(int categoryUid)
{
    const CDbTreeFolderElem* contacts = GetGoogleContactsFolder();
    if (contacts == nullptr)
        return nullptr;
    for (int i = 0; i < contacts->GetChildCount(); ++i) {
        CDbTreeFolderElem* child = contacts->GetChildAt(i);
        if (child->m_kind == kFolderGroupKind && child->m_categoryUid == categoryUid)
            return child;
    }
    return nullptr;
}

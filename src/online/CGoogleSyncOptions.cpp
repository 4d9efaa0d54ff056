/*
 * Drives the Google part of the synchronization options: loading and saving the settings, granting
 * and revoking access, and reading the account's lists. Open and Close bracket the page, and
 * DeferredLoad fills the account record, the folder storage and the service's tokens that the
 * handlers then share. Lists read from Google land in a temporary storage first and are merged
 * into m_folders only when the reads succeed. The entries of m_list point into m_folders, so a
 * handler saves the ticks with CopyCheckStates before a merge and rebuilds the list with
 * FillFolderList after it.
 */
#include "online/CGoogleSyncOptions.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/paths/ShellLaunch.h"
#include "core/paths/SyncSupport.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "online/CGoogleAccountBrowser.h"
#include "online/ISyncOptionsHost.h"
#include "online/SyncSettingsStore.h"
#include "platform/files/FileSystem.h"
#include "platform/window/MessageBoxPresenter.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

CString RecordVersionText(int value)
{
    return CString(FormatHex32(uint32_t(value)).c_str());
}

// The tokens of a service, to be put back as they were.
struct Credentials {
    CString account, access, refresh;
    void From(const CServiceGCal& service) { service.GetTokens(account, access, refresh); }
    void To(CServiceGCal& service) const { service.SetTokens(account, access, refresh); }
};

} // namespace

bool IsReadOnlyGoogleRole(int role)
{
    // Role 0, the default of a record whose role was not set, does not count as read-only.
    return role == googlerole::kReader || role == googlerole::kFreeBusyReader;
}

std::vector<CGoogleFolderInfo*> SortedGoogleFolders(CGoogleFoldersStorage& folders, bool withDeleted)
{
    // The result borrows the records: the pointers hold only as long as the storage keeps them.
    // The vector stores base class pointers, which is the element type CompareGoogleFolders casts
    // to, so calendars and contacts are converted on the way in.
    std::vector<CGoogleFolderInfo*> records;
    const auto add = [&](CGoogleFolderInfo* record) {
        if (record && (withDeleted || !record->m_deleted))
            records.push_back(record);
    };
    add(folders.m_contacts.get());
    for (CGoogleCalendarInfo* calendar : folders.m_calendars)
        add(calendar);
    for (CGoogleFolderInfo* list : folders.m_taskLists)
        add(list);
    if (!records.empty())
        std::qsort(records.data(), records.size(), sizeof(CGoogleFolderInfo*), &CompareGoogleFolders);
    return records;
}

CString GetPrimaryCalendarId(const CGoogleFoldersStorage& storage)
{
    // The primary calendar's identifier serves as the account's identity and e-mail address. An
    // empty result means that no primary calendar is in the storage, so callers have to allow for
    // it.
    for (const CGoogleCalendarInfo* calendar : storage.m_calendars)
        if (calendar && calendar->m_primary)
            return calendar->m_googleId;
    QLOG_LINE(u"No primary calendar", 3);
    return CString();
}

CGoogleSyncOptions::CGoogleSyncOptions(CDbManager& dbManager, ISyncOptionsHost& host)
    : m_dbManager(dbManager), m_host(host)
{
}

bool CGoogleSyncOptions::IsConnected() const
{
    return m_dbManager.GetConnection().IsAttached();
}

void CGoogleSyncOptions::Open()
{
    m_host.ChangeSyncActivity(1);
    QLOG_LINE(u"OSSTART", 0);
    // While the page is open nothing synchronizes: the flags are held at 0 and given back by Close.
    m_takenGoogleFlag = m_host.ExchangeGoogleSyncFlag(0);
    m_takenInternetCalendarFlag = m_host.ExchangeInternetCalendarSyncFlag(0);
}

void CGoogleSyncOptions::Close()
{
    QLOG_LINE(u"OSEND", 0);
    m_host.ChangeSyncActivity(-1);
    // A flag is given back only if Open found it set; one that was already 0 stays 0. Zeroing the
    // member keeps a second call from raising the flag again.
    if (m_takenGoogleFlag) {
        m_host.ExchangeGoogleSyncFlag(1);
        m_takenGoogleFlag = 0;
    }
    if (m_takenInternetCalendarFlag) {
        m_host.ExchangeInternetCalendarSyncFlag(1);
        m_takenInternetCalendarFlag = 0;
    }
}

int CGoogleSyncOptions::DeferredLoad()
{
    m_autoSync = GetProfileInt(u"Sync", u"GFA", 1) != 0;
    // Without an attached database the loader gets a null connection. Only S_OK counts as loaded;
    // another success code such as S_FALSE takes the failure path below, where m_loaded is not
    // set.
    HRESULT hr = LoadSyncSettings(IsConnected() ? &m_dbManager.GetConnection() : nullptr, m_account, m_folders);
    if (hr == S_OK) {
        m_service.SetTokens(m_account.m_email, m_account.m_accessToken, m_account.m_refreshToken);
        m_accessPresent = !m_account.m_email.IsEmpty();
        m_accessExpired = 0;
    }
    if (hr != S_OK) {
        QLOG_ERROR(hr, CString());
        m_listEnabled = false;
        return 0;
    }
    m_service.LoadSettings();
    if (m_account.m_deviceRow)
        FillFolderList();
    // Comes after FillFolderList, which may upgrade an older record: the status depends on the
    // record version.
    UpdateAccessStatus();
    m_loaded = 1;
    return 1;
}

void CGoogleSyncOptions::UpdateAccessStatus()
{
    // An expired access still leaves the list enabled; what disables it is a missing access or a
    // record version other than kCurrent. Revoking needs only a present access, so it stays
    // possible with an older record.
    bool usable = false;
    if (m_accessPresent) {
        CString text = m_accessExpired ? CString(u"Access expired. Click \"Grant Access...\" (%s)")
                                       : CString(u"Access granted (%s)");
        text.Replace(u"%s", m_account.m_email);
        m_statusText = text;
        m_statusEnabled = true;
        usable = m_account.m_recordVersion == googleversion::kCurrent;
    } else {
        m_statusText = u"Click \"Grant Access...\"";
        m_statusEnabled = false;
    }
    m_listEnabled = m_accessPresent && usable;
    m_revokeEnabled = m_accessPresent != 0;
}

void CGoogleSyncOptions::CopyCheckStates()
{
    // Carries the ticks from the list into the records. It has to run before the list is rebuilt,
    // because FillFolderList takes the ticks from m_selected again and would lose those not yet
    // copied.
    for (const ListEntry& entry : m_list) {
        if (entry.record->m_selected != int(entry.checked))
            m_changed = 1;
        entry.record->m_selected = entry.checked;
    }
}

void CGoogleSyncOptions::UpdateFolderSelection(HWND owner)
{
    if (!m_loaded)
        return;
    CopyCheckStates();
    const bool anyTicked = std::any_of(m_list.begin(), m_list.end(), [](const ListEntry& e) { return e.checked; });
    // The question comes up at most once per grant: OnGrantAccess arms it by setting
    // m_askDefaultFolders to 1 and the answer to -1, and it waits until at least one folder is
    // ticked. Any answer but Yes is stored as 0.
    if (m_askDefaultFolders && anyTicked && m_defaultFoldersAnswer == -1) {
        const int answer = ShowMessageBox(owner, u"Do you want to mark Google folders as default folders for new items?",
                                          nullptr, MB_ICONQUESTION | MB_YESNO);
        m_askDefaultFolders = 0;
        m_defaultFoldersAnswer = answer == IDYES ? 1 : 0;
    }
}

int CGoogleSyncOptions::ApplyChanges(HWND owner)
{
    if (IsConnected()) {
        // Only an empty record (kNone) or a current one may be written. A record still at kOlder,
        // or at an unknown version, is refused before anything is saved.
        if (m_account.m_recordVersion != googleversion::kNone && m_account.m_recordVersion != googleversion::kCurrent) {
            QLOG_LINE(u"Account record version " + RecordVersionText(m_account.m_recordVersion), 3);
            ErrorMessageBox(u"Unable to save synchronization settings.", owner);
            return 0;
        }
        const HRESULT hr = SaveSyncSettings();
        if (hr != S_OK) {
            QLOG_ERROR(hr, CString());
            // This code means that the user has already seen a message, so a second one is held
            // back.
            if (hr != QRVN_E_MESSAGE_SHOWN)
                ErrorMessageBox(u"Unable to save synchronization settings.", owner);
            return 0;
        }
    }
    // Runs without a database too, since the automatic synchronization option lives in the
    // profile. The m_loaded test keeps a page that never loaded from writing it.
    if (m_loaded && m_changed) {
        const int value = m_autoSync ? 1 : 0;
        WriteProfileInt(u"Sync", u"GFA", value);
        QLOG_LINE(u"GFA " + CString(std::to_string(value).c_str()), 0);
        m_host.SetAutoSyncOption(value);
    }
    return 1;
}

void CGoogleSyncOptions::OnAutoSyncClicked(bool checked)
{
    m_autoSync = checked;
    m_changed = 1;
}

int CGoogleSyncOptions::ReadContactGroups(CGoogleFoldersStorage& storage, HWND owner)
{
    CGoogleAccountBrowser browser(m_service);
    const int ok = browser.ReadContactGroups(storage, owner);
    // The browser lives only for this call, so its finding is copied out whether or not the read
    // succeeded. The flag is only raised here, never lowered, and UpdateAccessStatus has to run
    // afterwards for the status text to show it.
    if (browser.m_accessExpired)
        m_accessExpired = 1;
    return ok;
}

int CGoogleSyncOptions::ReadCalendarList(CGoogleFoldersStorage& storage, HWND owner)
{
    CGoogleAccountBrowser browser(m_service);
    const int ok = browser.ReadCalendarList(storage, owner);
    if (browser.m_accessExpired)
        m_accessExpired = 1;
    return ok;
}

int CGoogleSyncOptions::ReadTaskLists(CGoogleFoldersStorage& storage, HWND owner)
{
    CGoogleAccountBrowser browser(m_service);
    const int ok = browser.ReadTaskLists(storage, owner);
    if (browser.m_accessExpired)
        m_accessExpired = 1;
    return ok;
}

int CGoogleSyncOptions::ReadAllLists(CGoogleFoldersStorage& storage, HWND owner)
{
    // The first failing read stops the others, so on 0 the storage may be partly filled. Callers
    // merge it only when the result is 1.
    if (ReadContactGroups(storage, owner) && ReadCalendarList(storage, owner) && ReadTaskLists(storage, owner))
        return 1;
    QLOG_ERROR(HRESULT(1), CString());
    return 0;
}

void CGoogleSyncOptions::ClearFoldersAndList()
{
    // Both go together, because the list entries point at the records deleted here.
    m_folders.Clear();
    m_list.clear();
}

void CGoogleSyncOptions::OnGrantAccess(HWND owner)
{
    CopyCheckStates();
    // The credentials are kept before the authorization runs on the same service, so that each
    // later way out can put them back.
    Credentials old;
    old.From(m_service);
    m_defaultFoldersAnswer = -1;
    m_askDefaultFolders = 1;
    CString oldIdentity;
    if (!old.account.IsEmpty()) {
        oldIdentity = GetPrimaryCalendarId(m_folders);
        QLOG_LINE(u"Old identity " + (oldIdentity.IsEmpty() ? CString(u"<null>") : oldIdentity), 0);
    }
    if (m_host.RunAuthorization(m_service, owner) != IDOK) {
        QLOG_LINE(u"Authorization failed", 2);
        return;
    }
    QLOG_LINE(u"Authorization OK", 0);
    Credentials fresh;
    fresh.From(m_service);

    // An empty old account means a first grant: there is nothing to compare or delete, and the
    // record just starts at the current version. Otherwise the new account has to be identified
    // before anything stored is touched.
    if (old.account.IsEmpty()) {
        m_account.m_recordVersion = googleversion::kCurrent;
        m_account.m_contactsDataVersion = googleversion::kCurrent;
    } else {
        CGoogleFoldersStorage scratch;
        if (!ReadCalendarList(scratch, owner)) {
            // Without the new account's identity its tokens cannot be told apart from another
            // account's: the old credentials stay, so that no save stores them under the old e-mail.
            QLOG_LINE(u"The authorized account cannot be identified; the previous credentials stay", 3);
            old.To(m_service);
            m_askDefaultFolders = 0;
            return;
        }
        const CString newIdentity = GetPrimaryCalendarId(scratch);
        QLOG_LINE(u"New identity " + newIdentity, 0);
        m_service.SetTokens(newIdentity, fresh.access, fresh.refresh);
        // The same primary calendar identifier means the same account was authorized again: its
        // record and folders stay, and the question about default folders is dropped. Different
        // identifiers lead to the warning, because the synchronized data belongs to the old
        // account.
        if (newIdentity == oldIdentity) {
            m_askDefaultFolders = 0;
        } else {
            CString question = u"You already granted access to %s.\n\nAre you sure you want to grant access to another "
                               u"Google Account?\n\nAll synchronized Google folders and items will be permanently "
                               u"deleted from Quorvane.";
            question.Replace(u"%s", old.account);
            QLOG_LINE(question, 2);
            const int answer = ShowMessageBox(owner, question, nullptr, MB_ICONWARNING | MB_YESNOCANCEL);
            QLOG_LINE(u"Answer " + CString(std::to_string(answer).c_str()), 2);
            if (answer != IDYES) {
                old.To(m_service);
                m_askDefaultFolders = 0;
                return;
            }
            // The copy serves two ends: it supplies the device row, which Clear sets to 0, and it
            // restores the whole record if the save fails. m_folders is left alone until the save
            // has succeeded, so the way back needs only the record and the tokens.
            const CGoogleAccountInfo copy = m_account;
            m_service.SetTokens(CString(), CString(), CString());
            m_account.Clear();
            m_account.m_recordVersion = googleversion::kCurrent;
            m_account.m_contactsDataVersion = googleversion::kCurrent;
            m_account.m_deviceRow = copy.m_deviceRow;
            m_changed = 1;
            const HRESULT hr = SaveSyncSettings();
            if (hr != S_OK) {
                QLOG_ERROR(hr, CString());
                old.To(m_service);
                m_account = copy;
                m_askDefaultFolders = 0;
                if (hr != QRVN_E_MESSAGE_SHOWN)
                    ErrorMessageBox(u"Unable to revoke access.", owner);
                return;
            }
            // The old account's grant ends at Google too; a failure there only leaves an unused grant.
            if (!old.refresh.IsEmpty())
                m_service.RevokeToken(WideToAnsi(old.refresh.GetString()));
            ClearFoldersAndList();
            m_defaultFoldersAnswer = -1;
            // The old account is gone at this point, so the page is shown without access until the
            // new account's lists have been read further down.
            m_accessPresent = m_accessExpired = m_changed = 0;
            FillFolderList();
            UpdateAccessStatus();
            // The tokens were emptied for the save; the new account's have to be back in the
            // service before the lists are read with it.
            m_service.SetTokens(newIdentity, fresh.access, fresh.refresh);
        }
    }

    CGoogleFoldersStorage browsed;
    // Kind 1 merges all three lists. If a read fails, m_folders keeps what it had, and the user is
    // not asked about default folders.
    if (ReadAllLists(browsed, owner))
        MergeGoogleFolders(1, browsed);
    else
        m_askDefaultFolders = 0;

    // Looked up again after the merge, since on a first grant no primary calendar was known before
    // it. The identifier becomes both the service's account name and the stored e-mail; when it is
    // empty, m_accessPresent is not raised.
    const CString identity = GetPrimaryCalendarId(m_folders);
    QLOG_LINE(u"Identity " + identity, 0);
    m_service.SetTokens(identity, fresh.access, fresh.refresh);
    m_account.m_accessGranted = 1;
    m_account.m_email = identity;
    m_accessExpired = 0;
    m_changed = 1;
    if (!identity.IsEmpty())
        m_accessPresent = 1;
    FillFolderList();
    UpdateAccessStatus();
}

void CGoogleSyncOptions::OnRevokeAccess(HWND owner)
{
    QLOG_LINE(u"Revoke access?", 2);
    const int answer = ShowMessageBox(owner,
                                      u"Are you sure you want to revoke access to your Google Account?\n\nAll synchronized "
                                      u"Google folders and items will be permanently deleted from Quorvane.",
                                      nullptr, MB_ICONWARNING | MB_YESNOCANCEL);
    QLOG_LINE(u"Answer " + CString(std::to_string(answer).c_str()), 2);
    if (answer != IDYES)
        return;
    // Saved before the service is emptied, because the tokens are needed twice: to undo everything
    // if the save fails, and to end the grant at Google if it succeeds.
    Credentials saved;
    saved.From(m_service);
    m_service.SetTokens(CString(), CString(), CString());
    const CGoogleAccountInfo copy = m_account;
    m_account.m_recordVersion = 0;
    m_account.m_contactsDataVersion = 0;
    m_account.m_accessGranted = 0;
    m_account.m_email.Empty();
    m_account.m_accessToken.Empty();
    m_account.m_refreshToken.Empty();
    m_changed = 1;
    // The local save comes before the call to Google. If it fails, the tokens and the record are
    // restored and still work, as the grant has not been ended yet.
    const HRESULT hr = SaveSyncSettings();
    if (hr != S_OK) {
        QLOG_ERROR(hr, CString());
        saved.To(m_service);
        m_account = copy;
        if (hr != QRVN_E_MESSAGE_SHOWN)
            ErrorMessageBox(u"Unable to revoke access.", owner);
    } else {
        m_changed = m_accessPresent = m_accessExpired = 0;
        ClearFoldersAndList();
        // Forgetting the tokens here is not enough: Google would keep honouring them.
        const CString token = !saved.refresh.IsEmpty() ? saved.refresh : saved.access;
        if (!token.IsEmpty() && m_service.RevokeToken(WideToAnsi(token.GetString())) != S_OK)
            QLOG_LINE(u"The grant could not be revoked at Google", 2);
    }
    m_askDefaultFolders = 0;
    m_defaultFoldersAnswer = -1;
    UpdateAccessStatus();
}

void CGoogleSyncOptions::OnRefreshList(HWND owner)
{
    // The merge hands m_selected from the old records to the fresh ones, so the ticks have to be
    // in the records by then.
    CopyCheckStates();
    CGoogleFoldersStorage browsed;
    if (ReadAllLists(browsed, owner))
        MergeGoogleFolders(1, browsed);
    // Needed after a merge, which deletes the contacts record that the list still points to. After
    // a failed read it rebuilds the list from the unchanged folders. m_changed is set afterwards
    // because FillFolderList can reset it to 0.
    FillFolderList();
    m_changed = 1;
    // A reader may have found the access expired.
    UpdateAccessStatus();
}

void CGoogleSyncOptions::OnViewSyncLog(HWND owner)
{
    const CString path = GetFullSyncLogName();
    // An empty path, a missing file and a directory all end in the same warning.
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.GetString());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        QLOG_LINE(path, 2);
        WarningMessageBox(u"The file does not exist.\n\n" + path, owner);
        return;
    }
    OpenTextFile(path.GetString());
}

bool CGoogleSyncOptions::OnContactsTicked(HWND owner)
{
    CGoogleContactsInfo* contacts = m_folders.m_contacts.get();
    // With no contacts entry, or one already selected, there is nothing to read, and the tick
    // stands. The result is false only when the groups could not be read; the selection is then
    // taken back.
    if (!contacts || contacts->m_selected)
        return true;
    contacts->m_selected = 1;
    CGoogleFoldersStorage browsed;
    if (!ReadContactGroups(browsed, owner) || !browsed.m_contacts) {
        contacts->m_selected = 0;
        return false;
    }
    CGoogleContactsInfo& fresh = *browsed.m_contacts;
    // TakeOver below overwrites all folder fields of the stored record, so its pairing with the
    // local folder and the new selection are first copied into the fresh one.
    fresh.m_storedRow = contacts->m_storedRow;
    fresh.m_localFolder = contacts->m_localFolder;
    fresh.m_selected = contacts->m_selected;
    for (auto& group : fresh.m_groups)
        for (const auto& old : contacts->m_groups)
            if (old->m_resourceName == group->m_resourceName) {
                group->m_storedRow = old->m_storedRow;
                group->m_category = old->m_category;
            }
    m_changed = 1;
    m_folders.m_contactGroupsSyncToken = browsed.m_contactGroupsSyncToken;
    // Moves the contents and keeps the stored object itself, so the list entry pointing at it
    // stays valid and the list need not be rebuilt.
    contacts->TakeOver(fresh);
    m_account.m_contactGroupsSyncToken = m_folders.m_contactGroupsSyncToken;
    return true;
}

bool CGoogleSyncOptions::IsResynchronizeAllChecked()
{
    return GetProfileInt(u"Sync", u"SAC", 0) != 0 && GetProfileInt(u"Sync", u"SAA", 0) != 0 &&
           GetProfileInt(u"Sync", u"SAT", 0) != 0;
}

void CGoogleSyncOptions::ChooseResynchronizeAll()
{
    // A mixed state counts as unchecked: with SAC 1, SAA 0 and SAT 1 the first call sets all three
    // to 1, and the next sets all to 0. The values go straight to the profile without waiting for
    // ApplyChanges.
    const int value = IsResynchronizeAllChecked() ? 0 : 1;
    for (const char16_t* key : {u"SAC", u"SAA", u"SAT"})
        WriteProfileInt(u"Sync", key, value);
}

void CGoogleSyncOptions::FillFolderList()
{
    if (m_account.m_recordVersion == googleversion::kOlder) {
        QLOG_LINE(u"Account record version " + RecordVersionText(m_account.m_recordVersion), 2);
        UpgradeContactGroups();
    }
    // The version is tested again because the upgrade above may not have brought it to kCurrent. A
    // record that has a device row but another version shows an empty list and has no pending
    // changes. With device row 0 nothing is stored yet, so the list is filled as usual.
    if (m_account.m_recordVersion != googleversion::kCurrent && m_account.m_deviceRow) {
        QLOG_LINE(u"Account record version " + RecordVersionText(m_account.m_recordVersion), 3);
        m_list.clear();
        m_listGrouped = false;
        m_changed = 0;
        return;
    }
    const std::vector<CGoogleFolderInfo*> records = SortedGoogleFolders(m_folders, false);
    m_list.clear();
    m_listGrouped = !records.empty();
    for (CGoogleFolderInfo* record : records)
        m_list.push_back({record, record->m_selected != 0});
}

void CGoogleSyncOptions::MergeGoogleFolders(int kind, CGoogleFoldersStorage& browsed)
{
    // Kind 1 stands for all three lists. In each part, what the user set up locally is copied into
    // the fresh records before MergeFolders, because the merge puts them in place of the old ones.
    if (kind == 1 || kind == googlekind::kContacts) {
        if (m_folders.m_contacts && browsed.m_contacts) {
            CGoogleContactsInfo& fresh = *browsed.m_contacts;
            const CGoogleContactsInfo& old = *m_folders.m_contacts;
            fresh.m_storedRow = old.m_storedRow;
            fresh.m_localFolder = old.m_localFolder;
            fresh.m_selected = old.m_selected;
            for (auto& group : fresh.m_groups)
                for (const auto& oldGroup : old.m_groups)
                    if (oldGroup->m_resourceName == group->m_resourceName) {
                        group->m_storedRow = oldGroup->m_storedRow;
                        group->m_folder = oldGroup->m_folder;
                        group->m_category = oldGroup->m_category;
                    }
        } else if (m_folders.m_contacts) {
            QLOG_LINE(u"Google returned no contacts entry", 3);
        }
        // MergeFolders moves records only, so the list-level texts are copied separately, here and
        // in the parts below. They go into the account record as well, which is what gets stored.
        m_folders.m_contactGroupsSyncToken = browsed.m_contactGroupsSyncToken;
        m_folders.MergeFolders(googlekind::kContacts, browsed);
        m_account.m_contactGroupsSyncToken = m_folders.m_contactGroupsSyncToken;
    }
    // Matches by Google identifier and carries over the local side only. For example, a ticked
    // calendar with stored row 12 and local folder 7 passes on 12, 7 and the tick, while its name
    // and colours come from the new reading. A record without a match stays as it was read.
    const auto keepPairing = [](auto& freshRecords, auto& oldRecords) {
        for (auto& fresh : freshRecords) {
            if (!fresh)
                continue;
            for (const auto& old : oldRecords)
                if (old && old->m_googleId == fresh->m_googleId) {
                    fresh->m_storedRow = old->m_storedRow;
                    fresh->m_localFolder = old->m_localFolder;
                    fresh->m_selected = old->m_selected;
                }
        }
    };
    if (kind == 1 || kind == googlekind::kCalendar) {
        m_folders.m_calendarListEtag = browsed.m_calendarListEtag;
        m_folders.m_calendarListSyncToken = browsed.m_calendarListSyncToken;
        keepPairing(browsed.m_calendars, m_folders.m_calendars);
        m_folders.MergeFolders(googlekind::kCalendar, browsed);
        m_account.m_calendarListEtag = m_folders.m_calendarListEtag;
        m_account.m_calendarListSyncToken = m_folders.m_calendarListSyncToken;
    }
    if (kind == 1 || kind == googlekind::kTaskList) {
        m_folders.m_taskListsEtag = browsed.m_taskListsEtag;
        keepPairing(browsed.m_taskLists, m_folders.m_taskLists);
        m_folders.MergeFolders(googlekind::kTaskList, browsed);
        m_account.m_taskListsEtag = m_folders.m_taskListsEtag;
    }
}

int CGoogleSyncOptions::RefreshGoogleLists(int kind, HWND owner)
{
    CGoogleFoldersStorage browsed;
    // The contact groups are read for every kind; for contacts that is all, while any other kind
    // reads and merges all three lists. Nothing is merged until the needed reads have succeeded,
    // so a result of 0 leaves m_folders and m_account as they were, apart from a possibly raised
    // m_accessExpired.
    if (!ReadContactGroups(browsed, owner)) {
        QLOG_ERROR(HRESULT(1), CString());
        return 0;
    }
    if (kind == googlekind::kContacts) {
        MergeGoogleFolders(googlekind::kContacts, browsed);
        return 1;
    }
    if (!ReadCalendarList(browsed, owner) || !ReadTaskLists(browsed, owner)) {
        QLOG_ERROR(HRESULT(1), CString());
        return 0;
    }
    // Updates the folders and the account record but not m_list, which has to be rebuilt with
    // FillFolderList before its entries are used again.
    MergeGoogleFolders(1, browsed);
    return 1;
}

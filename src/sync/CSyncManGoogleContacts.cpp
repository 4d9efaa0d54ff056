/*
 * Compares and copies contacts and plans contact groups for a sync with Google. SyncKindExtras
 * loads the groups of both sides, lets PlanGroups mark them with actions, saves the result and
 * keeps the bound groups in m_groups, which the Google contacts storage reads to turn memberships
 * into categories. For a pair of records, CompareContacts tells whether they differ and
 * UpdateLocalContact takes over Google's values. Photos cut across these steps: a full run
 * compares only their addresses, AfterGoogleOnlyRecords downloads missing bytes, and
 * partChecksums[1] has to follow the picture whenever it changes.
 */
#include "sync/CSyncManGoogleContacts.h"

#include "core/crypto/Crc32.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "items/CContactObj.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogle.h"
#include "sync/CSyncStorageGoogleContacts.h"
#include "sync/GooglePersonContext.h"
#include "sync/IGoogleContactSide.h"
#include "sync/SupportSync.h"
#include "sync/SyncLog.h"

#include <algorithm>
#include <vector>

namespace {

using personjson::kMyContactsGroup;
constexpr const char16_t* kAllContacts = u"contactGroups/all";

// Slots listed in kSkippedSlots are left out of the fixed-field comparison, so a difference in one
// of them does not make two contacts unequal.
bool IsSkippedSlot(int index)
{
    return std::find(std::begin(synccontacts::kSkippedSlots), std::end(synccontacts::kSkippedSlots), index) !=
           std::end(synccontacts::kSkippedSlots);
}

// Joins the two 32-bit halves so that times can be compared as one number, with the high half
// weighing more.
uint64_t GroupTicks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// Same length, and every entry of the local list found (same label and text) in Google's.
bool SameNamedTexts(const CNamedTextFieldContainer& local, const CNamedTextFieldContainer& google)
{
    // The order of the entries does not matter. A null local entry is passed over in the search
    // but still counts in the size.
    if (local.GetSize() != google.GetSize())
        return false;
    for (int i = 0; i < local.GetSize(); ++i) {
        const CNamedTextField* mine = local[i];
        if (!mine)
            continue;
        bool found = false;
        for (int j = 0; j < google.GetSize() && !found; ++j) {
            const CNamedTextField* theirs = google[j];
            found = theirs && theirs->GetFieldId() == mine->GetFieldId() && theirs->GetTextRef() == mine->GetTextRef();
        }
        if (!found)
            return false;
    }
    return true;
}

// Works like SameNamedTexts, ignoring order. Addresses match on field id and full text, so a
// difference that does not show in the full text goes unnoticed.
bool SameAddresses(const CPostalAddressContainer& local, const CPostalAddressContainer& google)
{
    if (local.GetSize() != google.GetSize())
        return false;
    for (int i = 0; i < local.GetSize(); ++i) {
        const CPostalAddress* mine = local[i];
        if (!mine)
            continue;
        bool found = false;
        for (int j = 0; j < google.GetSize() && !found; ++j) {
            const CPostalAddress* theirs = google[j];
            found = theirs && theirs->m_fieldId == mine->m_fieldId && theirs->GetFullText() == mine->GetFullText();
        }
        if (!found)
            return false;
    }
    return true;
}

bool SameFixedFields(const CBaseObj& local, const CBaseObj& google)
{
    // The larger count is used so that a field only one side has is still compared.
    const int count = std::max(local.GetFieldCount(), google.GetFieldCount());
    for (int i = 0; i < count; ++i) {
        if (IsSkippedSlot(i))
            continue;
        const CBaseField* mine = local.GetField(i);
        const CBaseField* theirs = google.GetField(i);
        const bool theirsSet = theirs && !theirs->IsEmpty();
        // The two sides are judged differently: a local field counts as set as soon as it exists,
        // while a Google field must also be non-empty. An empty Google field therefore equals an
        // absent local one.
        if (theirsSet != (mine != nullptr))
            return false;
        if (theirsSet && local.GetFieldText(i) != google.GetFieldText(i))
            return false;
    }
    return true;
}

void CopyFixedFields(CBaseObj& local, const CBaseObj& google)
{
    for (int i = 0; i < local.GetFieldCount(); ++i) {
        // Cleared before Google's field is looked at, so a value that was removed on Google
        // disappears here too.
        local.ClearField(i);
        const CBaseField* theirs = google.GetField(i);
        if (!theirs || theirs->IsEmpty())
            continue;
        // The two dates and the gender are copied as typed values; the other slots go across as
        // text.
        if (i == contactslot::kBirthday || i == contactslot::kAnniversary)
            local.SetFieldDateTime(i, theirs->GetDateTime());
        else if (i == contactslot::kGender)
            local.SetFieldInteger(i, theirs->GetInteger());
        else
            local.SetFieldText(i, theirs->GetText());
    }
}

bool SamePicture(const CContactObj& local, const CContactObj& google)
{
    // The size test has to come first, because std::equal reads as many bytes from Google's buffer
    // as the local picture has.
    return local.GetPictureSize() == google.GetPictureSize() &&
           std::equal(local.GetPictureData(), local.GetPictureData() + local.GetPictureSize(), google.GetPictureData());
}

void TakePicture(CSyncObj& local, CContactObj& mine, const CContactObj& theirs)
{
    if (theirs.HasPicture())
        mine.SetPictureBytes(theirs.GetPictureData(), theirs.GetPictureSize());
    else
        mine.ClearPicture();
    // Computed after the picture was replaced or cleared, so that it describes the new state.
    local.partChecksums[1] = ContactPhotoChecksum(mine);
}

// Picks out system groups that should not become local groups: the "all" group in every case, and
// myContacts only while it has no members.
bool IsUnnamedRemoteSystemGroup(const CGoogleContactGroupInfo& group)
{
    return group.m_systemGroup &&
           ((group.m_resourceName == kMyContactsGroup && group.m_memberCount == 0) || group.m_resourceName == kAllContacts);
}

} // namespace

int ContactPhotoChecksum(const CContactObj& contact)
{
    // 0 stands for "no picture". The CRC is an unsigned 32-bit value stored as int, so a negative
    // checksum is normal.
    if (!contact.HasPicture())
        return 0;
    return int(CalcCrc32(contact.GetPictureData(), contact.GetPictureSize(), false));
}

// Sorts copies of both lists, so order is ignored but repeats count: 5, 2 equals 2, 5, while 2, 2
// differs from 2.
bool CategoriesEqual(const CBaseObj& first, const CBaseObj& second)
{
    std::vector<UINT> a(first.GetCategories().Std().begin(), first.GetCategories().Std().end());
    std::vector<UINT> b(second.GetCategories().Std().begin(), second.GetCategories().Std().end());
    if (a.size() != b.size())
        return false;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

CSyncManGoogleContacts::CSyncManGoogleContacts(HWND parentWindow, CSyncStorageDatabase* databaseStorage,
                                               CSyncStorageBase* googleStorage, CCategoryMan* categories,
                                               CCustomColumnMan* customFields)
    : CSyncManGoogleItems(parentWindow, databaseStorage, googleStorage, categories, customFields)
{
    kind = 4;
    // The person mapping turns memberships into categories through the groups the group step binds.
    if (auto* contacts = dynamic_cast<CSyncStorageGoogleContacts*>(googleStorage)) {
        contacts->categories = categories;
        contacts->customFields = customFields;
        // The storage gets the address of the manager's own list, which SyncKindExtras fills
        // later, so the manager has to outlive the storage's use of it.
        contacts->contactGroups = &m_groups.Groups();
    }
}

// Null when the storage does not offer the contact interface; callers have to check.
IGoogleContactSide* CSyncManGoogleContacts::ContactSide() const
{
    return dynamic_cast<IGoogleContactSide*>(googleStorage);
}

bool CSyncManGoogleContacts::IsConvertingData() const
{
    return googleStorage->GetContactDataVersion() == synccontacts::kOlderDataVersion;
}

// Lets the run proceed only if the stored contact data has the current version. With another
// version a full run goes on but loads all contacts anew, while a fast run is refused with
// QRVN_E_SYNC_SKIPPED, since it would not rewrite the rows.
HRESULT CSyncManGoogleContacts::PrepareKind(int forKind)
{
    if (const HRESULT hr = databaseStorage->ApplyProfileSwitches(forKind); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    const int version = googleStorage->GetContactDataVersion();
    if (version == synccontacts::kCurrentDataVersion)
        return 0;
    SYNC_LOG_LINE(CString(FormatHex32(uint32_t(version)).c_str()), 2);
    if (fullRun) {
        // The full run rewrites every binding row in today's form.
        SYNC_LOG_LINE(u"syncall", 2);
        contactsFullLoad = 1;
        return 0;
    }
    SYNC_LOG_LINE(CString(FormatHex32(uint32_t(QRVN_E_SYNC_SKIPPED)).c_str()), 2);
    return QRVN_E_SYNC_SKIPPED;
}

HRESULT CSyncManGoogleContacts::SyncContacts(CSyncCounters& local, CSyncCounters& remote)
{
    return RunItemsSession(local, remote, synccontacts::kDisabledRange, u"Cannot synchronize contacts",
                           u"Cannot load contacts from %s...");
}

HRESULT CSyncManGoogleContacts::ResyncContacts(CSyncCounters& local, CSyncCounters& remote)
{
    return RunItemsResync(local, remote, u"Cannot synchronize contacts", u"Cannot load contacts from %s...");
}

// Returns 0 when the contacts differ, 3 when only their categories differ and kItemsEqual when
// nothing does. The categories are therefore compared last, after every other test has passed. A
// record without an item also gives 0.
int CSyncManGoogleContacts::CompareContacts(CSyncObj& local, CSyncObj& google)
{
    if (!local.item || !google.item)
        return 0;
    const auto& mine = static_cast<const CContactObj&>(*local.item);
    const auto& theirs = static_cast<const CContactObj&>(*google.item);
    // Access is compared only as private or not private; other differences in access level are
    // ignored.
    if (mine.HasStateFlags(itemstate::kDeleted) != theirs.HasStateFlags(itemstate::kDeleted) ||
        mine.HasStateFlags(itemstate::kLocked) != theirs.HasStateFlags(itemstate::kLocked) ||
        (mine.GetAccess() == itemaccess::kPrivate) != (theirs.GetAccess() == itemaccess::kPrivate))
        return 0;
    if (!SameFixedFields(mine, theirs))
        return 0;
    if (local.photoUrl != google.photoUrl)
        return 0;
    // A full run compares the photo's address only: the bytes of every contact are not downloaded.
    if (!sessionFullSync && !SamePicture(mine, theirs))
        return 0;
    if (!SameNamedTexts(mine.GetEmails(), theirs.GetEmails()) || !SameNamedTexts(mine.GetPhones(), theirs.GetPhones()) ||
        !SameNamedTexts(mine.GetWebAddresses(), theirs.GetWebAddresses()) ||
        !SameNamedTexts(mine.GetMessengers(), theirs.GetMessengers()) ||
        !SameAddresses(mine.GetPostalAddresses(), theirs.GetPostalAddresses()))
        return 0;
    // On an incremental run equal checksums are enough to skip reading the notes. A full run does
    // not rely on them and compares the plain text.
    if (sessionFullSync || local.notesChecksum != google.notesChecksum) {
        CString myText, theirText;
        if (!GetNotesPlainText(mine, myText) || !GetNotesPlainText(theirs, theirText)) {
            SYNC_LOG_ERROR(QRVN_E_ITEMS_REFUSED, CString());
            return 0;
        }
        if (myText != theirText)
            return 0;
    }
    return CategoriesEqual(mine, theirs) ? syncman::kItemsEqual : 3;
}

// Overwrites the local contact with Google's values. It returns 1 in every case, also when an item
// is missing and nothing was copied.
HRESULT CSyncManGoogleContacts::UpdateLocalContact(CSyncObj& local, CSyncObj& google)
{
    if (!local.item || !google.item)
        return 1;
    auto& mine = static_cast<CContactObj&>(*local.item);
    const auto& theirs = static_cast<const CContactObj&>(*google.item);
    CopyFixedFields(mine, theirs);
    mine.GetCategories().Std() = theirs.GetCategories().Std();
    // A folder of 0 means Google's item names none, so the local contact stays where it is.
    if (theirs.GetFolderUid() != 0)
        mine.SetFolderUid(theirs.GetFolderUid());
    mine.GetPhones().CopyFrom(theirs.GetPhones());
    mine.GetEmails().CopyFrom(theirs.GetEmails());
    mine.GetWebAddresses().CopyFrom(theirs.GetWebAddresses());
    mine.GetMessengers().CopyFrom(theirs.GetMessengers());
    mine.GetPostalAddresses().CopyFrom(theirs.GetPostalAddresses());
    mine.SetName(theirs.GetStoredName());
    if (sessionFullSync || local.notesChecksum != google.notesChecksum) {
        CString myText, theirText;
        // Notes that cannot be read count as empty text, and the copying goes on after the error
        // is logged.
        if (!GetNotesPlainText(mine, myText)) {
            myText.Empty();
            SYNC_LOG_ERROR(QRVN_E_ITEMS_REFUSED, CString());
        }
        if (!GetNotesPlainText(theirs, theirText)) {
            theirText.Empty();
            SYNC_LOG_ERROR(QRVN_E_ITEMS_REFUSED, CString());
        }
        // Compared as plain text, so notes that differ only in formatting keep the local RTF.
        if (myText != theirText) {
            mine.SetNotesRtf(theirs.GetNotesRtf());
            mine.SetNotesText(theirs.GetNotesText(), theirs.GetNotesText().GetLength());
            local.notesChecksum = google.notesChecksum;
        }
    }
    // A new address replaces the picture even if Google's item holds no bytes yet: TakePicture
    // then clears the old one, and a contact with an address but no picture is what
    // AfterGoogleOnlyRecords looks for. With an unchanged address, bytes are compared only on an
    // incremental run, and an absent Google picture leaves the local one alone.
    if (local.photoUrl != google.photoUrl) {
        local.photoUrl = google.photoUrl;
        TakePicture(local, mine, theirs);
    } else if (!sessionFullSync && theirs.HasPicture() && !SamePicture(mine, theirs)) {
        SYNC_LOG_LINE(local.photoUrl, 2);
        TakePicture(local, mine, theirs);
    }
    return 1;
}

void CSyncManGoogleContacts::OnTakenIn(CSyncObj& record)
{
    if (record.item)
        record.partChecksums[1] = ContactPhotoChecksum(static_cast<const CContactObj&>(*record.item));
}

// Downloads photos for records that have a photo address but no picture. The first failed download
// ends the loop and its code is returned; photos fetched before it stay in their records.
HRESULT CSyncManGoogleContacts::AfterGoogleOnlyRecords()
{
    IGoogleContactSide* side = ContactSide();
    for (CSyncObj* record : localRecords) {
        if (record->photoUrl.IsEmpty() || !record->item)
            continue;
        // A record that already has an id is of interest only if it is about to be added or
        // updated locally. One without an id is handled whatever its plan.
        const bool planned = record->localAction == syncstate::kAdd || record->localAction == syncstate::kUpdate;
        if (!record->id.IsEmpty() && !planned)
            continue;
        auto& contact = static_cast<CContactObj&>(*record->item);
        if (contact.HasPicture() || !side)
            continue;
        CString response;
        if (const HRESULT hr = side->DownloadPhoto(*record, response); hr != 0) {
            CString line;
            line.Format(u"%#010x %s %s", DWORD(hr), record->guid.GetString(), record->id.GetString());
            SYNC_LOG_LINE(line, 3);
            return hr;
        }
        // DownloadPhoto works on the same item that contact refers to, so the checksum has to be
        // taken after it.
        record->partChecksums[1] = ContactPhotoChecksum(contact);
    }
    return 0;
}

// Merges Google's groups into the local list and sets two codes for each group: m_rowAction for
// the database row and m_googleAction for Google. The first pass goes through Google's groups, the
// second through the local ones, including those just added. Returns whether there is anything to
// save. The google list is used up on the way, as groups new to this side are moved out of it.
bool CSyncManGoogleContacts::PlanGroups(GoogleContactGroupList& local, GoogleContactGroupList& google, bool complete)
{
    bool changed = false;
    auto findLocal = [&local](const CString& id) -> CGoogleContactGroupInfo* {
        for (auto& group : local)
            if (!group->m_resourceName.IsEmpty() && group->m_resourceName == id)
                return group.get();
        return nullptr;
    };
    // myContacts first, then by name as the program's lists sort them.
    std::stable_sort(google.begin(), google.end(), [](const auto& a, const auto& b) {
        const bool aFirst = a->m_resourceName == kMyContactsGroup;
        const bool bFirst = b->m_resourceName == kMyContactsGroup;
        if (aFirst != bFirst)
            return aFirst;
        return a->m_name.Collate(b->m_name.GetString()) < 0;
    });
    for (auto& theirs : google) {
        if (CGoogleContactGroupInfo* mine = findLocal(theirs->m_resourceName)) {
            mine->m_memberCount = theirs->m_memberCount;
            // A changed etag alone is reason enough to write the row, even if the name is the
            // same.
            if (mine->m_etag != theirs->m_etag) {
                mine->m_etag = theirs->m_etag;
                mine->m_rowAction = 12;
            }
            if (theirs->m_deleted) {
                mine->m_rowAction = 13;
            } else if (mine->m_name != theirs->m_name) {
                // The later change wins and a tie goes to the local name. Google's name is taken
                // only if its time is strictly later.
                if (GroupTicks(mine->m_modified) >= GroupTicks(theirs->m_modified)) {
                    mine->m_rowAction = 0; // the local name stays
                } else {
                    mine->m_name = theirs->m_name;
                    mine->m_rowAction = 12;
                }
            } else if (mine->m_rowAction != 12) {
                mine->m_rowAction = 0;
            }
            if (mine->m_rowAction != 0)
                changed = true;
            continue;
        }
        if (theirs->m_deleted) {
            SYNC_LOG_LINE(theirs->m_resourceName, 2);
            continue;
        }
        if (IsUnnamedRemoteSystemGroup(*theirs))
            continue;
        // A local category of exactly this name that has no group yet is bound to it.
        CGoogleContactGroupInfo* unbound = nullptr;
        for (auto& group : local) {
            if (group->m_resourceName.IsEmpty() && group->m_categoryName == theirs->m_name) {
                unbound = group.get();
                break;
            }
        }
        // Binding to the existing category avoids a second local group of the same name. Clearing
        // m_googleAction keeps the group from being created on Google, where it already exists.
        if (unbound) {
            unbound->m_resourceName = theirs->m_resourceName;
            unbound->m_name = theirs->m_name;
            unbound->m_etag = theirs->m_etag;
            unbound->m_memberCount = theirs->m_memberCount;
            unbound->m_rowAction = 11;
            unbound->m_googleAction = 0;
        } else {
            theirs->m_rowAction = 11;
            theirs->m_googleAction = 0;
            // Leaves a null pointer in google, which is why the list is cleaned after the loop.
            // The moved group can be found by findLocal from now on.
            local.push_back(std::move(theirs));
        }
        changed = true;
    }
    google.erase(std::remove(google.begin(), google.end(), nullptr), google.end());

    const FILETIME mark = GetSyncTime(syncside::kDatabase);
    for (auto& group : local) {
        // A group waiting to be created on Google is dropped from the plan if another group with a
        // Google id already carries its category's name; otherwise Google would end up with two
        // groups of one name.
        if (group->m_resourceName.IsEmpty() && group->m_googleAction == 11) {
            for (const auto& other : local) {
                if (other.get() != group.get() && !other->m_resourceName.IsEmpty() && other->m_googleAction != 13 &&
                    other->m_name == group->m_categoryName) {
                    SYNC_LOG_LINE(other->m_resourceName + u" " + other->m_name, 2);
                    group->m_rowAction = 0;
                    group->m_googleAction = 0;
                    break;
                }
            }
        }
        // Groups matched in the first pass no longer carry 14, so what is left here was not
        // matched with Google's list.
        if (group->m_rowAction == 14) {
            if (group->m_resourceName.IsEmpty()) {
                group->m_rowAction = 11;
                group->m_googleAction = 11;
            } else if (!fullRun) {
                // On a fast run only a change after the last database mark counts. With a mark of
                // 10:00, a group changed at 10:05 gets 12 and one changed at 10:00 gets 0. System
                // groups are updated in the database only.
                if (GroupTicks(group->m_modified) > GroupTicks(mark)) {
                    if (!group->m_systemGroup)
                        group->m_googleAction = 12;
                    group->m_rowAction = 12;
                } else {
                    group->m_rowAction = 0;
                }
            } else {
                bool onGoogle = false;
                for (const auto& theirs : google)
                    onGoogle = onGoogle || theirs->m_resourceName == group->m_resourceName;
                // A group's absence proves something only if Google's list is complete. With a
                // partial list, or for a group without a stored row, nothing is done.
                group->m_rowAction = complete && group->m_storedRow != 0 && !onGoogle ? 13 : 0;
            }
        }
        if (group->m_googleAction == 11 || group->m_googleAction == 12) {
            // A group cannot go to Google without a name. A new one may borrow its category's
            // name; otherwise both actions are dropped and the case is logged.
            if (group->m_name.IsEmpty()) {
                if (group->m_googleAction == 11 && !group->m_categoryName.IsEmpty()) {
                    group->m_name = group->m_categoryName;
                } else {
                    CString line;
                    line.Format(u"%s %s %s %d %d", group->m_resourceName.GetString(), group->m_name.GetString(),
                                group->m_categoryName.GetString(), int(group->m_rowAction),
                                int(group->m_googleAction));
                    SYNC_LOG_LINE(line, 3);
                    group->m_rowAction = 0;
                    group->m_googleAction = 0;
                }
            }
        } else if (complete && group->m_systemGroup && group->m_memberCount == 0 && group->m_rowAction == 0) {
            group->m_rowAction = 13;
        }
        if (group->m_rowAction != 0 || group->m_googleAction == 11)
            changed = true;
    }
    return changed;
}

// Has to finish before contacts are mapped, because the mapping needs the groups put into m_groups
// at the end. An error on the way leaves m_groups without this run's groups and the stored token
// as it was.
HRESULT CSyncManGoogleContacts::SyncKindExtras()
{
    GoogleContactGroupList local;
    bool categoriesChanged = false;
    if (const HRESULT hr = databaseStorage->LoadContactGroups(local, categoriesChanged); hr != 0) {
        CString text;
        text.Format(u"Cannot load data from %s...", GetDatabaseServiceName(kind));
        return SYNC_LOG_ERROR(hr, text);
    }
    if (IsSyncStopRequested())
        return SYNC_LOG_ERROR(QRVN_E_SYNC_STOPPED, CString());
    std::u16string stored;
    GetRemoteSecondaryToken(stored);
    // An empty token asks for the groups from the start; a stored one continues from the last run.
    const CString token = contactsFullLoad ? CString() : CString(stored.c_str());
    GoogleContactGroupList google;
    CString newToken;
    bool complete = false;
    IGoogleContactSide* side = ContactSide();
    // A fast run asks Google only if the local categories changed. Otherwise google stays empty
    // and complete stays false, so PlanGroups works on the local changes alone and cannot take a
    // group to be gone from Google.
    if (fullRun || categoriesChanged) {
        const HRESULT hr = side ? side->LoadContactGroups(google, token, newToken, complete) : QRVN_E_NOT_IMPLEMENTED;
        // Passed on without SetError, unlike the other failures of this load.
        if (hr == QRVN_E_SYNC_NOTICE)
            return SYNC_LOG_ERROR(hr, CString());
        if (hr != 0) {
            CString text;
            text.Format(u"Cannot load data from %s...", ServiceName().GetString());
            SetError(hr, text);
            return SYNC_LOG_ERROR(hr, text);
        }
    } else {
        SYNC_LOG_LINE(u"Fast update", 0);
    }
    if (PlanGroups(local, google, complete)) {
        // Google comes first: if saving there fails, the database rows are not written.
        if (const HRESULT hr = side ? side->SaveContactGroups(local) : QRVN_E_NOT_IMPLEMENTED; hr != 0) {
            CString text;
            text.Format(u"Cannot save data to %s...", ServiceName().GetString());
            return SYNC_LOG_ERROR(hr, text);
        }
        if (const HRESULT hr = databaseStorage->SaveContactGroups(local); hr != 0) {
            CString text;
            text.Format(u"Cannot save data to %s...", GetDatabaseServiceName(kind));
            return SYNC_LOG_ERROR(hr, text);
        }
        CDbManagerSync* manager = databaseStorage->GetDbManager();
        if (manager && categories) {
            // The categories in memory are read again because saving the groups may have changed
            // their rows.
            if (const HRESULT hr = manager->LoadCategories(*categories, manager->GetSyncUserName()); hr != 0)
                return SYNC_LOG_ERROR(hr, CString());
        }
    }
    for (auto& group : local) {
        // Only groups with a stored row, a folder and a category can serve the mapping. They are
        // moved out, which leaves null pointers in local, so the list must not be used after this
        // loop.
        if (group && group->m_storedRow != 0 && group->m_folder != 0 && group->m_category != 0)
            m_groups.Add(std::move(group));
    }
    // A fast run does not keep the new token, so the next full run still starts from the old one
    // and sees the same changes again. The token is reached only after both saves succeeded, so a
    // failed run does not skip any changes either.
    if (fullRun) {
        if (newToken.GetString() != stored)
            SetRemoteSecondaryToken(newToken.GetString());
        if (auto* storage = dynamic_cast<CSyncStorageGoogle*>(googleStorage))
            storage->SaveAccountIfChanged();
    }
    return 0;
}

// CSyncManGoogleContacts: the session of one local contacts folder with the user's Google contacts, and
// before it the contact-group step that keeps Google's contact groups and the local categories paired.
// Contacts are compared field by field (lists as sets: the order of phone numbers or categories does not
// matter), Google's version is taken with its photo, and contact data of the older feed (0x10001) is
// converted by a full run only: a fast run skips the session with 0x80040725.
#pragma once

#include "sync/CGoogleContactGroupMan.h"
#include "sync/CSyncManGoogleItems.h"
#include "sync/LibraryExport.h"

class CContactObj;
class IGoogleContactSide;

namespace synccontacts {
constexpr int kCurrentDataVersion = 0x10002;
constexpr int kOlderDataVersion = 0x10001;
// The range mode that switches contacts off.
constexpr int kDisabledRange = 1;
// Field slots the content test leaves out.
constexpr int kSkippedSlots[] = {10, 13};
} // namespace synccontacts

class QRVN_SYNC_EXPORT CSyncManGoogleContacts : public CSyncManGoogleItems {
public:
    CSyncManGoogleContacts(HWND parentWindow, CSyncStorageDatabase* databaseStorage, CSyncStorageBase* googleStorage,
                           CCategoryMan* categories, CCustomColumnMan* customFields);

    HRESULT SyncKindExtras() override;
    HRESULT SyncContacts(CSyncCounters& local, CSyncCounters& remote) override;
    HRESULT ResyncContacts(CSyncCounters& local, CSyncCounters& remote) override;
    HRESULT PrepareKind(int forKind) override;

    CGoogleContactGroupMan& GetGroupMan() { return m_groups; }
    // 0 different, 3 equal but for the categories, 7 equal.
    int CompareContacts(CSyncObj& local, CSyncObj& google);
    // Takes Google's contact (fields, lists, categories, folder, name, changed description and photo).
    HRESULT UpdateLocalContact(CSyncObj& local, CSyncObj& google);

protected:
    int CompareContent(CSyncObj& local, CSyncObj& google) override { return CompareContacts(local, google); }
    HRESULT TakeGoogleVersion(CSyncObj& local, CSyncObj& google) override { return UpdateLocalContact(local, google); }
    // A contact equal but for its categories is the same person: Google puts every new person into My
    // Contacts, so a contact it stored without answering would otherwise come back as a second one.
    bool MayBind(int compared) const override { return compared != 0; }
    bool IsConvertingData() const override;
    void OnTakenIn(CSyncObj& record) override;
    HRESULT AfterGoogleOnlyRecords() override;

private:
    // Steps 4 and 5 of the group step: the plan of each group; true when anything is to be written.
    bool PlanGroups(GoogleContactGroupList& local, GoogleContactGroupList& google, bool complete);
    IGoogleContactSide* ContactSide() const;

    CGoogleContactGroupMan m_groups;
};

// CRC-32 (initial 0, no final complement) of a contact's picture bytes; 0 without a picture.
QRVN_SYNC_EXPORT int ContactPhotoChecksum(const CContactObj& contact);
// Whether two category lists hold the same categories, whatever their order.
QRVN_SYNC_EXPORT bool CategoriesEqual(const CBaseObj& first, const CBaseObj& second);

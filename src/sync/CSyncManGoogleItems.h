// CSyncManGoogleItems: what the contact and the task managers share: a session of one folder against one
// Google list, two ways only (the one-way directions answer not implemented), with the decisions for a
// local record against its Google counterpart, the re-read of Google after sending (Google winning), and
// the records that exist on one side only (bound by content, taken in, or sent). The kinds give the
// content test and the taking of Google's version into the local item.
//
// Content test answers: 0 different, 3 equal but for the categories, 7 equal. Bit 2 of an answer means
// that nothing Google would need changed; bit 4 that the two may be bound.
#pragma once

#include "sync/CSyncManGoogle.h"
#include "sync/LibraryExport.h"

class QRVN_SYNC_EXPORT CSyncManGoogleItems : public CSyncManGoogle {
public:
    using CSyncManGoogle::CSyncManGoogle;

    HRESULT SyncRecordTwoWay(CDbDataBase* db, CDbTransaction* tr, const CString& user, int forKind,
                             CSyncObj& record) override;
    HRESULT ResyncRecord(CDbDataBase* db, CDbTransaction* tr, const CString& user, int forKind,
                         CSyncObj& google) override;
    // Appends the Google record; no duplicate rule.
    HRESULT AddRecord(CSyncObj* record) override;
    // The folder's stored state, and with it the Google side's positions: the item list's sync token
    // (S_INFO TOKEN) and the secondary list's, the contact groups' (S_INFO ETAG).
    HRESULT LoadSyncInfo(int forKind) override;
    // The database step, which stores the Google side's positions as they are after its load.
    HRESULT ApplyDatabaseChanges(CSyncCounters& counters) override;
    // The Google step; the storage's save counts become the Google side's counters.
    HRESULT ApplyGoogleChanges(CSyncCounters& counters) override;
    int CompareItems(CSyncObj& local, CSyncObj& google) override;
    // The conflict rule of a pair changed on both sides (equal content only rebinds).
    HRESULT MergeRecord(CSyncObj& local, CSyncObj& google) override { return DecideChangedPair(local, google); }
    HRESULT MergeRemoteData(CSyncObj& local, CSyncObj& google) override { return TakeGoogleVersion(local, google); }
    HRESULT BindRestRecords(int forKind) override;

    int IsSessionFullSync() const { return sessionFullSync; }
    int IsResyncRunning() const { return resyncRunning; }

protected:
    // The content test of two items of the kind (both present).
    virtual int CompareContent(CSyncObj& local, CSyncObj& google) = 0;
    // Takes Google's version into the local item; 1, or a failure code.
    virtual HRESULT TakeGoogleVersion(CSyncObj& local, CSyncObj& google) = 0;
    // Whether the re-read must take Google's version of a changed pair.
    virtual bool DiffersOnResync(CSyncObj& local, CSyncObj& google);
    // Whether a content test's answer lets an unbound local item be bound to a Google item.
    virtual bool MayBind(int compared) const { return (compared & 4) != 0; }
    // A full run that converts data of an older version compares bound pairs of equal marks by content.
    virtual bool IsConvertingData() const { return false; }
    // A Google item taken in as a new local item, before it is listed.
    virtual void OnTakenIn(CSyncObj&) {}
    // After the one-sided Google records were placed (the re-read excepted).
    virtual HRESULT AfterGoogleOnlyRecords() { return 0; }

    // The session of the kind: both sides read and decided, Google written (then re-read on full runs),
    // the database written. disabledRange: the range mode that switches the kind off.
    HRESULT RunItemsSession(CSyncCounters& local, CSyncCounters& remote, int disabledRange,
                            const char16_t* cannotSync, const char16_t* cannotLoad);
    HRESULT RunItemsResync(CSyncCounters& local, CSyncCounters& remote, const char16_t* cannotSync,
                           const char16_t* cannotLoad);
    // Loads the local item of a record through the database side.
    HRESULT LoadLocalItem(CDbDataBase* db, CDbTransaction* tr, const CString& user, CSyncObj& record);
    static void MarkHandled(CSyncObj& record) { record.stateFlags |= syncstate::kHandled; }
    static void PlanSyncDataUpdate(CSyncObj& record);

    int sessionFullSync = 0;
    int resyncRunning = 0;
};

// The plain text of an item's description (its RTF converted when it has one); false when the
// conversion could not run.
QRVN_SYNC_EXPORT bool GetNotesPlainText(const CBaseObj& item, CString& text);

// CSyncObj: one record of a synchronization session: the pair of a local item and its Google item as
// far as the session knows them, the synchronization data stored for the pair (S_DATA's columns), the
// state each side reported when it was read and the actions the session decided on.
//
// States (localState, remoteState): 0 not known, 1 new, 2 changed, 3 deleted, 4 unchanged. Actions
// (localAction, remoteAction, syncDataAction): 0 none, 11 add, 12 update, 13 delete.
#pragma once

#include "items/CBaseObj.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

#include <string>

namespace syncstate {
constexpr BYTE kUnknown = 0, kNew = 1, kChanged = 2, kDeleted = 3, kUnchanged = 4;
constexpr BYTE kNone = 0, kAdd = 11, kUpdate = 12, kDelete = 13;
// flags: the item is deleted on Google.
constexpr int kDeletedOnGoogle = 0x10000000;
// stateFlags.
constexpr int kStandAloneOccurrence = 0x1;
constexpr int kHandled = 0x10;
constexpr int kDumpOnly = 0x40;
constexpr int kSyncDataChanged = 0x100;
} // namespace syncstate

class QRVN_SYNC_EXPORT CSyncObj {
public:
    CSyncObj() = default;
    // Takes ownership of item (may be null).
    CSyncObj(int kind, int localUid, const CString& id, CBaseObj* item);
    virtual ~CSyncObj();
    CSyncObj(const CSyncObj&) = delete;
    CSyncObj& operator=(const CSyncObj&) = delete;

    bool IsIdEmpty() const { return id.IsEmpty(); }
    void GetIdText(std::u16string& text) const { text = id.GetString(); }
    void SetIdText(const char16_t* text) { id = text ? CString(text) : CString(); }
    // The item's field of that id; null without an item, and for the reminder fields (101, 102) while the
    // item's reminder is not set.
    CBaseField* GetItemField(int fieldId) const;
    // Clears the four state and action bytes and syncDataAction.
    void ResetActions();

    int GetKind() const { return kind; }
    BYTE GetLocalState() const { return localState; }
    BYTE GetLocalAction() const { return localAction; }

    int localUid = 0;
    CString id;
    int flags = 0;
    int partChecksums[3] = {0, 0, 0}; // CRIT, CREC, CREM
    int sequence = -1;
    BYTE colorId = 0;
    int notesChecksum = 0;
    CString etag;
    CString photoUrl;
    CString guid;
    int stamp = 0;
    FILETIME localChangeTime{0, 0};
    FILETIME remoteChangeTime{0, 0};
    CBaseObj* item = nullptr; // owned
    int stateFlags = 0;
    int recordFlags[2] = {0, 0};
    CString source;
    int kind = 0;
    BYTE localState = 0;
    BYTE localAction = 0;
    BYTE remoteState = 0;
    BYTE remoteAction = 0;
    BYTE syncDataAction = 0;
};

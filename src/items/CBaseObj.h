// CBaseObj: the in-memory form of every item the program stores (events, contacts, notes, tasks) and
// of the transient occurrence of a recurring event. It carries what all kinds share in the database
// (the BASE row: identity, folder, flags, name, notes, access and sharing, dates and user names), the
// item's categories, users, attachments and linked items, an array of typed fields and an optional
// extension object. Each kind derives from it (ItemFlags.h has the kind numbers) and fills in the
// virtual operations; readers fill an object column by column, the database manager writes it back.
//
// Invariants: the kind never changes after construction and is never copied; the name never
// exceeds 255 characters; the user list holds each name once (case-sensitive); the typed field
// array keeps the size its kind gave it, only slot contents change.
//
// Creation and modification times are local-time file times in memory (UTC in the database). The
// object owns its strings, containers, typed fields and extension; items travel as CBaseObj pointers
// owned by whoever created them and are deleted through the virtual destructor.
#pragma once

#include "items/CAttachmentContainer.h"
#include "items/CBaseExtraInfo.h"
#include "items/CBaseFieldContainer.h"
#include "items/CCategoryContainer.h"
#include "items/CExtensionPtr.h"
#include "items/CLinkedItemContainer.h"
#include "items/CParticipantContainer.h"
#include "items/LibraryExport.h"
#include "platform/dates/Clock.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "items/ItemFlags.h"
#include "platform/base/PlatformTypes.h"

#include <memory>

class CBaseAlarmImpl;
class CBaseRecurrenceImpl;
class CByteStream;
class CCategoryMan;
class CContactObj;
class CEventObj;
class CEventObjInstance;
class CNoteObj;
class CTaskObj;
class IDbUserDirectory;
struct CItemChangeRecord;

constexpr int kMaxItemNameLength = 255;

class QRVN_ITEMS_EXPORT CBaseObj {
public:
    CBaseObj(const CBaseObj&) = delete; // kinds copy through CopyBase, which keeps the kind
    CBaseObj& operator=(const CBaseObj&) = delete;

    // ---- Virtual operations ----

    // The name (contacts build a display name when theirs is empty and keep it).
    virtual CString GetName();
    // Takes over a change that another copy of this item carries. The base applies nothing: 0.
    virtual BOOL ApplyUpdate(const CItemChangeRecord& change);
    virtual ~CBaseObj();

    // The item as its own kind; null from every other kind's slot. The const forms call the virtual
    // ones (a kind that overrides one brings its const form back with `using CBaseObj::AsEvent;`).
    virtual CContactObj* AsContact();
    virtual CEventObj* AsEvent();
    virtual CEventObjInstance* AsEventInstance();
    virtual CNoteObj* AsNote();
    virtual CTaskObj* AsTask();
    const CContactObj* AsContact() const { return const_cast<CBaseObj*>(this)->AsContact(); }
    const CEventObj* AsEvent() const { return const_cast<CBaseObj*>(this)->AsEvent(); }
    const CEventObjInstance* AsEventInstance() const { return const_cast<CBaseObj*>(this)->AsEventInstance(); }
    const CNoteObj* AsNote() const { return const_cast<CBaseObj*>(this)->AsNote(); }
    const CTaskObj* AsTask() const { return const_cast<CBaseObj*>(this)->AsTask(); }

    // The typed field at the index; null for an empty slot or an index outside the array.
    virtual CBaseField* GetField(int index) const;
    // Setters of typed fields: an index outside the array gives 0 and changes nothing. A filled slot
    // takes the value through its own setter (a setter of another class leaves it unchanged); an
    // empty slot gets a new field of the setter's class (a new text field turns tabs into blanks).
    // 1 otherwise.
    virtual BOOL SetFieldText(int index, const CString& text);
    virtual BOOL SetFieldSpan(int index, const COleDateTimeSpan& span);
    virtual BOOL SetFieldDateTime(int index, const COleDateTime& date);
    virtual BOOL SetFieldInteger(int index, int value);
    // Deletes the field at the index and leaves the slot empty; nothing outside the array.
    virtual void ClearField(int index);

    // 0 here; events and tasks answer from their reminder and recurrence parts.
    virtual BOOL IsReminderSet() const;
    virtual BOOL IsRecurring() const;
    // Writes the item in a byte-stream format (events only; the base writes nothing).
    virtual void WriteToStream(CByteStream& stream, int format) const;
    // The recurrence and reminder parts; null for contacts and notes.
    virtual CBaseRecurrenceImpl* GetRecurrence() = 0;
    virtual CBaseAlarmImpl* GetAlarm() = 0;
    const CBaseRecurrenceImpl* GetRecurrence() const { return const_cast<CBaseObj*>(this)->GetRecurrence(); }
    const CBaseAlarmImpl* GetAlarm() const { return const_cast<CBaseObj*>(this)->GetAlarm(); }
    // A new object of the same kind and content; the caller owns it.
    virtual CBaseObj* Clone() const = 0;
    // Copies an item of the same kind; false (nothing copied) for another kind.
    virtual BOOL CopyFrom(const CBaseObj& item) = 0;
    // Fills this item from an item of another kind (or a new copy of one of its own kind). The
    // instance date names one occurrence of a recurring source (null: the whole series); with
    // wholeSeries set the occurrence's own values are not taken.
    virtual BOOL ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries) = 0;
    // Sets the owner, the current user and the user list as an importer found them. With check set,
    // names the session does not know are replaced or left out. Recomputes sharing and load flags
    // kOwner and (private items) kAccess.
    virtual void SetUsers(BOOL check, const IDbUserDirectory& manager, const CString& owner,
                          const CString& currentUser, const CStringArray& users);

    // ---- Identity, flags and texts ----

    int GetKind() const { return m_kind; }
    int GetUid() const { return m_uid; }
    void SetUid(int uid) { m_uid = uid; }
    int GetFolderUid() const { return m_folderUid; }
    void SetFolderUid(int uid) { m_folderUid = uid; }
    UINT GetPrimaryCategoryUid() const { return m_primaryCategoryUid; }
    void SetPrimaryCategoryUid(UINT uid) { m_primaryCategoryUid = uid; }

    DWORD GetStateFlags() const { return m_stateFlags; }
    bool HasStateFlags(DWORD mask) const { return (m_stateFlags & mask) != 0; }
    // ORs the mask in; never clears (ClearStateFlags does).
    void SetStateFlags(DWORD mask) { m_stateFlags |= mask; }
    void ClearStateFlags(DWORD mask) { m_stateFlags &= ~mask; }
    void AssignStateFlags(DWORD flags) { m_stateFlags = flags; }
    DWORD GetLoadFlags() const { return m_loadFlags; }
    bool HasLoadFlags(DWORD mask) const { return (m_loadFlags & mask) != 0; }
    void SetLoadFlags(DWORD mask) { m_loadFlags |= mask; }
    void ClearLoadFlags(DWORD mask) { m_loadFlags &= ~mask; }
    void AssignLoadFlags(DWORD flags) { m_loadFlags = flags; }
    // A value carried and copied with the item, read by no operation of the item itself.
    int GetExtraValue() const { return m_extraValue; }
    void SetExtraValue(int value) { m_extraValue = value; }

    const CString& GetGuid() const { return m_guid; }
    void SetGuid(const CString& guid) { m_guid = guid; }
    // The stored name as it is (GetName may build one).
    const CString& GetStoredName() const { return m_name; }
    // Keeps the first 255 characters.
    void SetName(const CString& name);
    const CStringA& GetNotesRtf() const { return m_notesRtf; }
    void SetNotesRtf(const CStringA& rtf) { m_notesRtf = rtf; }
    CString GetNotesText() const { return m_notesText; }
    // Keeps the first maximum characters.
    void SetNotesText(const CString& text, int maximum);
    // Keeps the first 255 characters.
    void SetNotesTextCut(const CString& text) { SetNotesText(text, kMaxItemNameLength); }

    BYTE GetAccess() const { return m_access; }
    void SetAccess(BYTE access) { m_access = access; }
    BYTE GetSharing() const { return m_sharing; }
    void SetSharing(BYTE sharing) { m_sharing = sharing; }
    bool IsPrivate() const { return m_access == itemaccess::kPrivate; }

    const FILETIME& GetCreated() const { return m_created; }
    void SetCreated(const FILETIME& time) { m_created = time; }
    const FILETIME& GetModified() const { return m_modified; }
    void SetModified(const FILETIME& time) { m_modified = time; }

    const CString& GetUserCreated() const { return m_userCreated; }
    void SetUserCreated(const CString& name) { m_userCreated = name; }
    const CString& GetUserModified() const { return m_userModified; }
    void SetUserModified(const CString& name) { m_userModified = name; }
    const CString& GetUserOwner() const { return m_userOwner; }
    void SetUserOwner(const CString& name) { m_userOwner = name; }
    // The database user for whom the object was loaded.
    const CString& GetCurrentUser() const { return m_currentUser; }
    void SetCurrentUser(const CString& name) { m_currentUser = name; }

    // ---- Categories, users, attachments, links, fields, extension ----

    CCategoryContainer& GetCategories() { return m_categories; }
    const CCategoryContainer& GetCategories() const { return m_categories; }
    // The names of the item's categories joined with ", " (empty without categories).
    void GetCategoryNames(const CCategoryMan& categories, CString& names) const;

    const CParticipantContainer& GetUsers() const { return m_users; }
    bool HasUser(const CString& name) const { return m_users.Find(name) >= 0; }
    // Appends the name unless it is there.
    void AddUser(const CString& name) { m_users.AddUnique(name); }
    // The name at the index; null outside the list.
    const CString* GetUserAt(int index) const;
    void RemoveAllUsers() { m_users.RemoveAll(); }

    CAttachmentContainer& GetAttachments() { return m_attachments; }
    const CAttachmentContainer& GetAttachments() const { return m_attachments; }
    // Attachment records not removed; linked items not removed.
    int GetAttachmentCount() const { return m_attachments.GetActiveCount(); }
    int GetLinkedItemCount() const { return m_linkedItems.GetActiveCount(); }
    CLinkedItemContainer& GetLinkedItems() { return m_linkedItems; }
    const CLinkedItemContainer& GetLinkedItems() const { return m_linkedItems; }
    // State flag kHasAttachments (kHasLinkedItems) from the number of records not removed.
    void UpdateAttachmentStateFlag();
    void UpdateLinkedItemStateFlag();

    int GetFieldCount() const { return m_fields.GetSize(); }
    const CBaseFieldContainer& GetFields() const { return m_fields; }
    // The display text of the field at the index (its plain form); empty for an empty slot or an
    // index outside the array.
    CString GetFieldText(int index) const;

    CBaseExtraInfo* GetExtension() const { return m_extension.Get(); }
    // Takes ownership; the previous extension is deleted.
    void SetExtension(CBaseExtraInfo* extension);

    // ---- Access and permissions ----

    // 18 shared with all users (a task reports 16), else 17 private, else 16 normal.
    int GetAccessCode() const;
    // 17 private, 18 shared with all users (events and occurrences only: the user list is emptied),
    // anything else normal. Sharing becomes 1 with several set, else 0, unless shared with all.
    void SetAccessCode(int code, BOOL several);
    // Whether the session's user may change the item: never in a read-only folder; always for the
    // owner, a listed user, or a user who both created and last modified it; otherwise by the
    // owner's rights level (4 for a stored item, 3 for a new one; any level when the owner is not a
    // user of the session).
    bool IsEditableBy(const IDbUserDirectory& manager) const;

    // ---- Copies and checksums ----

    // Copies every member but the kind (fields and extension cloned). Nothing on a self-copy.
    void CopyBase(const CBaseObj& item);
    // The common part of making an item of one kind from another: name, notes, categories, users,
    // attachments and links; sharing with all users and privacy adjusted; owner and locked flags
    // taken when the source has them.
    void CopyNameAndNotes(const CBaseObj& source);
    // CRC-32 (plain form) over the format-105 bytes of WriteToStream; 0 when they are empty (every
    // kind but events) or memory runs out.
    DWORD ComputeCrc() const;

protected:
    explicit CBaseObj(int kind);

    // Gives the typed field array its size, once, in the kind's constructor.
    void InitFieldCount(int count) { m_fields.SetSize(count); }
    bool IsFieldIndex(int index) const { return index >= 0 && index < m_fields.GetSize(); }

    // Parts of ApplyUpdate that every kind shares.
    void TakeDeletedState(const CBaseObj& source);
    void TakeLockedState(const CBaseObj& source);
    // The categories, the first of them becoming the primary category (0 without any).
    void TakeCategories(const CBaseObj& source);

    const int m_kind;
    int m_uid = 0;
    int m_folderUid = 0;
    UINT m_primaryCategoryUid = 0;
    DWORD m_stateFlags = 0;
    DWORD m_loadFlags = 0;
    int m_extraValue = 0;
    CString m_guid;
    CString m_name;
    CStringA m_notesRtf;
    CString m_notesText;
    BYTE m_access = itemaccess::kNormal;
    BYTE m_sharing = itemaccess::kSharingNotSet;
    FILETIME m_created{};
    FILETIME m_modified{};
    CString m_userCreated;
    CString m_userModified;
    CString m_userOwner;
    CString m_currentUser;
    CCategoryContainer m_categories;
    CParticipantContainer m_users;
    CAttachmentContainer m_attachments;
    CLinkedItemContainer m_linkedItems;
    CBaseFieldContainer m_fields;
    CExtensionPtr m_extension;
};

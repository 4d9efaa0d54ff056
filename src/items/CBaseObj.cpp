/*
 * Implements what the item kinds share: inert defaults for virtual operations, bounds-checked
 * access to typed field slots, and the rules that tie users, sharing, privacy and flags together.
 * SetUsers settles the names and derives sharing and load flags from them; IsEditableBy later
 * reads those names. CopyBase duplicates an item with its identity, while CopyNameAndNotes carries
 * over content between kinds. The attachment and link state flags are stored, not computed on
 * reading, so they need their update calls after the containers change.
 */
#include "items/CBaseObj.h"

#include "core/text/CByteStream.h"
#include "items/CCategoryMan.h"
#include "items/CItemChangeRecord.h"
#include "core/crypto/Crc32.h"
#include "items/IDbUserDirectory.h"
#include "platform/base/MemoryBoundary.h"

namespace {
// Events use this format for the whole item; the calendar import compares items by its checksum.
constexpr int kWholeItemStreamFormat = 105;
// Rights levels a user record must grant before others may change the owner's items.
constexpr int kRightsToChangeStoredItem = 4;
constexpr int kRightsToChangeNewItem = 3;
} // namespace

CBaseObj::CBaseObj(int kind) : m_kind(kind) {}

// The members' own destructors release the extension, the typed fields, containers and strings.
CBaseObj::~CBaseObj() = default;

CString CBaseObj::GetName() { return m_name; }

BOOL CBaseObj::ApplyUpdate(const CItemChangeRecord&) { return FALSE; }

CContactObj* CBaseObj::AsContact() { return nullptr; }
CEventObj* CBaseObj::AsEvent() { return nullptr; }
CEventObjInstance* CBaseObj::AsEventInstance() { return nullptr; }
CNoteObj* CBaseObj::AsNote() { return nullptr; }
CTaskObj* CBaseObj::AsTask() { return nullptr; }

CBaseField* CBaseObj::GetField(int index) const { return IsFieldIndex(index) ? m_fields.GetAt(index) : nullptr; }

BOOL CBaseObj::SetFieldText(int index, const CString& text)
{
    if (!IsFieldIndex(index))
        return FALSE;
    if (CBaseField* field = m_fields.GetAt(index))
        field->SetText(text);
    else
        m_fields.SetAt(index, new CTextField(text));
    return TRUE;
}

BOOL CBaseObj::SetFieldSpan(int index, const COleDateTimeSpan& span)
{
    if (!IsFieldIndex(index))
        return FALSE;
    if (CBaseField* field = m_fields.GetAt(index))
        field->SetDateTimeSpan(span);
    else
        m_fields.SetAt(index, new CDateTimeSpanField(span));
    return TRUE;
}

BOOL CBaseObj::SetFieldDateTime(int index, const COleDateTime& date)
{
    if (!IsFieldIndex(index))
        return FALSE;
    if (CBaseField* field = m_fields.GetAt(index))
        field->SetDateTime(date);
    else
        m_fields.SetAt(index, new CDateTimeField(date));
    return TRUE;
}

// A slot keeps the class of the field it holds, and the result tells only whether the slot exists.
// With a text field there, a call with 7 returns 1 but leaves the text as it was; ClearField has
// to come first to let an integer field in.
BOOL CBaseObj::SetFieldInteger(int index, int value)
{
    if (!IsFieldIndex(index))
        return FALSE;
    if (CBaseField* field = m_fields.GetAt(index))
        field->SetInteger(value);
    else
        m_fields.SetAt(index, new CIntegerField(value));
    return TRUE;
}

void CBaseObj::ClearField(int index)
{
    if (IsFieldIndex(index))
        m_fields.SetAt(index, nullptr);
}

BOOL CBaseObj::IsReminderSet() const { return FALSE; }
BOOL CBaseObj::IsRecurring() const { return FALSE; }
void CBaseObj::WriteToStream(CByteStream&, int) const {}

void CBaseObj::SetUsers(BOOL check, const IDbUserDirectory& manager, const CString& owner, const CString& currentUser,
                        const CStringArray& users)
{
    m_users.RemoveAll();
    CString sessionUser = manager.GetSessionUserName();
    CString ownerName = owner;
    CString currentName = currentUser;
    if (check) {
        // The owner is settled before the current user because an unknown current user falls back
        // to the owner. If neither name is known, both become the session user.
        if (!manager.HasUser(ownerName))
            ownerName = sessionUser;
        if (!manager.HasUser(currentName))
            currentName = ownerName;
    }
    for (const CString& name : users) {
        if (!check || manager.HasUser(name))
            m_users.AddUnique(name);
    }
    m_userOwner = ownerName;
    m_currentUser = currentName;

    // Owner and current user must be in the list before it is counted. Owner A, current user B and
    // users A and C give A, C, B: several users. With A as both and no others, the count is 1: one
    // user. An item shared with all users keeps that state and does not get the two names added.
    if (m_sharing != itemaccess::kSharingAllUsers) {
        m_users.AddUnique(ownerName);
        if (currentName != ownerName)
            m_users.AddUnique(currentName);
        m_sharing = m_users.GetSize() < 2 ? itemaccess::kSharingOneUser : itemaccess::kSharingSeveralUsers;
    }

    if (ownerName == sessionUser)
        m_loadFlags |= itemload::kOwner;
    else
        m_loadFlags &= ~itemload::kOwner;
    // Tested after the list is complete, since the owner or current user may have been added just
    // above. For an item that is not private, kAccess stays as it was.
    if (IsPrivate()) {
        if (HasUser(sessionUser))
            m_loadFlags |= itemload::kAccess;
        else
            m_loadFlags &= ~itemload::kAccess;
    }
}

void CBaseObj::SetName(const CString& name) { m_name = name.Left(kMaxItemNameLength); }

void CBaseObj::SetNotesText(const CString& text, int maximum)
{
    m_notesText = text.GetLength() > maximum ? text.Left(maximum) : text;
}

void CBaseObj::GetCategoryNames(const CCategoryMan& categories, CString& names) const
{
    names.Empty();
    if (!m_categories.IsEmpty())
        names = categories.FormatNames(m_categories);
}

const CString* CBaseObj::GetUserAt(int index) const
{
    return index >= 0 && index < m_users.GetSize() ? &m_users.GetAt(index) : nullptr;
}

void CBaseObj::UpdateAttachmentStateFlag()
{
    if (GetAttachmentCount() > 0)
        m_stateFlags |= itemstate::kHasAttachments;
    else
        m_stateFlags &= ~itemstate::kHasAttachments;
}

void CBaseObj::UpdateLinkedItemStateFlag()
{
    if (GetLinkedItemCount() > 0)
        m_stateFlags |= itemstate::kHasLinkedItems;
    else
        m_stateFlags &= ~itemstate::kHasLinkedItems;
}

CString CBaseObj::GetFieldText(int index) const
{
    const CBaseField* field = GetField(index);
    return field ? field->Format(1) : CString();
}

void CBaseObj::SetExtension(CBaseExtraInfo* extension) { m_extension.Reset(extension); }

int CBaseObj::GetAccessCode() const
{
    // Sharing is tested before privacy, so a private event shared with all users reports 18, and a
    // private task shared with all reports 16, not 17.
    if (m_sharing == itemaccess::kSharingAllUsers)
        return m_kind == itemkind::kTask ? itemaccess::kCodeNormal : itemaccess::kCodeSharedWithAll;
    return IsPrivate() ? itemaccess::kCodePrivate : itemaccess::kCodeNormal;
}

void CBaseObj::SetAccessCode(int code, BOOL several)
{
    BYTE sharingBySeveral = several == 1 ? itemaccess::kSharingOneUser : itemaccess::kSharingNotSet;
    // Access starts at normal for each code, so a private note given code 18 loses its privacy
    // although its sharing stays.
    m_access = itemaccess::kNormal;
    if (code == itemaccess::kCodePrivate) {
        m_access = itemaccess::kPrivate;
        m_sharing = sharingBySeveral;
    } else if (code == itemaccess::kCodeSharedWithAll) {
        // Sharing with all users exists only for events; other kinds keep their sharing.
        if (m_kind == itemkind::kEvent || m_kind == itemkind::kEventInstance) {
            m_users.RemoveAll();
            m_sharing = itemaccess::kSharingAllUsers;
        }
    } else {
        m_sharing = sharingBySeveral;
    }
}

bool CBaseObj::IsEditableBy(const IDbUserDirectory& manager) const
{
    if (HasStateFlags(itemstate::kReadOnlyFolder))
        return false;
    CString user = manager.GetSessionUserName();
    if (user == m_userOwner || HasUser(user) || (user == m_userCreated && user == m_userModified))
        return true;
    DbUserLevels owner;
    if (!manager.FindUserLevels(m_userOwner, owner))
        return true;
    // A uid of 0 marks an item not stored yet. An owner level of 3 therefore lets others change a
    // new item, but not a stored one, which needs 4.
    int needed = m_uid != 0 ? kRightsToChangeStoredItem : kRightsToChangeNewItem;
    return owner.EffectiveRights() >= needed;
}

void CBaseObj::CopyBase(const CBaseObj& item)
{
    if (&item == this)
        return;
    // The members are listed by hand: one added to the class has to be added here too, or copies
    // silently lack it.
    m_uid = item.m_uid;
    m_folderUid = item.m_folderUid;
    m_primaryCategoryUid = item.m_primaryCategoryUid;
    m_stateFlags = item.m_stateFlags;
    m_loadFlags = item.m_loadFlags;
    m_extraValue = item.m_extraValue;
    m_guid = item.m_guid;
    m_name = item.m_name;
    m_notesRtf = item.m_notesRtf;
    m_notesText = item.m_notesText;
    m_access = item.m_access;
    m_sharing = item.m_sharing;
    m_created = item.m_created;
    m_modified = item.m_modified;
    m_userCreated = item.m_userCreated;
    m_userModified = item.m_userModified;
    m_userOwner = item.m_userOwner;
    m_currentUser = item.m_currentUser;
    m_categories.Copy(item.m_categories);
    m_users.Copy(item.m_users);
    m_attachments.Copy(item.m_attachments);
    m_linkedItems.Copy(item.m_linkedItems);
    // This takes over the source's array size too, so both items must be of the same kind; copying
    // from a kind without slots would leave a contact with 0 instead of 23.
    m_fields.CopyFrom(item.m_fields);
    m_extension = item.m_extension;
}

void CBaseObj::CopyNameAndNotes(const CBaseObj& source)
{
    if (&source == this)
        return;
    // Uid, folder, guid, dates, typed fields and extension stay the target's own, so it remains a
    // separate item.
    SetName(source.m_name);
    m_notesRtf = source.m_notesRtf;
    m_notesText = source.m_notesText;
    m_primaryCategoryUid = source.m_primaryCategoryUid;
    m_categories.Copy(source.m_categories);
    m_userOwner = source.m_userOwner;
    m_currentUser = source.m_currentUser;
    m_users.Copy(source.m_users);
    m_attachments.Copy(source.m_attachments);
    m_linkedItems.Copy(source.m_linkedItems);

    // Sharing with all users exists only for events.
    if (source.m_sharing == itemaccess::kSharingAllUsers) {
        // Tested before privacy, so a source both private and shared with all arrives as normal. A
        // source that is neither leaves the target's access and sharing as they were.
        m_access = itemaccess::kNormal;
        m_sharing = itemaccess::kSharingNotSet;
    } else if (source.IsPrivate()) {
        m_access = itemaccess::kPrivate;
        m_sharing = itemaccess::kSharingNotSet;
    }
    // These two flags are only added here: a source without them does not clear them, unlike
    // TakeLockedState, which mirrors the source both ways.
    if (source.HasLoadFlags(itemload::kOwner))
        m_loadFlags |= itemload::kOwner;
    if (source.HasStateFlags(itemstate::kLocked))
        m_stateFlags |= itemstate::kLocked;
}

DWORD CBaseObj::ComputeCrc() const
{
    DWORD crc = 0; // stays 0 when memory runs out
    RunUnlessOutOfMemory([&] {
        CByteStream stream;
        WriteToStream(stream, kWholeItemStreamFormat);
        // The result is assigned last, so running out of memory in an earlier step leaves 0. Kinds
        // that write nothing also give 0, so equal checksums say nothing about them.
        crc = CalcCrc32(stream.GetData(), stream.GetWrittenLength(), false);
    });
    return crc;
}

void CBaseObj::TakeDeletedState(const CBaseObj& source)
{
    if (source.HasStateFlags(itemstate::kDeleted))
        m_stateFlags |= itemstate::kDeleted;
    else
        m_stateFlags &= ~itemstate::kDeleted;
}

void CBaseObj::TakeLockedState(const CBaseObj& source)
{
    if (source.HasStateFlags(itemstate::kLocked))
        m_stateFlags |= itemstate::kLocked;
    else
        m_stateFlags &= ~itemstate::kLocked;
}

void CBaseObj::TakeCategories(const CBaseObj& source)
{
    m_categories.Copy(source.m_categories);
    // Taken from the copied list, so its order decides: categories 7, 3 make 7 the primary one,
    // whatever primary category the source had.
    m_primaryCategoryUid = m_categories.IsEmpty() ? 0 : m_categories.GetAt(0);
}

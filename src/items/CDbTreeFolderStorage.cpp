/*
 * Keeps the root of a folder tree together with five slots, each holding the uid of the default
 * folder for one folder type. Uid 0 means an empty slot throughout, which is why lookups test for
 * it before comparing or searching. GetDefaultFolder starts from the slot and can fall back to a
 * search under one child of the root, while TakeTree moves the children, slots and load time from
 * one storage to another.
 */
#include "items/CDbTreeFolderStorage.h"

CDbTreeFolderStorage::CDbTreeFolderStorage()
{
    ResetRootFields();
    m_expanded = 1;
    m_name = kRootName;
    m_reminderSpans.RemoveAll();
    m_reminderSpans.Add(COleDateTimeSpan(0, 15, 0, 0));
    SetColors(0, 0xFFFFFF, GetDarkShade(0xFFFFFF));
}

void CDbTreeFolderStorage::ResetRootFields()
{
    m_uid = 0;
    m_flags = folderflag::kSystem | folderflag::kReadOnly;
    m_rootType = folderroot::kNone;
    m_kind = folderkind::kStorage;
    m_folderType = foldertype::kNone;
    for (int& uid : m_defaultFolders)
        uid = 0;
}

void CDbTreeFolderStorage::Clear()
{
    CDbTreeFolderElem::Clear();
    ResetRootFields();
    m_expanded = 0;
}

int CDbTreeFolderStorage::GetDefaultFolderUid(int folderType) const
{
    // Type 3 gives slot 0 and type 7 slot 4; type 8 would give 5, which the range test turns into
    // 0.
    int index = folderType - kFirstDefaultType;
    return index >= 0 && index < kDefaultSlots ? m_defaultFolders[index] : 0;
}

void CDbTreeFolderStorage::SetDefaultFolder(int uid, int index)
{
    if (index >= 0 && index < kDefaultSlots)
        m_defaultFolders[index] = uid;
}

bool CDbTreeFolderStorage::IsDefaultFolder(int folderType, int uid) const
{
    // Without the test for 0, uid 0 would match any type whose slot is empty.
    return uid != 0 && GetDefaultFolderUid(folderType) == uid;
}

void CDbTreeFolderStorage::ForgetDefaultFolder(int uid)
{
    static constexpr int kOrder[] = {foldertype::kEvents, foldertype::kContacts, foldertype::kLinked,
                                     foldertype::kNotes, foldertype::kTasks};
    for (int type : kOrder) {
        int& slot = m_defaultFolders[type - kFirstDefaultType];
        if (slot == uid) {
            slot = 0;
            return;
        }
    }
}

bool CDbTreeFolderStorage::IsUsableDefault(const CDbTreeFolderElem* folder, bool writable) const
{
    return folder && !folder->IsDeleted() && !(writable && folder->IsReadOnly());
}

CDbTreeFolderElem* CDbTreeFolderStorage::GetDefaultFolder(int folderType, bool writable)
{
    // Uid 0 is "none recorded"; looked up, it would find this root.
    int recorded = GetDefaultFolderUid(folderType);
    CDbTreeFolderElem* folder = recorded != 0 ? FindByUid(recorded) : nullptr;
    // The linked default is accepted whatever its own type is; for the other types a folder of a
    // different type is passed over and the search below decides.
    if (IsUsableDefault(folder, writable) && (folderType == foldertype::kLinked || folder->m_folderType == folderType))
        return folder;
    if (folderType == foldertype::kLinked)
        return nullptr;

    const CDbTreeFolderElem* allFolders = FindChildByRootType(folderroot::kAllFolders);
    if (!allFolders)
        return nullptr;
    for (int i = 0; i < allFolders->GetChildCount(); ++i) {
        CDbTreeFolderElem* child = allFolders->GetChildAt(i);
        if (child->IsSystem() && child->m_folderType == folderType && IsUsableDefault(child, writable))
            return child;
    }
    return nullptr;
}

void CDbTreeFolderStorage::TakeTree(CDbTreeFolderStorage& other)
{
    // Clear would delete the very tree that is to be taken.
    if (&other == this)
        return;
    Clear();
    CopyFields(other);
    for (int i = 0; i < kDefaultSlots; ++i)
        m_defaultFolders[i] = other.m_defaultFolders[i];
    m_loadTime = other.m_loadTime;
    TakeChildren(other);
    other.Clear();
}

/*
 * Keeps groups and folders as heap copies in two separate lists, both filled through AppendCopy
 * and read through ItemAt. Because the lists hold pointers, an object handed out by a getter stays
 * at its address while more are added, until RemoveAll deletes it.
 */
#include "items/CDbFolderGroupObjStorage.h"

#include "core/log/CLogMan.h"
#include "platform/base/MemoryBoundary.h"

namespace {

template <typename T>
int AppendCopy(std::vector<std::unique_ptr<T>>& list, const T* item, const char* sourceFile, int sourceLine)
{
    if (!item)
        return -1;
    // The copy is built before the list grows, so running out of memory in either step leaves the
    // list as it was.
    if (!RunUnlessOutOfMemory([&] { list.push_back(std::make_unique<T>(*item)); })) {
        GetAppLog()->LogError(E_OUTOFMEMORY, CString(), CString(), 3, sourceFile, sourceLine);
        return -1;
    }
    // The new entry is the last one: the third append returns 2.
    return int(list.size()) - 1;
}

template <typename T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& list, int index)
{
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

} // namespace

int CDbFolderGroupObjStorage::AddGroup(const CDbFolderGroupObj* group)
{
    return AppendCopy(m_groups, group, __FILE__, __LINE__);
}

int CDbFolderGroupObjStorage::AddFolder(const CDbFolderObj* folder)
{
    return AppendCopy(m_folders, folder, __FILE__, __LINE__);
}

void CDbFolderGroupObjStorage::RemoveAll()
{
    m_groups.clear();
    m_folders.clear();
}

CDbFolderGroupObj* CDbFolderGroupObjStorage::GetGroupAt(int index) const
{
    return ItemAt(m_groups, index);
}

CDbFolderObj* CDbFolderGroupObjStorage::GetFolderAt(int index) const
{
    return ItemAt(m_folders, index);
}

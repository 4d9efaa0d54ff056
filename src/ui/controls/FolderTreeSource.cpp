/*
 * Keeps borrowed pointers to the folder tree and its change stamp for the lookups. Neither is
 * owned, so both must stay valid until another source is installed.
 */
#include "ui/controls/FolderTreeSource.h"

#include "items/CDbTreeFolderStorage.h"

namespace {
FolderTreeSource g_source;
} // namespace

FolderTreeSource SetFolderTreeSource(const CDbTreeFolderStorage* tree, const FILETIME* stamp)
{
    const FolderTreeSource previous = g_source;
    g_source = FolderTreeSource{tree, stamp};
    return previous;
}

const CDbTreeFolderStorage* GetSourceFolderTree()
{
    return g_source.tree;
}

FILETIME GetSourceFolderTreeStamp()
{
    // Read through the pointer at each call, so later changes of the stamp are seen.
    return g_source.stamp ? *g_source.stamp : FILETIME{};
}

const CDbTreeFolderElem* FindSourceFolder(int uid)
{
    return g_source.tree ? g_source.tree->FindByUid(uid) : nullptr;
}

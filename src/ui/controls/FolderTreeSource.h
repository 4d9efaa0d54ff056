// FolderTreeSource: where the folder pickers find the program's folder tree and the moment it last
// changed in a way they must show (the item manager owns both; the program installs them when its
// item manager is made, tests install their own). Without a tree every folder lookup fails, so a
// picker shows no folder and drops down an empty tree.
#pragma once

#include "platform/dates/Clock.h"
#include "ui/controls/LibraryExport.h"

class CDbTreeFolderElem;
class CDbTreeFolderStorage;

struct QRVN_UICONTROLS_EXPORT FolderTreeSource {
    const CDbTreeFolderStorage* tree = nullptr;
    const FILETIME* stamp = nullptr; // read at every drop-down; null reads as 0
};

// Installs the tree and its stamp (nulls uninstall); returns the previous source.
QRVN_UICONTROLS_EXPORT FolderTreeSource SetFolderTreeSource(const CDbTreeFolderStorage* tree, const FILETIME* stamp);
QRVN_UICONTROLS_EXPORT const CDbTreeFolderStorage* GetSourceFolderTree();
QRVN_UICONTROLS_EXPORT FILETIME GetSourceFolderTreeStamp();
// The element with the uid in the installed tree (the root for 0), or null.
QRVN_UICONTROLS_EXPORT const CDbTreeFolderElem* FindSourceFolder(int uid);

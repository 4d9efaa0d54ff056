// CNavigateActionSlot: one place in the navigation history: the section that was shown and the
// folders its view showed (never stored for the calendar section).
#pragma once

#include "items/CFolderInfoEx.h"
#include "platform/base/Containers.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CNavigateActionSlot {
public:
    CNavigateActionSlot() = default;
    explicit CNavigateActionSlot(int kind) : m_kind(kind) {}
    virtual ~CNavigateActionSlot() = default;

    // The folder the Back and Forward commands look up: the first group of a folder-group entry (-1
    // when its group list is empty), else the first folder's uid; -1 without folders.
    int GetFolderId() const;

    int m_kind = 0; // section type: 2 folders, 3 calendar, 4 contacts, 5 notes, 6 tasks
    CArray<CFolderInfoEx> m_folders;
};

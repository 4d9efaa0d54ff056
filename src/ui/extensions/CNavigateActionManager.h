// CNavigateActionManager: one of the two history lists of the main window (back and forward), newest
// place at the head, at most 50 places. The lists are program-wide and used on the user-interface
// thread only; views push the place they leave, the Back and Forward commands take places off.
#pragma once

#include "ui/extensions/CNavigateActionSlot.h"
#include "ui/extensions/LibraryExport.h"

#include <deque>
#include <memory>

class QRVN_UIEXTENSIONS_EXPORT CNavigateActionManager {
public:
    static constexpr int kDefaultLimit = 50;

    explicit CNavigateActionManager(int limit = kDefaultLimit) : m_limit(limit) {}
    CNavigateActionManager(const CNavigateActionManager&) = delete;
    CNavigateActionManager& operator=(const CNavigateActionManager&) = delete;

    // Adds the place at the head unless it repeats the head: a calendar place after a calendar place,
    // or the same kind with the same folders in the same order. The oldest place goes when the list
    // is full. True when added.
    bool Push(int kind, const CArray<CFolderInfoEx>& folders);
    // The head place, taken off the list; null when the list is empty.
    std::unique_ptr<CNavigateActionSlot> TakeHead();
    const CNavigateActionSlot* GetHead() const { return m_list.empty() ? nullptr : m_list.front().get(); }
    void RemoveAll() { m_list.clear(); }
    int GetCount() const { return int(m_list.size()); }
    bool IsEmpty() const { return m_list.empty(); }
    int GetLimit() const { return m_limit; }

private:
    int m_limit = kDefaultLimit;
    std::deque<std::unique_ptr<CNavigateActionSlot>> m_list;
};

// The program's two lists, made before the application starts and ended with the program.
QRVN_UIEXTENSIONS_EXPORT CNavigateActionManager& GetBackHistory();
QRVN_UIEXTENSIONS_EXPORT CNavigateActionManager& GetForwardHistory();
// Two folder entries name the same place: same identity and the same groups.
QRVN_UIEXTENSIONS_EXPORT bool IsSameFolderEntry(const CFolderInfoEx& a, const CFolderInfoEx& b);

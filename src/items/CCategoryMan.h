// CCategoryMan: the program's one list of categories for the open database, in the order the
// reader loaded them. It answers lookups by uid, by name and by name prefix, formats and sorts an
// item's categories for display, and maps an item's categories between hidden categories and the
// visible ones of the same name (a hidden twin labels items of folders whose categories the user
// does not see, such as those of a synchronized account).
//
// Names compare exactly except in FindIndexByPrefix. Records are owned and deleted when removed.
#pragma once

#include "items/CCategoryContainer.h"
#include "items/CCategoryObj.h"
#include "items/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"

class CBaseObj;

class QRVN_ITEMS_EXPORT CCategoryMan {
public:
    CCategoryMan() = default;
    CCategoryMan(const CCategoryMan&) = delete; // use Assign
    CCategoryMan& operator=(const CCategoryMan&) = delete;
    virtual ~CCategoryMan();

    // Copies of the other list's records at the same positions, and its load time. Nothing for
    // itself.
    void Assign(const CCategoryMan& other);

    // When the list was loaded (local time; 0 until then).
    const FILETIME& GetLoadTime() const { return m_loadTime; }
    void SetLoadTime(const FILETIME& time) { m_loadTime = time; }

    int GetCount() const { return m_categories.GetSize(); }
    // The record at the index; null outside the list.
    CCategoryObj* GetAt(int index) const;
    // The index of the first record with the uid, or -1; the record itself, or null.
    int FindIndex(UINT uid) const;
    CCategoryObj* FindCategory(UINT uid) const;
    // The first visible (hidden) record with exactly this name; -1 when none.
    int FindIndexByName(const CString& name) const;
    int FindHiddenIndexByName(const CString& name) const;
    // The first visible record whose name begins with the text, case ignored; -1 when none. An empty
    // text matches the first visible record.
    int FindIndexByPrefix(const CString& text) const;
    // The first record that is both hidden twin and default; null when none.
    CCategoryObj* FindHiddenDefault() const;

    // Appends a record as the reader loads it; the list takes ownership.
    void Add(CCategoryObj* category) { m_categories.Add(category); }
    // Replaces the record of the same uid, or adds one: a copy is appended at the end (an updated
    // category moves to the end). 1, or 0 when memory runs out.
    BOOL AddOrUpdate(const CCategoryObj& category);
    // Deletes the record with the uid; nothing when absent.
    void RemoveCategory(UINT uid);
    void RemoveAll();
    // Appends copies of every record to another list. 1, or 0 when memory runs out.
    BOOL AddCopies(COwningPtrArray<CCategoryObj>& target) const;

    // The names of the listed categories in list order, joined with ", "; unknown uids are skipped.
    CString FormatNames(const CUIntArray& uids) const;
    // Rewrites the list with its known uids sorted by the categories' order for the item kind, equal
    // orders by uid; unknown uids are dropped.
    void SortByOrder(CUIntArray& uids, int kind) const;
    // Maps the item's categories (and primary category) to visible ones (toVisible) or to hidden ones
    // (adding the hidden default category). Returns whether the categories or the primary category
    // changed.
    BOOL ResolveCategories(CBaseObj& item, BOOL toVisible) const;

private:
    // The first record with exactly this name among the hidden (visible) ones; -1 when none.
    int FindIndexByNameAmong(const CString& name, bool hidden) const;
    CCategoryContainer ResolveToVisible(const CCategoryContainer& uids, UINT primary, UINT& newPrimary,
                                        bool& changed) const;
    CCategoryContainer ResolveToHidden(const CCategoryContainer& uids, UINT primary, UINT& newPrimary,
                                       bool& changed) const;

    FILETIME m_loadTime{};
    COwningPtrArray<CCategoryObj> m_categories;
};

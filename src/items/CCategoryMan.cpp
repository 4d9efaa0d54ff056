/*
 * Keeps a list of owned category records and rewrites the categories of items against it. Lookups
 * scan the list in order and skip null entries; the index searches give -1 on a miss, which GetAt
 * turns into null, so the two can be chained. ResolveCategories swaps an item's uids for their
 * hidden or visible twins, paired by equal name, and then settles the primary category. Records
 * are copied on their way in and out, so callers keep ownership of their own.
 */
#include "items/CCategoryMan.h"

#include "items/CBaseObj.h"
#include "platform/base/MemoryBoundary.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Adds the uid unless the list holds it already: two categories of one item that resolve to the same
// twin must not label the item twice.
void AppendUnique(CCategoryContainer& uids, UINT uid)
{
    if (uids.Find(uid) < 0)
        uids.Add(uid);
}

} // namespace

CCategoryMan::~CCategoryMan() = default;

void CCategoryMan::Assign(const CCategoryMan& other)
{
    // Without this check RemoveAll would empty the source before it is copied.
    if (&other == this)
        return;
    RemoveAll();
    m_loadTime = other.m_loadTime;
    // Null entries are copied as null, so every index means the same in both lists.
    for (const CCategoryObj* category : other.m_categories)
        m_categories.Add(category ? new CCategoryObj(*category) : nullptr);
}

CCategoryObj* CCategoryMan::GetAt(int index) const
{
    return index >= 0 && index < m_categories.GetSize() ? m_categories.GetAt(index) : nullptr;
}

int CCategoryMan::FindIndex(UINT uid) const
{
    for (int i = 0; i < m_categories.GetSize(); ++i) {
        const CCategoryObj* category = m_categories.GetAt(i);
        if (category && category->m_uid == uid)
            return i;
    }
    return -1;
}

CCategoryObj* CCategoryMan::FindCategory(UINT uid) const { return GetAt(FindIndex(uid)); }

int CCategoryMan::FindIndexByName(const CString& name) const { return FindIndexByNameAmong(name, false); }

int CCategoryMan::FindHiddenIndexByName(const CString& name) const { return FindIndexByNameAmong(name, true); }

// The name must match exactly, including case, unlike the prefix search. A hidden and a visible
// category may share a name, so the flag decides which twin is found.
int CCategoryMan::FindIndexByNameAmong(const CString& name, bool hidden) const
{
    for (int i = 0; i < m_categories.GetSize(); ++i) {
        const CCategoryObj* category = m_categories.GetAt(i);
        if (category && category->IsHidden() == hidden && category->m_name == name)
            return i;
    }
    return -1;
}

int CCategoryMan::FindIndexByPrefix(const CString& text) const
{
    for (int i = 0; i < m_categories.GetSize(); ++i) {
        const CCategoryObj* category = m_categories.GetAt(i);
        // Empty text matches the first visible category, since an empty prefix equals it.
        if (category && !category->IsHidden() &&
            category->m_name.Left(text.GetLength()).CompareNoCase(text) == 0)
            return i;
    }
    return -1;
}

CCategoryObj* CCategoryMan::FindHiddenDefault() const
{
    constexpr DWORD kHiddenDefault = categoryflag::kHiddenTwin | categoryflag::kDefault;
    for (CCategoryObj* category : m_categories) {
        // Both bits must be set; a plain non-zero test would also accept a visible default or any
        // other hidden category.
        if (category && (category->m_flags & kHiddenDefault) == kHiddenDefault)
            return category;
    }
    return nullptr;
}

BOOL CCategoryMan::AddOrUpdate(const CCategoryObj& category)
{
    return RunUnlessOutOfMemory([&] {
        // The copy is made before the removal: the argument may be the very record being replaced,
        // and a failed allocation leaves the old one in place. An updated category moves to the
        // end of the list.
        auto copy = std::make_unique<CCategoryObj>(category);
        RemoveCategory(category.m_uid);
        m_categories.Add(copy.get());
        // Ownership passes only once Add has succeeded; until then the unique_ptr frees the copy
        // if Add throws.
        copy.release();
    });
}

void CCategoryMan::RemoveCategory(UINT uid)
{
    int index = FindIndex(uid);
    if (index >= 0)
        m_categories.RemoveAt(index);
}

void CCategoryMan::RemoveAll() { m_categories.DeleteAll(); }

// Appends to the target without clearing it; null entries are carried over as null.
BOOL CCategoryMan::AddCopies(COwningPtrArray<CCategoryObj>& target) const
{
    return RunUnlessOutOfMemory([&] {
        for (const CCategoryObj* category : m_categories) {
            auto copy = category ? std::make_unique<CCategoryObj>(*category) : nullptr;
            target.Add(copy.get());
            copy.release();
        }
    });
}

CString CCategoryMan::FormatNames(const CUIntArray& uids) const
{
    CString names;
    for (UINT uid : uids) {
        const CCategoryObj* category = FindCategory(uid);
        if (!category)
            continue;
        if (!names.IsEmpty())
            names += u", ";
        names += category->m_name;
    }
    return names;
}

// Uids with no record here are dropped from the array, so it can come back shorter.
void CCategoryMan::SortByOrder(CUIntArray& uids, int kind) const
{
    std::vector<const CCategoryObj*> records;
    for (int i = uids.GetSize() - 1; i >= 0; --i) {
        if (const CCategoryObj* category = FindCategory(uids.GetAt(i)))
            records.push_back(category);
    }
    // The kind travels with the comparison, so sorts for different kinds may run at the same time.
    std::sort(records.begin(), records.end(), [kind](const CCategoryObj* a, const CCategoryObj* b) {
        int orderA = a->GetOrder(kind);
        int orderB = b->GetOrder(kind);
        if (orderA != orderB)
            return orderA < orderB;
        // Equal orders fall back to the uid, which makes the result independent of the incoming
        // order.
        return a->m_uid < b->m_uid;
    });
    uids.RemoveAll();
    for (const CCategoryObj* category : records)
        uids.Add(category->m_uid);
}

// Works on a copy of the uids and writes to the item only at the end. Example: 5 is visible and 9
// its hidden twin; an item with {5, 9} and primary 9 becomes {5} with primary 5 when resolved to
// visible.
BOOL CCategoryMan::ResolveCategories(CBaseObj& item, BOOL toVisible) const
{
    CCategoryContainer oldUids;
    oldUids.Copy(item.GetCategories());
    UINT oldPrimary = item.GetPrimaryCategoryUid();

    UINT newPrimary = 0;
    bool changed = false;
    CCategoryContainer uids = toVisible ? ResolveToVisible(oldUids, oldPrimary, newPrimary, changed)
                                        : ResolveToHidden(oldUids, oldPrimary, newPrimary, changed);

    UINT primary = oldPrimary;
    // A newPrimary of 0 means the old primary was not among the resolved uids; the first remaining
    // category then takes its place. With {5, 8} left and the old primary dropped, 5 becomes
    // primary.
    if (newPrimary == 0 || newPrimary != oldPrimary) {
        if (uids.IsEmpty())
            primary = 0;
        else
            primary = newPrimary != 0 ? newPrimary : uids.GetAt(0);
        changed = true;
    }
    // Dropping a category no longer known changes the item as well.
    if (!uids.IsEqual(oldUids) || primary != oldPrimary)
        changed = true;

    item.GetCategories().Copy(uids);
    item.SetPrimaryCategoryUid(primary);
    return changed ? TRUE : FALSE;
}

// Sets newPrimary only when the primary survives or has a visible twin; otherwise the caller's 0
// stays and ResolveCategories picks a replacement.
CCategoryContainer CCategoryMan::ResolveToVisible(const CCategoryContainer& uids, UINT primary, UINT& newPrimary,
                                                  bool& changed) const
{
    CCategoryContainer result;
    for (UINT uid : uids) {
        const CCategoryObj* category = FindCategory(uid);
        if (!category)
            continue;
        if (!category->IsHidden()) {
            AppendUnique(result, uid);
            if (uid == primary)
                newPrimary = uid;
            continue;
        }
        changed = true;
        const CCategoryObj* visible = GetAt(FindIndexByName(category->m_name));
        if (!visible)
            continue; // no visible twin: the category goes, and with it a primary
        AppendUnique(result, visible->m_uid);
        if (uid == primary)
            newPrimary = visible->m_uid;
    }
    return result;
}

CCategoryContainer CCategoryMan::ResolveToHidden(const CCategoryContainer& uids, UINT primary, UINT& newPrimary,
                                                 bool& changed) const
{
    const CCategoryObj* hiddenDefault = FindHiddenDefault();
    CCategoryContainer result;
    for (UINT uid : uids) {
        const CCategoryObj* category = FindCategory(uid);
        if (!category)
            continue;
        if (category->IsHidden()) {
            AppendUnique(result, uid);
            if (uid == primary)
                newPrimary = uid;
            continue;
        }
        changed = true;
        const CCategoryObj* hidden = GetAt(FindHiddenIndexByName(category->m_name));
        // A category without a hidden twin stays under its own uid, whereas ResolveToVisible drops
        // one without a visible twin.
        UINT target = hidden ? hidden->m_uid : uid;
        AppendUnique(result, target);
        if (uid == primary)
            newPrimary = target;
    }
    // A missing hidden default goes to the front and takes over as primary, whatever the loop
    // found. With 9 the hidden twin of 5 and 2 the hidden default, {5} becomes {2, 9} with primary
    // 2. If it is already in the list, order and primary stay as resolved.
    if (hiddenDefault && result.Find(hiddenDefault->m_uid) < 0) {
        result.InsertAt(0, hiddenDefault->m_uid);
        newPrimary = hiddenDefault->m_uid;
        changed = true;
    }
    return result;
}

/*
 * Keeps a folder tree in memory in which an element owns its children and a child points back to
 * its owner. AddChild and DetachChild pass ownership in and out as raw pointers and set the back
 * pointer on the way. Searches by uid and the collecting methods recurse from the element they are
 * called on, parent before children, and differ in where a deleted element ends the walk. The copy
 * methods build on one another: CopyTree calls CopyFields, which calls CopySettings.
 */
#include "items/CDbTreeFolderElem.h"

#include "platform/base/MemoryBoundary.h"

#include <algorithm>
#include <cmath>

namespace {

// Half a second in days: two spans closer than this are the same reminder time.
constexpr double kHalfSecond = 5.787037037037037e-6;

COleDateTimeSpan Minutes(int minutes) { return COleDateTimeSpan(0, 0, minutes, 0); }

bool IsFolderRow(int kind)
{
    return kind == folderkind::kFolder || kind == folderkind::kLinkedFolder || kind == folderkind::kSpecialFolder;
}

} // namespace

// Spans are compared position by position, so the same reminder times in a different order count
// as different.
bool AreReminderSpansEqual(const ReminderSpanArray& first, const ReminderSpanArray& second)
{
    if (first.GetSize() != second.GetSize())
        return false;
    for (int i = 0; i < first.GetSize(); ++i) {
        const COleDateTimeSpan& a = first[i];
        const COleDateTimeSpan& b = second[i];
        // The statuses are equal once the first test passes, so checking one of them for invalid
        // covers both.
        if (a.GetStatus() != b.GetStatus() || a.GetStatus() == COleDateTimeSpan::invalid)
            return false;
        // Spans are doubles in days, so an exact comparison could fail on rounding. One second is
        // about 1.16e-5 days and counts as different; 0.4 seconds is about 4.6e-6 and does not.
        if (a.GetStatus() == COleDateTimeSpan::valid && std::fabs(a.m_span - b.m_span) >= kHalfSecond)
            return false;
    }
    return true;
}

CDbTreeFolderElem::CDbTreeFolderElem()
    : m_defaultDuration(Minutes(30))
{
    m_reminderSpans.Add(Minutes(15));
}

CDbTreeFolderElem::CDbTreeFolderElem(const Row& row)
    : m_expanded(row.expanded), m_settings(row.settings), m_defaultDuration(row.duration), m_name(row.name)
{
    m_uid = row.uid;
    m_secondId = row.secondId;
    m_categoryUid = row.categoryUid;
    m_flags = row.flags;
    m_rootType = row.rootType;
    m_kind = row.kind;
    m_folderType = row.folderType;
    if (row.reminderSpans)
        m_reminderSpans.Copy(*row.reminderSpans);
    else
        m_reminderSpans.Add(COleDateTimeSpan(0, 15, 0, 0));
    // A background that IsFolderColor rejects is passed on unchanged as the dark background, so a
    // "no colour" value is not shaded there.
    SetColors(row.textColor, row.backgroundColor,
              IsFolderColor(row.backgroundColor) ? GetDarkShade(row.backgroundColor) : row.backgroundColor);
}

// The copy points to the same parent as the source, but that parent does not own it; whoever
// places the copy in a tree has to set the parent anew, as CopyTree and AddChild do.
CDbTreeFolderElem::CDbTreeFolderElem(const CDbTreeFolderElem& other)
    : CFolderInfo(other)
{
    CopyFields(other);
}

CDbTreeFolderElem::~CDbTreeFolderElem() = default;

// The name, category, second id, colours and display settings keep their values; the reset covers
// identity, position and children.
void CDbTreeFolderElem::Clear()
{
    DeleteChildren();
    m_uid = 0;
    m_flags = 0;
    m_expanded = 0;
    m_parent = nullptr;
    m_rootType = folderroot::kNone;
    m_kind = folderkind::kNone;
    m_folderType = foldertype::kNone;
}

void CDbTreeFolderElem::CopyFields(const CDbTreeFolderElem& other)
{
    if (&other == this)
        return;
    CopyFolderInfo(other);
    m_name = other.m_name;
    m_parent = other.m_parent;
    CopySettings(other);
}

void CDbTreeFolderElem::CopySettings(const CDbTreeFolderElem& other)
{
    if (&other == this)
        return;
    m_expanded = other.m_expanded;
    m_settings = other.m_settings;
    m_defaultDuration = other.m_defaultDuration;
    // Colours and shades are copied one by one instead of through SetColors, so the result equals
    // the source even where its shades were not derived from its background.
    m_darkBackground = other.m_darkBackground;
    m_backgroundColor = other.m_backgroundColor;
    m_textColor = other.m_textColor;
    m_lightShade = other.m_lightShade;
    m_darkShade = other.m_darkShade;
    m_reminderSpans.Copy(other.m_reminderSpans);
}

// The source must not lie below this element, because deleting the children here would destroy it
// before it is read.
void CDbTreeFolderElem::CopyTree(const CDbTreeFolderElem& other)
{
    if (&other == this)
        return;
    CopyFields(other);
    if (other.m_children.empty())
        return;
    // Children of both would leave two copies of the same folders under one parent.
    DeleteChildren();
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children) {
        auto copy = std::make_unique<CDbTreeFolderElem>();
        copy->CopyTree(*child);
        // The recursive call has just copied the source child's parent pointer, which leads into
        // the other tree, so it is replaced afterwards.
        copy->m_parent = this;
        m_children.push_back(std::move(copy));
    }
}

// Parents are compared by address, so matching folders in two separately built trees differ unless
// both have no parent. Children are not compared; HasSameFolderSet looks at the subtree's uids.
bool CDbTreeFolderElem::IsEqual(const CDbTreeFolderElem& other) const
{
    return m_uid == other.m_uid && m_categoryUid == other.m_categoryUid && m_rootType == other.m_rootType &&
           m_kind == other.m_kind && m_folderType == other.m_folderType && m_expanded == other.m_expanded &&
           m_settings == other.m_settings && m_defaultDuration == other.m_defaultDuration &&
           AreReminderSpansEqual(m_reminderSpans, other.m_reminderSpans) &&
           m_darkBackground == other.m_darkBackground && m_backgroundColor == other.m_backgroundColor &&
           m_textColor == other.m_textColor && m_name == other.m_name && m_parent == other.m_parent &&
           m_lightShade == other.m_lightShade && m_darkShade == other.m_darkShade;
}

void CDbTreeFolderElem::SetColors(COLORREF textColor, COLORREF backgroundColor, COLORREF darkBackground)
{
    m_textColor = textColor;
    m_backgroundColor = backgroundColor;
    m_darkBackground = darkBackground;
    GetColorShades(backgroundColor, m_lightShade, m_darkShade);
}

// The child must be allocated with new and have no other owner, since it is deleted with this
// element on success.
bool CDbTreeFolderElem::AddChild(CDbTreeFolderElem* child)
{
    if (!child)
        return false;
    size_t position = m_children.size();
    if (child->m_folderType != foldertype::kRootEntry) {
        for (size_t i = 0; i < m_children.size(); ++i) {
            // The child goes before the first sibling with a greater name: adding "Beta" to
            // "Alpha" and "Gamma" gives position 1. A child with an equal name goes after the ones
            // already there.
            if (m_children[i]->m_name.Compare(child->m_name) > 0) {
                position = i;
                break;
            }
        }
    }
    // Room first: once the child is in a unique_ptr, a failing insert would delete it under the
    // caller, who still owns it when false comes back.
    if (!RunUnlessOutOfMemory([&] {
            // Capacity grows from 0 to 4, then 8, 16 and so on, which keeps repeated adds from
            // reallocating every time.
            if (m_children.size() == m_children.capacity())
                m_children.reserve(std::max<size_t>(4, m_children.size() * 2));
        }))
        return false;
    m_children.emplace(m_children.begin() + std::ptrdiff_t(position), child);
    child->m_parent = this;
    return true;
}

int CDbTreeFolderElem::FindChildIndex(int uid) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_uid == uid)
            return int(i);
    return -1;
}

CDbTreeFolderElem* CDbTreeFolderElem::DetachChild(int uid)
{
    int index = FindChildIndex(uid);
    if (index < 0)
        return nullptr;
    // The pointer is released first, so erasing the slot removes an empty entry and does not
    // delete the child.
    CDbTreeFolderElem* child = m_children[size_t(index)].release();
    m_children.erase(m_children.begin() + index);
    // Without this the detached child would keep pointing to an element that may be deleted before
    // it.
    child->m_parent = nullptr;
    return child;
}

bool CDbTreeFolderElem::DeleteChild(int uid)
{
    int index = FindChildIndex(uid);
    if (index < 0)
        return false;
    m_children.erase(m_children.begin() + index);
    return true;
}

CDbTreeFolderElem* CDbTreeFolderElem::FindByUid(int uid)
{
    // The search is written once, in the const overload; the cast gives back the write access that
    // the non-const caller already had.
    return const_cast<CDbTreeFolderElem*>(static_cast<const CDbTreeFolderElem*>(this)->FindByUid(uid));
}

const CDbTreeFolderElem* CDbTreeFolderElem::FindByUid(int uid) const
{
    if (m_uid == uid)
        return this;
    for (const auto& child : m_children)
        if (const CDbTreeFolderElem* found = child->FindByUid(uid))
            return found;
    return nullptr;
}

CDbTreeFolderElem* CDbTreeFolderElem::GetChildAt(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[size_t(index)].get();
}

CDbTreeFolderElem* CDbTreeFolderElem::FindChildByRootType(int rootType) const
{
    for (const auto& child : m_children)
        if (child->m_rootType == rootType)
            return child.get();
    return nullptr;
}

void CDbTreeFolderElem::SetDeletedRecursive(bool deleted)
{
    if (deleted)
        m_flags |= folderflag::kDeleted;
    else
        m_flags &= ~folderflag::kDeleted;
    for (const auto& child : m_children)
        child->SetDeletedRecursive(deleted);
}

bool CDbTreeFolderElem::IsForItemType(int itemKind) const
{
    if (m_folderType == foldertype::kAnyItem)
        return true;
    // The range test keeps two unset values from matching: folder type 255 and item kind 255 are
    // equal but lie outside 3 to 6.
    return m_folderType >= foldertype::kEvents && m_folderType <= foldertype::kTasks && m_folderType == itemKind;
}

bool CDbTreeFolderElem::ContainsFolderOfType(int itemKind) const
{
    if (IsDeleted())
        return false;
    // An element that is not a folder, such as a top-level entry, does not count itself, but its
    // children are still searched.
    if (IsFolder() && IsForItemType(itemKind))
        return true;
    for (const auto& child : m_children)
        if (child->ContainsFolderOfType(itemKind))
            return true;
    return false;
}

void CDbTreeFolderElem::CollectIds(CArray<int, int>& ids) const
{
    ids.Add(m_uid);
    for (const auto& child : m_children)
        child->CollectIds(ids);
}

bool CDbTreeFolderElem::HasSameFolderSet(const CDbTreeFolderElem& other) const
{
    if (&other == this)
        return true;
    CArray<int, int> mine, theirs;
    CollectIds(mine);
    other.CollectIds(theirs);
    // The lists are compared in order, so moving a folder among its siblings makes the result
    // false although the uids are the same.
    return mine.Std() == theirs.Std();
}

void CDbTreeFolderElem::CollectAllFolders(CArray<CFolderInfo>& folders) const
{
    if (IsDeleted())
        return;
    // Adding *this to a list of CFolderInfo keeps the base part; the name, colours and children
    // stay behind.
    if (IsFolder() && m_folderType != foldertype::kAnyItem)
        folders.Add(*this);
    for (const auto& child : m_children)
        child->CollectAllFolders(folders);
}

void CDbTreeFolderElem::CollectFolders(int itemKind, CArray<CFolderInfo>& folders) const
{
    if (IsDeleted())
        return;
    if (IsFolder() && IsForItemType(itemKind))
        folders.Add(*this);
    for (const auto& child : m_children)
        child->CollectFolders(itemKind, folders);
}

void CDbTreeFolderElem::CollectDeletedFolders(CArray<CFolderInfo>& folders) const
{
    if (IsFolder()) {
        // A folder that is not deleted ends the walk here, while an element that is not a folder
        // is passed through whatever its flag. Below a deleted folder the walk goes on, so deleted
        // subfolders are listed too.
        if (!IsDeleted())
            return;
        folders.Add(*this);
    }
    for (const auto& child : m_children)
        child->CollectDeletedFolders(folders);
}

void CDbTreeFolderElem::CollectFoldersByFolderType(int folderType, CArray<CFolderInfo>& folders) const
{
    // Type 1 is excluded even when the caller asks for it. Deletion does not stop this walk:
    // asking for events also returns deleted event folders, and asking for type 2 adds deleted
    // folders of other types.
    if (IsFolderRow(m_kind) && m_folderType != 1 &&
        (m_folderType == folderType || (folderType == foldertype::kAnyItem && IsDeleted())))
        folders.Add(*this);
    for (const auto& child : m_children)
        child->CollectFoldersByFolderType(folderType, folders);
}

CString CDbTreeFolderElem::GetDisplayPath() const
{
    if (m_kind == folderkind::kStorage || m_kind == folderkind::kRootEntry)
        return m_name;
    std::vector<const CString*> ancestors;
    // Ancestors are gathered from the inside out and written in reverse below. "Team" in "Work"
    // under the top-level entry "Mine" gives "Team - [Mine/Work]"; without ancestors the brackets
    // stay empty.
    for (const CDbTreeFolderElem* e = m_parent; e && e->m_kind != folderkind::kStorage; e = e->m_parent)
        ancestors.push_back(&e->m_name);
    CString path = m_name + u" - [";
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if (it != ancestors.rbegin())
            path += u"/";
        path += **it;
    }
    path += u"]";
    return path;
}

// Children are appended without sorting by name, so an order that AddChild built holds afterwards
// only if this element had no children before.
void CDbTreeFolderElem::TakeChildren(CDbTreeFolderElem& other)
{
    for (auto& child : other.m_children) {
        child->m_parent = this;
        m_children.push_back(std::move(child));
    }
    // Moving leaves null pointers in the other's list; they have to go, because the tree walks
    // dereference every entry.
    other.m_children.clear();
}

// CDbTreeFolderElem: one node of the connection user's folder tree: a folder (or a top-level entry)
// with the user's display settings for it, its colours, the defaults for new items in it, and its
// children, which it owns. Children with a folder type are kept in ascending order of their names
// (ordinal comparison); children of folder type 0 are appended in arrival order. Every child's
// parent is the element that holds it. The root of the tree is a CDbTreeFolderStorage.
#pragma once

#include "items/CFolderInfo.h"
#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "core/windowing/ColorShades.h"
#include "platform/base/Containers.h"

#include <memory>
#include <vector>

// The user's display switches of a folder (FOLDERU), in the order the procedures deliver them.
struct QRVN_ITEMS_EXPORT FolderDisplaySettings {
    int srm = 0;    // F_SRM
    int sdn = 0;    // F_SDN
    int sag = 0;    // F_SAG
    int stp = 0;    // F_STP
    int san = 0;    // F_SAN
    int sat = 0;    // F_SAT
    int allDay = 0; // ALLDAY: new events of the folder are all-day events
    int dso = 0;    // F_DSO
    bool operator==(const FolderDisplaySettings&) const = default;
};

using ReminderSpanArray = CArray<COleDateTimeSpan>;

// True when both lists are equally long and each pair has the same status and, when valid, values
// less than half a second apart; null spans are equal, invalid ones never are.
QRVN_ITEMS_EXPORT bool AreReminderSpansEqual(const ReminderSpanArray& first, const ReminderSpanArray& second);

class QRVN_ITEMS_EXPORT CDbTreeFolderElem : public CFolderInfo {
public:
    // The values of one folder-tree row.
    struct Row {
        int uid = 0;
        int secondId = 0;
        int categoryUid = 0;
        int expanded = 0;
        FolderDisplaySettings settings;
        COleDateTimeSpan duration;                        // default duration of new items
        const ReminderSpanArray* reminderSpans = nullptr; // null: one span of 15 hours
        int flags = 0;
        int rootType = folderroot::kNone;
        int kind = folderkind::kNone;
        int folderType = foldertype::kNone;
        COLORREF textColor = 0;
        COLORREF backgroundColor = kNoColor;
        CString name;
    };

    // Ids, category and flags 0; root type, kind and folder type 255; settings 0; 30 minutes default
    // duration and one reminder span of 15 minutes; colours 0; no name, parent or children.
    CDbTreeFolderElem();
    // An element of a row; the dark background and the shades are derived from the background.
    explicit CDbTreeFolderElem(const Row& row);
    // Every field, the parent pointer included; no children.
    CDbTreeFolderElem(const CDbTreeFolderElem& other);
    CDbTreeFolderElem& operator=(const CDbTreeFolderElem&) = delete;
    ~CDbTreeFolderElem() override;

    // Deletes all children; uid, flags, expanded and parent 0; root type, kind and folder type 255.
    virtual void Clear();

    // The folder fields, name, parent pointer and settings of another element (not its children).
    void CopyFields(const CDbTreeFolderElem& other);
    // Expanded, the display settings, duration, colours, shades and reminder spans.
    void CopySettings(const CDbTreeFolderElem& other);
    // CopyFields, then deep copies of the other's children (parented here). This element's own
    // children are replaced when the other has children and kept when it has none.
    void CopyTree(const CDbTreeFolderElem& other);
    // Equal in everything the user sees; the second id and the flags do not count.
    bool IsEqual(const CDbTreeFolderElem& other) const;

    void SetReminderSpans(const ReminderSpanArray& spans) { m_reminderSpans.Copy(spans); }
    // Sets the three colours and derives the two shades from the background.
    void SetColors(COLORREF textColor, COLORREF backgroundColor, COLORREF darkBackground);
    void SetName(const CString& name) { m_name = name; }
    const CString& GetName() const { return m_name; }

    // Takes ownership and places the child by its name (see the class comment). False for no child
    // or when memory runs out (the child then stays with the caller).
    bool AddChild(CDbTreeFolderElem* child);
    // Removes the direct child with the uid and hands it to the caller; null when there is none.
    CDbTreeFolderElem* DetachChild(int uid);
    // Removes and deletes the direct child with the uid; false when there is none.
    bool DeleteChild(int uid);

    // This element or the first descendant with the uid (depth first, children in order); null.
    CDbTreeFolderElem* FindByUid(int uid);
    const CDbTreeFolderElem* FindByUid(int uid) const;
    int GetChildCount() const { return int(m_children.size()); }
    // The child, or null outside the range.
    CDbTreeFolderElem* GetChildAt(int index) const;
    // The first direct child with the root type, or null.
    CDbTreeFolderElem* FindChildByRootType(int rootType) const;
    CDbTreeFolderElem* GetParent() const { return m_parent; }

    // Sets or clears the deleted flag here and in the whole subtree.
    void SetDeletedRecursive(bool deleted);
    // Whether items of the kind (3 events ... 6 tasks) may live here: folder type 2, or the kind's own.
    bool IsForItemType(int itemKind) const;
    // Whether this subtree holds a folder for the item kind; a deleted element hides its subtree.
    bool ContainsFolderOfType(int itemKind) const;

    // The uids of this element and its descendants in pre-order, appended.
    void CollectIds(CArray<int, int>& ids) const;
    // The same element, or the same uids in the same order.
    bool HasSameFolderSet(const CDbTreeFolderElem& other) const;

    // The collections append copies of the folder fields; this element counts as one of the subtree,
    // children are walked in order. "Folders" are elements of kind 12 unless said otherwise.
    // Every folder not of folder type 2; deleted elements and their subtrees are skipped.
    void CollectAllFolders(CArray<CFolderInfo>& folders) const;
    // Every folder for the item kind (IsForItemType); deleted elements and their subtrees are skipped.
    void CollectFolders(int itemKind, CArray<CFolderInfo>& folders) const;
    // Every deleted folder; nothing is collected below a folder that is not deleted.
    void CollectDeletedFolders(CArray<CFolderInfo>& folders) const;
    // Every folder row (kinds 12 to 14) whose folder type is not 1 and is the given type, or, for the
    // given type 2, is deleted; the whole tree is walked.
    void CollectFoldersByFolderType(int folderType, CArray<CFolderInfo>& folders) const;

    // "Name - [Outer/.../Parent]" with the ancestors below the root; the name alone for the root
    // and the top-level entries (kinds 10 and 11).
    CString GetDisplayPath() const;

    int m_expanded = 0; // F_EXPAND: open in the navigation tree
    FolderDisplaySettings m_settings;
    COleDateTimeSpan m_defaultDuration;  // DURATION
    ReminderSpanArray m_reminderSpans;   // default reminder times of new items
    COLORREF m_darkBackground = 0;       // the background with two thirds of its lightness
    COLORREF m_backgroundColor = 0;      // COLOR_BKGR
    COLORREF m_textColor = 0;            // COLOR_TEXT
    COLORREF m_lightShade = 0;           // shades of the background (GetColorShades)
    COLORREF m_darkShade = 0;

protected:
    // Deletes every child.
    void DeleteChildren() { m_children.clear(); }
    // Moves the other's children here (appended in their order, parented here).
    void TakeChildren(CDbTreeFolderElem& other);

    CString m_name; // SZ_NAME (up to 255 characters in the database)

private:
    bool IsFolder() const { return m_kind == folderkind::kFolder; }
    int FindChildIndex(int uid) const;

    std::vector<std::unique_ptr<CDbTreeFolderElem>> m_children;
    CDbTreeFolderElem* m_parent = nullptr; // not owned; null for the root
};

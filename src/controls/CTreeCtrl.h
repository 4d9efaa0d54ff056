// CTreeCtrl: the framework's object of a "SysTreeView32" control.
#pragma once

#include "controls/LibraryExport.h"
#include "controls/TreeViewStyles.h"
#include "framework/CWnd.h"
#include "platform/base/CStringT.h"

class CEdit;

// An HTREEITEM is a handle to an item that the control holds, and must not be used once that item
// is deleted.
class QRVN_CONTROLS_EXPORT CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The other overloads end here. Null means that the insertion failed.
    HTREEITEM InsertItem(const TVINSERTSTRUCTW* insert)
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
    }
    // With the defaults the item becomes the last one at the top level.
    HTREEITEM InsertItem(LPCWSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM param,
                         HTREEITEM parent, HTREEITEM after);
    // Takes the item's descendants with it.
    BOOL DeleteItem(HTREEITEM item) { return BOOL(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM item, UINT code) { return BOOL(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item))); }

    // code picks the relation to follow. The walking methods below are this message with a fixed
    // code; those that ask about the tree as a whole, such as for its root or selection, pass a
    // null item. Null comes back when there is no such item.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    BOOL ItemHasChildren(HTREEITEM item) const;

    // code decides what is set: TVGN_CARET the selection, TVGN_DROPHILITE the highlight of a drop
    // target, TVGN_FIRSTVISIBLE the item to scroll to the top.
    BOOL Select(HTREEITEM item, UINT code) { return BOOL(SendMessage(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item))); }
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }

    // The caller sets hItem and mask (with TVIF_HANDLE); for TVIF_TEXT it also gives a buffer in
    // pszText and its size in cchTextMax.
    BOOL GetItem(TVITEMW* item) const { return BOOL(SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(TVITEMW* item) { return BOOL(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCWSTR text);
    uintptr_t GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, uintptr_t data);
    UINT GetItemState(HTREEITEM item, UINT mask) const { return UINT(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), LPARAM(mask))); }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // Check boxes (TVS_CHECKBOXES): state image 2 is checked, 1 clear.
    BOOL GetCheck(HTREEITEM item) const { return STATEIMAGEMASKTOINDEX(GetItemState(item, TVIS_STATEIMAGEMASK)) == 2; }
    // The check is kept in the state image bits: index 2 becomes 0x2000 and 1 becomes 0x1000. The
    // mask leaves other state bits, such as selected and expanded, as they were.
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE)
    {
        return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
    }

    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
    HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
    // Expects info->pt in client coordinates; fills info->flags and info->hItem, and returns null
    // where there is no item.
    HTREEITEM HitTest(TVHITTESTINFO* info) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    UINT GetCount() const { return UINT(SendMessage(TVM_GETCOUNT)); }
    // Counts the items that fit fully in the window, whereas GetCount counts those in the tree.
    UINT GetVisibleCount() const { return UINT(SendMessage(TVM_GETVISIBLECOUNT)); }
    UINT GetIndent() const { return UINT(SendMessage(TVM_GETINDENT)); }
    void SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
    SHORT GetItemHeight() const { return SHORT(SendMessage(TVM_GETITEMHEIGHT)); }
    // Returns the former height; -1 goes back to the default.
    SHORT SetItemHeight(SHORT height) { return SHORT(SendMessage(TVM_SETITEMHEIGHT, WPARAM(height))); }
    HIMAGELIST GetImageList(int which) const { return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, WPARAM(which))); }
    // which is TVSIL_NORMAL for the items' images or TVSIL_STATE for the state images. The former
    // list comes back.
    HIMAGELIST SetImageList(HIMAGELIST list, int which)
    {
        return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, WPARAM(which), reinterpret_cast<LPARAM>(list)));
    }
    COLORREF SetBkColor(COLORREF color) { return COLORREF(SendMessage(TVM_SETBKCOLOR, 0, LPARAM(color))); }
    COLORREF SetTextColor(COLORREF color) { return COLORREF(SendMessage(TVM_SETTEXTCOLOR, 0, LPARAM(color))); }
    // -1 while the tree has no colour of its own.
    COLORREF GetBkColor() const { return COLORREF(SendMessage(TVM_GETBKCOLOR, 0, 0)); }
    COLORREF GetTextColor() const { return COLORREF(SendMessage(TVM_GETTEXTCOLOR, 0, 0)); }
    // May expand parents and scroll. FALSE need not mean failure: it is also the answer when
    // nothing had to scroll or when items were expanded.
    BOOL EnsureVisible(HTREEITEM item) { return BOOL(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
    // Sorts the direct children by their text; deeper levels stay as they are.
    BOOL SortChildren(HTREEITEM parent) { return BOOL(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(parent))); }
    // sort carries the parent, the comparing function and a value for it. The function is given
    // the items' lParam values, not their handles, so those must be enough to compare by.
    BOOL SortChildrenCB(LPTVSORTCB sort) { return BOOL(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort))); }
    // The label editor: an "Edit" child while a label is edited, null otherwise.
    HWND EditLabel(HTREEITEM item) { return reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item))); }
    HWND GetEditControl() const { return reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)); }
    // TRUE drops the edited text, FALSE ends the editing with the text offered for keeping.
    BOOL EndEditLabelNow(BOOL cancel) { return BOOL(SendMessage(TVM_ENDEDITLABELNOW, WPARAM(cancel))); }
    HWND GetToolTips() const { return reinterpret_cast<HWND>(SendMessage(TVM_GETTOOLTIPS)); }
};

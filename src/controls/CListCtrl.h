// CListCtrl: the framework's object of a "SysListView32" control.
#pragma once

#include "controls/CHeaderCtrl.h"
#include "controls/LibraryExport.h"
#include "controls/ListViewStyles.h"
#include "framework/CWnd.h"
#include "platform/base/CStringT.h"

// Calls that need one message are written here and those that fill a structure are in the source
// file. Indexes are zero-based and shift when items are inserted, deleted or sorted, so keep an
// item's data rather than its index to find it again.
class QRVN_CONTROLS_EXPORT CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    // Releases the header's handle, which belongs to the list view.
    ~CListCtrl() override;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Returns the index the column got, or -1 on failure. The info's mask decides which of its
    // fields are read.
    int InsertColumn(int column, const LVCOLUMNW* info)
    {
        return int(SendMessage(LVM_INSERTCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(info)));
    }
    // Width and subitem are left to the control when they stay -1.
    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(column))); }
    BOOL GetColumn(int column, LVCOLUMNW* info) const { return BOOL(SendMessage(LVM_GETCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(info))); }
    BOOL SetColumn(int column, const LVCOLUMNW* info) { return BOOL(SendMessage(LVM_SETCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(info))); }
    int GetColumnWidth(int column) const { return int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(column))); }
    // LVSCW_AUTOSIZE fits the widest text, LVSCW_AUTOSIZE_USEHEADER also the title (and fills the
    // room left for the last column).
    BOOL SetColumnWidth(int column, int width) { return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(column), MAKELPARAM(WORD(width), 0))); }
    // Fills the array with column indexes in their order from left to right, which differs from
    // the index order once columns were dragged. A count of -1 asks the header for the number.
    BOOL GetColumnOrderArray(int* order, int count = -1) const;
    BOOL SetColumnOrderArray(int count, int* order) { return BOOL(SendMessage(LVM_SETCOLUMNORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order))); }
    // Null while the list has no header window. Call it again after the list window was made anew,
    // as the attachment is checked on each call.
    CHeaderCtrl* GetHeaderCtrl();

    // Returns the index the item really got, which in a sorted list can differ from the one asked
    // for; use it for the calls that set subitems or data.
    int InsertItem(const LVITEMW* item) { return int(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    int InsertItem(int index, LPCWSTR text);
    int InsertItem(int index, LPCWSTR text, int image);
    int InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT stateMask, int image, LPARAM param);
    BOOL DeleteItem(int index) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(index))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
    int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
    // The item and subitem indexes and the mask must be set beforehand; for text, also the buffer
    // and its size.
    BOOL GetItem(LVITEMW* item) const { return BOOL(SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const LVITEMW* item) { return BOOL(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    CString GetItemText(int index, int subItem) const;
    // Returns the number of characters copied, without the terminator, and cuts a text that does
    // not fit. The overload above grows its own buffer instead.
    int GetItemText(int index, int subItem, LPWSTR text, int length) const;
    // Subitem 0 is the item's own text. Changes an existing item and does not insert one.
    BOOL SetItemText(int index, int subItem, LPCWSTR text);
    uintptr_t GetItemData(int index) const;
    BOOL SetItemData(int index, uintptr_t data);
    UINT GetItemState(int index, UINT mask) const { return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(index), LPARAM(mask))); }
    BOOL SetItemState(int index, UINT state, UINT mask);
    // Check boxes (LVS_EX_CHECKBOXES): state image 2 is checked, 1 clear.
    BOOL GetCheck(int index) const { return STATEIMAGEMASKTOINDEX(GetItemState(index, LVIS_STATEIMAGEMASK)) == 2; }
    // The state image index sits in bits 12 to 15 of the state, so checked is 0x2000 and clear
    // 0x1000. The mask keeps selection and focus bits untouched.
    BOOL SetCheck(int index, BOOL check = TRUE) { return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK); }
    // The search excludes the start item, so begin with -1 and pass each result back in, until -1
    // comes back. With LVNI_SELECTED this walks the selection.
    int GetNextItem(int start, int flags) const { return int(SendMessage(LVM_GETNEXTITEM, WPARAM(start), LPARAM(flags))); }
    UINT GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }
    int GetSelectionMark() const { return int(SendMessage(LVM_GETSELECTIONMARK)); }
    // Returns the previous mark. The mark is the anchor of a range selection and does not select
    // the item.
    int SetSelectionMark(int index) { return int(SendMessage(LVM_SETSELECTIONMARK, 0, LPARAM(index))); }
    BOOL GetItemRect(int index, RECT* rect, UINT code) const;
    BOOL GetSubItemRect(int index, int subItem, int code, RECT& rect) const;
    // The caller sets the point in client coordinates; the control fills in the flags and the item
    // and returns the index, or -1 for a miss.
    int HitTest(LVHITTESTINFO* info) const { return int(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    int HitTest(POINT point, UINT* flags = nullptr) const;
    // Also fills in the subitem, which HitTest leaves out, so use this to find the column under
    // the point.
    int SubItemHitTest(LVHITTESTINFO* info) { return int(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    // With partialOk TRUE, an item that is partly in view causes no scrolling.
    BOOL EnsureVisible(int index, BOOL partialOk) { return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(index), LPARAM(partialOk))); }
    int GetTopIndex() const { return int(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return int(SendMessage(LVM_GETCOUNTPERPAGE)); }
    // The comparison gets the items' parameters (SortItems) or their indexes (SortItemsEx).
    BOOL SortItems(PFNLVCOMPARE compare, uintptr_t data) { return BOOL(SendMessage(LVM_SORTITEMS, WPARAM(data), reinterpret_cast<LPARAM>(compare))); }
    // The data value is handed to each comparison as its third argument. Both sorts move items, so
    // indexes taken before are stale afterwards.
    BOOL SortItemsEx(PFNLVCOMPARE compare, uintptr_t data) { return BOOL(SendMessage(LVM_SORTITEMSEX, WPARAM(data), reinterpret_cast<LPARAM>(compare))); }
    // Starts after the given item, and -1 starts at the beginning. The find flags choose between
    // text, prefix and parameter.
    int FindItem(LVFINDINFOW* find, int start = -1) const { return int(SendMessage(LVM_FINDITEMW, WPARAM(start), reinterpret_cast<LPARAM>(find))); }
    DWORD GetExtendedStyle() const { return DWORD(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // With a mask of 0 in wParam the whole set is replaced, so to add one style pass
    // GetExtendedStyle() with the new bit. Returns the previous set.
    DWORD SetExtendedStyle(DWORD style) { return DWORD(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(style))); }
    HIMAGELIST GetImageList(int which) const { return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, WPARAM(which))); }
    // Returns the list that was set before for this kind (LVSIL_ value), or null if there was
    // none.
    HIMAGELIST SetImageList(HIMAGELIST list, int which)
    {
        return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, WPARAM(which), reinterpret_cast<LPARAM>(list)));
    }
    COLORREF GetBkColor() const { return COLORREF(SendMessage(LVM_GETBKCOLOR)); }
    BOOL SetBkColor(COLORREF color) { return BOOL(SendMessage(LVM_SETBKCOLOR, 0, LPARAM(color))); }
    COLORREF GetTextColor() const { return COLORREF(SendMessage(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF color) { return BOOL(SendMessage(LVM_SETTEXTCOLOR, 0, LPARAM(color))); }
    COLORREF GetTextBkColor() const { return COLORREF(SendMessage(LVM_GETTEXTBKCOLOR)); }
    // CLR_NONE lets the background show through behind the text.
    BOOL SetTextBkColor(COLORREF color) { return BOOL(SendMessage(LVM_SETTEXTBKCOLOR, 0, LPARAM(color))); }
    // Group view (the report form): items show under their group's header (LVIF_GROUPID).
    LRESULT EnableGroupView(BOOL enable) { return SendMessage(LVM_ENABLEGROUPVIEW, WPARAM(enable)); }
    BOOL IsGroupViewEnabled() const { return BOOL(SendMessage(LVM_ISGROUPVIEWENABLED)); }
    // Returns the group's index, or -1. Items refer to the group's id and not to this index, and
    // cbSize must be set by the caller.
    int InsertGroup(int index, const LVGROUP* group) { return int(SendMessage(LVM_INSERTGROUP, WPARAM(index), reinterpret_cast<LPARAM>(group))); }
    // A group with a left-aligned header, at the end for index -1.
    int InsertGroup(int index, int id, LPCWSTR header);
    void RemoveAllGroups() { SendMessage(LVM_REMOVEALLGROUPS); }
    // An item of the text, data and (unchecked) check box at the end of its group.
    int InsertItemInGroup(LPCWSTR text, LPARAM param, int groupId);
    // The list needs LVS_EDITLABELS and the focus for editing to begin. The edit control goes away
    // when editing ends, so do not keep the handle.
    HWND EditLabel(int index) { return reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELW, WPARAM(index))); }
    HWND GetEditControl() const { return reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)); }
    int GetStringWidth(LPCWSTR text) const { return int(SendMessage(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text))); }

private:
    // Attached by GetHeaderCtrl and detached in the destructor; until then it has no window.
    CHeaderCtrl m_header;
};

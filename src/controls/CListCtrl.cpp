/*
 * Turns calls with plain arguments into the structures that the list view messages expect, and
 * sends them to the window. Items, columns and groups live in the control, while the object keeps
 * one piece of state, a wrapper round the header window, attached on request. The short insert
 * calls build on the longer ones, and these end in the header's one-message calls.
 */
#include "controls/CListCtrl.h"

#include "controls/ListViewControl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::~CListCtrl()
{
    // The header window is a child of the list view, so the wrapper lets go of the handle before
    // it is destroyed itself.
    if (m_header.GetSafeHwnd())
        m_header.Detach();
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterListViewClass();
    return CWnd::Create(WC_LISTVIEWW, u"", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem)
{
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT | LVCF_FMT;
    info.pszText = const_cast<LPWSTR>(heading);
    info.fmt = format;
    // -1 means "not given": the mask bit stays off and the control ignores the field. With width
    // 80 and no subitem, the mask is text, format and width.
    if (width != -1) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem != -1) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

int CListCtrl::InsertGroup(int index, int id, LPCWSTR header)
{
    LVGROUP group{};
    group.cbSize = sizeof(group);
    group.mask = LVGF_HEADER | LVGF_ALIGN | LVGF_GROUPID;
    group.pszHeader = const_cast<LPWSTR>(header);
    group.iGroupId = id;
    group.uAlign = LVGA_HEADER_LEFT;
    return InsertGroup(index, &group);
}

int CListCtrl::InsertItemInGroup(LPCWSTR text, LPARAM param, int groupId)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_GROUPID;
    // The current count is the index just past the last item, so the new item is appended.
    item.iItem = GetItemCount();
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = param;
    item.iGroupId = groupId;
    return InsertItem(&item);
}

BOOL CListCtrl::GetColumnOrderArray(int* order, int count) const
{
    // The message needs the real column count, so a negative one is replaced by what the header
    // reports. The caller's array must have room for that many.
    if (count < 0) {
        HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
        count = int(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    }
    return BOOL(SendMessage(LVM_GETCOLUMNORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (!header)
        return nullptr;
    // The wrapper follows the window: if the list now has another header than the one attached,
    // the old handle is released first. The returned pointer is to a member and lasts as long as
    // this object.
    if (m_header.GetSafeHwnd() != header) {
        if (m_header.GetSafeHwnd())
            m_header.Detach();
        m_header.Attach(header);
    }
    return &m_header;
}

int CListCtrl::InsertItem(UINT mask, int index, LPCWSTR text, UINT state, UINT stateMask, int image, LPARAM param)
{
    LVITEMW item{};
    item.mask = mask;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = param;
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, LPCWSTR text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int index, LPCWSTR text, int image) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0); }

CString CListCtrl::GetItemText(int index, int subItem) const
{
    // The result cannot tell a full buffer from a cut text, so a length of size - 1 counts as cut
    // and the read is repeated with four times the room. A text of 255 characters fills the 256
    // buffer and is read again with 1024. At 1048576 the loop ends with whatever fitted.
    for (int size = 256;; size *= 4) {
        std::vector<char16_t> buffer(size_t(size), u'\0');
        int n = GetItemText(index, subItem, buffer.data(), size);
        if (n < size - 1 || size >= (1 << 20))
            return CString(buffer.data());
    }
}

int CListCtrl::GetItemText(int index, int subItem, LPWSTR text, int length) const
{
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = length;
    return int(SendMessage(LVM_GETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCWSTR text)
{
    LVITEMW item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPWSTR>(text);
    return BOOL(SendMessage(LVM_SETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
}

uintptr_t CListCtrl::GetItemData(int index) const
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // An item that cannot be read gives 0, the same as an item whose data is 0.
    return GetItem(&item) ? uintptr_t(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, uintptr_t data)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = LPARAM(data);
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    // Just the bits in the mask change. The index travels in wParam, where -1 means all items, so
    // no item mask or index is filled in.
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const
{
    if (!rect)
        return FALSE;
    // The rectangle is also input: the message reads the wanted part (LVIR_ code) from left before
    // it writes the result.
    rect->left = LONG(code);
    return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int code, RECT& rect) const
{
    // As in GetItemRect, the inputs travel in the rectangle, here the subitem in top and the part
    // in left; both are overwritten by the result.
    rect.top = subItem;
    rect.left = code;
    return BOOL(SendMessage(LVM_GETSUBITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const
{
    // The item starts as -1, and the flags are copied out even on a miss, since they tell where
    // outside the items the point lies.
    LVHITTESTINFO info{point, 0, -1, 0, 0};
    int index = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return index;
}

/*
 * Creates the tree control and wraps its item messages. The InsertItem overloads lead to one that
 * fills a TVINSERTSTRUCTW. The item getters and setters fill a zeroed TVITEMW, where hItem says
 * which item and mask says which fields count, and pass it to GetItem or SetItem. The items and
 * their values live in the control; the object keeps no copy.
 */
#include "controls/CTreeCtrl.h"

#include "controls/TreeViewControl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    RegisterTreeViewClass();
    return CWnd::Create(WC_TREEVIEWW, u"", style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCWSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM param,
                                HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    // Fields whose flag is missing from mask are ignored, so the shorter overloads can pass 0 for
    // them.
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = param;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    TVITEMW tv{};
    tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
    tv.hItem = item;
    // Tests the cChildren value and does not look for a child: an item inserted with cChildren 1
    // counts as a parent before a child is added.
    return GetItem(&tv) && tv.cChildren != 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // Texts longer than the buffer come back cut; grow until the copy stops filling it.
    for (int size = 256;; size *= 4) {
        std::vector<char16_t> buffer(size_t(size), u'\0');
        TVITEMW tv{};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buffer.data();
        tv.cchTextMax = size;
        if (!GetItem(&tv))
            return CString();
        // A text of 254 characters ends the first round. One of 255 fills the buffer of 256 with
        // its terminator, which looks the same as a cut text, so it is read again with 1024. The
        // limit of 1 << 20 ends the loop, and a longer text comes back cut.
        if (std::char_traits<char16_t>::length(buffer.data()) < size_t(size - 1) || size >= (1 << 20))
            return CString(buffer.data());
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text)
{
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = const_cast<LPWSTR>(text);
    return SetItem(&tv);
}

uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    // A result of 0 means either a failed read or a stored 0.
    return GetItem(&tv) ? uintptr_t(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, uintptr_t data)
{
    TVITEMW tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    tv.lParam = LPARAM(data);
    return SetItem(&tv);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEMW tv{};
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.state = state;
    // State bits outside mask keep their values.
    tv.stateMask = mask;
    return SetItem(&tv);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    // On failure image and selectedImage are left untouched.
    if (!GetItem(&tv))
        return FALSE;
    image = tv.iImage;
    selectedImage = tv.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    return SetItem(&tv);
}

// The message expects the item's handle in the first bytes of the rectangle it fills, so rect is
// overwritten even when the call fails. FALSE is also the answer for an item hidden under a
// collapsed parent.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const
{
    if (!rect)
        return FALSE;
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return BOOL(SendMessage(TVM_GETITEMRECT, WPARAM(textOnly), reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const
{
    TVHITTESTINFO info{point, 0, nullptr};
    HTREEITEM item = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return item;
}

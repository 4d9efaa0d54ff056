// CHeaderCtrl: the framework's object of a "SysHeader32" control.
#pragma once

#include "controls/HeaderStyles.h"
#include "controls/LibraryExport.h"
#include "framework/CWnd.h"

// An item's index and its place from left to right are separate things: reordering changes the
// place. OrderToIndex and the order arrays translate between them.
class QRVN_CONTROLS_EXPORT CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
    // The item's mask says which fields count. Returns the new index, or -1 on failure.
    int InsertItem(int index, HDITEMW* item) { return int(SendMessage(HDM_INSERTITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item))); }
    BOOL DeleteItem(int index) { return BOOL(SendMessage(HDM_DELETEITEM, WPARAM(index))); }
    // Set the mask before the call to choose the fields to fill; for text, also supply pszText and
    // cchTextMax.
    BOOL GetItem(int index, HDITEMW* item) const { return BOOL(SendMessage(HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(int index, HDITEMW* item) { return BOOL(SendMessage(HDM_SETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item))); }
    BOOL GetItemRect(int index, RECT* rect) const { return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(rect))); }
    // The caller supplies both pointers in the structure: the rectangle to divide, and the
    // WINDOWPOS that receives the header's place.
    BOOL Layout(HDLAYOUT* layout) { return BOOL(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout))); }
    // Takes the point in client coordinates and returns the item's index, or -1 off the items.
    int HitTest(HDHITTESTINFO* info) const { return int(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    int OrderToIndex(int order) const { return int(SendMessage(HDM_ORDERTOINDEX, WPARAM(order))); }
    // Entry i is the index of the item shown at place i: {2, 0, 1} shows item 2 first. The array
    // needs room for count entries; note that SetOrderArray takes its arguments the other way
    // round.
    BOOL GetOrderArray(int* order, int count) const { return BOOL(SendMessage(HDM_GETORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order))); }
    BOOL SetOrderArray(int count, int* order) { return BOOL(SendMessage(HDM_SETORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(order))); }
    // Returns the list that was set before, null if there was none.
    HIMAGELIST SetImageList(HIMAGELIST list) { return reinterpret_cast<HIMAGELIST>(SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list))); }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(HDM_GETIMAGELIST)); }
    // Owner-drawn items (HDF_OWNERDRAW): the parent's WM_DRAWITEM comes back to the object here.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// CTabCtrl: the framework's object of a "SysTabControl32" control.
#pragma once

#include "controls/LibraryExport.h"
#include "controls/TabControl.h"
#include "framework/CWnd.h"

// The control holds the tabs and the selection; the methods turn their arguments into messages and
// cast the answers back. Tab indexes count from 0.
class QRVN_CONTROLS_EXPORT CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The new tab's index, -1 on failure.
    LONG InsertItem(int index, LPCWSTR text, LPARAM param = 0);
    LONG InsertItem(int index, TCITEMW* item) { return LONG(SendMessage(TCM_INSERTITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item))); }
    // The caller first sets item->mask to choose the fields to fetch; for TCIF_TEXT it also
    // supplies a buffer in pszText and its size in cchTextMax.
    BOOL GetItem(int index, TCITEMW* item) const { return BOOL(SendMessage(TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item))); }
    // Changes the fields named in item->mask and leaves the others as they are.
    BOOL SetItem(int index, TCITEMW* item) { return BOOL(SendMessage(TCM_SETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item))); }
    BOOL DeleteItem(int index) { return BOOL(SendMessage(TCM_DELETEITEM, WPARAM(index))); }
    BOOL DeleteAllItems() { return BOOL(SendMessage(TCM_DELETEALLITEMS)); }
    int GetItemCount() const { return int(SendMessage(TCM_GETITEMCOUNT)); }
    // Returns -1 when no tab is selected.
    int GetCurSel() const { return int(SendMessage(TCM_GETCURSEL)); }
    // The previous selection; no notification.
    int SetCurSel(int index) { return int(SendMessage(TCM_SETCURSEL, WPARAM(index))); }
    int GetCurFocus() const { return int(SendMessage(TCM_GETCURFOCUS)); }
    // Unlike SetCurSel, on a control without TCS_BUTTONS this selects the tab and sends the parent
    // TCN_SELCHANGING and TCN_SELCHANGE.
    void SetCurFocus(int index) { SendMessage(TCM_SETCURFOCUS, WPARAM(index)); }
    BOOL GetItemRect(int index, RECT* rect) const { return BOOL(SendMessage(TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(rect))); }
    // Takes info->pt in client coordinates, sets info->flags, and returns -1 when the point is on
    // no tab.
    int HitTest(TCHITTESTINFO* info) const { return int(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    // larger FALSE: the display area of a window rectangle; TRUE: the window rectangle of a display area.
    void AdjustRect(BOOL larger, RECT* rect) { SendMessage(TCM_ADJUSTRECT, WPARAM(larger), reinterpret_cast<LPARAM>(rect)); }
    int GetRowCount() const { return int(SendMessage(TCM_GETROWCOUNT)); }
    HIMAGELIST SetImageList(HIMAGELIST list)
    {
        return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
    }
};

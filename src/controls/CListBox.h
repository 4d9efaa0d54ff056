// CListBox: the framework's object of a "ListBox" control.
#pragma once

#include "controls/ControlStyles.h"
#include "controls/LibraryExport.h"
#include "framework/CWnd.h"

// Operations here are single LB_ messages, so rows, selection and row data live in the window and
// the object keeps no copy. A failed call comes back as LB_ERR, -1.
class QRVN_CONTROLS_EXPORT CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // In a list with LBS_SORT the row lands at its sorted place, so use the returned index, not
    // the old count.
    int AddString(LPCWSTR text) { return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    // Index -1 appends. The row stays where it is put, even in a sorted list.
    int InsertString(int index, LPCWSTR text) { return int(SendMessage(LB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text))); }
    int DeleteString(UINT index) { return int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    int GetSel(int index) const { return int(SendMessage(LB_GETSEL, WPARAM(index))); }
    // LB_SETSEL takes the flag first and the index second, the reverse of these parameters. It is
    // for multiple-selection lists.
    int SetSel(int index, BOOL select = TRUE) { return int(SendMessage(LB_SETSEL, WPARAM(select), LPARAM(index))); }
    int GetSelCount() const { return int(SendMessage(LB_GETSELCOUNT)); }
    void GetText(int index, CString& text) const;
    // A failure also arrives as a value, with all bits set, so it looks like stored data of -1.
    uintptr_t GetItemData(int index) const { return uintptr_t(SendMessage(LB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, uintptr_t data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    // Matches a prefix, starting at the row below the given one and wrapping round; -1 starts at
    // the top.
    int FindString(int after, LPCWSTR text) const { return int(SendMessage(LB_FINDSTRING, WPARAM(after), reinterpret_cast<LPARAM>(text))); }
    int FindStringExact(int after, LPCWSTR text) const
    {
        return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(after), reinterpret_cast<LPARAM>(text)));
    }
    int SelectString(int after, LPCWSTR text) { return int(SendMessage(LB_SELECTSTRING, WPARAM(after), reinterpret_cast<LPARAM>(text))); }
    int SetItemHeight(int index, UINT height) { return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(index), LPARAM(height))); }
    int GetItemHeight(int index) const { return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(index))); }
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(index))); }
};

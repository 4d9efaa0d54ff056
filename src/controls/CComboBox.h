// CComboBox: the framework's object of a "ComboBox" control.
#pragma once

#include "controls/ControlStyles.h"
#include "controls/LibraryExport.h"
#include "framework/CWnd.h"

// The list, the selection and the item data stay in the window; strings and data cross as pointers
// or integers cast into the message parameters. Failures come back as negative codes such as
// CB_ERR (-1).
class QRVN_CONTROLS_EXPORT CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // With CBS_SORT the item lands at its sorted place, so use the returned index and not the old
    // count.
    int AddString(LPCWSTR text) { return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    // Index -1 appends; the list is not sorted even with CBS_SORT.
    int InsertString(int index, LPCWSTR text) { return int(SendMessage(CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text))); }
    int DeleteString(UINT index) { return int(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
    // CB_ERR (-1) when nothing is selected.
    int GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
    // Passing -1 clears the selection and returns CB_ERR, which is then no failure.
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
    void GetLBText(int index, CString& text) const;
    // A failure is CB_ERR cast to unsigned, the largest uintptr_t, so it looks the same as an item
    // that stores that value.
    uintptr_t GetItemData(int index) const { return uintptr_t(SendMessage(CB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, uintptr_t data) { return int(SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    // Matches a prefix, starting with the item behind the given one and wrapping round; -1 starts
    // at the top.
    int FindString(int after, LPCWSTR text) const { return int(SendMessage(CB_FINDSTRING, WPARAM(after), reinterpret_cast<LPARAM>(text))); }
    int FindStringExact(int after, LPCWSTR text) const
    {
        return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(after), reinterpret_cast<LPARAM>(text)));
    }
    int SelectString(int after, LPCWSTR text) { return int(SendMessage(CB_SELECTSTRING, WPARAM(after), reinterpret_cast<LPARAM>(text))); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, WPARAM(show)); }
    BOOL GetDroppedState() const { return BOOL(SendMessage(CB_GETDROPPEDSTATE)); }
    int SetDroppedWidth(UINT width) { return int(SendMessage(CB_SETDROPPEDWIDTH, width)); }
    // Index -1 means the selection field, 0 and up the list items.
    int SetItemHeight(int index, UINT height) { return int(SendMessage(CB_SETITEMHEIGHT, WPARAM(index), LPARAM(height))); }
    int GetItemHeight(int index) const { return int(SendMessage(CB_GETITEMHEIGHT, WPARAM(index))); }
    BOOL GetComboBoxInfo(COMBOBOXINFO* info) const;
};

// CCheckListBoxEx: an owner-drawn list box with a check box before each entry. A click anywhere on an
// enabled entry (or Space on the caret entry) turns its check; a disabled entry takes neither check nor
// selection. In the automatic three-state style only an entry once set to "indeterminate" cycles
// through it. The list keeps a record per entry (state and the application's data); data other than 0
// and -1 is a CCheckListBoxItemData the list owns. Changes by the user reach the parent as WM_COMMAND
// with kCheckChange.
#pragma once

#include "controls/CListBox.h"
#include "draw/CGdiObject.h"
#include "ui/controls/LibraryExport.h"

class CCheckListBoxItemData;

class QRVN_UICONTROLS_EXPORT CCheckListBoxEx : public CListBox {
    DECLARE_DYNAMIC(CCheckListBoxEx)
public:
    static constexpr WORD kCheckChange = 40;
    // The per-entry state word.
    static constexpr DWORD kStateMask = 0x3;
    static constexpr DWORD kEnabled = 0x4;
    static constexpr DWORD kWasIndeterminate = 0x8;

    CCheckListBoxEx() = default;

    using CListBox::Create;
    // Owner-drawn (fixed rows unless LBS_OWNERDRAWVARIABLE is given).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE or BS_AUTO3STATE; 0 behaves as BS_AUTOCHECKBOX.
    void SetCheckStyle(UINT style) { m_checkStyle = style; }
    UINT GetCheckStyle() const { return m_checkStyle; }
    // TRUE (the default): a selected entry keeps its colours and shows a focus rectangle; FALSE:
    // highlight colours and a double frame.
    void SetPlainSelection(BOOL plain) { m_plainSelection = plain; }

    // State 2 is refused in the two-state styles; an unknown index does nothing.
    void SetCheck(int index, int state);
    int GetCheck(int index) const;
    void Enable(int index, BOOL enable = TRUE);
    BOOL IsEnabled(int index) const;
    // The first entry whose data carries the key; -1 when none.
    int FindItemByKey(DWORD key) const;
    CCheckListBoxItemData* GetItemObject(int index) const;
    // Sets the state of every selected entry that is enabled (no notification).
    void SetSelectionCheck(int state);
    void InvalidateCheck(int index);
    // The entry under a client point (-1: none) and whether the point is on its check column.
    int CheckFromPoint(POINT point, BOOL& inCheck) const;

    int GetCheckAreaWidth() const { return m_checkWidth; }
    int GetMinItemHeight() const { return m_minItemHeight; }

    // The colours an entry is drawn in.
    virtual void GetItemColors(const DRAWITEMSTRUCT& drawItem, COLORREF& text, COLORREF& background) const;
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    virtual void DeleteItem(DELETEITEMSTRUCT*) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PreSubclassWindow() override;

private:
    struct Record {
        DWORD flags = kEnabled;
        uintptr_t data = 0;
    };
    static bool Valid(uintptr_t value) { return value != 0 && value != uintptr_t(-1); }
    Record* GetRecord(int index) const;
    // The entry's record, made when missing; null for an unknown index.
    Record* EnsureRecord(int index);
    bool AutoStyle() const;
    int NextState(int index) const;
    void OnButtonDown(POINT point, UINT message, WPARAM wParam, LPARAM lParam);
    bool OnSpace();
    void NotifyParent();
    void SetupMetrics();
    LRESULT FindData(UINT message, int start, uintptr_t data);

    void PreDrawItem(DRAWITEMSTRUCT* drawItem);
    void PreMeasureItem(MEASUREITEMSTRUCT* measure);
    void PreDeleteItem(DELETEITEMSTRUCT* deletion);
    void ReleaseRecord(int index);

    int m_checkWidth = 0;
    int m_margin = 0;
    int m_minItemHeight = 0;
    int m_textHeight = 0;
    UINT m_checkStyle = 0;
    BOOL m_plainSelection = TRUE;
    CBrush m_background; // the theme's, while one is in force
};

// CCustomComboBoxTimeCtrl: an editable themed combo box for a time of day (the start and end of
// events and tasks): the day's times at the program's time step in its list, or a typed time in the
// locale's form, one to four bare digits ("730" is 7:30) or, when the owner allows it, a shift ("+30
// min", "<1 hour"). Every accepted change reaches the owner as NMTIMECOMBO with the difference, so
// that dependent times can move along.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/LibraryExport.h"

#include <cstddef>

// What the owner hears (NMHDR code 3): kind 0 a new time with the span from the previous one; kind 1
// a typed shift with + or -; kind 2 one with > or <. The span is in days, negative for - and <.
struct QRVN_UICONTROLS_EXPORT NMTIMECOMBO {
    NMHDR hdr;
    int kind;
    double span;
};
// The kind right after the header, the span after it at the double's alignment (offset 16 where the
// header takes 12 bytes, as on 32-bit systems; 32 here).
static_assert(offsetof(NMTIMECOMBO, kind) == sizeof(NMHDR));
static_assert(offsetof(NMTIMECOMBO, span) == (sizeof(NMHDR) + sizeof(int) + 7) / 8 * 8);

constexpr UINT kTimeComboChanged = 3;
enum TimeComboChange { kTimeSet = 0, kTimeShift = 1, kTimeShiftFromStart = 2 };

class QRVN_UICONTROLS_EXPORT CCustomComboBoxTimeCtrl : public CCustomComboBox {
    DECLARE_DYNAMIC(CCustomComboBoxTimeCtrl)
public:
    CCustomComboBoxTimeCtrl() = default;

    using CCustomComboBox::Create;
    // Creates the combo box and fills its list.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetTime(const COleDateTime& time);
    BOOL GetTime(COleDateTime& time) const;
    // Accepts the typed text (on losing the focus).
    void CommitText();
    // The list: the day's times at the time step (0:00 when include midnight), the end-of-day 0:00
    // when asked; the value becomes 0:00 and the first entry is selected.
    void FillList();

    // Set by the owner right after construction.
    BOOL m_bIgnoreWheel = FALSE;
    BOOL m_bRelativeInput = FALSE;
    BOOL m_bIncludeMidnight = TRUE;
    BOOL m_bEndOfDayEntry = FALSE;
    int m_nMaximumShift = 483840; // minutes (336 days)

protected:
    void PreSubclassWindow() override;
    void OnDropDown();
    void OnEditChange();
    void OnSelChange();
    void OnKillFocusNotify();
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void Notify(int kind, double span);
    // The day's time of the hour and minute (30 December 1899).
    static COleDateTime TimeOf(int hour, int minute);
    static uintptr_t KeyOf(int hour, int minute) { return (uintptr_t(hour) << 16) | uintptr_t(minute); }
    // A typed time in the locale's form or as bare digits; FALSE when the text is neither.
    static BOOL ParseTypedTime(const CString& text, COleDateTime& time);

    BOOL m_bValueSet = TRUE;
    COleDateTime m_value{0.0};
};

// CCustomComboBoxPeriodCtrl: an editable themed combo box for a length of time (a reminder's lead
// time, a snooze time, an event's length): the standard periods in its list, or any period typed as a
// number and a unit word ("15 min", "2 hours", "1.5 days"). The owner hears NMHDR code 3 whenever a new
// value was accepted. FillPeriodComboBox fills any combo box with the standard periods.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/LibraryExport.h"

constexpr UINT IDS_PERIOD_ANY_INTERVAL = 59272;
// The notification code of an accepted value.
constexpr UINT kPeriodChanged = 3;
// Typed periods beyond this many minutes (3655 days) are refused.
constexpr int kPeriodMaximumMinutes = 5263200;

// Item data of a standard period: the count in the low word, the unit in the high word.
enum PeriodUnit { kPeriodMinutes = 0, kPeriodHours = 1, kPeriodDays = 2 };
constexpr uintptr_t PeriodItemData(int count, PeriodUnit unit) { return uintptr_t(count) | (uintptr_t(unit) << 16); }

// Empties the combo box and fills it: the first text with data 0 (when asked), the standard periods
// (0 minutes only when asked), then "Other..." with data 0; selects the first entry.
QRVN_UICONTROLS_EXPORT void FillPeriodComboBox(BOOL addFirst, LPCWSTR firstText, CComboBox* combo, BOOL includeZero);

class QRVN_UICONTROLS_EXPORT CCustomComboBoxPeriodCtrl : public CCustomComboBox {
    DECLARE_DYNAMIC(CCustomComboBoxPeriodCtrl)
public:
    CCustomComboBoxPeriodCtrl() = default;

    void SetPeriod(const COleDateTimeSpan& span);
    // TRUE with the value when the control holds one.
    BOOL GetPeriod(COleDateTimeSpan& span) const;
    // Accepts the typed text when it names a period (on losing the focus and on Enter).
    void CommitText();
    BOOL PreTranslateMessage(MSG* msg) override;

    BOOL IsPending() const { return m_bPending; }

    // Set by the owner right after construction.
    BOOL m_bFirstEntryIsNone = FALSE; // the first entry (data 0) stands for no period: a null span
    BOOL m_bAllowZero = FALSE;
    BOOL m_bIgnoreWheel = FALSE;

protected:
    void OnEditChange();
    void OnSelChange();
    void OnKillFocusNotify();
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void NotifyOwner();
    static COleDateTimeSpan NullSpan();

    BOOL m_bPending = FALSE;
    BOOL m_bValueSet = TRUE;
    COleDateTimeSpan m_value{0.0};
};

// CRemindersDialogBarDetails: the details of the reminder window (template 30828): the selected
// reminder's title line (its title cell, links found and opened) over a separator, its notes below,
// all read-only. With several rows selected it says how many. Its colours follow the row: its
// category's own colours ("Reminders"/"DUC"), else its folder's ("UFC"), else the pane's.
#pragma once

#include "ui/controls/CColorPicture.h"
#include "ui/details/CDetailsBaseDlgBar.h"
#include "ui/reminders/LibraryExport.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

class CReminderVisualItem;

// The colours a details row takes: text and background, or none (the pane's own).
struct ReminderDetailsColors {
    bool own = false;
    COLORREF text = 0;
    COLORREF background = 0;
};

class QRVN_UIREMINDERS_EXPORT CRemindersDialogBarDetails : public CDetailsBaseDlgBar {
    DECLARE_DYNAMIC(CRemindersDialogBarDetails)
public:
    static constexpr UINT kTemplate = 30828;
    static constexpr UINT kSeparatorId = 1114;

    void InitDetails() override;
    void ApplyColors() override;
    // The reminder window shows rows, not items: nothing here.
    void ShowItem(const CBaseObj*, const COleDateTime&, BOOL) override {}
    // One row (its title and notes), or the count of the selected rows without one.
    void ShowReminders(int count, const CReminderVisualItem* row);
    // "\t%d reminders are selected" for a count without a row.
    static CString SelectedCountText(int count);
    // The colours of the row by the switches: its category's when it has its own colours and "DUC" is
    // on, else its folder's when both are set and "UFC" is on as well.
    ReminderDetailsColors ChooseRowColors(const CReminderVisualItem& row) const;
    CString GetTitleText() const;
    CString GetNotesText() const;
    COLORREF GetTitleBackground() const { return m_applied.background; }

protected:
    void OnDetailsSize(int width, int height) override;

private:
    void ApplyRowColors(const ReminderDetailsColors& colors);

    CRichEdit20Ctrl m_title;
    CColorPicture m_separator;
    int m_useItemColors = 1;
    int m_useFolderColors = 1;
    ReminderDetailsColors m_applied;
};

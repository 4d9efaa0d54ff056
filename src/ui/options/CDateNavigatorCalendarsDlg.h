// CDateNavigatorCalendarsDlg: "Calendars" (30964): the calendar folders, sorted by name, each checked
// when its items mark the days of the date navigator (the folder's per-user F_SDN). OK stores the
// changed folders in one transaction and reloads the folder tree; nothing changed, nothing written. A
// folder another user deleted meanwhile is skipped. A failure is shown and the dialog ends cancelled.
#pragma once

#include "framework/CDialog.h"
#include "ui/controls/CCheckListBoxEx.h"
#include "ui/options/LibraryExport.h"

class CItemObjMan;

class QRVN_UIOPTIONS_EXPORT CDateNavigatorCalendarsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30964;
    static constexpr int kCalendars = 1126;

    CDateNavigatorCalendarsDlg(CItemObjMan& items, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Writes the changed marks; 0 or the failure's code. Sets the saved flag after a commit.
    HRESULT Store();

    BOOL m_bSaved = FALSE;
    CCheckListBoxEx& GetList() { return m_calendars; }

private:
    CItemObjMan& m_items;
    CCheckListBoxEx m_calendars;
};

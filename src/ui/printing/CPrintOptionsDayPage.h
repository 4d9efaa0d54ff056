// CPrintOptionsDayPage: the daily style's page: how many days a page holds ("DIW", 1 to 14) and the
// hours printed ("TS", "TE" as hour x 65536 + minute; an end of midnight is the end of the day). The
// weekly calendar page derives from it with a work week or full week choice in place of the days.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"
#include "ui/printing/CPrintOptionsBasePage.h"

class QRVN_UIPRINTING_EXPORT CPrintOptionsDayPage : public CPrintOptionsBasePage {
public:
    static constexpr UINT kTemplateId = 30846;
    static constexpr int kDays = 1007, kStartTime = 1134, kEndTime = 1135;

    CPrintOptionsDayPage(int style, int sourceKind, UINT templateId = kTemplateId);

    BOOL OnInitDialog() override;
    BOOL LoadPage() override;
    BOOL SavePage() override;
    BOOL ValidatePage() override;

    // The stored hours as the page shows them: start and end as hour x 65536 + minute, both reset to
    // 8:00 and 17:00 when the end lies before the start (and is not midnight) or a part is out of range.
    static void CheckedHours(DWORD& start, DWORD& end);
    CCustomComboBoxTimeCtrl& StartTime() { return m_startTime; }
    CCustomComboBoxTimeCtrl& EndTime() { return m_endTime; }

protected:
    // The "Days:" list: filled and selected from the settings, stored back.
    virtual void LoadDays(const CString& section);
    virtual void SaveDays(const CString& section);

private:
    CCustomComboBoxTimeCtrl m_startTime, m_endTime;
};

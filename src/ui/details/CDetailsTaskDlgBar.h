// CDetailsTaskDlgBar: the details dialog of a task (template 278 for a pane at the bottom, 30809 for
// one at the right): title, location, categories, folder, priority, the start and due dates as one
// sentence, status, percent complete, the completion date, the reminder time, the recurrence (wide
// only), the notes and the caption line. In the narrow template the "Completed:" row takes the place
// of the "Reminder:" row once the task is completed.
#pragma once

#include "ui/controls/CColorPicture.h"
#include "ui/controls/CEditCategoriesRO.h"
#include "ui/controls/CEditFolderRO.h"
#include "ui/controls/CEditPriorityRO.h"
#include "ui/details/CDetailsBaseDlgBar.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

class CTaskObj;

class QRVN_UIDETAILS_EXPORT CDetailsTaskDlgBar : public CDetailsBaseDlgBar {
    DECLARE_DYNAMIC(CDetailsTaskDlgBar)
public:
    static constexpr UINT kWideTemplate = 278;
    static constexpr UINT kNarrowTemplate = 30809;
    static constexpr UINT kLocationId = 1320, kCategoriesId = 1246, kFolderId = 1119, kPriorityId = 1385,
                          kDueId = 1386, kStatusId = 1387, kPercentId = 1388, kCompletedLabelId = 1389,
                          kCompletedId = 1390, kRecurrenceId = 1203, kReminderLabelId = 1130, kReminderId = 1326;

    void InitDetails() override;
    void ApplyColors() override;
    void ShowItem(const CBaseObj* item, const COleDateTime& occurrenceDate, BOOL isOccurrence) override;

    // "Starts on %s, due on %s", "Due on %s", or "None" without a due date.
    static CString FormatDueText(const CTaskObj& task);

protected:
    void OnDetailsSize(int width, int height) override;

private:
    CRichEdit20Ctrl m_title;
    CEditCategoriesRO m_categories;
    CEditFolderRO m_folder;
    CEditRO m_location, m_due, m_completed, m_status, m_percent, m_recurrence, m_reminder;
    CEditPriorityRO m_priority;
    CColorPicture m_separatorTop, m_separatorBottom;
};

// CEditTaskRecurrenceDlg: the "Task Recurrence" dialog (30761) in which the user makes the edited task
// recurring, changes its pattern or removes it. Its pattern and range groups are the event dialog's
// (CRecurrencePatternControls on the task template's ids), with the task's differences: dates only, no
// exceptions or age, a yearly interval of 1, and "Regenerate new task", which counts from each
// completion and so offers no end date. OK writes the pattern into the task (nothing reaches the
// database); the caller then reads whether the pattern changed.
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CDialog.h"
#include "ui/controls/CTextLine.h"
#include "ui/editors/CEditEventRecurrenceDlg.h"
#include "ui/editors/CRecurrencePatternControls.h"
#include "ui/editors/LibraryExport.h"

class CTaskObj;

class QRVN_UIEDITORS_EXPORT CEditTaskRecurrenceDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30761;
    static constexpr int kRemove = 1059;

    // today: the range start of a new pattern of a task without a due date.
    CEditTaskRecurrenceDlg(CTaskObj& task, BOOL readOnly, CWnd* parent,
                           const RecurrenceDialogOptions& options = RecurrenceDialogOptions::Current());
    ~CEditTaskRecurrenceDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // After IDOK: whether the pattern changed (a new pattern, another kind, interval, day or start).
    bool IsPatternChanged() const { return m_patternChanged; }
    CRecurrencePatternControls& Pattern() { return m_pattern; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void LoadPattern();
    void SetBoldCaptions();
    void OnRemoveRecurrence();

    CTaskObj& m_task;
    BOOL m_readOnly;
    RecurrenceDialogOptions m_options;
    bool m_patternChanged = false;
    CRecurrencePatternControls m_pattern;
    CTextLine m_captions[2];
    CFont m_boldFont;
};

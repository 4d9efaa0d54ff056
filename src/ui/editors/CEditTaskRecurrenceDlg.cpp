/*
 * Loads a task's recurrence into the shared pattern controls and writes the user's choice back
 * into the same task object. Opening attaches the controls, fills them from the stored pattern or
 * from defaults, and then refreshes the range group. OK reads the start, the pattern and the range
 * in that order, and a failure in one of them leaves the dialog open with the task unchanged.
 * Removal skips the reading and clears the recurrence at once.
 */
#include "ui/editors/CEditTaskRecurrenceDlg.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/DateTimeControl.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "framework/DialogManager.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "ui/editors/EventPageColors.h"

#include <algorithm>

// The task is held by reference, so it must outlive the dialog; OnOK and OnRemoveRecurrence write
// straight into it.
CEditTaskRecurrenceDlg::CEditTaskRecurrenceDlg(CTaskObj& task, BOOL readOnly, CWnd* parent,
                                               const RecurrenceDialogOptions& options)
    : CDialog(kTemplateId, parent), m_task(task), m_readOnly(readOnly), m_options(options)
{
    // The template names the date and button classes, which exist once registered.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
    InitCommonControlsEx(&init);
    RegisterDateTimeClass();
    RegisterButtonClass();
}

CEditTaskRecurrenceDlg::~CEditTaskRecurrenceDlg() = default;

BOOL CEditTaskRecurrenceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_captions[0].SubclassDlgItem(1185, this);
    m_captions[1].SubclassDlgItem(1186, this);
    const bool recurring = m_task.IsRecurring() != FALSE;
    // The controls must be attached before the colours and LoadPattern reach their fields. A task
    // that does not recur has no week start of its own and passes 0.
    m_pattern.Attach(*this, m_options.firstDayOfWeek,
                     PatternWeekStart(recurring ? m_task.GetFirstDayOfWeek() : 0, m_options.firstDayOfWeek),
                     RecurrenceTemplateIds::Task());
    const ControlColorSet* colors = eventpagecolors::DialogControlColors();
    m_pattern.RangeStartField().SetColors(colors);
    m_pattern.EndDateField().SetColors(colors);
    LoadPattern();
    m_pattern.UpdateRange();
    SetBoldCaptions();
    ::EnableWindow(::GetDlgItem(m_hWnd, kRemove), recurring && !m_readOnly);
    if (m_readOnly) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
        // The focus is set by hand because OK is disabled, and returning FALSE keeps the dialog
        // manager from moving it again.
        GotoDlgCtrl(GetDlgItem(IDCANCEL));
        return FALSE;
    }
    return TRUE;
}

// Fills the range fields, the pattern and the kind of end. For a task that does not recur the
// flags stay 0, which leads to a new pattern without an end.
void CEditTaskRecurrenceDlg::LoadPattern()
{
    const bool recurring = m_task.IsRecurring() != FALSE;
    const DWORD flags = recurring ? m_task.GetRecurrenceFlags() : 0;
    COleDateTime rangeStart;
    if (recurring)
        rangeStart = GetDatePart(m_task.GetStartDate());
    else
        rangeStart = m_task.HasDueDate() ? GetDatePart(m_task.GetStartOrDueDate()) : GetCurrentDate();
    // Without an end the end field shows the start date, so it still holds a usable date if the
    // user switches to an end date.
    COleDateTime rangeEnd = recurring && (flags & recur::kHasEnd) ? GetDatePart(m_task.GetEndDate()) : rangeStart;
    m_pattern.m_rangeStart = rangeStart;
    m_pattern.m_rangeEnd = rangeEnd;

    // The count field is filled for every kind of end: 10 without an end, the stored count, or the
    // number of occurrences up to the end date. The last two are capped at 999, so 1200 shows as
    // 999.
    int count = 10;
    if ((flags & recur::kHasEnd) && (flags & recur::kEndsAfterCount))
        count = std::min<int>(m_task.GetOccurrenceCount(), 999);
    else if (flags & recur::kHasEnd)
        count = std::min(m_task.CountOccurrencesUntil(rangeStart, m_task.GetEndDate()), 999);
    m_pattern.SetRangeStartField(rangeStart);
    m_pattern.SetRangeEndField(rangeEnd);
    m_pattern.SetCountField(count);

    // The kind bits decide, not the recurring state alone: a recurring task with none of them set
    // also gets the form of a new pattern.
    const RecurrencePatternForm form =
        (flags & recur::kKindMask) != 0
            ? StoredPatternForm(flags, m_task.GetInterval(), m_task.GetDayOfMonth(), rangeStart, m_options.firstDayOfWeek)
            : NewPatternForm(NewPatternKind(m_options.newPatternKind), rangeStart, m_options.firstDayOfWeek);
    m_pattern.ShowForm(form);
    m_pattern.SetEndKind(!(flags & recur::kHasEnd)             ? RangeEndKind::None
                         : (flags & recur::kEndsAfterCount) != 0 ? RangeEndKind::AfterCount
                                                                 : RangeEndKind::OnDate);
}

void CEditTaskRecurrenceDlg::SetBoldCaptions()
{
    LOGFONTW face{};
    // WM_GETFONT gives null when the dialog uses the system font; GetObject then fails and the
    // captions keep their normal weight.
    if (!::GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)), sizeof(face), &face))
        return;
    face.lfWeight = FW_BOLD;
    // WM_SETFONT does not hand the font over to the control, so it lives in a member for as long
    // as the captions use it.
    m_boldFont.CreateFontIndirect(&face);
    for (CTextLine& caption : m_captions)
        caption.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.GetSafeHandle()), TRUE);
}

void CEditTaskRecurrenceDlg::OnOK()
{
    // Moving the focus to OK makes the field being edited lose it before the values are read.
    GotoDlgCtrl(GetDlgItem(IDOK));
    m_patternChanged = false;
    if (!m_pattern.ReadRangeStart(true))
        return;
    CollectedPattern pattern;
    if (!m_pattern.Collect(true, pattern))
        return;
    FinishedRange range;
    if (!m_pattern.FinishRange(pattern, range))
        return;
    pattern.flags |= range.endFlags;
    // A task's range holds dates only; without an end it ends where it starts.
    const COleDateTime start = GetDatePart(pattern.rangeStart);
    const COleDateTime end = (pattern.flags & recur::kHasEnd) ? GetDatePart(range.end) : start;

    const bool wasRecurring = m_task.IsRecurring() != FALSE;
    // Compared before SetRecurrence overwrites the stored values. The kHasEnd bit is masked out,
    // and the end date and count are not compared: moving only the end date leaves this false,
    // while raising the interval from 1 to 2 makes it true. The first test also spares a task that
    // does not recur the comparison of its pattern fields.
    m_patternChanged = !wasRecurring || m_task.HasStateFlags(itemstate::kTaskRecurrenceException) ||
                       !m_task.HasDueDate() ||
                       ((m_task.GetRecurrenceFlags() ^ pattern.flags) & ~recur::kHasEnd) != 0 ||
                       m_task.GetInterval() != pattern.interval || m_task.GetDayOfMonth() != pattern.day ||
                       GetDatePart(m_task.GetStartDate()) != start;
    m_task.SetRecurrence(pattern.flags, m_pattern.GetWeekStart(), pattern.interval, pattern.day, WORD(range.count),
                         start, end);
    EndDialog(IDOK);
}

void CEditTaskRecurrenceDlg::OnRemoveRecurrence()
{
    // Removal also ends with IDOK but reports no pattern change, so the caller has to look at the
    // task itself to tell it from an OK that changed nothing.
    m_patternChanged = false;
    m_task.ClearRecurrence();
    EndDialog(IDOK);
}

BOOL CEditTaskRecurrenceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kRemove && HIWORD(wParam) == BN_CLICKED) {
        OnRemoveRecurrence();
        return TRUE;
    }
    // The pattern controls see a command before the base class, and what they handle goes no
    // further.
    if (m_pattern.OnCommand(wParam, lParam))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CEditTaskRecurrenceDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The range start is read when the user enters the end date field, so the end is chosen
    // against the current start. The result is ignored here; OnOK reads the start again and stops
    // if that fails.
    if (header->code == NM_SETFOCUS && int(header->idFrom) == recurrenceids::kEndDate) {
        m_pattern.ReadRangeStart(true);
        return TRUE;
    }
    if (m_pattern.OnNotify(header))
        return TRUE;
    return CDialog::OnNotify(wParam, lParam, result);
}

/*
 * Prints an item as a memo of labelled rows, running over as many pages as it needs.
 * PrintTablePage takes the item and the starting point from the page entry, BuildRows turns the
 * item into rows, and PrintMemo draws them downwards until one does not fit or the notes end the
 * memo. The point reached is a row index plus a character position, and the layout pass stores it
 * as the page's end. Rows are built anew for every page, so an index holds its meaning only while
 * the item and its categories stay unchanged between pages.
 */
#include "ui/printing/CMemoTablePrint.h"

#include "core/dates/DateTimeTexts.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintDrawing.h"

#include <algorithm>

namespace {
// Rows without a value are dropped here, so row indexes count only the rows present: without a
// location, an event's start is row 1, not 2.
void AddRow(std::vector<CMemoTablePrint::MemoRow>& rows, int code, int group, const CString& label, const CString& value)
{
    if (!value.IsEmpty())
        rows.push_back({code, group, label, value});
}

// Without a category manager the text stays empty, and AddRow then leaves the row out.
CString CategoriesOf(const CBaseObj& item, const CCategoryMan* categories)
{
    CString names;
    if (categories)
        item.GetCategoryNames(*categories, names);
    return names;
}

// Measures the font currently selected into the DC, so callers select the font first.
int MemoLineHeight(HDC dc)
{
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// The width of a label column: a sample label and a tab in the bold font.
int LabelColumnWidth(HDC dc, HFONT bold, const CString& sample)
{
    HGDIOBJ old = SelectObject(dc, bold);
    SIZE size{};
    GetTextExtentPoint32W(dc, sample, sample.GetLength(), &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    // The lower limit of 1 keeps the division below valid if the metrics could not be read.
    const int tab = std::max(1, int(tm.tmAveCharWidth) * 8);
    // Rounds up to the next tab stop, past an exact hit as well: with a tab of 80, a sample 130
    // wide gives 160 and one 160 wide gives 240. Some space thus always follows the sample.
    return (size.cx / tab + 1) * tab;
}
} // namespace

CMemoTablePrint::CMemoTablePrint()
{
    m_nTableType = 8;
}

// Group numbers matter only by changing from row to row: going from 1 to 7 gives one empty line,
// just as 1 to 2 does. Group 0 never gets one, which keeps a note's date and categories close
// under its title.
std::vector<CMemoTablePrint::MemoRow> CMemoTablePrint::BuildRows(const CBaseObj& item, const CCategoryMan* categories)
{
    std::vector<MemoRow> rows;
    if (const CEventObj* event = item.AsEvent()) {
        const CEventObj& e = *event;
        // Pushed directly instead of through AddRow, so the title stays row 0 even when it is
        // empty.
        rows.push_back({kTitleCode, 0, u"Title:", e.GetOccurrenceName(nullptr)});
        AddRow(rows, 16, 1, u"Location:", e.GetLocation());
        const bool allDay = e.IsAllDay();
        COleDateTime end = e.GetEndTime();
        // An all-day event's end is taken as the midnight after its last day: one running from 3
        // May to 4 May 00:00 prints 3 May as its end.
        if (allDay)
            end = end - COleDateTimeSpan(1.0);
        AddRow(rows, 17, 2, u"Start:", allDay ? FormatDateWithWeekday(e.GetStart()) : FormatDateTimeWithWeekday(e.GetStart(), false));
        AddRow(rows, 18, 2, u"End:", allDay ? FormatDateWithWeekday(end) : FormatDateTimeWithWeekday(end, false));
        if (e.GetShowTimeAs() != 3)
            AddRow(rows, 21, 2, u"Availability:", GetShowTimeAsText(e.GetShowTimeAs()));
        if (e.GetPriority() != 3)
            AddRow(rows, 22, 3, u"Priority:", GetPriorityText(e.GetPriority()));
        if (e.IsRecurring())
            AddRow(rows, 23, 4, u"Recurring:", e.GetTimeZoneText(FALSE));
        AddRow(rows, 24, 5, u"Categories:", CategoriesOf(item, categories));
    } else if (const CTaskObj* task = item.AsTask()) {
        rows.push_back({kTitleCode, 0, u"Title:", const_cast<CTaskObj*>(task)->GetName()});
        AddRow(rows, 16, 1, u"Location:", task->GetLocation());
        // A zero date is valid to COleDateTime and would print as 30 December 1899, so it counts
        // as not set, here and for the other task and note dates.
        if (task->GetTaskStartDate().GetStatus() == COleDateTime::valid && task->GetTaskStartDate().m_dt != 0)
            AddRow(rows, 25, 2, u"Start Date:", FormatDateWithWeekday(task->GetTaskStartDate()));
        if (task->GetDueDate().GetStatus() == COleDateTime::valid && task->GetDueDate().m_dt != 0)
            AddRow(rows, 26, 2, u"Due Date:", FormatDateWithWeekday(task->GetDueDate()));
        if (task->GetPriority() != 3)
            AddRow(rows, 22, 3, u"Priority:", GetPriorityText(task->GetPriority()));
        AddRow(rows, 27, 3, u"Status:", GetTaskStatusText(task->GetStatus()));
        CString percent;
        percent.Format(u"%d%%", int(task->GetPercentComplete()));
        AddRow(rows, 28, 3, u"% Complete:", percent);
        if (task->GetCompletedDate().GetStatus() == COleDateTime::valid && task->GetCompletedDate().m_dt != 0)
            AddRow(rows, 29, 3, u"Date Completed:", FormatDateWithWeekday(task->GetCompletedDate()));
        AddRow(rows, 24, 4, u"Categories:", CategoriesOf(item, categories));
    } else if (const CNoteObj* note = item.AsNote()) {
        rows.push_back({kTitleCode, 0, u"Title:", const_cast<CNoteObj*>(note)->GetName()});
        if (note->GetNoteDate().GetStatus() == COleDateTime::valid && note->GetNoteDate().m_dt != 0)
            AddRow(rows, 0x300, 0, u"Date:", FormatDateWithWeekday(note->GetNoteDate()));
        AddRow(rows, 24, 0, u"Categories:", CategoriesOf(item, categories));
    } else if (const CContactObj* contact = item.AsContact()) {
        rows.push_back({0x206, 0, u"Full Name:", contact->BuildFullName()});
        AddRow(rows, 0x200, 1, u"Last Name:", item.GetFieldText(0));
        AddRow(rows, 0x201, 1, u"First Name:", item.GetFieldText(1));
        AddRow(rows, 0x207, 1, u"Company:", item.GetFieldText(7));
        AddRow(rows, 0x209, 1, u"Department:", item.GetFieldText(9));
        AddRow(rows, 0x208, 1, u"Job Title:", item.GetFieldText(8));
        AddRow(rows, 0x20C, 7, u"Manager's Name:", item.GetFieldText(12));
        AddRow(rows, 0x20E, 7, u"Assistant's Name:", item.GetFieldText(14));
        AddRow(rows, 0x20B, 8, u"Profession:", item.GetFieldText(11));
        AddRow(rows, 0x210, 8, u"Nickname:", item.GetFieldText(16));
        AddRow(rows, 0x211, 8, u"Spouse:", item.GetFieldText(17));
        AddRow(rows, 24, 9, u"Categories:", CategoriesOf(item, categories));
    } else {
        // Other kinds of item give no rows, not even notes. PrintTablePage then finds row 0 at the
        // end of an empty list and goes on to the next item.
        return rows;
    }
    // Added even when the plain text is empty, because PrintMemo also looks at the formatted
    // notes. It must stay last, as PrintMemo stops after it.
    rows.push_back({kNotesCode, -1, CString(), item.GetNotesText()});
    return rows;
}

int CMemoTablePrint::PrintMemo(HDC dc, const RECT& area, CPrintInfoVL& job, const CBaseObj& item, int& row, int& position)
{
    const std::vector<MemoRow> rows = BuildRows(item, job.m_pItems ? &job.m_pItems->GetCategoryMan() : nullptr);
    HFONT itemFont = GetItemFont(nullptr, TRUE);
    // Labels in the table's bold font, the same size as the values.
    HFONT boldFont = static_cast<HFONT>(m_fontBold) ? static_cast<HFONT>(m_fontBold) : itemFont;
    HGDIOBJ oldFont = SelectObject(dc, itemFont);
    const int line = MemoLineHeight(dc);
    // One sample per kind of item fixes the label column, so the values keep the same left edge on
    // all pages of the item.
    const CString sample = item.AsContact() ? u"Assistant's Name" : item.AsNote() ? u"Categories:" : u"Recurrence:";
    const int labelWidth = LabelColumnWidth(dc, boldFont, sample);
    int y = area.top;
    // Rows after the first begin this page: nothing of the item is above them here.
    const int firstRowOfPage = row;

    // Only the item's very first page carries the folder heading; a page that continues the item
    // starts directly with rows.
    if (row == 0 && position <= 0) {
        // The folder's name in the title font, a heavy rule under it.
        CString folder;
        if (job.m_pItems)
            if (const CDbTreeFolderElem* found = job.m_pItems->GetFolderTreeStorage().FindByUid(item.GetFolderUid()))
                folder = found->GetName();
        SelectObject(dc, job.m_hHeadingFont ? job.m_hHeadingFont : boldFont);
        const SIZE drawn = DrawTextLine(dc, folder, folder.GetLength(), RECT{area.left, y, area.right, y}, printtext::kEllipsis);
        // An unknown folder leaves the name empty; the line height then still keeps the rule at
        // its usual distance.
        y -= std::max<int>(drawn.cy, MemoLineHeight(dc)) + 8;
        DrawFrameRect(dc, RECT{area.left + 5, y, area.right - 5, y - 10}, 1, RGB(0, 0, 0), RGB(0, 0, 0));
        y -= 10 + line;
        SelectObject(dc, itemFont);
    }
    // Takes the group of the row before this page, so a row that opens a page with a new group
    // still gets its empty line. The clamp keeps the index inside the list if the row is already
    // past the end.
    int lastGroup = row == 0 ? 0 : rows[size_t(std::min<size_t>(size_t(row), rows.size()) - 1)].group;
    while (size_t(row) < rows.size()) {
        const MemoRow& current = rows[size_t(row)];
        const bool resuming = position > 0;
        if (current.code == kNotesCode) {
            // Nothing to print for the notes: counting the row as done ends the item, instead of
            // leaving it to a further page.
            if (!m_notes.Load(item.GetNotesRtf(), current.value)) {
                ++row;
                break;
            }
            // The empty line belongs before the beginning of the notes; a continued part starts
            // right at the top.
            if (!resuming)
                y -= line;
            const RECT notes{area.left, y, area.right, area.bottom};
            if (notes.top - line < notes.bottom) {
                // Not even one line of the notes fits: they begin on the next page.
                position = std::max(position, 0);
                break;
            }
            int next = std::max(position, 0);
            // Notes that open the page cannot wait for a later one: a line or picture taller than
            // the page prints clipped.
            const bool pageTop = row == firstRowOfPage && row > 0;
            y -= m_notes.Draw(dc, notes, job, next, pageTop);
            // All characters are out, so the row moves past the last one and the position returns
            // to 0, the state that marks a finished item. Otherwise the row stays and only the
            // position advances.
            if (next >= m_notes.Length()) {
                position = 0;
                ++row;
                y -= line;
            } else {
                position = next;
            }
            break;
        }
        // A value continued from the page before is not the start of a group and gets no empty
        // line.
        if (!resuming && current.group != lastGroup && current.group > 0)
            y -= line;
        lastGroup = current.group;
        if (y - line < area.bottom)
            break; // the row starts on the next page
        // Only the rest of the value is printed, while its label is drawn again beside it on the
        // new page.
        const CString value = current.value.Mid(std::max(position, 0));
        SelectObject(dc, boldFont);
        // The 10 units taken off keep a long label, cut with an ellipsis, from touching the value.
        DrawTextLine(dc, current.label, current.label.GetLength(), RECT{area.left, y, area.left + labelWidth - 10, y - line},
                     printtext::kEllipsis);
        SelectObject(dc, itemFont);
        const RECT valueRect{area.left + labelWidth, y, area.right, area.bottom};
        int consumed = 0;
        const int used = DrawTextWrapped(dc, value, valueRect, printtext::kWrap, &consumed);
        // At least one line is used, so a short or empty value still leaves room for its label.
        y -= std::max(used, line);
        // The count covers the shortened text, so it is added to the old position: starting at 400
        // and placing 250 of the remaining 600 characters gives 650.
        if (consumed < value.GetLength()) {
            // A value taller than the rest of the page goes on at the next page's top.
            position = std::max(position, 0) + consumed;
            break;
        }
        position = 0;
        ++row;
    }
    SelectObject(dc, oldFont);
    return area.top - y;
}

// Each call prints at most one item, so the next one begins on a new page even when there is room
// below.
int CMemoTablePrint::PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& job)
{
    if (area.top <= area.bottom)
        return 0;
    CPrintPageInfo* page = job.GetCurrentPageInfo();
    if (!page)
        return 0;
    int index = std::max(page->m_nFirstRow, 0);
    // In this style the page's start code holds the row index and its start position the character
    // inside that row; negative values count as 0.
    int row = std::max(page->m_nStartCode, 0);
    int position = std::max(page->m_nStartPos, 0);
    // Empty slots in the job's list are passed over and do not cost a page.
    while (size_t(index) < job.m_items.size() && !job.m_items[size_t(index)])
        ++index;
    int used = 0;
    if (size_t(index) < job.m_items.size()) {
        const CBaseObj& item = *job.m_items[size_t(index)];
        used = PrintMemo(dc, area, job, item, row, position);
        const size_t rowCount = BuildRows(item, nullptr).size();
        if (size_t(row) >= rowCount) {
            ++index;
            row = 0;
            position = 0;
        }
    }
    // Only the layout pass writes where the page ends; printing leaves the recorded ends as they
    // are.
    if (job.m_nLayoutPass) {
        page->m_nEndRow = index;
        page->m_nEndCode = row;
        page->m_nEndPos = position;
    }
    job.m_nLastLaidOutPage = int(job.m_nCurPage);
    return used;
}

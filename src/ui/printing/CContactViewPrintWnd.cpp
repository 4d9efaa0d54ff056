/*
 * Prints contacts as cards, using one layout routine for both counting and drawing so that page
 * breaks agree. LoadPrintItems fills job.m_items, then CountPrintPages runs PrintTablePage page
 * after page and stores in job.m_pages where each page starts and ends. PrintPage later runs the
 * same routine from the stored start. A place in the job is a pair: the item's index and a code
 * for the place inside its card. Heights run downwards as falling y values, so a usable area has
 * top greater than bottom.
 */
#include "ui/printing/CContactViewPrintWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "items/CContactObj.h"
#include "items/CNamedTextFieldContainer.h"
#include "items/CNewObjContainer.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/NewObjFromRow.h"
#include "ui/printing/CMemoViewPrintWnd.h"
#include "ui/tables/CVisualItemArray.h"
#include "ui/tables/ColumnHeaderItems.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintDrawing.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace {
// Measures the font currently selected into the dc, so the caller must select the font first.
int CardLineHeight(HDC dc)
{
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// An empty value adds no line, so a card has no bare labels.
void AddLine(std::vector<CContactTablePrint::CardLine>& lines, const CString& label, const CString& value)
{
    if (!value.IsEmpty())
        lines.push_back({label + u":  ", value});
}

// Null and empty entries are passed over. A field without a display name gets a blank label, so
// its value still prints.
void AddList(std::vector<CContactTablePrint::CardLine>& lines, const CNamedTextFieldContainer& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (const CNamedTextField* field = list.GetAt(i); field && !field->IsEmpty()) {
            CString label = GetFieldDisplayName(field->GetFieldId());
            AddLine(lines, label.IsEmpty() ? CString(u" ") : label, field->GetText());
        }
}
} // namespace

CContactTablePrint::CContactTablePrint()
{
    m_nTableType = 6;
}

// Looks at the first UTF-16 unit only: "baker" gives "B", "24 Hour Repairs" gives "123".
// Punctuation, a leading space or half of a surrogate pair gives "...".
CString CContactTablePrint::IndexLetter(const CString& title)
{
    if (title.IsEmpty())
        return u"...";
    const char16_t first = title[0];
    if (first >= u'0' && first <= u'9')
        return u"123";
    if (u_isalpha(UChar32(first))) {
        CString letter(first);
        letter.MakeUpper();
        return letter;
    }
    return u"...";
}

// May still be empty when the contact has neither text; PrintCard then shows a blank bar under the
// letter "...".
CString CContactTablePrint::CardTitle(const CContactObj& contact)
{
    CString title = contact.GetFieldText(5); // the name it is filed as
    if (title.IsEmpty())
        title = const_cast<CContactObj&>(contact).GetName();
    return title;
}

// The order matters: PrintCard's `from` is a position in this list, so the list must come out the
// same when counting and when drawing, or a continued card would repeat or lose lines.
std::vector<CContactTablePrint::CardLine> CContactTablePrint::CardLines(const CContactObj& contact)
{
    std::vector<CardLine> lines;
    AddLine(lines, u"Full Name", contact.BuildFullName());
    AddLine(lines, u"Company", contact.GetFieldText(7));
    AddLine(lines, u"Department", contact.GetFieldText(9));
    AddLine(lines, u"Job Title", contact.GetFieldText(8));
    AddList(lines, contact.GetPhones());
    AddList(lines, contact.GetEmails());
    AddLine(lines, u"Nickname", contact.GetFieldText(16));
    AddLine(lines, u"Spouse", contact.GetFieldText(17));
    return lines;
}

// Works in two steps: it checks that the head (letter box, title bar, one line) fits, then places
// lines until one does not. On success y is below the card and `from` is 0. Measuring and drawing
// take the same path and differ only in `draw`, so a change to any height has to apply to both.
bool CContactTablePrint::PrintCard(HDC dc, const CContactObj& contact, const RECT& column, int& y, int& from,
                                   bool topOfColumn, CPrintInfoVL& job)
{
    const bool draw = job.m_nLayoutPass == 0;
    HFONT titleFont = job.m_hBoldFont ? job.m_hBoldFont : GetItemFont(nullptr, TRUE);
    HFONT letterFont = job.m_hSubHeadingFont ? job.m_hSubHeadingFont : titleFont;
    HFONT itemFont = GetItemFont(nullptr, TRUE);
    SelectObject(dc, titleFont);
    const int titleLine = CardLineHeight(dc);
    const int inset = std::max(4, titleLine / 6);
    const int startY = y;
    // Half a title line separates the card from the one above; startY lets a refused card give
    // this space back.
    if (!topOfColumn)
        y -= titleLine / 2;
    const CString title = CardTitle(contact);
    const bool fromStart = from == 0 || from == kRestartAtTitle;
    const std::vector<CardLine> lines = CardLines(contact);
    // Letter box and title bar go with the first line, or the card starts in the next column.
    SelectObject(dc, letterFont);
    const int letterLine = CardLineHeight(dc);
    const CString letter = IndexLetter(title);
    // A continued card gets no letter box and leaves m_currentLetter alone, so the next card that
    // starts on the page still gets its own.
    const bool newLetter = fromStart && letter != m_currentLetter;
    SelectObject(dc, itemFont);
    const int line = CardLineHeight(dc);
    const int head = (newLetter ? letterLine + titleLine / 4 : 0) + titleLine + 2 * inset + line;
    // At the top of a column the check is skipped, since moving on would gain no room. The refusal
    // comes before m_currentLetter changes, so the card gets its letter box in the next column.
    if (y - head < column.bottom && !topOfColumn) {
        y = startY;
        from = fromStart ? kRestartAtTitle : from;
        return false;
    }
    if (newLetter) {
        SelectObject(dc, letterFont);
        SIZE size{};
        GetTextExtentPoint32W(dc, letter, letter.GetLength(), &size);
        // The box is at least square and widens for longer text: with letterLine 60, a text 20
        // wide gives 60 and one 80 wide gives 110.
        const int side = std::max(letterLine, int(size.cx) + letterLine / 2);
        const RECT box{column.left, y, column.left + side, y - letterLine};
        if (draw) {
            DrawFrameRect(dc, box, 1, RGB(0, 0, 0), RGB(0, 0, 0));
            const COLORREF oldColor = SetTextColor(dc, RGB(255, 255, 255));
            DrawTextLine(dc, letter, letter.GetLength(), box, printtext::kCenter);
            SetTextColor(dc, oldColor);
        }
        y -= letterLine + titleLine / 4;
        m_currentLetter = letter;
    }
    CString shownTitle = title.IsEmpty() ? CString(u" ") : title;
    if (!fromStart)
        shownTitle += u" (cont'd)";
    SelectObject(dc, titleFont);
    const RECT bar{column.left, y, column.right, y - titleLine - 2 * inset};
    if (draw) {
        // In colour mode 2 the bar is filled white and only its frame stays grey.
        DrawFrameRect(dc, bar, 1, RGB(0xD7, 0xD7, 0xD7), job.m_nColorMode == 2 ? RGB(255, 255, 255) : RGB(0xD7, 0xD7, 0xD7));
        DrawTextLine(dc, shownTitle, shownTitle.GetLength(), RECT{bar.left + inset, bar.top - inset, bar.right - inset, bar.bottom},
                     printtext::kEllipsis);
    }
    y = bar.bottom - inset;
    SelectObject(dc, itemFont);
    // Codes count lines from 1, because 0 means the card's start: a `from` of 3 resumes at
    // lines[2].
    size_t index = from == 0 || from == kRestartAtTitle ? 0 : size_t(from - 1);
    for (; index < lines.size(); ++index) {
        const CardLine& cardLine = lines[index];
        SIZE labelSize{};
        GetTextExtentPoint32W(dc, cardLine.label, cardLine.label.GetLength(), &labelSize);
        // The value starts right of its label, so its wrapped lines align under each other and not
        // under the label.
        const RECT valueRect{column.left + labelSize.cx, y, column.right, column.bottom};
        int consumed = 0;
        const int needed = DrawTextWrapped(dc, cardLine.value, valueRect, printtext::kWrap | printtext::kMeasure, &consumed);
        // A line is never split. If its value does not fit whole above the column's bottom, label
        // and value both move on, and `from` records this line.
        if (consumed < cardLine.value.GetLength() || y - std::max(needed, line) < column.bottom) {
            from = int(index) + 1;
            return false;
        }
        if (draw) {
            DrawTextLine(dc, cardLine.label, cardLine.label.GetLength(), RECT{column.left, y, column.right, y - line}, 0);
            DrawTextWrapped(dc, cardLine.value, valueRect, printtext::kWrap, &consumed);
        }
        y -= std::max(needed, line);
    }
    from = 0;
    return true;
}

// Fills the columns from the current page's start row and code. The end is written back only in a
// layout pass; drawing leaves the stored pages as counted. Returns the whole height of the area
// however much was used, or 0 without an area or a current page.
int CContactTablePrint::PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& job)
{
    if (area.top <= area.bottom)
        return 0;
    CPrintPageInfo* page = job.GetCurrentPageInfo();
    if (!page)
        return 0;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetItemFont(nullptr, TRUE));
    // Each page starts without a letter, so its look does not depend on which page was laid out
    // before it.
    m_currentLetter.Empty();
    const int gap = 64 * 254 / 96 / 2; // about 8.5 mm between the columns, in 0.1 mm
    // The gap works out at 84 units. An area 1901 wide gives columns of (1901 - 84) / 2 = 908; the
    // last one runs to area.right and takes up the odd unit.
    const int columnWidth = ((area.right - area.left) - (m_nColumns - 1) * gap) / m_nColumns;
    int index = std::max(page->m_nFirstRow, 0);
    int from = std::max(page->m_nStartCode, 0);
    bool done = false;
    for (int c = 0; c < m_nColumns && !done; ++c) {
        RECT column{area.left + c * (columnWidth + gap), area.top, c + 1 == m_nColumns ? area.right : area.left + c * (columnWidth + gap) + columnWidth,
                    area.bottom};
        int y = column.top;
        bool top = true;
        while (size_t(index) < job.m_items.size()) {
            const CContactObj* contact = job.m_items[size_t(index)] ? job.m_items[size_t(index)]->AsContact() : nullptr;
            if (!contact) {
                ++index;
                continue;
            }
            if (!PrintCard(dc, *contact, column, y, from, top, job)) {
                if (top && from == kRestartAtTitle) {
                    // Not even its title fits an empty column: the job ends after this page.
                    job.m_bContinuePrinting = FALSE;
                    ++index;
                    from = 0;
                }
                // index stays on the cut card, so the next column, or the next page, takes it up
                // again with the new `from`.
                break;
            }
            top = false;
            ++index;
        }
        if (size_t(index) >= job.m_items.size())
            done = true;
    }
    if (job.m_nLayoutPass) {
        page->m_nEndRow = index;
        page->m_nEndCode = from;
    }
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    job.m_nLastLaidOutPage = int(job.m_nCurPage);
    return area.top - area.bottom;
}

CContactViewPrintWnd::CContactViewPrintWnd()
{
    SetKind(0, 0);
}

// Non-zero accepts the job. With a selection only its first item is checked, and it must be of
// kind 4; the source table's type counts only when nothing is selected.
int CContactViewPrintWnd::PreparePrintJob(CPrintInfoVL& job)
{
    AddTable(&m_table);
    if (job.m_selectedItems.GetSize() > 0)
        return job.m_selectedItems[0].item && job.m_selectedItems[0].item->GetKind() == 4;
    return job.m_pSourceTable && (job.m_pSourceTable->m_nTableType == 6 || job.m_pSourceTable->m_nTableType == 5 ||
                                  job.m_pSourceTable->m_nTableType == 7);
}

// Builds a new object from each row and reads it again in the job's transaction. Without a source
// or transaction the job's items stay as they were.
void CContactViewPrintWnd::LoadPrintItems(CPrintInfoVL& job)
{
    CBaseTable* source = job.m_pSourceTable;
    if (!source || !job.m_pTransaction)
        return;
    CDbManager* db = GetDbManager();
    CVisualItemList rows(false);
    if (job.m_nFlags & 1)
        source->GetSelectedObjects(rows, 4, TRUE);
    else
        source->GetObjectsOfType(rows, 4, TRUE);
    job.DeleteItems();
    for (int i = 0; i < rows.GetSize(); ++i) {
        CNewObjContainer holder;
        CBaseObj* item = rows.GetAt(i) ? NewObjFromRow(holder, *rows.GetAt(i)) : nullptr;
        if (!item)
            continue;
        item->SetCurrentUser(GetUserName());
        const HRESULT hr = db ? db->GetItemForEdit(job.m_pTransaction, *item, nullptr) : 0;
        // These three results drop the contact without a log entry; other failures are logged, and
        // the rest of the job still loads.
        if (hr == HRESULT(0x8000FFFF) || hr == QRVN_E_INVALID_DATA || hr == QRVN_E_ITEM_GONE)
            continue;
        if (FAILED(hr)) {
            QLOG_ERROR(hr, CString());
            continue;
        }
        job.m_items.emplace_back(holder.Detach());
    }
}

int CContactViewPrintWnd::CountPrintPages(HDC dc, CPrintInfoVL& job, const RECT& body)
{
    int index = 0, from = 0;
    job.m_pages.clear();
    for (int guard = 0; guard < 10000; ++guard) {
        CPrintPageInfo page;
        page.m_nFirstRow = index;
        page.m_nStartCode = from;
        // The page must be in the list, and m_nCurPage set to its number from 1, before the
        // layout, which finds its start through GetCurrentPageInfo.
        job.m_pages.push_back(page);
        job.m_nCurPage = UINT(job.m_pages.size());
        m_table.PrintTablePage(dc, body, job);
        const CPrintPageInfo& laid = job.m_pages.back();
        if (laid.m_nEndRow >= int(job.m_items.size()) || !job.m_bContinuePrinting)
            break;
        if (laid.m_nEndRow == index && laid.m_nEndCode == from)
            break; // nothing fitted a whole page
        index = laid.m_nEndRow;
        from = laid.m_nEndCode;
    }
    // The layout may have cleared this flag, and printing has to start with it set.
    job.m_bContinuePrinting = TRUE;
    return int(job.m_pages.size());
}

int CContactViewPrintWnd::PrintPage(HDC dc, const RECT& body, CPrintInfoVL& job)
{
    if (body.top > body.bottom)
        m_table.PrintTablePage(dc, body, job);
    // Pages count from 1, so reaching the list's size means the last page is done.
    if (job.m_nCurPage >= job.m_pages.size())
        job.m_bContinuePrinting = FALSE;
    return 0;
}

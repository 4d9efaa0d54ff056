// The report table's painting: the rows in their selection and hot styles, the cells of each column
// (texts, glyphs, folder and category boxes), the cell texts and the width a column's contents need.
#include "ui/tables/CBaseTableReport.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/PathHelpers.h"
#include "draw/ColorContrast.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "items/CCategoryMan.h"
#include "items/CContactObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/InterfaceResources.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <vector>

namespace {

// GetCellText puts this in for an empty category text on screen only; a printed table leaves the
// cell blank.
constexpr char16_t kNoCategories[] = u"No categories";
// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in an
// item's text from turning into an underline.
constexpr UINT kCellFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

// FillRect leaves out the right and bottom edges, so callers draw a one-pixel line by passing
// right = left + 1 or bottom = top + 1.
void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// FrameRect draws its one-pixel border inside the rectangle, so a frame never spills into the
// neighbouring cell or row.
void Frame(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The fill goes first because it covers the whole box; the other way round it would paint over the
// frame.
void ColorBox(HDC dc, const RECT& box, COLORREF fill, COLORREF frame)
{
    Fill(dc, box, fill);
    Frame(dc, box, frame);
}

// The clock fields are taken over as they stand, with no time zone shift. On failure the result is
// false and the date keeps its former value.
bool FromFileTime(const FILETIME& time, COleDateTime& date)
{
    SYSTEMTIME st{};
    if (!FileTimeToSystemTime(&time, &st))
        return false;
    date = COleDateTime(st);
    return true;
}

// The glyph of an image column on a row, or -1 for none; the priority glyphs come in their own colour.
int IconGlyph(const CBaseVisualItem& item, UINT fieldId, COLORREF& color, bool darkBackground)
{
    switch (fieldId) {
    case fieldid::kRecurring:
        // The occurrence flag counts only on a row that is also recurring: both flags give 11,
        // recurring alone 1, and the occurrence flag alone gives no glyph.
        return item.HasFlags(rowflag::kRecurring) ? (item.HasFlags(rowflag::kOccurrence) ? 11 : 1) : -1;
    case fieldid::kReminder:
        return item.HasFlags(rowflag::kReminder) ? (item.HasFlags(rowflag::kReminderSnoozed) ? 12 : 2) : -1;
    case fieldid::kNotesIcon:
        return item.HasFlags(rowflag::kHasNotes) ? 5 : -1;
    case fieldid::kLocked:
        return item.HasFlags(rowflag::kLocked) ? 9 : -1;
    case fieldid::kAttachment:
        return item.HasFlags(rowflag::kHasAttachments) ? 6 : -1;
    case fieldid::kComplete:
        // Rows other than tasks stay blank here, while an open task still gets a glyph of its own.
        return item.m_kind == itemkind::kTask ? (item.HasFlags(rowflag::kTaskCompleted) ? 3 : 13) : -1;
    case fieldid::kPriority: {
        const CBaseColumnField* field = item.FindField(fieldid::kPriority);
        // A row without the field counts as 3, whose entry in the table below is -1, so it draws
        // nothing.
        const int priority = field ? field->GetInteger() : 3;
        // Indexed by the priority itself, with slot 0 as filler: priority 1 gives glyph 17, 5
        // gives 14. The range test has to come before the lookup.
        const int glyphs[] = {-1, 17, 16, -1, 15, 14};
        if (priority < 1 || priority > 5 || glyphs[priority] < 0)
            return -1;
        // A COLORREF holds blue in its high byte, so 0x0000FF is red for priorities 1 and 2 and
        // 0xFF0000 is blue for 4 and 5. On a dark background both become white. The other columns
        // leave the caller's colour alone.
        color = darkBackground ? 0xFFFFFF : (priority <= 2 ? 0x0000FF : 0xFF0000);
        return glyphs[priority];
    }
    default:
        return -1;
    }
}

} // namespace

// Paints the rows from top to bottom and cuts each finished row out of the clip region, so that
// the closing background fill reaches only the area no row has covered. Each pixel is thus settled
// once and the rows don't flicker.
void CBaseTableReport::Draw(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT rows = client;
    rows.top = m_nHeaderHeight;
    RECT clip;
    // An empty clip region would skip every row, so that case and printing take the whole client
    // area instead.
    if (IsPrintTable() || GetClipBox(dc, &clip) == NULLREGION)
        clip = client;
    // The matching RestoreDC removes the exclusions made in the loop.
    const int saved = SaveDC(dc);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CBaseVisualItem* item = m_items.GetAt(i);
        if (item->HasState(visualstate::kHidden))
            continue;
        RECT rect;
        GetVisualItemRect(item, rect);
        // Rows scrolled up behind the header are passed over; they come before the visible ones,
        // so the loop has to go on.
        if (rect.bottom <= rows.top)
            continue;
        // Ending the loop here relies on the rows lying in m_items in order of their tops.
        if (rect.top >= clip.bottom)
            break;
        RECT meet;
        // IntersectRect also fails for an empty rectangle, which drops rows without any height.
        if (!IntersectRect(&meet, &rect, &clip))
            continue;
        if (item->IsGroupItem())
            DrawGroupRow(dc, i, item, rect);
        else
            DrawItem(dc, i, item, rect);
        ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    Fill(dc, rows, m_clrBackground);
    RestoreDC(dc, saved);
    // Drawn after RestoreDC, since the rows are still excluded from the clip region before it and
    // the line would not show across them.
    if (m_nTrackingLine >= 0)
        DrawTrackingLine(dc, m_nTrackingLine);
}

// Settles the row's colours first, then fills the row, draws the cells in display order, the
// column lines and last the frame, which must lie on top of the cells. The cell drawing relies on
// the font, text colour and transparent mode set on the way.
void CBaseTableReport::DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rowRect)
{
    HGDIOBJ oldFont = SelectObject(dc, GetItemFont(item, FALSE));
    BOOL hasColor = FALSE;
    COLORREF itemText = m_clrText, itemFill = m_clrBackground, itemFrame = m_clrGrid, g1 = 0, g2 = 0;
    GetItemColors(dc, item, hasColor, itemText, itemFill, itemFrame, g1, g2);

    COLORREF text = m_clrText, background = m_clrBackground, frame = m_clrGrid;
    // Mode 2 colours the whole row, and such a row skips the completed and overdue task colours.
    // Mode 1 leaves the row alone and colours only the categories cell further down.
    if (hasColor && m_nColorMode == 2) {
        text = itemText;
        background = itemFill;
        frame = itemFrame;
    } else if (item->m_kind == itemkind::kTask) {
        if (item->HasFlags(rowflag::kTaskCompleted))
            text = m_clrCompletedTask;
        else if (item->HasFlags(rowflag::kTaskOverdue))
            text = ReadableInk(m_clrOverdueTask, background); // the stored red is too dim on a dark list
    }
    // Despite its name this is read from the row's own state, not from the window's keyboard
    // focus.
    const bool focusedTable = item->HasState(visualstate::kFocused);
    const bool selected = item->HasState(visualstate::kSelected);
    const bool hot = index == m_nHotRow;
    const bool focusRow = index == m_nFocusIndex;
    bool drawFrame = false;
    // With a style other than 0 the states are ranked: hot wins over selected, and selected wins
    // over the mere focus row. Only the winner sets the colours.
    if (m_nSelectionStyle != 0) {
        if (hot) {
            text = focusRow ? m_clrSelectedText : m_clrHotText;
            background = focusRow ? m_clrSelectedFocusBackground : m_clrHotBackground;
            frame = m_clrHotFrame;
        } else if (selected && focusedTable) {
            text = m_clrSelectedText;
            background = focusRow ? m_clrSelectedFocusBackground : m_clrSelectedBackground;
        } else if (selected) {
            text = m_clrInactiveSelectedText;
            background = m_clrInactiveSelectedBackground;
        } else {
            // The focus frame needs the keyboard focus in this window, so a table in the
            // background doesn't show one.
            if (focusRow && m_hWnd && ::GetFocus() == m_hWnd) {
                frame = m_clrFocusFrame;
                drawFrame = true;
            }
            drawFrame = drawFrame || (hasColor && m_nColorMode == 2);
        }
    } else if (hot) {
        // Style 0 marks hot and selected rows by a frame alone; text and background keep the
        // colours chosen above.
        frame = LightenColor(50, m_clrContrast);
        drawFrame = true;
    } else if (selected) {
        frame = focusedTable ? m_clrContrast : m_clrShaded;
        drawFrame = true;
    }

    RECT row = rowRect;
    // The row's last pixel line belongs to the grid. A row from 20 to 40 has its line at 39 and
    // its contents from 20 up to, but not including, 39.
    RECT gridLine{row.left, row.bottom - 1, row.right, row.bottom};
    Fill(dc, gridLine, m_clrGrid);
    row.bottom -= 1;
    row.right -= 1;
    RECT fill = row;
    // A selected row in style 0 leaves a two-pixel border out of the fill, which is where the ring
    // at the end starts.
    if (m_nSelectionStyle == 0 && selected)
        InflateRect(&fill, -2, -2);
    Fill(dc, fill, background);
    SetTextColor(dc, text);
    SetBkMode(dc, TRANSPARENT);

    const int scroll = GetHorzPosition();
    int x = rowRect.left;
    // Header indices in the order the columns are shown, so the cells follow columns that have
    // been moved; x adds up the widths in that same order.
    std::vector<int> order = DisplayOrder();
    std::vector<int> rights;
    for (int headerIndex : order) {
        HDITEMW header{};
        header.mask = HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
        m_header.GetItem(headerIndex, &header);
        // One pixel is left free on either side. A column 100 wide starting at 0 gets a cell from
        // 1 to 99, and its line is drawn at 99.
        RECT cell{x + 1, row.top, x + header.cxy - 1, row.bottom};
        x += header.cxy;
        // Noted before the test below, so a column whose cell is skipped still gets its line.
        rights.push_back(x - 1);
        if (cell.right <= rowRect.left || cell.left >= rowRect.right + scroll)
            continue;
        // An image column carries its field id in the low 16 bits of lParam only, so the upper
        // bits must be masked off; in a text column the whole value is the id.
        const UINT fieldId = (header.fmt & HDF_IMAGE) ? UINT(header.lParam & 0xFFFF) : UINT(header.lParam);
        if (header.fmt & HDF_IMAGE) {
            DrawIconCell(dc, cell, item, fieldId, background, text, m_nGlyphWidth, m_nGlyphHeight);
            continue;
        }
        RECT textRect = cell;
        textRect.left += 2;
        if (fieldId == fieldid::kFolder && m_bFolderColorBox) {
            const int top = cell.top + (cell.bottom - cell.top - m_nColorBoxSize) / 2;
            RECT box{cell.left + 1, top, cell.left + 1 + m_nColorBoxSize, top + m_nColorBoxSize};
            const CDbTreeFolderElem* folder = m_pFolderTree ? m_pFolderTree->FindByUid(item->m_folderUid) : nullptr;
            // An unknown folder, or one without usable colours, still gets a box in the table's
            // own colours, so the texts of the column stay aligned.
            if (folder && IsFolderColor(folder->m_backgroundColor) && IsFolderColor(folder->m_darkBackground))
                ColorBox(dc, box, folder->m_backgroundColor, folder->m_darkBackground);
            else
                ColorBox(dc, box, m_clrBackground, m_clrText);
            // AutoSizeColumn adds the same box size plus 3 for this column; a change here has to
            // be made there too.
            textRect.left = box.right + 3;
        }
        if (fieldId == fieldid::kCategories) {
            COLORREF cellText = text;
            // In mode 1 the item's colours are confined to this cell, so its text needs its own
            // colour as well.
            if (m_nColorMode == 1 && hasColor) {
                Fill(dc, cell, itemFill);
                cellText = itemText;
            }
            int boxLeft = cell.left + 1;
            for (UINT uid : item->m_categories) {
                const CCategoryObj* category =
                    m_pCategories ? m_pCategories->GetAt(m_pCategories->FindIndex(uid)) : nullptr;
                // A category that isn't found or is hidden gets no box and takes no room, so the
                // boxes close up.
                if (!category || category->IsHidden())
                    continue;
                const int top = cell.top + (cell.bottom - cell.top - m_nColorBoxSize) / 2;
                RECT box{boxLeft, top, boxLeft + m_nColorBoxSize, top + m_nColorBoxSize};
                COLORREF color = GetSysColor(COLOR_WINDOW);
                if (category->m_background != kNoCategoryColor) {
                    color = category->m_background;
                    // The category named by m_categoryUid stands out among the boxes by a shifted
                    // shade: a dark colour is lightened and a light one darkened.
                    if (uid == item->m_categoryUid)
                        color = IsDarkColor(color) ? LightenColor(25, color) : DarkenColor(25, color);
                }
                ColorBox(dc, box, color, m_clrGrid);
                boxLeft = box.right + 1;
            }
            // The text starts behind the last box. With two boxes of size 10, boxLeft ends at
            // cell.left + 23 and the text begins at cell.left + 25.
            textRect.left = std::max(textRect.left, boxLeft + 2);
            CString value;
            GetCellText(item, fieldId, value);
            SetTextColor(dc, cellText);
            DrawTextW(dc, value.GetString(), value.GetLength(), &textRect, kCellFormat);
            // The later cells draw in whatever colour is set, so the row's own has to come back.
            SetTextColor(dc, text);
            continue;
        }
        CString value;
        GetCellText(item, fieldId, value);
        const UINT align = fieldId == fieldid::kPercentComplete ? DT_RIGHT : DT_LEFT;
        if (align == DT_RIGHT)
            textRect.right -= 2;
        DrawTextW(dc, value.GetString(), value.GetLength(), &textRect, kCellFormat | align);
    }
    for (int right : rights) {
        RECT line{right, rowRect.top, right + 1, rowRect.bottom};
        Fill(dc, line, m_clrGrid);
    }
    if (drawFrame) {
        RECT ring = row;
        // The rings go inwards one pixel at a time, the innermost in the grid colour. A thickness
        // of 3 gives two rings in the frame colour and one in the grid colour.
        if (m_nSelectionStyle == 0 && (selected || hot)) {
            for (int i = 0; i < m_nFrameThickness - 1; ++i) {
                Frame(dc, ring, frame);
                InflateRect(&ring, -1, -1);
            }
            Frame(dc, ring, m_clrGrid);
        } else {
            Frame(dc, ring, frame);
        }
    }
    SelectObject(dc, oldFont);
}

// Centres one picture in the cell by one of three ways: the kind's icon from the image list, the
// availability sample, or a flat glyph picked by IconGlyph. A field that has nothing to show
// leaves the cell as the row fill left it.
void CBaseTableReport::DrawIconCell(HDC dc, const RECT& cell, const CBaseVisualItem* item, UINT fieldId,
                                    COLORREF background, COLORREF text, int glyphWidth, int glyphHeight)
{
    const int width = cell.right - cell.left, height = cell.bottom - cell.top;
    if (fieldId == fieldid::kIcon) {
        const PV_DATA* resources = GetUiResources();
        // The position in this list decides the image: index i draws image i + 1, so events take 1
        // and tasks 4. Reordering the kinds would swap their icons.
        const int kinds[] = {itemkind::kEvent, itemkind::kContact, itemkind::kNote, itemkind::kTask};
        for (int i = 0; i < 4; ++i)
            if (item->m_kind == kinds[i] && resources && resources->m_imageLists[0]) {
                const int size = resources->m_iconSize.cx;
                // The added 1 rounds the upper gap up: an icon of 16 in a height of 21 starts 3
                // pixels down. Where the icon is taller than the cell, the limit of 0 keeps its
                // top edge inside.
                ImageList_Draw(resources->m_imageLists[0], i + 1, dc, cell.left + (width - size) / 2,
                               cell.top + std::max(0, (height - size + 1) / 2), ILD_TRANSPARENT);
            }
        return;
    }
    const int x = cell.left + (width - glyphWidth) / 2;
    const int y = cell.top + std::max(0, (height - glyphHeight + 1) / 2);
    if (fieldId == fieldid::kAvailability) {
        const CBaseColumnField* field = item->FindField(fieldid::kAvailability);
        const int value = field ? field->GetInteger() : 0;
        // Only events with a value other than 0 show a sample. It is a square with the glyph
        // height as its side, which is why it is centred by that and not by the glyph width.
        if (item->m_kind == itemkind::kEvent && value != 0)
            DrawShowTimeAsSample(dc, value, cell.left + (width - glyphHeight) / 2, y, glyphHeight, glyphHeight,
                                 GetSysColor(COLOR_WINDOWFRAME));
        return;
    }
    // The row's text colour is the default, so a glyph stays readable on a selected or hot row
    // unless IconGlyph replaces the colour.
    COLORREF color = text;
    const int glyph = IconGlyph(*item, fieldId, color, IsDarkColor(background));
    if (glyph < 0)
        return;
    DrawGlyphBySize(dc, FlatGlyphOfImage(glyph), fieldId == fieldid::kAttachment ? x - 1 : x, y, glyphWidth, glyphHeight, glyphWidth,
                    color);
}

// Fills in the text of one cell, for the painting as well as for AutoSizeColumn, so that a column
// is measured by what it shows. An empty text with TRUE means that there is nothing to show.
BOOL CBaseTableReport::GetCellText(const CBaseVisualItem* item, UINT fieldId, CString& text)
{
    // Emptied first, so that a string reused by the caller can't keep the text of another cell.
    text.Empty();
    if (!item)
        return TRUE;
    // This flag picks the plainer forms: dates go without the weekday, and other fields are
    // formatted with 1 in place of 0.
    const bool copying = (m_dwCopyFlags & 0x4) != 0;
    // Both columns show m_modified, which lies in the row itself, so they are answered before any
    // column field is looked up.
    if (fieldId == fieldid::kModified || fieldId == fieldid::kDeleted) {
        COleDateTime date;
        // A zero FILETIME converts without error to a day in 1601, so it has to be caught before
        // the conversion.
        if ((item->m_modified.dwLowDateTime == 0 && item->m_modified.dwHighDateTime == 0) ||
            !FromFileTime(item->m_modified, date)) {
            text = u"<unk>";
            return TRUE;
        }
        text = copying ? FormatDateTime(date, false) : FormatDateTimeWithWeekday(date, false);
        return TRUE;
    }
    const CBaseColumnField* field = item->FindField(fieldId);
    if (fieldId == fieldid::kCategories) {
        if (field)
            text = field->GetText();
        if (text.IsEmpty() && !IsPrintTable())
            text = kNoCategories;
        return TRUE;
    }
    if (!field)
        return TRUE;
    switch (fieldId) {
    case fieldid::kStartDay:
        // A date that is null or invalid leaves the cell blank.
        if (field->GetDateTime().GetStatus() == COleDateTime::valid)
            text = FormatDayMonth(field->GetDateTime(), false);
        break;
    case fieldid::kTaskStatus:
        text = GetTaskStatusText(field->GetInteger());
        break;
    case fieldid::kPercentComplete:
        text = FormatPercent(field->GetInteger());
        break;
    case fieldid::kGender:
        text = GetGenderText(field->GetInteger());
        break;
    default:
        text = field->Format(copying ? 1 : 0);
        break;
    }
    return TRUE;
}

namespace {

// A text's width from the advances of its characters, each measured once per font: never much below
// the shaped width (kerning and ligatures only narrow a line of these scripts), so it tells which
// texts can be the widest. -1 for a text of other scripts, which is measured as a whole.
class AdvanceEstimate {
public:
    explicit AdvanceEstimate(HDC dc) : m_dc(dc) {}
    // New characters are measured in whatever font the device context holds, while the result is
    // stored under the font passed in. The caller must therefore have selected that same font
    // first.
    int Width(HFONT font, const CString& text)
    {
        int width = 0;
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t c = text[i];
            // Accepted are the characters below 0x0300 and the Greek and Cyrillic range from
            // 0x0370 to 0x052F. The combining marks in between are refused, because a mark adds no
            // advance of its own to the letter it sits on.
            if (c >= 0x0300 && !(c >= 0x0370 && c < 0x0530))
                return -1;
            // The font is part of the key, so the same letter in a regular and a bold font has two
            // entries.
            const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(font)) << 16) | c;
            auto found = m_advances.find(key);
            if (found == m_advances.end()) {
                SIZE size{};
                GetTextExtentPoint32W(m_dc, &c, 1, &size);
                found = m_advances.emplace(key, int(size.cx)).first;
            }
            width += found->second;
        }
        return width;
    }

private:
    HDC m_dc;
    std::unordered_map<uint64_t, int> m_advances;
};

} // namespace

// Measures sample dates instead of the rows, so the width doesn't depend on what the table holds.
// The result is 0 for a field that isn't one of the dates listed.
int CBaseTableReport::FittingDateColumnWidth(UINT fieldId)
{
    bool dateOnly = false;
    switch (fieldId) {
    case fieldid::kNoteDate:
    case fieldid::kStartDate:
    case fieldid::kDueDate:
    case fieldid::kDateCompleted:
        dateOnly = true;
        break;
    case fieldid::kCreated:
    case fieldid::kModified:
    case fieldid::kDeleted:
    case fieldid::kReminderTime:
    case fieldid::kStart:
    case fieldid::kEnd:
    case fieldid::kReminderScheduleDate:
    case fieldid::kReminderListScheduleDate:
        break;
    default:
        return 0;
    }
    // Two-digit days, months and hours on each day of a week: the widest any date of the locale's
    // formats shows (weekday names differ in width).
    std::vector<CString> dates;
    for (int day = 20; day <= 26; ++day)
        for (int hour : {12, 23}) {
            const COleDateTime date(2026, 12, day, hour, 45, 0);
            dates.push_back(dateOnly ? FormatDateWithWeekday(date) : FormatDateTimeWithWeekday(date, false));
        }
    return FittingTextWidth(dates);
}

HFONT CBaseTableReport::MeasuringFont(HDC dc)
{
    // The default columns go in when the window is made, before its fonts are: measured in no font at
    // all, a column fitted to the stock face's texts.
    if (!GetDefaultFont())
        CreateFonts(dc, SectionName());
    return GetDefaultFont();
}

// Gives the widest text in the measuring font plus 8; an empty list therefore yields 8, not 0.
int CBaseTableReport::FittingTextWidth(const std::vector<CString>& texts)
{
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, MeasuringFont(dc));
    int widest = 0;
    for (const CString& text : texts) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
        widest = std::max(widest, int(extent.cx));
    }
    // The font has to be out of the device context before the context is released.
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // The cell's inset and a little air after the text, as an automatic size leaves.
    return widest + 8;
}

int CBaseTableReport::FittingTitleWidth(UINT fieldId)
{
    // The title is read back from this buffer after the call, so BuildColumnHeaderItem has to
    // write it here and not point elsewhere.
    char16_t text[80];
    HDITEMW item{};
    item.pszText = text;
    item.cchTextMax = 80;
    if (!BuildColumnHeaderItem(fieldId, item))
        return 0;
    HDC dc = GetDC(m_hWnd);
    const int width = SortedHeaderTitleWidth(dc, MeasuringFont(dc), CString(text));
    ReleaseDC(m_hWnd, dc);
    return width;
}

// Finds the width that shows the widest cell of the column and its header in full. Exact measuring
// is costly on a long table, so each text is first estimated from cached advances and only the
// likely widest ones are measured.
int CBaseTableReport::AutoSizeColumn(UINT fieldId, const CString& headerText)
{
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetDefaultFont());
    SIZE extent{};
    GetTextExtentPoint32W(dc, headerText.GetString(), headerText.GetLength(), &extent);
    const int header = extent.cx;

    // Each row's text and the width its boxes add; the widest is measured exactly among the texts
    // whose estimate could reach it, widest estimate first.
    struct Candidate {
        int estimate;
        int extra;
        HFONT font;
        CString text;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(m_items.GetSize()));
    AdvanceEstimate advances(dc);
    for (const CBaseVisualItem* item : m_items) {
        CString text;
        // A text that can't be had ends the measuring with a fixed width; the font and the device
        // context must be given back on this way out too.
        if (!GetCellText(item, fieldId, text)) {
            SelectObject(dc, old);
            ReleaseDC(m_hWnd, dc);
            return 18;
        }
        int extra = 0;
        if (fieldId == fieldid::kFolder && m_bFolderColorBox)
            extra += m_nColorBoxSize + 3;
        // Matches the offset at which DrawItem starts the text: two boxes of size 10 add (10 + 1)
        // * 2 + 3 = 25.
        if (fieldId == fieldid::kCategories && item->m_categories.GetSize() > 1)
            extra += (m_nColorBoxSize + 1) * item->m_categories.GetSize() + 3;
        HFONT font = GetItemFont(item, FALSE);
        // Selected before the estimate, because AdvanceEstimate measures in the current font.
        SelectObject(dc, font);
        const int estimate = advances.Width(font, text);
        // INT_MAX marks a text without an estimate. It sorts to the front and is measured in every
        // case.
        candidates.push_back({estimate < 0 ? INT_MAX : estimate + extra, extra, font, text});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.estimate > b.estimate; });
    int widest = 0;
    for (const Candidate& c : candidates) {
        // A tenth plus 4 pixels is the margin for an estimate that falls short. With 200 as the
        // widest so far, an estimate of 178 reaches 199 and ends the loop, while 179 reaches 200
        // and is still measured. All later candidates have estimates no larger.
        if (c.estimate != INT_MAX && c.estimate + c.estimate / 10 + 4 < widest)
            break;
        SelectObject(dc, c.font);
        GetTextExtentPoint32W(dc, c.text.GetString(), c.text.GetLength(), &extent);
        widest = std::max(widest, int(extent.cx) + c.extra);
    }
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // The header gets 10 pixels more than its text and the result another 5: a header of 60 over
    // cells of 50 gives 75.
    return std::max(widest, header + 10) + 5;
}

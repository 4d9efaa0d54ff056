/*
 * Draws a folder tree itself: rows, expanders, type boxes, names and border, with drawn scroll
 * bars where wanted. InitMetrics derives the row, box and indent sizes from the font, the pictures
 * and the screen's dpi; OnCustomDraw then has PaintRow draw each row and skips the standard
 * drawing. Colours come from the tree's own set or else from the dialog's. The cached widths use
 * -1 for "not measured yet", and messages that change the layout must reset them. Item data has to
 * be null or point to a CFolderInfo.
 */
#include "ui/controls/CFolderTreeCtrl.h"

#include "controls/CustomDraw.h"
#include "controls/TreeExpander.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "draw/WindowSurfaces.h"
#include "draw/FlatShapes.h"
#include "items/CDbTreeFolderElem.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ControlItemHeights.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/common/InterfaceResources.h"
#include "ui/controls/ControlFrame.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarSync.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFolderTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CFolderTreeCtrl, CTreeCtrl)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_WM_CTLCOLOR_REFLECT()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_MESSAGE(WM_MOUSEWHEEL, OnScrollChange)
    ON_MESSAGE(WM_HSCROLL, OnScrollChange)
    ON_MESSAGE(WM_SIZE, OnScrollChange)
    ON_MESSAGE(WM_VSCROLL, OnVScroll)
END_MESSAGE_MAP()

namespace {
// The drawn scroll bars' custom-draw notification.
constexpr UINT kScrollBarCustomDraw = UINT(-4095);

// The glyph of a folder type in the shared list of item pictures, or -1 for a type without a box.
int GlyphOfFolderType(int folderType)
{
    // The pictures do not follow the type numbers: type 2 takes picture 5, while types 3 to 6 take
    // 1 to 4. The shared list must keep this order.
    switch (folderType) {
    case 1: return 0;
    case 2: return 5;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return -1;
    }
}

int MakeEven(int value)
{
    // Rounds up: 25 gives 26, 26 stays. With row and box both even, the box is centred without a
    // remainder.
    return value % 2 ? value + 1 : value;
}

// A copy of the shared list of item pictures, so that the tree owns what it draws.
HIMAGELIST CopySharedGlyphs()
{
    const PV_DATA* resources = GetUiResources();
    HIMAGELIST shared = resources ? resources->m_imageLists[0] : nullptr;
    int cx = 0, cy = 0;
    // Without a shared list the result is null, and InitMetrics then works with a picture size of
    // 0.
    if (!shared || !ImageList_GetIconSize(shared, &cx, &cy))
        return nullptr;
    HIMAGELIST copy = ImageList_Create(cx, cy, ILC_COLOR32, ImageList_GetImageCount(shared), 0);
    for (int i = 0; copy && i < ImageList_GetImageCount(shared); ++i) {
        CRasterImage image;
        if (ImageList_GetImagePixels(shared, i, image))
            ImageList_AddImage(copy, image);
    }
    return copy;
}
} // namespace

CFolderTreeCtrl::~CFolderTreeCtrl()
{
    ReleaseResources();
}

void CFolderTreeCtrl::ReleaseResources()
{
    // The lists are detached before they are destroyed, so that the control does not keep freed
    // handles.
    if (m_hWnd) {
        SetImageList(nullptr, TVSIL_NORMAL);
        SetImageList(nullptr, TVSIL_STATE);
        CustomScrollBar_Uninstall(m_hWnd);
    }
    if (m_normalImages)
        ImageList_Destroy(m_normalImages);
    if (m_glyphImages)
        ImageList_Destroy(m_glyphImages);
    // The cleared handles let the destructor run this again after WM_DESTROY without destroying a
    // list twice.
    m_normalImages = m_glyphImages = nullptr;
}

int CFolderTreeCtrl::Dpi() const
{
    return GetScreenDpiY();
}

void CFolderTreeCtrl::PreSubclassWindow()
{
    CTreeCtrl::PreSubclassWindow();
    ModifyStyle(0, TVS_NOHSCROLL);
    // A dialog control attached here has had its WM_CREATE already, so it is measured now;
    // OnCreateMessage covers a tree created through this class.
    InitMetrics();
}

BOOL CFolderTreeCtrl::InitMetrics()
{
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // No font means nothing to measure yet. TRUE keeps OnCreateMessage from taking this for a
    // failure.
    if (!font)
        return TRUE;
    m_boldFont.DeleteObject();
    LOGFONTW bold{};
    // If the bold font cannot be made, m_boldFont stays empty and PaintRow uses the normal font.
    if (GetObjectW(font, sizeof(bold), &bold)) {
        bold.lfWeight = FW_BOLD;
        m_boldFont.CreateFontIndirect(&bold);
    }
    if (m_glyphImages)
        ImageList_Destroy(m_glyphImages);
    m_glyphImages = CopySharedGlyphs();
    int cx = 0, cy = 0;
    if (m_glyphImages && ImageList_GetImageCount(m_glyphImages) > 0 && ImageList_GetIconSize(m_glyphImages, &cx, &cy))
        m_glyphSize = SIZE{cx, cy};
    else
        m_glyphSize = SIZE{0, 0};
    // The row height is measured without the box list of an earlier measuring, which would make the
    // rows grow at every font change.
    SetImageList(nullptr, TVSIL_NORMAL);
    const int dpi = Dpi();
    const int gap = MakeEven(MulDiv(2, dpi, 96));
    // At 96 dpi with pictures 16 high, gap is 2 and the row at least 16 + 2 + 8 = 26. A row of 26
    // gives a box of 26 - 2 = 24, set (26 - 24) / 2 = 1 below the row's top.
    const int itemHeight = MakeEven(std::max(int(m_glyphSize.cy) + gap + 8, AdjustTreeItemHeight(m_hWnd)));
    SetItemHeight(SHORT(itemHeight));
    const int box = MakeEven(std::max(itemHeight - gap, MulDiv(13, dpi, 96)));
    m_boxSize = SIZE{box, box};
    m_boxOffset = POINT{0, (itemHeight - box) / 2};
    for (int& margin : m_margins)
        margin = MulDiv(4, GetScreenDpiX(), 96);
    if (m_normalImages)
        ImageList_Destroy(m_normalImages);
    // The list holds no pictures. Its size alone makes the control keep room left of each label,
    // where PaintRow draws the box.
    m_normalImages = ImageList_Create(box, box, ILC_COLOR32, 0, 0);
    SetImageList(m_normalImages, TVSIL_NORMAL);
    // A row of 26 gives an indent of 22 / 2 = 11; low rows end at the minimum of 9.
    SetIndent(UINT(std::max(std::max(itemHeight - 4, 13) / 2, 9)));
    // The next row drawn measures the expander area again.
    m_buttonAreaWidth = -1;
    return TRUE;
}

LRESULT CFolderTreeCtrl::OnCreateMessage(WPARAM, LPARAM)
{
    // The control's own creation comes first, because the metrics are set by messages to it.
    // Returning -1 cancels the creation.
    if (Default() == -1 || !InitMetrics())
        return -1;
    SyncScrollBars();
    return 0;
}

LRESULT CFolderTreeCtrl::OnDestroyMessage(WPARAM, LPARAM)
{
    // Selection and image lists are cleared while the control still works; its own teardown in
    // Default() comes last.
    SelectItem(nullptr);
    ReleaseResources();
    return Default();
}

void CFolderTreeCtrl::SetColorScheme(const ControlColorSet* scheme)
{
    // Only the pointer is kept, so the set must live as long as the tree uses it. Without a window
    // nothing more can be done yet.
    m_pScheme = scheme;
    if (!m_hWnd)
        return;
    SetBkColor(BackgroundColor());
    // For a tree view, -1 means the system's text colour.
    SetTextColor(scheme ? scheme->text : COLORREF(-1));
    SyncScrollBars();
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CFolderTreeCtrl::SyncScrollBars()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const bool wanted = m_pScheme && manager && manager->m_bODS;
    // The drawn bars are updated only when their state differs from the wanted one; the
    // synchronisation below runs either way.
    if (wanted != (CustomScrollBar_GetState(m_hWnd) != nullptr))
        CustomScrollBar_Update(m_hWnd);
    CustomScrollBar_SyncFromWindow(m_hWnd);
}

const CFolderInfo* CFolderTreeCtrl::GetItemFolder(HTREEITEM item) const
{
    // The cast is unchecked: whoever sets item data must store a CFolderInfo address that stays
    // valid while the item exists.
    return item ? reinterpret_cast<const CFolderInfo*>(GetItemData(item)) : nullptr;
}

HTREEITEM CFolderTreeCtrl::GetNextItemInOrder(HTREEITEM item) const
{
    if (HTREEITEM child = GetChildItem(item))
        return child;
    // Without a child, the walk climbs until the item or an ancestor has a next sibling. For A
    // with children B and C, followed by D, the order is A, B, C, D, and after D the climb ends in
    // null.
    for (; item; item = GetParentItem(item))
        if (HTREEITEM sibling = GetNextSiblingItem(item))
            return sibling;
    return nullptr;
}

int CFolderTreeCtrl::GetContentWidth() const
{
    // The width is kept until WindowProc resets it to -1; an empty tree is remembered as 0.
    if (m_contentWidth >= 0)
        return m_contentWidth;
    int widest = 0;
    const int extra = m_margins[1] + m_margins[2] + m_glyphSize.cx;
    for (HTREEITEM item = GetRootItem(); item; item = GetNextItemInOrder(item)) {
        RECT text{};
        // An item inside a collapsed branch has no rectangle and counts with a right edge of 0.
        const int right = GetItemRect(item, &text, TRUE) ? int(text.right) : 0;
        widest = std::max(widest, right + extra);
    }
    m_contentWidth = widest;
    return widest;
}

const ControlColorSet* CFolderTreeCtrl::Colors() const
{
    // Without a set of its own the tree is one of its dialog's fields: the themed dialogs' colours.
    return m_pScheme ? m_pScheme : DialogControlColors();
}

COLORREF CFolderTreeCtrl::BackgroundColor() const
{
    const ControlColorSet* c = Colors();
    return c ? c->window : GetSysColor(COLOR_WINDOW);
}

void CFolderTreeCtrl::FollowDialogColors()
{
    // A tree with its own set received its colours in SetColorScheme.
    if (m_pScheme)
        return;
    const ControlColorSet* c = Colors();
    const COLORREF back = c ? c->window : COLORREF(-1);
    const COLORREF text = c ? c->text : COLORREF(-1);
    // The colours are set only when they differ, since setting one makes the control redraw and
    // this runs at every paint. The getter also reports -1 for the system colour, so the
    // comparison holds without a dialog set.
    if (COLORREF(GetBkColor()) != back)
        SetBkColor(back);
    if (COLORREF(GetTextColor()) != text)
        SetTextColor(text);
}

LRESULT CFolderTreeCtrl::OnEraseBackground(WPARAM wParam, LPARAM)
{
    // With a set that is not in force nothing is filled, yet TRUE still keeps the default erasing
    // away.
    if (const ControlColorSet* c = Colors(); c && !c->inForce)
        return TRUE;
    const COLORREF background = BackgroundColor();
    if (background != COLORREF(-1)) {
        RECT client;
        GetClientRect(&client);
        FillSolid(reinterpret_cast<HDC>(wParam), client, background);
    }
    return TRUE;
}

HBRUSH CFolderTreeCtrl::CtlColor(CDC*, UINT)
{
    // This brush paints nothing, which leaves the background to OnEraseBackground and PaintRow.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CFolderTreeCtrl::PaintBorder(HDC windowDc)
{
    const ControlColorSet* c = Colors();
    PaintFrameOutsideClient(m_hWnd, windowDc, c ? c->frame : GetSysColor(COLOR_WINDOWFRAME));
}

LRESULT CFolderTreeCtrl::OnNcPaint(WPARAM, LPARAM)
{
    const LRESULT result = Default(); // the scroll bars, drawn or standard
    HDC dc = GetWindowDC(m_hWnd);
    // The border follows the default painting, which could otherwise cover it.
    PaintBorder(dc);
    ReleaseDC(m_hWnd, dc);
    return result;
}

LRESULT CFolderTreeCtrl::OnScrollChange(WPARAM, LPARAM)
{
    // The control handles the message first, so that the bars take over its new range and
    // position.
    const LRESULT result = Default();
    CustomScrollBar_SyncFromWindow(m_hWnd);
    return result;
}

LRESULT CFolderTreeCtrl::OnVScroll(WPARAM wParam, LPARAM lParam)
{
    // Only dragging the thumb of a drawn bar needs the steps below; other scrolling takes the
    // common path.
    if (LOWORD(wParam) != SB_THUMBTRACK || !CustomScrollBar_GetState(m_hWnd))
        return OnScrollChange(wParam, lParam);
    // Dragging the drawn thumb scrolls line by line, as far as the thumb moved.
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    CustomScrollBar_GetInfo(m_hWnd, SB_VERT, &info, SIF_ALL);
    const int target = int(HIWORD(wParam));
    // A target of 12 at position 9 gives 3 steps down, a target of 7 gives 2 steps up.
    const int lines = target - ::GetScrollPos(m_hWnd, SB_VERT);
    for (int i = 0; i < std::abs(lines); ++i)
        DefWindowProc(WM_VSCROLL, lines > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    CustomScrollBar_SyncFromWindow(m_hWnd);
    return 0;
}

BOOL CFolderTreeCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == kScrollBarCustomDraw) {
        // Without an active manager the notification goes on to the base class.
        if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive()) {
            *result = manager->DrawScrollBarPart(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
            return TRUE;
        }
    }
    return CTreeCtrl::OnNotify(wParam, lParam, result);
}

// The picture of the tree taken for its opening: the border joins the default print.
LRESULT CFolderTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These messages can change the extent of the items, so the cached content width is dropped
    // before the control handles them.
    switch (message) {
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_EXPAND:
    case TVM_SETITEMW:
    case TVM_SETITEMHEIGHT:
    case TVM_SETINDENT:
    case TVM_SETIMAGELIST:
    case WM_SETFONT: m_contentWidth = -1; break;
    default: break;
    }
    // The control's colours must be right before it starts to paint.
    if (message == WM_PAINT || message == WM_PRINTCLIENT || message == WM_PRINT)
        FollowDialogColors();
    // PRF_CHECKVISIBLE asks for a picture only of a visible window, so a hidden one gets just the
    // base handling. Otherwise the bars and then the border are drawn over the default print.
    if (message == WM_PRINT && (lParam & PRF_NONCLIENT) && (!(lParam & PRF_CHECKVISIBLE) || IsWindowVisible())) {
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        HDC dc = reinterpret_cast<HDC>(wParam);
        CustomScrollBar_PaintInto(m_hWnd, dc);
        PaintBorder(dc);
        return result;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

void CFolderTreeCtrl::ComputeButtonMetrics()
{
    // 0 means measured but without expanders, unlike -1, which would call for another measuring at
    // the next row.
    m_buttonAreaWidth = 0;
    HTREEITEM first = GetRootItem();
    if (!(GetStyle() & TVS_HASBUTTONS) || !first)
        return;
    RECT button{};
    TVGETITEMPARTRECTINFO part{first, &button, TVGIPR_BUTTON};
    int width = 0;
    if (SendMessage(TVM_GETITEMPARTRECT, 0, reinterpret_cast<LPARAM>(&part))) {
        width = RectWidth(button);
    } else {
        // When the control does not report the button's rectangle, its room is what lies left of
        // the box: a label at 60 with a box of 24 leaves 60 - 24 - 3 = 33.
        RECT text{};
        GetItemRect(first, &text, TRUE);
        width = int(text.left) - m_boxSize.cx - 3;
    }
    m_buttonAreaWidth = ::GetScrollPos(m_hWnd, SB_HORZ) + width;
    // Half the row height, made odd and at least 9. A row of 26 gives 13, a collapsed triangle of
    // 7 by 13 and an expanded one of (13 + 7) / 2 - 1 = 9; a row of 24 gives 12, lowered to 11.
    int h = int(GetItemHeight()) / 2;
    if (h % 2 == 0)
        --h;
    h = std::max(h, 9);
    m_collapsedTriangle = SIZE{(h + 1) / 2, h};
    const int expanded = (h + (h + 1) / 2) / 2 - 1;
    m_expandedTriangle = SIZE{expanded, expanded};
}

void CFolderTreeCtrl::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    const auto& draw = *reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    // The control announces single rows only if this first stage asks for them.
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT || IsRectEmpty(&draw.nmcd.rc))
        return;
    // The measuring waits for the first drawn row because it needs an item that has been laid out.
    if (m_buttonAreaWidth == -1)
        ComputeButtonMetrics();
    PaintRow(draw);
    *result = CDRF_SKIPDEFAULT;
}

void CFolderTreeCtrl::PaintRow(const NMTVCUSTOMDRAW& draw)
{
    HDC dc = draw.nmcd.hdc;
    const auto item = reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec);
    const bool selected = (draw.nmcd.uItemState & CDIS_SELECTED) != 0;
    const ControlColorSet* c = Colors();
    const COLORREF text = selected ? (c ? c->selectionText : GetSysColor(COLOR_HIGHLIGHTTEXT))
                                   : (c ? c->text : GetSysColor(COLOR_WINDOWTEXT));
    const COLORREF background = selected ? (c ? c->selection : GetSysColor(COLOR_HIGHLIGHT)) : BackgroundColor();
    FillSolid(dc, draw.nmcd.rc, background);

    RECT label{};
    GetItemRect(item, &label, TRUE);
    const CFolderInfo* folder = GetItemFolder(item);
    const int folderType = folder ? folder->m_folderType : 0;
    const int box = m_boxSize.cx;

    if (ItemHasChildren(item) && m_buttonAreaWidth > 0) {
        // The expander area ends where the box begins, 3 pixels and a box width left of the label.
        const int right = box ? int(label.left) - box - 3 : int(label.left);
        const RECT area{right - m_buttonAreaWidth, draw.nmcd.rc.top, right, draw.nmcd.rc.bottom};
        const bool expanded = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        // The trees' one expander, in the names' colour.
        const int side = std::min<int>(RectWidth(area), 2 * int(m_collapsedTriangle.cy));
        // Centres the square and rounds an odd remainder up: a width of 33 and a side of 26 give
        // (7 + 1) / 2 = 4.
        const int x = area.left + (RectWidth(area) - side + 1) / 2;
        const int y = area.top + (RectHeight(area) - side + 1) / 2;
        DrawTreeExpander(dc, RECT{x, y, x + side, y + side}, expanded, text);
    }

    const int glyph = GlyphOfFolderType(folderType);
    if (draw.iLevel > 0 && glyph >= 0 && box > 0) {
        // Colours come from the source element and not from the item's own record; a folder the
        // source does not find gets no box.
        const CDbTreeFolderElem* element = folder ? FindSourceFolder(folder->m_uid) : nullptr;
        if (element) {
            // A label at 60 with a box of 24 puts the square at 35 to 59, one pixel short of the
            // label.
            const RECT square{label.left - 1 - box, label.top + m_boxOffset.y, label.left - 1,
                              label.top + m_boxOffset.y + box};
            if (IsFolderColor(element->m_backgroundColor)) {
                // The dark fill stays visible as a one-pixel edge around the lighter inside.
                FillSolid(dc, square, element->m_darkBackground);
                RECT inside = square;
                InflateRect(&inside, -1, -1);
                FillSolid(dc, inside, element->m_backgroundColor);
            } else {
                FrameSolid(dc, square, text);
            }
            if (m_glyphImages)
                ImageList_Draw(m_glyphImages, glyph, dc, square.left + (box - m_glyphSize.cx) / 2,
                               square.top + (box - m_glyphSize.cy) / 2, ILD_TRANSPARENT);
        }
    }

    const int shift = MulDiv(2, GetScreenDpiX(), 96);
    // A name of type 0 moves left over the unused box room: at 96 dpi with a box of 24 by 2 - 24 -
    // 3 = -25. Other names move 3 to the right, clear of the box.
    OffsetRect(&label, folderType != 0 ? shift + 1 : shift - box - 3, -1);
    // The shifted or bold name may need more room than the control measured, so it may run to the
    // row's right edge.
    label.right = std::max(label.right, draw.nmcd.rc.right);
    const bool bold = (GetItemState(item, TVIS_BOLD) & TVIS_BOLD) != 0;
    HGDIOBJ oldFont = SelectObject(
        dc, bold && m_boldFont.m_hObject ? HGDIOBJ(m_boldFont.m_hObject) : HGDIOBJ(SendMessage(WM_GETFONT)));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = ::SetTextColor(dc, text);
    const CString name = GetItemText(item);
    // DT_NOPREFIX shows an ampersand in a folder name as it is.
    DrawTextW(dc, name, name.GetLength(), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(dc, oldText);
    // The control goes on using this device context for other rows, so its mode and font are put
    // back.
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    // The finished row is taken out of the clipping region so that later painting in this pass
    // leaves it alone. It must come last, as nothing more can be drawn in the row afterwards.
    ExcludeClipRect(dc, draw.nmcd.rc.left, draw.nmcd.rc.top, draw.nmcd.rc.right, draw.nmcd.rc.bottom);
}

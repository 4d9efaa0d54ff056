/*
 * Adapts the framework ribbon mostly by letting CMFCRibbonBar do its work and then adjusting the
 * result, so in layout, painting and mouse moves the base call has to come first. Colours and the
 * dark-window test come from the active CVLMFCVisualManagerFlat, and without one those steps are
 * skipped. Category images are loaded into a temporary image list, added to the category's set,
 * and the list is destroyed. Moving the quick-access tool bar through RunContextCommand also
 * reloads the small images that belong to its new place.
 */
#include "ui/extensions/CVLMFCRibbonBar.h"

#include "ui/common/CCommandIcons.h"

#include "core/text/CStringTable.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "draw/WindowSurfaces.h"
#include "framework/CFrameWnd.h"
#include "framework/MenuHandles.h"
#include "platform/base/Exceptions.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ImageListHelpers.h"
#include "ui/extensions/CVLMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonContextCaption.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CVLMFCRibbonBar, CMFCRibbonBar)
IMPLEMENT_DYNAMIC(CVLMFCRibbonApplicationButton, CMFCRibbonButton)

namespace {
constexpr int kContextCaptionGap = 14;
constexpr UINT kSearchContextColor = 2;

// The string resource, empty when there is none.
CString ResourceText(UINT id)
{
    const char16_t* text = stringtable::Find(id);
    return text ? CString(text) : CString();
}

// FillRect leaves out the bottom edge, so the rectangle from y to y + 1 paints exactly one pixel
// row. An empty or reversed span draws nothing.
void HorizontalBorderLine(HDC dc, int left, int right, int y)
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (!manager || right <= left)
        return;
    const RECT line{left, y, right, y + 1};
    HBRUSH brush = CreateSolidBrush(manager->m_clrBorder);
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}
} // namespace

// "Prints the page\n&Print" gives "Print". A text without a line break gives an empty string, and
// so does one whose break lies beyond the first 255 characters, because the text is cut before the
// search.
CString GetRibbonCommandText(UINT commandId)
{
    CString text = ResourceText(commandId).Left(255);
    const int lineBreak = text.Find(u'\n');
    if (lineBreak < 0)
        return CString();
    text = text.Mid(lineBreak + 1);
    text.Remove(u'&');
    return text;
}

BOOL SetImagesFromImageList(CMFCToolBarImages& images, HIMAGELIST list, int width, int height)
{
    images.SetImageSize(CSize(width, height));
    images.Clear();
    images.AddImageList(list);
    return TRUE;
}

BOOL SetButtonsGroupImages(CMFCRibbonButtonsGroup* group, HIMAGELIST list)
{
    // The set keeps its size: the icons are drawn at the size it already has.
    group->GetImages().Clear();
    group->GetImages().AddImageList(list);
    return TRUE;
}

void LoadRibbonCategoryImages(CMFCRibbonCategory* category, UINT largeResource, UINT smallResource,
                              int largeSourceWidth, int largeSourceHeight, int largeWidth, int largeHeight,
                              int smallSourceWidth, int smallSourceHeight, int smallWidth, int smallHeight)
{
    if (!category)
        return;
    // The references bind to the category's own image sets, so the loop below changes them in
    // place.
    struct Set {
        UINT resource;
        CMFCToolBarImages& images;
        int sw, sh, w, h;
    } sets[] = {{smallResource, category->GetSmallImages(), smallSourceWidth, smallSourceHeight, smallWidth,
                 smallHeight},
                {largeResource, category->GetLargeImages(), largeSourceWidth, largeSourceHeight, largeWidth,
                 largeHeight}};
    for (Set& set : sets) {
        // A resource of 0 leaves that set as it is. Any other is cleared before loading, so a
        // failed load leaves the set empty rather than with its former images.
        if (!set.resource)
            continue;
        set.images.Clear();
        HIMAGELIST list = nullptr;
        if (LoadImageListScaled(list, set.resource, RGB(255, 0, 255), set.sw, set.sh, set.w, set.h) && list)
            SetImagesFromImageList(set.images, list, set.w, set.h);
        // Tested apart from the load's result, so a list handed back by a failed load is released
        // too.
        if (list)
            ImageList_Destroy(list);
    }
}

CVLMFCRibbonBar::CVLMFCRibbonBar(UINT qatImagesAbove, UINT qatImagesBelow)
    : CMFCRibbonBar(TRUE), m_nQatImagesAbove(qatImagesAbove), m_nQatImagesBelow(qatImagesBelow)
{
    SetTransparentCaption(FALSE);
}

// The parent's class is checked after the base has created the window, so FALSE for another kind
// of parent does not mean that no window exists.
BOOL CVLMFCRibbonBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!CMFCRibbonBar::Create(parent, style | WS_CLIPSIBLINGS, id))
        return FALSE;
    // Only a framework frame places the ribbon first among its panes.
    return parent->IsKindOf(RUNTIME_CLASS(CFrameWndEx));
}

int CVLMFCRibbonBar::GetCaptionHeightFor() const
{
    return GetSystemMetrics(SM_CYCAPTION);
}

// Replaces the framework's height when the DPI is not 96 and that height exceeds the tallest
// button. At 144 DPI a tallest button of 33 pixels gives 33 + MulDiv(4, 144, 96) = 39. With fewer
// than two buttons there is nothing to measure besides the customize button.
CSize CVLMFCRibbonBar::CalcQuickAccessToolbarSize(HDC dc)
{
    CSize size = CMFCRibbonBar::CalcQuickAccessToolbarSize(dc);
    CMFCRibbonQuickAccessToolBar& bar = GetQuickAccessToolbar();
    if (bar.GetCount() < 2)
        return size;
    // The customize button (last) does not count.
    int tallest = 0;
    for (int i = 0; i + 1 < bar.GetCount(); ++i)
        tallest = std::max<int>(tallest, bar.GetButton(i)->GetSize(dc).cy);
    const int dpi = int(GetDpiForSystem());
    if (dpi != 96 && tallest < size.cy)
        size.cy = tallest + MulDiv(4, dpi, 96);
    return size;
}

// The first visible context caption decides whether anything changes. With a caption from 300 to
// 400 and a tool bar ending at 320, the bar is cut to end at 300 - 14 = 286 and the title starts
// at 414. Further visible captions only move the title's start, so the last one in the list sets
// it.
void CVLMFCRibbonBar::RecalcLayout()
{
    CMFCRibbonBar::RecalcLayout();
    if (!m_hWnd || !IsQuickAccessToolbarInCaption())
        return;
    CMFCRibbonQuickAccessToolBar& bar = GetQuickAccessToolbar();
    BOOL cut = FALSE;
    for (const auto& caption : m_arContextCaptions) {
        const CRect rect = caption->GetRect();
        if (!caption->IsVisible() || rect.IsRectEmpty())
            continue;
        if (!cut) {
            if (bar.GetRect().right <= rect.left - kContextCaptionGap)
                return; // the title stays where the framework put it
            cut = TRUE;
            CRect qat = bar.GetRect();
            qat.right = rect.left - kContextCaptionGap;
            // No room is left before the caption: the bar gets an empty rectangle, and 0 is then
            // passed on as its right edge.
            if (qat.left >= qat.right)
                qat = CRect();
            bar.SetRect(qat);
            HDC dc = ::GetDC(m_hWnd);
            // The buttons are laid out again with this device context, so it needs the ribbon's
            // font; the old font goes back in before the context is released.
            HGDIOBJ old = SelectObject(dc, GetFont());
            bar.OnAfterChangeRect(dc);
            SelectObject(dc, old);
            ::ReleaseDC(m_hWnd, dc);
            SetQuickAccessToolbarRight(qat.right);
        }
        m_rectCaptionText.left = rect.right + kContextCaptionGap;
    }
}

// The lines are drawn after the base has painted, which would otherwise cover them. A rectangle's
// bottom is exclusive, so bottom - 1 is its last pixel row.
void CVLMFCRibbonBar::DoPaint(HDC dc)
{
    CMFCRibbonBar::DoPaint(dc);
    // A minimized ribbon keeps the line where its category ends.
    if (GetHideFlags() != 0 && m_pActiveCategory) {
        const CRect rect = m_pActiveCategory->GetRect();
        HorizontalBorderLine(dc, rect.left, rect.right, rect.bottom - 1);
    }
    if (!IsQuickAccessToolbarInCaption()) {
        const CRect rect = GetQuickAccessToolbar().GetRect();
        HorizontalBorderLine(dc, rect.left, rect.right, rect.bottom - 1);
    }
}

BOOL CVLMFCRibbonBar::OnEraseBkgnd(HDC dc)
{
    CRect client, clip;
    ::GetClientRect(m_hWnd, &client);
    GetClipBox(dc, &clip);
    // The fill happens only when the clip box is the whole client area; a partial erase paints
    // nothing here. TRUE is returned either way, so Windows does not regard the background as
    // still to be erased. The BOOL behind m_pEraseSwitch has to live as long as the pointer is
    // set.
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    // The switch belongs to the owner and may change at any time: read at every erase.
    if (clip == client && m_pEraseSwitch && *m_pEraseSwitch && manager) {
        HBRUSH brush = CreateSolidBrush(manager->m_clrCategoryBackground);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    return TRUE;
}

void CVLMFCRibbonBar::OnMouseMove(UINT flags, CPoint point)
{
    CMFCRibbonBaseElement* before = m_pHighlighted;
    CMFCRibbonBar::OnMouseMove(flags, point);
    // Goes on only when this move took the highlight away from the element that is being pressed.
    if (m_pHighlighted == before || !before || before != m_pPressed)
        return;
    // The pressed element looks released while the pointer is off it, and still gets the button-up.
    before->SetHighlighted(FALSE);
    // The pressed state is lifted just for the redraw, both in the element and in m_pPressed, and
    // then put back. Without restoring m_pPressed the ribbon would no longer know which element is
    // held down.
    before->SetPressed(FALSE);
    m_pPressed = nullptr;
    before->Redraw();
    m_pPressed = before;
    before->SetPressed(TRUE);
    before->SetHighlighted(FALSE);
}

void CVLMFCRibbonBar::OnLButtonDown(UINT flags, CPoint point)
{
    CMFCRibbonBaseElement* hit = HitTest(point);
    CMFCRibbonButtonsGroup* group = hit ? hit->GetParentGroup() : nullptr;
    // Comparing with the group's last button keeps other elements without a command on the normal
    // path through the base class.
    if (hit && hit->GetID() == 0 && group && group->GetCount() > 0 && group->GetButton(group->GetCount() - 1) == hit) {
        // The last element of a group without a command (the customize button) is never the pressed one.
        hit->OnLButtonDown(point);
        return;
    }
    CMFCRibbonBar::OnLButtonDown(flags, point);
}

BOOL CVLMFCRibbonBar::OnMouseWheel(UINT flags, short delta, CPoint screenPoint)
{
    // The point has to be in screen coordinates. Child windows of the ribbon count as the ribbon
    // itself.
    HWND under = WindowFromPoint(screenPoint);
    if (under != m_hWnd && !::IsChild(m_hWnd, under))
        return TRUE; // a window over the ribbon (a list) keeps its wheel
    return CMFCRibbonBar::OnMouseWheel(flags, delta, screenPoint);
}

// Builds a new menu at each call and hands it to the caller, who then has to destroy it. The
// customize button's menu lists the default commands, checked when they are on the tool bar; a hit
// on a tool bar element offers its removal instead. The entries for the tool bar's place and for
// minimizing follow in both cases.
HMENU CVLMFCRibbonBar::BuildContextMenu(CMFCRibbonBaseElement* hit, BOOL fromCustomizeButton)
{
    HMENU menu = CreatePopupMenu();
    if (fromCustomizeButton) {
        AppendMenuW(menu, MF_STRING, UINT_PTR(idRibbonQatCustomize), ResourceText(17096).GetString());
        const CMFCRibbonQuickAccessToolBarDefaultState& state = GetQuickAccessToolbar().GetDefaultState();
        for (UINT command : state.m_arCommands) {
            // A default command that has no element in the ribbon gets no entry, since there is no
            // text to show for it.
            const CMFCRibbonBaseElement* element = FindByID(command);
            if (!element)
                continue;
            CString text = element->GetText();
            if (text.IsEmpty())
                text = element->GetToolTipText();
            const BOOL present = GetQuickAccessToolbar().FindCommand(command) != nullptr;
            // The entry carries the negated command: command 100 is entered as -100, and code that
            // handles the choice has to negate it again.
            AppendMenuW(menu, MF_STRING | (present ? MF_CHECKED : 0), UINT_PTR(-int(command)), text.GetString());
        }
    } else if (hit && hit->IsQATMode() && hit->GetID() != 0) {
        AppendMenuW(menu, MF_STRING, UINT_PTR(idRibbonQatRemove), ResourceText(17084).GetString());
    }
    // Only an entry already present calls for a separator, so the menu does not begin with one.
    if (GetMenuItemCount(menu) > 0)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (IsQuickAccessToolbarInCaption())
        AppendMenuW(menu, MF_STRING, UINT_PTR(idRibbonQatBelow),
                    ResourceText(fromCustomizeButton ? 17098 : 17081).GetString());
    else
        AppendMenuW(menu, MF_STRING, UINT_PTR(idRibbonQatAbove),
                    ResourceText(fromCustomizeButton ? 17099 : 17082).GetString());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // One text serves both directions: the check mark shows the present state, and the command
    // behind the entry is the one that reverses it.
    const BOOL minimized = GetHideFlags() == AFX_RIBBONBAR_HIDE_ELEMENTS;
    AppendMenuW(menu, MF_STRING | (minimized ? MF_CHECKED : 0),
                UINT_PTR(minimized ? idRibbonRestore : idRibbonMinimize), ResourceText(17086).GetString());
    return menu;
}

// The base runs the command first; the images are then reloaded for the place just chosen,
// whatever the base returned.
BOOL CVLMFCRibbonBar::RunContextCommand(int command, CMFCRibbonBaseElement* hit, BOOL& relayout)
{
    const BOOL handled = CMFCRibbonBar::RunContextCommand(command, hit, relayout);
    if (command == idRibbonQatAbove || command == idRibbonQatBelow)
        GetThemedImageList(command == idRibbonQatAbove);
    return handled;
}

void CVLMFCRibbonBar::GetThemedImageList(BOOL above)
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const UINT resource = above ? m_nQatImagesAbove : m_nQatImagesBelow;
    if (!manager || !manager->m_bDarkWindow || resource == 0 || GetCategoryCount() == 0)
        return;
    // The print preview category is passed over when it is last and another exists, so the images
    // go to the last ordinary category.
    CMFCRibbonCategory* last = GetCategory(GetCategoryCount() - 1);
    if (last == GetPrintPreviewCategory() && GetCategoryCount() > 1)
        last = GetCategory(GetCategoryCount() - 2);
    // Read before the set is cleared, because the new strip of 16 by 16 images is scaled to this
    // size. If loading fails, the set stays empty.
    const CSize size = last->GetSmallImages().GetImageSize();
    last->GetSmallImages().Clear();
    HIMAGELIST list = nullptr;
    if (LoadImageListScaled(list, resource, RGB(255, 0, 255), 16, 16, size.cx, size.cy) && list)
        SetImagesFromImageList(last->GetSmallImages(), list, size.cx, size.cy);
    if (list)
        ImageList_Destroy(list);
}

// The print preview's commands belong to no window's command table: their pictures are named here.
constexpr CommandIcon kPrintPreviewIcons[] = {
    {58116, u"document-print"}, {35233, u"document-properties"}, {35234, u"document-page-setup"},
    {58117, u"zoom-in"},        {58118, u"zoom-out"},            {58113, u"view-dual"},
    {58115, u"go-previous"},    {58114, u"go-next"},             {58112, u"window-close"}};

// Only the sizes of the image sets are given here; no strip is loaded into them. The category
// starts hidden, and its panels are filled after it has joined the ribbon. In the literal captions
// the part after the line break is the key tip, so "Page Setup\ng" shows "Page Setup" and answers
// to g.
CMFCRibbonCategory* CVLMFCRibbonBar::AddPrintPreviewCategory()
{
    CCommandIcons::Register(kPrintPreviewIcons);
    auto* category = new CVLMFCRibbonCategory();
    category->SetName(ResourceText(17091).GetString());
    category->GetSmallImages().SetImageSize(CSize(RibbonScale(16), RibbonScale(16)));
    category->GetLargeImages().SetImageSize(CSize(RibbonScale(32), RibbonScale(32)));
    category->SetVisible(FALSE);
    // Last: the categories added after it go before it.
    m_pPrintPreviewCategory = category;
    AddCategory(category);

    CMFCRibbonPanel* print = category->AddPanel(ResourceText(17092).GetString());
    print->Add(new CMFCRibbonButton(58116, GetRibbonCommandText(58116).GetString(), 0, 0));

    CMFCRibbonPanel* options = category->AddPanel(u"Options");
    // The label has an empty caption and only a key tip. FALSE makes this a plain list without an
    // edit field.
    auto* style = new CMFCRibbonComboBox(35232, FALSE, 118, u"\nol", -1);
    style->SetDropDownHeight(300);
    style->m_bAlwaysDrawBorder = FALSE;
    options->Add(style);
    // The last argument is the large image's index; -1 means there is none, so the button keeps to
    // its small form.
    options->Add(new CMFCRibbonButton(35233, u"Print Style Setup\ns", 8, -1));
    options->Add(new CMFCRibbonButton(35234, u"Page Setup\ng", 9, -1));

    CMFCRibbonPanel* zoom = category->AddPanel(ResourceText(17093).GetString());
    zoom->Add(new CMFCRibbonButton(58117, GetRibbonCommandText(58117).GetString(), 1, 1));
    zoom->Add(new CMFCRibbonButton(58118, GetRibbonCommandText(58118).GetString(), 2, 2));
    // Wide enough for either text the button will show.
    const CString onePage = ResourceText(61505), twoPages = u"Two Pages";
    // The longer text is chosen by its number of characters, not by its measured width.
    zoom->Add(new CMFCRibbonButton(58113, (onePage.GetLength() > twoPages.GetLength() ? onePage : twoPages).GetString(),
                                   4, 4));

    CMFCRibbonPanel* preview = category->AddPanel(ResourceText(17094).GetString());
    preview->Add(new CMFCRibbonButton(58115, GetRibbonCommandText(58115).GetString(), 6, 6));
    preview->Add(new CMFCRibbonButton(58114, GetRibbonCommandText(58114).GetString(), 5, 5));
    preview->Add(new CMFCRibbonSeparator());
    preview->Add(new CMFCRibbonButton(58112, u"Close Print Preview", 7, 7));
    return category;
}

// Adds a category at each call, but a context has a single caption: if one exists it is renamed
// and recoloured, and its visibility is left alone. A context of 0 is refused because it marks a
// category that belongs to no context.
void CVLMFCRibbonBar::AddSearchCategory(UINT contextId, SIZE smallImage, SIZE largeImage)
{
    if (contextId == 0)
        AfxThrowInvalidArgException();
    CMFCRibbonCategory* category = AddCategory(u"Search\nse", 0, 0, smallImage, largeImage);
    if (!category)
        return;
    category->SetVisible(FALSE);
    if (CMFCRibbonContextCaption* caption = FindContextCaption(contextId)) {
        caption->SetText(u"Search Tools");
        caption->SetColor(kSearchContextColor);
    } else {
        // A new caption starts hidden like its category, and joins the list that RecalcLayout
        // walks.
        auto* made = new CVLMFCRibbonContextCaption(u"Search Tools", contextId, kSearchContextColor);
        made->SetParents(this, nullptr, nullptr);
        made->SetVisible(FALSE);
        m_arContextCaptions.emplace_back(made);
    }
    // The tab takes the same colour number as the caption, so the two match.
    category->SetTabColor(kSearchContextColor);
    category->SetContextID(contextId);
}

#include "ui/extensions/CVLMFCRibbonComboBox.h"

#include "featurepack/CMFCRibbonBar.h"
#include "framework/CWnd.h"
#include "platform/window/Display.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCRibbonRichEditCtrl.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNCREATE(CVLMFCRibbonComboBox, CMFCRibbonComboBox)

namespace {
// The framework's size of a resize grip at 96 DPI; the list's gripper is twice that.
constexpr int kResizeGripSize = 6;
} // namespace

CVLMFCRibbonComboBox::~CVLMFCRibbonComboBox() = default;

CMFCRibbonRichEditCtrl* CVLMFCRibbonComboBox::CreateEdit(DWORD style, CWnd* parent)
{
    auto* edit = new CVLMFCRibbonRichEditCtrl(*this);
    if (!edit->Create(style, CRect(0, 0, 0, 0), parent, m_nID)) {
        delete edit;
        return nullptr;
    }
    edit->m_bCreated = TRUE;
    m_bColorsSet = FALSE;
    return edit;
}

void CVLMFCRibbonComboBox::OnAfterChangeRect(HDC dc)
{
    CMFCRibbonComboBox::OnAfterChangeRect(dc);
    ColorEditOnce();
}

void CVLMFCRibbonComboBox::ColorEditOnce()
{
    auto* edit = dynamic_cast<CVLMFCRibbonRichEditCtrl*>(GetEditWnd());
    if (m_bColorsSet || !edit || !edit->m_bCreated)
        return;
    edit->ApplyColors(TRUE);
    m_bColorsSet = TRUE;
}

BOOL CVLMFCRibbonComboBox::StartEditing()
{
    if (!CMFCRibbonComboBox::StartEditing())
        return FALSE;
    // A window made just now has had no layout yet to colour it.
    ColorEditOnce();
    return TRUE;
}

void CVLMFCRibbonComboBox::OnSetFocus(BOOL on)
{
    if (on) {
        StartEditing();
        return;
    }
    CMFCRibbonRichEditCtrl* edit = GetEditWnd();
    if (!IsEditing() || !edit)
        return;
    HWND self = edit->GetSafeHwnd();
    HWND focus = ::GetFocus();
    HWND parent = ::GetParent(self);
    CMFCRibbonBar* ribbon = GetParentRibbonBar();
    if (focus && focus != self && ribbon) {
        HWND bar = ribbon->GetSafeHwnd();
        HWND frame = ribbon->GetParentFrame();
        if (parent == bar) {
            // Within the frame the ribbon keeps the keyboard; another application's window keeps it.
            if (focus != bar && frame && (focus == frame || ::IsChild(frame, focus)))
                ::SetFocus(bar);
        } else if (focus == parent || ::IsChild(parent, focus)) {
            ::SetFocus(parent);
        }
    }
    EndEditing(TRUE);
    ::InvalidateRect(self, nullptr, TRUE);
}

void CVLMFCRibbonComboBox::DropDownList()
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (!manager || !manager->m_bODS) {
        CMFCRibbonComboBox::DropDownList();
        return;
    }
    HWND window = GetParentWnd();
    if (m_bIsDisabled || !window)
        return;
    // The list of the last drop (hidden since) goes now, outside its own messages.
    m_pList = std::make_unique<CVLMFCDropDownListBox>();
    for (int i = 0; i < GetCount(); ++i)
        m_pList->AddString(GetItem(i).GetString());
    m_pList->SetCurSel(m_nCurSel);
    m_pList->SetMinWidth(m_rect.Width());
    m_pList->SetMaxHeight(RibbonScale(m_nDropDownHeight));
    m_pList->onClose = [this](int chosen) {
        m_bIsDroppedDown = FALSE;
        Redraw();
        if (chosen >= 0) {
            SelectItem(chosen);
            NotifyCommand();
        }
    };
    const int gripper = IsResizeDropDownList() ? 2 * RibbonScale(kResizeGripSize) : 0;
    m_pList->EnableVerticalResize(gripper);
    CPoint at(m_rectEdit.IsRectEmpty() ? m_rect.left : m_rectEdit.left, m_rect.bottom);
    ::ClientToScreen(window, &at);
    // No room below on the screen: the list opens upwards from the element's top, its gripper on top.
    CPoint top(at.x, m_rect.top);
    ::ClientToScreen(window, &top);
    MONITORINFO info{sizeof(info), {}, {}, 0};
    const int tallest = RibbonScale(m_nDropDownHeight) + gripper + 2;
    const BOOL upwards = GetMonitorInfoW(MonitorFromPoint(at, 2), &info) && at.y + tallest > info.rcWork.bottom &&
                         top.y - tallest >= info.rcWork.top;
    m_bIsDroppedDown = TRUE;
    if (!m_pList->Track(upwards ? top : at, CWnd::FromHandle(window), upwards))
        m_bIsDroppedDown = FALSE;
    Redraw();
}

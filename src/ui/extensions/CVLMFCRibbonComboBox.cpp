#include "ui/extensions/CVLMFCRibbonComboBox.h"

#include "framework/CWnd.h"
#include "platform/window/MessageCore.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNCREATE(CVLMFCRibbonComboBox, CMFCRibbonComboBox)

CVLMFCRibbonComboBox::~CVLMFCRibbonComboBox() = default;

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
    CPoint at(m_rectEdit.IsRectEmpty() ? m_rect.left : m_rectEdit.left, m_rect.bottom);
    ::ClientToScreen(window, &at);
    m_bIsDroppedDown = TRUE;
    if (!m_pList->Track(at, CWnd::FromHandle(window)))
        m_bIsDroppedDown = FALSE;
    Redraw();
}

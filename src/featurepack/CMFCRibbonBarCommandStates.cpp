// The ribbon's command states: what each element's command offers along the frame's route.
#include "featurepack/CMFCRibbonBar.h"

#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonEdit.h"
#include "featurepack/CMFCRibbonGallery.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "framework/CCmdUI.h"

#include <vector>

namespace {

void Collect(CMFCRibbonBaseElement* element, std::vector<CMFCRibbonBaseElement*>& elements)
{
    if (!element)
        return;
    elements.push_back(element);
    if (auto* group = dynamic_cast<CMFCRibbonButtonsGroup*>(element))
        for (int i = 0; i < group->GetCount(); ++i)
            Collect(group->GetButton(i), elements);
    if (auto* button = dynamic_cast<CMFCRibbonButton*>(element))
        for (int i = 0; i < button->GetSubItemCount(); ++i)
            Collect(button->GetSubItem(i), elements);
}

void Collect(CMFCRibbonCategory* category, std::vector<CMFCRibbonBaseElement*>& elements)
{
    if (!category)
        return;
    for (int p = 0; p < category->GetPanelCount(); ++p)
        for (int e = 0; e < category->GetPanel(p)->GetCount(); ++e)
            Collect(category->GetPanel(p)->GetElement(e), elements);
}

// Whether the element's state changed.
bool UpdateState(CMFCRibbonBaseElement& element, CCmdTarget& target)
{
    const UINT id = element.GetID();
    auto* button = dynamic_cast<CMFCRibbonButton*>(&element);
    if (id == 0 || id == UINT(-1) || !button || dynamic_cast<CMFCRibbonEdit*>(button) ||
        dynamic_cast<CMFCRibbonGallery*>(button))
        return false;
    const CommandOffer offer = QueryCommandOffer(target, id);
    // A button whose menu does the work needs no handler of its own.
    const BOOL enabled = button->HasMenu() ? offer.updateEnabled : offer.enabled;
    bool changed = false;
    if (element.IsDisabled() != !enabled) {
        element.SetDisabled(!enabled);
        changed = true;
    }
    if (offer.check >= 0 && element.IsChecked() != (offer.check != 0)) {
        element.SetChecked(offer.check != 0);
        changed = true;
    }
    return changed;
}

} // namespace

void CMFCRibbonBar::UpdateCommandStates(CCmdTarget& target)
{
    // Only what can be seen is asked: the shown tab's elements (the others are asked when their tab is
    // shown), the application menu, the quick access tool bar and the elements beside the tabs. Asking
    // every tab cost an idle program most of its time.
    std::vector<CMFCRibbonBaseElement*> elements;
    Collect(GetMainCategory(), elements);
    Collect(GetActiveCategory(), elements);
    for (int i = 0; i < m_QAToolbar.GetCount(); ++i)
        Collect(m_QAToolbar.GetButton(i), elements);
    for (const auto& element : m_arTabElements)
        Collect(element.get(), elements);
    bool changed = false;
    for (CMFCRibbonBaseElement* element : elements)
        changed |= UpdateState(*element, target);
    if (changed && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMFCRibbonBar::UpdateShownCommandStates()
{
    if (!m_hWnd || !TakesCommandStates())
        return;
    if (CWnd* frame = m_hParentFrame ? CWnd::FromHandlePermanent(m_hParentFrame) : nullptr)
        UpdateCommandStates(*frame);
}

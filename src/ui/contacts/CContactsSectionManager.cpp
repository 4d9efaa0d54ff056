/*
 * Holds one view object for the section's lifetime and gives it a window only when first
 * activated; later activations reuse that window and just apply the context again.
 */
#include "ui/contacts/CContactsSectionManager.h"

#include "items/CSearchItemsParams.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"

namespace {
constexpr UINT kContactsViewId = 712;
}

CContactsSectionManager::CContactsSectionManager() : CBaseSectionManager(section::kContacts) {}

CContactsSectionManager::~CContactsSectionManager()
{
    if (m_view.m_hWnd)
        m_view.DestroyWindow();
}

BOOL CContactsSectionManager::ActivateView(CWnd* canvas, CChangeActiveSectionParams*, int viewType)
{
    if (!m_view.m_hWnd) {
        // Mode, section and context are set before the window is created; 0 asks for no particular
        // mode.
        if (viewType != 0)
            m_view.SetViewMode(viewType);
        m_view.SetSection(m_nSection);
        m_context.ApplyTo(m_view);
        if (!CreateViewWindow(m_view, canvas, kContactsViewId))
            return FALSE;
        m_view.GetPresetSearch()->m_kind = searchkind::kContacts;
        m_view.GetPresetSearch()->LoadSearchFields(0);
    }
    m_context.ApplyTo(m_view);
    m_pActiveView = &m_view;
    return TRUE;
}

BOOL CContactsSectionManager::SetListViewType(int viewType)
{
    // Any other mode is refused and leaves the view unchanged.
    if (viewType != 5 && viewType != 6 && viewType != 7 && viewType != 10)
        return FALSE;
    return m_view.SetViewMode(viewType);
}

/*
 * Creates the section's one view window at the first activation, shows the same window at later
 * ones, and destroys it with the manager.
 */
#include "ui/tasks/CTasksSectionManager.h"

#include "items/CSearchItemsParams.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"

namespace {
constexpr UINT kTasksViewId = 712;
}

CTasksSectionManager::CTasksSectionManager() : CBaseSectionManager(section::kTasks) {}

CTasksSectionManager::~CTasksSectionManager()
{
    if (m_view.m_hWnd)
        m_view.DestroyWindow();
}

BOOL CTasksSectionManager::ActivateView(CWnd* canvas, CChangeActiveSectionParams*, int)
{
    if (!m_view.m_hWnd) {
        m_view.SetSection(m_nSection);
        m_context.ApplyTo(m_view);
        if (!CreateViewWindow(m_view, canvas, kTasksViewId))
            return FALSE;
        m_view.GetPresetSearch()->m_kind = searchkind::kTasks;
        m_view.GetPresetSearch()->LoadSearchFields(0);
    }
    // Runs at each activation, so a window kept from an earlier one takes the current context too.
    m_context.ApplyTo(m_view);
    m_pActiveView = &m_view;
    return TRUE;
}

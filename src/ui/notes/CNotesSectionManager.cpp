/*
 * Makes the notes view's window on the first activation and sets that view as the active one, with
 * the manager's context applied again on later activations.
 */
#include "ui/notes/CNotesSectionManager.h"

#include "items/CSearchItemsParams.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"

namespace {
constexpr UINT kNotesViewId = 712;
}

CNotesSectionManager::CNotesSectionManager() : CBaseSectionManager(section::kNotes) {}

CNotesSectionManager::~CNotesSectionManager()
{
    if (m_view.m_hWnd)
        m_view.DestroyWindow();
}

BOOL CNotesSectionManager::ActivateView(CWnd* canvas, CChangeActiveSectionParams*, int viewType)
{
    if (!m_view.m_hWnd) {
        // Set before the window exists, so the view is created with this type; 0 keeps the type it
        // already has.
        if (viewType != 0)
            m_view.SetViewType(viewType);
        m_view.SetSection(m_nSection);
        m_context.ApplyTo(m_view);
        if (!CreateViewWindow(m_view, canvas, kNotesViewId))
            return FALSE;
        m_view.GetPresetSearch()->m_kind = searchkind::kNotes;
        m_view.GetPresetSearch()->LoadSearchFields(0);
    }
    m_context.ApplyTo(m_view);
    m_pActiveView = &m_view;
    return TRUE;
}

BOOL CNotesSectionManager::SetListViewType(int viewType)
{
    // Stricter than the view, which counts an unknown type as 8: here 10 is refused and the look
    // stays.
    if (viewType != 8 && viewType != 9 && viewType != 12)
        return FALSE;
    return m_view.SetViewType(viewType);
}

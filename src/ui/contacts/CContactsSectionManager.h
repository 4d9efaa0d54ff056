// CContactsSectionManager: the manager of the contacts section (4): its one view, a CContactViewWnd,
// made on first activation with control id 712; the mode the canvas asks for switches its table.
#pragma once

#include "ui/contacts/CContactViewWnd.h"
#include "ui/contacts/LibraryExport.h"
#include "ui/views/CSectionManagers.h"

class QRVN_UICONTACTS_EXPORT CContactsSectionManager : public CBaseSectionManager {
public:
    CContactsSectionManager();
    ~CContactsSectionManager() override;

    BOOL ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType) override;
    BOOL SetListViewType(int viewType) override;
    CContactViewWnd& ContactView() { return m_view; }

private:
    CContactViewWnd m_view;
};

// CTasksSectionManager: the manager of the tasks section (6): its one view, a CTaskViewWnd, made on
// first activation with control id 712; the view's search starts from the stored search fields of the
// section.
#pragma once

#include "ui/tasks/CTaskViewWnd.h"
#include "ui/tasks/LibraryExport.h"
#include "ui/views/CSectionManagers.h"

class QRVN_UITASKS_EXPORT CTasksSectionManager : public CBaseSectionManager {
public:
    CTasksSectionManager();
    ~CTasksSectionManager() override;

    BOOL ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType) override;
    CTaskViewWnd& TaskView() { return m_view; }

private:
    CTaskViewWnd m_view;
};

// CNotesSectionManager: the manager of the notes section (5): its one view, a CNoteViewWnd, made on
// first activation with control id 712; the view type the canvas asks for switches the view's look.
#pragma once

#include "ui/notes/CNoteViewWnd.h"
#include "ui/notes/LibraryExport.h"
#include "ui/views/CSectionManagers.h"

class QRVN_UINOTES_EXPORT CNotesSectionManager : public CBaseSectionManager {
public:
    CNotesSectionManager();
    ~CNotesSectionManager() override;

    BOOL ActivateView(CWnd* canvas, CChangeActiveSectionParams* request, int viewType) override;
    BOOL SetListViewType(int viewType) override;
    CNoteViewWnd& NoteView() { return m_view; }

private:
    CNoteViewWnd m_view;
};

#include "app/CAppSectionManagers.h"

#include "ui/contacts/CContactsSectionManager.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/notes/CNotesSectionManager.h"
#include "ui/search/CListViewFactory.h"
#include "ui/tasks/CTasksSectionManager.h"

std::unique_ptr<CBaseSectionManager> CAppSectionManagers::MakeSectionManager(int section) const
{
    if (section == section::kNotes)
        return std::make_unique<CNotesSectionManager>();
    if (section == section::kContacts)
        return std::make_unique<CContactsSectionManager>();
    if (section == section::kTasks)
        return std::make_unique<CTasksSectionManager>();
    return nullptr;
}

std::unique_ptr<CBaseViewWnd> CAppSectionManagers::MakeListView(int viewKind) const
{
    return CListViewFactory::MakeListView(viewKind);
}

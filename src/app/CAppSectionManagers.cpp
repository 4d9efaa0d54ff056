/*
 * Chooses the manager or view object for a section or view number and hands its ownership to the
 * caller. The contacts and notes kinds each share one window class, which is told the wanted look
 * before it is returned. View numbers that are not contacts, notes or tasks go on to the list view
 * factory.
 */
#include "app/CAppSectionManagers.h"

#include "ui/contacts/CContactViewWnd.h"
#include "ui/contacts/CContactsSectionManager.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/notes/CNoteViewWnd.h"
#include "ui/notes/CNotesSectionManager.h"
#include "ui/search/CListViewFactory.h"
#include "ui/tasks/CTaskViewWnd.h"
#include "ui/tasks/CTasksSectionManager.h"

std::unique_ptr<CBaseSectionManager> CAppSectionManagers::MakeSectionManager(int section) const
{
    if (section == section::kNotes)
        return std::make_unique<CNotesSectionManager>();
    if (section == section::kContacts)
        return std::make_unique<CContactsSectionManager>();
    if (section == section::kTasks)
        return std::make_unique<CTasksSectionManager>();
    // Null for each section number other than the three above, so callers must check the result.
    return nullptr;
}

std::unique_ptr<CBaseViewWnd> CAppSectionManagers::MakeListView(int viewKind) const
{
    return CListViewFactory::MakeListView(viewKind);
}

std::unique_ptr<CBaseViewWnd> CAppSectionManagers::MakeSectionView(int viewType) const
{
    switch (viewType) {
    // Four looks of one window: kContactPhone, for instance, gives a CContactViewWnd set to
    // kContactPhone.
    case viewkind::kContactCards: case viewkind::kContactSimple: case viewkind::kContactPhone:
    case viewkind::kContactList: {
        auto view = std::make_unique<CContactViewWnd>();
        view->SetViewMode(viewType);
        return view;
    }
    case viewkind::kNoteSnippets: case viewkind::kNoteSimpleList: case viewkind::kNoteDetailedList: {
        auto view = std::make_unique<CNoteViewWnd>();
        view->SetViewType(viewType);
        return view;
    }
    case viewkind::kTasks: return std::make_unique<CTaskViewWnd>();
    default: return MakeListView(viewType);
    }
}

// ISectionManagerMaker: what the canvas needs of the libraries above the view framework for the list
// sections: the contacts and notes modules' own section managers. Without a maker, or for a section
// it does not make, the framework's plain list stands in.
#pragma once

#include "ui/views/CSectionManagers.h"

#include <memory>

class QRVN_UIVIEWS_EXPORT ISectionManagerMaker {
public:
    virtual ~ISectionManagerMaker() = default;
    // A new manager of the section (4 contacts, 5 notes, 6 tasks), its view not yet made; null: the plain one.
    virtual std::unique_ptr<CBaseSectionManager> MakeSectionManager(int section) const = 0;
    // A new list view of the kind (14 the deleted items, 11 the event list) for a folder the folders
    // section opens, its window not yet made; null: the plain list.
    virtual std::unique_ptr<CBaseViewWnd> MakeListView(int viewKind) const { return nullptr; }
    // A new view of the type (5..10, 12 and 13 the contacts, notes and task views; 11 and 14 the
    // lists above) for the folders section, its window not yet made; null: the framework's plain view.
    virtual std::unique_ptr<CBaseViewWnd> MakeSectionView(int viewType) const { return MakeListView(viewType); }
};

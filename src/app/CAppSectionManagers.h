// CAppSectionManagers: the program's maker of the list sections' own managers for the canvas: the
// notes, contacts and tasks modules' sections, and for the folders section the searching library's
// list views and the contacts, notes and task views.
#pragma once

#include "ui/views/ISectionManagerMaker.h"

class CAppSectionManagers : public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int section) const override;
    std::unique_ptr<CBaseViewWnd> MakeListView(int viewKind) const override;
    // The contacts, notes and task views of a folder the folders section opens, in the type's look.
    std::unique_ptr<CBaseViewWnd> MakeSectionView(int viewType) const override;
};

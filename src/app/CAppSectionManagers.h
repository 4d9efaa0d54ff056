// CAppSectionManagers: the program's maker of the list sections' own managers for the canvas: the
// notes, contacts and tasks modules' sections, and the searching library's list views for the folders
// section.
#pragma once

#include "ui/views/ISectionManagerMaker.h"

class CAppSectionManagers : public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int section) const override;
    std::unique_ptr<CBaseViewWnd> MakeListView(int viewKind) const override;
};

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
};

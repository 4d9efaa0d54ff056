// CChangeActiveSectionParams: how a section switch opens its view. The main window builds one for
// every switch it starts (the back and forward commands pass record-history 0) and hands it through
// the view canvas to the section manager that opens the view.
#pragma once

#include "items/CFolderInfoEx.h"
#include "platform/base/Containers.h"
#include "platform/dates/COleDateTime.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CChangeActiveSectionParams {
public:
    // Records the history, opens the view, today's date, no folders.
    CChangeActiveSectionParams();
    CChangeActiveSectionParams(const CChangeActiveSectionParams&) = default;
    CChangeActiveSectionParams& operator=(const CChangeActiveSectionParams&) = default;
    virtual ~CChangeActiveSectionParams();

    // Non-zero: the view that is left first records its place in the back history.
    int m_recordHistory = 1;
    // Passed on to the set-up of the new view (0: reload it at m_date).
    int m_openFlag = 1;
    int m_reserved = 0;
    // The date a new calendar view shows; null (status 2) means today.
    COleDateTime m_date;
    CArray<CFolderInfoEx> m_folders;
};

// CDbEnumItemsReportParams: the request of a report enumeration (list views, the deleted-items
// view, printing): the folders to enumerate, group by group, and the period. The database manager
// sets the current group to each entry's index in turn while it enumerates, so the readers know
// which entry they work on. The period's ends default to the program's bounds of an open range.
#pragma once

#include "items/CFolderInfoEx.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"

class CDbEnumItemsReportParams {
public:
    // Values 0, mask 255, the open range 1601-01-01 to 4001-01-01, no folders, no current group.
    CDbEnumItemsReportParams();
    CDbEnumItemsReportParams(const CDbEnumItemsReportParams&) = default;
    CDbEnumItemsReportParams& operator=(const CDbEnumItemsReportParams&) = default;
    virtual ~CDbEnumItemsReportParams();

    // The folder entry being enumerated; null when none is current.
    const CFolderInfoEx* GetCurrentFolder() const;

    int m_values[5] = {};
    int m_mask = 255;
    int m_value6 = 0;
    COleDateTime m_rangeStart;
    COleDateTime m_rangeEnd;
    int m_value7 = 0;
    CArray<CFolderInfoEx> m_folders;
    int m_currentIndex = -1;
};

// The request of the task reports.
class CDbEnumTasksReportParams : public CDbEnumItemsReportParams {
public:
    ~CDbEnumTasksReportParams() override;
};

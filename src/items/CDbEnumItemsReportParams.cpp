/*
 * Starts a report request with the bounds of an open range and looks up the folder entry that
 * m_currentIndex selects.
 */
#include "items/CDbEnumItemsReportParams.h"

#include "items/ItemDates.h"

CDbEnumItemsReportParams::CDbEnumItemsReportParams()
    : m_rangeStart(itemdates::RangeStart()), m_rangeEnd(itemdates::RangeEnd())
{
}

CDbEnumItemsReportParams::~CDbEnumItemsReportParams() = default;

const CFolderInfoEx* CDbEnumItemsReportParams::GetCurrentFolder() const
{
    // The initial index -1 and an index equal to the list's size both give null.
    if (m_currentIndex < 0 || m_currentIndex >= m_folders.GetSize())
        return nullptr;
    return &m_folders[m_currentIndex];
}

CDbEnumTasksReportParams::~CDbEnumTasksReportParams() = default;

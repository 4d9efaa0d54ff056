#include "CDbEnumItemsReportParams.h"

CDbEnumItemsReportParams::CDbEnumItemsReportParams()
    : m_rangeStart(1601, 1, 1, 0, 0, 0), m_rangeEnd(4001, 1, 1, 0, 0, 0)
{
}

CDbEnumItemsReportParams::~CDbEnumItemsReportParams() = default;

const CFolderInfoEx* CDbEnumItemsReportParams::GetCurrentFolder() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_folders.GetSize())
        return nullptr;
    return &m_folders[m_currentIndex];
}

CDbEnumTasksReportParams::~CDbEnumTasksReportParams() = default;

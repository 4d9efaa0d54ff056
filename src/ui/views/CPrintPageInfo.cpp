/*
 * Keeps the range and position values of one printed page, together with the objects placed on it
 * and their rectangles.
 */
#include "ui/views/CPrintPageInfo.h"

CPrintPageInfo::CPrintPageInfo()
{
    m_dtFirst = COleDateTime(0.0);
    m_dtLast = COleDateTime(0.0);
}

CPrintPageInfo::CPrintPageInfo(const CPrintPageInfo& other)
{
    CopyValues(other);
}

CPrintPageInfo& CPrintPageInfo::operator=(const CPrintPageInfo& other)
{
    if (this != &other)
        CopyValues(other);
    return *this;
}

CPrintPageInfo::~CPrintPageInfo() = default;

// Leaves out the placed objects, which have a single owner: a new copy starts without them, an
// assigned one keeps its own.
void CPrintPageInfo::CopyValues(const CPrintPageInfo& other)
{
    m_dtFirst = other.m_dtFirst;
    m_dtLast = other.m_dtLast;
    m_nPart = other.m_nPart;
    m_nFirstRow = other.m_nFirstRow;
    m_nEndRow = other.m_nEndRow;
    m_nStartCode = other.m_nStartCode;
    m_nStartPos = other.m_nStartPos;
    m_nEndCode = other.m_nEndCode;
    m_nEndPos = other.m_nEndPos;
    m_nExtra = other.m_nExtra;
}

// Both lists grow together, so an object and its rectangle share an index.
void CPrintPageInfo::AddObject(std::unique_ptr<CBaseObj> item, const RECT& placed)
{
    m_objects.push_back(std::move(item));
    m_objectRects.push_back(placed);
}

void CPrintPageInfo::RemoveAllObjects()
{
    m_objects.clear();
    m_objectRects.clear();
}

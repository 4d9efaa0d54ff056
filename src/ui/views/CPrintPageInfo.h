// CPrintPageInfo: one laid-out page of a print job. The paginating print window fills it during the
// page count's dry run and reads it back when the page is drawn: the days the page shows, which part
// of a split period it is, where it starts and stops in the window's rows and items (the continuation
// values, -1 for none), and the overflow items the page places with their rectangles. Copies carry
// everything but the overflow items.
#pragma once

#include "items/CBaseObj.h"
#include "platform/dates/COleDateTime.h"
#include "ui/views/LibraryExport.h"

#include <memory>
#include <vector>

class QRVN_UIVIEWS_EXPORT CPrintPageInfo {
public:
    CPrintPageInfo();
    CPrintPageInfo(const CPrintPageInfo& other);
    CPrintPageInfo& operator=(const CPrintPageInfo& other);
    CPrintPageInfo(CPrintPageInfo&&) = default;
    CPrintPageInfo& operator=(CPrintPageInfo&&) = default;
    ~CPrintPageInfo();

    // The overflow items of the page (the page owns them) and the rectangles they were placed in.
    void AddObject(std::unique_ptr<CBaseObj> item, const RECT& placed);
    void RemoveAllObjects();
    int GetObjectCount() const { return int(m_objects.size()); }
    CBaseObj* GetObject(int index) const { return m_objects[size_t(index)].get(); }
    const RECT& GetObjectRect(int index) const { return m_objectRects[size_t(index)]; }

    COleDateTime m_dtFirst;
    COleDateTime m_dtLast;
    int m_nPart = 0;       // 0 and 1 grid or list page (1: the first of a split period), 3 overflow page
    int m_nFirstRow = 0;   // the page's first row or object
    int m_nEndRow = -1;    // the row or object after the page's last, -1 for all
    int m_nStartCode = 0;  // how the page resumes what the previous one left (the style's code)
    int m_nStartPos = -1;  // the character of the notes the page resumes at, -1 before the notes
    int m_nEndCode = 0;    // why the page stopped, 0 for none
    int m_nEndPos = -1;    // the character of the notes the page stopped at
    int m_nExtra = -1;     // a value of the style's own

private:
    void CopyValues(const CPrintPageInfo& other);
    std::vector<std::unique_ptr<CBaseObj>> m_objects;
    std::vector<RECT> m_objectRects;
};

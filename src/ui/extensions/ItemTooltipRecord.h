// ItemTooltipRecord: what the item tooltip shows of one item, copied from the table's visual item: its
// kind and flags, dates, reminders, texts and the rectangle it was found in.
#pragma once

#include "framework/Geometry.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "ui/extensions/LibraryExport.h"

#include <vector>

class CBaseVisualItem;

struct QRVN_UIEXTENSIONS_EXPORT ItemTooltipRecord {
    HWND table = nullptr;
    int toolIndex = -1;
    int kind = 0;      // 3 event, 4 contact, 5 note, 6 task
    DWORD flags = 0;   // the visual item's flags
    int itemId = 0;
    int folderId = 0;
    UINT categoryId = 0;
    COLORREF categoryColor = 0xFFFFFFFF;
    bool folderColoring = false;
    bool allDay = false;
    COleDateTime start, end;
    std::vector<COleDateTimeSpan> reminderOffsets; // events
    COleDateTime reminderTime;                      // tasks
    CString title, location, notes, categories;
    int status = 0;
    bool recurring = false;
    bool overdue = false;
    int titleHeight = 0, notesHeight = 0;
    CRect toolRect;

    bool HasReminder() const;
    bool HasStart() const;
    bool HasDue() const;
    bool IsSameTool(const ItemTooltipRecord& other) const
    {
        return table == other.table && toolRect == other.toolRect && itemId == other.itemId;
    }
    // Fills the record from the visual item (drawn calendar items carry dates, texts and reminders; a
    // plain row gives its name and date).
    void TakeVisualItem(const CBaseVisualItem& item);
};

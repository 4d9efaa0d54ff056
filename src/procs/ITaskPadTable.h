// ITaskPadTable: what the task pad's reader needs of the pad's table: its columns and sorting columns
// (IVisualItemTable), the user it shows tasks for, and a place for each row. The pad's table implements
// it; the reader never sees the table itself.
#pragma once

#include "items/views/IVisualItemTable.h"
#include "platform/base/CStringT.h"
#include "procs/LibraryExport.h"

class CBaseVisualItem;

class QRVN_PROCS_EXPORT ITaskPadTable : public IVisualItemTable {
public:
    virtual CString GetUserName() const = 0;
    // Takes ownership of the row; false when the table cannot take it (the row is deleted then).
    virtual bool AddVisualItem(CBaseVisualItem* item) = 0;
};

// IReportTable: what the report and card readers need of the table they fill: its shown and sorting
// columns (IVisualItemTable), the user name of the view that owns it, a statement tail it may want,
// whether it lists notes in several lines, and a place for each row. The report tables implement it;
// the readers never see the table itself.
#pragma once

#include "items/views/IVisualItemTable.h"
#include "items/views/LibraryExport.h"
#include "platform/base/CStringT.h"

class CBaseVisualItem;

class QRVN_ITEMVIEWS_EXPORT IReportTable : public IVisualItemTable {
public:
    // The database user the owning view was bound to; empty without an owner.
    virtual CString GetOwnerUserName() const = 0;
    // A text the reader appends to its statement after the closing parenthesis; the table may add
    // field ids to the list. firstPaint is set while the request's first-paint count is not 0. The
    // report and card tables of the program want none.
    virtual CString GetItemFieldText(CUIntArray& /*fieldIds*/, bool /*firstPaint*/) { return CString(); }
    // Note tables: whether the rows show several lines of the text (the reader then selects 1023
    // characters of it instead of 255).
    virtual bool ShowsMultiLineNotes() const { return false; }
    // Takes ownership of the row; false when the table cannot take it (the row is deleted then).
    virtual bool AddVisualItem(CBaseVisualItem* item) = 0;
};

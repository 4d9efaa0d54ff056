// The marks the item commands put on the rows they collected: dealt with already (another row of the
// same item took it along) or refused before loading. They reuse the visual state bits a collected row
// copy has no other use for.
#pragma once

#include "items/views/CBaseVisualItem.h"
#include "ui/tables/CVisualItemArray.h"

namespace tablerow {
constexpr DWORD kHandled = visualstate::kNotPlaced;
constexpr DWORD kRefused = visualstate::kRemove;

// The rows after from that show the same item are dealt with.
inline void MarkSeriesRowsHandled(CVisualItemList& rows, int from, int uid)
{
    for (int i = from + 1; i < rows.GetSize(); ++i)
        if (rows.GetAt(i)->m_uid == uid)
            rows.GetAt(i)->m_state |= kHandled;
}
} // namespace tablerow

// EnumerateItemRows: the row loop of the item enumerations. It opens the procedure with the parameters
// and the declared columns, hands each row's item (made by makeItem from the current row) to the
// request's callback with the request's contexts and the notes mode, and frees it after the call.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "db/CSQLDataGetter.h"
#include "db/CSQLDataSetter.h"
#include "db/DbCallFrame.h"
#include "items/CDbEnumItemsParams.h"
#include "platform/dates/TimeZones.h"

#include <memory>

// Hands the rows of an executed statement, one item each, to the request's callback.
template <class MakeItem>
void HandOverItemRows(CDbRowSet& rows, CDbEnumItemsParams& request, int notesMode, MakeItem makeItem)
{
    CDbEnumItemResultData result;
    result.m_context1 = request.m_context1;
    result.m_context2 = request.m_context2;
    result.m_notesMode = notesMode;
    // Every row's times are turned into the computer's zone: the zone is looked up once for the read.
    const platform::LocalZoneHold localZone;
    while (rows.Next(QDB_SITE)) {
        auto item = makeItem();
        result.m_item = item.get();
        request.m_callback(&result);
        result.m_item = nullptr;
    }
}

template <class MakeItem>
void EnumerateItemRows(CDbDataBase* db, CDbTransaction* tr, CDbEnumItemsParams& request, const char* procedure,
                       CSQLDataSetter& parameters, CSQLDataGetter& row, int notesMode, MakeItem makeItem)
{
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, procedure, &parameters), &parameters, row, QDB_SITE);
    HandOverItemRows(rows, request, notesMode, makeItem);
    rows.Drop(QDB_SITE);
}

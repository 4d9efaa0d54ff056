// The smallest manager over the base: the item writers are a derived manager's business, so they do
// nothing here. Tests derive from it to reach the base's protected parts.
#pragma once

#include "dbman/CDbManagerBase.h"

class BareManager : public CDbManagerBase {
public:
    HRESULT PrepareItemForSave(CBaseObj&, int, int) override { return 0; }
    HRESULT InsertContact(CDbTransaction*, CContactObj*) override { return 0; }
    HRESULT UpdateEvent(CDbTransaction*, CEventObj*, const COleDateTime*) override { return 0; }
    HRESULT InsertNote(CDbTransaction*, CNoteObj*) override { return 0; }
    HRESULT InsertTask(CDbTransaction*, CTaskObj*) override { return 0; }
};

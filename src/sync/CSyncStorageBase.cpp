/*
 * Answers QRVN_E_NOT_IMPLEMENTED for operations a side has to override before they can be used; no
 * argument is touched, so CheckForChanges leaves the caller's preset flag standing.
 */
#include "core/log/ResultCodesProgram.h"
#include "sync/CSyncStorageBase.h"


HRESULT CSyncStorageBase::CheckForChanges(int, int&) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CSyncStorageBase::SaveDeviceData(int) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CSyncStorageBase::UpdateSyncInfo(int) { return QRVN_E_NOT_IMPLEMENTED; }

HRESULT CSyncStorageBase::LoadRecordItem(CDbDataBase*, CDbTransaction*, const CString&, int, CSyncObj&)
{
    return QRVN_E_NOT_IMPLEMENTED;
}

HRESULT CSyncStorageBase::ReloadRecord(CSyncObj&, int, int&) { return QRVN_E_NOT_IMPLEMENTED; }

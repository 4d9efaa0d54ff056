#include "DbOperationBoundary.h"

#include "CDbStatus.h"
#include "CLogMan.h"
#include "Exceptions.h"
#include "ResultCodes.h"

#include <new>

HRESULT RunDbOperation(const std::function<HRESULT()>& body, const char* sourceFile, int sourceLine)
{
    HRESULT hr = S_OK;
    try {
        return body();
    } catch (CDbStatus* status) {
        hr = status->GetCode();
        status->CheckAndLog(nullptr);
        delete status;
    } catch (CMemoryException* e) {
        e->Delete();
        hr = QRVN_E_OUT_OF_MEMORY;
    } catch (const std::bad_alloc&) {
        hr = QRVN_E_OUT_OF_MEMORY;
    } catch (CException* e) {
        e->Delete();
        hr = QRVN_E_UNEXPECTED_EXCEPTION;
    } catch (...) {
        hr = QRVN_E_UNEXPECTED_EXCEPTION;
    }
    return GetAppLog()->LogError(hr, CString(), CString(), 3, sourceFile, sourceLine);
}

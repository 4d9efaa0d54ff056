/*
 * Reads one settings record and runs the caller's parser over its bytes, so that parsers may throw
 * while callers see only result codes.
 */
#include "legacy/SharedFiles/SettingsLoad.h"

#include "core/log/ResultCodesLegacy.h"
#include "legacy/SharedFiles/CDbManager.h"
#include "legacy/SharedFiles/CLogMan.h"
#include "legacy/SharedFiles/LegacyResults.h"
#include "platform/base/Exceptions.h"

namespace pvra {

HRESULT LoadSettingsRecord(CDbManager& manager, DWORD id, bool& empty, const std::function<void(CByteStream&)>& parse)
{
    empty = false;
    std::vector<BYTE> image;
    HRESULT hr = manager.ReadFixed(id, image);
    if (hr != 0 && hr != QRVN_E_LEGACY_RECORD_EMPTY)
        return hr;
    // No content counts as success: empty is set and the parser is not called.
    if (image.empty()) {
        empty = true;
        return 0;
    }
    try {
        CByteStream stream;
        stream.Attach(image.data(), image.size());
        parse(stream);
    } catch (CMemoryException* e) {
        // The memory case must be caught before its base class CException, or it would be reported
        // as bad format.
        e->Delete();
        return PV_LOG_CODE(E_OUTOFMEMORY);
    } catch (CException* e) {
        e->Delete();
        return PV_LOG_CODE(QRVN_E_LEGACY_BAD_FORMAT);
    }
    return 0;
}

} // namespace pvra

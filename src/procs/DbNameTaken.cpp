/*
 * Runs a statement and translates the refusals that mean a taken name into one common error.
 * TakenCodes makes the connection tolerate those codes while the call runs, and the same list then
 * decides whether a caught status is translated or passed on.
 */
#include "procs/DbNameTaken.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"

#include <vector>

namespace {

// Keeps the connection quiet about the codes for the length of a call, and says whether a code is one
// of them.
class TakenCodes {
public:
    TakenCodes(CDbDataBase& db, std::initializer_list<HRESULT> codes) : m_db(db), m_codes(codes)
    {
        for (const HRESULT code : m_codes)
            m_db.TolerateCode(code);
    }
    // Runs on return, on rethrow and after a translated failure alike, so the tolerance does not
    // outlast the call.
    ~TakenCodes()
    {
        for (const HRESULT code : m_codes)
            m_db.UntolerateCode(code);
    }
    TakenCodes(const TakenCodes&) = delete;
    TakenCodes& operator=(const TakenCodes&) = delete;

    bool Contains(HRESULT code) const
    {
        for (const HRESULT taken : m_codes)
            if (taken == code)
                return true;
        return false;
    }

private:
    CDbDataBase& m_db;
    std::vector<HRESULT> m_codes;
};

} // namespace

void RunRefusingTakenName(CDbDataBase* db, std::initializer_list<HRESULT> takenCodes, bool tolerateInThrown,
                          const std::function<void()>& call, DbCallSite site)
{
    CString engineText;
    {
        TakenCodes quiet(*db, takenCodes);
        try {
            call();
            return;
        } catch (CDbStatus* status) {
            // The bare throw passes on the same status pointer, so it must not be deleted on this
            // path.
            if (!quiet.Contains(status->GetCode()))
                throw;
            // The text is copied out first, because the status is deleted before the log entry is
            // written.
            engineText = status->GetErrorText();
            delete status;
        }
    }
    GetAppLog()->LogError(QRVN_E_NAME_EXISTS, CString(), engineText, 3, site.file, site.line);
    throw tolerateInThrown ? new CDbStatus(QRVN_E_NAME_EXISTS, true) : new CDbStatus(QRVN_E_NAME_EXISTS);
}

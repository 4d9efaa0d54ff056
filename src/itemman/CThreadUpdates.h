// CThreadUpdates: the automatic update check, run once a start on a worker thread ('U'). It sends the
// version-check request through the request it was given (the online services' RequestLatestVersion:
// the item manager sits beside the online services and reaches them only through this function), reads
// the answer itself, and when it names a newer version than the running program posts WM_APP (4, the
// record's notify value) to its result window, which fetches the record through the item manager.
#pragma once

#include "core/log/UpdateCheckInfo.h"
#include "core/windowing/CThreadBase.h"
#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

#include <functional>

// The message's wParam that tells of a newer version.
inline constexpr WPARAM kNewerVersionNotice = 4;

class QRVN_ITEMMAN_EXPORT CThreadUpdates : public CThreadBase {
public:
    using Request = std::function<int(UpdateCheckInfo&)>;

    CThreadUpdates();

    void SetResultWindow(HWND window) { m_resultWindow = window; }
    void SetRequest(Request request) { m_request = std::move(request); }
    // The record of the last check; read only after the result message (the thread has finished
    // writing it by then) or after the thread has ended.
    const UpdateCheckInfo& GetInfo() const { return m_info; }
    const CString& GetLastErrorText() const { return m_lastErrorText; }

protected:
    // 0, or the request's non-zero status.
    HRESULT DoWork() override;

private:
    HRESULT CheckForNewerVersion();

    UpdateCheckInfo m_info;
    CString m_lastErrorText;
    HWND m_resultWindow = nullptr;
    Request m_request;
};

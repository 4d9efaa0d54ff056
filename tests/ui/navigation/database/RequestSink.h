// A window that keeps the requests (WM_APP) the navigation trees post to the main window.
#pragma once

#include "framework/CWnd.h"

#include <utility>
#include <vector>

namespace navigationtest {

using Requests = std::vector<std::pair<WPARAM, LPARAM>>;

class CRequestSink : public CWnd {
public:
    Requests requests;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP)
            requests.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

} // namespace navigationtest

// A top-level window on the display-less backend that holds a table under test and records the
// commands and notifications the table sends it.
#pragma once

#include "framework/CWnd.h"

#include <vector>

namespace tabletest {

class CTableHost {
public:
    CTableHost(int x = 100, int y = 100, int width = 640, int height = 400);
    ~CTableHost();
    CTableHost(const CTableHost&) = delete;
    CTableHost& operator=(const CTableHost&) = delete;

    CWnd* Wnd() { return &m_wnd; }
    HWND Hwnd() const { return m_wnd.m_hWnd; }
    // WM_COMMAND ids and WM_NOTIFY codes in the order they came.
    static std::vector<UINT>& Commands();
    static std::vector<int>& Notifications();

private:
    CWnd m_wnd;
};

} // namespace tabletest

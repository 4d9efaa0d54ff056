// CNotifyRecorder: a visible top-level window that holds controls under test and records, in order,
// what they tell it: WM_COMMAND codes, WM_NOTIFY codes and WM_HSCROLL / WM_VSCROLL codes with their
// positions, each with the sender's id. A test may answer WM_NOTIFY (a veto) through Answer.
#pragma once

#include "framework/ControlMessages.h"

#include <functional>
#include <string>
#include <vector>

namespace controlstest {

struct Heard {
    UINT message; // WM_COMMAND, WM_NOTIFY, WM_HSCROLL or WM_VSCROLL
    int id;       // the sender's control id
    int code;
    int pos = 0;  // scroll messages: the high word of wParam
    bool operator==(const Heard& o) const = default;
};
std::string DescribeHeard(const std::vector<Heard>& heard);

class CNotifyRecorder {
public:
    CNotifyRecorder(int width = 400, int height = 300);
    ~CNotifyRecorder();
    CNotifyRecorder(const CNotifyRecorder&) = delete;
    CNotifyRecorder& operator=(const CNotifyRecorder&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    HWND Add(LPCWSTR className, LPCWSTR text, DWORD style, int id, RECT r);
    std::vector<Heard>& Received();
    // The answer to a WM_NOTIFY (0 without one).
    std::function<LRESULT(NMHDR*)>& Answer();

private:
    HWND m_hwnd = nullptr;
};

} // namespace controlstest

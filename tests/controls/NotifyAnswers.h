// NotifyAnswers: lets a test's parent window answer WM_NOTIFY (a veto, a refusal, custom-draw
// colours) while the parent still records every notification in order.
#pragma once

#include "controls/ControlStyles.h"

#include <functional>

namespace controlstest {

class CNotifyAnswers {
public:
    using Answer = std::function<LRESULT(NMHDR* header)>;
    CNotifyAnswers(HWND parent, Answer answer);
    ~CNotifyAnswers();
    CNotifyAnswers(const CNotifyAnswers&) = delete;
    CNotifyAnswers& operator=(const CNotifyAnswers&) = delete;

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_parent;
    WNDPROC m_base;
    Answer m_answer;
};

} // namespace controlstest

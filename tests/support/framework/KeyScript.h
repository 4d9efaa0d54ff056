// KeyScript: keys typed into a running message loop, one at a time, as translated backend keys arrive:
// each key is posted to the window that has the focus when the loop has emptied its queue (a modal
// loop's WM_KICKIDLE, a menu's WM_ENTERIDLE), with its modifier keys held while it is handled. Checks
// between the keys run at their place in the script.
#pragma once

#include "framework/ControlMessages.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

namespace testsupport {

class CKeyScript {
public:
    // A key press (WM_KEYDOWN, WM_SYSKEYDOWN) or a typed character (WM_CHAR, WM_SYSCHAR).
    CKeyScript& Key(UINT message, WPARAM key, std::initializer_list<int> held = {})
    {
        m_steps.push_back(Step{message, key, std::vector<int>(held), nullptr, nullptr, nullptr});
        return *this;
    }
    CKeyScript& Press(int virtualKey, std::initializer_list<int> held = {})
    {
        bool alt = false;
        for (int k : held)
            alt = alt || k == VK_MENU;
        return Key(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(virtualKey), held);
    }
    CKeyScript& Type(const char16_t* text)
    {
        for (const char16_t* c = text; *c; ++c)
            Key(WM_CHAR, WPARAM(*c));
        return *this;
    }
    CKeyScript& Check(std::function<void()> check)
    {
        m_steps.push_back(Step{0, 0, {}, std::move(check), nullptr, nullptr});
        return *this;
    }
    // Waits (at each idle time) until the condition holds, for what comes after a delay.
    CKeyScript& WaitFor(std::function<bool()> condition)
    {
        m_steps.push_back(Step{0, 0, {}, nullptr, std::move(condition), nullptr});
        return *this;
    }
    // Does something that brings input of its own (pointer events), then waits for the next idle time.
    CKeyScript& Act(std::function<void()> action)
    {
        m_steps.push_back(Step{0, 0, {}, nullptr, nullptr, std::move(action)});
        return *this;
    }
    // Runs the checks up to the next key and posts it; false when the script is done.
    bool Next()
    {
        BYTE state[256] = {};
        SetKeyboardState(state);
        while (!m_steps.empty()) {
            if (m_steps.front().condition && !m_steps.front().condition())
                return true;
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            if (step.condition)
                continue;
            if (step.action) {
                step.action();
                return true;
            }
            if (step.check) {
                step.check();
                continue;
            }
            for (int k : step.held)
                state[k] = 0x80;
            SetKeyboardState(state);
            LPARAM lParam = (step.message == WM_SYSKEYDOWN || step.message == WM_SYSCHAR) ? KF_ALTDOWN_LPARAM : 0;
            PostMessageW(GetFocus(), step.message, step.key, lParam);
            return true;
        }
        return false;
    }
    bool Done() const { return m_steps.empty(); }

private:
    struct Step {
        UINT message;
        WPARAM key;
        std::vector<int> held;
        std::function<void()> check;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::deque<Step> m_steps;
};

// A dialog (or any window with a modal loop) driven by its script while the loop waits for input.
template <class Dialog>
class CScriptedDialog : public Dialog {
public:
    using Dialog::Dialog;
    CKeyScript script;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KICKIDLE) {
            script.Next();
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }
};

} // namespace testsupport

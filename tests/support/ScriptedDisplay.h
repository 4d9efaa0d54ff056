// CScriptedDisplay: a display backend of a test that hands over one scripted step (an input event, or
// a look at a window followed by one) each time a message loop looks at its queue, as a real display
// delivers events while the program's loops run. Loops of their own (a drag, a held caption button)
// wait for their next event, so every step should hand over one. Installs itself for its lifetime.
#pragma once

#include "platform/window/InputRouting.h"
#include "platform/window/WindowBackend.h"

#include <deque>
#include <functional>

namespace testsupport {

class CScriptedDisplay : public IWindowBackend {
public:
    CScriptedDisplay() : m_previous(SetWindowBackend(this)) {}
    ~CScriptedDisplay() override { SetWindowBackend(m_previous); }
    CScriptedDisplay(const CScriptedDisplay&) = delete;
    CScriptedDisplay& operator=(const CScriptedDisplay&) = delete;

    void PumpPendingEvents() override
    {
        if (m_steps.empty())
            return;
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
    }
    void Add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    // A pointer event (button 0: the left one).
    void Add(PointerEvent::Kind kind, POINT point, DWORD time = 0)
    {
        Add([=] { RouteInputEvent(PointerEvent{kind, 0, point, time, 0}); });
    }

private:
    IWindowBackend* m_previous;
    std::deque<std::function<void()>> m_steps;
};

} // namespace testsupport

// CGtkHotKeys: the program's hot keys grabbed on the X root window. A key is grabbed once for each
// combination of Num Lock and Caps Lock, so it works whichever of them is on; a grab another program
// holds makes the registration fail. Presses on the root become DeliverHotKey.
#pragma once

#include "platform/window/HotKeys.h"

#include <cstdint>

class CGtkHotKeys : public IHotKeyGrabber {
public:
    CGtkHotKeys(); // installs itself (GTK must be open)
    ~CGtkHotKeys() override;
    CGtkHotKeys(const CGtkHotKeys&) = delete;
    CGtkHotKeys& operator=(const CGtkHotKeys&) = delete;

    bool Grab(UINT modifiers, UINT vk) override;
    void Release(UINT modifiers, UINT vk) override;

private:
    IHotKeyGrabber* m_previous;
};

// The X key value of a virtual key for grabbing (the US layout's; 0 for none).
uint32_t KeyvalOfVirtualKey(UINT vk);

// CPushRoutingFrame: the frame the framework's pop-ups send their commands to on this thread, set
// for the life of the object and put back after. Without one set the pop-ups send to the main window.
#pragma once

#include "featurepack/LibraryExport.h"
#include "platform/window/WindowTypes.h"

class QRVN_FEATUREPACK_EXPORT CPushRoutingFrame {
public:
    explicit CPushRoutingFrame(HWND frame);
    ~CPushRoutingFrame();
    CPushRoutingFrame(const CPushRoutingFrame&) = delete;
    CPushRoutingFrame& operator=(const CPushRoutingFrame&) = delete;

    // The thread's routing frame now (null: none set).
    static HWND GetRoutingFrame();

private:
    HWND m_hPrevious;
};

/*
 * Keeps one frame handle per thread and lets each object save and restore the value before it, so
 * nested objects must end in reverse order.
 */
#include "featurepack/CPushRoutingFrame.h"

namespace {
thread_local HWND t_routingFrame = nullptr;
}

CPushRoutingFrame::CPushRoutingFrame(HWND frame) : m_hPrevious(t_routingFrame)
{
    t_routingFrame = frame;
}

CPushRoutingFrame::~CPushRoutingFrame()
{
    t_routingFrame = m_hPrevious;
}

HWND CPushRoutingFrame::GetRoutingFrame()
{
    return t_routingFrame;
}

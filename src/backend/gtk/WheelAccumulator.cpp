#include "backend/gtk/WheelAccumulator.h"

#include <algorithm>
#include <cmath>

int CWheelAccumulator::AddSmooth(double delta)
{
    if (!std::isfinite(delta))
        return 0;
    if ((delta > 0 && m_kept < 0) || (delta < 0 && m_kept > 0))
        m_kept = 0;
    m_kept += delta;
    // Nobody scrolls a thousand notches in one event; a bigger value is a broken device.
    constexpr double kMostNotches = 1000;
    m_kept = std::clamp(m_kept, -kMostNotches, kMostNotches);
    // A touchpad's steps sum to a whole notch with rounding error; a hair below counts as reached.
    constexpr double kSlack = 1e-6;
    double whole = std::trunc(m_kept + (m_kept > 0 ? kSlack : -kSlack));
    m_kept -= whole;
    if (std::fabs(m_kept) < kSlack)
        m_kept = 0;
    return -static_cast<int>(whole);
}

int CWheelAccumulator::AddStep(bool downOrRight)
{
    m_kept = 0;
    return downOrRight ? -1 : 1;
}

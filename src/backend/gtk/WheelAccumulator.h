// CWheelAccumulator: smooth scrolling of a touchpad or a free-spinning wheel summed into the notches
// the platform's wheel messages count (WHEEL_DELTA each). The desktop's delta 1.0 is one notch and
// positive downwards (to the right); the platform's notches are positive upwards (to the right), and
// only whole notches are handed on, the rest kept for the next event. Turning the other way forgets
// what was kept, so a wheel answers at once when it changes direction.
#pragma once

#include "backend/gtk/LibraryExport.h"

class QRVN_GTK_EXPORT CWheelAccumulator {
public:
    // Adds one smooth-scroll delta; gives the whole notches it completes (signed, platform sense).
    int AddSmooth(double delta);
    // A discrete step of a classic wheel (down: positive delta); one notch, forgetting kept parts.
    int AddStep(bool downOrRight);
    void Reset() { m_kept = 0; }

private:
    double m_kept = 0; // in notches, the desktop's sense
};

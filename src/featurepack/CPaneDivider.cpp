#include "featurepack/CPaneDivider.h"

IMPLEMENT_DYNAMIC(CPaneDivider, CBasePane)

int CPaneDivider::m_nDefaultWidth = 4;

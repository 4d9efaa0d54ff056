#include "featurepack/CPaneDivider.h"

int CPaneDivider::m_nDefaultWidth = 4;

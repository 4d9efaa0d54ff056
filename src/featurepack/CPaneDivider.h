// CPaneDivider: the divider between docked panes; its width is the framework's default at creation.
#pragma once

#include "featurepack/CBasePane.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CPaneDivider : public CBasePane {
    DECLARE_DYNAMIC(CPaneDivider)
public:
    CPaneDivider() = default;

    // The width of every divider created from now on (4 unless a visual manager changes it).
    static int m_nDefaultWidth;
};

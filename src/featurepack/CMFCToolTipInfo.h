// CMFCToolTipInfo: how the framework's tooltips look; the visual manager hands its own out.
#pragma once

#include "featurepack/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

struct QRVN_FEATUREPACK_EXPORT CMFCToolTipInfo {
    BOOL m_bBalloonTooltip = FALSE;
    BOOL m_bDrawIcon = TRUE;
    BOOL m_bDrawDescription = TRUE;
    int m_nMaxDescrWidth = 200;
    BOOL m_bRoundedCorners = FALSE;
    BOOL m_bBoldLabel = TRUE;
    COLORREF m_clrFill = 0xFFFFFFFF;          // (COLORREF)-1: the framework's colour
    COLORREF m_clrFillGradient = 0xFFFFFFFF;
    int m_nGradientAngle = -1;
    COLORREF m_clrText = 0xFFFFFFFF;
    COLORREF m_clrBorder = 0xFFFFFFFF;
    BOOL m_bDrawSeparator = FALSE;
    BOOL m_bVislManagerTheme = FALSE;

    bool operator==(const CMFCToolTipInfo&) const = default;
};

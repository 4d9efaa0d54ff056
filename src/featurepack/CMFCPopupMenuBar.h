// CMFCPopupMenuBar: the bar inside a pop-up menu. Its items' images sit in a gutter along the left;
// a menu without images has none.
#pragma once

#include "featurepack/CMFCToolBar.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCPopupMenuBar : public CMFCToolBar {
    DECLARE_DYNAMIC(CMFCPopupMenuBar)
public:
    CMFCPopupMenuBar() = default;

    // The width of the image gutter; 0 for a menu without one.
    int GetGutterWidth() const { return m_nGutterWidth; }
    void SetGutterWidth(int width) { m_nGutterWidth = width; }

protected:
    int m_nGutterWidth = 26;
};

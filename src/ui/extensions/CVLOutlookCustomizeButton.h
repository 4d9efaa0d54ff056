// CVLOutlookCustomizeButton: the customize button at the right end of the sections pane's button row:
// its menu holds the section buttons the row has no room for, then "Customize Sections Pane...".
// Its glyphs are white on a dark row, else black.
#pragma once

#include "featurepack/CMFCCustomizeButton.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLOutlookCustomizeButton : public CMFCCustomizeButton {
public:
    // glyphState: 0 black, 3 white.
    explicit CVLOutlookCustomizeButton(int glyphState = 0);
};

/*
 * Hands the sections command and its menu text to the base button, then sets the glyph state.
 */
#include "ui/extensions/CVLOutlookCustomizeButton.h"

#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"

CVLOutlookCustomizeButton::CVLOutlookCustomizeButton(int glyphState)
    : CMFCCustomizeButton(kSectionsCustomizeCommand, u"Customize Sections Pane...")
{
    m_nGlyphState = glyphState;
}

// CVLMFCRibbonFontNameComboBox: the font-name box of the rich-text ribbons: the program-wide font
// list sorted by character code, each face drawn in its own font unless it is a symbol font.
#pragma once

#include "ui/common/FontList.h"
#include "ui/extensions/CVLMFCRibbonComboBox.h"
#include "ui/extensions/LibraryExport.h"

#include <vector>

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonFontNameComboBox : public CVLMFCRibbonComboBox {
    DECLARE_DYNCREATE(CVLMFCRibbonFontNameComboBox)
public:
    CVLMFCRibbonFontNameComboBox() = default;
    CVLMFCRibbonFontNameComboBox(UINT id, int width = -1) : CVLMFCRibbonComboBox(id, TRUE, width) {}

    // Fills the list again when it is empty or the arguments changed (they do not filter it).
    void RebuildFonts(int fontType = 7, BYTE charSet = 1, BYTE pitchAndFamily = 0);
    // The item data belong to the program-wide font list: nothing is freed here.
    void ClearData() override {}
    void DropDownList() override;
    // The faces in plain character-code order (upper-case before lower-case).
    static void SortFaces(std::vector<std::u16string>& faces);
    int GetTextIndent() const { return m_nTextIndent; }

private:
    int m_nTextIndent = 0;
    int m_nFontType = 7;
    BYTE m_nCharSet = 1;
    BYTE m_nPitchAndFamily = 0;
};

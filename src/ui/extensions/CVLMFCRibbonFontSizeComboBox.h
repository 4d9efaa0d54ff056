// CVLMFCRibbonFontSizeComboBox: the font-size box of the rich-text ribbons: the program's sizes from
// 8 to 72 and the steps of the grow-font and shrink-font commands.
#pragma once

#include "ui/extensions/CVLMFCRibbonComboBox.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonFontSizeComboBox : public CVLMFCRibbonComboBox {
    DECLARE_DYNCREATE(CVLMFCRibbonFontSizeComboBox)
public:
    CVLMFCRibbonFontSizeComboBox() = default;
    CVLMFCRibbonFontSizeComboBox(UINT id, BOOL hasEditBox = TRUE, int width = -1, LPCWSTR label = nullptr)
        : CVLMFCRibbonComboBox(id, hasEditBox, width, label)
    {
    }

    // The sizes 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72.
    void FillSizes();
    // TRUE when the size is (or could be) selected; else no item is selected.
    BOOL SelectSize(int size);
    // The next size smaller (direction < 0) or larger, shown by the box.
    int StepSize(int direction);
};

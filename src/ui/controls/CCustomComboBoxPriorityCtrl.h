// CCustomComboBoxPriorityCtrl: a drop-down list of the five priorities of a task or event ("Urgent"
// to "Lowest", item data 1 to 5), each with its priority mark before the text.
#pragma once

#include "ui/controls/CPictureComboBox.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CCustomComboBoxPriorityCtrl : public CPictureComboBox {
    DECLARE_DYNAMIC(CCustomComboBoxPriorityCtrl)
public:
    CCustomComboBoxPriorityCtrl() = default;

    void FillList() override;
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    // The mark of a priority: 4 (urgent) to 0 (lowest), 5 more on a dark window background; -1 for
    // no priority.
    static int MarkOf(int priority, COLORREF window);
    // Draws a mark (MarkOf) in the cell over the background, faded when disabled.
    static void DrawMark(HDC dc, const RECT& cell, int mark, COLORREF background, bool disabled);
};

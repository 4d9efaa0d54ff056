/*
 * Finds a page's row by counting root-level siblings in the tree, then clicks it through the
 * program.
 */
#include "journeys/OptionsPages.h"

#include "journeys/JourneyProgram.h"
#include "ui/options/COptionsMainDlg.h"

namespace journey {

void ClickOptionsPage(JourneyProgram& program, COptionsMainDlg& dialog, int page)
{
    HTREEITEM item = dialog.GetTree().GetRootItem();
    for (int i = 0; i < page && item; ++i)
        item = dialog.GetTree().GetNextSiblingItem(item);
    RECT row{};
    // FALSE asks for the whole row, not only its text, in the tree's client coordinates.
    dialog.GetTree().GetItemRect(item, &row, FALSE);
    program.Click(JourneyProgram::ToScreen(dialog.GetTree(), POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2}));
}

} // namespace journey

/*
 * Searches a command table from the front, so the first of several rows with the same id wins, and
 * passes the rows that have a picture on to the icon registry.
 */
#include "ui/common/CommandRow.h"

#include "ui/common/CCommandIcons.h"

#include <vector>

const CommandRow* FindCommandRow(std::span<const CommandRow> table, UINT id)
{
    for (const CommandRow& row : table)
        if (row.id == id)
            return &row;
    return nullptr;
}

CString CommandLabelText(std::span<const CommandRow> table, UINT id)
{
    const CommandRow* row = FindCommandRow(table, id);
    if (!row || !row->label)
        return CString();
    const CString label(row->label);
    // The key tip starts at the line break: "Day\nd" gives "Day", and a label without a break is
    // returned whole.
    const int split = label.Find(u'\n');
    return split < 0 ? label : label.Left(split);
}

void RegisterCommandIcons(std::span<const CommandRow> table)
{
    std::vector<CommandIcon> icons;
    for (const CommandRow& row : table)
        if (row.icon || row.art)
            icons.push_back(CommandIcon{row.id, row.icon, row.art});
    CCommandIcons::Register(icons);
}

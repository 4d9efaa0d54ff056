/*
 * Serves the editors' command pictures, tips and labels from two tables, the editors' own and the
 * rich edit's. Texts are looked up by id at each call, while the pictures are gathered into one
 * list.
 */
#include "ui/editors/EditorCommandIcons.h"

#include "ui/editors/EditorCommands.h"
#include "ui/richedit/RichEditCommands.h"

#include <vector>

namespace {

// The editors' own row first: its words win where both tables show a command.
const CommandRow* FindEditorRow(UINT id)
{
    if (const CommandRow* row = FindCommandRow(EditorCommandTable(), id))
        return row;
    return FindCommandRow(RichEditCommandTable(), id);
}

std::vector<CommandIcon> CollectIcons()
{
    std::vector<CommandIcon> icons;
    for (auto table : {RichEditCommandTable(), EditorCommandTable()})
        for (const CommandRow& row : table)
            if (row.icon || row.art)
                icons.push_back(CommandIcon{row.id, row.icon, row.art});
    return icons;
}

} // namespace

std::span<const CommandIcon> EditorCommandIcons()
{
    // Built at the first call and kept, because the returned span only points into this vector.
    static const std::vector<CommandIcon> icons = CollectIcons();
    return icons;
}

void RegisterEditorCommandIcons()
{
    CCommandIcons::Register(EditorCommandIcons());
}

CString EditorCommandText(UINT id)
{
    const CommandRow* row = FindEditorRow(id);
    return row && row->tip ? CString(row->tip) : CString();
}

const char16_t* EditorRibbonLabel(UINT id)
{
    const CommandRow* row = FindEditorRow(id);
    return row && row->label ? row->label : u"";
}

CString EditorCommandLabel(UINT id)
{
    const CString text = EditorCommandText(id);
    // Text without a line break is all label; "Store the item\nSave && Close" gives "Save &
    // Close", since the doubled ampersand is menu escaping.
    const int split = text.Find(u'\n');
    CString label = split < 0 ? text : text.Mid(split + 1);
    label.Replace(u"&&", u"&");
    return label;
}

#include "ui/editors/EditorCommandIcons.h"

namespace {

// The program's own art for the item kinds (as the main window's New Items).
constexpr UINT kNoteArt = 413;

constexpr CommandIcon kIcons[] = {
    {34969, u"document-save"},
    {34997, u"edit-delete"},
    {31008, u"changes-prevent"},
    {35053, nullptr, kNoteArt},
    {35056, u"mail-attachment"},
    {35057, u"insert-link"},
    {34964, u"document-save"},
    {34967, u"document-save"},
    {34965, u"document-save-as"},
    {34968, u"document-save-as"},
    {57607, u"document-print"},
    {34972, u"document-print"},
    {34970, u"edit-undo"},
    {34971, u"edit-redo"},
    {57637, u"edit-paste"},
    {57635, u"edit-cut"},
    {57634, u"edit-copy"},
    {33831, u"format-text-bold"},
    {33832, u"format-text-italic"},
    {33833, u"format-text-underline"},
    {33842, u"format-text-strikethrough"},
    {33836, u"format-text-subscript"},
    {33835, u"format-text-superscript"},
    {33850, u"zoom-in"},
    {33849, u"zoom-out"},
    {33845, u"format-text-color"},
    {33847, u"format-text-highlight"},
    {33834, u"format-justify-left"},
    {33837, u"format-justify-center"},
    {33838, u"format-justify-right"},
    {33848, u"format-justify-fill"},
    {33841, u"view-list-bullet"},
    {33844, u"view-list-ordered"},
    {33840, u"format-indent-less"},
    {33839, u"format-indent-more"},
    {33846, u"insert-table"},
    {33829, u"insert-image"},
    {33853, u"insert-link"},
};

struct CommandText {
    UINT id;
    const char16_t* text;
};

// As stored, spelling included: the texts are the program's own.
constexpr CommandText kTexts[] = {
    {33829, u"Insert a picture from a file.\nInsert Picture"},
    {33831, u"Make the selected text bold.\nBold"},
    {33832, u"Italicize the selected text.\nItalic"},
    {33833, u"Underline the selected text.\nUnderline"},
    {33834, u"Aligh text to the left.\nAlight Text Left"},
    {33835, u"Create small letters above the line of text.\nSuperscript"},
    {33836, u"Create small letters below the text baseline.\nSubscript"},
    {33837, u"Center text.\nCenter"},
    {33838, u"Aligh text to the right.\nAlight Text Right"},
    {33839, u"Increase the indent level of the paragraph.\nIncrease Indent"},
    {33840, u"Decrease the indent level of the paragraph.\nDecrease Indent"},
    {33841, u"Start a bulleted list.\nBullets"},
    {33842, u"Draw a line throught the middle of the selected text.\nStrikethrough"},
    {33844, u"Start a numbered list.\nNumbering"},
    {33845, u"Change the text color.\nFont Color"},
    {33846, u"Insert a table.\nInsert Table"},
    {33847, u"Make text look like it was marked with a highlighter pen.\nText Highlight Color"},
    {33848, u"Align text to both the left and right margins, adding extra space between words as neccessary.\nJustify"},
    {33849, u"Decrease the font size.\nShrink Font"},
    {33850, u"Increase the font size.\nGrow Font"},
    {33853, u"Create a link to a web page, an email address, a file, or a folder.\nInsert Hyperlink"},
    {57634, u"Copy the selection and puts it on the Clipboard.\nCopy"},
    {57635, u"Cut the selection and put it on the Clipboard.\nCut"},
    {57637, u"Insert the contents of the Clipboard.\nPaste"},
    {31008, u"Prevent this item from being accidentally deleted.\nLock"},
    {34969, u"Save this item and close the window.\nSave && Close"},
    {34997, u"Delete this item.\nDelete"},
    {35225, u"Show only the tab names.\nCollapse the ribbon"},
};

} // namespace

std::span<const CommandIcon> EditorCommandIcons()
{
    return kIcons;
}

void RegisterEditorCommandIcons()
{
    CCommandIcons::Register(kIcons);
}

CString EditorCommandText(UINT id)
{
    for (const CommandText& entry : kTexts)
        if (entry.id == id)
            return entry.text;
    return CString();
}

CString EditorCommandLabel(UINT id)
{
    const CString text = EditorCommandText(id);
    const int split = text.Find(u'\n');
    CString label = split < 0 ? text : text.Mid(split + 1);
    label.Replace(u"&&", u"&");
    return label;
}

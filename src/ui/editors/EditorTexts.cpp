/*
 * Builds the editor's window title and the shortened name for the delete question by plain string
 * work, keeping no state.
 */
#include "ui/editors/EditorTexts.h"

#include "items/ItemFlags.h"

CString EditorTitleWord(int kind)
{
    switch (kind) {
    case itemkind::kEvent:
        return u"Event";
    case itemkind::kContact:
        return u"Contact";
    case itemkind::kNote:
        return u"Note";
    case itemkind::kTask:
        return u"Task";
    default:
        return CString();
    }
}

CString EditorTitle(const CString& name, const CString& word, bool deleted, bool readOnly)
{
    CString title = name.IsEmpty() ? CString(u"Untitled") : name;
    title += u" - ";
    title += word;
    // A deleted item that is also read-only shows the deleted suffix alone.
    if (deleted)
        title += u" (Deleted Item)";
    else if (readOnly)
        title += u" (Read Only)";
    return title;
}

CString DeleteQuestionName(const CString& name)
{
    constexpr int kWhole = 128;
    constexpr int kKept = 124;
    if (name.GetLength() < kWhole)
        return name;
    // A name of 128 characters becomes 124 plus 3 dots, so the result stays within 127.
    return name.Left(kKept) + u"...";
}

// EditorTexts: the texts an item editor builds from its item: the window title, and the item's name as
// the delete question shows it.
#pragma once

#include "platform/base/CStringT.h"
#include "ui/editors/LibraryExport.h"

class CBaseObj;

// The editor's title word for the item kind ("Event", "Contact", "Note", "Task"); empty for any other.
QRVN_UIEDITORS_EXPORT CString EditorTitleWord(int kind);

// "<name> - <word>", "Untitled" for an empty name, then " (Deleted Item)" for a deleted item, else
// " (Read Only)" for a read-only editor.
QRVN_UIEDITORS_EXPORT CString EditorTitle(const CString& name, const CString& word, bool deleted, bool readOnly);

// The name whole below 128 characters, else its first 124 followed by "...".
QRVN_UIEDITORS_EXPORT CString DeleteQuestionName(const CString& name);

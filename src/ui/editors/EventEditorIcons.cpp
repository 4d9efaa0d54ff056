#include "ui/editors/EventEditorIcons.h"

#include "ui/editors/EditorCommandIcons.h"

// The event editor's pictures are rows of the editors' command table (EditorCommands.inc).
void RegisterEventEditorIcons()
{
    RegisterEditorCommandIcons();
}

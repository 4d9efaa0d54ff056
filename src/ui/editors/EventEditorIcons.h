// EventEditorIcons: the pictures of the event editor's own ribbon commands (the Event page, the
// recurrence commands, Private); the frame's table holds those every editor shares.
#pragma once

#include "ui/editors/LibraryExport.h"

// Registers the table with the visual manager's command pictures (idempotent).
QRVN_UIEDITORS_EXPORT void RegisterEventEditorIcons();

#include "ui/editors/EventEditorIcons.h"

#include "ui/common/CCommandIcons.h"

namespace {

// The program's own art for events (as the main window's New Event).
constexpr UINT kEventEditorArt = 412;

constexpr CommandIcon kEventEditorIcons[] = {
    {35052, nullptr, kEventEditorArt},          // Event (the general page)
    {31001, u"media-playlist-repeat"},    // Recurrence
    {31005, u"x-office-calendar"},        // Edit Series
    {31006, u"document-revert"},          // Undo Changes
    {31007, u"dialog-password"},          // Private
};

} // namespace

void RegisterEventEditorIcons()
{
    CCommandIcons::Register(kEventEditorIcons);
}

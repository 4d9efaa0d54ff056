#include "ui/mainframe/MainWindowIcons.h"


namespace {

// The program's own icons for the item kinds (drawn on a 32-pixel grid, in their own colours).
constexpr UINT kContactArt = 411, kEventArt = 412, kNoteArt = 413, kTaskArt = 414;

// The desktop has no names for the calendar's view modes: the closest layouts stand in (a page for a
// day, columns for weeks, a grid for the month, a list for the agenda).
constexpr CommandIcon kIcons[] = {
    // Home: new items and the calendar's views.
    {35089, u"document-new"},
    {35090, nullptr, kContactArt},
    {35091, nullptr, kEventArt},
    {35092, nullptr, kNoteArt},
    {35093, nullptr, kTaskArt},
    {32805, u"go-jump"},
    {35291, u"view-paged"},
    {35292, u"view-continuous"},
    {35293, u"view-wrapped"},
    {35294, u"view-grid"},
    {35295, u"view-list-bullet"},
    {35296, u"view-list-ordered"},
    {35167, u"application-rss+xml"},
    // Contacts, notes, tasks and deleted items.
    {35166, u"x-office-address-book"},
    {35102, u"view-list-bullet"},
    {35099, u"phone"},
    {35100, u"view-list"},
    {35159, u"view-grid"},
    {35160, u"view-list-bullet"},
    {35101, u"view-list"},
    {35103, u"view-list"},
    {35104, u"task-due"},
    {35105, u"task-past-due"},
    {35106, u"checkbox-checked"},
    {35107, u"appointment-soon"},
    {35108, u"x-office-calendar"},
    {35109, u"user-trash"},
    // Item and folder.
    {32811, u"edit-delete"},
    {35222, u"folder-drag-accept"},
    {35223, u"edit-copy"},
    {57637, u"edit-paste"},
    {57635, u"edit-cut"},
    {57634, u"edit-copy"},
    {35161, u"folder-new"},
    {35163, u"folder-drag-accept"},
    {35164, u"user-trash"},
    {35057, u"document-properties"},
    // View: customizing and the panes.
    {32808, u"preferences-other"},
    {35150, u"sidebar-show"},
    {35155, u"sidebar-show-right"},
    {35151, u"view-dual"},
    // Data.
    {34802, u"document-open"},
    // The search tools.
    {35188, u"folder"},
    {35189, u"folder-open"},
    {35190, u"folder-saved-search"},
    {35207, u"document-open-recent"},
    {35240, u"system-search"},
    {35209, u"window-close"},
    // Quick access tool bar.
    {34970, u"edit-undo"},
    {34971, u"edit-redo"},
    {34972, u"document-print"},
    {34973, u"document-print-preview"},
    {34974, u"system-search"},
    {35171, u"go-previous"},
    {35172, u"go-next"},
    // Application menu.
    {32772, u"preferences-system"},
    {57607, u"document-print"},
    {57609, u"document-print-preview"},
    {32783, u"document-open"},
    {35251, u"document-send"},
    {32825, u"media-floppy"},
    {34728, u"document-revert"},
    {32775, u"window-close"},
    {57665, u"application-exit"},
    // Status bar: synchronize now.
    {35277, u"view-refresh"},
};

} // namespace

std::span<const CommandIcon> MainWindowCommandIcons()
{
    return kIcons;
}

void RegisterMainWindowCommandIcons()
{
    CCommandIcons::Register(kIcons);
}

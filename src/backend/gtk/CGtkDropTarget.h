// CGtkDropTarget: drops from other programs onto the program's top-level windows. The desktop's drag
// (XDND, through GTK) is shown to the drop target registered for the window under the pointer
// (COleDropTarget) as a drag of the framework's own: it enters, moves over, leaves or drops, and its
// answer is the effect the other program sees. The offer is read once per drag, in the first of the
// desktop's formats the program reads (a file list before the program's own formats, rich text and
// plain text), under the rules for other programs' data (CGtkClipboard::ReadFromDesktop): local
// files only, no offer above 64 MB, a truncated or empty offer gives nothing to drop. A file list
// over a window with no drop target that accepts files (DragAcceptFiles) is posted to it as
// WM_DROPFILES.
#pragma once

#include "platform/window/DataObject.h"

#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkDragContext GdkDragContext;
typedef struct _GtkSelectionData GtkSelectionData;

class COleDropTarget;

class CGtkDropTarget {
public:
    CGtkDropTarget(int scale) : m_scale(scale) {}
    ~CGtkDropTarget();
    CGtkDropTarget(const CGtkDropTarget&) = delete;
    CGtkDropTarget& operator=(const CGtkDropTarget&) = delete;

    // Makes the top-level's GtkWindow accept the desktop's drags.
    void Attach(GtkWidget* widget);
    void SetScale(int scale) { m_scale = scale; }

    // For GTK's signal handlers.
    bool Motion(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time);
    void Leave(GdkDragContext* context);
    bool Drop(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time);
    void Received(GdkDragContext* context, GtkSelectionData* selection, unsigned time);
    void LeftForGood(); // the leave was not followed by a drop

private:
    void Begin(GtkWidget* widget, GdkDragContext* context);
    void Over(unsigned time, bool report = true); // report: tell the other program the effect
    void Finish(unsigned time);
    void LeaveTarget();
    void End();
    POINT ScreenPoint(GtkWidget* widget, int x, int y) const;
    HWND FilesWindowAt(POINT screen) const;
    bool PostDroppedFiles();

    int m_scale;
    GdkDragContext* m_context = nullptr; // the drag under way (a reference held)
    UINT m_format = 0;                   // the format asked of the other program
    bool m_requested = false;
    bool m_dropping = false;
    unsigned m_leaveSource = 0;
    IDataObject* m_data = nullptr; // the offer read, or null while it is on its way (or refused)
    bool m_read = false;           // the offer's answer came (m_data null: nothing usable)
    POINT m_point{0, 0};
    COleDropTarget* m_target = nullptr;
    HWND m_targetWindow = nullptr;
    HWND m_filesWindow = nullptr; // the window that takes the file list without a drop target
    DWORD m_effect = 0;
};

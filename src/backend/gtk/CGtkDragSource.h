// CGtkDragSource: an in-program drag that leaves the program's windows goes on as the desktop's drag
// (GTK's drag and drop, XDND on X11): the data object's formats are offered under the desktop's names
// (ClipboardMime), their bytes rendered only when the program under the drop asks, as on the
// clipboard; the effect that program took comes back as a DROPEFFECT.
#pragma once

#include "platform/window/DataObject.h"

#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkDragContext GdkDragContext;
typedef struct _GtkSelectionData GtkSelectionData;

class CGtkDragSource {
public:
    CGtkDragSource();
    ~CGtkDragSource();
    CGtkDragSource(const CGtkDragSource&) = delete;
    CGtkDragSource& operator=(const CGtkDragSource&) = delete;

    // Runs the desktop's drag of the data from where the pointer is until it drops or ends,
    // dispatching the thread's messages meanwhile; false when the drag did not start (nothing to
    // offer, or GTK refused). effect: 1 copy, 2 move, 4 link, 0 none.
    bool Run(IDataObject* data, DWORD allowedEffects, DWORD& effect);

    // Called by GTK.
    void Render(GtkSelectionData* selection, unsigned int format);
    void Ended(GdkDragContext* context, bool failed);

private:
    GtkWidget* m_widget = nullptr; // an invisible widget that owns the drags
    IDataObject* m_data = nullptr; // of the drag that runs
    bool m_running = false;
    bool m_failed = false;
    DWORD m_effect = 0;
};

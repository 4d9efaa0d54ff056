// CGtkClipboard: the process clipboard mirrored to the desktop's CLIPBOARD selection. What the program
// copies is offered under the desktop's names (ClipboardMime) and rendered only when another program
// asks; what another program copies is read into the process clipboard when the program next opens
// it. Data from other programs is untrusted: uri-lists keep only local files (UriList), offers above
// kLargestOffer are refused with a log line, a truncated or empty offer gives nothing, and bytes of
// the program's own formats are left to their readers, which check them.
#pragma once

#include "backend/gtk/LibraryExport.h"
#include "platform/window/DataObject.h"

#include <map>
#include <string>
#include <vector>

typedef struct _GtkClipboard GtkClipboard;
typedef struct _GtkSelectionData GtkSelectionData;

class QRVN_GTK_EXPORT CGtkClipboard : public IClipboardMirror {
public:
    CGtkClipboard(); // installs itself (GTK must be open)
    ~CGtkClipboard() override;
    CGtkClipboard(const CGtkClipboard&) = delete;
    CGtkClipboard& operator=(const CGtkClipboard&) = delete;

    void Offer(const std::vector<UINT>& formats) override;
    bool TakeForeign(std::map<UINT, std::string>& formats) override;

    // The bytes another program gets for a format (the conversion of the process clipboard's bytes);
    // false when the format is not there. For the get handler of the selection.
    static bool RenderForDesktop(UINT format, std::string& bytes);
    // The same conversion of the process's bytes of a format (a drag's data) into another program's.
    static bool ConvertForDesktop(UINT format, std::string stored, std::string& bytes);
    // The process's bytes of what another program offered under the format's name; false when the
    // offer is refused or gives nothing usable.
    static bool ReadFromDesktop(UINT format, const std::string& offered, std::string& bytes);

    // Called by GTK.
    void Cleared()
    {
        m_owned = false;
        m_foreignNews = true; // another program took the clipboard (or our next offer follows)
    }
    void OwnerChanged();

private:
    GtkClipboard* m_clipboard = nullptr;
    IClipboardMirror* m_previous = nullptr;
    unsigned long m_ownerChangeHandler = 0;
    bool m_owned = false;
    bool m_foreignNews = true; // another program may own the clipboard since the start
};

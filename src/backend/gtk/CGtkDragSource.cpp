/*
 * Runs a GTK drag for a data object from an invisible widget and holds the caller in a nested
 * message loop until it is over. Run builds the target list, starts the drag and dispatches
 * messages; meanwhile GTK's signals lead to Render for the bytes and to Ended for the outcome. Run
 * refuses a second drag while one is running. Render needs m_data and Ended needs m_running, so
 * signals outside a drag have no effect.
 */
#include "backend/gtk/CGtkDragSource.h"

#include "backend/gtk/CGtkClipboard.h"
#include "backend/gtk/ClipboardMime.h"
#include "core/log/CLogMan.h"
#include "platform/window/MessageCore.h"

#include <gtk/gtk.h>

#include <cstring>

namespace {
constexpr UINT kFirstRegisteredFormat = 0xC000;

bool DataOffers(IDataObject* data, UINT format)
{
    FORMATETC f{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data->QueryGetData(&f) == S_OK;
}

// The data object names no formats: the ones with a desktop name are asked for one by one (the
// system's and every registered one).
GtkTargetList* TargetsOf(IDataObject* data)
{
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    if (DataOffers(data, CF_UNICODETEXT))
        gtk_target_list_add_text_targets(targets, CF_UNICODETEXT);
    std::vector<UINT> formats{CF_HDROP};
    // Only whether a name exists matters, so room for one character and the terminator is enough.
    WCHAR name[2];
    for (UINT format = kFirstRegisteredFormat; format <= 0xFFFF; ++format)
        if (GetClipboardFormatNameW(format, name, 2) > 0)
            formats.push_back(format);
    for (UINT format : formats) {
        if (!DataOffers(data, format))
            continue;
        // The format number travels as the target's info and comes back to Render, which then
        // needs no lookup by name.
        for (const std::string& mime : MimeTypesOfFormat(format))
            gtk_target_list_add(targets, gdk_atom_intern(mime.c_str(), FALSE), 0, format);
    }
    return targets;
}

bool BytesOf(IDataObject* data, UINT format, std::string& bytes)
{
    FORMATETC f{CLIPFORMAT(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&f, &medium) != S_OK || !medium.hGlobal)
        return false;
    const char* block = static_cast<const char*>(GlobalLock(medium.hGlobal));
    // Copies the whole block, including anything after a text's terminator; ConvertForDesktop cuts
    // that off. The copy lets the medium be released here.
    bytes.assign(block, GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return true;
}

GdkDragAction ActionsOf(DWORD effects)
{
    // Effects combine as bits: 3 (copy and move) gives GDK_ACTION_COPY | GDK_ACTION_MOVE.
    return GdkDragAction(((effects & 1) ? GDK_ACTION_COPY : 0) | ((effects & 2) ? GDK_ACTION_MOVE : 0) |
                         ((effects & 4) ? GDK_ACTION_LINK : 0));
}

DWORD EffectOf(GdkDragAction action)
{
    // The selected action is a single flag; no action, or any other one, counts as no effect.
    switch (action) {
    case GDK_ACTION_COPY: return 1;
    case GDK_ACTION_MOVE: return 2;
    case GDK_ACTION_LINK: return 4;
    default: return 0;
    }
}

void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint info, guint, gpointer self)
{
    static_cast<CGtkDragSource*>(self)->Render(selection, info);
}

gboolean OnFailed(GtkWidget*, GdkDragContext* context, GtkDragResult, gpointer self)
{
    static_cast<CGtkDragSource*>(self)->Ended(context, true);
    return TRUE; // no animation of the icon flying back
}

void OnEnd(GtkWidget*, GdkDragContext* context, gpointer self)
{
    static_cast<CGtkDragSource*>(self)->Ended(context, false);
}
} // namespace

CGtkDragSource::CGtkDragSource() : m_widget(gtk_invisible_new())
{
    // Holds a reference of our own, so the pointer stays valid through the destroy in the
    // destructor until the unref there.
    g_object_ref_sink(m_widget);
    g_signal_connect(m_widget, "drag-data-get", G_CALLBACK(OnDataGet), this);
    g_signal_connect(m_widget, "drag-failed", G_CALLBACK(OnFailed), this);
    g_signal_connect(m_widget, "drag-end", G_CALLBACK(OnEnd), this);
}

CGtkDragSource::~CGtkDragSource()
{
    gtk_widget_destroy(m_widget);
    g_object_unref(m_widget);
}

bool CGtkDragSource::Run(IDataObject* data, DWORD allowedEffects, DWORD& effect)
{
    if (m_running || !data)
        return false;
    GtkTargetList* targets = TargetsOf(data);
    const GdkDragAction actions = ActionsOf(allowedEffects);
    gint count = 0;
    // The table is built only to learn how many targets there are.
    GtkTargetEntry* table = gtk_target_table_new_from_list(targets, &count);
    gtk_target_table_free(table, count);
    if (count == 0 || !actions) {
        gtk_target_list_unref(targets);
        return false;
    }
    // The state is complete before the drag begins, since GTK's signals use it. The extra
    // reference keeps the data alive while dispatched messages run other code.
    m_data = data;
    m_data->AddRef();
    m_running = true;
    m_failed = false;
    m_effect = 0;
    // Without an event and with -1 for both coordinates, GTK takes the pointer's present position;
    // 1 is the left button.
    GdkDragContext* context = gtk_drag_begin_with_coordinates(m_widget, targets, actions, 1, nullptr, -1, -1);
    gtk_target_list_unref(targets);
    if (!context) {
        QLOG_LINE(CString("The desktop refused to start a drag to other programs"), 2);
        m_running = false;
    }
    MSG msg;
    while (m_running) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam)); // for the outer loop
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    m_data->Release();
    m_data = nullptr;
    // A cancelled drag did start, so it returns true with effect 0.
    effect = m_failed ? 0 : m_effect;
    return context != nullptr;
}

void CGtkDragSource::Render(GtkSelectionData* selection, unsigned int format)
{
    std::string stored, bytes;
    // On failure the selection stays unset, and the other program receives no data.
    if (!m_data || !BytesOf(m_data, format, stored) || !CGtkClipboard::ConvertForDesktop(format, std::move(stored), bytes))
        return;
    if (format == CF_UNICODETEXT)
        gtk_selection_data_set_text(selection, bytes.data(), gint(bytes.size()));
    else
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                               reinterpret_cast<const guchar*>(bytes.data()), gint(bytes.size()));
}

void CGtkDragSource::Ended(GdkDragContext* context, bool failed)
{
    if (!m_running)
        return;
    // For a failed drag GTK sends drag-failed first and drag-end after it. The first call only
    // marks the failure; the second stops the loop, and Run then ignores the effect it recorded.
    if (failed)
        m_failed = true;
    else
        m_effect = EffectOf(gdk_drag_context_get_selected_action(context));
    if (!failed) {
        m_running = false;
        // GetMessageW sleeps until a message comes; without this one the loop might not notice
        // that m_running changed.
        PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0); // the loop looks again
    }
}

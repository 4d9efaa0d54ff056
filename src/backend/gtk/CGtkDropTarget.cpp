/*
 * Receives drags from other programs and plays them to the program's own drop targets, or to
 * windows that accept file lists. The first motion of a drag requests the bytes in one chosen
 * format, and motions are refused until Received has turned them into m_data. A drop that comes
 * before the bytes only sets m_dropping, and Received then finishes it. The state belongs to the
 * drag in m_context, from Begin until End clears it.
 */
#include "backend/gtk/CGtkDropTarget.h"

#include "backend/gtk/CGtkClipboard.h"
#include "backend/gtk/ClipboardMime.h"
#include "framework/CWnd.h"
#include "framework/OleDragDrop.h"
#include "platform/window/DropFiles.h"

#include <gtk/gtk.h>

#include <string_view>

namespace {
// The order in which an offer's formats are taken: a file list, the program's own formats, rich text,
// plain text.
int OfferRank(std::string_view mime)
{
    if (mime == "text/uri-list")
        return 0;
    // substr stops at the end of a shorter name, which then simply does not match.
    if (mime.substr(0, kRegisteredMimePrefix.size()) == kRegisteredMimePrefix)
        return 1;
    if (mime == "text/rtf")
        return 2;
    return 3;
}

DROPEFFECT EffectsOf(GdkDragAction actions)
{
    return ((actions & GDK_ACTION_COPY) ? DROPEFFECT_COPY : 0) | ((actions & GDK_ACTION_MOVE) ? DROPEFFECT_MOVE : 0) |
           ((actions & GDK_ACTION_LINK) ? DROPEFFECT_LINK : 0);
}

GdkDragAction ActionOf(DROPEFFECT effect)
{
    // GDK wants one action where an effect may hold several bits. Move comes first, so copy and
    // move together are reported as move.
    if (effect & DROPEFFECT_MOVE)
        return GDK_ACTION_MOVE;
    if (effect & DROPEFFECT_COPY)
        return GDK_ACTION_COPY;
    if (effect & DROPEFFECT_LINK)
        return GDK_ACTION_LINK;
    return GdkDragAction(0);
}

DWORD DragKeyState()
{
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    guint state = gdk_keymap_get_modifier_state(keymap);
    // The left button is always reported as held; only Ctrl and Shift are looked up.
    return MK_LBUTTON | ((state & GDK_CONTROL_MASK) ? MK_CONTROL : 0) | ((state & GDK_SHIFT_MASK) ? MK_SHIFT : 0);
}

gboolean OnDragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self)
{
    return static_cast<CGtkDropTarget*>(self)->Motion(widget, context, x, y, time);
}

void OnDragLeave(GtkWidget*, GdkDragContext* context, guint, gpointer self)
{
    static_cast<CGtkDropTarget*>(self)->Leave(context);
}

gboolean OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self)
{
    return static_cast<CGtkDropTarget*>(self)->Drop(widget, context, x, y, time);
}

void OnDragReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint, guint time,
                gpointer self)
{
    static_cast<CGtkDropTarget*>(self)->Received(context, selection, time);
}
} // namespace

CGtkDropTarget::~CGtkDropTarget()
{
    End();
}

void CGtkDropTarget::Attach(GtkWidget* widget)
{
    // The info values are all 0, because Received goes by m_format instead.
    static const GtkTargetEntry kTargets[] = {
        {const_cast<gchar*>("text/uri-list"), 0, 0},
        {const_cast<gchar*>("text/rtf"), 0, 0},
        {const_cast<gchar*>("UTF8_STRING"), 0, 0},
        {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0},
    };
    // No defaults: the drop target under the pointer decides, not GTK.
    gtk_drag_dest_set(widget, GtkDestDefaults(0), kTargets, G_N_ELEMENTS(kTargets),
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    g_signal_connect(widget, "drag-motion", G_CALLBACK(OnDragMotion), this);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(OnDragLeave), this);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(OnDragDrop), this);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(OnDragReceived), this);
}

POINT CGtkDropTarget::ScreenPoint(GtkWidget* widget, int x, int y) const
{
    int left = 0, top = 0;
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_window_get_origin(window, &left, &top);
    // GDK counts in logical pixels, the core in device pixels: at scale 2, an origin of 100 and an
    // x of 5 give 210.
    return POINT{(left + x) * m_scale, (top + y) * m_scale};
}

// A new drag: the format to read is chosen from what the other program offers.
void CGtkDropTarget::Begin(GtkWidget* widget, GdkDragContext* context)
{
    End();
    // The reference also keeps the address from being reused, since later calls recognise the drag
    // by comparing this pointer.
    m_context = GDK_DRAG_CONTEXT(g_object_ref(context));
    std::string best;
    for (GList* item = gdk_drag_context_list_targets(context); item; item = item->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(item->data));
        std::string mime = name ? name : "";
        g_free(name);
        // Lower ranks win, and among equals the first one listed stays. When text/plain, text/rtf
        // and text/uri-list are all known, ranks 3, 2 and 0 leave the uri-list.
        if (FormatOfMimeType(mime) && (best.empty() || OfferRank(mime) < OfferRank(best)))
            best = mime;
    }
    m_format = best.empty() ? 0 : FormatOfMimeType(best);
    // m_format is set before the request because Received converts by it. With no known format
    // m_requested stays false, so Drop does not wait for bytes that were never asked for.
    if (m_format) {
        m_requested = true;
        gtk_drag_get_data(widget, context, gdk_atom_intern(best.c_str(), FALSE), GDK_CURRENT_TIME);
    }
}

bool CGtkDropTarget::Motion(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time)
{
    if (m_leaveSource) { // it left one of our windows for another
        g_source_remove(m_leaveSource);
        m_leaveSource = 0;
    }
    if (context != m_context)
        Begin(widget, context);
    m_point = ScreenPoint(widget, x, y);
    // Refuses for now but still returns TRUE, which keeps the window a drop site; Received calls
    // Over once the bytes are there.
    if (!m_data) {
        gdk_drag_status(context, GdkDragAction(0), time); // nothing to offer a target yet
        return TRUE;
    }
    Over(time);
    return TRUE;
}

void CGtkDropTarget::Over(unsigned time, bool report)
{
    HWND registered = nullptr;
    COleDropTarget* target = COleDropTarget::FromWindow(WindowFromPoint(m_point), &registered);
    POINT client = m_point;
    if (registered)
        ScreenToClient(registered, &client);
    COleDataObject data;
    // FALSE leaves the reference with this class, and End releases it.
    data.Attach(m_data, FALSE);
    const DWORD keys = DragKeyState();
    DROPEFFECT effect = DROPEFFECT_NONE;
    m_filesWindow = target ? nullptr : FilesWindowAt(m_point);
    // A change of target or window means leave for the old one and enter for the new; otherwise
    // the same target hears another drag-over. LeaveTarget also resets m_effect, so the new effect
    // is stored after it.
    if (target != m_target || registered != m_targetWindow) {
        LeaveTarget();
        m_target = target;
        m_targetWindow = registered;
        if (target)
            effect = target->OnDragEnter(CWnd::FromHandle(registered), &data, keys, CPoint(client));
    } else if (target) {
        effect = target->OnDragOver(CWnd::FromHandle(registered), &data, keys, CPoint(client));
    }
    if (m_filesWindow)
        effect = DROPEFFECT_COPY; // the window is given copies of the paths
    // Cut to what the source allows: a target answering move to a copy-only source ends up with no
    // effect, and the drop is refused.
    m_effect = effect & EffectsOf(gdk_drag_context_get_actions(m_context));
    // Finish passes false, because a drop is answered by gtk_drag_finish and not by a status.
    if (report)
        gdk_drag_status(m_context, ActionOf(m_effect), time);
}

void CGtkDropTarget::LeaveTarget()
{
    // The window may have been destroyed since the last motion; its target is then forgotten
    // without being called.
    if (m_target && IsWindow(m_targetWindow))
        m_target->OnDragLeave(CWnd::FromHandle(m_targetWindow));
    m_target = nullptr;
    m_targetWindow = nullptr;
    m_effect = DROPEFFECT_NONE;
}

// GTK says "leave" before every drop as well: the leave counts only when no drop follows.
void CGtkDropTarget::Leave(GdkDragContext* context)
{
    // Ignores another drag's leave, a leave while a drop waits for its bytes, and a second leave
    // while one is pending.
    if (context != m_context || m_dropping || m_leaveSource)
        return;
    // The idle callback cannot run between GTK's leave and the drop that follows it. Drop, or a
    // motion over another window, removes it before it discards the data.
    m_leaveSource = g_idle_add(+[](gpointer self) -> gboolean {
        static_cast<CGtkDropTarget*>(self)->LeftForGood();
        return G_SOURCE_REMOVE;
    }, this);
}

void CGtkDropTarget::LeftForGood()
{
    // Cleared first, because the source removes itself on return and End would otherwise remove it
    // a second time.
    m_leaveSource = 0;
    End();
}

bool CGtkDropTarget::Drop(GtkWidget* widget, GdkDragContext* context, int x, int y, unsigned time)
{
    if (m_leaveSource) {
        g_source_remove(m_leaveSource);
        m_leaveSource = 0;
    }
    if (context != m_context)
        Begin(widget, context);
    m_point = ScreenPoint(widget, x, y);
    m_dropping = true;
    // Finishes at once when the bytes were read, or when none were requested; the latter ends as a
    // failed drop.
    if (m_read || !m_requested)
        Finish(time); // else when the offer arrives
    return TRUE;
}

void CGtkDropTarget::Received(GdkDragContext* context, GtkSelectionData* selection, unsigned time)
{
    // Drops late answers to an earlier drag and repeated answers for this one.
    if (context != m_context || m_read)
        return;
    // Set even when the offer turns out empty or refused, so that a later Drop does not wait for
    // it.
    m_read = true;
    const gint length = gtk_selection_data_get_length(selection);
    const guchar* bytes = gtk_selection_data_get_data(selection);
    std::string offered = length > 0 && bytes ? std::string(reinterpret_cast<const char*>(bytes), size_t(length)) : "";
    std::string converted;
    if (!offered.empty() && CGtkClipboard::ReadFromDesktop(m_format, offered, converted)) {
        // The reference from new is kept in m_data until End.
        auto* data = new CMemoryDataObject();
        data->SetBytes(m_format, std::move(converted));
        m_data = data;
    }
    // A waiting drop is completed now. Otherwise the earlier refusal is corrected right away,
    // without waiting for the pointer to move again.
    if (m_dropping)
        Finish(time);
    else if (m_data)
        Over(time);
}

void CGtkDropTarget::Finish(unsigned time)
{
    if (m_data)
        Over(time, false); // the target under the drop point and its answer there
    bool dropped = false;
    const DROPEFFECT effect = m_effect;
    if (m_data && m_target && effect != DROPEFFECT_NONE) {
        POINT client = m_point;
        ScreenToClient(m_targetWindow, &client);
        COleDataObject data;
        data.Attach(m_data, FALSE);
        dropped = m_target->OnDrop(CWnd::FromHandle(m_targetWindow), &data, effect, CPoint(client));
        m_target = nullptr; // a drop ends the drag for the target: no leave after it
    } else if (m_data && m_filesWindow && effect != DROPEFFECT_NONE) {
        dropped = PostDroppedFiles();
    }
    // Called for failed drops too, as the source waits for an answer. Deletion is requested only
    // for a move that succeeded, or the source would delete data nobody took. It must precede End,
    // which lets go of the context.
    gtk_drag_finish(m_context, dropped, dropped && effect == DROPEFFECT_MOVE, time);
    End();
}

// A window without a drop target that accepts files (WS_EX_ACCEPTFILES, itself or a parent) under
// the point, when the offer is a file list; else null.
HWND CGtkDropTarget::FilesWindowAt(POINT screen) const
{
    if (m_format != CF_HDROP)
        return nullptr;
    for (HWND window = WindowFromPoint(screen); window; window = GetParent(window)) {
        if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
            return window;
        // Climbs only through child windows: for a pop-up GetParent gives the owner, which need
        // not lie under the point.
        if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

// The file list as a drop handle the window owns, with the drop point in its client coordinates.
bool CGtkDropTarget::PostDroppedFiles()
{
    FORMATETC format{CLIPFORMAT(CF_HDROP), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(m_data->GetData(&format, &medium)))
        return false;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    // The drop point is written only when the block is large enough to hold the header.
    if (GlobalSize(drop) >= sizeof(DROPFILES)) {
        auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
        POINT client = m_point;
        ScreenToClient(m_filesWindow, &client);
        header->pt = client;
        header->fNC = FALSE;
        GlobalUnlock(drop);
    }
    // On success the handle passes to the receiving window, so the medium is not released here; if
    // posting fails, it is freed at once.
    if (!PostMessageW(m_filesWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        DragFinish(drop);
        return false;
    }
    return true;
}

void CGtkDropTarget::End()
{
    // Also works when no drag is under way, as Begin and the destructor call it. A pending idle
    // callback holds a bare pointer to this object and must not outlive it.
    if (m_leaveSource) {
        g_source_remove(m_leaveSource);
        m_leaveSource = 0;
    }
    // The target hears the leave while the data still exists; after a drop m_target is already
    // null, so no leave is sent.
    LeaveTarget();
    if (m_data)
        m_data->Release();
    m_data = nullptr;
    if (m_context)
        g_object_unref(m_context);
    m_context = nullptr;
    m_format = 0;
    m_filesWindow = nullptr;
    m_requested = m_dropping = m_read = false;
}

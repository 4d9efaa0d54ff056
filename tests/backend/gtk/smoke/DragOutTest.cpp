// A drag that leaves the program's windows goes on as the desktop's drag: on a private X server a
// plain GTK window stands for another program that takes text; the program's drag loop hands the drag
// over when the pointer reaches it, the other program gets the text when it is dropped there, and the
// effect it took comes back from DoDragDrop.
#include "backend/gtk/smoke/BareDesktop.h"

#include "framework/OleDragDrop.h"
#include "platform/window/InputRouting.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

using namespace gtksmoke;

namespace {
constexpr UINT WM_DRAG_AWAY = WM_APP + 7;
constexpr UINT WM_DRAG_OVER_OTHER = WM_APP + 8;
constexpr UINT WM_DRAG_DROP = WM_APP + 9;
const std::u16string kDragged = u"Dragged — Grüße";

struct DragOut {
    CXSession* x = nullptr;
    HWND source = nullptr;
    POINT target{0, 0};
    DROPEFFECT effect = 99;
    bool done = false;
    std::string received;
} g_out;

// Each step of the user's hand comes when the one before has had its effect: the pointer leaves once
// the drag loop runs, goes over the other program once the desktop's drag has begun, and lets go once
// the other program has answered that it would take the drop.
LRESULT SourceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        PostMessageW(hwnd, WM_DRAG_AWAY, 0, 0);
        COleDataSource source;
        source.CacheData(CF_UNICODETEXT, kDragged.c_str(), (kDragged.size() + 1) * sizeof(char16_t));
        g_out.effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
        g_out.done = true;
        return 0;
    }
    case WM_DRAG_AWAY:
        g_out.x->MovePointer(g_out.target.x, g_out.target.y);
        return 0;
    case WM_DRAG_OVER_OTHER:
        g_out.x->MovePointer(g_out.target.x + 5, g_out.target.y + 5);
        g_out.x->MovePointer(g_out.target.x + 10, g_out.target.y + 10);
        return 0;
    case WM_DRAG_DROP:
        g_out.x->Release();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void OnActionChanged(GdkDragContext*, GdkDragAction action, gpointer)
{
    if (action)
        PostMessageW(g_out.source, WM_DRAG_DROP, 0, 0);
}

gboolean OnDragBegin(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count >= 2)
        if (auto* context = GDK_DRAG_CONTEXT(g_value_get_object(&values[1])))
            g_signal_connect(context, "action-changed", G_CALLBACK(OnActionChanged), nullptr);
    PostMessageW(g_out.source, WM_DRAG_OVER_OTHER, 0, 0);
    return TRUE;
}

void OnReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer)
{
    if (guchar* text = gtk_selection_data_get_text(data)) {
        g_out.received = reinterpret_cast<const char*>(text);
        g_free(text);
    }
}
} // namespace

TEST(GtkDragOut, ADragLeavingTheProgramDropsInAnotherProgram)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1000, 600);
    ASSERT_EQ(desktop.Error(), "");
    g_out.x = &desktop.X();
    g_out.source = CreateTestWindow(u"QrvnDragOutSource", SourceProc, WS_POPUP | WS_BORDER | WS_VISIBLE,
                                    RECT{50, 50, 250, 250});
    ASSERT_TRUE(g_out.source);

    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(other), "Another program");
    gtk_widget_set_size_request(other, 300, 300);
    gtk_window_move(GTK_WINDOW(other), 500, 100);
    gtk_drag_dest_set(other, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_text_targets(other);
    g_signal_connect(other, "drag-data-received", G_CALLBACK(OnReceived), nullptr);
    gtk_widget_show(other);
    ASSERT_TRUE(PumpUntil([&] {
        GdkWindow* w = gtk_widget_get_window(other);
        return IsShownOnScreen(desktop.Backend(), g_out.source) && w && gdk_window_is_viewable(w);
    }));
    gdk_display_sync(gdk_display_get_default());
    g_out.target = POINT{600, 200};
    ASSERT_EQ(WindowFromPoint(g_out.target), nullptr);

    const guint dragBegin = g_signal_lookup("drag-begin", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(dragBegin, 0, OnDragBegin, nullptr, nullptr);
    desktop.X().Press(150, 150);
    ASSERT_TRUE(PumpUntil([&] { return g_out.done && !g_out.received.empty(); }))
        << "done " << g_out.done << ", received '" << g_out.received << "'";
    g_signal_remove_emission_hook(dragBegin, hook);
    EXPECT_EQ(g_out.received, "Dragged — Grüße");
    EXPECT_EQ(g_out.effect, DROPEFFECT_COPY);
    gtk_widget_destroy(other);
    DestroyWindow(g_out.source);
}

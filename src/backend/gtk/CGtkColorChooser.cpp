/*
 * Answers the program's colour dialog requests with a modal GTK chooser, for as long as the object
 * is installed as the presenter. Show turns the COLORREF bytes into GDK's 0 to 1 range, runs the
 * dialog, and writes a colour back only when the user confirms.
 */
#include "backend/gtk/CGtkColorChooser.h"
#include "backend/gtk/GtkStartTheme.h"

#include "backend/gtk/CModalOwner.h"
#include "platform/window/MessageCore.h"

#include <gtk/gtk.h>

#include <cmath>

namespace {
GdkRGBA RgbaOf(COLORREF color)
{
    return GdkRGBA{GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0, 1.0};
}

BYTE Channel(double value)
{
    // Clamped before rounding: 1.2 gives 255, and 0.5 gives 127.5, which rounds to 128. Rounding
    // instead of truncating lets a byte survive the trip through RgbaOf.
    return BYTE(std::lround(std::fmin(1.0, std::fmax(0.0, value)) * 255.0));
}
} // namespace

CGtkColorChooser::CGtkColorChooser(std::function<GtkWindow*(HWND)> parentOf)
    : m_parentOf(std::move(parentOf)), m_previous(SetColorDialogPresenter(this))
{
}

CGtkColorChooser::~CGtkColorChooser()
{
    SetColorDialogPresenter(m_previous);
}

BOOL CGtkColorChooser::Show(CHOOSECOLORW& request)
{
    GtkWindow* parent = request.hwndOwner ? m_parentOf(GetAncestor(request.hwndOwner, GA_ROOT)) : nullptr;
    gtkstart::RestoreDesktopTheme();
    GtkWidget* dialog = gtk_color_chooser_dialog_new("Color", parent);
    GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    GdkRGBA custom[16];
    // All 16 entries are read whatever the flags say, so the caller must supply them.
    for (int i = 0; i < 16; ++i)
        custom[i] = RgbaOf(request.lpCustColors[i]);
    gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 8, 16, custom);
    if (request.Flags & CC_RGBINIT) {
        GdkRGBA first = RgbaOf(request.rgbResult);
        gtk_color_chooser_set_rgba(chooser, &first);
    }
    if (request.Flags & CC_FULLOPEN)
        g_object_set(dialog, "show-editor", TRUE, nullptr);

    gint response;
    {
        // The scope ends with the dialog's answer, so the owner is released before the dialog is
        // destroyed.
        CModalOwner modal(request.hwndOwner);
        response = gtk_dialog_run(GTK_DIALOG(dialog));
    }
    BOOL chosen = FALSE;
    if (response == GTK_RESPONSE_OK) {
        GdkRGBA color;
        gtk_color_chooser_get_rgba(chooser, &color);
        request.rgbResult = RGB(Channel(color.red), Channel(color.green), Channel(color.blue));
        chosen = TRUE;
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

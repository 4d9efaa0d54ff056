/*
 * Runs GTK's font dialog for a FontDialogRequest, translating the font to a Pango description on
 * the way in and back on the way out. Show writes the result into the same request it read from,
 * so whatever ReadChoice does not touch keeps its value. The object stays the installed presenter
 * until its destructor puts the previous one back.
 */
#include "backend/gtk/CGtkFontChooser.h"
#include "backend/gtk/GtkStartTheme.h"

#include "backend/gtk/CModalOwner.h"
#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

namespace {
PangoFontDescription* DescriptionOf(const FontDialogChoice& font)
{
    PangoFontDescription* description = pango_font_description_new();
    if (!font.face.IsEmpty())
        pango_font_description_set_family(
            description, platform::Utf16ToUtf8(std::u16string_view(font.face.GetString(), size_t(font.face.GetLength()))).c_str());
    // Pango counts in 1/1024 point: 105 tenths become 105 * 1024 / 10 = 10752, which is 10.5
    // points.
    pango_font_description_set_size(description, gint(font.pointTenths) * PANGO_SCALE / 10);
    // The clamp keeps the cast within the range of Pango's named weights, 100 to 1000.
    pango_font_description_set_weight(description, PangoWeight(std::clamp<LONG>(font.weight, 100, 1000)));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

// The family and the size are overwritten only if the description has them; the weight and slant
// are always taken.
void ReadChoice(const PangoFontDescription* description, FontDialogChoice& font)
{
    if (const char* family = pango_font_description_get_family(description))
        font.face = CString(platform::Utf8ToUtf16(family).c_str());
    const gint size = pango_font_description_get_size(description);
    // An absolute size is in device units at 96 per inch, GTK's logical pixels.
    const double points = pango_font_description_get_size_is_absolute(description) ? size * 72.0 / 96.0 / PANGO_SCALE
                                                                                     : double(size) / PANGO_SCALE;
    // 10.5 points give int(105.5) = 105 tenths; an absolute size of 14 pixels is 10.5 points too.
    // The result is never under one point.
    if (size > 0)
        font.pointTenths = std::max(10, int(points * 10 + 0.5));
    font.weight = LONG(pango_font_description_get_weight(description));
    // Oblique counts as italic as well.
    font.italic = pango_font_description_get_style(description) != PANGO_STYLE_NORMAL;
}
} // namespace

CGtkFontChooser::CGtkFontChooser(std::function<GtkWindow*(HWND)> parentOf)
    : m_parentOf(std::move(parentOf)), m_previous(SetFontDialogPresenter(this))
{
}

CGtkFontChooser::~CGtkFontChooser()
{
    SetFontDialogPresenter(m_previous);
}

// Returns true only if the user confirmed and GTK gave a description; otherwise request.font is
// unchanged.
bool CGtkFontChooser::Show(FontDialogRequest& request)
{
    GtkWindow* parent = request.owner ? m_parentOf(GetAncestor(request.owner, GA_ROOT)) : nullptr;
    gtkstart::RestoreDesktopTheme();
    GtkWidget* dialog = gtk_font_chooser_dialog_new("Font", parent);
    GtkFontChooser* chooser = GTK_FONT_CHOOSER(dialog);
    PangoFontDescription* first = DescriptionOf(request.font);
    gtk_font_chooser_set_font_desc(chooser, first);
    pango_font_description_free(first);

    gint response;
    {
        CModalOwner modal(request.owner);
        response = gtk_dialog_run(GTK_DIALOG(dialog));
    }
    bool chosen = false;
    if (response == GTK_RESPONSE_OK) {
        if (PangoFontDescription* description = gtk_font_chooser_get_font_desc(chooser)) {
            ReadChoice(description, request.font);
            pango_font_description_free(description);
            chosen = true;
        }
    }
    // The chooser is the dialog itself, so it is destroyed only after the choice has been read.
    gtk_widget_destroy(dialog);
    return chosen;
}

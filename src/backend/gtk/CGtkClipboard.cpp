/*
 * Carries clipboard data both ways between the process clipboard and the desktop's selection.
 * Outward, Offer announces target names only, and the bytes are converted when a request arrives.
 * Inward, the owner-change signal just raises m_foreignNews, and TakeForeign does the reading
 * later. It reads nothing while m_owned is set, or when no news came since the last look. The
 * static conversions keep no state, so the drag classes use them too.
 */
#include "backend/gtk/CGtkClipboard.h"

#include "backend/gtk/ClipboardMime.h"
#include "backend/gtk/UriList.h"
#include "platform/base/CStringT.h"

#include <gtk/gtk.h>

#include <cstring>
#include <set>

namespace {
void GetContents(GtkClipboard*, GtkSelectionData* data, guint info, gpointer)
{
    // info is the format number that Offer stored with the target. Returning without setting data
    // leaves the request unanswered.
    std::string bytes;
    if (!CGtkClipboard::RenderForDesktop(UINT(info), bytes))
        return;
    // For text, GTK encodes the UTF-8 for whichever text target was asked for; other formats go
    // out unchanged in 8-bit units.
    if (info == CF_UNICODETEXT)
        gtk_selection_data_set_text(data, bytes.data(), gint(bytes.size()));
    else
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                               reinterpret_cast<const guchar*>(bytes.data()), gint(bytes.size()));
}

void ClearContents(GtkClipboard*, gpointer self)
{
    static_cast<CGtkClipboard*>(self)->Cleared();
}

void OnOwnerChange(GtkClipboard*, GdkEvent*, gpointer self)
{
    static_cast<CGtkClipboard*>(self)->OwnerChanged();
}

// UTF-16 text up to its terminator (or the block's end).
std::u16string TextOfBlock(const std::string& bytes)
{
    // An odd last byte is dropped, so 7 bytes give 3 units. Without a NUL, find returns npos and
    // substr keeps the whole text.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text.substr(0, text.find(u'\0'));
}
} // namespace

CGtkClipboard::CGtkClipboard()
    : m_clipboard(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)), m_previous(SetClipboardMirror(this))
{
    m_ownerChangeHandler = g_signal_connect(m_clipboard, "owner-change", G_CALLBACK(OnOwnerChange), this);
}

CGtkClipboard::~CGtkClipboard()
{
    // Puts back the mirror found at construction, so nested mirrors must be destroyed in reverse
    // order. The signal is disconnected before the clear, so its owner change cannot reach a
    // destroyed object.
    SetClipboardMirror(m_previous);
    g_signal_handler_disconnect(m_clipboard, m_ownerChangeHandler);
    // What the program copied stays for other programs only while it runs.
    if (m_owned)
        gtk_clipboard_clear(m_clipboard);
}

void CGtkClipboard::OwnerChanged()
{
    if (!m_owned) // our own offers change the owner too
        m_foreignNews = true;
}

void CGtkClipboard::Offer(const std::vector<UINT>& formats)
{
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    for (UINT format : formats) {
        if (format == CF_UNICODETEXT) {
            // Adds several target names under one info value, so GetContents sees them all as
            // CF_UNICODETEXT.
            gtk_target_list_add_text_targets(targets, CF_UNICODETEXT);
            continue;
        }
        for (const std::string& name : MimeTypesOfFormat(format))
            gtk_target_list_add(targets, gdk_atom_intern(name.c_str(), FALSE), 0, format);
    }
    gint count = 0;
    GtkTargetEntry* table = gtk_target_table_new_from_list(targets, &count);
    // No format had a desktop name: an earlier offer is withdrawn, or other programs would still
    // be offered the old copy.
    if (count == 0) {
        if (m_owned)
            gtk_clipboard_clear(m_clipboard);
        m_owned = false;
    } else if (gtk_clipboard_set_with_data(m_clipboard, table, guint(count), GetContents, ClearContents, this)) {
        // Set only after the call, because replacing our own earlier offer runs ClearContents
        // inside it, which sets both flags the other way.
        m_owned = true;
        m_foreignNews = false;
    }
    gtk_target_table_free(table, count);
    gtk_target_list_unref(targets);
}

bool CGtkClipboard::TakeForeign(std::map<UINT, std::string>& formats)
{
    if (m_owned || !m_foreignNews)
        return false;
    // Lowered before the waits below, which run the main loop: news arriving during them stays for
    // the next call.
    m_foreignNews = false;
    GdkAtom* targets = nullptr;
    gint count = 0;
    if (!gtk_clipboard_wait_for_targets(m_clipboard, &targets, &count))
        return false; // nobody owns it: the process keeps what it has
    std::set<UINT> wanted;
    std::map<UINT, GdkAtom> sources;
    for (gint i = 0; i < count; ++i) {
        gchar* name = gdk_atom_name(targets[i]);
        UINT format = FormatOfMimeType(name);
        // Several names can map to one format; the first one listed is kept.
        if (format && !sources.count(format))
            sources[format] = targets[i];
        g_free(name);
    }
    bool text = gtk_targets_include_text(targets, count);
    g_free(targets);
    if (text) {
        if (gchar* utf8 = gtk_clipboard_wait_for_text(m_clipboard)) {
            std::string bytes;
            if (ReadFromDesktop(CF_UNICODETEXT, utf8, bytes))
                formats[CF_UNICODETEXT] = std::move(bytes);
            g_free(utf8);
        }
        // GTK has already tried the text targets itself, so text is not read again as raw bytes,
        // even when that attempt failed.
        sources.erase(CF_UNICODETEXT);
    }
    for (const auto& source : sources) {
        GtkSelectionData* data = gtk_clipboard_wait_for_contents(m_clipboard, source.second);
        if (!data)
            continue;
        gint length = gtk_selection_data_get_length(data);
        const guchar* raw = gtk_selection_data_get_data(data);
        std::string bytes;
        // The length is negative when the owner did not deliver.
        if (length >= 0 && raw) {
            gchar* name = gdk_atom_name(source.second);
            if (AcceptOfferSize(size_t(length), name) &&
                ReadFromDesktop(source.first, std::string(reinterpret_cast<const char*>(raw), size_t(length)), bytes))
                formats[source.first] = std::move(bytes);
            g_free(name);
        }
        gtk_selection_data_free(data);
    }
    // True even when no format gave usable bytes.
    return true;
}

bool CGtkClipboard::RenderForDesktop(UINT format, std::string& bytes)
{
    std::string stored;
    if (!ReadClipboardBytes(format, stored))
        return false;
    return ConvertForDesktop(format, std::move(stored), bytes);
}

bool CGtkClipboard::ConvertForDesktop(UINT format, std::string stored, std::string& bytes)
{
    if (format == CF_UNICODETEXT) {
        bytes = platform::Utf16ToUtf8(TextOfBlock(stored));
        return true;
    }
    if (format == CF_HDROP) {
        bytes = UriListOfHdrop(stored);
        return !bytes.empty();
    }
    bytes = std::move(stored);
    return true;
}

bool CGtkClipboard::ReadFromDesktop(UINT format, const std::string& offered, std::string& bytes)
{
    if (!AcceptOfferSize(offered.size(), format == CF_UNICODETEXT ? "text" : "data"))
        return false;
    if (format == CF_UNICODETEXT) {
        // A text ends at its first NUL, as the platform's text formats do.
        std::string utf8 = offered.substr(0, offered.find('\0'));
        // Replaces invalid sequences, so the conversion to UTF-16 gets well-formed input; the copy
        // must be freed.
        gchar* valid = g_utf8_make_valid(utf8.data(), gssize(utf8.size()));
        std::u16string text = platform::Utf8ToUtf16(valid);
        g_free(valid);
        // The terminator counts in the stored size: "ab" becomes 3 units, 6 bytes. An empty text
        // still gives 2 bytes and succeeds.
        text.push_back(u'\0');
        bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return true;
    }
    if (format == CF_HDROP) {
        bytes = HdropOfPaths(PathsOfUriList(offered, g_get_host_name()));
        return !bytes.empty();
    }
    if (offered.empty())
        return false;
    bytes = offered;
    return true;
}

/*
 * Turns a FileDialogRequest into one run of GTK's native chooser and the chooser's state back into
 * a FileDialogAnswer. The object is the installed presenter from its constructor to its
 * destructor, which puts the one before it back. Text crosses in both directions between the
 * program's UTF-16 and GTK's UTF-8.
 */
#include "backend/gtk/CGtkFileDialogs.h"
#include "backend/gtk/GtkStartTheme.h"

#include "backend/gtk/CModalOwner.h"

#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {
std::string Utf8(const CString& text)
{
    return platform::Utf16ToUtf8(std::u16string_view(text.GetString(), size_t(text.GetLength())));
}

// "*.vcf;*.vcard" holds several patterns.
void AddPatterns(GtkFileFilter* filter, const std::string& patterns)
{
    // For "*.vcf;*.vcard" the first pass finds the semicolon at 5 and adds "*.vcf", and the second
    // starts at 6, finds none, adds the rest and stops. Empty pieces, as from ";;" or a trailing
    // semicolon, are skipped.
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string one = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!one.empty())
            gtk_file_filter_add_pattern(filter, one.c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}
} // namespace

CGtkFileDialogs::CGtkFileDialogs(std::function<GtkWindow*(HWND)> parentOf)
    : m_parentOf(std::move(parentOf)), m_previous(SetFileDialogPresenter(this))
{
}

// Presenters must go in the reverse order of their installing, or m_previous would put back one
// that is already gone.
CGtkFileDialogs::~CGtkFileDialogs()
{
    SetFileDialogPresenter(m_previous);
}

// Blocks until the user answers. When the dialog is cancelled the answer comes back as it was
// constructed, with nothing filled in.
FileDialogAnswer CGtkFileDialogs::ShowSaveDialog(const FileDialogRequest& request)
{
    std::string title = !request.title.IsEmpty() ? Utf8(request.title) : request.open ? std::string("Open") : std::string("Save As");
    // selectFolder wins over open when both are set.
    const GtkFileChooserAction action = request.selectFolder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                        : request.open       ? GTK_FILE_CHOOSER_ACTION_OPEN
                                                             : GTK_FILE_CHOOSER_ACTION_SAVE;
    // The owner may be a child window, so its top-level is what parentOf is asked about.
    GtkWindow* parent = request.owner && m_parentOf ? m_parentOf(GetAncestor(request.owner, GA_ROOT)) : nullptr;
    gtkstart::RestoreDesktopTheme();
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    if (request.open)
        gtk_file_chooser_set_select_multiple(files, (request.flags & OFN_ALLOWMULTISELECT) != 0);
    if (!request.open)
        gtk_file_chooser_set_do_overwrite_confirmation(files, (request.flags & OFN_OVERWRITEPROMPT) != 0);
    // Borrowed pointers in the request's order; the chooser owns the filters, so they are good
    // only until it is released below.
    std::vector<GtkFileFilter*> filters;
    for (const FileDialogFilter& f : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, Utf8(f.description).c_str());
        AddPatterns(filter, Utf8(f.pattern));
        gtk_file_chooser_add_filter(files, filter); // the chooser takes the reference
        filters.push_back(filter);
    }
    // The index counts from 1: 2 picks filters[1], while 0 or one past the end leaves the
    // chooser's own choice.
    if (request.filterIndex >= 1 && size_t(request.filterIndex) <= filters.size())
        gtk_file_chooser_set_filter(files, filters[size_t(request.filterIndex - 1)]);
    if (!request.initialFolder.IsEmpty())
        gtk_file_chooser_set_current_folder(files, Utf8(request.initialFolder).c_str());
    if (!request.fileName.IsEmpty() && !request.open)
        gtk_file_chooser_set_current_name(files, Utf8(request.fileName).c_str());

    gint response;
    {
        CModalOwner modal(request.owner);
        response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser));
    }

    FileDialogAnswer answer;
    if (response == GTK_RESPONSE_ACCEPT) {
        GSList* chosenFiles = gtk_file_chooser_get_filenames(files);
        for (GSList* file = chosenFiles; file; file = file->next) {
            const CString path(platform::Utf8ToUtf16(static_cast<const char*>(file->data)).c_str());
            // accepted also marks that the first file has been seen: that one goes to path, later
            // ones to morePaths.
            if (!answer.accepted)
                answer.path = path;
            else
                answer.morePaths.push_back(path);
            answer.accepted = true;
        }
        g_slist_free_full(chosenFiles, g_free);
        GtkFileFilter* chosen = gtk_file_chooser_get_filter(files);
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i] == chosen)
                answer.filterIndex = int(i + 1);
    }
    g_object_unref(chooser);
    return answer;
}

/*
 * Runs the system's save and open dialogs and returns the chosen path as text. Both prompts fill
 * an OPENFILENAMEW that points into local strings and a buffer, so those locals have to live until
 * the dialog has returned. The buffer carries the proposed name in, if there is one, and the
 * chosen path out. When nothing was chosen, ReportFileDialogFailure asks for the dialog's error
 * code, which must happen before another common dialog replaces it.
 */
#include "core/paths/ShellLaunch.h"

#include "core/log/CLogMan.h"
#include "core/text/CStringTable.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/KnownFolders.h"
#include "core/windowing/MessageBoxes.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/CWindowManager.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kShellLaunchSaveAsLog[] = "SupportUtilities";
constexpr UINT kIdsBrowseTitle = 58057;
// The file buffer of the dialog, terminator included.
constexpr DWORD kFileBufferLength = 260;
constexpr DWORD kSaveAsFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
// Codes shown for the dialog failures: not enough memory, and an invalid name.
constexpr HRESULT kDialogFailureMessage = 14;
constexpr HRESULT kInvalidNameMessage = 123;

CString SaveAsFilter(int filterId, const CString& extension)
{
    CString filter;
    if (filterId != -1) {
        filter = LoadResourceString(UINT(filterId));
    } else {
        // For the extension "Pdf" the text becomes "PDF File (*.pdf)|*.pdf|All Files (*.*)|*.*||";
        // without an extension only the second pair is offered.
        if (!extension.IsEmpty()) {
            CString upper(extension), lower(extension);
            upper.MakeUpper();
            lower.MakeLower();
            filter.Format(u"%s File (*.%s)|*.%s|", upper.GetString(), lower.GetString(), lower.GetString());
        }
        filter += u"All Files (*.*)|*.*||";
    }
    // The dialog expects each part to end in a NUL and the list in one more, which is what the
    // closing "||" turns into.
    filter.Replace(u'|', u'\0');
    return filter;
}

CString DocumentsFolder()
{
    char16_t folder[MAX_PATH] = {};
    // The flag has the folder created when it is missing. An empty result makes the caller pass no
    // start folder, and the dialog then picks its own.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return CString();
    CString path(folder);
    return DirectoryExists(path) ? path : CString();
}

// A failed file dialog is logged; a general failure and an invalid name are shown. 0 is a cancel: the
// user's own choice, nothing to record.
void ReportFileDialogFailure(HWND parent)
{
    if (DWORD error = CommDlgExtendedError()) {
        GetAppLog()->LogError(static_cast<HRESULT>(error), CString(), CString(), 3, kShellLaunchSaveAsLog, __LINE__);
        if (error == CDERR_DIALOGFAILURE)
            ShowErrorCodeMessage(kDialogFailureMessage, parent);
        else if (error == FNERR_INVALIDFILENAME)
            ShowErrorCodeMessage(kInvalidNameMessage, parent);
    }
}

} // namespace

CString PromptSaveAsFileName(CString& path, HWND parent, int filterId, int extensionId, const CString& defaultName)
{
    // Cleared first, so a cancel or a failure cannot leave an old path behind. defaultName is read
    // after this and must not be the same object as path.
    path.Empty();
    const CString title = LoadResourceString(kIdsBrowseTitle);
    CString extension;
    // Here the extension comes from the proposed name: "report.TXT" gives TXT for the filter and,
    // lowered below, txt as the default extension.
    if (extensionId == -1) {
        CString baseName;
        SplitFileExtension(defaultName, baseName, extension);
    } else {
        extension = LoadResourceString(UINT(extensionId));
    }
    const CString filter = SaveAsFilter(filterId, extension);
    CString defaultExtension(extension);
    defaultExtension.MakeLower();

    std::vector<char16_t> buffer(kFileBufferLength, u'\0');
    // At most 259 characters are copied, so the last unit of the zeroed buffer remains as the
    // terminator.
    const CString proposed = defaultName.Left(int(kFileBufferLength) - 1);
    std::copy(proposed.GetString(), proposed.GetString() + proposed.GetLength(), buffer.begin());
    const CString initialFolder = DocumentsFolder();

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent;
    ofn.lpstrFilter = filter.GetString();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kFileBufferLength;
    ofn.lpstrInitialDir = initialFolder.IsEmpty() ? nullptr : initialFolder.GetString();
    ofn.lpstrTitle = title.GetString();
    ofn.Flags = kSaveAsFlags;
    // The dialog appends this when the user types a name without an extension; null means that
    // nothing is appended.
    ofn.lpstrDefExt = defaultExtension.IsEmpty() ? nullptr : defaultExtension.GetString();

    BOOL chosen = FALSE;
    {
        // The block ends the modal state's scope right after the dialog, before a failure message
        // can appear.
        EnterModalState modal(parent);
        chosen = GetSaveFileNameW(&ofn);
    }
    if (chosen) {
        path = buffer.data();
        return path;
    }
    ReportFileDialogFailure(parent);
    return CString();
}

CString PromptOpenFileName(HWND parent, const CString& title, const CString& filter, const CString& defaultExtension,
                           DWORD flags)
{
    CString filters(filter);
    // "Text|*.txt|" ends in a single NUL after the replacement, and the string's own terminator
    // supplies the second one that closes the list.
    filters.Replace(u'|', u'\0');
    // The dialog reads this buffer as the proposed name, so it has to start with a NUL.
    std::vector<char16_t> buffer(kFileBufferLength, u'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent;
    ofn.lpstrFilter = filters.GetString();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kFileBufferLength;
    ofn.lpstrTitle = title.IsEmpty() ? nullptr : title.GetString();
    ofn.Flags = flags;
    ofn.lpstrDefExt = defaultExtension.IsEmpty() ? nullptr : defaultExtension.GetString();
    BOOL chosen = FALSE;
    {
        EnterModalState modal(parent);
        chosen = GetOpenFileNameW(&ofn);
    }
    if (chosen)
        return CString(buffer.data());
    ReportFileDialogFailure(parent);
    return CString();
}

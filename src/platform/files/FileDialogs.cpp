/*
 * Runs the save, open and folder dialogs by turning the caller's parameters into a
 * FileDialogRequest, passing it to the current presenter and translating its answer back. Both
 * file dialogs share one routine that differs by an open flag. The presenter is process-wide and
 * swapped atomically, whereas the dialog error is kept per thread and cleared as each dialog
 * starts. The scripted presenter guards its queue and its record with one mutex.
 */
#include "platform/files/FileDialogs.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace {

// Per thread, so a dialog on one thread doesn't overwrite the error another thread is about to
// read.
thread_local DWORD t_lastDialogError = 0;

// Without a display nobody can choose a file: the dialog ends as if cancelled.
class NoDisplayFileDialogPresenter : public IFileDialogPresenter {
public:
    FileDialogAnswer ShowSaveDialog(const FileDialogRequest&) override { return FileDialogAnswer{}; }
};

NoDisplayFileDialogPresenter g_defaultPresenter;
std::atomic<IFileDialogPresenter*> g_presenter{nullptr};

// Walks the NUL-separated text two strings at a time until an empty description. "Text\0*.txt\0\0"
// gives one filter: p moves 5 characters past the description, then 6 past the pattern, and meets
// the final NUL. A description with no pattern after it is dropped.
std::vector<FileDialogFilter> ParseFilterList(LPCWSTR list)
{
    std::vector<FileDialogFilter> filters;
    if (!list)
        return filters;
    const char16_t* p = list;
    while (*p) {
        FileDialogFilter filter;
        filter.description = p;
        p += filter.description.GetLength() + 1;
        if (!*p)
            break;
        filter.pattern = p;
        p += filter.pattern.GetLength() + 1;
        filters.push_back(filter);
    }
    return filters;
}

// Stops at the first NUL or at the buffer's end, so an unterminated buffer isn't read past its
// size.
CString TextOfBuffer(LPCWSTR buffer, DWORD size)
{
    CString text;
    for (DWORD i = 0; i < size && buffer[i]; ++i)
        text += buffer[i];
    return text;
}

// Accepts both slash styles. Without a separator the result is -1, so adding 1 gives 0, the start
// of a bare name.
int LastSeparator(const CString& path) { return std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')); }

BOOL FailDialog(DWORD error)
{
    t_lastDialogError = error;
    return FALSE;
}

} // namespace

// Returns the raw stored pointer, null included, so passing the result back later restores exactly
// the earlier state.
IFileDialogPresenter* SetFileDialogPresenter(IFileDialogPresenter* presenter) { return g_presenter.exchange(presenter); }

IFileDialogPresenter& GetFileDialogPresenter()
{
    IFileDialogPresenter* presenter = g_presenter.load();
    return presenter ? *presenter : g_defaultPresenter;
}

namespace {

// Several files of one folder: the folder, then every name, each ended by a NUL, and one more NUL.
BOOL CopyMultipleSelection(OPENFILENAMEW* ofn, const FileDialogAnswer& answer)
{
    const int separator = LastSeparator(answer.path);
    std::u16string block(answer.path.GetString(), size_t(separator > 0 ? separator : 0));
    block += u'\0';
    const size_t firstName = block.size();
    std::vector<const CString*> paths{&answer.path};
    for (const CString& more : answer.morePaths)
        paths.push_back(&more);
    for (const CString* path : paths) {
        block += path->GetString() + (LastSeparator(*path) + 1);
        block += u'\0';
    }
    block += u'\0';
    // The block is built in full first, so a buffer that is too small keeps its old content. For
    // /d/a.txt and /d/b.txt the block takes 16 characters, both closing NULs included, and the
    // first name starts at 3.
    if (block.size() > ofn->nMaxFile)
        return FailDialog(FNERR_BUFFERTOOSMALL);
    std::copy(block.begin(), block.end(), ofn->lpstrFile);
    ofn->nFileOffset = WORD(firstName);
    ofn->nFileExtension = 0;
    if (answer.filterIndex > 0)
        ofn->nFilterIndex = DWORD(answer.filterIndex);
    return TRUE;
}

BOOL RunFileDialog(OPENFILENAMEW* ofn, bool open)
{
    // Cleared first so that an error left by an earlier dialog can't be mistaken for this one's
    // result.
    t_lastDialogError = 0;
    if (!ofn)
        return FailDialog(CDERR_STRUCTSIZE);
    if (!ofn->lpstrFile || ofn->nMaxFile == 0)
        return FailDialog(CDERR_INITIALIZATION);

    FileDialogRequest request;
    request.owner = ofn->hwndOwner;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : u"";
    request.filters = ParseFilterList(ofn->lpstrFilter);
    request.filterIndex = int(ofn->nFilterIndex);
    request.fileName = TextOfBuffer(ofn->lpstrFile, ofn->nMaxFile);
    request.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : u"";
    request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : u"";
    request.flags = ofn->Flags;
    request.open = open;

    FileDialogAnswer answer = GetFileDialogPresenter().ShowSaveDialog(request);
    // A cancel carries error 0, which lets the caller tell it from a failure although both return
    // FALSE.
    if (!answer.accepted)
        return FailDialog(answer.error);
    if (answer.path.IsEmpty())
        return FailDialog(FNERR_INVALIDFILENAME);

    CString path = answer.path;
    int nameStart = LastSeparator(path) + 1;
    if (open && (ofn->Flags & OFN_FILEMUSTEXIST)) {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(std::filesystem::path(platform::Utf16ToUtf8(path.GetString())), ignored))
            return FailDialog(FNERR_INVALIDFILENAME);
    }
    // The search starts at the name, so a dot in a folder doesn't count as an extension:
    // /my.dir/report with default "txt" becomes /my.dir/report.txt.
    if (!open && !request.defaultExtension.IsEmpty() && path.Find(u'.', nameStart) < 0) {
        path += u'.';
        path += request.defaultExtension;
    }
    if (open && (ofn->Flags & OFN_ALLOWMULTISELECT) && !answer.morePaths.empty())
        return CopyMultipleSelection(ofn, answer);
    // Checked after the extension is added, since that lengthens the path; the extra 1 is the
    // terminator.
    if (DWORD(path.GetLength()) + 1 > ofn->nMaxFile)
        return FailDialog(FNERR_BUFFERTOOSMALL);
    std::copy(path.GetString(), path.GetString() + path.GetLength() + 1, ofn->lpstrFile);
    int dot = path.ReverseFind(u'.');
    ofn->nFileOffset = WORD(nameStart);
    // Offset of the first character after the last dot, 15 for /my.dir/report.txt. A name without
    // a dot gets the path length, which is the terminator's position.
    ofn->nFileExtension = WORD(dot >= nameStart ? dot + 1 : path.GetLength());
    if (answer.filterIndex > 0)
        ofn->nFilterIndex = DWORD(answer.filterIndex);
    return TRUE;
}

} // namespace

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, false); }

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return RunFileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return t_lastDialogError; }

// Shares the presenter and the error handling of the file dialogs, but has no buffer limit because
// the result is a CString. On cancel or error, chosen is left unchanged.
BOOL BrowseForFolderW(HWND owner, LPCWSTR title, LPCWSTR initialFolder, CString& chosen)
{
    t_lastDialogError = 0;
    FileDialogRequest request;
    request.owner = owner;
    request.title = title ? title : u"";
    request.initialFolder = initialFolder ? initialFolder : u"";
    request.open = true;
    request.selectFolder = true;
    FileDialogAnswer answer = GetFileDialogPresenter().ShowSaveDialog(request);
    if (!answer.accepted)
        return FailDialog(answer.error);
    if (answer.path.IsEmpty())
        return FailDialog(FNERR_INVALIDFILENAME);
    chosen = answer.path;
    return TRUE;
}

FileDialogAnswer CScriptedFileDialogPresenter::ShowSaveDialog(const FileDialogRequest& request)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Recorded before the queue is looked at, so requests that end as cancelled are listed too.
    m_requests.push_back(request);
    if (m_answers.empty())
        return FileDialogAnswer{};
    FileDialogAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void CScriptedFileDialogPresenter::QueuePath(const CString& path)
{
    FileDialogAnswer answer;
    answer.accepted = true;
    answer.path = path;
    // The lock is taken inside QueueAnswer; holding it here as well would lock a non-recursive
    // mutex twice.
    QueueAnswer(answer);
}

void CScriptedFileDialogPresenter::QueueAnswer(const FileDialogAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers.push_back(answer);
}

// Returns a copy made under the lock, so the caller can read it while other dialogs add requests.
std::vector<FileDialogRequest> CScriptedFileDialogPresenter::Requests() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

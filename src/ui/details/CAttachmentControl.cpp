/*
 * Shows an item's attachments in a list under a toolbar and lets the user insert, open, save, drag
 * out and remove them. The records in m_records are the data; each list row carries the index of
 * its record, and edits change the records first and the row after. Toolbar, menus, accelerators
 * and the editor's commands meet in OnCommandId, while IsCommandEnabled decides the button states.
 * Stored copies are read from the database into temporary files before another program opens them,
 * and the open-files registry keeps track of those copies when the item can be edited.
 */
#include "ui/details/CAttachmentControl.h"

#include "controls/ListViewStyles.h"
#include "core/dates/DateTimeTexts.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/ShellLaunch.h"
#include "core/text/StringConversions.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "framework/Accelerators.h"
#include "framework/ControlMessages.h"
#include "framework/MenuTracking.h"
#include "framework/OleDragDrop.h"
#include "framework/Resources.h"
#include "items/CAttachmentOpenFiles.h"
#include "itemman/CItemObjMan.h"
#include "platform/dates/Clock.h"
#include "platform/files/CFile.h"
#include "platform/files/FileAttributeData.h"
#include "platform/files/FileDialogs.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/window/Cursors.h"
#include "platform/window/DataObject.h"
#include "platform/window/SystemMetrics.h"
#include "framework/CCmdUI.h"
#include "platform/window/DropFiles.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "ui/details/AttachmentCopyFiles.h"
#include "ui/details/CLinkedItemsControl.h"
#include "ui/details/DetailsCommands.h"
#include "ui/details/FileTypeIcons.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/extensions/CVLMFCToolBarMenuButton.h"
#include "ui/extensions/FlatPalette.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/SystemColors.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/MainCommands.h"
#include "ui/richedit/CInsertFilesQueryDlg.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kClassName[] = u"QrvnAttachmentControl";
constexpr char16_t kTooLarge[] = u"The attachment size exceeds the allowable limit.";
constexpr char16_t kUnableToOpenFile[] = u"Unable to open the file.";
constexpr char16_t kUnableToOpenSome[] = u"Unable to open some files.";
constexpr char16_t kUnableToOpen[] = u"Unable to open file.";
constexpr char16_t kUnableToCreate[] = u"Unable to create file.";
constexpr char16_t kUnableToLoad[] = u"Unable to load file.";
constexpr char16_t kUnableToSave[] = u"Unable to save file.";
// Counted in characters: one buffer holds the folder and the names of every file chosen in the
// dialog.
constexpr int kFileBufferLength = 4096;

// Type 1 is a copy; the other types that InsertPaths writes, 0 and 2, are both links.
bool IsStoredCopy(const CAttachmentInfo& entry) { return entry.m_type == 1; }

bool IsShown(const CAttachmentInfo& entry)
{
    return entry.m_state != attachstate::kRemoved && entry.m_state != attachstate::kHiddenInOccurrence;
}

// Details is the fallback when no global options exist yet.
int ViewStyleFromOptions()
{
    if (const CGlobalOptionsData* options = GetGlobalOptionsData())
        return options->m_attachmentView;
    return CAttachmentControl::kViewDetails;
}

// The file's status as an insert needs it: 64-bit size, folder or not, last-write time cut to whole
// milliseconds. False when the file cannot be read.
struct FileStatus {
    ULONGLONG size = 0;
    bool folder = false;
    FILETIME written{};
};

bool ReadFileStatus(const CString& path, FileStatus& status)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return false;
    status.folder = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | 0x08)) != 0;
    // The system gives the size in two 32-bit halves; joining them keeps sizes above 4 GB correct
    // for the limit check.
    status.size = (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const int64_t ticks = platform::FileTimeToTicks(data.ftLastWriteTime);
    // Ticks are 100 ns, so 10000 of them make a millisecond: 12345678 becomes 12340000.
    status.written = platform::TicksToFileTime(ticks - ticks % 10000);
    // A file that cannot be read cannot be stored, nor opened through its link.
    return status.folder || access(WideToUtf8Std(path).c_str(), R_OK) == 0;
}

std::vector<CString> PathsOfDrop(HDROP drop)
{
    return CBaseEditWnd::DroppedFilePaths(reinterpret_cast<WPARAM>(drop));
}

// The files an open dialog with several choices answered: the folder and the names after it, or one path.
std::vector<CString> PathsOfDialogBuffer(const std::u16string& buffer)
{
    // A buffer "folder\0a.txt\0b.txt\0\0" gives three parts and then two paths, folder plus each
    // name. The empty string at the end stops the loop.
    std::vector<CString> parts;
    size_t start = 0;
    while (start < buffer.size() && buffer[start] != u'\0') {
        const size_t end = buffer.find(u'\0', start);
        parts.emplace_back(buffer.substr(start, end - start).c_str());
        start = end + 1;
    }
    // A single part is already a full path, and no part means nothing was chosen.
    if (parts.size() <= 1)
        return parts;
    std::vector<CString> paths;
    for (size_t i = 1; i < parts.size(); ++i) {
        CString path = parts[0];
        AppendPath(path, parts[i]);
        paths.push_back(path);
    }
    return paths;
}

} // namespace

CAttachmentControl::CAttachmentControl() = default;

CAttachmentControl::~CAttachmentControl()
{
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
    if (GetSafeHwnd())
        DestroyWindow();
    // The list view is created with LVS_SHAREIMAGELISTS and leaves its image lists alone, so they
    // are freed here, after the windows that use them are gone.
    for (HIMAGELIST list : {m_smallIcons, m_largeIcons})
        if (list)
            ImageList_Destroy(list);
}

// Returns the image index for the file's type, or -1 when there is no icon. Icons are cached by
// icon name, so files of the same type share one image until ApplyColors empties the cache.
int CAttachmentControl::IconIndexFor(const CString& fileName)
{
    if (!m_smallIcons || !m_largeIcons)
        return -1;
    const CString name = FileTypeIconName(fileName);
    const std::u16string key(name.GetString());
    if (const auto known = m_iconIndexes.find(key); known != m_iconIndexes.end())
        return known->second;
    const COLORREF color = m_iconColor == CLR_INVALID ? ::GetSysColor(COLOR_WINDOWTEXT) : m_iconColor;
    int index = -1;
    // The list view uses one index for both sizes, so each icon goes into the small and the large
    // list in the same pass.
    for (HIMAGELIST list : {m_smallIcons, m_largeIcons}) {
        int side = 0;
        ImageList_GetIconSize(list, &side, &side);
        HICON icon = nullptr;
        if (FAILED(CSymbolicIcons::Instance().GetIcon(name, side, color, &icon)) || !icon)
            return -1;
        index = ImageList_AddIcon(list, icon);
    }
    m_iconIndexes.emplace(key, index);
    return index;
}

// Registers the window class on first use. Later controls find it already there, and registering
// it a second time would fail.
BOOL CAttachmentControl::PreCreateWindow(CREATESTRUCTW& cs)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(cs.hInstance, cs.lpszClass, &existing))
        return TRUE;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = cs.hInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = cs.lpszClass;
    if (RegisterClassExW(&wc))
        return TRUE;
    QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), CString(u"The attachment control's class"));
    return FALSE;
}

// The children are made here, after the window exists, and not from a creation message. The result
// is FALSE when the list could not be created, even though the outer window exists.
BOOL CAttachmentControl::Create(CWnd* page, const RECT& rect, UINT id)
{
    if (!CWnd::Create(kClassName, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, page, id))
        return FALSE;
    OnCreateChildren();
    return m_list.GetSafeHwnd() != nullptr;
}

void CAttachmentControl::OnCreateChildren()
{
    m_toolBar.Create(this, WS_CHILD | WS_VISIBLE, kToolBarId);
    // The toolbar receives the address of m_themedToolBar, not its value; ApplyColors changes that
    // field later, so it must stay at the same place while the toolbar exists.
    m_toolBar.SetEraseSwitch(&m_themedToolBar);
    m_toolBar.InsertButton(new CMFCToolBarButton(cmd::kAttachmentOpen, -1, u"Open"));
    m_toolBar.InsertButton(new CMFCToolBarButton(cmd::kAttachmentSaveAs, -1, u"Save As..."));
    m_toolBar.InsertButton(new CMFCToolBarButton(cmd::kAttachmentInsertLinks, -1, u"Insert As Link..."));
    m_toolBar.InsertButton(new CMFCToolBarButton(cmd::kAttachmentInsertCopies, -1, u"Insert As Attachment..."));
    m_toolBar.InsertButton(new CMFCToolBarButton(cmd::kAttachmentDelete, -1, u"Delete"));
    HMENU menus = LoadMenuW(nullptr, kMenuId);
    HMENU viewMenu = menus ? GetSubMenu(menus, 1) : nullptr;
    if (viewMenu)
        RemoveMenu(menus, 1, MF_BYPOSITION); // the button owns it from now on
    m_toolBar.InsertButton(new CVLMFCToolBarMenuButton(cmd::kAttachmentViewMenu, viewMenu, -1, u"View "));
    // Destroying a menu also destroys the submenus still attached to it, which is why the View
    // submenu is removed first.
    if (menus)
        DestroyMenu(menus);

    // The value becomes the list's style bits and later the index into the four view commands in
    // FitMenu, so a setting outside 0..3 must not get through.
    m_view = std::clamp(ViewStyleFromOptions(), 0, 3);
    CRect client;
    GetClientRect(&client);
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                      LVS_NOSORTHEADER | DWORD(m_view),
                  client, this, kListId);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The desktop's pictures of the file types, at the screen's size.
    const int small = MulDiv(16, GetScreenDpiX(), 96);
    // At 144 DPI the small icons are 24 pixels and the large ones 48.
    const int large = MulDiv(32, GetScreenDpiX(), 96);
    m_smallIcons = ImageList_Create(small, small, ILC_COLOR32, 4, 4);
    m_largeIcons = ImageList_Create(large, large, ILC_COLOR32, 4, 4);
    m_list.SetImageList(m_smallIcons, LVSIL_SMALL);
    m_list.SetImageList(m_largeIcons, LVSIL_NORMAL);
    // Room for the vertical scroll bar is left out, so that the columns still fit when it appears.
    // A width of 500 is split into 350, 100 and 50.
    const int width = std::max(0, client.Width() - GetSystemMetrics(SM_CXVSCROLL));
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, width * 7 / 10);
    m_list.InsertColumn(1, u"Modified", LVCFMT_LEFT, width * 2 / 10);
    m_list.InsertColumn(2, u"Size", LVCFMT_LEFT, width / 10);
    // From now on files dropped on the control arrive as WM_DROPFILES in WindowProc.
    DragAcceptFiles(m_hWnd, TRUE);
    m_accelerators = LoadAcceleratorsW(nullptr, kAcceleratorsId);
    // LayoutChildren ignores a WM_SIZE that comes before the list exists, so the first layout is
    // made explicitly.
    LayoutChildren(client.Width(), client.Height());
    UpdateButtons();
}

// A null set means the system's colours. The window checks allow a call before the children are
// created.
void CAttachmentControl::ApplyColors(const ControlColorSet* colors, COLORREF background)
{
    m_list.SetColors(colors, background);
    // The type icons are drawn in the list's text colour: a new colour draws them again.
    const COLORREF iconColor = colors ? colors->text : ::GetSysColor(COLOR_WINDOWTEXT);
    if (iconColor != m_iconColor) {
        m_iconColor = iconColor;
        // The cache and both image lists are emptied together, since a cached index would
        // otherwise point at a removed image. The existing rows hold old indexes too, so they are
        // filled again.
        m_iconIndexes.clear();
        for (HIMAGELIST list : {m_smallIcons, m_largeIcons})
            if (list)
                ImageList_Remove(list, -1);
        if (m_list.GetSafeHwnd() && m_list.GetItemCount() > 0)
            FillRows();
    }
    m_themedToolBar = colors != nullptr;
    m_toolBar.m_clrBackground = background;
    if (m_toolBar.GetSafeHwnd())
        m_toolBar.Invalidate();
    if (m_list.GetSafeHwnd())
        m_list.Invalidate();
}

// The toolbar takes its own height across the full width and the list gets the rest, down to a
// height of 0 when the control is lower than the toolbar.
void CAttachmentControl::LayoutChildren(int cx, int cy)
{
    if (!m_list.GetSafeHwnd())
        return;
    int top = 0;
    if (m_toolBar.GetSafeHwnd()) {
        top = m_toolBar.CalcFixedLayout(FALSE, TRUE).cy;
        ::SetWindowPos(m_toolBar.m_hWnd, nullptr, 0, 0, cx, top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetWindowPos(m_list.m_hWnd, nullptr, 0, top, cx, std::max(0, cy - top), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The control's own window counts as well, because WM_SETFOCUS hands the focus on to the list.
BOOL CAttachmentControl::HasListFocus(HWND focus)
{
    return focus && (focus == m_list.GetSafeHwnd() || focus == GetSafeHwnd());
}

// Affects entries added from now on and the records of copies opened from now on; existing entries
// keep their flags.
void CAttachmentControl::SetOccurrence(BOOL isOccurrence, const COleDateTime& occurrenceDate)
{
    m_isOccurrence = isOccurrence;
    m_occurrenceDate = occurrenceDate;
}

// The uid and kind are copied into the open-files record when a stored copy is opened, so they
// must be set before that.
void CAttachmentControl::SetOwner(int uid, int kind)
{
    m_ownerUid = uid;
    m_ownerKind = kind;
}

// Without a list window the records are counted by the same states that FillRows and AddRow leave
// out, so the number matches the rows that would be shown.
int CAttachmentControl::GetRowCount()
{
    if (m_list.GetSafeHwnd())
        return m_list.GetItemCount();
    int rows = 0;
    for (int i = 0; i < m_records.GetSize(); ++i)
        rows += IsShown(m_records[i]) ? 1 : 0;
    return rows;
}

// Replaces the records but not the rows. FillRows must follow when the list exists, since its rows
// still hold indexes into the old records. The address check lets a caller pass the control's own
// container.
void CAttachmentControl::SetAttachments(const CAttachmentContainer& records)
{
    if (&records != &m_records)
        m_records = records;
}

// A copy shows its file name, time and size; a link shows "a.txt [full path]", no time and
// "<link>". Sizes are cut down to whole KB: 1536 bytes read "1 KB", while 1023 read "1023 B".
void CAttachmentControl::RowTexts(const CAttachmentInfo& entry, CString& name, CString& modified, CString& size)
{
    name.Empty();
    modified.Empty();
    size.Empty();
    CString folder;
    CString fileName;
    SplitFilePath(entry.m_name, folder, fileName);
    if (IsStoredCopy(entry))
        name = fileName;
    else
        name.Format(u"%s [%s]", fileName.GetString(), entry.m_name.GetString());
    if (entry.m_occurrenceFlags & 1)
        name = u"[occurrence only] " + name;
    if (IsStoredCopy(entry)) {
        modified = FormatFileTimeText(entry.m_modified);
        if (entry.m_size >= 1024)
            size.Format(u"%d KB", int(entry.m_size >> 10));
        else
            size.Format(u"%d B", int(entry.m_size));
    } else {
        size = u"<link>";
    }
}

// Adds the row for one record at the end of the list. The row stores the record's index, because
// the two numbers drift apart: if record 1 of three is hidden, row 1 stands for record 2. Code
// that starts from a row must go through GetItemData.
void CAttachmentControl::AddRow(int index)
{
    const CAttachmentInfo& entry = m_records[index];
    if (entry.m_state == attachstate::kHiddenInOccurrence || !m_list.GetSafeHwnd())
        return;
    CString name;
    CString modified;
    CString size;
    RowTexts(entry, name, modified, size);
    CString folder;
    CString fileName;
    SplitFilePath(entry.m_name, folder, fileName);
    const int image = IconIndexFor(fileName);
    // Without an icon the LVIF_IMAGE flag is left out, so the image of -1 is not used.
    const int row = m_list.InsertItem(LVIF_TEXT | LVIF_PARAM | (image >= 0 ? LVIF_IMAGE : 0), m_list.GetItemCount(), name,
                                      0, 0, image, LPARAM(index));
    if (row < 0)
        return;
    m_list.SetItemText(row, 1, modified);
    m_list.SetItemText(row, 2, size);
}

// Rebuilds the rows from the records without marking the control modified or calling
// m_rowsChanged; RowsChanged does that for edits. The selection is lost.
void CAttachmentControl::FillRows()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    for (int i = 0; i < m_records.GetSize(); ++i)
        if (m_records[i].m_state != attachstate::kRemoved)
            AddRow(i);
    UpdateButtons();
}

// Called once after a whole batch of insertions or deletions, so the callback runs once for each
// user action and not for each file.
void CAttachmentControl::RowsChanged()
{
    m_modified = TRUE;
    UpdateButtons();
    if (m_rowsChanged)
        m_rowsChanged();
}

// Returns a snapshot in ascending row order. DeleteSelected relies on that order when it walks the
// rows backwards.
std::vector<int> CAttachmentControl::SelectedRows() const
{
    std::vector<int> rows;
    if (!m_list.GetSafeHwnd())
        return rows;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

// Message boxes and dialogs belong to the top-level window, so that the whole window is blocked
// and not just this child.
HWND CAttachmentControl::MessageOwner() const
{
    return m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr;
}

void CAttachmentControl::Warn(const CString& text) const
{
    WarningMessageBox(text, MessageOwner());
}

// Null when there is no editor host; the callers test for it before reading from the database.
CItemObjMan* CAttachmentControl::ItemManager() const
{
    IEditorHost* host = GetEditorHost();
    return host ? host->GetItemManager() : nullptr;
}

// A hidden control enables nothing. Toolbar and menu use different ids for the same action, so
// both stand in each case; ids not listed, such as the view commands, are enabled.
bool CAttachmentControl::IsCommandEnabled(UINT id) const
{
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return false;
    const std::vector<int> selected = SelectedRows();
    switch (id) {
    case cmd::kAttachmentSaveAs:
    case cmd::kAttachmentMenuSaveAs:
        // Only a stored copy can be saved: one selected link has nothing to save.
        if (selected.size() == 1) {
            const int index = int(m_list.GetItemData(selected[0]));
            return index >= 0 && index < m_records.GetSize() && IsStoredCopy(m_records[index]);
        }
        // A selection of several rows may include links; SaveSelectedAs passes over them.
        return selected.size() > 1;
    case cmd::kAttachmentInsertCopies:
    case cmd::kAttachmentInsertLinks:
    case cmd::kAttachmentMenuInsertCopies:
    case cmd::kAttachmentMenuInsertLinks:
    case cmd::kPaste:
        return !m_readOnly;
    case cmd::kAttachmentOpen:
    case cmd::kAttachmentMenuOpen:
        return !selected.empty();
    case cmd::kAttachmentDelete:
    case cmd::kAttachmentMenuDelete:
        return !selected.empty() && !m_readOnly;
    default:
        return true;
    }
}

// Runs on idle, on selection changes and when the control is shown. It compares each button's
// style first and repaints just when one differs, so the frequent calls cause no flicker.
void CAttachmentControl::UpdateButtons()
{
    // While hidden the buttons keep their states: the rows decide them once shown.
    if (!m_toolBar.GetSafeHwnd() || !::IsWindowVisible(m_hWnd))
        return;
    bool changed = false;
    for (int i = 0; i < m_toolBar.GetCount(); ++i) {
        CMFCToolBarButton* button = m_toolBar.GetButton(i);
        // The View menu stays usable whatever is selected.
        if (button->m_nID == cmd::kAttachmentViewMenu)
            continue;
        const UINT wanted = IsCommandEnabled(button->m_nID) ? (button->m_nStyle & ~TBBS_DISABLED)
                                                             : (button->m_nStyle | TBBS_DISABLED);
        if (wanted != button->m_nStyle) {
            button->m_nStyle = wanted;
            changed = true;
        }
    }
    if (changed)
        m_toolBar.Invalidate();
}

// Adds files as copies without any message: unreadable files, folders and files above the limit
// are passed over. Returns the number added, or -1 when the control is read-only or the list is
// empty.
int CAttachmentControl::AddFiles(const std::vector<CString>& paths)
{
    if (m_readOnly || paths.empty())
        return -1;
    const ULONGLONG limit = ULONGLONG(GetCoreOptions()->maxAttachmentBytes);
    int added = 0;
    for (const CString& path : paths) {
        FileStatus status;
        if (!ReadFileStatus(path, status) || status.folder || status.size > limit)
            continue;
        CAttachmentInfo entry;
        entry.m_type = 1;
        entry.m_state = attachstate::kNew;
        entry.m_name = path;
        entry.m_size = DWORD(status.size);
        entry.m_modified = status.written;
        entry.m_occurrenceFlags = m_isOccurrence ? 1 : 0;
        m_records.Add(entry);
        // The record was just added at the end, so its index is the size less one.
        AddRow(m_records.GetSize() - 1);
        ++added;
    }
    if (added > 0)
        RowsChanged();
    return added;
}

// Adds files from the dialog, a drop or a paste and reports problems once at the end. The counters
// separate files that were too large from those that could not be opened, so each kind gives at
// most one message however many files fail.
int CAttachmentControl::InsertPaths(const std::vector<CString>& paths, bool asLinks, bool dropped)
{
    if (m_readOnly)
        return 0;
    const ULONGLONG limit = ULONGLONG(GetCoreOptions()->maxAttachmentBytes);
    int added = 0;
    int refused = 0;
    int unopened = 0;
    int handled = 0;
    for (const CString& path : paths) {
        FileStatus status;
        if (!ReadFileStatus(path, status)) {
            ++unopened;
            ++handled;
            continue;
        }
        if (dropped && status.folder)
            continue; // folders are not attachments and are passed over without a word
        ++handled;
        if (status.folder) {
            ++unopened;
            continue;
        }
        // A link chosen in the dialog has no size limit; copies and every dropped file do.
        if ((dropped || !asLinks) && status.size > limit) {
            ++refused;
            continue;
        }
        CAttachmentInfo entry;
        // A copy gets type 1, a dropped link 0 and a link from the dialog 2.
        entry.m_type = asLinks ? (dropped ? 0 : 2) : 1;
        entry.m_state = attachstate::kNew;
        entry.m_name = path;
        entry.m_occurrenceFlags = m_isOccurrence ? 1 : 0;
        if (!asLinks || dropped) {
            entry.m_size = DWORD(status.size);
            entry.m_modified = status.written;
        } else {
            // A link from the dialog records neither size nor time. RowTexts shows links without
            // reading them.
            entry.m_size = DWORD(-1);
        }
        m_records.Add(entry);
        AddRow(m_records.GetSize() - 1);
        ++added;
    }
    if (refused > 0) {
        CString text(kTooLarge);
        // The extra sentence appears when the drop held more than the one refused file. Dropped
        // folders are not in this count.
        if (dropped && handled > 1)
            text = CString(u"Unable to add some files.\n") + text;
        Warn(text);
    }
    if (unopened > 0)
        Warn(CString(paths.size() == 1 ? kUnableToOpenFile : kUnableToOpenSome));
    if (added > 0)
        RowsChanged();
    return added;
}

void CAttachmentControl::InsertFromDialog(bool asLinks)
{
    if (m_readOnly)
        return;
    // The guard object keeps the modal state until the function returns, so it also covers the
    // warnings from InsertPaths.
    EnterModalState modal(MessageOwner());
    std::u16string buffer(kFileBufferLength, u'\0');
    WCHAR documentsBuffer[MAX_PATH] = {};
    GetSpecialFolderPath(documentsBuffer, CSIDL_PERSONAL, false);
    const CString documents(documentsBuffer);
    CString title(u"Choose a file or a set of files to insert as ");
    title += asLinks ? u"links" : u"attachments";
    // The filter must end with two NULs: the last one written here and the one that ends the
    // literal.
    static const char16_t kFilter[] = u"All Files (*.*)\0*.*\0Text Files (*.txt)\0*.txt\0";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = MessageOwner();
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(buffer.size());
    ofn.lpstrInitialDir = documents;
    ofn.lpstrTitle = title;
    // OFN_EXPLORER makes a multiple selection come back separated by NULs, the form
    // PathsOfDialogBuffer splits.
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn)) {
        // FALSE also means that the user cancelled; the error code is then 0 and the last branch
        // is taken.
        const DWORD error = CommDlgExtendedError();
        if (error == CDERR_DIALOGFAILURE)
            ShowErrorCodeMessage(HRESULT_FROM_WIN32(14), MessageOwner());
        else if (error == FNERR_INVALIDFILENAME)
            ShowErrorCodeMessage(HRESULT_FROM_WIN32(123), MessageOwner());
        else
            MessageBeep(MB_OK);
        return;
    }
    InsertPaths(PathsOfDialogBuffer(buffer), asLinks, false);
}

// Common path of drop and paste: asks whether to link or copy, then inserts. Choice 0 means links.
// Cancelling the question adds nothing.
void CAttachmentControl::DropFiles(const std::vector<CString>& paths)
{
    if (m_readOnly) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    if (paths.empty())
        return;
    int choice = 0;
    {
        // The inner block ends the modal state and the dialog before InsertPaths shows its own
        // messages.
        EnterModalState modal(MessageOwner());
        CInsertFilesQueryDlg question(this);
        if (question.DoModal() != IDOK)
            return;
        choice = question.m_choice;
    }
    InsertPaths(paths, choice == 0, true);
}

void CAttachmentControl::PasteFiles()
{
    if (m_readOnly || !IsClipboardFormatAvailable(CF_HDROP))
        return;
    std::vector<CString> paths;
    if (OpenClipboard(m_hWnd)) {
        // The clipboard keeps ownership of this handle, so the paths are copied out before closing
        // and DragFinish is not called. The question comes after CloseClipboard, so other programs
        // are not locked out while it is open.
        if (HANDLE drop = GetClipboardData(CF_HDROP))
            paths = PathsOfDrop(static_cast<HDROP>(drop));
        CloseClipboard();
    }
    DropFiles(paths);
}

// Marks the records as removed but leaves them in the container, because the remaining rows refer
// to records by index.
void CAttachmentControl::DeleteSelected()
{
    if (m_readOnly)
        return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // Deleting a row moves up those below it, so the walk goes from the last to the first. With
    // rows 1 and 3 selected, deleting row 1 first would turn row 3 into row 2.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const int index = int(m_list.GetItemData(*row));
        if (index >= 0 && index < m_records.GetSize())
            m_records[index].m_state = attachstate::kRemoved;
        m_list.DeleteItem(*row);
    }
    RowsChanged();
}

// Switches the list's view and remembers it twice: in the global options, which controls created
// later in this process read, and in the profile.
void CAttachmentControl::SetViewMode(int view)
{
    view = std::clamp(view, 0, 3);
    m_view = view;
    if (m_list.GetSafeHwnd()) {
        // The values 0 to 3 are the list view's own type bits, so they go into the style
        // unchanged.
        m_list.ModifyStyle(LVS_TYPEMASK, DWORD(view));
        // The list lays itself out again (the header shows in the details view only).
        CRect client;
        m_list.GetClientRect(&client);
        m_list.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
        m_list.Invalidate();
    }
    if (CGlobalOptionsData* options = GetGlobalOptionsData())
        options->m_attachmentView = BYTE(view);
    WriteProfileInt(u"Items", u"AV", view);
}

// After an edited copy has been saved back, the entry with the previous id takes the new id, size,
// time and user. Without the new id, opening the attachment again would ask the database for the
// old one.
void CAttachmentControl::UpdateAfterSaveBack(const CAttachmentInfo& record, int previousUid)
{
    if (previousUid == 0)
        return; // stored as a new attachment: no entry of the list had its id
    for (int i = 0; i < m_records.GetSize(); ++i) {
        CAttachmentInfo& entry = m_records[i];
        if (entry.m_uid != previousUid)
            continue;
        entry.m_uid = record.m_uid;
        entry.m_size = record.m_size;
        entry.m_modified = record.m_modified;
        entry.m_user = record.m_user;
        if (!m_list.GetSafeHwnd())
            return;
        // The row is searched by the record index it carries, since row numbers differ from
        // indexes once rows are hidden or deleted.
        LVFINDINFOW find{};
        find.flags = LVFI_PARAM;
        find.lParam = LPARAM(i);
        const int row = m_list.FindItem(&find);
        if (row >= 0) {
            CString name;
            CString modified;
            CString size;
            RowTexts(entry, name, modified, size);
            m_list.SetItemText(row, 1, modified);
            m_list.SetItemText(row, 2, size);
        }
        return;
    }
}

void CAttachmentControl::OpenSelected()
{
    for (int row : SelectedRows())
        OpenRow(row);
}

// Chooses among three ways: a link opens its target, a copy not yet stored (uid 0) opens the
// source file, and a stored copy goes through a temporary file.
void CAttachmentControl::OpenRow(int row)
{
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    const int index = int(m_list.GetItemData(row));
    if (index < 0 || index >= m_records.GetSize())
        return;
    // A copy, not a reference: the message boxes below dispatch messages, and the container may
    // change while they are open.
    const CAttachmentInfo entry = m_records[index];
    if (!IsStoredCopy(entry)) {
        OpenLink(entry);
        return;
    }
    if (entry.m_uid == 0) {
        // Not stored yet: the file it was made from.
        if (ConfirmOpenFile(entry.m_name, MessageOwner()) && !OpenFileWithShell(entry.m_name, false))
            Warn(CString(kUnableToOpen));
        return;
    }
    OpenStoredCopy(entry);
}

// A link may point to a folder as well as a file. Existence is checked first so that a missing
// target gets its own message.
void CAttachmentControl::OpenLink(const CAttachmentInfo& entry)
{
    CString text;
    if (!FileExists(entry.m_name) && !DirectoryExists(entry.m_name)) {
        text.Format(u"Unable to find the linked file '%s'.\nThe file was moved, renamed, or deleted.",
                    entry.m_name.GetString());
        Warn(text);
        return;
    }
    if (!ConfirmOpenFile(entry.m_name, MessageOwner()))
        return;
    if (!OpenFileWithShell(entry.m_name, true)) {
        text.Format(u"Unable to open the linked file '%s'.", entry.m_name.GetString());
        Warn(text);
    }
}

// Reopens the temporary copy made earlier when it still exists and its recorded time equals the
// entry's; otherwise the entry has changed or was not opened before, and a new copy is written.
void CAttachmentControl::OpenStoredCopy(const CAttachmentInfo& entry)
{
    CItemObjMan* manager = ItemManager();
    if (!manager) {
        Warn(CString(kUnableToLoad));
        return;
    }
    // Once checking is off here, no path below may return early: the last line must run to turn it
    // on again.
    CAttachmentOpenFiles& openFiles = manager->GetOpenFiles();
    // The watcher compares no times while copies are being written.
    openFiles.ExchangeChecking(0);
    CString reopen;
    {
        // The path is copied out under the lock, and the question and the program start come after
        // its release. The record pointer must not be used outside this block.
        CSingleLock lock(&openFiles.GetLock(), TRUE);
        const CAttachmentInfoOpenFile* record = openFiles.FindByAttachmentId(entry.m_uid);
        if (record && FileExists(record->m_path) &&
            platform::FileTimeToTicks(record->m_modified) == platform::FileTimeToTicks(entry.m_modified))
            reopen = record->m_path;
    }
    if (!reopen.IsEmpty()) {
        if (ConfirmOpenFile(reopen, MessageOwner()) && !OpenFileWithShell(reopen, false))
            Warn(CString(kUnableToOpen));
    } else {
        MakeAndOpenCopy(entry);
    }
    openFiles.ExchangeChecking(1);
}

// Creates the temporary file, fills it from the database, asks, opens it and then registers it. A
// failure or a No after creation deletes the file again. The manager is used unchecked, as
// OpenStoredCopy has already tested it.
bool CAttachmentControl::MakeAndOpenCopy(const CAttachmentInfo& entry)
{
    CItemObjMan* manager = ItemManager();
    CString path;
    const int fd = CreateAttachmentCopy(GetAttachmentCopyFolder(), entry.m_name, path);
    if (fd < 0) {
        Warn(CString(kUnableToCreate));
        return false;
    }
    {
        CFile file;
        file.Attach(fd, path);
        if (!manager->GetDbManager().ReadAttachmentToFile(entry.m_uid, file)) {
            file.Abort();
            ::unlink(WideToUtf8Std(path).c_str());
            Warn(CString(kUnableToLoad));
            return false;
        }
        // The file is closed before the other program starts, so that program finds complete
        // contents.
        file.Close();
    }
    if (!ConfirmOpenFile(path, MessageOwner())) {
        ::unlink(WideToUtf8Std(path).c_str());
        return false;
    }
    if (!OpenFileWithShell(path, true)) {
        ::unlink(WideToUtf8Std(path).c_str());
        Warn(CString(kUnableToOpen));
        return false;
    }
    // For a read-only item the copy is opened but not registered, so it is not tracked for
    // changes.
    if (m_readOnly)
        return true;
    CAttachmentInfoOpenFile record;
    // Fills the attachment part of the derived record in one assignment; the fields that tell
    // which item it belongs to follow.
    static_cast<CAttachmentInfo&>(record) = entry;
    record.m_itemUid = m_ownerUid;
    record.m_itemKind = m_ownerKind;
    record.m_itemOccurrenceFlags = m_isOccurrence ? 1 : 0;
    record.m_instanceDate = m_isOccurrence ? m_occurrenceDate : COleDateTime();
    if (!m_isOccurrence)
        record.m_instanceDate.SetStatus(COleDateTime::null);
    record.m_path = path;
    record.m_state = openfilestate::kUnchanged;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        // The time the copy has on disk is kept beside the attachment's own m_modified.
        // OpenStoredCopy compares the latter.
        record.m_copyWritten = data.ftLastWriteTime;
        record.m_size = data.nFileSizeLow;
        if (data.nFileSizeHigh != 0)
            QLOG_LINE(u"The opened copy is larger than 4 GB: " + path, 2);
    }
    manager->GetOpenFiles().AddOrUpdate(record);
    return true;
}

// Writes a stored attachment to a temporary file for dragging. Unlike MakeAndOpenCopy it shows no
// message and registers nothing; an empty path means failure, and a partly written file is
// deleted.
CString CAttachmentControl::WriteCopy(const CAttachmentInfo& entry)
{
    CItemObjMan* manager = ItemManager();
    CString path;
    const int fd = manager ? CreateAttachmentCopy(GetAttachmentCopyFolder(), entry.m_name, path) : -1;
    if (fd < 0)
        return CString();
    CFile file;
    file.Attach(fd, path);
    if (!manager->GetDbManager().ReadAttachmentToFile(entry.m_uid, file)) {
        file.Abort();
        ::unlink(WideToUtf8Std(path).c_str());
        return CString();
    }
    file.Close();
    return path;
}

// Offers the selected attachments to other programs as files. Stored copies are written out first;
// links and entries not yet stored are offered by their original path. Returns the paths found on
// disk, even when the drag could not be started.
std::vector<CString> CAttachmentControl::DragSelectedOut()
{
    std::vector<CString> paths;
    for (int row : SelectedRows()) {
        const int index = int(m_list.GetItemData(row));
        if (index < 0 || index >= m_records.GetSize())
            continue;
        const CAttachmentInfo& entry = m_records[index];
        const CString path = IsStoredCopy(entry) && entry.m_uid != 0 ? WriteCopy(entry) : entry.m_name;
        if (!path.IsEmpty() && (FileExists(path) || DirectoryExists(path)))
            paths.push_back(path);
    }
    if (paths.empty())
        return paths;
    // CF_HDROP: the header, then every path ended by a NUL, and one more NUL.
    size_t units = 1;
    // For paths "ab" and "cde" the count is 1 + 3 + 4 = 8 characters.
    for (const CString& path : paths)
        units += size_t(path.GetLength()) + 1;
    // GHND fills the memory with zeros, so the NULs after each path and at the end are already
    // there; the copy loop just steps over them.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(char16_t));
    if (!memory)
        return paths;
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<char16_t*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
    for (const CString& path : paths) {
        std::copy(path.GetString(), path.GetString() + path.GetLength(), text);
        text += path.GetLength() + 1;
    }
    GlobalUnlock(memory);
    COleDataSource source;
    source.CacheGlobalData(CF_HDROP, memory);
    // Copy is the one effect offered, so a target is not invited to move the original file of a
    // link.
    source.DoDragDrop(DROPEFFECT_COPY);
    return paths;
}

// Saves the selected copies one after another, each with its own dialog. Cancelling a dialog ends
// the whole run, while a file that fails gives a message and the next one follows.
void CAttachmentControl::SaveSelectedAs()
{
    CItemObjMan* manager = ItemManager();
    EnterModalState modal(MessageOwner());
    for (int row : SelectedRows()) {
        const int index = int(m_list.GetItemData(row));
        if (index < 0 || index >= m_records.GetSize() || !IsStoredCopy(m_records[index]))
            continue;
        const CAttachmentInfo entry = m_records[index];
        CString chosen;
        // The stored name is reduced to a plain file name before it is suggested.
        const CString name = SafeAttachmentFileName(entry.m_name);
        if (PromptSaveAsFileName(chosen, MessageOwner(), -1, -1, name).IsEmpty())
            return;
        if (entry.m_uid == 0) {
            // Not stored yet: a copy of the file it was made from.
            std::error_code failed;
            // The error_code form reports failure without throwing. Overwriting is allowed because
            // the user has just chosen this name.
            std::filesystem::copy_file(WideToUtf8Std(entry.m_name), WideToUtf8Std(chosen),
                                       std::filesystem::copy_options::overwrite_existing, failed);
            if (failed)
                Warn(CString(kUnableToSave));
            else
                OpenFolderAndSelectFile(chosen);
            continue;
        }
        CFile file;
        CFileException error;
        if (!file.Open(chosen, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary,
                       &error)) {
            QLOG_ERROR_DETAILS(HRESULT_FROM_WIN32(DWORD(error.m_lOsError)), CString(u"The file cannot be created"),
                               chosen);
            ShowErrorCodeMessage(HRESULT_FROM_WIN32(DWORD(error.m_lOsError)), MessageOwner());
            continue;
        }
        // The manager is tested this late because entries not yet stored need no database. On
        // failure the file just created is deleted, so no partial file stays behind.
        if (!manager || !manager->GetDbManager().ReadAttachmentToFile(entry.m_uid, file)) {
            file.Abort();
            ::unlink(WideToUtf8Std(chosen).c_str());
            Warn(CString(kUnableToSave));
            continue;
        }
        file.Close();
        OpenFolderAndSelectFile(chosen);
    }
}

// Sets the states of whichever popup it is given, the context menu or the View button's menu. Ids
// that a menu does not contain are simply not found.
void CAttachmentControl::FitMenu(HMENU menu) const
{
    auto enable = [menu](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    const bool selected = !SelectedRows().empty();
    enable(cmd::kAttachmentMenuInsertCopies, !m_readOnly);
    enable(cmd::kAttachmentMenuInsertLinks, !m_readOnly);
    enable(cmd::kAttachmentMenuOpen, selected);
    enable(cmd::kAttachmentMenuSaveAs, selected);
    enable(cmd::kAttachmentMenuDelete, selected && !m_readOnly);
    // The loop relies on the view command ids being consecutive, from icons to details.
    for (UINT id = cmd::kAttachmentViewIcons; id <= cmd::kAttachmentViewDetails; ++id)
        CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED);
    // Indexed by m_view, so the order must follow the list view's type values: 0 icons, 1 details,
    // 2 small icons, 3 list.
    static constexpr UINT kViewCommands[] = {cmd::kAttachmentViewIcons, cmd::kAttachmentViewDetails,
                                             cmd::kAttachmentViewSmallIcons, cmd::kAttachmentViewList};
    CheckMenuItem(menu, kViewCommands[m_view], MF_BYCOMMAND | MF_CHECKED);
}

void CAttachmentControl::ShowContextMenu(POINT screen)
{
    // WM_CONTEXTMENU gives -1, -1 when the menu was asked for by keyboard.
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: below the first selected row when it shows, else the list's corner.
        RECT rect{};
        const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
        if (row >= 0 && m_list.GetItemRect(row, &rect, LVIR_LABEL))
            screen = POINT{rect.left, rect.bottom};
        else
            screen = POINT{0, 0};
        ::ClientToScreen(m_list.m_hWnd, &screen);
    }
    HMENU menus = LoadMenuW(nullptr, kMenuId);
    if (!menus)
        return;
    HMENU menu = GetSubMenu(menus, 0);
    FitMenu(menu);
    // The menu runs its own message loop, in which the control may be destroyed. The handle is
    // kept in a local so that IsWindow can be asked before any member is touched.
    const HWND self = m_hWnd;
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND; 0 means the menu was
    // dismissed.
    const UINT chosen = UINT(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, self, nullptr));
    DestroyMenu(menus);
    if (chosen != 0 && ::IsWindow(self))
        OnCommandId(chosen);
}

// Returns true for each command it knows, even when that command is disabled and nothing happens,
// so the caller stops looking for another handler. Insert, paste and delete test the read-only
// state themselves.
bool CAttachmentControl::OnCommandId(UINT id)
{
    switch (id) {
    case cmd::kAttachmentOpen:
    case cmd::kAttachmentMenuOpen:
        if (IsCommandEnabled(id))
            OpenSelected();
        return true;
    case cmd::kAttachmentSaveAs:
    case cmd::kAttachmentMenuSaveAs:
        if (IsCommandEnabled(id))
            SaveSelectedAs();
        return true;
    case cmd::kAttachmentInsertLinks:
    case cmd::kAttachmentMenuInsertLinks:
        InsertFromDialog(true);
        return true;
    case cmd::kAttachmentInsertCopies:
    case cmd::kAttachmentMenuInsertCopies:
        InsertFromDialog(false);
        return true;
    case cmd::kAttachmentDelete:
    case cmd::kAttachmentMenuDelete:
    case cmd::kDeleteItem:
        DeleteSelected();
        return true;
    case cmd::kAttachmentViewIcons:
        SetViewMode(kViewIcons);
        return true;
    case cmd::kAttachmentViewSmallIcons:
        SetViewMode(kViewSmallIcons);
        return true;
    case cmd::kAttachmentViewList:
        SetViewMode(kViewList);
        return true;
    case cmd::kAttachmentViewDetails:
        SetViewMode(kViewDetails);
        return true;
    case cmd::kPaste:
        PasteFiles();
        return true;
    default:
        return false;
    }
}

BOOL CAttachmentControl::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The editor's Delete (and Paste) reach the list while it has the focus.
    if ((nID == cmd::kDeleteItem || nID == cmd::kPaste) && HasListFocus(::GetFocus())) {
        if (nCode == CN_UPDATE_COMMAND_UI) {
            // Delete is asked under the attachment's own id, because IsCommandEnabled does not
            // list kDeleteItem and would report it as enabled.
            static_cast<CCmdUI*>(pExtra)->Enable(IsCommandEnabled(nID == cmd::kDeleteItem ? cmd::kAttachmentDelete : nID));
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            // With handler info the caller just asks whether a handler exists, so the command must
            // not run.
            if (!pHandlerInfo)
                OnCommandId(nID);
            return TRUE;
        }
    }
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CAttachmentControl::PreTranslateMessage(MSG* msg)
{
    // The accelerators work while the list or the control has the focus, so the same keys keep
    // their meaning in the editor's other fields. A translated key comes back as WM_COMMAND to
    // this window.
    if (m_accelerators && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        HasListFocus(msg->hwnd) && TranslateAcceleratorW(m_hWnd, m_accelerators, msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

LRESULT CAttachmentControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Menus and accelerators send 0 in lParam and the toolbar sends its handle; commands from
        // other child windows go on to the base class.
        if (lParam == 0 || HWND(lParam) == m_toolBar.GetSafeHwnd())
            if (OnCommandId(LOWORD(wParam)))
                return 0;
        break;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == kListId) {
            if (header->code == NM_DBLCLK) {
                // A double click opens one row, the first selected, even when several are
                // selected.
                const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
                if (row >= 0)
                    OpenRow(row);
                return 0;
            }
            if (header->code == LVN_BEGINDRAG) {
                DragSelectedOut();
                return 0;
            }
            if (header->code == LVN_ITEMCHANGED) {
                UpdateButtons();
                return 0;
            }
            if (header->code == NM_RCLICK) {
                POINT at{};
                GetCursorPos(&at);
                ShowContextMenu(at);
                return 0;
            }
        }
        break;
    }
    case WM_IDLEUPDATECMDUI:
        UpdateButtons();
        break;
    case WM_INITMENUPOPUP:
        // The View button's menu checks the current view.
        FitMenu(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_CONTEXTMENU:
        // The casts to short keep the sign, which screens left of or above the main one need, and
        // turn the keyboard's 0xFFFF into -1.
        ShowContextMenu(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        return 0;
    case WM_SIZE:
        LayoutChildren(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        if (m_list.GetSafeHwnd())
            m_list.SetFocus();
        return 0;
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        // The paths are copied before DragFinish frees the handle, and the question of DropFiles
        // comes after that.
        const std::vector<CString> paths = PathsOfDrop(drop);
        DragFinish(drop);
        DropFiles(paths);
        return 0;
    }
    default:
        break;
    }
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    // Done after the base class has handled the message, because UpdateButtons does nothing while
    // the window is still hidden.
    if (message == WM_SHOWWINDOW || message == WM_WINDOWPOSCHANGED)
        UpdateButtons();
    return result;
}

// Registers the functions that create the attachment and linked-items lists for the editor's
// pages. It has to run before a page asks for its list.
void InstallDetailsPageLists()
{
    SetEditorPageListFactories([] { return std::make_unique<CAttachmentControl>(); },
                               [] { return std::make_unique<CLinkedItemsControl>(); });
}

// Copy, cut and paste of table rows: the program's item block with the rows' plain text on the
// clipboard, and the paste of items (copied, or moved when they were cut) and of text into the folder
// the user chose, as one undo step.

#include "ui/tables/CBaseTable.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/OleDragDrop.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemClipboardData.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/base/Exceptions.h"
#include "platform/window/MessageCore.h"
#include "richtext/RichTextConversion.h"
#include "ui/common/FixedNameTable.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tables/TableRowMarks.h"

#include <cstring>
#include <memory>

namespace {

// Returns a movable global block that the caller owns, because the clipboard takes only
// GMEM_MOVEABLE memory. Null means that the allocation failed. The copy is skipped for size 0, so
// bytes may then be null.
HGLOBAL GlobalCopyOf(const void* bytes, size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr)
        return nullptr;
    if (void* target = GlobalLock(memory)) {
        if (size > 0)
            std::memcpy(target, bytes, size);
        GlobalUnlock(memory);
    }
    return memory;
}

// The block of the format from the data object, or from the clipboard when there is none.
bool ReadFormatBytes(COleDataObject* data, UINT format, std::vector<BYTE>& bytes)
{
    // GetGlobalData hands over a block that the caller must free, while GetClipboardData returns
    // one that still belongs to the clipboard. The owned flag keeps the two apart, since freeing
    // the clipboard's own block would break it for every program.
    HGLOBAL memory = nullptr;
    bool owned = true;
    if (data != nullptr) {
        memory = data->GetGlobalData(CLIPFORMAT(format));
    } else if (OpenClipboard(nullptr)) {
        memory = GetClipboardData(format);
        owned = false;
    }
    if (memory != nullptr) {
        // GlobalSize can report more than was asked for when the block was allocated, so the bytes
        // may end in padding and a reader must not take their count as the exact length of the
        // data.
        const auto* from = static_cast<const BYTE*>(GlobalLock(memory));
        if (from != nullptr)
            bytes.assign(from, from + GlobalSize(memory));
        GlobalUnlock(memory);
        if (owned)
            GlobalFree(memory);
    }
    if (data == nullptr)
        CloseClipboard();
    return !bytes.empty();
}

// The text of the data object, or of the clipboard when there is none.
bool ReadPastedText(COleDataObject* data, CString& text)
{
    if (data != nullptr) {
        // The data object is the drop's or the paste's, never owned here: it goes back as it came.
        IDataObject* object = data->Detach();
        const bool found = GetClipboardText(object, text);
        data->Attach(object, FALSE);
        return found;
    }
    IDataObject* clipboard = nullptr;
    if (OleGetClipboard(&clipboard) != 0 || clipboard == nullptr)
        return false;
    // OleGetClipboard returns a counted reference, which is released once the text has been read,
    // whether or not any was found.
    const bool found = GetClipboardText(clipboard, text);
    clipboard->Release();
    return found;
}

// The item kind of a folder type that holds items (3 to 6), else 0.
int KindOfFolderType(int folderType)
{
    // The folder type number is itself used as the item kind, so the result can go straight into
    // CNewObjContainer. With type 4 it gives 4, with type 7 it gives 0, which GetPasteTarget
    // treats as a folder without items.
    return folderType >= foldertype::kEvents && folderType <= foldertype::kTasks ? folderType : 0;
}

// A folder group's category joins the item (as its primary category when it has none).
void AddGroupCategory(CBaseObj& item, const CFolderInfo& target)
{
    if (target.m_kind != folderkind::kLinkedFolder || target.m_categoryUid == 0)
        return;
    CCategoryContainer& categories = item.GetCategories();
    // The look-up before Add keeps a category the item already has from being listed twice.
    if (categories.Find(UINT(target.m_categoryUid)) < 0)
        categories.Add(UINT(target.m_categoryUid));
    if (item.GetPrimaryCategoryUid() == 0)
        item.SetPrimaryCategoryUid(UINT(target.m_categoryUid));
}

// Also true when the target brings no category at all, so false means exactly that
// AddGroupCategory would still have a category to add. PasteMove relies on this to tell whether a
// move has anything to do.
bool HasGroupCategory(const CBaseObj& item, const CFolderInfo& target)
{
    return target.m_kind != folderkind::kLinkedFolder || target.m_categoryUid == 0 ||
           item.GetCategories().Find(UINT(target.m_categoryUid)) >= 0;
}

} // namespace

HGLOBAL CBaseTable::GlobalTextOf(const CString& text)
{
    // The four extra zero bytes end the text, as CF_UNICODETEXT requires a terminator. For "ab"
    // the block asks for 2 * 2 + 4 = 8 bytes, four of text and four of zeros.
    std::vector<BYTE> bytes(size_t(text.GetLength()) * sizeof(char16_t) + 4, 0);
    std::memcpy(bytes.data(), text.GetString(), size_t(text.GetLength()) * sizeof(char16_t));
    return GlobalCopyOf(bytes.data(), bytes.size());
}

UINT CBaseTable::ItemClipboardFormat()
{
    // Windows gives the same number to each program that registers the same name, so a block
    // copied in one running instance can be pasted in another. The static keeps the number after
    // the first call.
    static const UINT format = RegisterClipboardFormatW(GetFixedName(kFixedNameClipboardFormat));
    return format;
}

// A row that cannot go along (locked on a cut, not loadable, a deleted occurrence, a kind without
// a tag) returns 0 and leaves the entry untouched. Only a failed allocation returns an error, and
// that makes the caller give up the whole block.
HRESULT CBaseTable::FillClipboardEntry(CItemObjMan& items, const CBaseVisualItem& row, const CString& user,
                                       DWORD flags, CItemClipboardEntry& entry)
{
    const bool copied = (flags & itemclip::kCopied) != 0;
    if (!copied && row.HasFlags(rowflag::kLocked))
        return 0;
    CNewObjContainer holder(row.m_kind);
    CBaseObj* item = holder.GetObj();
    if (item == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item for the row");
    tablerow::IdentifyRowItem(*item, row, user);
    // A row stands for one occurrence when it is marked so, or when it is recurring and the table
    // is not a report. Only then does its start go into the load parameters; otherwise they get
    // 0.0 and the item is loaded as a whole.
    const BOOL occurrence =
        row.HasFlags(rowflag::kOccurrence) || ((flags & itemclip::kNotReport) && row.HasFlags(rowflag::kRecurring));
    CLoadItemParams load(occurrence ? row.m_start.m_dt : 0.0, item, occurrence);
    tablerow::SetKnownModified(load, row);
    if (items.GetItemForEdit(holder, load) != 0)
        return 0;
    // The lock is checked again on the loaded item, because the row's flag only tells what the
    // table knew when the row was filled.
    if (!copied && item->HasStateFlags(itemstate::kLocked))
        return 0;
    if (occurrence && item->GetKind() == itemkind::kEvent && item->IsRecurring()) {
        // A removed occurrence is not there to be copied.
        const CEventInstance* exception = item->AsEvent()->FindException(row.m_start);
        if (exception != nullptr && exception->IsDeleted())
            return 0;
    }
    if (itemclip::TagOfKind(item->GetKind()) == 0)
        return 0;
    entry.kind = item->GetKind();
    entry.uid = item->GetUid();
    // Only events and tasks can be marked as a single occurrence; for other kinds the flag is
    // forced to FALSE even if the row carried it.
    entry.occurrence = (entry.kind == itemkind::kEvent || entry.kind == itemkind::kTask) ? occurrence : FALSE;
    entry.startStatus = int(row.m_start.GetStatus());
    entry.start = row.m_start.m_dt;
    entry.guid = item->GetGuid();
    return 0;
}

HGLOBAL CBaseTable::BuildItemClipboardData(CVisualItemList& rows, const CString& user, DWORD flags)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr || user.IsEmpty() || rows.GetSize() == 0)
        return nullptr;
    CItemClipboardData data;
    data.flags = flags | itemclip::kAlwaysSet;
    data.userName = user;
    // One entry per row, sized beforehand, so a skipped row keeps its blank place.
    // PasteClipboardItems counts an entry of kind 0 as refused instead of silently passing over
    // it.
    data.entries.resize(size_t(rows.GetSize()));
    for (int i = 0; i < rows.GetSize(); ++i) {
        const CBaseVisualItem* row = rows.GetAt(i);
        if (row != nullptr && FillClipboardEntry(*items, *row, user, data.flags, data.entries[size_t(i)]) != 0)
            return nullptr;
    }
    const std::vector<BYTE> bytes = WriteItemClipboardData(data);
    return GlobalCopyOf(bytes.data(), bytes.size());
}

// Either handle may come back null on its own; TRUE means at least one was made. The caller owns
// both until it gives them to the clipboard.
BOOL CBaseTable::BuildCopyData(BOOL copy, HGLOBAL& text, HGLOBAL& block)
{
    text = nullptr;
    block = nullptr;
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return FALSE;
    ReleaseRefreshLock hold(items);
    CVisualItemList rows(false);
    if (GetSelectedObjects(rows, kAnyItemKind, TRUE) == 0)
        return FALSE;
    text = CopyAsText(rows);
    // A cut is marked only by the missing kCopied flag. It makes FillClipboardEntry leave out
    // locked items and makes the later paste move the items instead of copying them.
    DWORD flags = copy ? itemclip::kCopied : 0;
    if (!IsReportTable())
        flags |= itemclip::kNotReport;
    block = BuildItemClipboardData(rows, GetUserName(), flags);
    return text != nullptr || block != nullptr;
}

// A cut changes no item here: the items stay in their folder until the paste moves them. Both
// blocks are built before the clipboard is opened, so a selection that yields nothing leaves the
// old contents in place.
BOOL CBaseTable::CopyToClipboard(BOOL copy)
{
    HGLOBAL text = nullptr;
    HGLOBAL block = nullptr;
    if (!BuildCopyData(copy, text, block))
        return FALSE;
    if (!OpenClipboard(m_hWnd)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), u"The clipboard cannot be opened");
        // The clipboard has not taken the blocks yet, so they are still freed here. GlobalFree
        // accepts null, which either handle may be.
        GlobalFree(text);
        GlobalFree(block);
        return FALSE;
    }
    // Emptying drops the former contents and makes this window the owner, which has to happen
    // before SetClipboardData. Once a handle has been set it belongs to the system and must not be
    // freed here.
    EmptyClipboard();
    if (text != nullptr)
        SetClipboardData(CF_UNICODETEXT, text);
    if (block != nullptr)
        SetClipboardData(ItemClipboardFormat(), block);
    CloseClipboard();
    return TRUE;
}

// Looks only at which formats are present. Whether the folder accepts items is found out by
// GetPasteTarget during the paste itself.
BOOL CBaseTable::CanPaste()
{
    return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT) ||
           IsClipboardFormatAvailable(ItemClipboardFormat());
}

// Success guarantees a command host, an item manager, a folder type from 3 to 6 and a folder that
// still exists in the tree. The paste methods use the host and the kind afterwards without
// checking them again.
HRESULT CBaseTable::GetPasteTarget(CFolderInfo& target)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr || !m_pCommandHost->GetPasteTarget(target))
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"No folder to paste into");
    // Read-only has its own code because PasteClipboardText passes it on, while it turns the other
    // failures into a quiet cancel.
    if (target.m_kind == folderkind::kFolder && target.IsReadOnly())
        return QLOG_ERROR(QRVN_E_FOLDER_READ_ONLY, u"The folder to paste into is read-only");
    if (KindOfFolderType(target.m_folderType) == 0)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"The folder to paste into holds no items");
    const CDbTreeFolderElem* folder = items->GetFolderTreeStorage().FindByUid(target.GetTargetFolderId());
    if (folder == nullptr || folder->IsDeleted())
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"The folder to paste into is gone");
    return 0;
}

bool CBaseTable::ReadItemBlock(COleDataObject* data, std::vector<BYTE>& bytes)
{
    return ReadFormatBytes(data, ItemClipboardFormat(), bytes);
}

HRESULT CBaseTable::ReadPasteBlock(COleDataObject* data, CFolderInfo& target, CItemClipboardData& block)
{
    std::vector<BYTE> bytes;
    // The block is looked for before the folder is checked, so a clipboard without items gives
    // QRVN_E_MISSING_ARGUMENT, which OnPaste does not show, and not a complaint about the folder.
    if (!ReadItemBlock(data, bytes))
        return QLOG_ERROR(QRVN_E_MISSING_ARGUMENT, u"No items to paste");
    if (const HRESULT hr = GetPasteTarget(target); hr != 0)
        return hr;
    if (const HRESULT hr = ReadItemClipboardData(bytes.data(), bytes.size(), block); hr != 0)
        return QLOG_ERROR(hr, u"The items to paste are not readable");
    return 0;
}

// Returns 0 when every entry went through, QRVN_E_ITEMS_REFUSED when single entries were refused
// and the rest stored, and any other code when the transaction failed and nothing was stored.
HRESULT CBaseTable::PasteClipboardItems(COleDataObject* data)
{
    CFolderInfo target;
    CItemClipboardData block;
    if (const HRESULT hr = ReadPasteBlock(data, target, block); hr != 0)
        return hr;

    CItemObjMan& items = *m_pCommandHost->GetItemManager();
    ReleaseRefreshLock hold(&items);
    const bool copy = block.WasCopied();
    const int targetKind = KindOfFolderType(target.m_folderType);
    const int targetFolder = target.GetTargetFolderId();
    // The items are read as the user of this table sees them: the block's user name is outside input.
    const CString user = GetUserName();
    CEditStepRecorder recorder(items, copy ? editaction::kPasteCopy : editaction::kPasteMove);
    CUpdateObjectsParams notice(copy ? itemop::kPaste : itemop::kMoveToFolder, 1, 1);
    CRefusalCounters counters;
    HRESULT last = 0;
    // Every item goes in one transaction: a failure other than a refusal of single items stores none.
    const auto putBack = [&] {
        // Everything a run has gathered is cleared together: counters, result, notice and undo
        // records. Anything pasteAll collects in addition must be reset here too, or a run that
        // was rolled back would still be reported, broadcast or undone.
        counters = CRefusalCounters();
        last = 0;
        notice.m_items.DeleteAll();
        notice.m_notifySync = 0;
        recorder.Discard();
    };
    const auto pasteAll = [&]() -> HRESULT {
        for (const CItemClipboardEntry& entry : block.entries) {
            // A cut item must already be of the folder's kind, since moving does not convert: kind
            // 3 cut into a folder of type 5 is refused, while a copy is converted by PasteCopy. A
            // single occurrence cannot be moved out of its series either.
            if (entry.kind == 0 || (!copy && (entry.occurrence || entry.kind != targetKind))) {
                ++counters.otherRefusals;
                // A refusal is kept in last but does not end the loop, and pasteAll still returns
                // 0. With three cut items, one of them locked, two are moved and stored,
                // counters.locked is 1 and last is QRVN_E_ITEMS_REFUSED.
                last = QRVN_E_ITEMS_REFUSED;
                continue;
            }
            CNewObjContainer holder(entry.kind);
            CBaseObj* item = holder.GetObj();
            if (item == nullptr) {
                return last = QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item to paste");
            }
            item->SetUid(entry.uid);
            if (!user.IsEmpty())
                item->SetCurrentUser(user);
            // The whole item is loaded even for a single occurrence; the occurrence's start goes
            // to ConvertFrom later, through PasteCopy.
            CLoadItemParams load(0.0, item, 0);
            const HRESULT loaded = items.GetItemForEdit(holder, load);
            // A copied item that loaded well but carries a change has that flag cleared and passes
            // at once. Every other case, including each cut item, goes through CheckItemOperation,
            // which sorts a refusal of this item from a failure of the whole paste.
            const HRESULT checked =
                copy && loaded == 0 && item->HasLoadFlags(itemload::kCarriesChange)
                    ? (item->ClearLoadFlags(itemload::kCarriesChange), HRESULT(0))
                    : CheckItemOperation(loaded, &notice.m_items, counters, &load, itemop::kPaste, *item, FILETIME{});
            if (checked != 0) {
                last = checked;
                if (checked != QRVN_E_ITEMS_REFUSED)
                    return last;
                continue;
            }
            // The item may have been locked between the cut and the paste, so the check made when
            // the block was built is not enough.
            if (!copy && item->HasStateFlags(itemstate::kLocked)) {
                ++counters.locked;
                last = QRVN_E_ITEMS_REFUSED;
                continue;
            }
            const COleDateTime occurrence = entry.occurrence ? COleDateTime(entry.start) : COleDateTime();
            const HRESULT hr = copy ? PasteCopy(items, *item, occurrence, entry.occurrence, target, targetKind, notice,
                                                recorder)
                                    : PasteMove(items, holder, targetFolder, target, notice, recorder);
            if (hr != 0) {
                last = ClassifyItemOperationError(hr, &notice.m_items, counters, itemop::kPaste, item);
                if (last != QRVN_E_ITEMS_REFUSED)
                    return last;
            }
        }
        return 0;
    };
    // Stored is the outcome of the transaction, last that of the items. A failure overwrites last
    // after putBack has cleared it, so the report names the failure and not an earlier refusal.
    const HRESULT stored = items.RunAsOneTransaction(pasteAll, putBack);
    if (stored != 0) {
        putBack();
        last = stored;
    }
    // Cut items are pasted once (kept when nothing was stored, for another try).
    if (!copy && stored == 0 && OpenClipboard(m_hWnd)) {
        if (!EmptyClipboard())
            QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), u"The clipboard cannot be emptied");
        CloseClipboard();
    }
    // Sent only after the transaction has ended, so the views never hear of items that were rolled
    // back.
    if (notice.IsWorthBroadcasting())
        m_pCommandHost->UpdateObjects(notice);
    if (last != 0)
        ReportItemOperationResult(last, counters, itemop::kPaste, block.entries.size() == 1, TRUE, m_hWnd);
    if (stored == 0)
        recorder.Finish();
    return last;
}

// Makes a new item of the folder's kind from the source and saves it; the source itself is not
// saved. Notice and recorder are filled only after the save succeeded, so a refused item leaves no
// trace in either.
HRESULT CBaseTable::PasteCopy(CItemObjMan& items, CBaseObj& source, const COleDateTime& occurrence,
                              BOOL oneOccurrence, const CFolderInfo& target, int targetKind,
                              CUpdateObjectsParams& notice, CEditStepRecorder& recorder)
{
    CNewObjContainer made(targetKind);
    CBaseObj* item = made.GetObj();
    if (item == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item to paste into");
    if (!item->ConvertFrom(source, occurrence, !oneOccurrence))
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"The item cannot be pasted as this kind");
    item->SetCurrentUser(source.GetCurrentUser());
    item->SetFolderUid(target.GetTargetFolderId());
    AddGroupCategory(*item, target);
    const HRESULT hr = items.SaveItem(made, COleDateTime(), FALSE, 0, 0);
    if (hr != 0)
        return hr;
    if (items.IsItemInGoogleFolder(*item))
        notice.m_notifySync = 1;
    // The notice gets a clone because the new item belongs to the local holder and goes away with
    // it on return.
    notice.m_items.Add(item->Clone());
    recorder.Succeeded(CEditStepRecorder::Before(*item, DWORD(-1), 0), editcode::kCreated, *item);
    return 0;
}

HRESULT CBaseTable::PasteMove(CItemObjMan& items, CNewObjContainer& holder, int targetFolder,
                              const CFolderInfo& target, CUpdateObjectsParams& notice, CEditStepRecorder& recorder)
{
    CBaseObj& item = *holder.GetObj();
    // Nothing to do counts as success, without a save, a notice or an undo record. If the folder
    // is the same but the target's category is missing, the move still goes ahead to add it.
    if (item.GetFolderUid() == targetFolder && HasGroupCategory(item, target))
        return 0;
    const DWORD changeFlags = changemask::kChangeFolderOnly |
                              (item.GetKind() == itemkind::kContact ? changemask::kChangeCategories : 0);
    // The state for undo must be taken before AddGroupCategory and the move change the item,
    // otherwise undo would bring back the new state.
    CEditObjInfo entry = CEditStepRecorder::Before(item, 0, changeFlags);
    AddGroupCategory(item, target);
    const HRESULT hr = items.MoveItemToFolder(targetFolder, item, 0, changeFlags);
    if (hr != 0)
        return hr;
    if (items.IsItemInGoogleFolder(item))
        notice.m_notifySync = 1;
    notice.m_items.Add(item.Clone());
    recorder.Succeeded(std::move(entry), editcode::kChanged, item);
    return 0;
}

// Nothing is saved here: the text fills a new item that is handed to OpenItem.
HRESULT CBaseTable::PasteClipboardText(COleDataObject* data)
{
    CString text;
    if (!ReadPastedText(data, text))
        return QRVN_E_CANCELLED;
    CFolderInfo target;
    if (const HRESULT hr = GetPasteTarget(target); hr != 0)
        return hr == QRVN_E_FOLDER_READ_ONLY ? hr : QRVN_E_CANCELLED;
    const int kind = KindOfFolderType(target.m_folderType);
    CNewObjContainer made(kind);
    CBaseObj* item = made.GetObj();
    if (item == nullptr) {
        // The error is shown here, so 0 is returned to keep OnPaste from showing it a second time.
        ShowErrorCodeMessage(QRVN_E_OUT_OF_MEMORY, m_hWnd);
        return 0;
    }
    item->SetFolderUid(target.GetTargetFolderId());
    AddGroupCategory(*item, target);
    InitNewItem(item, nullptr, FALSE);
    // A single line becomes the name of an event or task, cut to 255 characters; other text goes
    // into the notes. A closing line break already counts as a second line, so "Call\r\n" ends up
    // in the notes.
    const bool oneLine = text.Find(u'\n') < 0;
    if ((kind == itemkind::kEvent || kind == itemkind::kTask) && oneLine) {
        item->SetName(text.Left(255));
    } else if (!text.IsEmpty()) {
        CStringA rtf;
        if (PlainTextToRtf(text, rtf))
            item->SetNotesRtf(rtf);
    }
    if (m_hWnd != nullptr)
        ::SetForegroundWindow(m_hWnd);
    // Detach takes the item out of the holder, which would otherwise destroy it when this method
    // returns.
    m_pCommandHost->OpenItem(made.Detach(), COleDateTime(), FALSE, FALSE);
    return 0;
}

void CBaseTable::OnCopy(BOOL copy)
{
    try {
        CopyToClipboard(copy);
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and have to be released with Delete, not with the
        // delete operator.
        e->Delete();
        QLOG_ERROR(HRESULT(1), u"The selection could not be put on the clipboard");
    }
}

void CBaseTable::OnPaste()
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return;
    ReleaseRefreshLock hold(items);
    HRESULT hr = 0;
    try {
        // A null data object makes the reading functions turn to the clipboard.
        hr = PasteData(nullptr, 0);
    } catch (CException* e) {
        e->Delete();
        QLOG_ERROR(HRESULT(1), u"The clipboard could not be pasted");
        return;
    }
    // What the paste stopped at before it reached the items (a read-only folder, say) is said here:
    // the paste itself reports only what happened to the items.
    if (hr != 0 && hr != QRVN_E_MISSING_ARGUMENT && hr != QRVN_E_CANCELLED && hr != QRVN_E_ITEMS_REFUSED)
        ShowErrorCodeMessage(hr, m_hWnd);
}

// Gives one line per row, with the name standing in for an empty display text. Rows showing "A"
// and nothing, the second named "B", give "A\r\nB\r\n". The caller owns the returned block.
HGLOBAL CBaseTable::CopyAsText(CVisualItemList& list)
{
    if (list.GetSize() == 0)
        return nullptr;
    CString text;
    for (const CBaseVisualItem* row : list) {
        if (row == nullptr)
            continue;
        const CString shown = row->GetDisplayText();
        text += (shown.IsEmpty() ? row->m_name : shown) + u"\r\n";
    }
    return GlobalTextOf(text);
}

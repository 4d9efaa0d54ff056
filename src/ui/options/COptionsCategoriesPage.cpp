/*
 * Shows the categories of one item kind per tab and lets the user add, edit, delete, order and
 * restore them. The page keeps its own copies in m_categories, and the list rows hold bare
 * pointers to them, so a row has to go before its copy does. A change is passed to the item
 * manager when it is made, not when the dialog is confirmed; afterwards the handlers bring the
 * page's copies and the rows into line. FillList chooses the rows for a tab, and SortRows puts
 * them in the order stored for that kind.
 */
#include "ui/options/COptionsCategoriesPage.h"

#include "controls/CTabCtrl.h"
#include "controls/CustomDraw.h"
#include "draw/ImageLists.h"
#include "controls/ListViewStyles.h"
#include "controls/TabControl.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/text/CStringTable.h"
#include "dbtools/DbCreateDefaultCategories.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/MessageBoxes.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/ItemHeights.h"
#include "ui/editors/CEditCategoryDlg.h"
#include "ui/options/IOptionsHost.h"

#include <algorithm>

namespace {

// Indexed by tab, so the sequence has to match the names inserted in OnInitDialog: tab 0,
// Contacts, is kind 4. OnAdd relies on the kinds being exactly 3 to 6.
constexpr int kKinds[4] = {4, 3, 5, 6}; // the tabs' item kinds
constexpr DWORD kAllKinds = categoryflag::kForContacts | categoryflag::kForEvents | categoryflag::kForNotes |
                            categoryflag::kForTasks;

} // namespace

COptionsCategoriesPage::COptionsCategoriesPage(IOptionsHost& host) : COptionsPage(kTemplateId, host) {}

int COptionsCategoriesPage::GetKind() const
{
    // m_tab can be -1 when the tab control reports no selection; the clamp turns that into the
    // first tab.
    return kKinds[std::clamp(m_tab, 0, 3)];
}

bool COptionsCategoriesPage::IsWritable() const
{
    CItemObjMan& items = m_host.GetItemManager();
    return items.IsConnected() && !items.GetDbManager().IsReadOnly();
}

void COptionsCategoriesPage::SetRowHeight()
{
    HDC dc = ::GetDC(m_list.GetSafeHwnd());
    // A calculated height of 15 gives rows of 19, and one of 10 gives the minimum of 16.
    const int height = std::max(16, CalcItemHeight(dc, HFONT(m_list.SendMessage(WM_GETFONT)), FALSE, TRUE) + 4);
    ::ReleaseDC(m_list.GetSafeHwnd(), dc);
    // The list's rows are as high as its small images: a blank image list of the row's height.
    HIMAGELIST rows = ImageList_Create(1, height, ILC_COLOR32, 1, 0);
    // The list view frees this image list with itself unless it has the LVS_SHAREIMAGELISTS style,
    // so the page does not delete it.
    m_list.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(rows));
}

BOOL COptionsCategoriesPage::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    m_host.GetItemManager().GetCategoryMan().AddCopies(m_categories);
    ApplyHeadingFont({1022});
    HWND tabs = ::GetDlgItem(m_hWnd, kTabs);
    int index = 0;
    for (const char16_t* name : {u"Contacts", u"Events", u"Notes", u"Tasks"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(name);
        ::SendMessageW(tabs, TCM_INSERTITEMW, WPARAM(index++), LPARAM(&item));
    }
    m_list.SubclassDlgItem(kList, this);
    SetRowHeight();
    RECT client{};
    m_list.GetClientRect(&client);
    // Leaves room for a vertical scroll bar, so that its appearance does not bring a horizontal
    // one.
    m_list.InsertColumn(0, u"", LVCFMT_LEFT, client.right - GetSystemMetrics(SM_CXVSCROLL));
    if (m_host.GetItemManager().IsConnected())
        FillList(TRUE);
    // EnableRowButtons does not cover Add and Restore, so the whole set is disabled here. The
    // focus goes to the list first, because FillList may have put it on Add.
    if (!IsWritable()) {
        m_list.SetFocus();
        for (int id : {kAdd, kEdit, kDelete, kMoveUp, kMoveDown, kSort, kRestore})
            EnableControl(id, FALSE);
    }
    m_bInitialized = TRUE;
    return TRUE;
}

void COptionsCategoriesPage::SelectTab(int tab)
{
    m_tab = std::clamp(tab, 0, 3);
    ::SendMessageW(::GetDlgItem(m_hWnd, kTabs), TCM_SETCURSEL, WPARAM(m_tab), 0);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the list has to be refilled here.
    FillList(FALSE);
}

void COptionsCategoriesPage::EnableRowButtons(BOOL enable)
{
    const BOOL writable = enable && IsWritable();
    for (int id : {kDelete, kEdit, kMoveUp, kMoveDown, kSort})
        EnableControl(id, writable);
}

void COptionsCategoriesPage::AddRow(CCategoryObj* category)
{
    const int row = m_list.InsertItem(m_list.GetItemCount(), category->GetName());
    m_list.SetItemData(row, uintptr_t(category));
}

CCategoryObj* COptionsCategoriesPage::CategoryOfRow(int row) const
{
    return row < 0 ? nullptr : reinterpret_cast<CCategoryObj*>(m_list.GetItemData(row));
}

int COptionsCategoriesPage::RowOf(UINT uid) const
{
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (const CCategoryObj* category = CategoryOfRow(row); category && category->m_uid == uid)
            return row;
    return -1;
}

CCategoryObj* COptionsCategoriesPage::FindOwn(UINT uid) const
{
    for (int i = 0; i < m_categories.GetSize(); ++i)
        if (CCategoryObj* category = m_categories.GetAt(i); category && category->m_uid == uid)
            return category;
    return nullptr;
}

std::vector<const CCategoryObj*> COptionsCategoriesPage::GetRows() const
{
    std::vector<const CCategoryObj*> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        rows.push_back(CategoryOfRow(row));
    return rows;
}

int COptionsCategoriesPage::GetSelectedRow() const
{
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

void COptionsCategoriesPage::SelectRow(int row)
{
    // Callers may pass the -1 of RowOf or a row of an empty list; both are ignored.
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}

// Rebuilds the rows from the categories in their order, keeping the selected category selected.
void COptionsCategoriesPage::SortRows()
{
    // Stays usable after DeleteAllItems, which removes rows and not the categories they point to.
    const CCategoryObj* selected = CategoryOfRow(GetSelectedRow());
    std::vector<CCategoryObj*> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        rows.push_back(CategoryOfRow(row));
    const int kind = GetKind();
    // Equal order numbers are settled by uid, so the sequence does not depend on how the rows
    // stood before: two categories of order 5 with uids 12 and 7 come out as 7, 12.
    std::stable_sort(rows.begin(), rows.end(), [kind](const CCategoryObj* a, const CCategoryObj* b) {
        if (a->GetOrder(kind) != b->GetOrder(kind))
            return a->GetOrder(kind) < b->GetOrder(kind);
        return a->m_uid < b->m_uid;
    });
    m_list.DeleteAllItems();
    for (CCategoryObj* category : rows)
        AddRow(category);
    if (selected)
        SelectRow(RowOf(selected->m_uid));
}

void COptionsCategoriesPage::FillList(BOOL focus)
{
    m_list.DeleteAllItems();
    const int kind = GetKind();
    for (int i = 0; i < m_categories.GetSize(); ++i)
        if (CCategoryObj* category = m_categories.GetAt(i);
            category && !(category->m_flags & categoryflag::kHidden) && category->IsForKind(kind))
            AddRow(category);
    SortRows();
    if (m_categories.GetSize() == 0) {
        EnableRowButtons(FALSE);
        if (focus)
            ::SetFocus(::GetDlgItem(m_hWnd, kAdd));
        return;
    }
    EnableRowButtons(TRUE);
    SelectRow(0);
    if (focus)
        m_list.SetFocus();
}

void COptionsCategoriesPage::RemoveRowOf(UINT uid)
{
    const int row = RowOf(uid);
    if (row < 0)
        return;
    m_list.DeleteItem(row);
    const int count = m_list.GetItemCount();
    if (count == 0) {
        ::SetFocus(::GetDlgItem(m_hWnd, kAdd));
        EnableRowButtons(FALSE);
        return;
    }
    // The row that moved up into the gap is selected, or else the last one: deleting row 4, the
    // last of five, selects row 3.
    SelectRow(std::min(row, count - 1));
    m_list.SetFocus();
}

// The entry in the user's own section wins; the general Sound section supplies the value when that
// is absent.
CString COptionsCategoriesPage::StoredSoundFile(const CString& name) const
{
    const CString fallback = GetProfileString(u"Sound", name, u"");
    const CString user = m_host.GetItemManager().IsConnected() ? m_host.GetItemManager().GetDbManager().GetUserName() : CString();
    return GetProfileString(u"Sound\\" + user, name, fallback);
}

void COptionsCategoriesPage::OnAdd()
{
    if (!IsWritable())
        return;
    CCategoryObj record;
    record.m_flags = kAllKinds;
    const int selected = GetSelectedRow();
    // Without a selection the new category goes before the first row; an empty list gives no
    // neighbour and a uid of 0.
    const CCategoryObj* before = CategoryOfRow(selected >= 0 ? selected : (m_list.GetItemCount() > 0 ? 0 : -1));
    const UINT beforeUid = before ? before->m_uid : 0;
    CEditCategoryDlg editor(record, beforeUid, m_pHeadingFont, this);
    if (editor.DoModal() != IDOK)
        return;
    // The editor can return a uid the page already holds; that copy is overwritten in place, so
    // row pointers to it stay valid.
    if (CCategoryObj* existing = FindOwn(record.m_uid)) {
        *existing = record;
    } else {
        if (before) {
            // Makes room in the order of each kind, not just the shown one: with orders 1, 2, 3
            // and a neighbour at 2, the others become 1, 3, 4 and the new category takes 2.
            for (int kind = 3; kind <= 6; ++kind) {
                // Read before the loop because the neighbour itself is raised by it.
                const int from = before->GetOrder(kind);
                for (int i = 0; i < m_categories.GetSize(); ++i)
                    if (CCategoryObj* other = m_categories.GetAt(i); other && other->GetOrder(kind) >= from)
                        other->SetOrder(kind, other->GetOrder(kind) + 1);
                record.SetOrder(kind, from);
            }
        }
        m_categories.Add(new CCategoryObj(record));
    }
    m_host.GetItemManager().GetCategoryMan().AddOrUpdate(record);
    CCategoryObj* own = FindOwn(record.m_uid);
    // A category that is not for the shown kind gets no row, and loses the one it had.
    if (own && own->IsForKind(GetKind())) {
        if (RowOf(own->m_uid) < 0) {
            AddRow(own);
            SortRows();
            SelectRow(RowOf(own->m_uid));
            m_list.SetFocus();
            EnableRowButtons(TRUE);
        } else {
            m_list.Invalidate();
        }
    } else if (own) {
        RemoveRowOf(own->m_uid);
    }
    m_bCategoriesChanged = TRUE;
}

void COptionsCategoriesPage::OnEdit()
{
    CCategoryObj* own = CategoryOfRow(GetSelectedRow());
    if (!own || !IsWritable())
        return;
    CCategoryObj record;
    record.m_uid = own->m_uid;
    // The editor starts from a freshly fetched record and not from the page's copy, and no editor
    // opens when it cannot be fetched.
    const HRESULT hr = m_host.GetItemManager().GetMasterCategory(record);
    if (FAILED(hr)) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    record.m_soundFile = StoredSoundFile(record.GetName());
    CEditCategoryDlg editor(record, record.m_uid, m_pHeadingFont, this);
    if (editor.DoModal() != IDOK)
        return;
    *own = record;
    m_host.GetItemManager().GetCategoryMan().AddOrUpdate(record);
    // The copy was overwritten in place, so the row still points to it. The edit may have taken
    // away the shown kind, and then the row goes.
    if (own->IsForKind(GetKind())) {
        SortRows();
        m_list.Invalidate();
    } else {
        RemoveRowOf(own->m_uid);
    }
    if (record.m_flags & categoryflag::kHiddenTwin)
        m_bFolderTreeChanged = TRUE;
    m_bCategoriesChanged = TRUE;
}

void COptionsCategoriesPage::OnDelete()
{
    CCategoryObj* own = CategoryOfRow(GetSelectedRow());
    if (!own || !IsWritable())
        return;
    if (ShowMessageBox(m_hWnd, u"Are you sure you want to delete the category?", u"Quorvane",
                       MB_ICONWARNING | MB_YESNOCANCEL) != IDYES)
        return;
    // Kept apart because own must not be used once its copy is removed from m_categories.
    const UINT uid = own->m_uid;
    const HRESULT hr = m_host.GetItemManager().DeleteCategory(int(uid));
    // A category that is already gone counts as deleted, and the page still drops its copy and its
    // row.
    if (FAILED(hr) && hr != QRVN_E_CATEGORY_GONE) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    m_host.GetItemManager().GetCategoryMan().RemoveCategory(uid);
    // The row goes before the copy, since RowOf and DrawRow follow the pointers stored in the
    // rows.
    RemoveRowOf(uid);
    for (int i = 0; i < m_categories.GetSize(); ++i)
        if (m_categories.GetAt(i) && m_categories.GetAt(i)->m_uid == uid) {
            m_categories.RemoveAt(i);
            break;
        }
    m_bCategoriesChanged = TRUE;
}

void COptionsCategoriesPage::OnMove(bool up)
{
    const int row = GetSelectedRow();
    const int count = m_list.GetItemCount();
    if (row < 0 || !IsWritable() || (up && row == 0) || (!up && row >= count - 1))
        return;
    CCategoryObj* moved = CategoryOfRow(row);
    CCategoryObj* other = CategoryOfRow(up ? row - 1 : row + 1);
    // The item manager places the category before the target, with 0 for the end. Moving row 1 of
    // four down makes row 3 the target; moving row 2 down finds no row 4 and passes 0.
    const CCategoryObj* target = up ? other : (row + 2 < count ? CategoryOfRow(row + 2) : nullptr);
    const int kind = GetKind();
    const HRESULT hr = m_host.GetItemManager().MoveCategory(*moved, target ? int(target->m_uid) : 0, kind);
    if (FAILED(hr)) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    const int order = moved->GetOrder(kind);
    moved->SetOrder(kind, other->GetOrder(kind));
    other->SetOrder(kind, order);
    SortRows();
    m_bOrderChanged = TRUE;
    m_bCategoriesChanged = TRUE;
}

// Called when the list has already moved the row, so newIndex is its present place and the row
// after it is the target.
void COptionsCategoriesPage::OnRowDropped(int newIndex)
{
    CCategoryObj* dropped = CategoryOfRow(newIndex);
    if (!dropped || !IsWritable())
        return;
    const int count = m_list.GetItemCount();
    const CCategoryObj* next = newIndex + 1 < count ? CategoryOfRow(newIndex + 1) : nullptr;
    if (newIndex + 1 < count && (!next || next->m_uid == UINT(-1)))
        return;
    const int kind = GetKind();
    const HRESULT hr = m_host.GetItemManager().MoveCategory(*dropped, next ? int(next->m_uid) : 0, kind);
    if (FAILED(hr)) {
        ShowErrorCodeMessage(hr, m_hWnd);
        // The orders are unchanged at this point, so sorting puts the dropped row back.
        SortRows();
        return;
    }
    // The rows stand as the user dropped them: their orders follow the rows' sequence, keeping the
    // order numbers they had between them.
    std::vector<int> orders;
    // Rows now reading C, A, B with orders 7, 3, 3 yield 3, 3, 7; the duplicate is raised to give
    // 3, 4, 7, and C, A, B receive these in turn.
    for (int row = 0; row < count; ++row)
        orders.push_back(CategoryOfRow(row)->GetOrder(kind));
    std::sort(orders.begin(), orders.end());
    // Numbers have to rise strictly, or SortRows would settle a tie by uid and could undo the
    // drop. A raise can carry on: 3, 3, 4 becomes 3, 4, 5.
    for (int row = 1; row < count; ++row)
        if (orders[size_t(row)] <= orders[size_t(row - 1)])
            orders[size_t(row)] = orders[size_t(row - 1)] + 1;
    for (int row = 0; row < count; ++row)
        CategoryOfRow(row)->SetOrder(kind, orders[size_t(row)]);
    SortRows();
    SelectRow(RowOf(dropped->m_uid));
    m_bOrderChanged = TRUE;
    m_bCategoriesChanged = TRUE;
}

void COptionsCategoriesPage::OnSort()
{
    if (m_list.GetItemCount() == 0 || !IsWritable())
        return;
    const int kind = GetKind();
    const HRESULT hr = m_host.GetItemManager().SortCategories(kind);
    if (FAILED(hr)) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    std::vector<CCategoryObj*> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        rows.push_back(CategoryOfRow(row));
    // Brings the page's copies into name order as well, ignoring case; the shown rows are then
    // numbered from 0.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CCategoryObj* a, const CCategoryObj* b) { return a->GetName().CompareNoCase(b->GetName()) < 0; });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetOrder(kind, int(i));
    SortRows();
    m_bOrderChanged = TRUE;
    m_bCategoriesChanged = TRUE;
}

void COptionsCategoriesPage::OnRestore()
{
    if (!IsWritable())
        return;
    if (ShowMessageBox(m_hWnd,
                       u"The deleted predefined categories will be restored.\nThe custom and modified categories will remain unaffected.",
                       u"Quorvane", MB_ICONWARNING | MB_OKCANCEL) != IDOK)
        return;
    CItemObjMan& items = m_host.GetItemManager();
    int restored = 0;
    size_t count = 0;
    const DefaultCategory* table = GetDefaultCategories(count);
    for (size_t i = 0; i < count; ++i) {
        const DefaultCategory& entry = table[i];
        const char16_t* text = stringtable::Find(entry.nameId);
        const CString name(text ? text : u"");
        const int found = items.GetCategoryMan().FindIndexByName(name);
        // A visible category of that name is left as it is; a missing or hidden one is saved anew.
        if (found >= 0 && !(items.GetCategoryMan().GetAt(found)->m_flags & categoryflag::kHidden))
            continue;
        CCategoryMan one;
        auto* record = new CCategoryObj;
        record->SetName(name);
        const std::pair<BYTE, DWORD> kinds[] = {{entry.contacts, categoryflag::kForContacts}, {entry.events, categoryflag::kForEvents},
                                                {entry.notes, categoryflag::kForNotes}, {entry.tasks, categoryflag::kForTasks}};
        for (const auto& [applies, flag] : kinds)
            if (applies)
                record->m_flags |= flag;
        record->m_flags |= categoryflag::kColor;
        record->m_text = entry.text;
        record->m_background = entry.background;
        GetColorShades(entry.background, record->m_lightShade, record->m_darkShade);
        record->m_soundFile = StoredSoundFile(name);
        one.Add(record);
        // Saved one at a time, so a failure does not take back those already restored.
        const HRESULT hr = items.SaveCategories(one, 0);
        if (FAILED(hr)) {
            QLOG_ERROR(hr, CString());
            ShowErrorCodeMessage(hr, m_hWnd);
            // Leaves the loop and not the method, so that the rows added so far are still sorted
            // and the change is still flagged.
            break;
        }
        items.GetCategoryMan().AddOrUpdate(*record);
        // The page needs a copy of its own, because one ends with this pass of the loop.
        auto* own = new CCategoryObj(*record);
        m_categories.Add(own);
        if (own->IsForKind(GetKind()))
            AddRow(own);
        ++restored;
    }
    if (restored == 0)
        return;
    SortRows();
    EnableRowButtons(TRUE);
    m_bCategoriesChanged = TRUE;
}

BOOL COptionsCategoriesPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kAdd: OnAdd(); break;
        case kEdit: OnEdit(); break;
        case kDelete: OnDelete(); break;
        case kMoveUp: OnMove(true); break;
        case kMoveDown: OnMove(false); break;
        case kSort: OnSort(); break;
        case kRestore: OnRestore(); break;
        default: break;
        }
    }
    return COptionsPage::OnCommand(wParam, lParam);
}

BOOL COptionsCategoriesPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kTabs) && header->code == TCN_SELCHANGE) {
        // TCN_SELCHANGE arrives after the switch, so this reads the new tab.
        m_tab = int(::SendMessageW(::GetDlgItem(m_hWnd, kTabs), TCM_GETCURSEL, 0, 0));
        FillList(FALSE);
        return TRUE;
    }
    if (header && header->idFrom == UINT_PTR(kList)) {
        if (header->code == CDragListCtrl::kRowMoved) {
            OnRowDropped(reinterpret_cast<NMDRAGLISTMOVE*>(lParam)->iNewIndex);
            *result = 0;
            return TRUE;
        }
        if (header->code == UINT(NM_CUSTOMDRAW)) {
            *result = DrawRow(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            return TRUE;
        }
        if (header->code == UINT(NM_DBLCLK) && IsWritable()) {
            if (GetSelectedRow() >= 0)
                OnEdit();
            else
                OnAdd();
            return TRUE;
        }
    }
    return COptionsPage::OnNotify(wParam, lParam, result);
}

LRESULT COptionsCategoriesPage::DrawRow(NMLVCUSTOMDRAW* draw)
{
    // Asks for a notification per row; without it the item stage handled below would not arrive.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    const int row = int(draw->nmcd.dwItemSpec);
    const CCategoryObj* category = CategoryOfRow(row);
    if (!category)
        return CDRF_DODEFAULT;
    HDC dc = draw->nmcd.hdc;
    RECT box{};
    m_list.GetItemRect(row, &box, LVIR_BOUNDS);
    const RECT fill{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    // Needs both the flag and a real colour; other rows get the window colour and a frame instead.
    const bool own = (category->m_flags & categoryflag::kColor) && category->m_background != kNoCategoryColor;
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    FillSolid(dc, box, window);
    FillSolid(dc, fill, own ? category->m_background : window);
    if (!own)
        FrameSolid(dc, fill, GetSysColor(COLOR_WINDOWFRAME));
    const bool selected = (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    if (selected) {
        const COLORREF frame = ::GetFocus() == m_list.GetSafeHwnd() ? RGB(0, 0, 0) : RGB(96, 96, 96);
        FrameSolid(dc, box, frame);
        const RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        FrameSolid(dc, inner, frame);
        const RECT gap{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
        FrameSolid(dc, gap, window);
    }
    RECT text{fill.left + 6, fill.top, fill.right - 2, fill.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, own && category->m_text != kNoCategoryColor ? category->m_text : GetSysColor(COLOR_WINDOWTEXT));
    const CString name = category->GetName().Left(127);
    // The device context belongs to the list view, so its former font is selected again after
    // drawing.
    HGDIOBJ old = ::SelectObject(dc, HFONT(m_list.SendMessage(WM_GETFONT)));
    ::DrawTextW(dc, name.GetString(), name.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SelectObject(dc, old);
    // The row is fully drawn, and the list must not paint its own text and selection over it.
    return CDRF_SKIPDEFAULT;
}

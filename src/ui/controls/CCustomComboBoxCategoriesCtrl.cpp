/*
 * Runs a multi-select category picker on a drop-down list whose rows carry pointers to
 * CategoryListEntry records owned by the control in m_records. FillCategories builds the records,
 * SetCheckedCategories and ToggleEntry change their check marks, and the field's text and drawing
 * and GetCheckedCategories read the marks through CheckedInDisplayOrder. SetUp hands the list
 * window to CCustomListBoxCategories, which turns clicks into row numbers and calls back into the
 * combo box. Row arithmetic relies on the order CompareItem keeps, with the clearing entry last
 * and "Apply", while its flag is set, next to last.
 */
#include "ui/controls/CCustomComboBoxCategoriesCtrl.h"

#include "controls/ComboBoxControl.h"
#include "core/paths/Profile.h"
#include "core/text/CStringTable.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "items/CCategoryMan.h"
#include "platform/base/LocaleInfo.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/common/ItemHeights.h"
#include "ui/common/UiSettings.h"
#include "ui/controls/CategoryFieldDrawing.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBarSync.h"
#include "ui/extensions/FlatPalette.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCustomListBoxCategories, CCustomComboListBox)
IMPLEMENT_DYNAMIC(CCustomComboBoxCategoriesCtrl, CCustomComboBox)

BEGIN_MESSAGE_MAP(CCustomComboBoxCategoriesCtrl, CCustomComboBox)
    ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

namespace {

// Leaves uid at -1 and the colour flag off; that uid is what sorting, toggling and drawing test to
// tell a special entry from a category.
std::unique_ptr<CategoryListEntry> SpecialEntry(UINT textId)
{
    auto entry = std::make_unique<CategoryListEntry>();
    entry->name = LoadResourceString(textId);
    return entry;
}

// Copies what the list needs out of the category, so sorting and drawing work on the record alone.
// The order is the one for the given kind, so a record is only good for the kind it was made for.
std::unique_ptr<CategoryListEntry> CategoryEntry(const CCategoryObj& category, int kind, BOOL checked)
{
    auto entry = std::make_unique<CategoryListEntry>();
    entry->checked = checked;
    entry->uid = int(category.m_uid);
    entry->order = category.GetOrder(kind);
    entry->ownColors = (category.m_flags & categoryflag::kColor) != 0;
    entry->background = category.m_background;
    entry->text = category.m_text;
    entry->name = category.GetName();
    return entry;
}

// The area comes by value, so the caller's rectangle stays as it was. DT_NOPREFIX keeps an
// ampersand in a category name visible, and the text mode and colour are put back because the DC
// belongs to the caller.
void DrawEntryText(HDC dc, const CString& text, RECT area, COLORREF color)
{
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, color);
    DrawTextW(dc, text, text.GetLength(), &area, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The open list

int CCustomListBoxCategories::EntryAt(LPARAM lParam) const
{
    // The coordinates are signed: with the mouse captured, a point left of or above the list
    // arrives negative and must fail the client test below instead of turning into a large
    // positive number.
    const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
    RECT client;
    GetClientRect(&client);
    if (x < client.left || x >= client.right || y < client.top || y >= client.bottom)
        return -1;
    // Row 0 stands for the height of all rows, which holds for a fixed-height owner-drawn list.
    // The minimum of 1 keeps the division below valid when the message answers 0 or an error.
    const int height = std::max(1, int(SendMessage(LB_GETITEMHEIGHT, 0)));
    // With top index 3, rows 20 high and y = 45 this gives 3 + 45 / 20 = 5. Blank space below the
    // last row gives an index past the count and so -1.
    const int index = int(SendMessage(LB_GETTOPINDEX)) + y / height;
    return index < int(SendMessage(LB_GETCOUNT)) ? index : -1;
}

// Sorts a press into four cases: outside the rows, the clearing entry, "Apply", or a category,
// where the x position decides between check cell and name. Only the category cases set a flag for
// OnButtonUp to act on.
LRESULT CCustomListBoxCategories::OnButtonDown(WPARAM wParam, LPARAM lParam)
{
    const int index = EntryAt(lParam);
    const int count = int(SendMessage(LB_GETCOUNT));
    if (index < 0 || !m_pOwner)
        return CCustomComboListBox::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
    // With three categories and "Apply" the count is 5, so row 4 clears and row 3 is "Apply". Both
    // pass the press on without setting m_bPressed, so their release toggles nothing.
    if (index == count - 1) {
        m_pOwner->UncheckAll();
        return CCustomComboListBox::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
    }
    if (m_bApplyPresent && index == count - 2)
        return CCustomComboListBox::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
    if (short(LOWORD(lParam)) < m_pOwner->GetCheckColumn()) {
        // The parent is notified from here because this press never reaches the base class.
        // EnsureApply may add a row afterwards, but it goes in below the categories, so the index
        // just used still names the same entry.
        m_pOwner->ToggleEntry(index, TRUE);
        m_pOwner->EnsureApply();
        // The release comes here wherever the pointer goes meanwhile, and is kept from the list.
        m_bSwallowRelease = TRUE;
        SetCapture(m_hWnd);
        return 0;
    }
    m_bPressed = TRUE;
    return CCustomComboListBox::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

// Finishes what OnButtonDown began. A swallowed release ends here; a release after a press on a
// name toggles the entry under the pointer now, which may be another row than the one pressed.
LRESULT CCustomListBoxCategories::OnButtonUp(WPARAM wParam, LPARAM lParam)
{
    if (m_bSwallowRelease) {
        m_bSwallowRelease = FALSE;
        // The capture may have passed to another window since the press, and then it is not this
        // list's to release.
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
        return 0;
    }
    if (m_bPressed) {
        m_bPressed = FALSE;
        // The toggle comes before the base class sees the release, so whatever that handling sets
        // off already finds the new check state. A release outside the rows gives -1 and toggles
        // nothing; one on a special entry is ignored by ToggleEntry.
        const int index = EntryAt(lParam);
        if (index >= 0 && m_pOwner)
            m_pOwner->ToggleEntry(index, FALSE);
    }
    return CCustomComboListBox::WindowProc(WM_LBUTTONUP, wParam, lParam);
}

// Button messages take the special handling only while the list is armed; otherwise they go to the
// base class like the rest.
LRESULT CCustomListBoxCategories::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        if (m_bArmed)
            return OnButtonDown(wParam, lParam);
        break;
    case WM_LBUTTONUP:
        if (m_bArmed)
            return OnButtonUp(wParam, lParam);
        break;
    // The second press of a double click stops here, armed or not, so it neither toggles an entry
    // nor reaches the base class.
    case WM_LBUTTONDBLCLK: return 0;
    default: break;
    }
    return CCustomComboListBox::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------
// The combo box

CCustomComboBoxCategoriesCtrl::~CCustomComboBoxCategoriesCtrl()
{
    // Detaches the wrapper from the list window first, so the member is not destroyed while the
    // window still sends its messages to it.
    if (m_categoryList.m_hWnd)
        m_categoryList.UnsubclassWindow();
}

BOOL CCustomComboBoxCategoriesCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Clears the two type bits before setting the drop-down list type, since a leftover bit would
    // mix types. Without CBS_HASSTRINGS the list stores the record pointer itself, and
    // fixed-height drawing is what lets the click code find a row by division.
    style = (style & ~(DWORD(0x3) | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE)) | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
    if (!CCustomComboBox::Create(style, rect, parent, id))
        return FALSE;
    // Does nothing if subclassing during the creation has already set the control up, because
    // SetUp returns once the list has its wrapper.
    SetUp();
    return TRUE;
}

void CCustomComboBoxCategoriesCtrl::PreSubclassWindow()
{
    // The base class goes first: it may attach its own m_list to the list window, which SetUp then
    // takes over.
    CCustomComboBox::PreSubclassWindow();
    SetUp();
}

// Works out the row and check cell sizes, then moves the list window from the base class's m_list
// to m_categoryList. Safe to call again once the list is attached.
void CCustomComboBoxCategoriesCtrl::SetUp()
{
    if (m_categoryList.m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    int height = CalcItemHeight(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)), FALSE, TRUE) + 4;
    ::ReleaseDC(m_hWnd, dc);
    const int box = GetCheckBoxSize().cy + 2;
    // Makes the space around the box even, so it splits into equal margins. A check box 13 high
    // gives box = 15; a height of 20 leaves 5, so the height becomes 21, the margin 3 and the
    // check column 15 + 6 = 21, a square cell.
    if ((height - box) % 2 != 0)
        ++height;
    m_nCheckMargin = (height - box) / 2;
    m_nCheckColumn = box + 2 * m_nCheckMargin;
    // Index 0 sets the height of the list's rows; the selection field would be index -1.
    SetItemHeight(0, UINT(height));
    m_bColorOne = uisettings::CategoriesInOneColour();

    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetComboBoxInfo(m_hWnd, &info) || !info.hwndList)
        return;
    // The earlier wrapper must let go before the new one attaches: two wrappers on one window
    // would each hold a window procedure to restore, and undoing them in the wrong order breaks
    // the chain.
    if (m_list.m_hWnd)
        m_list.UnsubclassWindow();
    m_categoryList.SubclassWindow(info.hwndList);
    m_categoryList.SetOwnerCombo(this);
    m_categoryList.SetOwnerCategories(this);
    // SetColors may have run before the list had its wrapper, so the current set is passed on
    // here.
    m_categoryList.SetColors(m_pColors);
}

void CCustomComboBoxCategoriesCtrl::SetColors(const ControlColorSet* colors)
{
    // The base class knows only its own m_list, so the list that replaced it has to be told
    // separately.
    CCustomComboBox::SetColors(colors);
    m_categoryList.SetColors(colors);
}

// Not a symmetric ordering: of two special entries the first is reported as the later one.
// InsertEntry depends on this by passing the standing entry first, which puts a new special entry
// in front of a standing one.
int CCustomComboBoxCategoriesCtrl::CompareItem(const CategoryListEntry& first, const CategoryListEntry& second)
{
    if (first.uid == -1)
        return 1;
    if (second.uid == -1)
        return -1;
    return first.name.Collate(second.name);
}

// Categories with equal names keep their order of insertion, because a comparison of 0 moves the
// search past the standing entry. Returns the row, or a negative value when the list refuses it.
int CCustomComboBoxCategoriesCtrl::InsertEntry(std::unique_ptr<CategoryListEntry> entry)
{
    // The new entry goes before the first standing one that sorts after it; the list is in order, so
    // that one is found by halving.
    int index = 0, end = GetCount();
    while (index < end) {
        const int middle = (index + end) / 2;
        if (CompareItem(*EntryAt(middle), *entry) <= 0)
            index = middle + 1;
        else
            end = middle;
    }
    // The plain pointer is taken before the move empties the unique_ptr. It stays valid as
    // m_records grows, since the vector moves only the owners and not the records.
    CategoryListEntry* record = entry.get();
    m_records.push_back(std::move(entry));
    index = int(SendMessage(CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(record)));
    if (index >= 0)
        SetItemData(index, reinterpret_cast<uintptr_t>(record));
    return index;
}

CategoryListEntry* CCustomComboBoxCategoriesCtrl::EntryAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return reinterpret_cast<CategoryListEntry*>(GetItemData(index));
}

void CCustomComboBoxCategoriesCtrl::FillCategories(const CCategoryMan& categories, int kind, BOOL labels)
{
    m_nKind = kind;
    m_bLabels = labels;
    // The rows go before the records they point to, so the list never holds a pointer to a freed
    // record. The "Apply" flag is reset as well, because its row has gone with the others.
    ResetContent();
    m_records.clear();
    m_categoryList.SetApplyPresent(FALSE);
    for (int i = 0; i < categories.GetCount(); ++i) {
        const CCategoryObj* category = categories.GetAt(i);
        const bool label = (category->m_flags & categoryflag::kHidden) != 0;
        // The hidden flag separates labels from ordinary categories: an entry is taken only if its
        // flag matches the requested sort and it serves the kind.
        if (label == (labels != FALSE) && category->IsForKind(kind))
            InsertEntry(CategoryEntry(*category, kind, FALSE));
    }
    InsertEntry(SpecialEntry(labels ? IDS_CATEGORIES_CLEAR_ALL_LABELS : IDS_CATEGORIES_CLEAR_ALL));
    m_listHeader = categories.GetLoadTime();
    Invalidate(FALSE);
}

void CCustomComboBoxCategoriesCtrl::SetCheckedCategories(const CCategoryMan& categories, void*, const CUIntArray& uids)
{
    // Old marks are cleared first, so that the result depends on the given uids alone. Special
    // entries are passed over.
    for (int i = 0; i < GetCount(); ++i)
        if (CategoryListEntry* entry = EntryAt(i); entry->uid >= 1)
            entry->checked = FALSE;
    for (int i = 0; i < uids.GetSize(); ++i) {
        // A category brought in here skips the kind and label filter of FillCategories. It stays
        // in the list, checked or not, until the next fill.
        if (CategoryListEntry* entry = FindItemByUid(int(uids[i]), nullptr))
            entry->checked = TRUE;
        else if (const CCategoryObj* category = categories.FindCategory(uids[i]))
            InsertEntry(CategoryEntry(*category, m_nKind, TRUE));
    }
    Invalidate(FALSE);
}

// Gives the order shared by the field text, the colour squares and the returned uids. With orders
// B = 2, Z = 1 and A = 1 the result is A, Z, B. The pointers are borrowed from m_records and hold
// only until the list is refilled.
std::vector<const CategoryListEntry*> CCustomComboBoxCategoriesCtrl::CheckedInDisplayOrder() const
{
    std::vector<const CategoryListEntry*> checked;
    for (int i = 0; i < GetCount(); ++i)
        if (const CategoryListEntry* entry = EntryAt(i); entry->uid >= 1 && entry->checked)
            checked.push_back(entry);
    std::stable_sort(checked.begin(), checked.end(), [](const CategoryListEntry* a, const CategoryListEntry* b) {
        if (a->order != b->order)
            return a->order < b->order;
        return a->name.Collate(b->name) < 0;
    });
    return checked;
}

void CCustomComboBoxCategoriesCtrl::GetCheckedCategories(int& primary, CUIntArray& uids, void*) const
{
    uids.RemoveAll();
    for (const CategoryListEntry* entry : CheckedInDisplayOrder())
        uids.Add(UINT(entry->uid));
    primary = uids.GetSize() > 0 ? int(uids[0]) : 0;
}

CategoryListEntry* CCustomComboBoxCategoriesCtrl::FindItemByUid(int uid, int* index) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CategoryListEntry* entry = EntryAt(i);
        // The special entries stand at the end, so the first one ends the search, and asking for
        // uid -1 finds nothing.
        if (entry->uid == -1)
            break;
        if (entry->uid == uid) {
            if (index)
                *index = i;
            return entry;
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

CString CCustomComboBoxCategoriesCtrl::GetFieldText() const
{
    const std::vector<const CategoryListEntry*> checked = CheckedInDisplayOrder();
    if (checked.empty())
        return LoadResourceString(m_bLabels ? IDS_CATEGORIES_NO_LABELS : IDS_CATEGORIES_NONE);
    const CString separator = CategoryNameSeparator();
    CString text;
    for (const CategoryListEntry* entry : checked) {
        if (!text.IsEmpty())
            text += separator;
        text += entry->name;
    }
    return text;
}

void CCustomComboBoxCategoriesCtrl::SyncListScrollBars()
{
    if (m_categoryList.m_hWnd)
        CustomScrollBar_SyncFromWindow(m_categoryList.m_hWnd);
}

// Indexes out of range and special entries are ignored. With notify set, the parent gets
// CBN_SELCHANGE synchronously after the mark has changed, so it can read the new state with
// GetCheckedCategories from its handler.
void CCustomComboBoxCategoriesCtrl::ToggleEntry(int index, BOOL notify)
{
    CategoryListEntry* entry = EntryAt(index);
    if (!entry || entry->uid < 1)
        return;
    entry->checked = !entry->checked;
    if (m_categoryList.m_hWnd)
        m_categoryList.Invalidate(FALSE);
    Invalidate(FALSE);
    if (notify)
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

// Changes the marks and repaints but sends the parent no notification of its own.
void CCustomComboBoxCategoriesCtrl::UncheckAll()
{
    for (int i = 0; i < GetCount(); ++i)
        EntryAt(i)->checked = FALSE;
    if (m_categoryList.m_hWnd)
        m_categoryList.Invalidate(FALSE);
    Invalidate(FALSE);
}

void CCustomComboBoxCategoriesCtrl::EnsureApply()
{
    if (m_categoryList.IsApplyPresent())
        return;
    // Sorting puts the new special entry directly before the clearing one, which is the next to
    // last row that the other methods look for.
    const int index = InsertEntry(SpecialEntry(IDS_CATEGORIES_APPLY));
    m_categoryList.SetApplyPresent(index != 0);
    // The open list grows by the new row while it shows every row, so that "Apply" comes into view.
    if (m_categoryList.m_hWnd && m_categoryList.IsWindowVisible() && GetCount() <= 8) {
        // The count already includes the new row: six categories and the clearing entry make 7,
        // "Apply" makes 8 and the window grows by one row, while with seven categories the count
        // is 9 and the size stays.
        RECT r;
        m_categoryList.GetWindowRect(&r);
        ::SetWindowPos(m_categoryList.m_hWnd, nullptr, 0, 0, RectWidth(r), RectHeight(r) + GetItemHeight(0),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SyncListScrollBars();
}

// Resets the list for a new opening: removes the "Apply" left from the last one, forgets
// unfinished clicks and disarms the list until OnMouseLeave arms it.
void CCustomComboBoxCategoriesCtrl::OnDropDown()
{
    if (m_categoryList.IsApplyPresent()) {
        const int index = GetCount() - 2;
        // The pointer has to be read before the row goes, as it is the key for finding the record.
        // The record is freed only after the row that refers to it is deleted.
        const CategoryListEntry* apply = EntryAt(index);
        DeleteString(UINT(index));
        std::erase_if(m_records, [apply](const std::unique_ptr<CategoryListEntry>& r) { return r.get() == apply; });
        m_categoryList.SetApplyPresent(FALSE);
    }
    SyncListScrollBars();
    m_categoryList.ResetClicks();
    m_categoryList.SetArmed(FALSE);
}

void CCustomComboBoxCategoriesCtrl::OnMouseMove(UINT flags, CPoint point)
{
    CCustomComboBox::OnMouseMove(flags, point);
    // Arming the list depends on WM_MOUSELEAVE, which Windows sends once per request. The flag
    // avoids asking on each move, and if the request fails it stays false so that the next move
    // tries again.
    if (!m_trackingLeave) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_trackingLeave = TrackMouseEvent(&track) != FALSE;
    }
}

LRESULT CCustomComboBoxCategoriesCtrl::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    // The request is used up by this message; clearing the flag lets the next move over the combo
    // box make a new one.
    m_trackingLeave = false;
    const LRESULT result = CCustomComboBox::OnMouseLeave(wParam, lParam);
    m_categoryList.SetArmed(TRUE);
    return result;
}

// Enter and Space on the selected entry: the last one clears every check, "Apply" does nothing here, a
// category toggles. Answers whether a category was toggled.
BOOL CCustomComboBoxCategoriesCtrl::ToggleSelectedByKey()
{
    const int index = GetCurSel();
    const int count = GetCount();
    if (index < 0)
        return FALSE;
    if (index == count - 1) {
        UncheckAll();
        return FALSE;
    }
    if (m_categoryList.IsApplyPresent() && index == count - 2)
        return FALSE;
    // The parent is notified here, since a key press that toggles does not pass through the list's
    // click handling.
    ToggleEntry(index, TRUE);
    return TRUE;
}

void CCustomComboBoxCategoriesCtrl::OnListEnter()
{
    // Closes the list only after a category was toggled; on a special entry the key is left to the
    // base class's message handling.
    if (ToggleSelectedByKey())
        ShowDropDown(FALSE);
}

void CCustomComboBoxCategoriesCtrl::OnListSpace()
{
    if (ToggleSelectedByKey())
        EnsureApply();
}

BOOL CCustomComboBoxCategoriesCtrl::PreTranslateMessage(MSG* msg)
{
    if (IsDroppedDown()) {
        // Return is acted on and still passed to the base class, while the space character is
        // consumed. Both are taken only while the list is open.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            OnListEnter();
        else if (msg->message == WM_CHAR && msg->wParam == u' ') {
            OnListSpace();
            return TRUE;
        }
    }
    return CCustomComboBox::PreTranslateMessage(msg);
}

int CCustomComboBoxCategoriesCtrl::Dpi() const
{
    return GetScreenDpiX();
}

void CCustomComboBoxCategoriesCtrl::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    // The field is drawn even when nothing is selected, because its content comes from the check
    // marks. For list rows the cast turns the "no item" id into -1, which is skipped.
    if (drawItem->itemState & ODS_COMBOBOXEDIT)
        DrawField(*drawItem);
    else if (int(drawItem->itemID) >= 0)
        DrawListEntry(*drawItem);
}

void CCustomComboBoxCategoriesCtrl::DrawField(const DRAWITEMSTRUCT& drawItem)
{
    HDC dc = drawItem.hDC;
    DRAWITEMSTRUCT plain = drawItem;
    // Drops the selected state, so ItemColors does not give the field the colours of a selected
    // item.
    plain.itemState &= ~UINT(ODS_SELECTED);
    COLORREF text = 0, background = 0;
    ItemColors(plain, text, background);
    const COLORREF outline = m_pColors ? m_pColors->textDisabled : GetSysColor(COLOR_GRAYTEXT);
    const bool disabled = (drawItem.itemState & ODS_DISABLED) != 0;
    RECT field = drawItem.rcItem;
    FillSolid(dc, field, background);

    const std::vector<const CategoryListEntry*> checked = CheckedInDisplayOrder();
    int start = field.left;
    // With exactly one checked entry and the setting on, the field takes that category's colours
    // and shows no squares. If the category has no colours of its own, the plain field colours
    // stay.
    const bool colourOne = checked.size() == 1 && m_bColorOne;
    if (colourOne) {
        if (checked[0]->ownColors) {
            FillSolid(dc, field, checked[0]->background);
            text = checked[0]->text;
        }
    } else if (!m_bLabels && !checked.empty()) {
        std::vector<CategorySquare> squares;
        for (const CategoryListEntry* entry : checked)
            squares.push_back({entry->ownColors != FALSE, entry->background});
        start = DrawCategorySquares(dc, field, Dpi(), squares, outline, !m_pColors) + 2;
    }
    // Without squares the text starts 4 pixels from the field's left edge; if DrawCategorySquares
    // returns 40, start is 42 and the text begins at 46.
    RECT label{start + 4, field.top, field.right, field.bottom};
    DrawEntryText(dc, GetFieldText(), label, text);
    // A category's own text colour has replaced the disabled one from ItemColors, so this frame
    // marks the disabled state.
    if (colourOne && disabled)
        FrameSolid(dc, field, text);
    if (!m_pColors && (drawItem.itemState & ODS_FOCUS)) {
        // DrawFocusRect inverts pixels and depends on the DC's colours, so black on white is set
        // for a predictable pattern and the old colours are restored.
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        DrawFocusRect(dc, &field);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
}

void CCustomComboBoxCategoriesCtrl::DrawListEntry(const DRAWITEMSTRUCT& drawItem)
{
    const CategoryListEntry* entry = reinterpret_cast<const CategoryListEntry*>(drawItem.itemData);
    if (!entry)
        return;
    HDC dc = drawItem.hDC;
    COLORREF text = m_pColors ? m_pColors->text : GetSysColor(COLOR_WINDOWTEXT);
    COLORREF background = m_pColors ? m_pColors->window : GetSysColor(COLOR_WINDOW);
    if (entry->ownColors) {
        text = entry->text;
        background = entry->background;
    }
    RECT r = drawItem.rcItem;
    // Selection shows as a frame of two pixels in the text colour instead of a highlight, so the
    // category's own background stays visible: a row from 0 to 21 is then filled from 2 to 19.
    if (drawItem.itemState & ODS_SELECTED) {
        FrameSolid(dc, r, text);
        InflateRect(&r, -1, -1);
        FrameSolid(dc, r, text);
        InflateRect(&r, -1, -1);
    }
    FillSolid(dc, r, background);
    const int count = GetCount();
    const int index = int(drawItem.itemID);
    if (entry->uid == -1) {
        // Lines above and below set "Apply" apart from its neighbours; when it is selected the
        // frame does this already.
        if (m_categoryList.IsApplyPresent() && index == count - 2 && !(drawItem.itemState & ODS_SELECTED)) {
            const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
            FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, line);
            FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, line);
        }
    } else {
        // Measured from the full item rectangle and not the shrunken one, so the box does not
        // shift on selection. A cell of 21 with a margin of 3 leaves a box from 3 to 18.
        RECT box{drawItem.rcItem.left, drawItem.rcItem.top, drawItem.rcItem.left + m_nCheckColumn, drawItem.rcItem.bottom};
        InflateRect(&box, -m_nCheckMargin, -m_nCheckMargin);
        if (m_pColors) {
            FrameSolid(dc, box, text);
            if (entry->checked)
                if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
                    manager->DrawCheckMark(dc, box, background, text);
        } else {
            DrawThemedCheckBox(dc, box, entry->checked ? 1 : 0, IsWindowEnabled() ? 0 : 0x4);
        }
    }
    // Special entries use the same start although they have no box, so the names line up. With a
    // column of 21 and a margin of 3 the text starts at 25 at 96 dpi.
    const int x = drawItem.rcItem.left + m_nCheckColumn + m_nCheckMargin + Dpi() / 96;
    DrawEntryText(dc, entry->name, RECT{x, r.top, r.right, r.bottom}, text);
}

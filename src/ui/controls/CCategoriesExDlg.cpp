/*
 * Runs a check list of categories, either to edit the categories of several items at once or to
 * pick a set freely. Opening the dialog looks up the Google contacts folder, fills the list and
 * marks the entries from m_checked and m_partial, which items mode first computes from its items.
 * The items stay untouched while the user works: the list holds the states until OK reads them
 * back into the two containers and, in items mode, merges them into the changeable items. A
 * partial entry there means that each item keeps what it has.
 */
#include "ui/controls/CCategoriesExDlg.h"

#include "controls/ControlStyles.h"
#include "core/windowing/MessageBoxes.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/ItemFlags.h"
#include "ui/controls/CCheckListBoxItemData.h"

IMPLEMENT_DYNAMIC(CCategoriesExDlg, CDialogSpecial)

namespace {

// The category flag of the kinds an item of each kind may carry.
DWORD KindBit(int kind)
{
    // A kind outside these four gives no flag, so such an item adds nothing to the filter in
    // FillList.
    switch (kind) {
    case itemkind::kEvent: return categoryflag::kForEvents;
    case itemkind::kContact: return categoryflag::kForContacts;
    case itemkind::kNote: return categoryflag::kForNotes;
    case itemkind::kTask: return categoryflag::kForTasks;
    default: return 0;
    }
}

constexpr DWORD kAllKinds =
    categoryflag::kForEvents | categoryflag::kForContacts | categoryflag::kForNotes | categoryflag::kForTasks;
// The check list's automatic three-state style: only an entry once partial cycles through partial.
constexpr UINT kAutoThreeState = 6;

} // namespace

CCategoriesExDlg::CCategoriesExDlg(CItemObjMan* items, CCategoryMan* categories, BOOL itemsMode, CWnd* parent)
    : CDialogSpecial(IDD_CATEGORIES, parent), m_itemManager(items), m_categories(categories), m_itemsMode(itemsMode)
{
}

CString CCategoriesExDlg::EntryText(const CCategoryObj& category)
{
    return category.IsHidden() ? category.GetName() + u" (Google label)" : category.GetName();
}

BOOL CCategoriesExDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // The list must be subclassed before the first entry goes in, because the control keeps check
    // states and data in records of its own.
    m_list.SubclassDlgItem(IDC_CATEGORIES_LIST, this);
    m_list.SetCheckStyle(kAutoThreeState);
    m_list.SetPlainSelection(FALSE);
    // Needed before FillList, which tells Google contacts from other items by this uid; 0 stands
    // for no such folder.
    if (m_itemManager) {
        if (const CDbTreeFolderElem* google = m_itemManager->GetGoogleContactsFolder())
            m_googleFolderUid = google->GetTargetFolderId();
    }
    FillList();
    return TRUE;
}

bool CCategoriesExDlg::IsChangeable(const CBaseObj& item)
{
    return (item.GetStateFlags() & (itemstate::kDeleted | itemstate::kReadOnlyFolder)) == 0;
}

bool CCategoriesExDlg::IsGoogleContact(const CBaseObj& item) const
{
    return m_googleFolderUid != 0 && item.GetKind() == itemkind::kContact && item.GetFolderUid() == m_googleFolderUid;
}

int CCategoriesExDlg::AddEntry(const CCategoryObj& category)
{
    const int index = m_list.AddString(EntryText(category));
    if (index < 0)
        return -1;
    // The list owns the object from here on and deletes it with the entry. The uid serves both as
    // the value CollectStates reads back and as the key FindItemByKey looks for.
    m_list.SetItemData(index, reinterpret_cast<DWORD_PTR>(
                                  new CCheckListBoxItemData(category.m_uid, category.m_text, category.m_background, category.m_uid)));
    return index;
}

int CCategoriesExDlg::FindOrAddEntry(UINT uid)
{
    const int index = m_list.FindItemByKey(uid);
    if (index >= 0 || !m_categories)
        return index;
    const CCategoryObj* category = m_categories->FindCategory(uid);
    return category ? AddEntry(*category) : -1;
}

void CCategoriesExDlg::FillList()
{
    // Example: a Google contact and a task set both flags and the kind flags for contacts and
    // tasks, so labels and normal categories for either kind are listed.
    bool hasGoogle = false;
    bool hasNormal = !m_itemsMode;
    DWORD kinds = m_itemsMode ? 0 : kAllKinds;
    if (m_itemsMode) {
        for (const CBaseObj* item : m_items) {
            if (!IsChangeable(*item))
                continue;
            (IsGoogleContact(*item) ? hasGoogle : hasNormal) = true;
            kinds |= KindBit(item->GetKind());
        }
    }
    if (m_categories) {
        for (int i = 0; i < m_categories->GetCount(); ++i) {
            const CCategoryObj* category = m_categories->GetAt(i);
            if (!category || (category->IsHidden() ? !hasGoogle : !hasNormal) || (category->m_flags & kinds) == 0)
                continue;
            AddEntry(*category);
        }
    }
    if (m_itemsMode && !m_items.empty())
        CombineItemCategories();
    // The marks come last and may add entries, so a category in use shows up even when the filter
    // above left it out.
    for (UINT uid : m_checked)
        if (const int index = FindOrAddEntry(uid); index >= 0)
            m_list.SetCheck(index, 1);
    for (UINT uid : m_partial)
        if (const int index = FindOrAddEntry(uid); index >= 0)
            m_list.SetCheck(index, 2);
}

void CCategoriesExDlg::CombineItemCategories()
{
    // Example: items with {1,2}, {2,3} and {2} start with common {1,2}; the second item moves 1 to
    // partial and adds 3, the third changes nothing, which leaves 2 checked and 1 and 3 partial.
    CCategoryContainer common;
    common.Copy(m_items.front()->GetCategories());
    CCategoryContainer partial;
    for (size_t i = 1; i < m_items.size(); ++i) {
        const CCategoryContainer& own = m_items[i]->GetCategories();
        // Backwards, because RemoveAt shifts the later uids down.
        for (int k = common.GetSize() - 1; k >= 0; --k) {
            if (own.Find(common[k]) < 0) {
                partial.Add(common[k]);
                common.RemoveAt(k);
            }
        }
        for (UINT uid : own)
            if (common.Find(uid) < 0)
                partial.Add(uid);
    }
    m_checked.Copy(common);
    m_partial.Copy(partial);
}

BOOL CCategoriesExDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_CATEGORIES_CLEAR_ALL && HIWORD(wParam) == BN_CLICKED) {
        ClearAll();
        return TRUE;
    }
    return CDialogSpecial::OnCommand(wParam, lParam);
}

void CCategoriesExDlg::ClearAll()
{
    // A cleared partial entry can still be clicked round to partial again, as the list remembers
    // that it once was.
    for (int i = 0; i < m_list.GetCount(); ++i)
        if (m_list.GetCheck(i) != 0)
            m_list.SetCheck(i, 0);
}

void CCategoriesExDlg::CollectStates()
{
    // Starts from empty, so that the marks set at opening do not survive the user's changes.
    m_checked.RemoveAll();
    m_partial.RemoveAll();
    for (int i = 0; i < m_list.GetCount(); ++i) {
        const CCheckListBoxItemData* data = m_list.GetItemObject(i);
        if (!data)
            continue;
        const int state = m_list.GetCheck(i);
        if (state == 1)
            m_checked.Add(UINT(data->m_value));
        else if (state == 2)
            m_partial.Add(UINT(data->m_value));
    }
}

void CCategoriesExDlg::ApplyToItems()
{
    for (CBaseObj* item : m_items) {
        if (!IsChangeable(*item))
            continue;
        const bool google = IsGoogleContact(*item);
        CCategoryContainer chosen;
        // Google contacts take only hidden categories and other items only normal ones, so one
        // checked set can serve a mixed selection.
        for (UINT uid : m_checked) {
            const CCategoryObj* category = m_categories ? m_categories->FindCategory(uid) : nullptr;
            if (category && category->IsHidden() == google)
                chosen.Add(uid);
        }
        CCategoryContainer present;
        present.Copy(item->GetCategories());
        // Example: an item with {5,7}, with 2 checked and 7 partial, ends with 2 and 7; 5 was
        // unchecked and goes.
        for (UINT uid : present)
            if (m_partial.Find(uid) >= 0)
                chosen.Add(uid);
        // Both lists are put in the same order first, so a mere difference in order does not mark
        // the item as changed.
        if (m_categories) {
            m_categories->SortByOrder(chosen, item->GetKind());
            m_categories->SortByOrder(present, item->GetKind());
        }
        if (chosen.IsEqual(present))
            continue;
        item->GetCategories().Copy(chosen);
        // The primary category follows the sorted list: its first uid, or 0 when the item has none
        // left.
        item->SetPrimaryCategoryUid(chosen.IsEmpty() ? 0 : chosen[0]);
        item->SetLoadFlags(itemload::kCarriesChange);
    }
}

void CCategoriesExDlg::OnOK()
{
    // Must precede ApplyToItems, which works from the two containers and not from the list.
    CollectStates();
    if (m_itemsMode)
        ApplyToItems();
    CDialogSpecial::OnOK();
}

void CCategoriesExDlg::OnCancel()
{
    // Leaves without CollectStates, so the user's clicks reach neither the containers nor the
    // items.
    EndDialog(IDCANCEL);
}

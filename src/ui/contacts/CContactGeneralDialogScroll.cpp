/*
 * Runs the scrolling list of contact rows: phones, e-mail, web, messenger and postal addresses,
 * each group under a heading with its own add button. A load copies the contact's entries into
 * rows, edits work on those copies, and a store empties the contact's lists and refills them from
 * the rows. m_rows is the shared state: kept in group order, it sets a row's place on screen, in
 * the tab order and in the stored list, while the row's slot fixes its control ids. CreateOver has
 * to run first, since MakeRow refuses to work without a window. Messages find their row through
 * the control id, and adding, removing or loading rows ends in LayOut.
 */
#include "ui/contacts/CContactGeneralDialogScroll.h"

#include "controls/ControlStyles.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWindowManager.h"
#include "featurepack/CContextMenuManager.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "framework/MenuTracking.h"
#include "platform/window/SystemMetrics.h"
#include "items/CAddressParser.h"
#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/FieldIds.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RichEditTypes.h"
#include "richtext/RtfHelpers.h"
#include "ui/contacts/CAddCustomFieldDlg.h"
#include "ui/contacts/CCheckAddressDlg.h"
#include "ui/contacts/CContactGeneralDialogBar.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <algorithm>

namespace {

// The first id of each group's range: phones 50, e-mail 20, web 20, messengers 20, addresses 10.
constexpr int kRangeStarts[] = {0, 50, 70, 90, 110, 120};
// Indexed by group like kRangeStarts, so a change in the order of the groups has to be made in
// both tables.
constexpr const char16_t* kPrompts[] = {u"Phone", u"Email", u"URL", u"IM", u"Address"};
// The "Custom..." entry of the menus; the keys are 1..n.
constexpr UINT kCustomCommand = 0x7000;

// Both hooks are globals, so they act on all instances until they are set again. The -1 values
// switch the forced row failure off.
int g_failGroup = -1, g_failFrom = -1;
CContactGeneralDialogScroll::CustomFieldPrompt g_customPrompt;

// The numbered families a store renumbers in the order of their rows.
struct Family {
    // The ids in the order they are handed out. Places past count hold 0 and are never read.
    UINT ids[3];
    int count;
};
constexpr Family kFamilies[] = {
    {{fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kEmail3}, 3},
    {{fieldid::kWorkPhone, fieldid::kWorkPhone2, 0}, 2},
    {{fieldid::kHomePhone, fieldid::kHomePhone2, 0}, 2},
    {{fieldid::kOtherPhone, fieldid::kOtherPhone2, 0}, 2},
};

// Gives the index into kFamilies, or -1 for a field that is in no family and so keeps its own id
// when stored.
int FamilyOf(UINT fieldId)
{
    for (int f = 0; f < int(std::size(kFamilies)); ++f)
        for (int i = 0; i < kFamilies[f].count; ++i)
            if (kFamilies[f].ids[i] == fieldId)
                return f;
    return -1;
}

// Addresses live in a container of another type, so kAddresses must not be passed: it would end in
// the default branch and give the phones.
CNamedTextFieldContainer& ListOf(CContactObj& contact, int group)
{
    switch (group) {
    case CContactGeneralDialogScroll::kEmails: return contact.GetEmails();
    case CContactGeneralDialogScroll::kWeb: return contact.GetWebAddresses();
    case CContactGeneralDialogScroll::kMessengers: return contact.GetMessengers();
    default: return contact.GetPhones();
    }
}

CString TrimmedBlanks(CString text)
{
    text.Trim();
    return text;
}

// The field's text split into the address's parts, its full text rebuilt from them; false when the
// parser could not split it.
bool SplitAddressText(CRichEdit20Ctrl& field, CPostalAddress& address)
{
    CString text;
    field.GetText(text, FALSE);
    // The text is brought to single carriage returns before the parser sees it, so a line end
    // counts as one character.
    text.Replace(u"\r\n", u"\r");
    text.Trim();
    CAddressParser parser(text);
    const bool parsed = parser.Parse();
    // The parts are overwritten even when the parse failed, so the caller then holds whatever the
    // parser could make out and can offer it for correction.
    address.m_street = parser.GetStreet();
    address.m_city = parser.GetCity();
    address.m_state = parser.GetState();
    address.m_postalCode = parser.GetPostalCode();
    address.m_country = parser.GetCountry();
    address.m_fullText = CAddressParser::FormatAddress(address.m_street, address.m_city, address.m_state,
                                                       address.m_postalCode, address.m_country);
    // An emptied field counts as split, so clearing an address does not bring up the correction
    // dialog.
    return parsed || text.IsEmpty();
}

} // namespace

// A value box's id is the first id plus the group's start plus the slot: messenger slot 4 gets
// kFirstValueId + 90 + 4. An out-of-range group is clamped, but the slot is not checked and would
// run into the next group's ids.
int CContactGeneralDialogScroll::ValueId(int group, int slot)
{
    return kFirstValueId + kRangeStarts[std::clamp(group, 0, kGroupCount - 1)] + slot;
}

// Reverses ValueId, and also takes type button ids, which lie kTypeOffset higher. The type button
// of web slot 7 has the offset kTypeOffset + 77; less kTypeOffset that is 77, which falls in 70 to
// 89 and gives group 2, slot 7. On false from an id outside the ranges, group and slot are left as
// they were.
bool CContactGeneralDialogScroll::GroupOfId(int id, int& group, int& slot)
{
    int value = id;
    if (value >= kFirstValueId + kTypeOffset)
        value -= kTypeOffset;
    for (int g = 0; g < kGroupCount; ++g)
        if (value >= kFirstValueId + kRangeStarts[g] && value < kFirstValueId + kRangeStarts[g] + kRowLimits[g]) {
            group = g;
            slot = value - kFirstValueId - kRangeStarts[g];
            return id < kFirstValueId + kTypeOffset + kRangeStarts[kGroupCount];
        }
    return false;
}

// The field a group's empty starting row gets when a contact has no entries there.
UINT CContactGeneralDialogScroll::DefaultField(int group)
{
    constexpr UINT defaults[] = {fieldid::kMobilePhone, fieldid::kPrimaryEmail, fieldid::kProfile, fieldid::kSkype,
                                 fieldid::kWorkAddress};
    return defaults[std::clamp(group, 0, kGroupCount - 1)];
}

CString CContactGeneralDialogScroll::FieldName(UINT fieldId) const
{
    // Names are looked up in two steps: the column manager first, if one was set, then the column
    // header texts. "Other" remains for an id neither of them can name.
    if (m_columns) {
        const CString name = m_columns->GetFieldName(fieldId, true);
        if (!name.IsEmpty())
            return name;
    }
    char16_t text[80] = {};
    HDITEMW item{};
    item.pszText = text;
    item.cchTextMax = 80;
    if (BuildColumnHeaderItem(fieldId, item) && text[0])
        return text;
    return u"Other";
}

// Both pointers are kept as they are and not deleted here, so the objects must outlive their use
// by the rows. Without a column manager the captions fall back to the header texts and the menus
// offer just "Custom...".
void CContactGeneralDialogScroll::SetCustomFields(CCustomColumnMan* columns, ICustomFieldStore* store)
{
    m_columns = columns;
    m_store = store;
}

// With (kEmails, 2) the first two e-mail rows are made and the third fails, as if its window could
// not be created. A negative fromIndex turns this off.
void CContactGeneralDialogScroll::SetRowFailureForTesting(int group, int fromIndex)
{
    g_failGroup = group;
    g_failFrom = fromIndex;
}

// A prompt set here takes the place of the custom field dialog. It returns the id of the chosen
// field, or 0 for none.
void CContactGeneralDialogScroll::SetCustomFieldPrompt(CustomFieldPrompt prompt)
{
    g_customPrompt = std::move(prompt);
}

// The page builds this object as one of its own members, while the page itself is still under
// construction. The constructor may therefore store the reference but must not call into the page.
CContactGeneralDialogScroll::CContactGeneralDialogScroll(CContactGeneralDialogBar& page)
    : CDialogScroll(kTemplateId, nullptr), m_page(page)
{
}

CContactGeneralDialogScroll::~CContactGeneralDialogScroll()
{
    ClearRows();
}

BOOL CContactGeneralDialogScroll::CreateOver(const RECT& area)
{
    if (!Create(kTemplateId, &m_page))
        return FALSE;
    // The scrolling starts from the template's height; the layout tells it the real content.
    m_contentHeight = Content().ContentHeight();
    for (int g = 0; g < kGroupCount; ++g) {
        // Headings and add buttons come from the dialog template and are taken over here; the
        // rows' controls are created by MakeRow. A control missing from the template makes the
        // whole call fail.
        if (!m_headings[g].SubclassDlgItem(kHeadingIds[g], this) || !m_addButtons[g].SubclassDlgItem(kAddButtonIds[g], this))
            return FALSE;
        m_headings[g].m_bFlatLook = TRUE;
    }
    ::SetWindowPos(m_hWnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut();
    return TRUE;
}

BOOL CContactGeneralDialogScroll::OnInitDialog()
{
    return CDialogScroll::OnInitDialog();
}

// Dialog units scale with the dialog's font, so the result is right only once the window exists.
int CContactGeneralDialogScroll::DialogUnitsX(int units) const
{
    RECT rect{0, 0, units, 0};
    ::MapDialogRect(m_hWnd, &rect);
    return rect.right;
}

int CContactGeneralDialogScroll::DialogUnitsY(int units) const
{
    RECT rect{0, 0, 0, units};
    ::MapDialogRect(m_hWnd, &rect);
    return rect.bottom;
}

// ---- rows ----

CContactGeneralDialogScroll::Row* CContactGeneralDialogScroll::FindRow(int group, int index) const
{
    // index is the position within the group, not the slot. seen is raised only for rows of the
    // wanted group, because the && stops before it for the others.
    int seen = 0;
    for (const auto& row : m_rows)
        if (row->group == group && seen++ == index)
            return row.get();
    return nullptr;
}

// Turns a row into its position in the group, which can differ from its slot: when slots 0, 1 and
// 2 lose slot 1, the row in slot 2 has index 1. Gives -1 for a row no longer in the list.
int CContactGeneralDialogScroll::IndexOf(const Row* wanted) const
{
    int seen = 0;
    for (const auto& row : m_rows)
        if (row->group == wanted->group) {
            if (row.get() == wanted)
                return seen;
            ++seen;
        }
    return -1;
}

CContactGeneralDialogScroll::Row* CContactGeneralDialogScroll::RowOfControl(int id, int* groupOut) const
{
    int group = 0, slot = 0;
    // The "Edit..." buttons have an id range of their own, one per address slot, outside what
    // GroupOfId knows, so they are tested first.
    const bool edit = id >= kFirstEditId && id < kFirstEditId + kRowLimits[kAddresses];
    if (edit) {
        group = kAddresses;
        slot = id - kFirstEditId;
    } else if (!GroupOfId(id, group, slot)) {
        return nullptr;
    }
    if (groupOut)
        *groupOut = group;
    // Matches the slot and not the index, since control ids stay with a row when others before it
    // are removed.
    for (const auto& row : m_rows)
        if (row->group == group && row->slot == slot)
            return row.get();
    return nullptr;
}

int CContactGeneralDialogScroll::GetRowCount(int group) const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [group](const auto& row) { return row->group == group; }));
}

// Returns 0 when there is no such row, which GetRowCaption turns into an empty caption.
UINT CContactGeneralDialogScroll::GetRowField(int group, int index) const
{
    const Row* row = FindRow(group, index);
    if (!row)
        return 0;
    if (group == kAddresses)
        return row->address ? row->address->m_fieldId : 0;
    return row->field ? row->field->GetFieldId() : 0;
}

CString CContactGeneralDialogScroll::GetRowCaption(int group, int index) const
{
    const UINT field = GetRowField(group, index);
    return field ? FieldName(field) : CString();
}

CRichEdit20Ctrl* CContactGeneralDialogScroll::GetRowEdit(int group, int index)
{
    Row* row = FindRow(group, index);
    return row ? row->value.get() : nullptr;
}

CFieldSelectorButton* CContactGeneralDialogScroll::GetTypeButton(int group, int index)
{
    Row* row = FindRow(group, index);
    return row ? &row->type : nullptr;
}

CCustomButton* CContactGeneralDialogScroll::GetEditButton(int index)
{
    Row* row = FindRow(kAddresses, index);
    return row ? &row->edit : nullptr;
}

// The address still belongs to the row, so the pointer is good only until that row is removed or
// the rows are loaded again.
const CPostalAddress* CContactGeneralDialogScroll::GetRowAddress(int index) const
{
    const Row* row = FindRow(kAddresses, index);
    return row ? row->address.get() : nullptr;
}

// Walks backwards, so the first address row met is the lowest on the page. Its text box is the
// last tab stop; with no address row it is the group's add button.
int CContactGeneralDialogScroll::GetLastControlId() const
{
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it)
        if ((*it)->group == kAddresses)
            return ValueId(kAddresses, (*it)->slot);
    return kAddButtonIds[kAddresses];
}

// Creates the controls for one more row and puts it at the end of its group, with an empty entry
// of the given field. Until the insert the row is held by a local pointer, so a failed step leaves
// m_rows unchanged. The controls have no size yet: the caller must run LayOut, and ShowRow for
// caption and text.
bool CContactGeneralDialogScroll::MakeRow(int group, UINT fieldId)
{
    const int count = GetRowCount(group);
    if (count >= kRowLimits[group] || !m_hWnd)
        return false;
    if (group == g_failGroup && g_failFrom >= 0 && count >= g_failFrom) {
        QLOG_LINE(u"ContactGeneralDialogScroll: a row could not be made", 0x8007000E);
        return false;
    }
    // The lowest slot no row of the group holds.
    int slot = 0;
    // A removed row's slot is used again: with slots 0, 1 and 3 taken, the new row gets 2. The
    // limit check above guarantees a free slot below the group's limit, so the ids cannot run into
    // the next group's.
    while (std::any_of(m_rows.begin(), m_rows.end(),
                       [&](const auto& row) { return row->group == group && row->slot == slot; }))
        ++slot;
    auto row = std::make_unique<Row>();
    row->group = group;
    row->slot = slot;
    const RECT none{0, 0, 0, 0};
    if (!row->type.Create(u" Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY | BS_LEFT, none, this,
                          UINT(TypeId(group, slot))))
        return false;
    if (group == kAddresses) {
        row->value = std::make_unique<CRichEdit20Ctrl>();
        if (!row->value->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                    ES_WANTRETURN | ES_NOHIDESEL,
                                none, this, UINT(ValueId(group, slot))) ||
            !row->edit.Create(u"&Edit...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, none, this,
                              UINT(kFirstEditId + slot)))
            return false;
        row->value->InitPlainText(TRUE, FALSE);
    } else {
        row->value = std::make_unique<CRichEditWithButtonCtrl>();
        if (!row->value->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, none, this, UINT(ValueId(group, slot))))
            return false;
        row->value->InitPlainText(group != kPhones, group == kWeb || group == kMessengers);
    }
    row->value->UseThemedBorder();
    // The length limit is set in the control itself, by group, so typed text that is too long is
    // stopped at the keyboard.
    row->value->SendMessage(EM_EXLIMITTEXT, 0, kValueLimits[group]);
    row->value->SetCueText(kPrompts[group]);
    const WPARAM font = WPARAM(SendMessage(WM_GETFONT));
    for (CWnd* control : {static_cast<CWnd*>(&row->type), static_cast<CWnd*>(row->value.get())})
        control->SendMessage(WM_SETFONT, font, FALSE);
    if (row->edit.GetSafeHwnd())
        row->edit.SendMessage(WM_SETFONT, font, FALSE);
    if (group == kAddresses)
        row->address = std::make_unique<CPostalAddress>(fieldId);
    else
        row->field = std::make_unique<CNamedTextField>(fieldId, CString());
    // The row goes after the group's last one.
    auto at = m_rows.end();
    // The insertion point is the first row of a later group, or the end. This keeps m_rows sorted
    // by group: a new e-mail row goes behind the last e-mail and before the first web address.
    // GetLastControlId and the stored order rely on it.
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if ((*it)->group > group) {
            at = it;
            break;
        }
    Row& made = **m_rows.insert(at, std::move(row));
    ApplyRowColors(made);
    // Rows made while the page is read-only need locking here, as ApplyReadOnly reaches only rows
    // that exist when it runs.
    if (m_readOnly) {
        made.type.EnableWindow(FALSE);
        made.edit.EnableWindow(FALSE);
        made.value->SetReadOnly(TRUE);
    }
    if (GetRowCount(group) >= kRowLimits[group])
        m_addButtons[group].EnableWindow(FALSE);
    return true;
}

void CContactGeneralDialogScroll::ShowRow(Row& row)
{
    if (row.group == kAddresses) {
        const CPostalAddress& address = *row.address;
        row.type.SetWindowText(u" " + FieldName(address.m_fieldId));
        const CString text = address.GetShownText();
        row.value->SetPlainText(text);
        // Clearing the modified flag marks the text as loaded, not typed. Otherwise the next
        // commit or store would parse the address again and could replace its parts.
        row.value->SendMessage(EM_SETMODIFY, FALSE);
        // A split address changes through "Check Address"; an empty one takes typing.
        row.value->SetReadOnly(m_readOnly || !text.IsEmpty());
    } else {
        row.type.SetWindowText(u" " + FieldName(row.field->GetFieldId()));
        row.value->SetPlainText(row.field->GetText());
        row.value->SendMessage(EM_SETMODIFY, FALSE);
    }
    ApplyRowColors(row);
    row.type.Invalidate();
}

bool CContactGeneralDialogScroll::AddRow(int group, UINT fieldId)
{
    if (group < 0 || group >= kGroupCount || !MakeRow(group, fieldId))
        return false;
    // MakeRow has put the new row last in its group, so count - 1 finds it.
    if (Row* row = FindRow(group, GetRowCount(group) - 1))
        ShowRow(*row);
    LayOut();
    return true;
}

// Removes the row's windows and its entry, but changes nothing in the contact until the next
// store. With byUser the focus goes to the following row, else to the previous one, else to the
// tab stop before the removed row. Pointers to the row are invalid afterwards.
void CContactGeneralDialogScroll::RemoveRow(int group, int index, bool byUser)
{
    Row* row = FindRow(group, index);
    if (!row)
        return;
    CWnd* nextFocus = nullptr;
    if (byUser) {
        // The neighbours are looked up while the row is still in the list, since the indexes
        // behind it move down by one once it is erased.
        if (Row* next = FindRow(group, index + 1))
            nextFocus = next->value.get();
        else if (Row* previous = FindRow(group, index - 1))
            nextFocus = previous->value.get();
        // Out of the row before it goes, so that the focus never dies with it.
        m_addButtons[kPhones].SetFocus();
    }
    // Has to be asked before the windows are destroyed, because the search starts from the row's
    // type button.
    const HWND before = ::GetNextDlgTabItem(m_hWnd, row->type.m_hWnd, TRUE);
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [row](const auto& held) { return held.get() == row; });
    if (it != m_rows.end()) {
        (*it)->type.DestroyWindow();
        (*it)->value->DestroyWindow();
        if ((*it)->edit.GetSafeHwnd())
            (*it)->edit.DestroyWindow();
        m_rows.erase(it);
    }
    m_page.SetModified(TRUE);
    LayOut();
    if (byUser) {
        // One row fewer means the group is below its limit again, so its add button may come back,
        // unless the page is read-only.
        m_addButtons[group].EnableWindow(!m_readOnly);
        if (nextFocus)
            nextFocus->SetFocus();
        else if (before)
            ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, WPARAM(before), TRUE);
    }
}

// The windows are destroyed before the objects that wrap them. Each handle is checked, as phone,
// e-mail, web and messenger rows have no edit button and the dialog's end may have taken the
// windows already.
void CContactGeneralDialogScroll::ClearRows()
{
    for (auto& row : m_rows) {
        if (row->type.GetSafeHwnd())
            row->type.DestroyWindow();
        if (row->value && row->value->GetSafeHwnd())
            row->value->DestroyWindow();
        if (row->edit.GetSafeHwnd())
            row->edit.DestroyWindow();
    }
    m_rows.clear();
}

// ---- loading and storing ----

BOOL CContactGeneralDialogScroll::LoadFromItem(CContactObj* contact, CNamedTextFieldContainer* leftOver,
                                               CPostalAddressContainer& leftOverAddresses)
{
    if (!contact)
        return FALSE;
    m_contact = contact;
    ClearRows();
    // Decides whether a group without entries still shows one empty row of its default field. A
    // contact with uid 0 gets it whatever the profile value is.
    const bool keepEmptyRow = GetProfileInt(u"Common", u"REG", 0) == 0 || contact->GetUid() == 0;
    for (int group = kPhones; group < kAddresses; ++group) {
        CNamedTextFieldContainer& entries = ListOf(*contact, group);
        int made = 0;
        for (int i = 0; i < entries.GetSize(); ++i) {
            const CNamedTextField* entry = entries.GetAt(i);
            if (!entry)
                continue;
            if (MakeRow(group, entry->GetFieldId())) {
                Row* row = FindRow(group, made++);
                // The row works on its own copy, so typing does not reach the contact before
                // StoreToItem.
                row->field = std::make_unique<CNamedTextField>(*entry);
                ShowRow(*row);
            } else {
                // No row for it: the page keeps it and stores it again.
                leftOver[group].Add(new CNamedTextField(*entry));
            }
        }
        // With 53 phones, 50 rows are made, three entries go to leftOver and the log says 3. Null
        // entries are skipped above but count here as well.
        if (made < entries.GetSize())
            QLOG_LINE(CString(u"ContactGeneralDialogScroll: entries without a row: ") +
                          CString(std::to_string(entries.GetSize() - made).c_str()),
                      1);
        if (made == 0 && keepEmptyRow && MakeRow(group, DefaultField(group)))
            ShowRow(*FindRow(group, 0));
    }
    CPostalAddressContainer& addresses = contact->GetPostalAddresses();
    int made = 0;
    for (int i = 0; i < addresses.GetSize(); ++i) {
        const CPostalAddress* address = addresses.GetAt(i);
        if (!address)
            continue;
        if (MakeRow(kAddresses, address->m_fieldId)) {
            Row* row = FindRow(kAddresses, made++);
            row->address.reset(address->Clone());
            ShowRow(*row);
        } else {
            leftOverAddresses.Add(address->Clone());
        }
    }
    if (made == 0 && keepEmptyRow && MakeRow(kAddresses, DefaultField(kAddresses)))
        ShowRow(*FindRow(kAddresses, 0));
    // MakeRow only ever disables an add button, so this is where the button of a group that was
    // full before gets enabled again.
    for (int g = 0; g < kGroupCount; ++g)
        m_addButtons[g].EnableWindow(!m_readOnly && GetRowCount(g) < kRowLimits[g]);
    LayOut();
    return TRUE;
}

// Takes what was typed into the row's entry. Plain fields are trimmed in the entry while the box
// keeps its text; addresses are split, and only if they were modified.
void CContactGeneralDialogScroll::CommitRow(Row& row)
{
    if (!row.value || !row.value->GetSafeHwnd())
        return;
    if (row.group == kAddresses) {
        if (row.value->SendMessage(EM_GETMODIFY)) {
            // The flag goes down before the split, so the same typing is not parsed a second time
            // by StoreToItem or by another commit while the dialog is open.
            row.value->SendMessage(EM_SETMODIFY, FALSE);
            ParseAddressRow(row);
        }
        return;
    }
    CString text;
    row.value->GetText(text, FALSE);
    row.field->SetText(TrimmedBlanks(text));
}

// When the text cannot be split, "Check Address" opens at once on the parts found so far. It
// therefore may run a modal dialog and must not be used while storing.
void CContactGeneralDialogScroll::ParseAddressRow(Row& row)
{
    const bool split = SplitAddressText(*row.value, *row.address);
    m_page.SetModified(TRUE);
    if (!split)
        EditAddress(IndexOf(&row));
}

// Replaces the contact's five lists with the rows, leaving out empty ones. The lists are emptied
// first, so entries kept aside have to be added after this call, not before it.
void CContactGeneralDialogScroll::StoreToItem(CContactObj& contact)
{
    // A box that still has the focus has not been committed yet, so all plain rows are read again
    // first.
    for (auto& row : m_rows)
        if (row->group != kAddresses)
            CommitRow(*row);
    for (int group = kPhones; group < kAddresses; ++group) {
        CNamedTextFieldContainer& list = ListOf(contact, group);
        list.RemoveAll();
        int seen[std::size(kFamilies)] = {};
        for (const auto& row : m_rows) {
            if (row->group != group || row->field->GetText().IsEmpty())
                continue;
            auto* entry = new CNamedTextField(*row->field);
            const int family = FamilyOf(entry->GetFieldId());
            if (family >= 0) {
                const Family& numbers = kFamilies[family];
                // The position among the rows of a family decides the number, not the field the
                // row shows. Rows with Email2 and then the primary e-mail are stored as primary
                // and Email2. Past the end the first id is used again: a third work phone becomes
                // kWorkPhone once more. Only the stored copy is renumbered, the row keeps its
                // field.
                const int n = seen[family]++;
                entry->SetFieldId(numbers.ids[n < numbers.count ? n : 0]);
            }
            list.Add(entry);
        }
    }
    CPostalAddressContainer& addresses = contact.GetPostalAddresses();
    addresses.DeleteAll();
    for (const auto& row : m_rows) {
        if (row->group != kAddresses)
            continue;
        // Typed and not yet split (the field still has the focus): split now.
        if (row->value->SendMessage(EM_GETMODIFY)) {
            row->value->SendMessage(EM_SETMODIFY, FALSE);
            // The result is ignored on purpose of order: a store takes the parts as found and,
            // unlike ParseAddressRow, opens no dialog.
            SplitAddressText(*row->value, *row->address);
        }
        if (!row->address->IsEmpty())
            addresses.Add(row->address->Clone());
    }
}

// Fills the space below the last group with extra empty rows, as long as a whole row fits. With
// room for two and a half rows, the work and home phone are added. It compares with
// m_contentHeight, so LayOut must have run before.
void CContactGeneralDialogScroll::FillFreeSpace()
{
    RECT client;
    GetClientRect(&client);
    const int pitch = DialogUnitsY(13) + DialogUnitsY(3);
    int free = int(client.bottom) - m_contentHeight;
    const struct {
        int group;
        UINT field;
    } extra[] = {{kPhones, fieldid::kWorkPhone}, {kPhones, fieldid::kHomePhone}, {kEmails, fieldid::kPersonalEmail},
                 {kWeb, fieldid::kWorkPage}};
    for (const auto& row : extra) {
        if (free < pitch)
            break;
        // AddRow changes m_contentHeight through LayOut, so the space left is counted in a local.
        // A row that could not be added uses none of it.
        if (AddRow(row.group, row.field))
            free -= pitch;
    }
}

void CContactGeneralDialogScroll::ApplyReadOnly(BOOL readOnly)
{
    // Turning read-only off just clears the flag. The controls become editable with the next
    // LoadFromItem, which makes the rows anew and sets the add buttons.
    m_readOnly = readOnly;
    if (!readOnly)
        return;
    for (CCustomButton& button : m_addButtons)
        button.EnableWindow(FALSE);
    for (auto& row : m_rows) {
        row->type.EnableWindow(FALSE);
        if (row->edit.GetSafeHwnd())
            row->edit.EnableWindow(FALSE);
        row->value->SetReadOnly(TRUE);
        if (auto* withButton = dynamic_cast<CRichEditWithButtonCtrl*>(row->value.get()))
            withButton->ShowButton(FALSE);
        ApplyRowColors(*row);
    }
}

void CContactGeneralDialogScroll::ApplyRowColors(Row& row)
{
    // Without a background brush the page counts as unthemed here and null is passed on as the
    // colours.
    const ControlColorSet* colors = m_brush ? m_page.GetThemedColors() : nullptr;
    row.type.SetColors(colors);
    if (row.edit.GetSafeHwnd())
        row.edit.SetColors(colors);
    if (row.value && row.value->GetSafeHwnd()) {
        m_page.ApplyFieldColors(*row.value);
        row.value->SyncCustomScrollBars(colors == nullptr);
    }
}

void CContactGeneralDialogScroll::SetBackgroundBrush(HBRUSH brush)
{
    // The handle is stored, not copied, so the brush must live as long as the window paints with
    // it. It is kept even before the window exists, and rows made later take their colours from it
    // in MakeRow.
    m_brush = brush;
    if (!m_hWnd)
        return;
    const ControlColorSet* colors = m_brush ? m_page.GetThemedColors() : nullptr;
    for (CCustomButton& button : m_addButtons)
        if (button.GetSafeHwnd())
            button.SetColors(colors);
    for (auto& row : m_rows)
        ApplyRowColors(*row);
    Invalidate();
}

// ---- layout ----

void CContactGeneralDialogScroll::LayOut()
{
    // Moving controls and adjusting the scroll height can send WM_SIZE, which leads back here;
    // m_layingOut stops that nested run.
    if (!m_hWnd || m_layingOut)
        return;
    m_layingOut = true;
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const int position = Content().Position();
    const int margin = DialogUnitsX(4);
    // The width comes from the window rectangle, which includes the scroll bar, so the bar's width
    // is taken off by hand while it is shown.
    const int narrow = m_barShown ? ::GetSystemMetrics(SM_CXHSCROLL) + 4 : 0;
    const int right = std::max<int>(DialogUnitsX(150), int(window.right - window.left) - margin - narrow);
    const int addWidth = DialogUnitsX(64), addHeight = DialogUnitsY(13);
    const int typeLeft = DialogUnitsX(12), typeWidth = DialogUnitsX(74), typeHeight = DialogUnitsY(13);
    const int valueLeft = typeLeft + typeWidth + DialogUnitsX(4);
    const int valueHeight = DialogUnitsY(13), addressHeight = DialogUnitsY(35);
    const int gap = DialogUnitsY(3);
    const UINT flags = SWP_NOACTIVATE;
    // Each control is put behind the one placed before it in the z-order, which is also the tab
    // order. A row inserted in the middle is thereby reached by Tab where it is seen, and not in
    // the order of creation.
    HWND previous = HWND_TOP;
    auto place = [&](HWND control, int x, int y, int cx, int cy) {
        ::SetWindowPos(control, previous, x, y - position, cx, cy, flags);
        previous = control;
    };
    int y = DialogUnitsY(4);
    for (int g = 0; g < kGroupCount; ++g) {
        place(m_headings[g].m_hWnd, margin, y + (addHeight - DialogUnitsY(8)) / 2, right - addWidth - 2 * margin,
              DialogUnitsY(8));
        place(m_addButtons[g].m_hWnd, right - addWidth, y, addWidth, addHeight);
        y += addHeight + gap;
        for (auto& row : m_rows) {
            if (row->group != g)
                continue;
            place(row->type.m_hWnd, typeLeft, y, typeWidth, typeHeight);
            if (g == kAddresses) {
                place(row->edit.m_hWnd, typeLeft, y + typeHeight + gap, typeWidth, typeHeight);
                place(row->value->m_hWnd, valueLeft, y, right - valueLeft, addressHeight);
                y += addressHeight + gap;
            } else {
                place(row->value->m_hWnd, valueLeft, y, right - valueLeft, valueHeight);
                y += typeHeight + gap;
            }
        }
        y += gap;
    }
    const int content = y;
    // The scroller is told only the difference to the last height: going from 400 to 416 pixels
    // passes 16.
    const int delta = content - m_contentHeight;
    m_contentHeight = content;
    if (delta != 0)
        AdjustScrollHeight(delta);
    // Row heights do not depend on the width, so a second pass finds the same content height and
    // the same answer, and the call below does not repeat itself further.
    const bool bar = Content().ContentHeight() > Content().VisibleHeight() && Content().VisibleHeight() > 0;
    m_layingOut = false;
    if (bar != m_barShown) {
        // The bar took (or gave back) its width: the fields follow.
        m_barShown = bar;
        LayOut();
    }
    Invalidate();
}

// ---- menus and dialogs ----

UINT CContactGeneralDialogScroll::ChooseField(HWND button, int group, bool withDelete, int deleteCommand)
{
    CArray<CCustomColumnMan::SELECTOR_MENU_INFO> fields;
    if (m_columns)
        m_columns->GetFieldNamesOfType(group, fields, false);
    HMENU menu = ::CreatePopupMenu();
    // Command i + 1 stands for fields[i], as 0 is what the menu returns when nothing was chosen.
    // The list has to stay below 0x7000 entries to keep clear of "Custom...".
    for (int i = 0; i < fields.GetSize(); ++i)
        ::AppendMenuW(menu, MF_STRING, UINT_PTR(i + 1), (u"&" + fields[i].name).GetString());
    if (fields.GetSize() > 0)
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, kCustomCommand, u"Custom...");
    if (withDelete) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING, UINT_PTR(deleteCommand), u"Delete Address");
    }
    RECT rect;
    ::GetWindowRect(button, &rect);
    UINT chosen = 0;
    if (CContextMenuManager* menus = CContextMenuManager::GetInstance())
        chosen = menus->TrackPopupMenu(menu, rect.left, rect.bottom - 1, this);
    else
        chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, rect.left, rect.bottom - 1, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    // The delete command comes back through the same return value as a field id, so a caller
    // passing withDelete must test for it before using the result as a field.
    if (withDelete && chosen == UINT(deleteCommand))
        return chosen;
    if (chosen == kCustomCommand) {
        HWND owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd;
        EnterModalState modal(owner);
        // The prompt is asked before the column manager is checked, so it works without one.
        if (g_customPrompt)
            return g_customPrompt(owner, group);
        if (!m_columns)
            return 0;
        CAddCustomFieldDlg dialog(*m_columns, m_store, FALSE, group, this);
        return dialog.DoModal() == IDOK ? dialog.GetFieldId() : 0;
    }
    if (chosen >= 1 && int(chosen) <= fields.GetSize())
        return fields[int(chosen) - 1].fieldId;
    return 0;
}

// A cancelled menu or dialog gives 0 and leaves the page unmodified. After a successful add the
// focus is in the new row, ready for typing.
void CContactGeneralDialogScroll::ShowAddMenu(int group)
{
    if (m_readOnly || group < 0 || group >= kGroupCount)
        return;
    const UINT field = ChooseField(m_addButtons[group].m_hWnd, group, false, 0);
    if (field == 0)
        return;
    m_page.SetModified(TRUE);
    if (!AddRow(group, field))
        return;
    if (Row* row = FindRow(group, GetRowCount(group) - 1))
        row->value->SetFocus();
}

void CContactGeneralDialogScroll::OnTypeButton(int group, int index)
{
    Row* row = FindRow(group, index);
    if (!row || m_readOnly)
        return;
    // Built from the slot, so the command differs for each address row.
    const int deleteCommand = kFirstDeleteId + row->slot;
    const UINT field = ChooseField(row->type.m_hWnd, group, group == kAddresses, deleteCommand);
    if (field == 0)
        return;
    m_page.SetModified(TRUE);
    if (group == kAddresses && field == UINT(deleteCommand)) {
        // The row is destroyed by this call, so nothing below may touch it.
        RemoveRow(group, index, true);
        return;
    }
    if (group == kAddresses) {
        row->address->m_fieldId = field;
        row->type.SetWindowText(u" " + FieldName(field));
    } else {
        // The typed text is taken into the entry before the field changes, so the entry holds the
        // current text under its new field.
        CommitRow(*row);
        row->field->SetFieldId(field);
        row->type.SetWindowText(u" " + FieldName(field));
    }
    row->type.Invalidate();
    row->value->SetFocus();
}

// Opens "Check Address" on the row's own address object and shows its full text after OK. The row
// pointer is held while the dialog runs, so rows must not be reloaded meanwhile.
void CContactGeneralDialogScroll::EditAddress(int index)
{
    Row* row = FindRow(kAddresses, index);
    if (!row || m_readOnly)
        return;
    HWND owner = GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd;
    INT_PTR answer = IDCANCEL;
    {
        EnterModalState modal(owner);
        CCheckAddressDlg dialog(*row->address, this);
        answer = dialog.DoModal();
    }
    if (answer != IDOK)
        return;
    row->value->SetPlainText(row->address->m_fullText);
    row->value->SendMessage(EM_SETMODIFY, FALSE);
    // With text in it the box is locked again and further changes go through the dialog; an
    // address emptied there can be typed anew.
    row->value->SetReadOnly(!row->address->m_fullText.IsEmpty());
    ApplyRowColors(*row);
    m_page.SetModified(TRUE);
}

// ---- messages ----

BOOL CContactGeneralDialogScroll::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (int g = 0; g < kGroupCount; ++g)
        if (id == kAddButtonIds[g] && code == BN_CLICKED) {
            ShowAddMenu(g);
            return TRUE;
        }
    // The page is told which control has the focus, for add buttons as well as rows, as this comes
    // before the search for a row.
    if (code == EN_SETFOCUS || code == BN_SETFOCUS)
        m_page.SetFocusControl(HWND(lParam));
    int group = 0;
    Row* row = RowOfControl(id, &group);
    if (!row)
        return CDialogScroll::OnCommand(wParam, lParam);
    const bool valueField = id == ValueId(group, row->slot);
    const bool typeButton = id == TypeId(group, row->slot);
    const bool editButton = group == kAddresses && id == kFirstEditId + row->slot;
    if (editButton && code == BN_CLICKED) {
        EditAddress(IndexOf(row));
        return TRUE;
    }
    if (typeButton && code == BN_CLICKED) {
        OnTypeButton(group, IndexOf(row));
        return TRUE;
    }
    // Code 0 is also what menu commands carry, with a null lParam; comparing the handle makes sure
    // the message comes from the field itself.
    if (valueField && code == 0 && HWND(lParam) == row->value->m_hWnd) {
        // The cross inside the field.
        RemoveRow(group, IndexOf(row), true);
        return TRUE;
    }
    if (valueField && code == EN_CHANGE) {
        m_page.SetModified(TRUE);
        // Remembers which box was typed in. Leaving a box commits it only when it is this one, so
        // tabbing through unchanged fields does nothing.
        m_changedId = id;
    } else if (valueField && code == EN_KILLFOCUS) {
        if (m_changedId == id && !m_readOnly)
            CommitRow(*row);
        m_changedId = 0;
        if (auto* withButton = dynamic_cast<CRichEditWithButtonCtrl*>(row->value.get()))
            withButton->ShowButton(FALSE);
        return TRUE;
    }
    return CDialogScroll::OnCommand(wParam, lParam);
}

BOOL CContactGeneralDialogScroll::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == EN_LINK) {
        int group = 0;
        // Links count only in e-mail and web rows. A release of the left button follows the link;
        // for a double click the result is 1, which tells the rich edit not to handle the click
        // itself.
        if (RowOfControl(int(header->idFrom), &group) && (group == kEmails || group == kWeb)) {
            const auto* link = reinterpret_cast<const ENLINK*>(lParam);
            if (link->msg == WM_LBUTTONUP)
                OnRichEditLinkNotify(m_hWnd, link);
            *result = link->msg == WM_LBUTTONDBLCLK ? 1 : 0;
            return TRUE;
        }
    }
    return CDialogScroll::OnNotify(wParam, lParam, result);
}

BOOL CContactGeneralDialogScroll::PreTranslateMessage(MSG* msg)
{
    // Tab is handled here for focus inside the rows. Ctrl+Tab is left to the base class.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0 && msg->hwnd &&
        ::IsChild(m_hWnd, msg->hwnd)) {
        HWND field = msg->hwnd;
        // The focus may be in a window nested inside a field, so this climbs to the direct child
        // of the dialog, which the comparisons and the tab search below need.
        while (::GetParent(field) && ::GetParent(field) != m_hWnd)
            field = ::GetParent(field);
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // The rows sit between the page's own controls: Shift+Tab on the first add button leads
        // back to the folder box, and Tab on the last control goes on to the notes. If there is no
        // notes window, the normal walk continues.
        if (back && field == m_addButtons[kPhones].m_hWnd) {
            m_page.GetFolderField().SetFocus();
            return TRUE;
        }
        if (!back && field == ::GetDlgItem(m_hWnd, GetLastControlId())) {
            if (HWND notes = m_page.GetNotesWindow()) {
                ::SetFocus(notes);
                return TRUE;
            }
        }
        // Multi-line address fields would keep the Tab: the dialog walks on.
        if (HWND next = ::GetNextDlgTabItem(m_hWnd, field, back); next && next != field) {
            ::SetFocus(next);
            return TRUE;
        }
    }
    // A click anywhere in the rows closes an open categories list. The message is still passed on,
    // so the click also reaches its target.
    if (msg->message == WM_LBUTTONDOWN) {
        CCustomComboBoxCategoriesCtrl& categories = m_page.GetCategoriesField();
        if (categories.GetSafeHwnd() && categories.IsDroppedDown())
            categories.ShowDropDown(FALSE);
    }
    return CDialogScroll::PreTranslateMessage(msg);
}

LRESULT CContactGeneralDialogScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // The base class takes in the new size first, as LayOut then reads the visible height to
        // decide about the scroll bar.
        const LRESULT result = CDialogScroll::WindowProc(message, wParam, lParam);
        LayOut();
        return result;
    }
    case WM_ERASEBKGND:
        if (m_brush) {
            RECT client;
            GetClientRect(&client);
            ::FillRect(HDC(wParam), &client, m_brush);
            return TRUE;
        }
        break;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // Returning the brush lets headings and buttons show the page's background, and
        // transparent text keeps their letters from getting a box of another colour. Without a
        // brush the system's colours apply.
        if (m_brush) {
            ::SetBkMode(HDC(wParam), TRANSPARENT);
            return LRESULT(m_brush);
        }
        break;
    default:
        break;
    }
    return CDialogScroll::WindowProc(message, wParam, lParam);
}

/*
 * Supplies the column sets, the default sorting and the letter jump of the contact lists. The
 * virtual questions IsPeopleTable and IsBusinessCardTable select the sorting rules, so derived
 * tables share one implementation. The nested CRows presents the table to the code that fills it
 * and forwards to the table it belongs to. JumpToLetter relies on the rows being in the order of
 * the first sorting column.
 */
#include "ui/contacts/CContactTable.h"

#include "core/log/CLogMan.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "ui/extensions/MainCommands.h"
#include "ui/views/CBaseViewWnd.h"

namespace {

// The columns of the phone list and of the contact list.
constexpr UINT kPhoneColumns[] = {fieldid::kIcon,        fieldid::kLocked,     fieldid::kNotesIcon, fieldid::kAttachment,
                                  fieldid::kFirstName,   fieldid::kLastName,   fieldid::kCompany,   fieldid::kMobilePhone,
                                  fieldid::kWorkPhone,   fieldid::kHomePhone,  fieldid::kWorkFax,   fieldid::kOtherPhone,
                                  fieldid::kPrimaryEmail, fieldid::kCategories};
constexpr UINT kListColumns[] = {fieldid::kIcon,      fieldid::kLocked,       fieldid::kNotesIcon,   fieldid::kAttachment,
                                 fieldid::kFileAs,    fieldid::kFirstName,    fieldid::kLastName,    fieldid::kCompany,
                                 fieldid::kPrimaryEmail, fieldid::kMobilePhone, fieldid::kWorkPhone, fieldid::kHomePhone,
                                 fieldid::kCategories, fieldid::kCreated,     fieldid::kModified};
// Every column the user can choose.
constexpr UINT kAllColumns[] = {
    fieldid::kIcon, fieldid::kLocked, fieldid::kNotesIcon, fieldid::kAttachment, fieldid::kLastName,
    fieldid::kFirstName, fieldid::kFileAs, fieldid::kFullName, fieldid::kCompany, fieldid::kJobTitle,
    fieldid::kPrimaryEmail, fieldid::kEmail2, fieldid::kEmail3, fieldid::kPersonalEmail, fieldid::kWorkEmail,
    fieldid::kWebPage, fieldid::kBlog, fieldid::kHomePage, fieldid::kProfile, fieldid::kWorkPage, fieldid::kFacebook,
    fieldid::kLinkedIn, fieldid::kTwitter, fieldid::kGoogleTalk, fieldid::kIcq, fieldid::kJabber, fieldid::kQq,
    fieldid::kSkype, fieldid::kYahoo, fieldid::kWorkPhone, fieldid::kWorkPhone2, fieldid::kWorkFax, fieldid::kHomePhone,
    fieldid::kHomePhone2, fieldid::kHomeFax, fieldid::kOtherPhone, fieldid::kOtherPhone2, fieldid::kOtherFax,
    fieldid::kPrimaryPhone, fieldid::kCompanyPhone, fieldid::kMobilePhone, fieldid::kPager, fieldid::kWorkAddress,
    fieldid::kHomeAddress, fieldid::kOtherAddress, fieldid::kCategories, fieldid::kFolder, fieldid::kCreated,
    fieldid::kModified};

} // namespace

// m_rows only stores the reference here, so it can be given the table before the constructor has
// finished.
CContactTable::CContactTable() : m_rows(*this)
{
    m_nTableType = tabletype::kContacts;
    m_nViewKind = kListKind;
}

CContactTable::~CContactTable() = default;

// FromHandlePermanent finds only windows that have a permanent CWnd object. No window, no parent
// or a parent that is not a CBaseViewWnd all end in an empty name.
CString CContactTable::GetUserName()
{
    const auto* view = dynamic_cast<const CBaseViewWnd*>(CWnd::FromHandlePermanent(m_hWnd ? ::GetParent(m_hWnd) : nullptr));
    return view ? view->GetUserName() : CString();
}

void CContactTable::CRows::GetSortingFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const CSortingColumnInfo& column : m_table.m_sortingColumns)
        ids.Add(UINT(column.m_nColumn));
}

// Selector 1 asks for every column the user can choose; any other value gives the columns of the
// view kind, where each kind but the phone list gets those of the contact list. The sorting column
// is the last name, ascending, in all cases.
void CContactTable::GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    fieldIds.RemoveAll();
    if (selector == 1)
        for (UINT id : kAllColumns)
            fieldIds.Add(id);
    else if (m_nViewKind == kPhoneKind)
        for (UINT id : kPhoneColumns)
            fieldIds.Add(id);
    else
        for (UINT id : kListColumns)
            fieldIds.Add(id);
    column.m_nColumn = int(fieldid::kLastName);
    column.m_nDirection = kSortAscending;
}

void CContactTable::RequestNewItem()
{
    CBaseViewWnd::SendToMainWindow(m_hWnd, cmd::kNewContact);
}

// Example, ascending: for the texts "", "apple", "bread", "corn" and the letter b the search tries
// row 2 ("bread", past "b"), then row 1 ("apple", before it), and ends with low = 2. For x each
// row tried lies before the letter, low reaches 4 and the last row, 3, is taken.
int CContactTable::JumpToLetter(char16_t letter)
{
    if (m_sortingColumns.empty()) {
        QLOG_LINE(u"ContactTable: 0", 1);
        return -1;
    }
    const UINT field = UINT(m_sortingColumns[0].m_nColumn);
    // This check also guarantees at least one row, so count - 1 below is a valid index.
    if (!IsContactTextFieldId(field) || m_items.GetSize() == 0)
        return -1;
    const bool ascending = m_sortingColumns[0].m_nDirection == kSortAscending;
    const CString key(letter, 1);
    const int count = m_items.GetSize();
    const auto textAt = [&](int index) {
        CString text;
        GetCellText(m_items.GetAt(index), field, text);
        return text;
    };
    // The rows are sorted by the field, rows without its text first in ascending order and last in
    // descending order, so whether a row lies at or past the letter changes once down the list: a
    // binary search finds that row from a few texts (reading every row's took milliseconds over
    // 20,000 contacts).
    const auto atOrPast = [&](int index) {
        const CString text = textAt(index);
        if (text.IsEmpty())
            return !ascending;
        const int order = text.CompareNoCase(key.GetString());
        return ascending ? order >= 0 : order <= 0;
    };
    // Rows before low are known to lie before the letter, rows from high on to lie at or past it;
    // high = count means that no such row has been found yet.
    int low = 0, high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (atOrPast(middle))
            high = middle;
        else
            low = middle + 1;
    }
    // No row with text at or past the letter: the end the letter lies beyond.
    const int taken = low < count && !textAt(low).IsEmpty() ? low : ascending ? count - 1 : 0;
    SetFocusIndex(taken);
    SetAnchorIndex(taken);
    SelectRange(taken, taken, TRUE);
    EnsureVisible(m_items.GetAt(taken), 0);
    return taken;
}

void CContactTable::GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns)
{
    if (!IsPeopleTable() && !IsBusinessCardTable()) {
        CBaseTableReport::GetDefaultSortingColumns(columns);
        return;
    }
    columns.clear();
    for (UINT field : {fieldid::kFileAs, fieldid::kCompany}) {
        CSortingColumnInfo column;
        column.m_nColumn = int(field);
        column.m_nDirection = kSortAscending;
        columns.push_back(column);
    }
}

// Drops the columns these tables do not sort by and keeps the order of the rest. From 257 followed
// by company only company remains; from 256 alone nothing does, so the defaults step in and the
// base is not handed an empty list. An empty request ends the same way.
void CContactTable::SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort)
{
    if (!IsPeopleTable() && !IsBusinessCardTable()) {
        CBaseTableReport::SetSortingColumns(columns, save, resort);
        return;
    }
    constexpr UINT kStart = 256, kEnd = 257, kDuration = 258;
    std::vector<CSortingColumnInfo> kept;
    for (const CSortingColumnInfo& column : columns) {
        const UINT field = UINT(column.m_nColumn);
        if (IsPredefinedFieldId(field) && field != kStart && field != kEnd && field != kDuration)
            kept.push_back(column);
    }
    if (kept.empty())
        GetDefaultSortingColumns(kept);
    CBaseTableReport::SetSortingColumns(kept, save, resort);
}

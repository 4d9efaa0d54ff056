/*
 * Runs the search criteria bar and turns its controls into a search request. InitControls attaches
 * the controls and picks the starting kind; from then on SetKind refills what depends on the kind,
 * and OnCommand routes combo choices to handlers that show, enable or force related controls.
 * BuildSearchParams checks the input, fills the request and, on success, records the text as
 * recent. Recent entries run oldest first in the vectors and newest first in the combos, so both
 * must change together. SaveState writes them to the profile when the window is destroyed.
 */
#include "ui/search/CSearchDialogBarControls.h"

#include "controls/ControlStyles.h"
#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "draw/CDC.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/KeyboardInput.h"
#include "itemman/CItemObjMan.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/dates/Clock.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CCategoriesExDlg.h"
#include "ui/controls/PageDialogColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSearchDialogBarControls, CDialogBar)

namespace {

// The value travels as the combo entry's item data, so code reads values, not positions, and
// entries can be reordered freely.
struct Entry {
    const char16_t* text;
    int value;
};

// The kind combo's entries: All items, Contacts, Events, Notes, Tasks.
constexpr int kKindOfEntry[] = {searchkind::kAll, searchkind::kContacts, searchkind::kEvents, searchkind::kNotes,
                                searchkind::kTasks};
// Runs parallel to kKindOfEntry: one index serves both, so an entry added or moved here must be
// added or moved there too.
constexpr const char16_t* kKindTexts[] = {u"All items", u"Contacts", u"Events", u"Notes", u"Tasks"};

// 0x11 joins the title bit 0x1 and the name bit 0x10 of the tables below, since a search over all
// items meets titled items and contacts alike.
constexpr Entry kAllFields[] = {{u"title (name) field only", 0x11}, {u"notes field only", 0x4},
                                {u"all text fields except notes", 0x400}, {u"all text fields and notes", 0x800}};
constexpr Entry kEventFields[] = {{u"title field only", 0x1}, {u"location field only", 0x2},
                                  {u"notes field only", 0x4}, {u"all text fields except notes", 0x400},
                                  {u"all text fields and notes", 0x800}};
constexpr Entry kContactFields[] = {{u"name fields only", 0x10},   {u"company field only", 0x20},
                                    {u"phone fields only", 0x40},  {u"email fields only", 0x80},
                                    {u"address fields only", 0x100}, {u"other text fields", 0x200},
                                    {u"notes field only", 0x4},    {u"all text fields except notes", 0x400},
                                    {u"all text fields and notes", 0x800}};
constexpr Entry kNoteFields[] = {{u"title field only", 0x1}, {u"notes field only", 0x4},
                                 {u"all text fields except notes", 0x400}, {u"all text fields and notes", 0x800}};

// One value can have different texts by kind: 3 is "start" for events and tasks but "note date"
// for notes. 0 means no date field and switches the period controls off.
constexpr Entry kPlainDates[] = {{u"none", 0}, {u"created", 1}, {u"modified", 2}};
constexpr Entry kEventDates[] = {{u"none", 0}, {u"start", 3}, {u"end", 4}, {u"created", 1}, {u"modified", 2}};
constexpr Entry kNoteDates[] = {{u"none", 0}, {u"note date", 3}, {u"created", 1}, {u"modified", 2}};
constexpr Entry kTaskDates[] = {{u"none", 0}, {u"start", 3}, {u"due", 5}, {u"created", 1}, {u"modified", 2}};
// BuildSearchParams passes 1 to 4 on unchanged as the date condition; 4 is the one that needs a
// second date.
constexpr Entry kPeriods[] = {{u"anytime", 0}, {u"on", 1}, {u"on or after", 2}, {u"on or before", 3}, {u"between", 4}};

// SaveState clears this whole section before writing, so nothing else can be kept in it.
constexpr const char16_t* kRecentSection = u"RecentSearch\\AF";
constexpr int kFolderTypeAll = 254;

// The value is attached at the index AddString returns, which stays right even if the combo sorts.
// Selecting from code sends no notification, so a caller must run the dependent handler itself, as
// FillFieldLists does.
template <size_t N>
void Fill(CComboBox& combo, const Entry (&entries)[N])
{
    combo.ResetContent();
    for (const Entry& entry : entries) {
        const int index = combo.AddString(entry.text);
        combo.SetItemData(index, uintptr_t(entry.value));
    }
    combo.SetCurSel(0);
}

// No selection reads as 0, the same as "none" for the date field and "anytime" for the period.
int SelectedValue(const CComboBox& combo)
{
    const int index = combo.GetCurSel();
    return index >= 0 ? int(combo.GetItemData(index)) : 0;
}

int FolderTypeOfKind(int kind)
{
    // "All items" needs a folder type of its own; the other kinds double as folder types.
    return kind == searchkind::kAll ? kFolderTypeAll : kind;
}

bool SameTextNoCase(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

} // namespace

// Rule 1 resumes the last kind, rule 2 follows the folder selected in the main window, and other
// rules start with all items. With rule 2, folder type 8 gives notes and an unlisted type gives
// all items.
int CSearchDialogBarControls::StartingKind(int rule, int lastKind, int currentFolderType)
{
    // The stored kind comes from the profile and may be anything, so a value outside the range
    // falls back to all items.
    if (rule == 1)
        return lastKind >= searchkind::kEvents && lastKind <= searchkind::kTasks ? lastKind : searchkind::kAll;
    if (rule != 2)
        return searchkind::kAll;
    switch (currentFolderType) {
    case -1: return searchkind::kContacts; // no main window
    case 3: return searchkind::kEvents;
    case 4: return searchkind::kContacts;
    case 5:
    case 8: return searchkind::kNotes;
    case 6:
    case 9: return searchkind::kTasks;
    default: return searchkind::kAll;
    }
}

void CSearchDialogBarControls::InitControls()
{
    // The controls come from the dialog template and must be attached before the code below fills
    // or reads them.
    m_kindCombo.SubclassDlgItem(searchbar::kKind, this);
    m_folderCombo.SubclassDlgItem(searchbar::kFolder, this);
    m_subfolders.SubclassDlgItem(searchbar::kSubfolders, this);
    m_textCombo.SubclassDlgItem(searchbar::kText, this);
    m_fieldCombo.SubclassDlgItem(searchbar::kFields, this);
    m_categoriesButton.SubclassDlgItem(searchbar::kCategoriesButton, this);
    m_categoryCombo.SubclassDlgItem(searchbar::kCategories, this);
    m_dateFieldCombo.SubclassDlgItem(searchbar::kDateField, this);
    m_periodCombo.SubclassDlgItem(searchbar::kPeriod, this);
    m_fromDate.SubclassDlgItem(searchbar::kFromDate, this);
    m_toDate.SubclassDlgItem(searchbar::kToDate, this);
    m_searchButton.SubclassDlgItem(searchbar::kSearch, this);
    m_customizeButton.SubclassDlgItem(searchbar::kCustomize, this);
    ApplyRtlLayout(m_hWnd);

    // -1 stands for no main window, 0 for a main window with no folder selected. Under rule 2 the
    // first starts with contacts, the second with all items.
    int currentType = -1;
    if (IMainFrame* frame = GetMainFrame()) {
        const CFolderInfo* folder = frame->GetSelectedFolder();
        currentType = folder ? folder->m_folderType : 0;
    }
    m_kind = StartingKind(int(GetProfileInt(u"Search", u"L4", 0)), int(GetProfileInt(u"Search", u"SO", 0)), currentType);

    m_folderCombo.SetFolderType(FolderTypeOfKind(m_kind), TRUE, TRUE);
    m_subfoldersForced = FALSE;
    m_subfolders.SetCheck(1);
    const COleDateTime today = COleDateTime::GetCurrentTime();
    for (CCustomDateTimeCtrl* date : {&m_fromDate, &m_toDate}) {
        date->InitFormat(FALSE);
        // Both dates start at today's midnight, so an untouched range carries no time of day.
        date->SetTime(COleDateTime(today.GetYear(), today.GetMonth(), today.GetDay(), 0, 0, 0));
    }
    m_kindCombo.ResetContent();
    for (const char16_t* text : kKindTexts)
        m_kindCombo.AddString(text);
    const int* entry = std::find(std::begin(kKindOfEntry), std::end(kKindOfEntry), m_kind);
    // The combo index is the kind's position in kKindOfEntry: contacts, for example, are entry 1.
    m_kindCombo.SetCurSel(int(entry - std::begin(kKindOfEntry)));
    Fill(m_periodCombo, kPeriods);
    // Zeroing m_kind tells SetKind that no kind is being left, so it does not store a field choice
    // from the combo that is still empty.
    const int kind = m_kind;
    m_kind = 0; // SetKind fills the lists of the starting kind
    SetKind(kind);
    LoadRecentLists();
    ApplyVisualStyle();
    m_textCombo.SetFocus();
}

// Switches the bar to another kind and ignores unknown ones. It does not call m_onKindChanged: a
// caller other than OnKindChosen has to bring the results into line itself.
void CSearchDialogBarControls::SetKind(int kind)
{
    if (kind != searchkind::kAll && (kind < searchkind::kEvents || kind > searchkind::kTasks))
        return;
    // The field chosen for the kind being left is its kind's from now on.
    if (m_kind != 0 && m_fieldCombo.GetSafeHwnd() && m_fieldCombo.GetCurSel() >= 0)
        WriteProfileInt(GetSearchSectionName(m_kind).GetString(), u"SI", SelectedValue(m_fieldCombo));
    m_folderCombo.SetFolderType(FolderTypeOfKind(kind), TRUE, TRUE);
    // Releasing first brings back the user's own check mark, which is then what gets remembered if
    // OnFolderChanged forces the box again for the new kind.
    if (m_subfoldersForced)
        ForceSubfolders(false);
    // Set before OnFolderChanged and FillFieldLists, which both read it.
    m_kind = kind;
    const int* entry = std::find(std::begin(kKindOfEntry), std::end(kKindOfEntry), kind);
    if (m_kindCombo.GetCurSel() != int(entry - std::begin(kKindOfEntry)))
        m_kindCombo.SetCurSel(int(entry - std::begin(kKindOfEntry)));
    // The folder chosen for the old kind is not carried over; in BuildSearchParams uid 0 stands
    // for the folder tree itself.
    m_folderCombo.SelectFolder(0);
    OnFolderChanged();
    FillFieldLists();
    // With nothing stored, -1 matches no entry and the first one stays selected, as it does for a
    // value this kind does not offer. For events, a stored 0x2 selects "location field only".
    const int stored = int(GetProfileInt(GetSearchSectionName(kind).GetString(), u"SI", -1));
    m_fieldCombo.SetCurSel(0);
    for (int i = 0; i < m_fieldCombo.GetCount(); ++i)
        if (int(m_fieldCombo.GetItemData(i)) == stored)
            m_fieldCombo.SetCurSel(i);
}

// Tasks share the event fields but have dates of their own. Refilling puts the date field back to
// "none", so the closing call also resets and hides the period controls.
void CSearchDialogBarControls::FillFieldLists()
{
    switch (m_kind) {
    case searchkind::kEvents:
        Fill(m_fieldCombo, kEventFields);
        Fill(m_dateFieldCombo, kEventDates);
        break;
    case searchkind::kTasks:
        Fill(m_fieldCombo, kEventFields);
        Fill(m_dateFieldCombo, kTaskDates);
        break;
    case searchkind::kContacts:
        Fill(m_fieldCombo, kContactFields);
        Fill(m_dateFieldCombo, kPlainDates);
        break;
    case searchkind::kNotes:
        Fill(m_fieldCombo, kNoteFields);
        Fill(m_dateFieldCombo, kNoteDates);
        break;
    default:
        Fill(m_fieldCombo, kAllFields);
        Fill(m_dateFieldCombo, kPlainDates);
        break;
    }
    OnDateFieldChanged();
}

// Checks and locks the subfolder box, or gives it back with the check mark it had before.
void CSearchDialogBarControls::ForceSubfolders(bool force)
{
    if (force) {
        // Only the first of several forced calls remembers the check mark. Otherwise a box the
        // user had cleared would, after two forced folders in a row, come back checked.
        if (!m_subfoldersForced) {
            m_rememberedCheck = m_subfolders.GetCheck();
            m_subfoldersForced = TRUE;
        }
        m_subfolders.SetCheck(1);
        m_subfolders.EnableWindow(FALSE);
        return;
    }
    // Without this test, a release when nothing was forced would overwrite the user's current
    // check mark with an old one.
    if (!m_subfoldersForced)
        return;
    m_subfoldersForced = FALSE;
    m_subfolders.SetCheck(m_rememberedCheck);
    m_subfolders.EnableWindow(TRUE);
}

void CSearchDialogBarControls::OnFolderChanged()
{
    if (!m_items)
        return;
    // A folder that is not in the tree leaves the box as it is.
    const CDbTreeFolderElem* folder = m_items->GetFolderTreeStorage().FindByUid(m_folderCombo.GetFolder());
    if (!folder)
        return;
    // A storage or root entry, or a folder of another type than the kind searched, matters only
    // for the folders below it, so the subfolders must be included.
    if (folder->m_kind == folderkind::kStorage || folder->m_kind == folderkind::kRootEntry)
        ForceSubfolders(true);
    else if (m_kind == searchkind::kAll || folder->m_folderType == FolderTypeOfKind(m_kind))
        ForceSubfolders(false);
    else
        ForceSubfolders(true);
}

void CSearchDialogBarControls::OnDateFieldChanged()
{
    // Changing from one date field to another keeps the chosen period. Only "none" resets it to
    // "anytime", which also keeps hidden dates out of the request.
    if (SelectedValue(m_dateFieldCombo) != 0) {
        m_periodCombo.EnableWindow(TRUE);
        OnPeriodChanged();
        return;
    }
    m_periodCombo.SetCurSel(0);
    m_periodCombo.EnableWindow(FALSE);
    for (UINT id : {searchbar::kFromDate, searchbar::kToDate, searchbar::kAnd})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
}

void CSearchDialogBarControls::OnPeriodChanged()
{
    // "on", "on or after" and "on or before" show one date, "between" shows both and the word
    // joining them, and "anytime" hides all three.
    const int period = SelectedValue(m_periodCombo);
    auto show = [this](UINT id, bool visible) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    show(searchbar::kFromDate, period != 0);
    show(searchbar::kToDate, period == 4);
    show(searchbar::kAnd, period == 4);
}

void CSearchDialogBarControls::OnKindChosen()
{
    const int index = m_kindCombo.GetCurSel();
    // Choosing the current kind again does nothing; running SetKind would reset the folder, the
    // date field and the period.
    if (index < 0 || index >= int(std::size(kKindOfEntry)) || kKindOfEntry[index] == m_kind)
        return;
    // SetKind comes first, so the callback finds the bar already in the new kind.
    SetKind(kKindOfEntry[index]);
    if (m_onKindChanged)
        m_onKindChanged(m_kind);
}

// Joins the names with commas, the form that CategoryIdsOfNames takes apart again. Categories that
// no longer exist are skipped: of three ids with the second deleted, the first and third names
// remain.
CString CSearchDialogBarControls::CategoryNames(const CCategoryContainer& ids) const
{
    CString names;
    if (!m_items)
        return names;
    for (UINT uid : ids)
        if (const CCategoryObj* category = m_items->GetCategoryMan().FindCategory(uid)) {
            if (!names.IsEmpty())
                names += u", ";
            names += category->GetName();
        }
    return names;
}

// Unknown names are dropped and repeated ones count once; the order of the text is kept.
CCategoryContainer CSearchDialogBarControls::CategoryIdsOfNames(const CString& text) const
{
    CCategoryContainer ids;
    if (!m_items)
        return ids;
    CStringArray names;
    SplitCategoryNames(text, names);
    const CCategoryMan& categories = m_items->GetCategoryMan();
    for (int i = 0; i < names.GetSize(); ++i) {
        const int index = categories.FindIndexByName(names[i]);
        if (const CCategoryObj* category = index >= 0 ? categories.GetAt(index) : nullptr)
            if (ids.Find(category->m_uid) < 0)
                ids.Add(category->m_uid);
    }
    return ids;
}

void CSearchDialogBarControls::ChooseCategories()
{
    if (!m_items)
        return;
    CCategoriesExDlg dialog(m_items, &m_items->GetCategoryMan(), FALSE, this);
    // The dialog works on a copy, so cancelling leaves the current choice untouched.
    dialog.m_checked.Copy(m_categoryIds);
    INT_PTR answer;
    {
        // The inner block ends the wait cursor and the modal state as soon as the dialog closes,
        // before its answer is handled.
        CWaitCursor wait;
        EnterModalState modal(m_hWnd);
        answer = dialog.DoModal();
    }
    if (answer != IDOK)
        return;
    m_categoryIds.Copy(dialog.m_checked);
    AddRecentCategories(CategoryNames(m_categoryIds));
}

void CSearchDialogBarControls::OnCategoryTextChosen()
{
    const int index = m_categoryCombo.GetCurSel();
    CString text;
    if (index >= 0)
        m_categoryCombo.GetLBText(index, text);
    // With no entry selected the text stays empty, which clears the chosen categories.
    m_categoryIds = CategoryIdsOfNames(text);
}

void CSearchDialogBarControls::AddRecent(std::vector<CString>& list, CComboBox& combo, const CString& text)
{
    // Shortened before the comparison, so long texts that differ only beyond the limit share one
    // entry.
    const CString entry = text.Left(searchbar::kRecentTextLength);
    if (entry.IsEmpty())
        return;
    const auto found = std::find_if(list.begin(), list.end(), [&](const CString& s) { return SameTextNoCase(s, entry); });
    if (found != list.end()) {
        // With the list A, B, C the combo shows C, B, A: A sits at list index 0, and 3 - 0 - 1
        // gives combo index 2.
        const int comboIndex = int(list.end() - found) - 1; // the newest is the combo's first entry
        // The entry is already the newest, so selecting it is enough.
        if (found + 1 == list.end()) {
            combo.SetCurSel(0);
            return;
        }
        list.erase(found);
        combo.DeleteString(UINT(comboIndex));
    }
    // When full, the oldest entry makes room: it is first in the list but last in the combo. A
    // repeated text was removed above, so moving it to the top costs no other entry its place.
    if (int(list.size()) >= searchbar::kRecentCount) {
        list.erase(list.begin());
        combo.DeleteString(UINT(combo.GetCount() - 1));
    }
    list.push_back(entry);
    combo.InsertString(0, entry);
    combo.SetCurSel(0);
}

void CSearchDialogBarControls::AddRecentText(const CString& text)
{
    AddRecent(m_recentTexts, m_textCombo, text);
    // The combo shows the text searched in full, whatever the list keeps.
    m_textCombo.SetWindowText(text);
}

void CSearchDialogBarControls::AddRecentCategories(const CString& names)
{
    AddRecent(m_recentCategories, m_categoryCombo, names);
}

// Item1 is the oldest entry. Appending to the list while inserting at the combo's top restores
// both orders: Item1 = A and Item2 = B give the list A, B and the combo B, A. The category part
// needs the item manager; without it that list stays empty.
void CSearchDialogBarControls::LoadRecentLists()
{
    CString entry;
    for (int i = 1; i <= searchbar::kRecentCount; ++i) {
        entry.Format(u"Item%d", i);
        // Cut to the same length as in AddRecent, so later comparisons are like with like.
        const CString text = GetProfileString(kRecentSection, entry.GetString()).Left(searchbar::kRecentTextLength);
        if (!text.IsEmpty() &&
            std::none_of(m_recentTexts.begin(), m_recentTexts.end(), [&](const CString& s) { return SameTextNoCase(s, text); })) {
            m_recentTexts.push_back(text);
            m_textCombo.InsertString(0, text);
        }
    }
    for (int i = 1; i <= searchbar::kRecentCount; ++i) {
        entry.Format(u"Ctgr%d", i);
        // Rebuilt from the categories that still exist.
        const CString names = CategoryNames(CategoryIdsOfNames(GetProfileString(kRecentSection, entry.GetString())));
        // Entries that differed when saved can become equal: "Work, Old" turns into "Work" once
        // Old is deleted, and would then repeat an entry "Work".
        if (!names.IsEmpty() && std::none_of(m_recentCategories.begin(), m_recentCategories.end(),
                                             [&](const CString& s) { return SameTextNoCase(s, names); })) {
            m_recentCategories.push_back(names);
            m_categoryCombo.InsertString(0, names);
        }
    }
    // The text box starts blank; recent texts are only offered.
    m_textCombo.SetWindowText(CString());
}

void CSearchDialogBarControls::SaveState()
{
    WriteProfileInt(u"Search", u"SO", m_kind);
    if (m_fieldCombo.GetSafeHwnd())
        WriteProfileInt(GetSearchSectionName(m_kind).GetString(), u"SI", SelectedValue(m_fieldCombo));
    // A null key removes the whole section, so entries from a longer list saved earlier do not
    // survive behind the new ones.
    WriteProfileString(kRecentSection, nullptr, nullptr);
    CString entry;
    int number = 0;
    for (const CString& text : m_recentTexts) {
        if (text.IsEmpty())
            continue;
        // The number rises only for entries written, so the sequence has no gaps, and the oldest
        // gets 1 as LoadRecentLists expects.
        entry.Format(u"Item%d", ++number);
        WriteProfileString(kRecentSection, entry.GetString(), text.GetString());
    }
    number = 0;
    for (const CString& names : m_recentCategories) {
        if (names.IsEmpty())
            continue;
        entry.Format(u"Ctgr%d", ++number);
        WriteProfileString(kRecentSection, entry.GetString(), names.GetString());
    }
}

void CSearchDialogBarControls::Warn(const CString& text, UINT focusId)
{
    // The field to correct gets the focus before the box opens. The box belongs to the parent
    // window, or to the bar when it has no parent.
    if (CWnd* control = GetDlgItem(focusId))
        control->SetFocus();
    WarningMessageBox(text, GetParent() ? GetParent()->m_hWnd : m_hWnd);
}

// Fills the request from the controls. On false the request may be partly filled and must not be
// used; input the user can correct brings a warning, other failures are only logged or, without an
// item manager, silent.
bool CSearchDialogBarControls::BuildSearchParams(CSearchItemsParams& request)
{
    const int dateField = SelectedValue(m_dateFieldCombo);
    const int period = SelectedValue(m_periodCombo);
    const CString text = m_textCombo.GetWindowText();
    const int fieldMask = SelectedValue(m_fieldCombo);
    if (!m_items)
        return false;
    const CDbTreeFolderStorage& tree = m_items->GetFolderTreeStorage();
    const int folderUid = m_folderCombo.GetFolder();
    const CDbTreeFolderElem* folder = folderUid ? tree.FindByUid(folderUid) : &tree;
    if (!folder) {
        QLOG_ERROR(1, CString(u"ANew\\SearchDialogBarControls: the folder to search is not in the folder tree."));
        return false;
    }
    request.m_folders.RemoveAll();
    const bool everywhere = folder->m_kind == folderkind::kStorage || folder->m_kind == folderkind::kRootEntry;
    if (everywhere || m_subfolders.GetCheck()) {
        // 3 means everywhere, 1 the chosen folder with its subfolders, 0 that folder alone. The
        // folder list is filled to match, limited to the kind's folders when subfolders are
        // included and a single kind is searched.
        request.m_searchIn = everywhere ? 3 : 1;
        if (m_kind == searchkind::kAll)
            folder->CollectAllFolders(request.m_folders);
        else
            folder->CollectFolders(m_kind, request.m_folders);
    } else {
        request.m_searchIn = 0;
        request.m_folders.Add(*folder);
    }
    // Collecting by kind can find nothing, for example below a branch without a folder of that
    // kind.
    if (request.m_folders.IsEmpty()) {
        QLOG_ERROR(1, CString(u"ANew\\SearchDialogBarControls: no folder to search."));
        return false;
    }
    request.SetCategories(m_categoryIds);
    // At least one of text, categories and period has to narrow the search. A date field left at
    // "anytime" does not count, nor does the choice of text fields.
    if (period == 0 && text.IsEmpty() && m_categoryIds.IsEmpty()) {
        Warn(CString(u"Please enter a text you would like to search for or specify additional conditions."), searchbar::kText);
        return false;
    }
    COleDateTime from;
    // An unreadable first date matters only if a period uses it.
    if (!m_fromDate.GetTime(from) && period != 0) {
        QLOG_ERROR(1, CString(u"ANew\\SearchDialogBarControls: the first date cannot be read."));
        return false;
    }
    request.m_dateField = dateField >= 1 && dateField <= 5 ? dateField : 0;
    // Both ends are cleared first, as the request may still hold the dates of an earlier search.
    request.m_rangeStart.SetStatus(COleDateTime::null);
    request.m_rangeEnd.SetStatus(COleDateTime::null);
    request.m_dateCondition = period >= 1 && period <= 4 ? period : 0;
    // The single date goes into the start whatever the condition: "on or before" 5 March also has
    // 5 March in m_rangeStart and leaves m_rangeEnd null.
    if (request.m_dateCondition != 0)
        request.m_rangeStart = from;
    if (request.m_dateCondition == 4) {
        COleDateTime to;
        if (!m_toDate.GetTime(to)) {
            QLOG_ERROR(1, CString(u"ANew\\SearchDialogBarControls: the second date cannot be read."));
            return false;
        }
        // Compared by day, so the time of day cannot turn a one-day range around: 5 May 14:00 to 5
        // May 09:00 is accepted.
        const COleDateTime fromDay(from.GetYear(), from.GetMonth(), from.GetDay(), 0, 0, 0);
        const COleDateTime toDay(to.GetYear(), to.GetMonth(), to.GetDay(), 0, 0, 0);
        if (toDay < fromDay) {
            QLOG_LINE(CString(u"The end date of the search lies before its start date."), 1);
            Warn(CString(u"The end date cannot be less than the start date."), searchbar::kToDate);
            return false;
        }
        request.m_rangeEnd = to;
    }
    request.m_kind = m_kind;
    request.m_fieldMask = fieldMask;
    request.m_searchText = text;
    // Reached only after the checks have passed, so a refused search leaves no recent entry.
    AddRecentText(text);
    return true;
}

// Can be called again whenever the look changes: the brush is replaced, and controls not yet
// attached are skipped.
void CSearchDialogBarControls::ApplyVisualStyle()
{
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF background = manager ? manager->m_clrDialogBarBackground : ::GetSysColor(COLOR_BTNFACE);
    // The old brush has to go before a new one is created in the same object. WindowProc hands
    // this brush out for the static and button backgrounds.
    m_background.DeleteObject();
    m_background.CreateSolidBrush(background);
    // The themed control colours only while the look has them in force; otherwise the controls keep
    // their own.
    const ControlColorSet* colors = manager && manager->m_controlColors.inForce ? &manager->m_controlColors : nullptr;
    for (CCustomComboBox* combo : {&m_kindCombo, &m_textCombo, &m_fieldCombo, &m_categoryCombo, &m_dateFieldCombo,
                                   &m_periodCombo, static_cast<CCustomComboBox*>(&m_folderCombo)})
        if (combo->GetSafeHwnd())
            combo->SetColors(colors);
    // The push buttons are drawn as every dialog's are: in the dialogs' colours whenever a dark or
    // custom theme colours the dialogs.
    for (CCustomButton* button : {&m_categoriesButton, &m_searchButton, &m_customizeButton})
        if (button->GetSafeHwnd())
            button->SetColors(DialogControlColors());
    if (m_subfolders.GetSafeHwnd())
        m_subfolders.SetColors(colors, background);
    for (CCustomDateTimeCtrl* date : {&m_fromDate, &m_toDate})
        if (date->GetSafeHwnd())
            date->SetColors(colors);
    if (m_folderCombo.GetSafeHwnd())
        m_folderCombo.SelectFolder(m_folderCombo.GetFolder());
    if (m_hWnd)
        Invalidate();
}

BOOL CSearchDialogBarControls::PreTranslateMessage(MSG* msg)
{
    const bool inside = msg->hwnd && ::IsChild(m_hWnd, msg->hwnd);
    // The high bit of GetKeyState tells that Ctrl is down; Ctrl+Tab is thus left to the base
    // class, while plain Tab and Shift+Tab move between the controls. WM_SYSCHAR brings the Alt
    // shortcuts, such as Alt+S for "&Search".
    const bool tab = msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0;
    // Enter and Escape stay the window's (Search, and closing it); a key a field keeps is the field's.
    if (inside && (tab || msg->message == WM_SYSCHAR))
        return ::IsDialogMessageW(m_hWnd, msg);
    return CDialogBar::PreTranslateMessage(msg);
}

BOOL CSearchDialogBarControls::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Remembers the combo or edit field last entered, so that WM_SETFOCUS can return to it.
    if (code == CBN_SETFOCUS || code == EN_SETFOCUS)
        m_lastFocused = reinterpret_cast<HWND>(lParam);
    // Sent when the user settles on an entry, so the handlers do not run for entries merely passed
    // over in the open list.
    if (code == CBN_SELENDOK) {
        switch (id) {
        case searchbar::kKind: OnKindChosen(); return TRUE;
        case searchbar::kFolder: OnFolderChanged(); return TRUE;
        case searchbar::kCategories: OnCategoryTextChosen(); return TRUE;
        case searchbar::kDateField: OnDateFieldChanged(); return TRUE;
        case searchbar::kPeriod: OnPeriodChanged(); return TRUE;
        default: break;
        }
    }
    if (id == searchbar::kCategoriesButton && code == BN_CLICKED) {
        ChooseCategories();
        return TRUE;
    }
    // "&Search" and "Customi&ze..." are the window's.
    if ((id == searchbar::kSearch || id == searchbar::kCustomize) && code == BN_CLICKED)
        return GetParent() && GetParent()->SendMessage(WM_COMMAND, wParam, lParam) == 0;
    return CDialogBar::OnCommand(wParam, lParam);
}

LRESULT CSearchDialogBarControls::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        // The remembered control may have been disabled or hidden since: the period combo, for
        // one, is disabled while the date field is "none". The base class then decides on the
        // focus.
        if (m_lastFocused && ::IsWindowEnabled(m_lastFocused) && ::IsWindowVisible(m_lastFocused)) {
            ::SetFocus(m_lastFocused);
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        CRect client;
        GetClientRect(&client);
        CDC dc;
        dc.m_hDC = reinterpret_cast<HDC>(wParam);
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        dc.FillSolidRect(&client, manager ? manager->m_clrDialogBarBackground : ::GetSysColor(COLOR_BTNFACE));
        // The context is only borrowed from the message, so the wrapper must let go of it before
        // its destructor runs.
        dc.m_hDC = nullptr;
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
        // Without an active visual manager or a brush, the base class supplies the default
        // colours.
        if (!manager || !m_background.GetSafeHandle())
            break;
        ::SetBkColor(reinterpret_cast<HDC>(wParam), manager->m_clrDialogBarBackground);
        ::SetTextColor(reinterpret_cast<HDC>(wParam), manager->m_clrDialogBarText);
        // The bar keeps ownership of the brush; the system only paints the control's background
        // with it.
        return reinterpret_cast<LRESULT>(HBRUSH(m_background));
    }
    case WM_DESTROY:
        // Runs while the child controls still exist, since SaveState reads the field combo.
        SaveState();
        break;
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}

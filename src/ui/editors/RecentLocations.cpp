/*
 * Connects a location combo box with the session's location list through a small adapter,
 * CBoxItems, which lets the list fill the box without knowing the control. Both functions read the
 * edit text first and put it back last, so that refilling or inserting does not cost the user what
 * was typed.
 */
#include "ui/editors/RecentLocations.h"

#include "controls/CComboBox.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/paths/CLocationMan.h"
#include "core/windowing/IComboBoxItems.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"

namespace {

// The box's list as the location list fills it.
class CBoxItems : public IComboBoxItems {
public:
    explicit CBoxItems(CComboBox& box) : m_box(box) {}
    // A box without a window counts as empty, so a caller looping over the count asks for no text.
    int GetCount() const override { return m_box.m_hWnd ? m_box.GetCount() : 0; }
    CString GetItemText(int index) const override
    {
        CString text;
        m_box.GetLBText(index, text);
        return text;
    }
    void InsertItem(int index, const CString& text) override { m_box.InsertString(index, text.GetString()); }
    void RemoveAllItems() override { m_box.ResetContent(); }

private:
    CComboBox& m_box;
};

bool SortedLocations()
{
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    // Without options the list is sorted.
    return !options || options->m_sln != 0;
}

} // namespace

void FillRecentLocations(CComboBox& box, CItemObjMan* items)
{
    if (!items || !box.m_hWnd)
        return;
    CString text;
    box.GetWindowText(text);
    CBoxItems list(box);
    items->GetLocations().FillComboBox(list, SortedLocations());
    box.SetWindowText(text);
}

bool RememberRecentLocation(CComboBox& box, CItemObjMan* items)
{
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    // Missing options count as "keep new locations"; only an explicit 0 turns it off.
    if (!items || !box.m_hWnd || (options && options->m_keepNewLocations == 0))
        return false;
    CString text;
    box.GetWindowText(text);
    text.Trim();
    CLocationMan& locations = items->GetLocations();
    // The lookup uses the trimmed text, so " Room 5 " is not added beside "Room 5".
    if (text.IsEmpty() || locations.Find(text) >= 0)
        return false;
    CLocationEntry entry;
    entry.text = text;
    CString shown;
    // Read again because text has been trimmed; the box gets back the blanks as typed.
    box.GetWindowText(shown);
    CBoxItems list(box);
    if (!locations.AddRecent(entry, &list, SortedLocations()))
        return false;
    box.SetWindowText(shown); // inserting into the list leaves the edit field alone, but keep it as typed
    // Reached only when the list took the entry, so an unchanged list is not written again.
    locations.Save(items->GetDbManager().GetDatabasePath());
    return true;
}

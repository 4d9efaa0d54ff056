/*
 * Keeps the recently used locations of one database in a fixed number of slots and moves them
 * between the profile, memory and the combo boxes. Load sets the number of slots, so it has to run
 * before AddRecent can store anything; Save writes the used slots back. Used slots stand at the
 * front without gaps, oldest first, and Save, GetCount and the sorted fill rely on this by
 * stopping at the first null. Work that allocates runs inside RunUnlessOutOfMemory, whose failure
 * is logged and returned as a result.
 */
#include "core/paths/CLocationMan.h"

#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/windowing/IComboBoxItems.h"
#include "platform/base/MemoryBoundary.h"
#include "core/paths/Profile.h"

#include <algorithm>

namespace {

CString ProfileSection(const CString& databaseName) { return u"RecentLocations\\" + databaseName; }

CString ItemValueName(int number)
{
    CString name;
    name.Format(u"Item%d", number);
    return name;
}

// Brings the option into range: 250 gives 100 slots, and -5 gives none.
int ConfiguredCapacity() { return std::clamp(GetCoreOptions()->recentLocationsMax, 0, CLocationMan::kMaxLocations); }

HRESULT LogOutOfMemory(const char* sourceFile, int sourceLine)
{
    return GetAppLog()->LogError(E_OUTOFMEMORY, CString(), CString(), 3, sourceFile, sourceLine);
}

} // namespace

int CompareLocationTexts(const CString& a, const CString& b)
{
    int order = a.CompareNoCase(b);
    // The exact comparison breaks ties, so "office" and "Office" still get a fixed order and 0
    // means identical texts.
    return order != 0 ? order : a.Compare(b);
}

int CompareLocations(const CLocationEntry& a, const CLocationEntry& b) { return CompareLocationTexts(a.text, b.text); }

CLocationMan::CLocationMan() = default;

CLocationMan::~CLocationMan() = default;

void CLocationMan::RemoveAll() { m_entries.clear(); }

HRESULT CLocationMan::Load(const CString& databaseName)
{
    CLogMan* log = GetAppLog();
    if (log->m_flushEachLine) {
        CString line;
        line.Format(u"Recent locations: LLL=%d", GetCoreOptions()->recentLocationsMax);
        log->WriteLine(line, 1, __FILE__, __LINE__);
    }
    RemoveAll();
    if (!RunUnlessOutOfMemory([&] {
            // The list was emptied just before, so the new slots are all null.
            m_entries.resize(size_t(ConfiguredCapacity()));
            if (databaseName.IsEmpty())
                return;
            const CString section = ProfileSection(databaseName);
            // Counts filled slots apart from the profile numbers, which closes gaps: with Item2
            // empty, Item1 and Item3 land in slots 0 and 1.
            size_t next = 0;
            for (int number = 1; number <= GetCapacity(); ++number) {
                CString text = GetProfileString(section, ItemValueName(number));
                if (!text.IsEmpty())
                    m_entries[next++] = std::make_unique<CLocationEntry>(CLocationEntry{0, text});
            }
        }))
        return LogOutOfMemory(__FILE__, __LINE__);
    return S_OK;
}

HRESULT CLocationMan::Save(const CString& databaseName)
{
    if (databaseName.IsEmpty()) {
        GetAppLog()->WriteLine(u"Recent locations not saved: no database name", 2, __FILE__, __LINE__);
        return S_OK;
    }
    HRESULT hr = S_OK;
    if (!RunUnlessOutOfMemory([&] {
            const CString section = ProfileSection(databaseName);
            // Null for both key and value deletes the whole section. Without this, a list that has
            // become shorter would leave old items behind, and the next Load would read them
            // again.
            bool written = WriteProfileString(section, nullptr, nullptr) != FALSE;
            const int slots = std::min(GetCapacity(), kMaxLocations);
            for (int i = 0; i < slots && written; ++i) {
                if (!m_entries[size_t(i)])
                    break;
                // Value names start at 1 while slots start at 0. The first failed write ends the
                // loop and leads to E_FAIL.
                written = WriteProfileString(section, ItemValueName(i + 1), m_entries[size_t(i)]->text) != FALSE;
            }
            if (!written)
                hr = GetAppLog()->LogError(E_FAIL, section, CString(), 3, __FILE__, __LINE__);
        }))
        return LogOutOfMemory(__FILE__, __LINE__);
    return hr;
}

int CLocationMan::Find(const CString& text) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] && m_entries[i]->text == text)
            return int(i);
    return -1;
}

bool CLocationMan::AddRecent(const CLocationEntry& entry, IComboBoxItems* combo, bool sorted)
{
    if (!RunUnlessOutOfMemory([&] {
            if (!m_entries.empty()) {
                // The copy is made before any slot changes, so running out of memory here leaves
                // the list as it was.
                auto copy = std::make_unique<CLocationEntry>(entry);
                auto freeSlot = std::find(m_entries.begin(), m_entries.end(), nullptr);
                if (freeSlot != m_entries.end()) {
                    *freeSlot = std::move(copy);
                } else {
                    // Full: the oldest location makes room, the others keep their order.
                    std::move(m_entries.begin() + 1, m_entries.end(), m_entries.begin());
                    // The shift has freed the oldest entry and left the last slot empty: A, B, C
                    // plus D becomes B, C, D.
                    m_entries.back() = std::move(copy);
                }
            }
            // The combo box gets the text even when the list has no slots.
            if (combo) {
                int at = 0;
                if (sorted) {
                    const int count = combo->GetCount();
                    // Expects the box to be in this order already. The new text goes behind those
                    // equal to it.
                    while (at < count && CompareLocationTexts(combo->GetItemText(at), entry.text) <= 0)
                        ++at;
                }
                combo->InsertItem(at, entry.text);
            }
        })) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    return true;
}

void CLocationMan::FillComboBox(IComboBoxItems& combo, bool sorted) const
{
    combo.RemoveAllItems();
    if (sorted) {
        // Sorts pointers only, since the list itself must keep its order by age.
        std::vector<const CLocationEntry*> used;
        for (const auto& entry : m_entries) {
            if (!entry)
                break;
            used.push_back(entry.get());
        }
        if (used.size() >= 2)
            std::stable_sort(used.begin(), used.end(), [](const CLocationEntry* a, const CLocationEntry* b) {
                return CompareLocations(*a, *b) < 0;
            });
        for (const CLocationEntry* entry : used)
            combo.InsertItem(-1, entry->text);
        return;
    }
    // Walking backwards meets the empty slots first, so they are skipped here and do not end the
    // loop.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (*it)
            combo.InsertItem(-1, (*it)->text);
}

int CLocationMan::GetCount() const
{
    // In a full list the search ends at end(), which makes the count equal to the capacity.
    return int(std::find(m_entries.begin(), m_entries.end(), nullptr) - m_entries.begin());
}

const CLocationEntry* CLocationMan::GetEntry(int index) const
{
    if (index < 0 || index >= GetCapacity())
        return nullptr;
    // The list keeps ownership: the pointer is invalid after RemoveAll or Load, or once AddRecent
    // drops that entry.
    return m_entries[size_t(index)].get();
}

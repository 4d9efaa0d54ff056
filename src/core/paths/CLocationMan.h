// CLocationMan: the locations the user has typed into events and tasks, offered again by the
// location combo boxes of the item editors. One list per database, kept in the user's profile under
// "RecentLocations\<database name>" as "Item1", "Item2", ... (oldest first).
//
// The list has a fixed number of slots, the option LLL (at most 100): used slots fill it from the
// front, older locations before newer ones. Adding to a full list drops the oldest. The caller adds
// only texts that Find does not know yet (the comparison is exact, so "office" and "Office" are two
// locations); an existing location is not moved.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <memory>
#include <vector>

class IComboBoxItems;

struct QRVN_CORE_EXPORT CLocationEntry {
    int32_t value = 0; // always 0; kept for the stored form
    CString text;
};

// Case-insensitive order of two location texts; texts equal but for case are ordered exactly.
QRVN_CORE_EXPORT int CompareLocations(const CLocationEntry& a, const CLocationEntry& b);
QRVN_CORE_EXPORT int CompareLocationTexts(const CString& a, const CString& b);

class QRVN_CORE_EXPORT CLocationMan {
public:
    // The most slots a list has, whatever the option says.
    static constexpr int kMaxLocations = 100;

    CLocationMan();
    virtual ~CLocationMan();
    CLocationMan(const CLocationMan&) = delete;
    CLocationMan& operator=(const CLocationMan&) = delete;

    // Deletes every entry and leaves no slots.
    void RemoveAll();
    // Reads the database's list from the profile into min(LLL, 100) slots; empty values are skipped.
    // 0, or E_OUTOFMEMORY (logged) when memory ran out. An empty database name reads nothing.
    HRESULT Load(const CString& databaseName);
    // Replaces the database's profile section with the used slots. 0; E_OUTOFMEMORY (logged) when
    // memory ran out; E_FAIL (logged) when the profile could not be written. An empty database name
    // writes nothing (its section would be the parent of every database's list).
    HRESULT Save(const CString& databaseName);
    // The index of the first entry whose text equals the text exactly, or -1.
    int Find(const CString& text) const;
    // Stores a copy of the entry in the first free slot (dropping the oldest when the list is full;
    // nothing with no slots) and, when a combo box is given, inserts the text into it: at the top,
    // or sorted in the order of CompareLocations. False (logged) when memory ran out.
    bool AddRecent(const CLocationEntry& entry, IComboBoxItems* combo, bool sorted);
    // Refills the combo box: sorted, or newest first.
    void FillComboBox(IComboBoxItems& combo, bool sorted) const;

    int GetCapacity() const { return int(m_entries.size()); }
    // The number of used slots (they come first).
    int GetCount() const;
    // The entry of a slot, or null for an empty slot or an index out of range.
    const CLocationEntry* GetEntry(int index) const;

private:
    // One owned entry per slot; null for an empty slot.
    std::vector<std::unique_ptr<CLocationEntry>> m_entries;
};

// OutlookStoreBuilder: Outlook stores held in memory as Outlook lays them out (a root, the IPM subtree
// with its wastebasket, folders with their container classes), named properties under ids from 0x8001,
// and appointments, for the import's tests, its crash test and its benchmark.
#pragma once

#include "platform/dates/COleDateTime.h"
#include "support/pst/MemoryPstFile.h"

#include <map>
#include <memory>
#include <vector>

namespace psttest {

constexpr uint32_t kRootNode = 0x21;
constexpr uint32_t kSubtreeNode = 0x8022;
constexpr uint32_t kWastebasketNode = 0x8062;

// Hands out a store held by its owner, as the reader hands out a file it opened.
class BorrowedFile : public pst::IPstFile {
public:
    explicit BorrowedFile(const pst::IPstFile& file) : m_file(file) {}
    std::u16string StoreName() const override { return m_file.StoreName(); }
    const pst::IPstPropertyBag& StoreProperties() const override { return m_file.StoreProperties(); }
    std::unique_ptr<pst::IPstFolder> RootFolder() const override { return m_file.RootFolder(); }
    const pst::IPstNameMap& NameMap() const override { return m_file.NameMap(); }

private:
    const pst::IPstFile& m_file;
};

// A 24-byte entry identifier naming the node.
std::vector<uint8_t> EntryId(uint32_t node);
// A date as a FILETIME value, and as minutes since 1601-01-01.
uint64_t FileTimeOf(const COleDateTime& date);
uint32_t MinutesOf(const COleDateTime& date);
// A folder with PidTagSubfolders (false) and its container class (none for null).
MemoryFolder Folder(uint32_t node, const char16_t* name, const char16_t* containerClass);

class OutlookStore {
public:
    OutlookStore();
    MemoryFolder& Subtree() { return file.root.subfolders[0]; }
    // Adds a folder under the subtree (or under parent) and returns it.
    MemoryFolder& AddFolder(uint32_t node, const char16_t* name, const char16_t* containerClass,
                            MemoryFolder* parent = nullptr);
    // The id the store's messages hold the named property of a LID under.
    uint16_t Named(uint16_t lid);
    // The id of the string-named property "Keywords".
    uint16_t Keywords();

    MemoryPstFile file;

private:
    std::map<uint16_t, uint16_t> m_ids;
};

// An appointment at the UTC times, with its subject.
MemoryMessage Appointment(OutlookStore& store, uint32_t node, const char16_t* subject, const COleDateTime& startUtc,
                          const COleDateTime& endUtc);

} // namespace psttest

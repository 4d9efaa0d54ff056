/*
 * Builds a small Outlook store in memory: the constructor lays out root, subtree and wastebasket,
 * AddFolder extends the tree, and Appointment makes a message for the caller to place in a folder.
 * Named gives out property ids and enters them in the store's name map, so a message belongs in
 * the store it was built with.
 */
#include "support/pst/OutlookStoreBuilder.h"

namespace psttest {

namespace {

constexpr std::array<uint8_t, 16> kPsetAppointment = {0x02, 0x20, 0x06, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
// Days from 1601-01-01, where FILETIME starts, to 1899-12-30, the zero of DATE.
constexpr double kDaysFrom1601To1899 = 109205.0;

} // namespace

// The node fills the last four bytes, lowest byte first: 0x8022 gives 22 80 00 00 at offsets 20 to
// 23. The other bytes stay zero.
std::vector<uint8_t> EntryId(uint32_t node)
{
    std::vector<uint8_t> id(24, 0);
    for (int i = 0; i < 4; ++i)
        id[20 + i] = uint8_t(node >> (8 * i));
    return id;
}

// Rounds to a whole second before scaling to 100 ns units, since a DATE fraction seldom holds a
// time exactly. DATE 1.5 becomes 109206.5 days, or 9435441600 seconds.
uint64_t FileTimeOf(const COleDateTime& date)
{
    return uint64_t((DATE(date) + kDaysFrom1601To1899) * 86400.0 + 0.5) * 10000000ull;
}

uint32_t MinutesOf(const COleDateTime& date)
{
    return uint32_t((DATE(date) + kDaysFrom1601To1899) * 1440.0 + 0.5);
}

MemoryFolder Folder(uint32_t node, const char16_t* name, const char16_t* containerClass)
{
    MemoryFolder folder;
    folder.nodeId = node;
    folder.name = name;
    folder.properties.SetBool(0x360A, false);
    if (containerClass)
        folder.properties.SetUnicode(0x3613, containerClass);
    return folder;
}

OutlookStore::OutlookStore()
{
    file.storeName = u"Mine";
    file.storeProperties.Set(0x35E0, pst::kTypeBinary, EntryId(kSubtreeNode));
    file.storeProperties.Set(0x35E3, pst::kTypeBinary, EntryId(kWastebasketNode));
    file.root = Folder(kRootNode, u"", nullptr);
    file.root.properties.SetBool(0x360A, true);
    MemoryFolder subtree = Folder(kSubtreeNode, u"Top of Personal Folders", nullptr);
    subtree.properties.SetBool(0x360A, true);
    subtree.subfolders.push_back(Folder(kWastebasketNode, u"Deleted Items", u"IPF.Note"));
    // The push copies the subtree, so it has to be complete by now. It must also stay the first
    // subfolder, as Subtree() returns entry 0.
    file.root.subfolders.push_back(subtree);
}

// The reference returned points into the parent's vector, and the next folder added to that parent
// may invalidate it. The parent's 0x360A flag is raised because Folder() starts it as false.
MemoryFolder& OutlookStore::AddFolder(uint32_t node, const char16_t* name, const char16_t* containerClass,
                                      MemoryFolder* parent)
{
    MemoryFolder& under = parent ? *parent : Subtree();
    under.properties.SetBool(0x360A, true);
    under.subfolders.push_back(Folder(node, name, containerClass));
    return under.subfolders.back();
}

uint16_t OutlookStore::Named(uint16_t lid)
{
    const auto found = m_ids.find(lid);
    if (found != m_ids.end())
        return found->second;
    // The first LID gets 0x8001, the second 0x8002; the size has to be read before the new entry
    // goes in.
    const uint16_t id = uint16_t(0x8001 + m_ids.size());
    file.Name(id, kPsetAppointment, lid);
    m_ids[lid] = id;
    return id;
}

uint16_t OutlookStore::Keywords()
{
    // Named counts up from 0x8001 and would reach this id only with its 3840th LID.
    const uint16_t id = 0x8F00;
    pst::NamedProperty named;
    named.isString = true;
    named.name = u"Keywords";
    file.names[id] = named;
    return id;
}

MemoryMessage Appointment(OutlookStore& store, uint32_t node, const char16_t* subject, const COleDateTime& startUtc,
                          const COleDateTime& endUtc)
{
    MemoryMessage message;
    message.nodeId = node;
    message.properties.SetUnicode(0x0037, subject);
    message.properties.SetTime(store.Named(0x820D), FileTimeOf(startUtc));
    message.properties.SetTime(store.Named(0x820E), FileTimeOf(endUtc));
    return message;
}

} // namespace psttest

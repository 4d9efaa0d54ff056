/*
 * Sorts an Outlook store's folders by item kind and finds folders through the node ids inside the
 * store's entry identifiers. ReadStoreFolderIds turns two store properties into node ids; the
 * subtree's id can then go to FindIpmSubtree, which compares it with the root's direct subfolders.
 */
#include "core/log/ResultCodesProgram.h"
#include "exchange/pst/FolderKinds.h"


namespace pst {

namespace {

constexpr size_t kNodeIdOffset = 20;
constexpr uint16_t kIpmSubtreeEntryId = 0x35E0;
constexpr uint16_t kWastebasketEntryId = 0x35E3;
constexpr uint16_t kContainerClass = 0x3613;

} // namespace

int GetFolderItemKind(const std::u16string& containerClass)
{
    static const struct {
        const char16_t* containerClass;
        int kind;
    } kKinds[] = {{u"IPF.Appointment", kFolderKindEvents},
                  {u"IPF.Contact", kFolderKindContacts},
                  {u"IPF.StickyNote", kFolderKindNotes},
                  {u"IPF.Task", kFolderKindTasks}};
    for (const auto& entry : kKinds)
        if (containerClass == entry.containerClass)
            return entry.kind;
    return kFolderKindOther;
}

HRESULT ReadEntryIdNodeId(const std::vector<uint8_t>& entryId, uint32_t& nodeId)
{
    nodeId = 0;
    if (entryId.size() < kNodeIdOffset + 4)
        return QRVN_E_INVALID_DATA;
    const uint8_t* p = entryId.data() + kNodeIdOffset;
    // Little-endian: bytes 22 80 00 00 give 0x8022. Each byte is widened before its shift, so a
    // high top byte cannot reach an int's sign bit.
    nodeId = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return nodeId != 0 ? S_OK : QRVN_E_INVALID_DATA;
}

int ReadFolderItemKind(const IPstFolder& folder)
{
    const IPstPropertyBag& properties = folder.Properties();
    // Has goes first because reading an absent property throws.
    return properties.Has(kContainerClass) ? GetFolderItemKind(properties.ReadString(kContainerClass)) : kFolderKindOther;
}

void ReadStoreFolderIds(const IPstFile& file, uint32_t& subtreeNodeId, uint32_t& wastebasketNodeId)
{
    const IPstPropertyBag& store = file.StoreProperties();
    // The || stops at the first failure, leaving wastebasketNodeId unwritten when the subtree's
    // identifier is bad.
    if (FAILED(ReadEntryIdNodeId(store.ReadBytes(kIpmSubtreeEntryId), subtreeNodeId)) ||
        FAILED(ReadEntryIdNodeId(store.ReadBytes(kWastebasketEntryId), wastebasketNodeId)))
        throw CPstError("the store's entry identifiers name no folder", "invalid_entry_id");
}

std::unique_ptr<IPstFolder> FindIpmSubtree(const IPstFolder& root, uint32_t subtreeNodeId)
{
    // Each folder that does not match is released before the next one is opened.
    for (size_t i = 0; i < root.SubfolderCount(); ++i)
        if (std::unique_ptr<IPstFolder> folder = root.Subfolder(i); folder->NodeId() == subtreeNodeId)
            return folder;
    return nullptr;
}

} // namespace pst

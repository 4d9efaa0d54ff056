#include "core/log/ResultCodesProgram.h"
#include "exchange/pst/FolderKinds.h"


namespace pst {

namespace {

constexpr size_t kNodeIdOffset = 20;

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
    nodeId = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return nodeId != 0 ? S_OK : QRVN_E_INVALID_DATA;
}

} // namespace pst

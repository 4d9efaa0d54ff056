// MemoryPstFile: an Outlook data file held in memory, for the import's tests and benchmarks (libpff
// cannot write .pst files). A tree of plain records, each with a property bag filled from tables, and
// a name-to-id map; the reader interface hands out views of them, valid while the file lives.
#pragma once

#include "exchange/pst/CStoredPropertyBag.h"
#include "exchange/pst/PstReader.h"

#include <map>
#include <memory>
#include <vector>

namespace psttest {

struct MemoryMessage;

struct MemoryAttachment {
    pst::CStoredPropertyBag properties;
    std::shared_ptr<MemoryMessage> embedded;   // method 5; null: cannot be opened
};

struct MemoryMessage {
    uint32_t nodeId = 0;
    pst::CStoredPropertyBag properties;
    std::vector<MemoryAttachment> attachments;
};

struct MemoryFolder {
    uint32_t nodeId = 0;
    std::u16string name;
    pst::CStoredPropertyBag properties;
    std::vector<MemoryFolder> subfolders;
    std::vector<MemoryMessage> messages;
    std::vector<MemoryMessage> associated;
};

class MemoryPstFile : public pst::IPstFile {
public:
    std::u16string storeName;
    pst::CStoredPropertyBag storeProperties;
    MemoryFolder root;
    std::map<uint16_t, pst::NamedProperty> names;

    // Maps id (0x8000 and above) to the named property of the set with a numeric id.
    void Name(uint16_t id, const std::array<uint8_t, 16>& set, uint32_t lid);

    std::u16string StoreName() const override { return storeName; }
    const pst::IPstPropertyBag& StoreProperties() const override { return storeProperties; }
    std::unique_ptr<pst::IPstFolder> RootFolder() const override;
    const pst::IPstNameMap& NameMap() const override { return m_map; }

private:
    class NameMapView : public pst::IPstNameMap {
    public:
        explicit NameMapView(const MemoryPstFile& file) : m_file(file) {}
        pst::NamedProperty Lookup(uint16_t id) const override;

    private:
        const MemoryPstFile& m_file;
    };
    NameMapView m_map{*this};
};

} // namespace psttest

// Fuzzes the reading of Outlook data files through libpff: the input is a whole file, put in a memory
// file and opened by path as the import opens a user's file. The store, the name map and every folder
// are walked as the import walks them (sub-folders, messages, associated messages, attachments and
// their embedded messages), every property read in the shape its type gives. Any step may fail with
// the reader's exception; none may crash, read outside its buffers or run away. The seed is a real
// file of tests/fixtures/pst.
#include "exchange/pst/PstReader.h"
#include "fuzz/FuzzInput.h"


namespace {

// Bounds on the walk: a damaged file can describe trees and chains without end.
constexpr int kMaxDepth = 16;
constexpr int kMaxItems = 4000;

struct Walk {
    int items = 0;
    bool Spend() { return ++items <= kMaxItems; }
};

void ReadProperty(const pst::IPstPropertyBag& bag, uint16_t id)
{
    try {
        switch (bag.Type(id)) {
        case pst::kTypeUnicode:
        case pst::kTypeString8: bag.ReadString(id); break;
        case pst::kTypeMultiString8: bag.ReadMultiString8(id); break;
        case pst::kTypeMultiUnicode: bag.ReadMultiUnicode(id); break;
        case pst::kTypeMultiLong: bag.ReadMultiLong(id); break;
        case pst::kTypeBinary: {
            bag.ReadBytes(id);
            if (auto stream = bag.OpenStream(id)) {
                uint8_t buffer[4096];
                while (stream->Read(buffer, sizeof buffer) > 0) {
                }
            }
            break;
        }
        default: bag.ReadFixed(id); break;
        }
    } catch (const pst::CPstError&) {
    }
}

void ReadProperties(const pst::IPstPropertyBag& bag, const pst::IPstNameMap& names)
{
    for (uint16_t id : bag.PropertyIds()) {
        ReadProperty(bag, id);
        try {
            names.Lookup(id);
        } catch (const pst::CPstError&) {
        }
    }
}

void WalkMessage(const pst::IPstMessage& message, const pst::IPstNameMap& names, Walk& walk, int depth)
{
    ReadProperties(message.Properties(), names);
    const size_t attachments = message.AttachmentCount();
    for (size_t i = 0; i < attachments && walk.Spend(); ++i) {
        try {
            auto attachment = message.Attachment(i);
            if (!attachment)
                continue;
            ReadProperties(attachment->Properties(), names);
            if (depth < kMaxDepth)
                if (auto embedded = attachment->OpenEmbeddedMessage())
                    WalkMessage(*embedded, names, walk, depth + 1);
        } catch (const pst::CPstError&) {
        }
    }
}

void WalkFolder(const pst::IPstFolder& folder, const pst::IPstNameMap& names, Walk& walk, int depth)
{
    folder.Name();
    ReadProperties(folder.Properties(), names);
    const size_t messages = folder.MessageCount();
    for (size_t i = 0; i < messages && walk.Spend(); ++i) {
        try {
            if (auto message = folder.Message(i))
                WalkMessage(*message, names, walk, depth);
        } catch (const pst::CPstError&) {
        }
    }
    const size_t associated = folder.AssociatedMessageCount();
    for (size_t i = 0; i < associated && walk.Spend(); ++i) {
        try {
            if (auto message = folder.AssociatedMessage(i))
                WalkMessage(*message, names, walk, depth);
        } catch (const pst::CPstError&) {
        }
    }
    if (depth >= kMaxDepth)
        return;
    const size_t subfolders = folder.SubfolderCount();
    for (size_t i = 0; i < subfolders && walk.Spend(); ++i) {
        try {
            if (auto sub = folder.Subfolder(i))
                WalkFolder(*sub, names, walk, depth + 1);
        } catch (const pst::CPstError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    const FuzzMemoryFile memory(data, size);
    try {
        std::unique_ptr<pst::IPstFile> file = pst::OpenPstFile(CString(memory.Path().c_str()));
        if (file) {
            file->StoreName();
            ReadProperties(file->StoreProperties(), file->NameMap());
            Walk walk;
            if (auto root = file->RootFolder())
                WalkFolder(*root, file->NameMap(), walk, 0);
        }
    } catch (const pst::CPstError&) {
    }
    return 0;
}

/*
 * Presents the plain records of a MemoryPstFile through the reader interfaces: RootFolder wraps
 * the root record in a view, and a view wraps a child record in a new view whenever one is asked
 * for. The views hold references and copy nothing, so a record has to stay in place while a view
 * of it is in use; adding to the vector that holds it can move it. An index past the end throws
 * CPstError with the code "out_of_range".
 */
#include "support/pst/MemoryPstFile.h"

namespace psttest {

namespace {

class MessageView : public pst::IPstMessage {
public:
    explicit MessageView(const MemoryMessage& message) : m_message(message) {}
    uint32_t NodeId() const override { return m_message.nodeId; }
    const pst::IPstPropertyBag& Properties() const override { return m_message.properties; }
    size_t AttachmentCount() const override { return m_message.attachments.size(); }
    std::unique_ptr<pst::IPstAttachment> Attachment(size_t index) const override;

private:
    const MemoryMessage& m_message;
};

class AttachmentView : public pst::IPstAttachment {
public:
    explicit AttachmentView(const MemoryAttachment& attachment) : m_attachment(attachment) {}
    const pst::IPstPropertyBag& Properties() const override { return m_attachment.properties; }
    std::unique_ptr<pst::IPstMessage> OpenEmbeddedMessage() const override
    {
        // A missing embedded message is an ordinary answer here, null rather than an exception.
        if (!m_attachment.embedded)
            return nullptr;
        return std::make_unique<MessageView>(*m_attachment.embedded);
    }

private:
    const MemoryAttachment& m_attachment;
};

// Defined below AttachmentView because it creates one, while OpenEmbeddedMessage there creates a
// MessageView in turn.
std::unique_ptr<pst::IPstAttachment> MessageView::Attachment(size_t index) const
{
    if (index >= m_message.attachments.size())
        throw pst::CPstError("no attachment " + std::to_string(index), "out_of_range");
    return std::make_unique<AttachmentView>(m_message.attachments[index]);
}

class FolderView : public pst::IPstFolder {
public:
    explicit FolderView(const MemoryFolder& folder) : m_folder(folder) {}
    uint32_t NodeId() const override { return m_folder.nodeId; }
    std::u16string Name() const override { return m_folder.name; }
    const pst::IPstPropertyBag& Properties() const override { return m_folder.properties; }
    size_t SubfolderCount() const override { return m_folder.subfolders.size(); }
    std::unique_ptr<pst::IPstFolder> Subfolder(size_t index) const override
    {
        return std::make_unique<FolderView>(At(m_folder.subfolders, index));
    }
    size_t MessageCount() const override { return m_folder.messages.size(); }
    std::unique_ptr<pst::IPstMessage> Message(size_t index) const override
    {
        return std::make_unique<MessageView>(At(m_folder.messages, index));
    }
    size_t AssociatedMessageCount() const override { return m_folder.associated.size(); }
    std::unique_ptr<pst::IPstMessage> AssociatedMessage(size_t index) const override
    {
        return std::make_unique<MessageView>(At(m_folder.associated, index));
    }

private:
    // The one bounds check behind subfolders, messages and associated messages. It returns a
    // reference into the vector, which the new view keeps, so returning a copy would leave that
    // view dangling.
    template <typename T>
    static const T& At(const std::vector<T>& items, size_t index)
    {
        if (index >= items.size())
            throw pst::CPstError("no entry " + std::to_string(index), "out_of_range");
        return items[index];
    }

    const MemoryFolder& m_folder;
};

} // namespace

// A second call with the same id replaces the earlier entry.
void MemoryPstFile::Name(uint16_t id, const std::array<uint8_t, 16>& set, uint32_t lid)
{
    pst::NamedProperty named;
    named.guid = set;
    named.id = lid;
    names[id] = named;
}

std::unique_ptr<pst::IPstFolder> MemoryPstFile::RootFolder() const
{
    return std::make_unique<FolderView>(root);
}

// Reads the names at the time of the call, so a property named after NameMap() was handed out is
// found too.
pst::NamedProperty MemoryPstFile::NameMapView::Lookup(uint16_t id) const
{
    return pst::LookupNamedProperty(m_file.names, id);
}

} // namespace psttest

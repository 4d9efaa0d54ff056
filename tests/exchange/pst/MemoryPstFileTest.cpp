/*
 * Fills an in-memory data file from plain structs and reads it back through the reader interface.
 * The checks follow the path from the root folder down to an embedded message, then turn to the
 * name map and to the errors for wrong types, absent properties and indexes out of range.
 */
#include "support/pst/MemoryPstFile.h"

#include <gtest/gtest.h>

// The in-memory file behaves as the reader interface promises, so converter tests on it say what
// they would say on a real file.
TEST(MemoryPstFile, ReadsAsTheReaderInterfacePromises)
{
    psttest::MemoryPstFile file;
    file.storeName = u"Personal Folders";
    psttest::MemoryFolder calendar;
    calendar.nodeId = 0x8062;
    calendar.name = u"Calendar";
    psttest::MemoryMessage series;
    series.nodeId = 0x200024;
    series.properties.SetUnicode(0x0037, u"Standup");
    series.properties.SetMultiString8(0x9000, {"a", "b"});
    series.properties.SetLong(0x8205, 2);
    auto exception = std::make_shared<psttest::MemoryMessage>();
    exception->nodeId = 0x200025;
    series.attachments.push_back({});
    series.attachments[0].properties.SetLong(0x3705, 5);
    series.attachments[0].embedded = exception;
    // push_back copies, so the message must be complete by now; a later change to series would not
    // reach the folder.
    calendar.messages.push_back(series);
    file.root.subfolders.push_back(calendar);
    file.Name(0x8205, {1}, 0x8205);
    // The last argument is the id that Lookup has to return for property 0x9000. Nothing is
    // registered for 0x9001, so looking that up throws.
    file.Name(0x9000, {2}, 0x8221);

    const auto root = file.RootFolder();
    ASSERT_EQ(root->SubfolderCount(), 1u);
    const auto folder = root->Subfolder(0);
    EXPECT_EQ(folder->Name(), u"Calendar");
    const auto message = folder->Message(0);
    EXPECT_EQ(message->Properties().ReadString(0x0037), u"Standup");
    EXPECT_EQ(message->Properties().ReadMultiString8(0x9000), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(message->Properties().ReadLong(0x8205), 2);
    EXPECT_THROW(message->Properties().ReadLong(0x0037), pst::CPstError);   // a string is no number
    EXPECT_THROW(message->Properties().ReadString(0x1000), pst::CPstError); // absent
    const auto embedded = message->Attachment(0)->OpenEmbeddedMessage();
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->NodeId(), 0x200025u);
    EXPECT_EQ(file.NameMap().Lookup(0x9000).id, 0x8221u);
    // An id below 0x8000 resolves without having been registered.
    EXPECT_EQ(file.NameMap().Lookup(0x0037).guid, pst::kPsMapi);
    EXPECT_THROW(file.NameMap().Lookup(0x9001), pst::CPstError);
    EXPECT_THROW(folder->Message(1), pst::CPstError);
}

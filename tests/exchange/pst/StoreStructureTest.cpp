/*
 * Checks the parts that describe a store: category colours, the category list's XML, folder
 * classes and the node ids inside entry identifiers. Most tests feed small literals to one
 * function. The last one takes two identifiers from a real store and looks for their nodes in its
 * folder tree.
 */
#include "core/log/ResultCodesProgram.h"
#include "exchange/pst/CategoryList.h"
#include "exchange/pst/FolderKinds.h"
#include "exchange/pst/PstReader.h"


#include <gtest/gtest.h>

#include <string>

TEST(PstStoreStructure, CategoryColoursByIndex)
{
    // Valid indexes run from 0 to 24, and -1 and 25 lie just outside. A COLORREF keeps red in its
    // lowest byte, so 0x887DF0 is red F0, green 7D, blue 88.
    const struct {
        int index;
        bool found;
        COLORREF background;
        bool whiteText;
    } cases[] = {{0, true, 0x887DF0, false}, {11, true, 0x6E594C, true}, {18, true, 0x23A9B0, false},
                 {24, true, 0x5D2780, true},  {-1, false, 0, false},       {25, false, 0, false}};
    for (const auto& c : cases) {
        pst::CategoryColor color;
        EXPECT_EQ(pst::GetCategoryColor(c.index, color), c.found) << c.index;
        if (c.found) {
            EXPECT_EQ(color.background, c.background) << c.index;
            EXPECT_EQ(color.whiteText, c.whiteText) << c.index;
        }
    }
}

TEST(PstStoreStructure, TheCategoryListIsScannedElementByElement)
{
    const std::string xml =
        "<?xml version=\"1.0\"?><categories default=\"Red\">"
        "<category name=\"Red &amp; Co; Ltd\" color=\"0\" keyboardShortcut=\"0\"/>"
        "<category name=\"  Plain\" color=\"-1\"/>"
        "<category name=\"Purple\" color=\"24\"/>"
        "<category color=\"3\"/>"                        // no name: left out
        "<category name=\"Odd\" color=\"31\"/>"           // unknown colour: kept without one
        "</categories>";
    bool malformed = false;
    const auto categories = pst::ParseCategoryList(xml, malformed);
    // The flag reports trouble but does not discard the list: four of the five categories are
    // still returned.
    EXPECT_TRUE(malformed);
    ASSERT_EQ(categories.size(), 4u);
    // The entity is decoded first. The semicolon within the name then becomes a space, which with
    // the one after it makes two before Ltd.
    EXPECT_EQ(categories[0].name, u"Red & Co  Ltd");
    EXPECT_TRUE(categories[0].hasColor);
    EXPECT_EQ(categories[1].name, u"Plain");
    // A colour of -1 means none, so the category is kept without one.
    EXPECT_FALSE(categories[1].hasColor);
    EXPECT_EQ(categories[2].color.background, COLORREF(0x5D2780));
    EXPECT_EQ(categories[3].name, u"Odd");
    EXPECT_FALSE(categories[3].hasColor);

    const auto clean = pst::ParseCategoryList("<category name=\"A\" color=\"1\"/><category name=\"B\" color=\"2\"", malformed);
    EXPECT_TRUE(malformed);   // the second element has no end: the scan stops there
    EXPECT_EQ(clean.size(), 1u);
}

TEST(PstStoreStructure, FolderKindsAndEntryIdentifiers)
{
    EXPECT_EQ(pst::GetFolderItemKind(u"IPF.Appointment"), 3);
    EXPECT_EQ(pst::GetFolderItemKind(u"IPF.Contact"), 4);
    EXPECT_EQ(pst::GetFolderItemKind(u"IPF.StickyNote"), 5);
    EXPECT_EQ(pst::GetFolderItemKind(u"IPF.Task"), 6);
    // The class is compared whole and with case, so both a subclass and a lower-case spelling fall
    // through to 255.
    EXPECT_EQ(pst::GetFolderItemKind(u"IPF.Contact.Foo"), 255);
    EXPECT_EQ(pst::GetFolderItemKind(u"ipf.task"), 255);
    EXPECT_EQ(pst::GetFolderItemKind(u"IPF.Note"), 255);

    // The node id is the last four of the 24 bytes, low byte first: 22 80 00 00 from offset 20
    // gives 0x8022. With 23 bytes the identifier is refused.
    std::vector<uint8_t> entryId(24, 0);
    entryId[20] = 0x22;
    entryId[21] = 0x80;
    uint32_t node = 0;
    EXPECT_EQ(pst::ReadEntryIdNodeId(entryId, node), S_OK);
    EXPECT_EQ(node, 0x8022u);
    entryId.resize(23);
    EXPECT_EQ(pst::ReadEntryIdNodeId(entryId, node), QRVN_E_INVALID_DATA);
}

TEST(PstStoreStructure, TheRealStoresNameTheirSubtreeAndWastebasket)
{
    const auto file = pst::OpenPstFile(CString((std::string(QRVN_PST_FIXTURES) + "/dist-list.pst").c_str()));
    uint32_t subtree = 0, wastebasket = 0;
    ASSERT_EQ(pst::ReadEntryIdNodeId(file->StoreProperties().ReadBytes(0x35E0), subtree), S_OK);
    ASSERT_EQ(pst::ReadEntryIdNodeId(file->StoreProperties().ReadBytes(0x35E3), wastebasket), S_OK);
    // The IPM subtree is a child of the root folder, and the wastebasket one of its children.
    const auto root = file->RootFolder();
    bool foundSubtree = false, foundWastebasket = false;
    for (size_t i = 0; i < root->SubfolderCount(); ++i) {
        const auto child = root->Subfolder(i);
        if (child->NodeId() != subtree)
            continue;
        foundSubtree = true;
        // Only children of the subtree are searched, so a wastebasket elsewhere would not count.
        // Once it is found, the || keeps the result and opens no further subfolder.
        for (size_t j = 0; j < child->SubfolderCount(); ++j)
            foundWastebasket = foundWastebasket || child->Subfolder(j)->NodeId() == wastebasket;
    }
    EXPECT_TRUE(foundSubtree);
    EXPECT_TRUE(foundWastebasket);
}

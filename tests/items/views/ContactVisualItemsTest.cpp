/*
 * Tests how a contact becomes a table row or a card, and how its picture becomes the card's
 * thumbnail. The fixture fills one contact, registers two custom columns and starts with an empty
 * folder tree; a test may change these, then builds the item through CreateContactVisualItem and
 * compares cells by field id. The table in the request decides the outcome: its columns give a
 * row, its card switches a card. googletest makes a new fixture for each test, so no change
 * reaches the next one. The picture tests use a plain contact instead.
 */
#include "items/views/ContactVisualItems.h"

#include "items/CContactObj.h"
#include "items/CCustomColumnMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FieldIds.h"
#include "items/views/CCardVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "platform/images/CRasterImage.h"
#include "support/items/TestPictures.h"
#include "items/views/VisualItemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using itemtest::Gradient;
using itemtest::PictureBlob;
using visualtest::CellIds;
using visualtest::CellText;
using visualtest::TestTable;

namespace {

// The item comes out through a raw pointer, and the unique_ptr takes it over here. A refusal is
// reported with EXPECT because googletest's ASSERT macros only compile in functions returning
// void, so the caller still gets a pointer back, null if nothing was written to it.
std::unique_ptr<CBaseVisualItem> BuildRow(const CContactObj& contact, const CVisualItemRequest& request)
{
    CBaseVisualItem* item = nullptr;
    EXPECT_TRUE(CreateContactVisualItem(contact, &item, request));
    return std::unique_ptr<CBaseVisualItem>(item);
}

// Builds a card from a table without columns. Exactly one of the two card switches is set, and the
// resolution goes into the request because the thumbnail's side depends on it: 52 pixels for a
// large card at 96 dpi, 104 at 192.
std::unique_ptr<CCardVisualItem> Card(const CContactObj& contact, bool large, int dpi)
{
    TestTable table(true, {});
    table.largeCards = large;
    table.smallCards = !large;
    CVisualItemRequest request;
    request.table = &table;
    request.screenDpi = dpi;
    CBaseVisualItem* item = nullptr;
    EXPECT_TRUE(CreateContactVisualItem(contact, &item, request));
    return visualtest::Take<CCardVisualItem>(item);
}

} // namespace

// Some values are left unset, such as the work phone, the nickname and the anniversary, so that
// the column tests meet empty cells as well as filled ones.
class ContactVisualItems : public ::testing::Test {
protected:
    ContactVisualItems()
    {
        m_contact.SetFieldText(contactslot::kPrefix, u"Dr.");
        m_contact.SetFieldText(contactslot::kFirstName, u"John");
        m_contact.SetFieldText(contactslot::kMiddleName, u"Paul");
        m_contact.SetFieldText(contactslot::kLastName, u"Smith");
        m_contact.SetFieldText(contactslot::kSuffix, u"Jr.");
        // No test adds a folder with this uid to m_folders, so the folder column has nothing to
        // name. The folder test moves the contact to uid 40, which it adds itself.
        m_contact.SetFolderUid(77);
        m_contact.SetFieldText(contactslot::kFileAs, u"Smith, John");
        m_contact.SetFieldText(contactslot::kCompany, u"Acme");
        m_contact.SetFieldText(contactslot::kJobTitle, u"Chief");
        m_contact.SetFieldText(contactslot::kDepartment, u"Sales");
        m_contact.SetFieldText(contactslot::kHobbies, u"Chess");
        // A lone \r, a \r\n pair and a trailing \r are mixed here. The cell must read "Ann, Bob,
        // Cid": the pair counts as one break and the last break leaves no empty name.
        m_contact.SetFieldText(contactslot::kChildren, u"Ann\rBob\r\nCid\r");
        m_contact.SetFieldDateTime(contactslot::kBirthday, COleDateTime(1980, 2, 29, 0, 0, 0));
        m_contact.SetFieldInteger(contactslot::kGender, 1);
        m_contact.SetNotesText(u"Line 1\rLine 2", 100);
        m_contact.SetUserOwner(u"ANNA");
        m_contact.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, u"555-1"));
        m_contact.GetPhones().Add(new CNamedTextField(kPagerId, u"555-9"));
        m_contact.GetEmails().Add(new CNamedTextField(fieldid::kPrimaryEmail, u"john@acme.test"));
        m_contact.GetMessengers().Add(new CNamedTextField(fieldid::kSkype, u"jsmith"));
        m_contact.GetWebAddresses().Add(new CNamedTextField(fieldid::kBlog, u"blog.test"));
        auto* work = new CPostalAddress(fieldid::kWorkAddress);
        work->m_street = u"1 Main St";
        work->m_city = u"Springfield";
        work->m_postalCode = u"12345";
        // The whole-address cell shows this text, while the street, city and zip cells come from
        // the separate parts above, so a change to one side needs the matching change on the
        // other.
        work->m_fullText = u"1 Main St\rSpringfield 12345";
        m_contact.GetPostalAddresses().Add(work);
        auto* custom = new CPostalAddress(kCabinId);
        custom->m_fullText = u"Lake road";
        m_contact.GetPostalAddresses().Add(custom);
        // The custom ids occur twice: on the contact's own fields, which hold the values, and on
        // the columns registered here. The cell shows the contact's 555-9, not the column name
        // "Pager 2".
        m_columns.AddLoadedColumn(kPagerId, itemkind::kContact, customfieldgroup::kPhone, 1, 1, false, u"Pager 2");
        m_columns.AddLoadedColumn(kCabinId, itemkind::kContact, customfieldgroup::kAddress, 1, 1, false, u"Cabin");
    }

    // The row reflects the contact, columns and folders as they stand at the call, so a test must
    // finish its changes first.
    std::unique_ptr<CBaseVisualItem> Row(TestTable& table)
    {
        CVisualItemRequest request;
        request.table = &table;
        request.customColumns = &m_columns;
        request.folders = &m_folders;
        return BuildRow(m_contact, request);
    }

    static constexpr UINT kPagerId = 0x8CF77F07;
    static constexpr UINT kCabinId = 0x12345678;
    CContactObj m_contact;
    CCustomColumnMan m_columns;
    CDbTreeFolderStorage m_folders;
};

TEST_F(ContactVisualItems, CellsOfTheColumns)
{
    const struct {
        UINT id;
        const char16_t* text;
    } cases[] = {
        {fieldid::kLastName, u"Smith"},
        {fieldid::kFirstName, u"John"},
        {fieldid::kMiddleName, u"Paul"},
        {fieldid::kContactTitle, u"Dr."},
        {fieldid::kSuffix, u"Jr."},
        {fieldid::kFileAs, u"Smith, John"},
        {fieldid::kFullName, u"Dr. John Paul Smith Jr."},
        {fieldid::kCompany, u"Acme"},
        {fieldid::kJobTitle, u"Chief"},
        {fieldid::kOwner, u"ANNA"},
        {fieldid::kNotes, u"Line 1\rLine 2"},
        {fieldid::kMobilePhone, u"555-1"},
        {fieldid::kWorkPhone, u""},
        {fieldid::kPrimaryEmail, u"john@acme.test"},
        {fieldid::kSkype, u"jsmith"},
        {fieldid::kBlog, u"blog.test"},
        {fieldid::kWorkAddress, u"1 Main St\rSpringfield 12345"},
        {fieldid::kHomeAddress, u""},
        {fieldid::kWorkAddressStreet, u"1 Main St"},
        {fieldid::kWorkAddressCity, u"Springfield"},
        {fieldid::kWorkAddressZip, u"12345"},
        {fieldid::kHomeAddressCity, u""},
        {fieldid::kDepartment, u"Sales"},
        {fieldid::kHobbies, u"Chess"},
        {fieldid::kNickname, u""},
        {fieldid::kChildren, u"Ann, Bob, Cid"},
        {kPagerId, u"555-9"},
        {kCabinId, u"Lake road"},
        {0x0BADF00D, u"<none>"},    // no such custom field
        {fieldid::kIcon, u"<none>"},
        {fieldid::kTitleName, u"<none>"},
        {fieldid::kModified, u"<none>"},
        {fieldid::kFolder, u"<none>"}, // the contact's folder is not in the tree
    };
    // Each id gets a table of its own, so a text cannot come from a neighbouring column.
    for (const auto& c : cases) {
        TestTable table(true, {c.id});
        auto row = Row(table);
        EXPECT_EQ(CellText(*row, c.id), CString(c.text)) << std::hex << c.id;
    }
}

TEST_F(ContactVisualItems, DateAndGenderCells)
{
    TestTable table(true, {fieldid::kBirthday, fieldid::kAnniversary, fieldid::kGender, fieldid::kCreated});
    auto row = Row(table);
    auto* birthday = static_cast<CDateTimeColumnField*>(row->FindField(fieldid::kBirthday));
    ASSERT_NE(birthday, nullptr);
    EXPECT_TRUE(birthday->IsDateOnly());
    EXPECT_EQ(birthday->GetDateTime(), COleDateTime(1980, 2, 29, 0, 0, 0));
    // The anniversary was never set, yet its column must still give a cell, one whose date has
    // null status.
    auto* anniversary = row->FindField(fieldid::kAnniversary);
    ASSERT_NE(anniversary, nullptr);
    EXPECT_EQ(anniversary->GetDateTime().GetStatus(), COleDateTime::null);
    EXPECT_EQ(row->FindField(fieldid::kGender)->GetInteger(), 1);
    EXPECT_TRUE(row->FindField(fieldid::kGender)->IsType(fieldtype::kInteger));
    EXPECT_NE(row->FindField(fieldid::kCreated), nullptr);
}

// Pins the order of the cells. The folder is asked for first but comes last; the company follows
// from the first list, the last name from the second, whose repeated company adds no second cell.
// The full name is in neither list and is added all the same.
TEST_F(ContactVisualItems, FullNameAlwaysAndFolderLast)
{
    CDbTreeFolderElem::Row folder;
    folder.uid = 40;
    folder.name = u"Friends";
    folder.kind = folderkind::kFolder;
    folder.folderType = foldertype::kContacts;
    m_folders.AddChild(new CDbTreeFolderElem(folder));
    m_contact.SetFolderUid(40);
    TestTable table(true, {fieldid::kFolder, fieldid::kCompany}, {fieldid::kLastName, fieldid::kCompany});
    auto row = Row(table);
    EXPECT_EQ(CellIds(*row), (std::vector<UINT>{fieldid::kCompany, fieldid::kLastName, fieldid::kFullName, fieldid::kFolder}));
    EXPECT_EQ(CellText(*row, fieldid::kFolder), CString(u"Friends"));
    EXPECT_EQ(row->m_kind, itemkind::kContact);
    EXPECT_EQ(row->m_flags, 0x1000000u);
}

TEST_F(ContactVisualItems, CardsCarryTheWorkPhoneAndTheWorkEmailAsTheStoredCardsDo)
{
    // The mobile phone and the primary address come first; the card still shows the work ones, as a
    // card read from the database does, or a saved contact's card would change at the next start.
    TestTable table(true, {});
    table.largeCards = true;
    m_contact.SetPictureColor(0x00ABCDEF);
    m_contact.GetCategories().Add(3);
    CVisualItemRequest request;
    request.table = &table;
    CBaseVisualItem* item = nullptr;
    ASSERT_TRUE(CreateContactVisualItem(m_contact, &item, request));
    auto card = visualtest::Take<CCardVisualItem>(item);
    EXPECT_EQ(CellIds(*card), (std::vector<UINT>{fieldid::kFileAs, fieldid::kFullName, fieldid::kCompany, fieldid::kJobTitle,
                                                  fieldid::kWorkPhone, fieldid::kWorkEmail, fieldid::kCategories}));
    // The list of ids above has already shown that both cells exist, so these two lines check that
    // they are empty rather than missing.
    EXPECT_EQ(CellText(*card, fieldid::kWorkPhone), CString()) << "no work phone";
    EXPECT_EQ(CellText(*card, fieldid::kWorkEmail), CString()) << "no work e-mail";
    // The work phone is added behind the mobile and the pager, so the card has to find it by its
    // id, not by taking the first entry.
    m_contact.GetPhones().Add(new CNamedTextField(fieldid::kWorkPhone, u"555-2"));
    m_contact.GetEmails().Add(new CNamedTextField(fieldid::kWorkEmail, u"smith@acme.test"));
    // The first card already belongs to the unique_ptr, so the raw pointer can be reused;
    // assigning the new card below frees the old one.
    ASSERT_TRUE(CreateContactVisualItem(m_contact, &item, request));
    card = visualtest::Take<CCardVisualItem>(item);
    EXPECT_EQ(CellText(*card, fieldid::kWorkPhone), CString(u"555-2"));
    EXPECT_EQ(CellText(*card, fieldid::kWorkEmail), CString(u"smith@acme.test"));
    EXPECT_EQ(card->m_categories.GetSize(), 1);
    EXPECT_EQ(card->m_pictureColor, 0x00ABCDEFu);
    EXPECT_EQ(card->GetThumbnail(), nullptr);
}

// The side grows with the resolution: 38 at 96 dpi becomes 38 * 144 / 96 = 57 at 144 dpi. The
// picture is 200 x 100, so equal width and height also show that the thumbnail does not keep its
// proportions.
TEST(ContactCards, CardThumbnailFillsItsSquareAtTheScreenResolution)
{
    const struct {
        bool large;
        int dpi;
        int side;
    } cases[] = {{true, 96, 52}, {false, 96, 38}, {true, 192, 104}, {false, 144, 57}};
    CContactObj contact;
    ASSERT_TRUE(contact.SetPicture(Gradient(200, 100)));
    for (const auto& c : cases) {
        auto card = Card(contact, c.large, c.dpi);
        ASSERT_NE(card->GetThumbnail(), nullptr) << c.dpi;
        EXPECT_EQ(card->GetThumbnail()->GetWidth(), c.side) << c.dpi;
        EXPECT_EQ(card->GetThumbnail()->GetHeight(), c.side) << c.dpi;
    }
}

TEST(ContactCards, ADamagedBlobGivesACardWithoutPicture)
{
    CContactObj contact;
    ASSERT_TRUE(contact.SetPicture(Gradient(60, 60)));
    std::vector<BYTE> blob(contact.GetPictureData(), contact.GetPictureData() + contact.GetPictureSize());

    std::vector<BYTE> overlong = blob;
    overlong[8] = 0xFF; // the length claims more bytes than the blob holds
    overlong[9] = 0xFF;
    // Keeps 8 bytes, so the blob ends just where the length begins.
    std::vector<BYTE> truncated(blob.begin(), blob.begin() + 8);
    std::vector<BYTE> garbage = blob;
    // The first 12 bytes stay intact, so here the picture data is unreadable rather than the start
    // of the blob.
    std::fill(garbage.begin() + 12, garbage.end(), BYTE(0x55));
    for (const auto& bytes : {overlong, truncated, garbage}) {
        contact.SetPictureBytes(bytes.data(), bytes.size());
        CRasterImage image;
        EXPECT_FALSE(contact.GetPictureImage(image));
        // Card expects the factory to succeed, so an unreadable picture may cost the thumbnail but
        // not the card.
        auto card = Card(contact, true, 96);
        EXPECT_EQ(card->GetThumbnail(), nullptr);
    }
}

// A card's thumbnail is the middle of the picture, cut to the square before it is scaled: a long
// thin picture scaled first would need a huge picture in between (65535 x 2 into 52 x 52 would be
// 88 million pixels, beyond what a picture may have) only to be cut.
TEST(ContactPicture, CardThumbnailIsTheMiddleSquareOfEvenAVeryLongPicture)
{
    // A pixel taken from outside the middle square, or blended with one, would no longer equal
    // kMiddle exactly.
    constexpr RgbaPixel kMiddle{20, 160, 40, 255};
    constexpr RgbaPixel kOutside{200, 30, 30, 255};
    // The cases cover both orientations, a square that needs neither cut nor scaling, and 20 x 10,
    // whose middle square of 10 has to be enlarged to 52.
    const struct {
        int width, height;
    } cases[] = {{65535, 2}, {2, 65535}, {47879, 5}, {300, 100}, {100, 300}, {52, 52}, {20, 10}};
    for (const auto& c : cases) {
        // The square the thumbnail shows, centred as the card centres it, has its own colour.
        CRasterImage picture;
        ASSERT_TRUE(picture.Create(c.width, c.height, kOutside));
        const int side = std::min(c.width, c.height);
        // For 300 x 100 the square covers columns 100 to 199. An odd remainder rounds down, 65533
        // / 2 = 32766 for the widest case, and the card has to round the same way or a column of
        // the other colour gets in.
        const int left = (c.width - side) / 2, top = (c.height - side) / 2;
        for (int y = top; y < top + side; ++y)
            for (int x = left; x < left + side; ++x)
                picture.SetPixel(x, y, kMiddle);
        std::vector<BYTE> png;
        // PNG is lossless, so the exact colour comparison below holds after encoding and decoding.
        ASSERT_TRUE(picture.Encode(imageformat::kPng, png));
        const std::vector<BYTE> blob = PictureBlob(imageformat::kPng, png);
        CContactObj contact;
        contact.SetPictureBytes(blob.data(), blob.size());

        auto card = Card(contact, true, 96);
        const CRasterImage* thumbnail = card->GetThumbnail();
        ASSERT_NE(thumbnail, nullptr) << c.width << "x" << c.height;
        ASSERT_EQ(thumbnail->GetWidth(), 52) << c.width << "x" << c.height;
        ASSERT_EQ(thumbnail->GetHeight(), 52) << c.width << "x" << c.height;
        for (const RgbaPixel& p : thumbnail->Pixels())
            ASSERT_EQ(p, kMiddle) << c.width << "x" << c.height;
    }
}

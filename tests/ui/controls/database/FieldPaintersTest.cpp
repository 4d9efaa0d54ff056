// The read-only categories and folder fields over a real database's categories and folders: the one
// coloured category that takes the whole field or a square ("EWABC"), the names joined by the locale's
// separator, unknown categories that take no room, and a folder's path in its colours.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/paths/Profile.h"
#include "core/windowing/ColorShades.h"
#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemFlags.h"
#include "platform/base/LocaleData.h"
#include "platform/window/SystemColors.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "ui/controls/CEditCategoriesRO.h"
#include "ui/controls/CEditFolderRO.h"

using namespace themedtest;

namespace {

constexpr COLORREF kField = RGB(240, 240, 240), kFieldText = RGB(20, 20, 20);

class FieldPaintersTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        ApplyTheme(0xFFFFFF);
        const std::string path = m_dir.File("painters.fdb");
        dbtest::CopyCreatedDatabase(path);
        HRESULT last = 0;
        ASSERT_EQ(m_db.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last, FALSE),
                  0);
        m_red = Save(u"Red", categoryflag::kForEvents | categoryflag::kColor, RGB(200, 40, 40));
        m_plain = Save(u"Plain", categoryflag::kForEvents, RGB(0, 0, 0));
        m_green = Save(u"Green", categoryflag::kForEvents | categoryflag::kColor, RGB(40, 160, 40));
        ASSERT_EQ(m_db.LoadCategories(m_categories, u"DBA"), 0);
        ASSERT_TRUE(m_field.CreateEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_READONLY, RECT{10, 10, 310, 34}, &m_frame, 930));
        m_field.SetColors(kField, kFieldText);
    }
    void TearDown() override
    {
        platform::SetUserLocaleOverride("");
        ThemedControlsTest::TearDown();
    }
    UINT Save(const char16_t* name, DWORD flags, COLORREF background)
    {
        CCategoryObj category;
        category.SetName(name);
        category.m_flags = flags;
        category.m_background = background;
        category.m_text = RGB(255, 255, 255);
        EXPECT_EQ(m_db.SaveCategories(category, 0), 0);
        return category.m_uid;
    }
    void Show(std::vector<UINT> uids, int singleColor)
    {
        WriteProfileInt(u"Common", u"EWABC", singleColor);
        m_field.SetCategories(&m_categories, uids);
    }
    COLORREF At(int x) { return Pixel(m_field, x, 12); }

    testsupport::TempDir m_dir;
    CDbManager m_db;
    CCategoryMan m_categories;
    CEditCategoriesRO m_field;
    UINT m_red = 0, m_plain = 0, m_green = 0;
};

// "EWABC" 1: one coloured category fills the field; 0: one square of it, the rest the field's colour.
TEST_F(FieldPaintersTest, OneColouredCategoryFillsTheFieldOrShowsASquare)
{
    Show({m_red}, 1);
    EXPECT_EQ(m_field.GetWindowText(), CString(u"Red"));
    EXPECT_EQ(At(3), RGB(200, 40, 40));
    EXPECT_EQ(At(290), RGB(200, 40, 40));
    Show({m_red}, 0);
    EXPECT_EQ(At(2 + 3), RGB(200, 40, 40)) << "inside the square, 7 pixels wide at 96 DPI";
    EXPECT_EQ(At(290), kField);
    Show({m_plain}, 1);
    EXPECT_EQ(At(290), kField) << "a category without a colour keeps the field's";
}

// Squares left to right, a framed one for a category without a colour; unknown uids take no room.
TEST_F(FieldPaintersTest, SquaresSkipUnknownCategories)
{
    Show({m_red, 999999, m_plain, m_green}, 1);
    EXPECT_EQ(m_field.GetWindowText(), CString(u"Red, Plain, Green"));
    EXPECT_EQ(At(2 + 3), RGB(200, 40, 40));
    EXPECT_EQ(Pixel(m_field, 2 + 9 + 3, 12), kField) << "the framed square's inside";
    EXPECT_EQ(Pixel(m_field, 2 + 9, 12), GetSysColor(COLOR_GRAYTEXT)) << "its frame";
    EXPECT_EQ(At(2 + 18 + 3), RGB(40, 160, 40)) << "the third square right after the second";
    Show({}, 1);
    EXPECT_EQ(m_field.GetWindowText(), CString(u"No Category"));
    EXPECT_EQ(At(290), kField);
    Show({999999}, 1);
    EXPECT_EQ(m_field.GetWindowText(), CString(u"No Category"));
}

// The names are joined by the locale's list separator and a space.
TEST_F(FieldPaintersTest, NamesJoinByTheLocalesSeparator)
{
    const struct {
        const char* locale;
        const char16_t* text;
    } cases[] = {{"en_US", u"Red, Green"}, {"de_DE", u"Red; Green"}};
    for (const auto& c : cases) {
        platform::SetUserLocaleOverride(c.locale);
        Show({m_red, m_green}, 1);
        EXPECT_EQ(m_field.GetWindowText(), CString(c.text)) << c.locale;
    }
}

// A folder shows its path after a square of its own colour; one without colours no square; an unknown
// one nothing.
TEST_F(FieldPaintersTest, TheFolderFieldTakesTheFoldersColours)
{
    CDbTreeFolderElem coloured;
    coloured.m_kind = folderkind::kFolder;
    coloured.m_folderType = foldertype::kNotes;
    coloured.SetName(u"Ideen");
    ASSERT_EQ(m_db.CreateFolder(coloured, 0), 0);
    coloured.SetColors(RGB(255, 255, 255), RGB(30, 60, 150), RGB(20, 40, 100));
    ASSERT_EQ(m_db.SaveFolderUserSettings(coloured), 0);
    CDbTreeFolderElem plain;
    plain.m_kind = folderkind::kFolder;
    plain.m_folderType = foldertype::kNotes;
    plain.SetName(u"Plain");
    plain.SetColors(kNoColor, kNoColor, kNoColor); // a folder without colours of its own
    ASSERT_EQ(m_db.CreateFolder(plain, 0), 0);
    CDbTreeFolderStorage tree;
    ASSERT_EQ(m_db.LoadFolderTree(tree), 0);

    CEditFolderRO folder;
    ASSERT_TRUE(folder.CreateEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_READONLY, RECT{10, 50, 310, 74}, &m_frame, 931));
    folder.SetColors(kField, kFieldText);
    folder.SetFolder(&tree, coloured.m_uid);
    EXPECT_EQ(folder.GetFolderUid(), coloured.m_uid);
    EXPECT_EQ(folder.GetWindowText(), tree.FindByUid(coloured.m_uid)->GetDisplayPath());
    EXPECT_NE(folder.GetWindowText().Find(u"Ideen"), -1);
    // The folder's colour in a square before the path; the field keeps its own colours.
    EXPECT_EQ(Pixel(folder, 5, 3), RGB(30, 60, 150));
    EXPECT_EQ(Pixel(folder, 290, 12), kField);
    EXPECT_EQ(folder.GetDisplayText(), RGB(255, 255, 255));
    folder.SetFolder(&tree, plain.m_uid);
    EXPECT_EQ(Pixel(folder, 5, 3), kField);
    EXPECT_EQ(Pixel(folder, 290, 12), kField);
    EXPECT_EQ(folder.GetDisplayText(), kFieldText);
    folder.SetFolder(&tree, 987654);
    EXPECT_EQ(folder.GetFolderUid(), 0);
    EXPECT_TRUE(folder.GetWindowText().IsEmpty());
    EXPECT_EQ(Pixel(folder, 290, 12), kField);
}

} // namespace

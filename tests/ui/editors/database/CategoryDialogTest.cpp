// The category dialog on a real database: names cleaned and refused, a category without a kind kept
// open, a name another category holds refused with the uid back at 0 and a second OK inserting, the
// proposed colour moving on only when it was used, "none" clearing the colour flag, the sound file
// written to the user's profile section and its description with " < not found >"; its pictures in the
// white, the dark and the "Majorelle blue" theme at 96 and 144 DPI (build/look/editors/).
#include "ui/editors/CEditCategoryDlg.h"

#include "core/paths/Profile.h"
#include "framework/CFrameWnd.h"
#include "framework/DialogManager.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CCategoryMan.h"
#include "items/FolderColorPalette.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/framework/KeyScript.h"
#include "ui/common/CSoundSettings.h"
#include "ui/editors/IEditorHost.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "core/windowing/WindowHelpers.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

using CScriptedCategoryDlg = testsupport::CScriptedDialog<CEditCategoryDlg>;

// Lends the dialog the fixture's item manager. Update notices are dropped and no main window is
// offered, so the tests judge the dialog by its controls, message boxes, database and profile.
class CategoryHost : public IEditorHost {
public:
    explicit CategoryHost(CItemObjMan& manager) : m_manager(manager) {}
    CItemObjMan* GetItemManager() override { return &m_manager; }
    void UpdateObjects(CUpdateObjectsParams&) override {}
    HWND GetMainFrameWindow() override { return nullptr; }

private:
    // Borrowed, not owned: the session behind it has to outlive this host.
    CItemObjMan& m_manager;
};

// Members are built in declaration order, so the environment and the session exist before the host
// that borrows the manager, and they are destroyed after it.
struct CategoryDialogSession : ::testing::Test {
    CategoryDialogSession()
    {
        // The editor host is one shared setting. The one found here is kept so that the destructor
        // can put it back before m_host goes away.
        m_previousHost = SetEditorHost(&m_host);
        m_owner.m_bAutoDelete = FALSE; // a member of the test
        m_owner.Create(nullptr, u"Options", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600});
        // The index is reset before and after each test, so that a proposal used up in one does
        // not shift the colours of the next. The 4 written below is where the colour test starts
        // counting.
        ResetFolderColorIndexForTesting();
        WriteProfileInt(u"Common", u"FCI", 4);
    }
    ~CategoryDialogSession() override
    {
        m_owner.DestroyWindow();
        SetEditorHost(m_previousHost);
        ResetFolderColorIndexForTesting();
    }
    HWND Item(CEditCategoryDlg& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }
    // Replaces the whole text at once and sends no keystrokes, so separators such as tabs reach
    // the edit field as they stand.
    void Type(CEditCategoryDlg& dialog, const char16_t* name) { ::SetWindowTextW(Item(dialog, CEditCategoryDlg::kName), name); }
    // BM_SETCHECK changes the box without a BN_CLICKED notification, so a test that uses it relies
    // on the state of the boxes when OK is pressed.
    void Tick(CEditCategoryDlg& dialog, int id, bool on)
    {
        ::SendMessageW(Item(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    // SendMessage returns only after the command was handled, so a box the OK raises has already
    // been answered when this returns.
    static void Ok(CEditCategoryDlg& dialog) { ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0); }
    // The stored category of that name, read again from the database; null when there is none.
    const CCategoryObj* Stored(const CString& name)
    {
        // The reload makes the answer come from the database and not from what the dialog left in
        // memory. The pointer belongs to the manager's list, so the tests finish with one before
        // they ask for the next.
        EXPECT_EQ(manager.ReloadCategories(), 0);
        const int index = manager.GetCategoryMan().FindIndexByName(name);
        return index < 0 ? nullptr : manager.GetCategoryMan().GetAt(index);
    }
    CString BoxText(size_t i) const { return i < m_boxes.Boxes().size() ? m_boxes.Boxes()[i].text : CString(u"<none>"); }

    SessionEnvironment env;
    ItemManSession session{env};
    CItemObjMan& manager = session.item;
    CategoryHost m_host{manager};
    IEditorHost* m_previousHost = nullptr;
    CFrameWnd m_owner;
    CScriptedMessageBoxPresenter m_boxes;
    // Declared after the presenter it refers to, so it is destroyed first.
    CScopedMessageBoxPresenter m_scoped{m_boxes};
};

} // namespace

// Each comma, semicolon or tab becomes one space and only the outer spaces are cut. Inner spaces
// are not merged: in "Home, garden" the comma's space joins the one already there, which leaves
// two.
TEST(CategoryNames, SeparatorsBecomeSpacesAndOuterSpacesGo)
{
    const struct {
        const char16_t* typed;
        const char16_t* stored;
    } cases[] = {{u"Garden", u"Garden"},           {u"  Garden  ", u"Garden"},    {u"Home, garden", u"Home  garden"},
                 {u"a;b\tc", u"a b c"},             {u" ,; \t,", u""},             {u"", u""},
                 {u"Grüße ж", u"Grüße ж"}};
    for (const auto& c : cases)
        EXPECT_EQ(CEditCategoryDlg::CleanName(c.typed), CString(c.stored)) << CStringA(c.typed).GetString();
}

// The first row has a file but lacks 0x1000, so the defaults are named and the file is ignored.
// The pause appears only in the rows with 0x0010. A part that is zero is left out, and 1 takes the
// singular.
TEST(CategorySound, TheDescriptionFollowsTheRecord)
{
    // The texts are compared to the character. Two minutes and no seconds leave two spaces before
    // the bracket, while 45 seconds leave one, and the "not found" mark comes after the repeat
    // part. Both slashes and backslashes end the folder part of a path.
    const struct {
        WORD flags;
        BYTE minutes, seconds;
        const char16_t* file;
        const char16_t* text;
    } cases[] = {
        {0x0002, 0, 30, u"/sounds/bell.wav", u"Default sound options"},
        {0x1000, 0, 30, u"", u"No sound"},
        {0x1001, 0, 30, u"", u"Default Beep"},
        {0x1011, 2, 0, u"", u"Default Beep ( Repeat every 2 minutes  )"},
        {0x1011, 1, 1, u"", u"Default Beep ( Repeat every 1 minute 1 second )"},
        {0x1012, 0, 45, u"C:\\Media\\chimes.wav", u"chimes.wav ( Repeat every 45 seconds ) < not found >"},
        {0x1002, 0, 30, u"/nowhere/gong.wav", u"gong.wav < not found >"},
    };
    for (const auto& c : cases) {
        // A new record for each row, so no flag or file carries over. No window is needed, because
        // the description is made from the record alone.
        CCategoryObj category;
        category.m_soundFlags = c.flags;
        category.m_soundPauseMinutes = c.minutes;
        category.m_soundPauseSeconds = c.seconds;
        category.m_soundFile = c.file;
        EXPECT_EQ(CEditCategoryDlg::DescribeSound(category), CString(c.text)) << c.flags;
    }
}

// Each step ends by pressing OK, and the next step looks at what that OK did. The first two are
// refused, for the name and then for the kinds; the third closes the dialog.
TEST_F(CategoryDialogSession, EmptyNamesAndNoKindKeepTheDialogOpen)
{
    CCategoryObj category;
    // A uid of 0 opens the dialog for a new category. The record is passed by reference, so the
    // steps below can read what the dialog has written to it while it is still open.
    CScriptedCategoryDlg dialog(category, 0, nullptr, &m_owner);
    dialog.script
        .Check([&] {
            Type(dialog, u" ,;\t ");
            Ok(dialog);
        })
        .Check([&] {
            EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "an empty name is not stored";
            EXPECT_EQ(BoxText(0), CString(u"Please enter a category name."));
            EXPECT_EQ(::GetFocus(), Item(dialog, CEditCategoryDlg::kName));
            // The cleaned name is put back into the field: " ,;\t " turns into spaces only, and
            // trimming leaves nothing.
            CString shown;
            shown = dialog.GetDlgItem(CEditCategoryDlg::kName)->GetWindowText();
            EXPECT_EQ(shown, CString(u""));
            Type(dialog, u"Errands; weekly");
            // All four kinds are cleared, so the step does not depend on which ones a new category
            // starts with.
            for (int id : {CEditCategoryDlg::kContacts, CEditCategoryDlg::kEvents, CEditCategoryDlg::kNotes,
                           CEditCategoryDlg::kTasks})
                Tick(dialog, id, false);
            Ok(dialog);
        })
        .Check([&] {
            EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "a category for no kind is not stored";
            EXPECT_EQ(BoxText(1), CString(u"Please make the category available for at least one item type."));
            // The name is cleaned and copied to the record before the kinds are refused. "Errands;
            // weekly" has two spaces here, one from the semicolon and one that was typed.
            EXPECT_EQ(category.m_name, CString(u"Errands  weekly")) << "the record keeps the name";
            // The mask keeps the bits of the four kinds and leaves out others, such as the colour
            // flag.
            EXPECT_EQ(category.m_flags & 0xF000u, 0u);
            Tick(dialog, CEditCategoryDlg::kNotes, true);
            Ok(dialog);
        });
    // The two expected boxes are numbers 0 and 1, so text number 2 explains a failure if the last
    // OK was refused as well.
    ASSERT_EQ(dialog.DoModal(), IDOK) << CStringA(BoxText(2)).GetString();
    const CCategoryObj* stored = Stored(u"Errands  weekly");
    ASSERT_NE(stored, nullptr) << "commas and semicolons are stored as spaces";
    EXPECT_EQ(stored->m_flags & 0xF000u, categoryflag::kForNotes) << "only the kind ticked";
    EXPECT_EQ(category.m_uid, stored->m_uid);
    EXPECT_NE(category.m_uid, 0u);
}

// The first dialog stores "Garden". The second is refused under the same name, then renamed in the
// same window and stored as a category of its own.
TEST_F(CategoryDialogSession, ATakenNameIsRefusedAndTheSecondOkInsertsAgain)
{
    CCategoryObj first;
    first.m_name = u"Garden";
    first.m_flags = categoryflag::kForEvents;
    {
        CScriptedCategoryDlg dialog(first, 0, nullptr, &m_owner);
        dialog.script.Check([&] { Ok(dialog); });
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    CCategoryObj second;
    second.m_name = u"Garden";
    second.m_flags = categoryflag::kForTasks;
    CScriptedCategoryDlg dialog(second, 0, nullptr, &m_owner);
    dialog.script
        .Check([&] { Ok(dialog); })
        .Check([&] {
            EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
            EXPECT_EQ(BoxText(0), CString(u"Another category with this name already exists. Enter a different name."));
            // A uid of 0 marks a category that is not stored yet. It has to be 0 again after the
            // refusal for the next OK to insert the category and not take it for an existing one.
            EXPECT_EQ(second.m_uid, 0u) << "a refused new category keeps no uid";
            EXPECT_EQ(::GetFocus(), Item(dialog, CEditCategoryDlg::kName));
            Type(dialog, u"Garden tools");
            Ok(dialog);
        });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const CCategoryObj* stored = Stored(u"Garden tools");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_uid, second.m_uid);
    EXPECT_NE(second.m_uid, first.m_uid);
    ASSERT_NE(Stored(u"Garden"), nullptr);
    // Had the refused save overwritten the row of the same name, the kind here would be tasks.
    EXPECT_EQ(Stored(u"Garden")->m_flags & 0xF000u, categoryflag::kForEvents) << "the first is untouched";
}

// The rows share one index, so their order matters. It starts at 4, the first used proposal moves
// it to 5, another colour and "None" leave it there, and the last row moves it to 6.
TEST_F(CategoryDialogSession, TheProposedColourMovesOnOnlyWhenItWasUsed)
{
    const struct {
        const char16_t* name;
        bool other;    // another colour chosen
        bool none;     // "None" chosen
        int indexAfter;
    } cases[] = {{u"Proposed", false, false, 5}, {u"Another", true, false, 5}, {u"Plain", false, true, 5},
                 {u"Next", false, false, 6}};
    for (const auto& c : cases) {
        CCategoryObj category;
        category.m_name = c.name;
        category.m_flags = categoryflag::kForEvents;
        COLORREF offered = 0, offeredText = 0;
        // Read before the dialog runs, because an OK that uses the proposal moves the index on and
        // the same call would then give the next colour.
        ASSERT_TRUE(GetColorPaletteEntry(GetFolderColorIndex(), offered, offeredText));
        CScriptedCategoryDlg dialog(category, 0, nullptr, &m_owner);
        dialog.script.Check([&] {
            EXPECT_EQ(dialog.ColorBox().GetBackgroundColor(), offered) << "a new category is offered the proposal";
            if (c.other)
                dialog.ColorBox().SetFolderColors(RGB(1, 2, 3), RGB(250, 250, 250));
            // 0xFFFFFFFF in both places means no colour. It cannot be mistaken for white, which is
            // 0x00FFFFFF.
            if (c.none)
                dialog.ColorBox().SetFolderColors(0xFFFFFFFF, 0xFFFFFFFF);
            Ok(dialog);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << CStringA(c.name).GetString();
        EXPECT_EQ(GetFolderColorIndex(), c.indexAfter) << CStringA(c.name).GetString();
        // The index must reach the profile as well as memory. The default of -1 shows up a missing
        // entry.
        EXPECT_EQ(int(GetProfileInt(u"Common", u"FCI", -1)), c.indexAfter);
        const CCategoryObj* stored = Stored(c.name);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ((stored->m_flags & categoryflag::kColor) != 0, !c.none) << CStringA(c.name).GetString();
        // Only an accepted proposal has to be stored with the offered background.
        if (!c.none && !c.other) {
            EXPECT_EQ(stored->m_background, offered);
        }
    }
}

// The category is stored first without a colour, then opened again under its uid, given a sound
// and saved a second time.
TEST_F(CategoryDialogSession, AStoredCategoryShowsItsColoursAndItsSoundFileGoesToTheProfile)
{
    CCategoryObj category;
    category.m_name = u"Birthdays";
    category.m_flags = categoryflag::kForContacts | categoryflag::kShowDefault;
    {
        CScriptedCategoryDlg dialog(category, 0, nullptr, &m_owner);
        dialog.script.Check([&] {
            dialog.ColorBox().SetFolderColors(0xFFFFFFFF, 0xFFFFFFFF);
            Ok(dialog);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    // Opened again: no colour shows as none; the sound dialog gives it a file of its own.
    CEditCategoryDlg::SetSoundDialogRunner([](CSoundSettings& sound, HWND) -> INT_PTR {
        sound.m_flags = soundflag::kOwnSetting | soundflag::kFile;
        sound.m_file = u"/nowhere/fanfare.wav";
        return IDOK;
    });
    CScriptedCategoryDlg dialog(category, category.m_uid, nullptr, &m_owner);
    dialog.script.Check([&] {
        EXPECT_EQ(dialog.ColorBox().GetBackgroundColor(), 0xFFFFFFFFu);
        // The record's kShowDefault flag is what ticks this box.
        EXPECT_EQ(::IsDlgButtonChecked(dialog.m_hWnd, CEditCategoryDlg::kShowInNavigator), UINT(BST_CHECKED));
        CString sound;
        sound = dialog.GetDlgItem(CEditCategoryDlg::kSoundText)->GetWindowText();
        EXPECT_EQ(sound, CString(u"Default sound options"));
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CEditCategoryDlg::kSoundButton, BN_CLICKED), 0);
        // The description changes as soon as the sound dialog returns IDOK, before the category
        // itself is saved.
        sound = dialog.GetDlgItem(CEditCategoryDlg::kSoundText)->GetWindowText();
        EXPECT_EQ(sound, CString(u"fanfare.wav < not found >"));
        Ok(dialog);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CEditCategoryDlg::SetSoundDialogRunner(nullptr);
    // The profile has one section for each user, and the category's name is the key within it.
    const CString section = u"Sound\\" + manager.GetDbManager().GetUserName();
    EXPECT_EQ(GetProfileString(section.GetString(), u"Birthdays", u""), CString(u"/nowhere/fanfare.wav"));
    const CCategoryObj* stored = Stored(u"Birthdays");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_soundFlags, WORD(soundflag::kOwnSetting | soundflag::kFile));
    EXPECT_EQ(stored->m_soundFile, CString(u"/nowhere/fanfare.wav")) << "the load takes the file from the profile";
}

// The category is stored once, then the dialog is built anew for each of the six pairs of theme
// and resolution and drawn to a picture named after both.
TEST_F(CategoryDialogSession, TheDialogsPicturesInThreeThemesAt96And144Dpi)
{
    CVLMFCVisualManagerFlat look;
    CCategoryObj category;
    category.m_name = u"Geburtstage der Familie";
    category.m_flags = categoryflag::kForContacts | categoryflag::kForEvents | categoryflag::kShowDefault;
    {
        CScriptedCategoryDlg dialog(category, 0, nullptr, &m_owner);
        dialog.script.Check([&] {
            dialog.ColorBox().SetFolderColors(RGB(121, 85, 72), RGB(255, 255, 255));
            Ok(dialog);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    // Set on the record in memory after the store, so that the pictures show a long sound
    // description with a repeat time.
    category.m_soundFlags = soundflag::kOwnSetting | soundflag::kFile | soundflag::kRepeat;
    category.m_soundPauseMinutes = 2;
    category.m_soundFile = u"/usr/share/sounds/birthday-chime.oga";
    // A COLORREF holds blue, green and red from the high byte down, so 0x00C1474E is red 78, green
    // 71, blue 193.
    for (const auto& theme : {std::pair<const char*, COLORREF>{"white", 0xFFFFFF}, {"dark", 0}, {"custom", 0x00C1474E}}) {
        // The theme colour has to be in the profile before the manager is told to update its
        // colours.
        WriteProfileInt(u"Colors", u"B", int(theme.second));
        look.OnUpdateSystemColors();
        for (int dpi : {96, 144}) {
            // Set before the dialog is created, so that it is laid out at this resolution from the
            // start.
            SetScreenDpi(dpi, dpi);
            CEditCategoryDlg dialog(category, category.m_uid, nullptr, &m_owner);
            // Created without a modal loop, so the test can draw it straight away and has to
            // destroy it itself before the next round.
            ASSERT_TRUE(dialog.Create(CEditCategoryDlg::kTemplateId, &m_owner));
            dialog.ShowWindow(SW_SHOW);
            const std::string name = std::string("category-dialog-") + theme.first + "-" + std::to_string(dpi) + ".png";
            EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, testsupport::LookPath("editors/" + name))) << name;
            // Under a colour theme the fields' frames are their own: the band inside the line has the
            // field's background (the white theme keeps the window colour there).
            if (theme.second != 0xFFFFFF)
                for (int field : {CEditCategoryDlg::kName, CEditCategoryDlg::kSoundText}) {
                    // x = -1 lies one pixel to the left of the field's own area, within its frame.
                    // The check against white below is needed too, because a white band beside a
                    // white field would pass as equal.
                    const COLORREF band = testsupport::WindowPixel(Item(dialog, field), POINT{-1, 0});
                    EXPECT_EQ(band, testsupport::WindowPixel(Item(dialog, field), POINT{0, 0})) << name << " " << field;
                    EXPECT_NE(band, RGB(255, 255, 255)) << name << " " << field;
                }
            // The colour box is framed in the theme's colours too (it was white).
            if (theme.second != 0xFFFFFF)
                for (int x = 0; x < 3; ++x)
                    EXPECT_NE(testsupport::WindowPixel(Item(dialog, CEditCategoryDlg::kColor), POINT{x, 8}),
                              RGB(255, 255, 255)) << name << " " << x;
            dialog.DestroyWindow();
        }
    }
    // The resolution is a global setting, so it goes back to 96 for the tests that follow.
    SetScreenDpi(96, 96);
}

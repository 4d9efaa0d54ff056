// The preview pane in the main window of the mainframe tests: the details dialog chosen by the item's
// kind and the pane's side, rebuilt only when that changes, emptied without an item; the version check
// the views use; the stored sizes and sides of the search and reminder windows' panes. Pictures of the
// pane beside the view at 96 and 144 DPI in the white, dark and "Majorelle blue" themes.
#include "ui/navigation/NavigationTestSupport.h"
#include "ui/navigation/SectionsBarFixture.h"

#include "core/paths/Profile.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "richtext/RichTextConversion.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/MainCommands.h"
#include "ui/navigation/CDetailsBar.h"
#include "ui/navigation/CPlainDetailsDlgBar.h"

#include <string>

using namespace navigationtest;

namespace {

// Replaces only the details bar, so the main window gets the real pane while its other parts come
// from CNavigationParts.
class CDetailsParts : public CNavigationParts {
public:
    std::unique_ptr<IDetailsBar> CreateDetailsBar(IMainFrame&) override { return std::make_unique<CDetailsBar>(); }
};

// The end is worked out from the start: 9:00 with 2 hours gives 11:00.
void SetWhen(CEventObj& event, const COleDateTime& start, int hours)
{
    event.SetStartEnd(FALSE, start, start + COleDateTimeSpan(0, hours, 0, 0));
}

class DetailsBarTest : public mainframetest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Registered before any window opens, because the window asks these parts for its bars
        // while it is being built.
        SetMainWindowParts(&m_parts);
    }
    void TearDown() override
    {
        // The base class cleans up while the parts are still registered. The pointer is cleared
        // afterwards, as m_parts ends with the fixture.
        MainWindowTest::TearDown();
        SetMainWindowParts(nullptr);
    }
    // DPI and base colour are set before Open, so the window is built with them. The reference
    // returned is valid only as long as that window.
    CDetailsBar& OpenWithPane(COLORREF base, int dpi)
    {
        SetScreenDpi(dpi, dpi);
        WriteProfileInt(u"Colors", u"B", int(base));
        m_manager.OnUpdateSystemColors();
        Open();
        m_window->ActivateSection(section::kContacts, TRUE, nullptr);
        Pump();
        // A cast to a reference throws if the window was given another kind of bar, so a wrong
        // factory cannot go unnoticed.
        auto& details = dynamic_cast<CDetailsBar&>(*m_window->GetDetailsBar());
        // Sent only when the pane is hidden, so the caller gets a visible pane whichever state it
        // opened in.
        if (!details.GetPane()->IsWindowVisible())
            Command(cmd::kPreviewPane);
        Pump();
        return details;
    }
    // Needs an item to have been shown first, since the dialog pointer is dereferenced without a
    // check.
    CPlainDetailsDlgBar& Dialog(CDetailsBar& details) { return dynamic_cast<CPlainDetailsDlgBar&>(*details.GetDialog()); }

    CDetailsParts m_parts;
};

} // namespace

// The template number depends on both kind and side: an event gives 30808 at the right and 277 at
// the bottom.
TEST_F(DetailsBarTest, TheDialogFollowsKindAndSideAndASecondItemOfTheKindOnlyRefillsIt)
{
    CDetailsBar& details = OpenWithPane(0xFFFFFF, 96);
    ASSERT_TRUE(details.GetPane()->IsWindowVisible());
    CEventObj review(501);
    review.SetName(u"Quarterly review");
    SetWhen(review, COleDateTime(2031, 5, 6, 9, 0, 0), 2);
    review.SetLocation(u"Room 4.12");
    details.ShowItemDetails(&review);
    EXPECT_EQ(details.GetDialogTemplate(), 30808u);
    // Kept to compare addresses: the same pointer after the second event shows that the dialog was
    // refilled and not rebuilt.
    CDetailsBaseDlgBar* first = details.GetDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(first->GetDlgCtrlID(), int(CDetailsBaseDlgBar::kDialogId));
    EXPECT_EQ(Dialog(details).GetSubject(), CString(u"Quarterly review"));

    CEventObj lunch(502);
    lunch.SetName(u"Lunch");
    details.ShowItemDetails(&lunch);
    EXPECT_EQ(details.GetDialog(), first) << "a second event keeps the dialog";
    EXPECT_EQ(Dialog(details).GetSubject(), CString(u"Lunch"));

    CTaskObj task(503);
    task.SetName(u"File the report");
    // A task needs another template, so the dialog may be replaced here and the pointer in "first"
    // is not used again.
    details.ShowItemDetails(&task);
    EXPECT_EQ(details.GetDialogTemplate(), 30809u);

    details.SetDockSide(previewside::kBottom);
    // The same event as at the start, so the change from 30808 to 277 can only come from the new
    // side.
    details.ShowItemDetails(&review);
    EXPECT_EQ(details.GetDialogTemplate(), 277u);
    CContactObj contact(504);
    details.ShowItemDetails(&contact);
    EXPECT_EQ(details.GetDialogTemplate(), 30955u);

    details.ShowItemDetails(nullptr);
    EXPECT_FALSE(details.IsShowing());
    // Without an item the dialog is hidden but still exists, so GetDialog may be used here.
    EXPECT_FALSE(details.GetDialog()->IsWindowVisible());
}

// A match needs the item's version, the occurrence's date and the flag to agree; each is changed
// alone.
TEST_F(DetailsBarTest, ShowingTellsTheSameVersionAndOccurrenceApart)
{
    CDetailsBar& details = OpenWithPane(0xFFFFFF, 96);
    CEventObj event(601);
    FILETIME stamp{100, 1};
    event.SetModified(stamp);
    const COleDateTime day(2031, 5, 7, 9, 0, 0);
    details.ShowItemDetails(&event, day, TRUE);
    EXPECT_TRUE(details.IsShowing(event, day, TRUE));
    EXPECT_FALSE(details.IsShowing(event, day + COleDateTimeSpan(1, 0, 0, 0), TRUE));
    EXPECT_FALSE(details.IsShowing(event, day, FALSE));
    // The pane was given this very object. It must therefore compare with the time stamp noted
    // when the item was shown, because reading the stamp back through the object would always find
    // it equal.
    event.SetModified(FILETIME{200, 1});
    EXPECT_FALSE(details.IsShowing(event, day, TRUE)) << "a newer version";
}

TEST_F(DetailsBarTest, OtherFramesKeepTheirListsMinimumAndTheReminderPaneSitsBelow)
{
    // "sizes" packs the height into the high word and the width into the low word: (300 << 16) |
    // 900 is 900 wide and 300 high. 100 by 100 is raised to the minimum of 671 by 244, and so is
    // 0.
    const struct { int frame; int sizes; int right; int side; int width; int height; } cases[] = {
        {detailsframe::kSearch, (100 << 16) | 100, 1, previewside::kRight, 671, 244},
        {detailsframe::kSearch, (300 << 16) | 900, 0, previewside::kBottom, 900, 300},
        {detailsframe::kReminders, 0, 1, previewside::kBottom, 671, 244},
    };
    for (const auto& c : cases) {
        // All cases store under the same section, so the reminder pane's place at the bottom,
        // despite "DBL" being 1, comes from the frame kind alone.
        WriteProfileInt(u"Search", u"PCS", c.sizes);
        WriteProfileInt(u"Search", u"DBL", c.right);
        WriteProfileInt(u"Search", u"DB", 1);
        CDetailsBar details(c.frame);
        details.LoadState(u"Search");
        EXPECT_EQ(details.GetDockSide(), c.side) << c.frame;
        EXPECT_EQ(details.GetCanvasWidth(), c.width) << c.frame;
        EXPECT_EQ(details.GetCanvasHeight(), c.height) << c.frame;
        EXPECT_TRUE(details.GetShownOnLoad());
    }
    EXPECT_EQ(CDetailsBar::TemplateFor(4, FALSE, detailsframe::kReminders), 30828u);
    EXPECT_EQ(CDetailsBar::TemplateFor(5, TRUE, detailsframe::kMain), 30919u);
    // Kind 7 has no details dialog, which is answered with 0.
    EXPECT_EQ(CDetailsBar::TemplateFor(7, TRUE, detailsframe::kMain), 0u);
}

// Only the writing of each picture is checked; how it looks is left to the eye.
TEST_F(DetailsBarTest, PicturesOfThePreviewInEveryThemeAt96And144Dpi)
{
    for (const auto& theme : kLookThemes)
        for (int dpi : {96, 144}) {
            CDetailsBar& details = OpenWithPane(theme.base, dpi);
            CEventObj event(701);
            // The name, place and notes contain letters outside ASCII, so the pictures also show
            // whether these survive, in the notes by way of RTF.
            event.SetName(u"Design review with the Kraków team");
            SetWhen(event, COleDateTime(2031, 5, 6, 14, 30, 0), 2);
            event.SetLocation(u"Conference room Ørsted, 3rd floor");
            CStringA rtf;
            PlainTextToRtf(CStringW(u"Agenda:\r\n1. Status of the release\r\n2. Open questions from QA\r\n"
                                    u"Bring the printed mock-ups; the projector in Ørsted is still broken."),
                           rtf);
            event.SetNotesRtf(rtf);
            details.ShowItemDetails(&event);
            ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            const std::string name = std::string("navigation/folders-preview-right-") + theme.name + "-" +
                                     std::to_string(dpi) + ".png";
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_window->GetSafeHwnd(), testsupport::LookPath(name)));
            // The window is destroyed and released in each round, so the next one is built anew
            // with its own theme and DPI. The "details" reference must not be used after this.
            m_window->DestroyWindow();
            m_window.reset();
        }
    // The screen DPI is not tied to the window and would otherwise stay at 144 for later tests.
    SetScreenDpi(96, 96);
}

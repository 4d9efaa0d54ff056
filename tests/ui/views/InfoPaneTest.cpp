// The header bar above the view without a database: what each view kind shows and searches, where
// the caption, the search area and its box go as the bar narrows, the keys of the search box (what
// it posts to the main window), the search mode's caption and a day's date fitted to the room.
#include "ui/tables/TableTestHost.h"

#include "core/dates/DateTimeTexts.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/views/CInfoPaneWnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A bar in a host window 1700 pixels wide, so every width the tests use, up to 1600, fits. The bar
// posts its requests to the host window and no message loop runs here, so they wait in the queue
// until Drain collects them. A test presses a key with Press and then compares what Drain returns.
class InfoPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bar.Create(m_host.Wnd()));
        Resize(900);
        ::ShowWindow(m_bar.m_hWnd, SW_SHOW);
        // Drops whatever creation, sizing and showing may have posted, so the first Drain in a
        // test sees the test's own requests.
        Drain();
    }
    void Resize(int width) { ::MoveWindow(m_bar.m_hWnd, 0, 0, width, CInfoPaneWnd::FixedHeight(), TRUE); }
    // The requests the bar posted to the main window (its top-level window) since the last call.
    std::vector<WPARAM> Drain()
    {
        std::vector<WPARAM> requests;
        MSG msg{};
        // The filter takes WM_APP alone and leaves other messages, such as the WM_CHAR that
        // TranslateMessage posts, in the queue. Without PM_REMOVE the same message would be found
        // again and the loop would not end.
        while (::PeekMessageW(&msg, m_host.Hwnd(), WM_APP, WM_APP, PM_REMOVE))
            requests.push_back(msg.wParam);
        return requests;
    }
    // Sends a key the way the message loop does: the windows from the box up to the host may take
    // it before translation, and it is dispatched when none of them did. A bare SendMessage would
    // bypass that first chance.
    void Press(WORD key)
    {
        HWND box = m_bar.GetSearchBox().m_hWnd;
        ::SetFocus(box);
        MSG down{box, WM_KEYDOWN, key, 0, 0, {0, 0}};
        if (!CWnd::WalkPreTranslateTree(m_host.Hwnd(), &down)) {
            ::TranslateMessage(&down);
            ::DispatchMessageW(&down);
        }
    }

    // Declared before the bar, so it is built first and destroyed last, as the parent of the bar's
    // window must be.
    tabletest::CTableHost m_host{0, 0, 1700, 200};
    CInfoPaneWnd m_bar;
};

} // namespace

TEST_F(InfoPane, EachViewKindHasItsPromptButtonsAndSearchCategory)
{
    struct Case {
        int kind;
        const char16_t* prompt;
        bool buttons;
        UINT category;
    };
    // Kind 11 shares prompt and category with 1, 4 and 15 but has no step buttons, so the buttons
    // cannot be derived from the category. Kinds 0 and 16 have nothing to search: empty prompt,
    // category 0.
    const Case cases[] = {
        {1, u"Search Events (Ctrl+F)", true, 35183},   {4, u"Search Events (Ctrl+F)", true, 35183},
        {15, u"Search Events (Ctrl+F)", true, 35183},  {11, u"Search Events (Ctrl+F)", false, 35183},
        {5, u"Search Contacts (Ctrl+F)", false, 35184}, {10, u"Search Contacts (Ctrl+F)", false, 35184},
        {8, u"Search Notes (Ctrl+F)", false, 35185},   {12, u"Search Notes (Ctrl+F)", false, 35185},
        {13, u"Search Tasks (Ctrl+F)", false, 35186},  {14, u"Search Deleted Items (Ctrl+F)", false, 35187},
        {0, u"", false, 0},                            {16, u"", false, 0},
    };
    for (const Case& c : cases) {
        m_bar.SetViewKind(c.kind);
        EXPECT_EQ(m_bar.GetSearchBox().GetCueText(), CString(c.prompt)) << c.kind;
        EXPECT_EQ(m_bar.HasStepButtons() != FALSE, c.buttons) << c.kind;
        EXPECT_EQ(CInfoPaneWnd::SearchCategory(c.kind), c.category) << c.kind;
        // The caption starts 6 pixels right of the buttons, or of the left edge.
        const int buttonsRight = c.buttons ? m_bar.GetStepButtonRect(CInfoPaneWnd::kNextCommand).right : 0;
        EXPECT_EQ(m_bar.GetCaptionRect().left, buttonsRight + 6) << c.kind;
    }
    // Kind 3 is not in the table; it stands for the kinds with buttons, the first of which begins
    // 3 pixels from the left edge.
    m_bar.SetViewKind(3);
    EXPECT_EQ(m_bar.GetStepButtonRect(CInfoPaneWnd::kPreviousCommand).left, 3);
}

TEST_F(InfoPane, TheSearchAreaKeepsItsWidthUntilHalfTheBarIsLess)
{
    m_bar.SetViewKind(3);
    Resize(1600);
    const CRect wide = m_bar.GetSearchAreaRect();
    Resize(1200);
    const CRect wideToo = m_bar.GetSearchAreaRect();
    EXPECT_EQ(wide.right, 1600);
    EXPECT_EQ(wide.Width(), wideToo.Width()) << "made for the widest prompt";
    EXPECT_GT(wide.Width(), 48);
    // At these widths half the bar is the smaller value. For 300 the area is (300 - 6) / 2 = 147
    // wide and the box, 7 pixels in on both sides, 133; for 240 they are 117 and 103. The caption
    // ends 3 pixels before the area.
    for (int width : {300, 240}) {
        Resize(width);
        const CRect area = m_bar.GetSearchAreaRect();
        EXPECT_EQ(area.Width(), (width - 6) / 2) << width;
        const CRect box = m_bar.GetSearchBoxRect();
        EXPECT_EQ(box.left, area.left + 7);
        EXPECT_EQ(box.right, area.right - 7);
        EXPECT_EQ(m_bar.GetCaptionRect().right, area.left - 3);
    }
}

TEST_F(InfoPane, EnterSearchesTypedTextOnlyAndEscEndsTheSearchAndEmptiesTheBox)
{
    m_bar.SetViewKind(5);
    Press(VK_RETURN);
    EXPECT_TRUE(Drain().empty()) << "an empty box starts nothing";

    m_bar.SetSearchText(u"dentist");
    Press(VK_RETURN);
    EXPECT_EQ(Drain(), std::vector<WPARAM>{20});

    // The text "dentist" is still in the box, so it is the mode and not an empty box that keeps
    // Enter silent.
    m_bar.SetSearchMode(1);
    Press(VK_RETURN);
    EXPECT_TRUE(Drain().empty()) << "the search shown is not run again";

    Press(VK_ESCAPE);
    // Escape posts 21 and clears the text in the bar itself; no main window is there to answer the
    // request.
    EXPECT_EQ(Drain(), std::vector<WPARAM>{21});
    EXPECT_TRUE(m_bar.GetSearchText().IsEmpty());

    m_bar.SetSearchText(u"smith");
    m_bar.SetSearchPending();
    Press(VK_RETURN);
    EXPECT_EQ(Drain(), std::vector<WPARAM>{20}) << "criteria changed in the ribbon: state 2 searches";
}

TEST_F(InfoPane, SearchModeMarksTheCaptionAndLeavingItEmptiesTheBox)
{
    m_bar.SetUpForView(5, u"Contacts");
    EXPECT_EQ(m_bar.GetCaption(), CString(u"Contacts"));
    m_bar.SetSearchText(u"smith");
    m_bar.SetSearchMode(1);
    // The caller passes the plain name in search mode too; the bar adds the suffix. That is why
    // leaving the mode below restores "Contacts" without another SetCaption.
    m_bar.SetCaption(u"Contacts");
    EXPECT_EQ(m_bar.GetCaption(), CString(u"Contacts | Search Results"));
    EXPECT_EQ(m_bar.GetSearchText(), CString(u"smith"));
    m_bar.SetSearchMode(0);
    EXPECT_EQ(m_bar.GetCaption(), CString(u"Contacts"));
    EXPECT_TRUE(m_bar.GetSearchText().IsEmpty());
}

TEST_F(InfoPane, ADaysDateShortensToTheDayNumberAsTheBarNarrows)
{
    m_bar.SetViewKind(1);
    const COleDateTime day(2026, 9, 23, 0, 0, 0);
    Resize(1600);
    // A date outranks the text. The bar keeps fitting it on later size changes, so the loop below
    // only resizes.
    m_bar.SetCaption(u"ignored", &day);
    const CString full = m_bar.GetCaption();
    EXPECT_NE(full.Find(u"2026"), -1) << "the long date with its year: " << CStringA(full).GetString();
    EXPECT_EQ(full.Find(u"ignored"), -1);
    CString previous = full;
    int shorter = 0;
    // The caption may stay or shorten at each of these widths but must not grow again. Counting
    // the drops proves that there is a form between the full date and the bare "23", not one jump.
    for (int width = 1500; width >= 120; width -= 20) {
        Resize(width);
        const CString now = m_bar.GetCaption();
        EXPECT_LE(now.GetLength(), previous.GetLength()) << width;
        shorter += now.GetLength() < previous.GetLength() ? 1 : 0;
        previous = now;
    }
    EXPECT_GE(shorter, 2) << "several steps down";
    EXPECT_EQ(previous, CString(u"23"));
    m_bar.SetCaption(u"Tasks");
    EXPECT_EQ(m_bar.GetCaption(), CString(u"Tasks")) << "no date: the text";
}

// The notification area's reminder pop-up: its state line and icon, the order of its entries, its place
// next to the anchor, overdue rows in red, and its fonts after a change of the message font.
#include "ui/extensions/CToolTipCtrl2.h"

#include "core/paths/Profile.h"
#include "platform/window/Display.h"
#include "platform/window/SystemEvents.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using testsupport::CDrawingSheet;
using testsupport::TempHome;

namespace {

// Its public members are the application state that a test sets, even between two calls on the
// same pop-up. The colour maps stay empty in the tests here, so no entry gets colours of its own.
class CFakeHost : public IReminderPopupHost {
public:
    bool mainFrame = true, remindersOn = true, connected = true;
    std::vector<ReminderPopupItem> today;
    std::map<int, ReminderRowColors> categories;
    std::map<UINT, ReminderRowColors> folders;

    bool HasMainFrame() const override { return mainFrame; }
    bool AreRemindersOn() const override { return remindersOn; }
    bool IsConnected() const override { return connected; }
    std::vector<ReminderPopupItem> GetTodaysReminders() const override { return today; }
    bool GetCategoryColors(int category, ReminderRowColors& c) const override
    {
        auto it = categories.find(category);
        // The comma expression runs only when the category was found: it copies the colours and
        // yields true. Otherwise c is left as it was.
        return it != categories.end() && (c = it->second, true);
    }
    bool GetFolderColors(UINT folder, ReminderRowColors& c) const override
    {
        auto it = folders.find(folder);
        return it != folders.end() && (c = it->second, true);
    }
};

// A pop-up whose "system" message font the test sets.
class CTestPopup : public CToolTipCtrl2 {
public:
    using CToolTipCtrl2::CToolTipCtrl2;
    int points = 9;

protected:
    void ReadMessageFont(LOGFONTW& font) const override
    {
        CToolTipCtrl2::ReadMessageFont(font);
        // Points become pixels at a fixed 96 DPI, whatever the screen: 9 points give -12 and 12
        // points give -16. The minus sign asks for the character height without the internal
        // leading.
        font.lfHeight = -MulDiv(points, 96, 72);
    }
};

// The time is relative to the clock at the moment of the call, so a negative number of hours gives
// an overdue entry. Two calls with the same hours need not give equal times.
ReminderPopupItem Reminder(const void* key, int hoursFromNow, const char16_t* subject)
{
    ReminderPopupItem r;
    r.item = key;
    r.time = COleDateTime::GetCurrentTime() + COleDateTimeSpan(0, hoursFromNow, 0, 0);
    r.subject = subject;
    return r;
}

// Pixels of the colour (anti-aliased text: within 60 in every channel).
int CountPixels(const CDrawingSheet& sheet, int w, int h, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF p = sheet.Pixel(x, y);
            bool near = true;
            // The shifts pick red, green and blue in turn, and one channel too far off rules the
            // pixel out. Against 200, 0, 0 a pixel of 150, 40, 40 counts, while 139, 0, 0 misses
            // by 61.
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 60;
            n += near;
        }
    return n;
}

class ReminderPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_popup.Create());
        ASSERT_TRUE(m_anchor.CreateEx(WS_EX_TOOLWINDOW, nullptr, u"anchor", WS_POPUP | WS_VISIBLE,
                                      CRect(1700, 500, 1732, 532), nullptr, 0));
        m_popup.SetAnchorWindow(m_anchor.m_hWnd);
    }
    void TearDown() override
    {
        m_anchor.DestroyWindow();
        // The monitors set by a test are not part of the fixture, so they are taken back here for
        // the tests that follow.
        SetDisplayMonitors({});
    }
    // Paints the pop-up at its measured size and counts the pixels of the colour.
    int PaintedPixels(COLORREF colour)
    {
        // Exists only to supply a DC for measuring. The size is taken anew on each call, because
        // the host's state may have changed since the last.
        CDrawingSheet sheet(1, 1);
        const SIZE size = m_popup.Measure(sheet.Dc());
        CDrawingSheet painted(size.cx, size.cy);
        m_popup.Draw(painted.Dc(), RECT{0, 0, size.cx, size.cy});
        return CountPixels(painted, size.cx, size.cy, colour);
    }
    TempHome m_home;
    // Declared before the pop-up, which is constructed with a reference to it and must be
    // destroyed first.
    CFakeHost m_host;
    CTestPopup m_popup{m_host};
    CWnd m_anchor;
};

} // namespace

TEST_F(ReminderPopupTest, TheStateLineAndIconFollowTheApplicationsState)
{
    struct Case {
        const char* name;
        bool mainFrame, remindersOn, connected, withEntry;
        const char16_t* suffix;
        UINT icon;
    };
    // The text and the icon rank the states differently. In the text, reminders off beats not
    // connected, which beats an empty list; for the icon a lost connection beats all else. So the
    // last case reads "(disabled)" but has icon 354, while a missing main frame changes only the
    // icon.
    const Case cases[] = {
        {"on, connected, none", true, true, true, false, u" (none)", 128},
        {"on, connected, one", true, true, true, true, u"", 128},
        {"off", true, false, true, true, u" (disabled)", 160},
        {"no main frame, connected", false, true, true, false, u" (none)", 160},
        {"not connected", true, true, false, false, u" (not connected)", 354},
        {"off and not connected", true, false, false, false, u" (disabled)", 354},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.mainFrame = c.mainFrame;
        m_host.remindersOn = c.remindersOn;
        m_host.connected = c.connected;
        // One pop-up serves all the cases; without this the entry of an earlier case would still
        // be there when "(none)" is expected.
        m_popup.ClearEntries();
        if (c.withEntry)
            m_popup.AddReminder(Reminder(this, 2, u"Dentist"), FALSE);
        EXPECT_EQ(m_popup.GetStateText(), CString(u"Today's upcoming reminders:") + c.suffix);
        EXPECT_EQ(m_popup.GetHeaderIconId(), c.icon);
    }
}

TEST_F(ReminderPopupTest, WithRemindersOffNoEntryIsDrawnEvenIfSomeWereAdded)
{
    m_popup.AddReminder(Reminder(this, -3, u"Overdue call"), FALSE);
    ASSERT_EQ(m_popup.GetEntries().size(), 1u);
    EXPECT_TRUE(m_popup.GetEntries()[0].overdue);
    EXPECT_GT(PaintedPixels(CToolTipCtrl2::kOverdueColor), 20) << "an overdue row is red";
    // The entry stays in the list and only the drawing leaves it out. The count of zero covers the
    // whole sheet, header included.
    m_host.remindersOn = false;
    EXPECT_EQ(PaintedPixels(CToolTipCtrl2::kOverdueColor), 0);
}

TEST_F(ReminderPopupTest, EntriesAreOrderedByTimeAndEqualTimesKeepTheirOrder)
{
    // Only the addresses matter: they are four distinct keys.
    const int a = 0, b = 0, c = 0, d = 0;
    // second is a copy of first because a second call of Reminder would read the clock again and
    // might give a later time, and then the test would no longer check equal times.
    ReminderPopupItem first = Reminder(&a, 3, u"first at three"), second = first, early = Reminder(&c, 1, u"one"),
                      late = Reminder(&d, 5, u"five");
    second.item = &b;
    second.subject = u"second at three";
    // Handed over out of order, as 3, 5, 3 and 1 hours from now. Sorting must give 1, 3, 3, 5 with
    // the two at three hours in the order they have here.
    m_host.today = {first, late, second, early};
    m_popup.ShowReminders();
    ASSERT_EQ(m_popup.GetEntries().size(), 4u);
    EXPECT_EQ(m_popup.GetEntries()[0].item.subject, CString(u"one"));
    EXPECT_EQ(m_popup.GetEntries()[1].item.subject, CString(u"first at three"));
    EXPECT_EQ(m_popup.GetEntries()[2].item.subject, CString(u"second at three"));
    EXPECT_EQ(m_popup.GetEntries()[3].item.subject, CString(u"five"));
    EXPECT_TRUE(m_popup.IsWindowVisible());

    // While shown the list follows additions and removals; hiding empties it.
    m_popup.RemoveReminder(&b);
    EXPECT_EQ(m_popup.GetEntries().size(), 3u);
    m_popup.Hide();
    EXPECT_FALSE(m_popup.IsWindowVisible());
    EXPECT_TRUE(m_popup.GetEntries().empty());
    m_popup.AddReminder(first, TRUE);
    EXPECT_TRUE(m_popup.GetEntries().empty()) << "a hidden pop-up takes no additions";
    m_popup.RemoveReminder(&a);
    EXPECT_FALSE(m_popup.IsWindowVisible()) << "a removal while hidden does not bring it up";
}

TEST_F(ReminderPopupTest, AnAnchorAtTheBottomOfTheWorkAreaOpensItAbove)
{
    // The work area ends at 1040, 40 pixels above the monitor's bottom. The fixture's anchor ends
    // at 532, which leaves 508 pixels for the pop-up below it.
    SetDisplayMonitors({DisplayMonitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true}});
    m_host.today = {Reminder(this, 1, u"Standup")};
    m_popup.ShowReminders();
    CRect popup, anchor;
    m_popup.GetWindowRect(&popup);
    m_anchor.GetWindowRect(&anchor);
    EXPECT_GT(popup.top, anchor.bottom - 1) << "room below: below the anchor";
    m_popup.Hide();

    ::SetWindowPos(m_anchor.m_hWnd, nullptr, 1880, 1010, 32, 30, SWP_NOZORDER | SWP_NOACTIVATE);
    // The anchor now covers 1880 to 1912 across and 1010 to 1040 down, so no work area is left
    // below it, and only 40 pixels lie between its left edge and the monitor's right edge.
    m_popup.ShowReminders();
    m_popup.GetWindowRect(&popup);
    m_anchor.GetWindowRect(&anchor);
    EXPECT_LT(popup.bottom, anchor.top + 1) << "at the bottom: above the anchor";
    EXPECT_LE(popup.right, 1920) << "kept on the monitor";
}

TEST_F(ReminderPopupTest, AChangedMessageFontRebuildsTheFontsAnUnchangedOneKeepsThem)
{
    // The handle itself is compared: the same handle means that the font was not rebuilt.
    const HFONT before = m_popup.GetNormalFont();
    m_popup.SendMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    EXPECT_EQ(m_popup.GetNormalFont(), before);
    m_popup.points = 12;
    // The message font already differs at this point, so an unchanged handle shows that the kind
    // of setting was looked at, not just the font.
    m_popup.SendMessage(WM_SETTINGCHANGE, 0x1234, 0);
    EXPECT_EQ(m_popup.GetNormalFont(), before) << "another setting changes no font";
    m_popup.SendMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    ASSERT_NE(m_popup.GetNormalFont(), before);
    LOGFONTW font{};
    ::GetObjectW(m_popup.GetNormalFont(), sizeof(font), &font);
    // 12 points at 96 DPI: 12 * 96 / 72 = 16, negative as a character height.
    EXPECT_EQ(font.lfHeight, -16);
}

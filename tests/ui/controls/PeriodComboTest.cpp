// The period combo box: its standard list, typed periods with their limits, "Other...", zero periods
// and Enter, each seen through the owner's notifications and GetPeriod.
#include "ui/controls/ThemedControlsFixture.h"

#include "platform/window/MessageBoxPresenter.h"
#include "ui/controls/CCustomComboBoxPeriodCtrl.h"

#include <string>

using namespace themedtest;

namespace {
// The combo's control id, under which the frame counts its notifications.
constexpr UINT kPeriodId = 401;

class PeriodComboTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // For a drop-down combo box the height of 250 includes the opened list, not just the
        // field. A failed creation ends SetUp and gtest then skips the test body.
        ASSERT_TRUE(m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, RECT{10, 10, 170, 250}, &m_frame,
                                   kPeriodId));
        m_combo.SetColors(Colors());
    }
    void TearDown() override
    {
        // The combo is a child of the fixture's frame and goes before the base class takes down
        // its part.
        m_combo.DestroyWindow();
        ThemedControlsTest::TearDown();
    }
    // Types the text into the field and lets the field go (the focus moves on).
    void TypeAndLeave(const char16_t* text)
    {
        m_combo.SetFocus();
        m_combo.GetEdit().SetWindowText(text);
        // The loss of focus is sent by hand: first to the edit field, then to the combo as the
        // EN_KILLFOCUS command a field sends its parent, with 1001 as the sender's id. The tests
        // expect one notification at most for the pair.
        m_combo.GetEdit().SendMessage(WM_KILLFOCUS);
        m_combo.SendMessage(WM_COMMAND, MAKEWPARAM(1001, EN_KILLFOCUS), reinterpret_cast<LPARAM>(m_combo.GetEdit().m_hWnd));
    }
    // Sets the selection in the opened list and then closes it, as a user would choose. The index
    // counts from the top of the list, so it shifts when "None" or "0 minutes" is added.
    void Pick(int index)
    {
        m_combo.ShowDropDown(TRUE);
        m_combo.GetList().SendMessage(LB_SETCURSEL, WPARAM(index));
        m_combo.ShowDropDown(FALSE);
    }
    // The count runs on through a test, so tests either expect the running total or compare with
    // the count before.
    int Notified() const { return m_frame.CountNotify(kPeriodId, kPeriodChanged); }
    // Returns -1 when GetPeriod refuses, which keeps "no valid period" apart from a real period of
    // 0 minutes.
    double Minutes()
    {
        COleDateTimeSpan span;
        return m_combo.GetPeriod(span) ? span.GetTotalMinutes() : -1;
    }

    CCustomComboBoxPeriodCtrl m_combo;
    CScriptedMessageBoxPresenter m_boxes;
    // Declared after m_boxes, so it is destroyed first and the presenter is uninstalled while it
    // still exists.
    CScopedMessageBoxPresenter m_install{m_boxes};
};
} // namespace

TEST_F(PeriodComboTest, TheStandardListRunsFromFiveMinutesToSevenDaysThenOther)
{
    FillPeriodComboBox(FALSE, nullptr, &m_combo, FALSE);
    const char16_t* expected[] = {u"5 minutes", u"10 minutes", u"15 minutes", u"20 minutes", u"30 minutes",
                                  u"1 hour",    u"2 hours",    u"4 hours",    u"8 hours",    u"0.5 days",
                                  u"1 day",     u"2 days",     u"3 days",     u"4 days",     u"7 days",
                                  u"Other..."};
    ASSERT_EQ(m_combo.GetCount(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ItemText(m_combo, i), expected[i]) << i;
    EXPECT_EQ(m_combo.GetItemData(5), PeriodItemData(1, kPeriodHours));
    // "Other..." carries 0, and so does "None" below; the item data alone does not tell these two
    // apart.
    EXPECT_EQ(m_combo.GetItemData(15), 0u);
    EXPECT_EQ(m_combo.GetCurSel(), 0);

    FillPeriodComboBox(TRUE, u"None", &m_combo, TRUE);
    // Filling again replaces the old entries: the 16 standard ones plus "None" and "0 minutes"
    // make 18.
    ASSERT_EQ(m_combo.GetCount(), 18);
    EXPECT_EQ(ItemText(m_combo, 0), u"None");
    EXPECT_EQ(m_combo.GetItemData(0), 0u);
    EXPECT_EQ(ItemText(m_combo, 1), u"0 minutes");
}

TEST_F(PeriodComboTest, AChosenPeriodBecomesTheValueAndOtherOnlyExplains)
{
    FillPeriodComboBox(FALSE, nullptr, &m_combo, FALSE);
    Pick(2);
    EXPECT_EQ(Minutes(), 15);
    EXPECT_EQ(Notified(), 1);
    Pick(14);
    EXPECT_EQ(Minutes(), 7 * 24 * 60);
    EXPECT_EQ(Notified(), 2);

    // The reply has to be queued first, because the box opens and is answered while Pick is still
    // running.
    m_boxes.QueueReply(IDOK);
    Pick(15);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"You can enter any time interval.\n\nClick Help to read about "
                                               u"'Date and time shortcuts' in the help file."));
    // "Other..." leaves no selection, an empty field and no period, and the owner hears nothing:
    // the count stays at 2.
    EXPECT_EQ(m_combo.GetCurSel(), -1);
    EXPECT_EQ(m_combo.GetWindowText(), CString(u""));
    EXPECT_EQ(Minutes(), -1);
    EXPECT_EQ(Notified(), 2);
}

TEST_F(PeriodComboTest, TypedPeriodsAreReadWithTheirUnitsAndShownInTheirOwnUnit)
{
    FillPeriodComboBox(FALSE, nullptr, &m_combo, FALSE);
    // A number without a unit counts as minutes, and the text is rewritten in a fitting unit: 90
    // becomes "1.5 hours", while "1.5 days" is 2160 minutes and keeps its unit. The upper limit is
    // 5263200 minutes (3655 days); one more is refused. A null shown leaves the text unchecked.
    struct Row {
        const char16_t* typed;
        double minutes; // -1: refused
        const char16_t* shown;
    } rows[] = {
        {u"1.5 days", 36 * 60, u"1.5 days"},
        {u"90", 90, u"1.5 hours"},
        {u"2 h", 120, u"2 hours"},
        {u"5263200", 5263200, nullptr},
        {u"5263201", -1, u"5263201"},
        {u"12 parsecs", -1, u"12 parsecs"},
        {u"0 min", -1, u"0 min"},
    };
    for (const Row& row : rows) {
        // All rows use the same combo, so only the difference counts: an accepted text notifies
        // once, a refused one not at all.
        const int before = Notified();
        TypeAndLeave(row.typed);
        EXPECT_EQ(Minutes(), row.minutes) << std::string(CStringA(row.typed));
        EXPECT_EQ(Notified(), before + (row.minutes >= 0 ? 1 : 0)) << std::string(CStringA(row.typed));
        if (row.shown)
            EXPECT_EQ(m_combo.GetWindowText(), CString(row.shown)) << std::string(CStringA(row.typed));
        // A refused text stays in the field as typed and remains pending; an accepted one is
        // settled.
        EXPECT_EQ(m_combo.IsPending(), row.minutes < 0);
    }
}

TEST_F(PeriodComboTest, ZeroIsAValueOnlyFromTheListUnlessAllowed)
{
    FillPeriodComboBox(FALSE, nullptr, &m_combo, TRUE);
    // A zero set by the program empties the field and gives no period, and it does not notify
    // either: the count of 1 below belongs to the pick alone.
    m_combo.SetPeriod(COleDateTimeSpan(0.0));
    EXPECT_EQ(m_combo.GetWindowText(), CString(u""));
    EXPECT_EQ(Minutes(), -1);
    Pick(0); // "0 minutes"
    EXPECT_EQ(Minutes(), 0);
    EXPECT_EQ(Notified(), 1);

    // With zero allowed, the same "0 min" that is refused in the test of typed periods is accepted
    // and rewritten as "0 minutes".
    m_combo.m_bAllowZero = TRUE;
    TypeAndLeave(u"0 min");
    EXPECT_EQ(Minutes(), 0);
    EXPECT_EQ(m_combo.GetWindowText(), CString(u"0 minutes"));
}

TEST_F(PeriodComboTest, TheNoneEntryAndAnEmptyFieldGiveANullSpan)
{
    m_combo.m_bFirstEntryIsNone = TRUE;
    FillPeriodComboBox(TRUE, u"None", &m_combo, FALSE);
    Pick(3); // after "None": 5, 10, 15 minutes
    EXPECT_EQ(Minutes(), 15);
    Pick(0);
    COleDateTimeSpan span;
    // "None" is a successful answer with a null span, not a refusal, so the status is checked here
    // instead of Minutes().
    ASSERT_TRUE(m_combo.GetPeriod(span));
    EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::null);
    // While the first entry means none, an empty field counts as that entry; without the flag, an
    // empty field gives no period at all.
    TypeAndLeave(u"");
    ASSERT_TRUE(m_combo.GetPeriod(span));
    EXPECT_EQ(span.GetStatus(), COleDateTimeSpan::null);
}

TEST_F(PeriodComboTest, EnterCommitsTheTypedTextAndGoesNoFurther)
{
    FillPeriodComboBox(FALSE, nullptr, &m_combo, FALSE);
    m_combo.SetFocus();
    m_combo.GetEdit().SetWindowText(u"45");
    // The key message is built by hand and addressed to the edit field, which is where Enter
    // arrives while the user types.
    MSG msg{m_combo.GetEdit().m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    // The dialog's loop offers the key to the focus and its parents first: the combo keeps it, so the
    // dialog's default button never hears Enter.
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(m_frame.m_hWnd, &msg));
    EXPECT_EQ(Minutes(), 45);
    EXPECT_EQ(m_combo.GetWindowText(), CString(u"45 minutes"));
    // Enter commits exactly once, with the bare 45 read as minutes.
    EXPECT_EQ(Notified(), 1);
}

TEST_F(PeriodComboTest, TheWheelIsSwallowedWhenTheOwnerSaysSo)
{
    FillPeriodComboBox(FALSE, nullptr, &m_combo, FALSE);
    m_combo.m_bIgnoreWheel = TRUE;
    // One notch down would normally move a combo box to its next entry; here the message is
    // answered with 0 and the selection stays on entry 0, where filling put it.
    EXPECT_EQ(m_combo.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0), 0);
    EXPECT_EQ(m_combo.GetCurSel(), 0);
}

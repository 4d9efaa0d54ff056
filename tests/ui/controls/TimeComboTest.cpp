// The time-of-day combo box: its list at the profile's time step, typed times and bare digits,
// shifts, alignment to the list when it opens, and what the owner hears.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/dates/DateTimeTexts.h"
#include "ui/controls/CCustomComboBoxTimeCtrl.h"

#include <cmath>
#include <memory>
#include <string>

using namespace themedtest;

namespace {
constexpr UINT kTimeId = 501;

// Records the time combo's notifications with their kind and span.
class CTimeOwner : public CRecordingFrame {
public:
    // The span arrives in days and is kept in whole minutes. Thirty minutes are 1/48 of a day,
    // which has no exact binary form, so without rounding the equality checks could fail.
    struct Change {
        int kind;
        double minutes;
    };
    std::vector<Change> changes;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // The cast comes before the type is known. The fields after hdr are read only once id and
        // code both match, since other notifications carry other structures.
        const auto* record = reinterpret_cast<const NMTIMECOMBO*>(lParam);
        if (record->hdr.idFrom == kTimeId && record->hdr.code == kTimeComboChanged)
            changes.push_back(Change{record->kind, std::round(record->span * 24 * 60)});
        // Passed on in any case, so reflection and the ordinary notes work as in the base frame.
        return CRecordingFrame::OnNotify(wParam, lParam, result);
    }
};

class TimeComboTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        m_owner.Create(nullptr, u"Owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    }
    void TearDown() override
    {
        // The combo is a child of m_owner, so it goes first, while its parent window still exists.
        m_combo.reset();
        m_owner.DestroyWindow();
        ThemedControlsTest::TearDown();
    }
    CCustomComboBoxTimeCtrl& Make(std::function<void(CCustomComboBoxTimeCtrl&)> options = nullptr)
    {
        // Assigning deletes the combo of an earlier call, so a reference returned before is no
        // longer valid. The options run before Create, so the flags are in place when the list is
        // built.
        m_combo = std::make_unique<CCustomComboBoxTimeCtrl>();
        if (options)
            options(*m_combo);
        EXPECT_TRUE(m_combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, RECT{10, 10, 150, 250}, &m_owner,
                                    kTimeId));
        m_combo->SetColors(Colors());
        return *m_combo;
    }
    void TypeAndLeave(const char16_t* text)
    {
        // Leaving the field is simulated by sending the combo the message its edit sends on losing
        // the focus, so the result does not depend on where the real focus is.
        m_combo->GetEdit().SetWindowText(text);
        m_combo->SendMessage(WM_COMMAND, MAKEWPARAM(1001, EN_KILLFOCUS),
                             reinterpret_cast<LPARAM>(m_combo->GetEdit().m_hWnd));
    }
    // The value as h:mm, or "none".
    std::string Value() const
    {
        COleDateTime time;
        if (!m_combo->GetTime(time))
            return "none";
        return std::to_string(time.GetHour()) + ":" + (time.GetMinute() < 10 ? "0" : "") + std::to_string(time.GetMinute());
    }
    CTimeOwner m_owner;
    std::unique_ptr<CCustomComboBoxTimeCtrl> m_combo;
};
} // namespace

TEST_F(TimeComboTest, TheListHoldsTheDayAtTheProfilesStep)
{
    // A day has 1440 minutes, so a step of 30 gives 48 entries, 47 without midnight and 49 with
    // the end-of-day entry. Stored steps are not always used as they are: 45 yields the 30-minute
    // list, 7 the 5-minute one with 288 entries.
    struct Row {
        int stored;
        BOOL midnight, endOfDay;
        int count;
        int secondMinute; // the second entry's minute
    } rows[] = {
        {30, TRUE, FALSE, 48, 30}, {30, FALSE, FALSE, 47, 0}, {30, TRUE, TRUE, 49, 30},
        {45, TRUE, FALSE, 48, 30}, {7, TRUE, FALSE, 288, 5},  {15, TRUE, FALSE, 96, 15},
    };
    for (const Row& row : rows) {
        // Written before Make, because each new combo builds its list from the stored step.
        WriteProfileInt(u"Common", u"TCI", row.stored);
        CCustomComboBoxTimeCtrl& combo = Make([&](CCustomComboBoxTimeCtrl& c) {
            c.m_bIncludeMidnight = row.midnight;
            c.m_bEndOfDayEntry = row.endOfDay;
        });
        EXPECT_EQ(combo.GetCount(), row.count) << row.stored;
        // The low word of an entry's data is its minute. Without midnight the list begins at 0:30,
        // so the second entry is 1:00 and the minute is 0.
        EXPECT_EQ(int(combo.GetItemData(1) & 0xFFFF), row.secondMinute) << row.stored;
        EXPECT_EQ(combo.GetCurSel(), 0);
        if (row.endOfDay)
            EXPECT_EQ(combo.GetItemData(combo.GetCount() - 1), 0u);
        EXPECT_EQ(Value(), "0:00");
    }
}

TEST_F(TimeComboTest, TypedTimesAndBareDigitsBecomeTheValueWithTheirDifference)
{
    Make();
    m_combo->SetTime(COleDateTime(2024, 5, 6, 9, 0, 0));
    struct Row {
        const char16_t* typed;
        const char* value;
        double minutesFromPrevious; // NAN: nothing reported
    } rows[] = {
        {u"7", "7:00", -120},      {u"730", "7:30", 30},   {u"1415", "14:15", 405}, {u"12345", "none", NAN},
        {u" 10:10 ", "10:10", NAN}, {u"noon-ish", "none", NAN},
    };
    double previous = 9 * 60;
    for (const Row& row : rows) {
        const size_t before = m_owner.changes.size();
        // A refused text leaves no value, so the last accepted time is put back first: " 10:10 "
        // starts from 14:15 and must report 610 - 855 = -245. The count was taken before this
        // call, so the test also requires that SetTime itself reports nothing.
        if (std::string(row.value) != "none")
            m_combo->SetTime(COleDateTime(1899, 12, 30, int(previous) / 60, int(previous) % 60, 0));
        TypeAndLeave(row.typed);
        EXPECT_EQ(Value(), row.value) << std::string(CStringA(row.typed));
        if (std::string(row.value) == "none") {
            EXPECT_EQ(m_owner.changes.size(), before);
            continue;
        }
        ASSERT_EQ(m_owner.changes.size(), before + 1) << std::string(CStringA(row.typed));
        EXPECT_EQ(m_owner.changes.back().kind, kTimeSet);
        // stoi stops at the colon and yields the hour; the part after the colon is the minute. For
        // "7:30" after 7:00 the expected difference is 450 - 420 = 30.
        const int h = std::stoi(row.value), m = std::stoi(std::string(row.value).substr(std::string(row.value).find(':') + 1));
        EXPECT_EQ(m_owner.changes.back().minutes, h * 60 + m - previous) << std::string(CStringA(row.typed));
        previous = h * 60 + m;
    }
}

TEST_F(TimeComboTest, ATimeBetweenEntriesIsKeptUntilTheListOpensAtTheEntryBeforeIt)
{
    Make();
    TypeAndLeave(u"10:10");
    EXPECT_EQ(Value(), "10:10");
    EXPECT_EQ(m_combo->GetWindowText(), GetTimeText(COleDateTime(1899, 12, 30, 10, 10, 0)));
    // Drops the report of the typed time, so what follows can come only from opening the list.
    m_owner.changes.clear();
    m_combo->ShowDropDown(TRUE);
    // Opening moves 10:10 down to the entry before it and tells the owner the -10 minutes. In the
    // 30-minute list 10:00 is index 600 / 30 = 20.
    EXPECT_EQ(Value(), "10:00");
    ASSERT_EQ(m_owner.changes.size(), 1u);
    EXPECT_EQ(m_owner.changes[0].kind, kTimeSet);
    EXPECT_EQ(m_owner.changes[0].minutes, -10);
    EXPECT_EQ(m_combo->GetCurSel(), 20);
    m_combo->ShowDropDown(FALSE);
}

TEST_F(TimeComboTest, ShiftsAreReportedOnlyWhenTheOwnerAllowsThem)
{
    Make();
    m_combo->SetTime(COleDateTime(1899, 12, 30, 9, 0, 0));
    // Relative input is off at first, so the text counts as an unreadable time: no value and no
    // report.
    TypeAndLeave(u"+30 min");
    EXPECT_EQ(Value(), "none");
    EXPECT_TRUE(m_owner.changes.empty());

    m_combo->m_bRelativeInput = TRUE;
    // "+" and "--" give kTimeShift, "<" and ">" give kTimeShiftFromStart. A bare number means
    // minutes, and 1.5 days are 2160. The limit is 483840 minutes, or 336 days; one more is
    // refused.
    struct Row {
        const char16_t* typed;
        int kind;
        double minutes; // NAN: refused
    } rows[] = {
        {u"+30 min", kTimeShift, 30},
        {u"--2 hours", kTimeShift, -120},
        {u"<1 hour", kTimeShiftFromStart, -60},
        {u">1.5 days", kTimeShiftFromStart, 36 * 60},
        {u"+483840", kTimeShift, 483840},
        {u"+483841", 0, NAN},
        {u"*5", 0, NAN},
    };
    for (const Row& row : rows) {
        m_owner.changes.clear();
        TypeAndLeave(row.typed);
        // NAN is unequal even to itself, so a refused row has to be recognised with isnan.
        if (std::isnan(row.minutes)) {
            EXPECT_TRUE(m_owner.changes.empty()) << std::string(CStringA(row.typed));
            EXPECT_EQ(Value(), "none");
            continue;
        }
        ASSERT_EQ(m_owner.changes.size(), 1u) << std::string(CStringA(row.typed));
        EXPECT_EQ(m_owner.changes[0].kind, row.kind);
        EXPECT_EQ(m_owner.changes[0].minutes, row.minutes);
        // The control's own value stays.
        EXPECT_EQ(Value(), "9:00");
    }
}

TEST_F(TimeComboTest, AChosenEntryIsTheValueWithoutSeconds)
{
    Make();
    // The date and the seconds are dropped: the value reads back as 8:30:00 on the OLE base date
    // in 1899. Index 17 is 510 / 30.
    m_combo->SetTime(COleDateTime(2024, 5, 6, 8, 30, 45));
    EXPECT_EQ(Value(), "8:30");
    EXPECT_EQ(m_combo->GetCurSel(), 17);
    COleDateTime time;
    ASSERT_TRUE(m_combo->GetTime(time));
    EXPECT_EQ(time.GetSecond(), 0);
    EXPECT_EQ(time.GetYear(), 1899);
    m_owner.changes.clear();
    m_combo->ShowDropDown(TRUE);
    // LB_SETCURSEL moves the selection without a notification, so the new entry is taken over when
    // the list closes. From 8:30 to 10:00 is 90 minutes.
    m_combo->GetList().SendMessage(LB_SETCURSEL, 20);
    m_combo->ShowDropDown(FALSE);
    EXPECT_EQ(Value(), "10:00");
    ASSERT_FALSE(m_owner.changes.empty());
    EXPECT_EQ(m_owner.changes.back().minutes, 90);
}

// The preview pane's details dialogs over the program's own database: what each dialog shows of an
// event (an all-day span, zones, an occurrence of a series), a task, a note and a contact (the card's
// RTF), how they lay out when the pane is resized, and how the pane picks, keeps and rebuilds them.
#include "ui/details/CDetailsBar.h"
#include "ui/common/InterfaceResources.h"
#include "ui/details/CDetailsContactDlgBar.h"
#include "ui/details/CDetailsEventDlgBar.h"
#include "ui/details/CDetailsNoteDialogBar.h"
#include "ui/details/CDetailsTaskDlgBar.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeTexts.h"
#include "core/dates/DurationTexts.h"
#include "core/paths/Profile.h"
#include "core/text/CByteStream.h"
#include "draw/ColorContrast.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CFrameWndEx.h"
#include "platform/window/WindowPaint.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CAddressParser.h"
#include "items/CContactObj.h"
#include "items/CPostalAddress.h"
#include "items/FieldIds.h"
#include "platform/dates/SystemTimeCalls.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "platform/window/RichEditTypes.h"
#include "richtext/RtfHelpers.h"
#include "ui/editors/EditorLookThemes.h"
#include "ui/editors/database/EventEditorSession.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "platform/images/CRasterImage.h"
#include "ui/extensions/CVLPaneContainerManager.h"
#include "ui/richedit/RichEditCommands.h"

#include <gtest/gtest.h>

#include <climits>

using namespace eventeditortest;

namespace {

// The top-level window that stands in for the program's main frame, as parent of the dialogs and
// panes under test. It is a plain member of the fixture, so the fixture decides its lifetime, not
// its window.
class CHostFrame : public CFrameWndEx {
public:
    // Hands the docking code a CVLPaneContainerManager, so the panes in this frame are arranged by
    // that class and not by the one the base frame would make.
    std::unique_ptr<CPaneContainerManager> CreatePaneContainerManager() override
    {
        return std::make_unique<CVLPaneContainerManager>();
    }

protected:
    // Left empty on purpose: a frame window's usual handler deletes the C++ object once the window
    // is gone. The host is a member of the fixture and was never allocated on its own, so that
    // delete would corrupt memory.
    void PostNcDestroy() override {}
};

// Adds a host frame and a list of open dialogs to the database session. A test gets a dialog from
// Make, fills it with ShowItem, and reads the result through RectOf, Visible and the dialog's own
// getters; the list keeps the dialog alive until the test or the destructor clears it.
struct DetailsDialogs : EventEditorSession {
    DetailsDialogs()
    {
        // The size leaves room for the largest dialogs below: at 144 DPI a wide one is 900 * 144 /
        // 96 = 1350 pixels across and a narrow one 600 * 144 / 96 = 900 high. Pictures are cut
        // from this window's surface, so a larger dialog would lose its edge.
        host.CreateEx(0, nullptr, u"Details", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1500, 1000), nullptr, 0);
        host.EnableDocking(CBRS_ALIGN_ANY);
    }
    // Windows go down from the inside out: each dialog's window first, then the dialog objects,
    // then the host that is their parent. The handle checks skip a window that was never created
    // or that a test has already destroyed.
    ~DetailsDialogs() override
    {
        for (auto& dialog : dialogs)
            if (dialog->GetSafeHwnd())
                dialog->DestroyWindow();
        dialogs.clear();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    // A dialog of the class on the template, made as the pane makes it and sized to the size.
    template <typename Dialog>
    Dialog& Make(UINT templateId, int narrow, int width, int height)
    {
        auto dialog = std::make_unique<Dialog>();
        // The layout flag and the sources are set while the dialog has no window yet; InitDetails
        // follows only once Create has made one. Keep this order, as it is the one the tests rely
        // on to match the pane.
        dialog->SetLayout(narrow);
        dialog->SetSources({&manager.GetCategoryMan(), &manager.GetFolderTreeStorage()});
        // Only the contact dialog takes names for custom fields. The cast at run time lets this
        // one template compile for the other dialog classes too, which have no need of
        // SetFieldNames.
        if (auto* contact = dynamic_cast<CDetailsContactDlgBar*>(dialog.get()))
            contact->SetFieldNames(&manager.GetCustomColumns());
        EXPECT_TRUE(dialog->Create(&host, templateId, 0x2000, CDetailsBaseDlgBar::kBarId));
        dialog->InitDetails();
        ::SetWindowPos(dialog->GetSafeHwnd(), nullptr, 0, 0, width, height, SWP_NOZORDER);
        // The reference is taken before the pointer moves into the list. The dialog itself stays
        // where it is on the heap, so the reference survives later calls of Make and ends only
        // when the list is cleared.
        Dialog& result = *dialog;
        dialogs.push_back(std::move(dialog));
        return result;
    }
    // Gives a control's rectangle in the dialog's client coordinates, so that results can be
    // compared whatever the dialog's place on the screen. Only the top left corner is converted;
    // width and height are carried over from the screen rectangle.
    static CRect RectOf(CDetailsBaseDlgBar& dialog, UINT id)
    {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(dialog.m_hWnd, int(id)), &rect);
        POINT corner{rect.left, rect.top};
        ::ScreenToClient(dialog.m_hWnd, &corner);
        return CRect(corner.x, corner.y, corner.x + rect.Width(), corner.y + rect.Height());
    }
    // Reads the control's own style bit. IsWindowVisible would also need every parent to be
    // visible, so it would answer for the dialog as well as for the row that is being asked about.
    static bool Visible(CDetailsBaseDlgBar& dialog, UINT id)
    {
        return (::GetWindowLongPtrW(::GetDlgItem(dialog.m_hWnd, int(id)), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // Builds the card without any window, always in 8 point Open Sans. RTF counts font sizes in
    // half points, which is why the expected texts below contain \fs16.
    static std::string CardOf(const CContactObj& contact, const CCustomColumnMan* names, int tabStop, int versionClass)
    {
        CByteStream stream;
        CDetailsContactDlgBar::BuildCardRtf(contact, names, u"Open Sans", 8, tabStop, versionClass, stream);
        // The bytes are taken as a C string, so the result ends at the first zero byte; the
        // stream's data has to be terminated for this to work.
        return std::string(reinterpret_cast<const char*>(stream.GetData()));
    }

    // Declared before the dialogs, so it is destroyed after them even if the destructor's own
    // order were changed.
    CHostFrame host;
    // Owns each dialog that Make returns. Destroy the windows before clearing the list, as the
    // destructor and the look tests do.
    std::vector<std::unique_ptr<CDetailsBaseDlgBar>> dialogs;
};

} // namespace

// The first size acts as a lower bound and as the base for anchoring. Growing by 80 by 60 widens
// the title by 80, moves the caption down by 60 and leaves the start date alone; asking for 120 by
// 90 brings back exactly the first layout.
TEST_F(DetailsDialogs, TheFirstNonZeroSizeIsTheMinimumAndTheAnchorsFollowTheRest)
{
    // The template's own size, which the dialog takes when it is made, is its first size.
    auto& dialog = Make<CDetailsEventDlgBar>(CDetailsEventDlgBar::kNarrowTemplate, 1, 300, 500);
    const CSize first = dialog.GetMinimumSize();
    // A zero minimum would make the comparisons below meaningless, so the test stops here in that
    // case.
    ASSERT_GT(first.cx, 0);
    ::SetWindowPos(dialog.GetSafeHwnd(), nullptr, 0, 0, first.cx, first.cy, SWP_NOZORDER);
    ASSERT_EQ(dialog.GetLaidOutSize(), first);
    // These three rectangles are the baseline. Make has already asked for 300 by 500, so the
    // dialog is first set back to its first size and only then measured.
    const CRect title = RectOf(dialog, CDetailsBaseDlgBar::kTitleId);
    const CRect caption = RectOf(dialog, CDetailsBaseDlgBar::kCaptionId);
    const CRect startDate = RectOf(dialog, CDetailsEventDlgBar::kStartDateId);

    dialog.SendMessage(WM_SIZE, 0, MAKELPARAM(0, 0)); // minimised: nothing moves
    EXPECT_EQ(dialog.GetLaidOutSize(), first);

    ::SetWindowPos(dialog.GetSafeHwnd(), nullptr, 0, 0, first.cx + 80, first.cy + 60, SWP_NOZORDER);
    EXPECT_EQ(RectOf(dialog, CDetailsBaseDlgBar::kTitleId).Width(), title.Width() + 80);
    EXPECT_EQ(RectOf(dialog, CDetailsBaseDlgBar::kCaptionId).top, caption.top + 60);
    EXPECT_EQ(RectOf(dialog, CDetailsEventDlgBar::kStartDateId), startDate); // not anchored

    ::SetWindowPos(dialog.GetSafeHwnd(), nullptr, 0, 0, 120, 90, SWP_NOZORDER); // below the first size: kept at it
    EXPECT_EQ(dialog.GetLaidOutSize(), first);
    EXPECT_EQ(RectOf(dialog, CDetailsBaseDlgBar::kTitleId), title);
    EXPECT_EQ(RectOf(dialog, CDetailsBaseDlgBar::kCaptionId), caption);
    // The notes editor lies over the placeholder.
    CRect notes;
    // The editor reports screen coordinates, while RectOf gives client ones; both have to be in
    // the same system before they are compared.
    dialog.GetNotesEditor()->GetWindowRect(&notes);
    dialog.ScreenToClient(&notes);
    EXPECT_EQ(notes, RectOf(dialog, CDetailsBaseDlgBar::kNotesPlaceholderId));
}

TEST_F(DetailsDialogs, AnAllDaySpanShowsItsLastDayAndNoZones)
{
    CEventObj event = MakeEvent(On(3, 1, 0), On(3, 4, 0));
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    // Both ends get a full zone and a stored zone name, so the zone rows that stay hidden below
    // are not hidden for lack of data.
    ASSERT_TRUE(event.SetTimes(TRUE, On(3, 1, 0), On(3, 4, 0), &zone, &zone, u"", u"", u"UTC", u"UTC"));
    Store(event);
    for (int narrow : {0, 1}) {
        auto& dialog = Make<CDetailsEventDlgBar>(narrow ? CDetailsEventDlgBar::kNarrowTemplate : CDetailsEventDlgBar::kWideTemplate,
                                                 narrow, narrow ? 300 : 800, narrow ? 500 : 260);
        dialog.ShowItem(&event, COleDateTime(), FALSE);
        EXPECT_EQ(dialog.GetControlText(CDetailsEventDlgBar::kStartDateId), FormatDateWithWeekday(On(3, 1, 0)));
        // The end of an all-day event is the midnight after its last day. Stored as 1 March 0:00
        // to 4 March 0:00, it shows 3 March as its end, while the duration still counts the whole
        // span: 4 - 1 = 3 days.
        EXPECT_EQ(dialog.GetControlText(CDetailsEventDlgBar::kEndDateId), FormatDateWithWeekday(On(3, 3, 0)));
        EXPECT_EQ(dialog.GetControlText(CDetailsEventDlgBar::kStartTimeId), u"");
        EXPECT_EQ(dialog.GetControlText(CDetailsEventDlgBar::kEndTimeId), u"");
        EXPECT_EQ(dialog.GetControlText(CDetailsEventDlgBar::kDurationId), FormatDuration(COleDateTimeSpan(3, 0, 0, 0)));
        EXPECT_FALSE(Visible(dialog, CDetailsEventDlgBar::kStartZoneId));
        EXPECT_FALSE(Visible(dialog, CDetailsEventDlgBar::kEndZoneId));
        if (!narrow)
            EXPECT_EQ(::SendMessageW(::GetDlgItem(dialog.m_hWnd, CDetailsEventDlgBar::kAllDayId), BM_GETCHECK, 0, 0),
                      BST_CHECKED);
        EXPECT_EQ(dialog.GetCaptionText(), CDetailsBaseDlgBar::FormatCaption(event));
        // The leading blank belongs to the caption's format: blank, \"Created:\" and blank make up
        // the ten characters compared. The second part is set off by two blanks and a tab.
        EXPECT_EQ(dialog.GetCaptionText().Left(10), u" Created: ");
        EXPECT_GE(dialog.GetCaptionText().Find(u"  \tModified: "), 0);
    }
}

TEST_F(DetailsDialogs, AZoneWithoutANameShowsItsOffset)
{
    // The bias is in minutes and is what must be added to local time to get UTC, so its sign is
    // the reverse of the one shown: -330 becomes +05:30 and 300 becomes -05:00. A stored name
    // takes precedence over the offset. The offset form ends in a blank.
    const struct {
        LONG bias;
        const char16_t* stored;
        const char16_t* text;
    } cases[] = {{-330, u"", u"(UTC+05:30) "}, {300, u"", u"(UTC-05:00) "}, {0, u"", u"(UTC+00:00) "},
                 {-330, u"Chennai time", u"Chennai time"}};
    for (const auto& c : cases) {
        TIME_ZONE_INFORMATION zone{};
        zone.Bias = c.bias;
        EXPECT_EQ(CDetailsEventDlgBar::ZoneText(zone, c.stored, nullptr), CString(c.text)) << c.bias;
    }
    const TIME_ZONE_INFORMATION kolkata = eventtest::Zone("Asia/Kolkata", u"India Standard Time");
    CTimeZoneInfoStorage zones;
    zones.Load();
    // Checked only if the loaded zone list knows this standard name. Then the list's display name
    // wins even over a stored name, which makes the order: list, stored name, offset.
    if (const CTimeZoneInfoItem* entry = zones.FindByStandardName(u"India Standard Time"))
        EXPECT_EQ(CDetailsEventDlgBar::ZoneText(kolkata, u"stored", &zones), entry->m_strDisplayName);
}

// The narrow dialog stacks its rows, so hiding a zone row must close the gap below it. The test
// goes from zones to no zones, repeats that, and goes back, comparing the tops of the lower rows
// each time.
TEST_F(DetailsDialogs, ZoneRowsComeAndGoWithTheLowerRowsInTheNarrowDialog)
{
    CEventObj abroad = MakeEvent(On(3, 6, 10), On(3, 6, 11));
    const TIME_ZONE_INFORMATION kolkata = eventtest::Zone("Asia/Kolkata", u"India Standard Time");
    ASSERT_TRUE(abroad.SetTimes(FALSE, On(3, 6, 10), On(3, 6, 11), &kolkata, &kolkata, u"", u"", u"", u""));
    CEventObj local = MakeEvent(On(3, 7, 10), On(3, 7, 11));
    // The second event takes the zone of the machine that runs the test, so it counts as local
    // wherever that is.
    TIME_ZONE_INFORMATION here{};
    GetTimeZoneInformation(&here);
    ASSERT_TRUE(local.SetTimes(FALSE, On(3, 7, 10), On(3, 7, 11), &here, &here, u"", u"", u"", u""));

    auto& dialog = Make<CDetailsEventDlgBar>(CDetailsEventDlgBar::kNarrowTemplate, 1, 300, 500);
    dialog.ShowItem(&abroad, COleDateTime(), FALSE);
    EXPECT_TRUE(Visible(dialog, CDetailsEventDlgBar::kStartZoneId));
    EXPECT_FALSE(dialog.GetControlText(CDetailsEventDlgBar::kStartZoneId).IsEmpty());
    // The distance from the start date to the zone row under it is the height of one row, measured
    // instead of assumed so that the font and DPI do not matter.
    const int pitch = RectOf(dialog, CDetailsEventDlgBar::kStartZoneId).top - RectOf(dialog, CDetailsEventDlgBar::kStartDateId).top;
    const int endTop = RectOf(dialog, CDetailsEventDlgBar::kEndDateId).top;
    const int durationTop = RectOf(dialog, CDetailsEventDlgBar::kDurationId).top;
    const int notesTop = RectOf(dialog, CDetailsBaseDlgBar::kNotesPlaceholderId).top;

    dialog.ShowItem(&local, COleDateTime(), FALSE);
    EXPECT_FALSE(Visible(dialog, CDetailsEventDlgBar::kStartZoneId));
    // Only the start's zone row lies above the end date, so it rises by one row; both zone rows
    // lie above the duration and the notes, so these rise by two. With a pitch of 20, an end date
    // at 100 goes to 80 and a duration at 140 goes to 100.
    EXPECT_EQ(RectOf(dialog, CDetailsEventDlgBar::kEndDateId).top, endTop - pitch);
    EXPECT_EQ(RectOf(dialog, CDetailsEventDlgBar::kDurationId).top, durationTop - 2 * pitch);
    EXPECT_EQ(RectOf(dialog, CDetailsBaseDlgBar::kNotesPlaceholderId).top, notesTop - 2 * pitch);
    dialog.ShowItem(&local, COleDateTime(), FALSE); // twice without zones: nothing moves
    EXPECT_EQ(RectOf(dialog, CDetailsEventDlgBar::kDurationId).top, durationTop - 2 * pitch);

    dialog.ShowItem(&abroad, COleDateTime(), FALSE);
    // The rows return to exactly where they were. A shift that was applied twice, or undone only
    // in part, would show up here as a drift.
    EXPECT_EQ(RectOf(dialog, CDetailsEventDlgBar::kEndDateId).top, endTop);
    EXPECT_EQ(RectOf(dialog, CDetailsEventDlgBar::kDurationId).top, durationTop);
}

// The dialog gets the series itself together with a date and the occurrence flag, and has to find
// what applies on that day. Looking must not change the series, so the number of exceptions is
// compared after each showing.
TEST_F(DetailsDialogs, AnOccurrenceShowsItsExceptionOrTheSeriesAndNeverMakesOne)
{
    // A weekly series with one exception: the occurrence of the 11th is moved to 16:00. The one on
    // the 18th follows the series.
    const int uid = StoreMondayReviews({{11, 16}}, {});
    CNewObjContainer holder(itemkind::kEvent);
    CEventObj* series = holder.GetObj()->AsEvent();
    // The uid and the user are set on the empty event before the load, since that event is what
    // the load parameters are built from.
    series->SetUid(uid);
    series->SetCurrentUser(u"DBA");
    CLoadItemParams load(0.0, series, 0);
    ASSERT_EQ(manager.GetItemForEdit(holder, load), 0) << env.Log();
    CArray<COleDateTimeSpan> spans;
    spans.Add(COleDateTimeSpan(0, 0, 15, 0));
    spans.Add(COleDateTimeSpan(0, 1, 0, 0));
    // The reminders are set after the load and only on this copy in memory; nothing is saved, so
    // what the dialog shows must come from the object it is given.
    series->SetReminder(TRUE, &spans);
    // The flag is added to those already set, not put in their place. It is what produces the text
    // in brackets after the reminder list.
    series->SetReminderFlags(series->GetReminderFlags() | reminderflag::kDontShowIfOver);
    // The baseline for the checks below. An occurrence fetched in a way that creates its exception
    // on demand would raise this count just by being displayed.
    const int exceptions = series->GetExceptionCount();

    auto& dialog = Make<CDetailsEventDlgBar>(CDetailsEventDlgBar::kWideTemplate, 0, 800, 260);
    dialog.ShowItem(series, On(3, 18, 14), TRUE); // no exception on the 18th
    EXPECT_EQ(series->GetExceptionCount(), exceptions);
    EXPECT_EQ(dialog.GetControlText(CDetailsEventDlgBar::kStartDateId), FormatDateWithWeekday(On(3, 18, 14)));
    EXPECT_FALSE(dialog.GetControlText(CDetailsEventDlgBar::kRecurrenceId).IsEmpty());
    EXPECT_EQ(dialog.GetControlText(CDetailsEventDlgBar::kRemindersId),
              FormatReminderList(spans) + u" (Don't show reminders when the event time is over)");

    dialog.ShowItem(series, On(3, 11, 14), TRUE); // moved to 16:00 on the 11th
    EXPECT_EQ(dialog.GetControlText(CDetailsEventDlgBar::kStartDateId), FormatDateWithWeekday(On(3, 11, 14)));
    // Displaying an exception that already exists must not add a second one either.
    EXPECT_EQ(series->GetExceptionCount(), exceptions);
}

TEST_F(DetailsDialogs, ATaskTellsItsDatesInOneSentence)
{
    CTaskObj startOnly, both, dueOnly;
    // A start date alone, as another program may have stored it.
    startOnly.SetDueDate(COleDateTime(2030, 3, 8, 0, 0, 0));
    ASSERT_TRUE(startOnly.SetStartDate(COleDateTime(2030, 3, 4, 0, 0, 0)));
    // The due date is set first and its flag then cleared, which leaves a task that has only a
    // start date.
    startOnly.ClearStateFlags(itemstate::kTaskDueDate);
    both.SetDueDate(COleDateTime(2030, 3, 8, 0, 0, 0));
    ASSERT_TRUE(both.SetStartDate(COleDateTime(2030, 3, 4, 0, 0, 0)));
    dueOnly.SetDueDate(COleDateTime(2030, 3, 8, 0, 0, 0));
    // The sentence depends on the due date: without one the text is \"None\", even though a start
    // date is there.
    EXPECT_EQ(CDetailsTaskDlgBar::FormatDueText(startOnly), u"None");
    EXPECT_EQ(CDetailsTaskDlgBar::FormatDueText(both),
              u"Starts on " + FormatDate(COleDateTime(2030, 3, 4, 0, 0, 0)) + u", due on " +
                  FormatDate(COleDateTime(2030, 3, 8, 0, 0, 0)));
    EXPECT_EQ(CDetailsTaskDlgBar::FormatDueText(dueOnly), u"Due on " + FormatDate(COleDateTime(2030, 3, 8, 0, 0, 0)));

    // Narrow: completing swaps the reminder row for the completion row.
    auto& dialog = Make<CDetailsTaskDlgBar>(CDetailsTaskDlgBar::kNarrowTemplate, 1, 300, 420);
    dialog.ShowItem(&dueOnly, COleDateTime(), FALSE);
    EXPECT_TRUE(Visible(dialog, CDetailsTaskDlgBar::kReminderId));
    EXPECT_FALSE(Visible(dialog, CDetailsTaskDlgBar::kCompletedId));
    // Completing changes only the task. The dialog swaps its rows when the item is shown again, so
    // ShowItem has to follow.
    dueOnly.MarkCompleted(COleDateTime(2030, 3, 7, 0, 0, 0));
    dialog.ShowItem(&dueOnly, COleDateTime(), FALSE);
    EXPECT_FALSE(Visible(dialog, CDetailsTaskDlgBar::kReminderId));
    EXPECT_TRUE(Visible(dialog, CDetailsTaskDlgBar::kCompletedId));
    EXPECT_EQ(dialog.GetControlText(CDetailsTaskDlgBar::kCompletedId), FormatDateWithWeekday(COleDateTime(2030, 3, 7, 0, 0, 0)));
    // An item of another kind changes nothing.
    CNoteObj note;
    note.SetName(u"Not a task");
    dialog.ShowItem(&note, COleDateTime(), FALSE);
    EXPECT_EQ(dialog.GetControlText(CDetailsTaskDlgBar::kCompletedId), FormatDateWithWeekday(COleDateTime(2030, 3, 7, 0, 0, 0)));
}

// A note and a task stored with plain notes and no rich text (as a sync or another program stores
// them), read back as the preview pane reads them: each details dialog shows the plain text.
TEST_F(DetailsDialogs, ANoteAndATaskStoredWithPlainNotesOnlyShowTheirText)
{
    const CString text(u"Milk\r\nBread and butter");
    // Gives the item its user, its owner and the default folder of its kind before it is saved.
    // Only the plain notes are set; SetNotesRtf is deliberately not called, because that is the
    // case under test.
    auto stored = [&](CBaseObj& item, int kind) {
        item.SetCurrentUser(u"DBA");
        item.SetUserOwner(u"DBA");
        item.AddUser(u"DBA");
        item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
        item.SetName(u"Shopping");
        item.SetNotesText(text, INT_MAX);
    };
    CNoteObj note;
    stored(note, itemkind::kNote);
    ASSERT_EQ(manager.SaveNote(note, 0, 0), 0) << env.Log();
    CTaskObj task;
    stored(task, itemkind::kTask);
    ASSERT_EQ(manager.SaveTask(task, 0, 0), 0) << env.Log();
    // Loads the stored item into a fresh container and returns the container, which owns the item.
    // The caller has to keep it for as long as the item is in use.
    auto readBack = [&](int kind, int uid) {
        auto holder = std::make_unique<CNewObjContainer>(kind);
        holder->GetObj()->SetUid(uid);
        holder->GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder->GetObj(), 0);
        EXPECT_EQ(manager.GetItemForEdit(*holder, load), 0) << env.Log();
        // If the item came back with rich text, the dialog would show that and the plain text path
        // would go untested.
        EXPECT_TRUE(holder->GetObj()->GetNotesRtf().IsEmpty()) << "kept as plain text only";
        return holder;
    };
    // A dialog without a notes editor gives an empty string here, which then fails the comparison
    // with the expected text instead of crashing.
    auto shownNotes = [](CDetailsBaseDlgBar& dialog) {
        CString shown;
        if (CRichEditContainer* notes = dialog.GetNotesEditor())
            notes->m_richEdit.GetText(shown, FALSE);
        return shown;
    };
    const auto noteRead = readBack(itemkind::kNote, note.GetUid());
    auto& noteDialog = Make<CDetailsNoteDialogBar>(CDetailsNoteDialogBar::kTemplate, 0, 600, 300);
    noteDialog.ShowItem(noteRead->GetObj(), COleDateTime(), FALSE);
    EXPECT_EQ(shownNotes(noteDialog), text);
    const auto taskRead = readBack(itemkind::kTask, task.GetUid());
    auto& taskDialog = Make<CDetailsTaskDlgBar>(CDetailsTaskDlgBar::kWideTemplate, 0, 800, 300);
    taskDialog.ShowItem(taskRead->GetObj(), COleDateTime(), FALSE);
    EXPECT_EQ(shownNotes(taskDialog), text);
    // The next item with rich notes shows those, not the plain text before.
    CNoteObj rich;
    rich.SetNotesRtf("{\\rtf1\\ansi Only this\\par}");
    noteDialog.ShowItem(&rich, COleDateTime(), FALSE);
    // The closing \par leaves a paragraph break at the end of the editor's text, so the text is
    // trimmed before it is compared.
    EXPECT_EQ(shownNotes(noteDialog).Trim(), CString(u"Only this"));
}

TEST_F(DetailsDialogs, TheCardOfAContactWithoutEntriesIsTheHeaderAlone)
{
    CContactObj empty;
    // The order of the colour table matters, as the card refers to colours by number: after the
    // empty automatic entry, \cf1 is the dark ink of the values, \cf2 the grey of the labels and
    // \cf3 the blue of links. A new colour belongs at the end.
    EXPECT_EQ(CardOf(empty, nullptr, CDetailsContactDlgBar::kMinimumTabStop, 7),
              "{\\rtf1\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Open Sans;}}{\\colortbl ;\\red38\\green38\\blue38;"
              "\\red89\\green89\\blue89;\\red0\\green102\\blue204;}\\viewkind4}");
    auto& dialog = Make<CDetailsContactDlgBar>(CDetailsContactDlgBar::kNarrowTemplate, 1, 300, 500);
    // With no labels to measure, the tab stop falls back to its minimum.
    EXPECT_EQ(dialog.GetLabelTabStop(empty), CDetailsContactDlgBar::kMinimumTabStop);
}

TEST_F(DetailsDialogs, TheCardEscapesItsTextsAndLinksMailOnlyOnOldSystems)
{
    CContactObj contact;
    // Braces and the backslash are RTF's own syntax; unescaped, they would open or close groups in
    // the card. With field id 0 and no names given the label is empty, so only its colon remains
    // in the expected line.
    contact.GetPhones().Add(new CNamedTextField(0, u"a{b\\c}"));
    contact.GetEmails().Add(new CNamedTextField(0, u"café 中 ada@example.org"));
    const std::string modern = CardOf(contact, nullptr, 135, 7);
    EXPECT_NE(modern.find("\\pard\\sa120\\tx135\\cf2\\f0\\fs16 : \\cf1\\tab a\\{b\\\\c\\}\\par"), std::string::npos) << modern;
    EXPECT_NE(modern.find("caf\\'e9 \\u20013? ada@example.org\\par"), std::string::npos) << modern;
    EXPECT_EQ(modern.find("HYPERLINK"), std::string::npos);
    // The same contact with version class 4 instead of 7. Only the address itself goes into the
    // link field, not the words before it.
    const std::string old = CardOf(contact, nullptr, 135, 4);
    EXPECT_NE(old.find("{\\field{\\*\\fldinst{HYPERLINK \"mailto:ada@example.org\"}}{\\fldrslt{\\ul\\cf3 ada@example.org}}}"),
              std::string::npos)
        << old;
    // A character beyond the plane: its two surrogate units, each signed.
    CContactObj emoji;
    emoji.GetPhones().Add(new CNamedTextField(0, CString(u"\U0001F600")));
    EXPECT_NE(CardOf(emoji, nullptr, 135, 7).find("\\u-10179?\\u-8704?"), std::string::npos);
}

TEST_F(DetailsDialogs, TheSevenRefusedMailFormsStayPlainText)
{
    // In order: a domain ending in a dot, a leading dot, a blank, a second @, a question mark, a
    // mailto: prefix, and a dot right after the @. The plain address after the loop shows that the
    // check does not simply refuse everything.
    for (const char16_t* text : {u"ada@example.", u".ada@example.org", u"ada lovelace@example.org", u"a@b@example.org",
                                 u"what?ada@example.org", u"mailto:ada@example.org", u"ada@.example.org"})
        EXPECT_FALSE(IsEmailAddress(text)) << CStringA(text).GetString();
    EXPECT_TRUE(IsEmailAddress(u"ada@example.org"));
}

TEST_F(DetailsDialogs, APhotoFitsItsShorterSideAndAnInitialStandsInForNone)
{
    // The picture is scaled until its shorter side fills the frame, and the longer side may run
    // over. For 400 by 200 in 60 by 60 the factor is 60 / 200 = 0.3, which gives 120 by 60. A
    // picture smaller than the frame, such as 50 by 40, is not enlarged.
    EXPECT_EQ(CDetailsContactDlgBar::FitPicture(400, 200, 60, 60), CSize(120, 60));
    EXPECT_EQ(CDetailsContactDlgBar::FitPicture(200, 400, 60, 60), CSize(60, 120));
    EXPECT_EQ(CDetailsContactDlgBar::FitPicture(50, 40, 60, 60), CSize(50, 40));
    // The department goes in brackets only when there is a company to stand before it; either one
    // alone appears bare.
    EXPECT_EQ(CDetailsContactDlgBar::FormatCompanyLine(u"Acme", u"Research"), u"Acme (Research)");
    EXPECT_EQ(CDetailsContactDlgBar::FormatCompanyLine(u"", u"Research"), u"Research");
    EXPECT_EQ(CDetailsContactDlgBar::FormatCompanyLine(u"Acme", u""), u"Acme");

    CContactObj martin;
    martin.SetFieldText(contactslot::kFirstName, u"martin");
    martin.SetPictureColor(RGB(30, 120, 200));
    auto& dialog = Make<CDetailsContactDlgBar>(CDetailsContactDlgBar::kWideTemplate, 0, 800, 300);
    dialog.ShowItem(&martin, COleDateTime(), FALSE);
    // FromHandlePermanent finds only a C++ object that is attached to the window and makes no
    // temporary one. The cast therefore also proves that the dialog put its own picture class on
    // the control.
    auto* picture = dynamic_cast<CButtonPicture*>(
        CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, CDetailsContactDlgBar::kPictureId)));
    ASSERT_NE(picture, nullptr);
    // The initial is capitalised, while the title keeps the name as it was typed.
    EXPECT_EQ(picture->GetInitials(), u"M");
    EXPECT_EQ(picture->GetFill(), RGB(30, 120, 200));
    EXPECT_EQ(dialog.GetControlText(CDetailsBaseDlgBar::kTitleId), u"martin");
}

TEST_F(DetailsDialogs, WordWrapIsOneSettingOfEveryDetailsDialog)
{
    auto& note = Make<CDetailsNoteDialogBar>(CDetailsNoteDialogBar::kTemplate, 1, 300, 400);
    CRichEdit20Ctrl& notes = note.GetNotesEditor()->m_richEdit;
    // The setting is read and not assumed, so the test works from either state.
    const BOOL before = (notes.GetFlags() & CRichEdit20Ctrl::kWordWrap) != 0;
    notes.OnToggleWordWrap();
    // Toggling writes the new state to the profile at once: 0 if wrapping was on before, 1 if it
    // was off.
    EXPECT_EQ(GetProfileInt(u"Preview", u"REW", 1), before ? 0u : 1u);
    // This dialog is made after the toggle, so it shows that a new dialog of another class starts
    // from the stored setting. Dialogs that are already open are not covered here.
    auto& task = Make<CDetailsTaskDlgBar>(CDetailsTaskDlgBar::kWideTemplate, 0, 800, 260);
    EXPECT_EQ((task.GetNotesEditor()->m_richEdit.GetFlags() & CRichEdit20Ctrl::kWordWrap) != 0, !before);
}

// A link opens on release only if the press before it is still marked. The test sends the
// notifications by hand: the press sets the mark, the move clears it, and the release then finds
// nothing to open. Without the clearing, dragging to select text would end by opening the link.
TEST_F(DetailsDialogs, APressMovedBeforeTheReleaseOpensNoLink)
{
    auto& dialog = Make<CDetailsNoteDialogBar>(CDetailsNoteDialogBar::kTemplate, 1, 300, 400);
    // The notification claims to come from the title control; only the mouse message in it changes
    // between the calls below.
    ENLINK link{};
    link.nmhdr.hwndFrom = ::GetDlgItem(dialog.m_hWnd, CDetailsBaseDlgBar::kTitleId);
    link.nmhdr.idFrom = CDetailsBaseDlgBar::kTitleId;
    link.nmhdr.code = EN_LINK;
    auto send = [&](UINT message) {
        link.msg = message;
        return dialog.SendMessage(WM_NOTIFY, CDetailsBaseDlgBar::kTitleId, reinterpret_cast<LPARAM>(&link));
    };
    // A double click is answered with 1, which tells the control that the dialog has dealt with
    // it; the other messages get 0 and go on to the control's own handling.
    EXPECT_EQ(send(WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(send(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(send(WM_MOUSEMOVE), 0);
    EXPECT_EQ(send(WM_LBUTTONUP), 0); // the mark was cleared: nothing is opened, nothing asked
}

TEST_F(DetailsDialogs, ThePaneKeepsItsDialogForTheSameKindAndRebuildsItForAnother)
{
    CDetailsBar pane(&manager);
    ASSERT_TRUE(pane.Create(&host, CRect(0, 0, 320, 600), IDetailsBar::kControlId));
    pane.GetPane()->ShowWindow(SW_SHOW);
    CEventObj first = MakeEvent(On(3, 6, 10), On(3, 6, 11));
    CEventObj second = MakeEvent(On(3, 7, 10), On(3, 7, 11));
    Store(first);
    Store(second);
    CTaskObj task;
    task.SetName(u"Send the report");

    pane.ShowItemDetails(&first);
    EXPECT_EQ(pane.GetTemplate(), CDetailsEventDlgBar::kNarrowTemplate);
    CDetailsBaseDlgBar* dialog = pane.GetDialog();
    EXPECT_TRUE(pane.IsShowingItem(first, COleDateTime(), FALSE));
    EXPECT_FALSE(pane.IsShowingItem(second, COleDateTime(), FALSE));
    pane.ShowItemDetails(&second);
    // The same pointer, not just the same class: for a second event the pane refills its dialog
    // and keeps it.
    EXPECT_EQ(pane.GetDialog(), dialog);
    pane.ShowItemDetails(&task);
    EXPECT_EQ(pane.GetTemplate(), CDetailsTaskDlgBar::kNarrowTemplate);

    pane.SetDockSide(previewside::kBottom);
    pane.ShowItemDetails(&first);
    // A pane at the bottom is wide and low, so the same event now gets the wide template. The side
    // is set first, and the template is checked after the next item is shown.
    EXPECT_EQ(pane.GetTemplate(), CDetailsEventDlgBar::kWideTemplate);

    pane.ShowItemDetails(nullptr);
    EXPECT_FALSE(pane.IsShowing());
    // Showing nothing hides the dialog but does not drop it: GetDialog still returns it here.
    EXPECT_FALSE(pane.GetDialog()->IsWindowVisible());
}

// A pane at the right is never narrower than the narrow dialogs at their first size: at its least width
// the task's narrow dialog fits inside it instead of being cut at its edge.
TEST_F(DetailsDialogs, ThePaneAtItsLeastWidthHoldsTheNarrowTaskDialog)
{
    CDetailsBar pane(&manager);
    ASSERT_TRUE(pane.Create(&host, CRect(0, 0, 320, 600), IDetailsBar::kControlId));
    CSize minimum;
    pane.GetPane()->GetMinSize(minimum);
    EXPECT_EQ(minimum.cx, CDetailsBar::NarrowMinimumWidth());
    // The narrow dialogs need more room than the pane's own constant, so the larger of the two has
    // to decide.
    EXPECT_GT(minimum.cx, CDetailsBar::kMinWidth);
    ::SetWindowPos(pane.GetPane()->GetSafeHwnd(), nullptr, 0, 0, minimum.cx, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    pane.GetPane()->ShowWindow(SW_SHOW);
    CTaskObj task;
    task.SetName(u"Send the quarterly report to the board");
    pane.ShowItemDetails(&task);
    ASSERT_EQ(pane.GetTemplate(), CDetailsTaskDlgBar::kNarrowTemplate);
    CRect client, dialog;
    pane.GetPane()->GetClientRect(&client);
    pane.GetDialog()->GetWindowRect(&dialog);
    // Makes sure that the dialog has recorded a first size; a zero would pass the next check
    // without proving anything.
    EXPECT_GE(pane.GetDialog()->GetMinimumSize().cx, 1);
    EXPECT_LE(pane.GetDialog()->GetMinimumSize().cx, client.Width() - 1) << "the dialog's least width fits the pane";
    // The first check was on the dialog's lower bound, this one is on its actual window. Both
    // leave at least one pixel of the pane's client width free.
    EXPECT_LE(dialog.Width(), client.Width() - 1);
}

// ---- Pictures (build/look/details/) and goldens ----

namespace {

const char kNotesRtf[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Open Sans;}}\\f0\\fs18 Bring the figures of the first quarter.\\par "
    "{\\b Agenda:} budget, hiring, the new office in \\u26481?\\u20140? (Tokyo).\\par "
    "See https://intranet.example.org/q1 for the slides.\\par}";

// Adds sample items, themes and picture taking to the dialog fixture. Shoot fills and shows a
// dialog, RenderChild cuts it out of the host's surface, and Picture names the PNG by shot, theme
// and DPI so that the shots of one run do not overwrite each other.
struct DetailsPanesLook : DetailsDialogs {
    static std::string Picture(const std::string& shot, const editorlook::LookTheme& theme, int dpi)
    {
        return testsupport::LookPath("details/" + shot + "-" + editorlook::CLookThemes::Suffix(theme, dpi));
    }
    void AddFirstCategories(CBaseObj& item, int count)
    {
        const CCategoryMan& categories = manager.GetCategoryMan();
        // Stops early if the database has fewer categories than asked for, so the item may get
        // less than the count.
        for (int i = 0; i < categories.GetCount() && i < count; ++i)
            item.GetCategories().Add(categories.GetAt(i)->m_uid);
    }
    CEventObj MakeTokyoPlanning()
    {
        CEventObj event = MakeEvent(On(3, 6, 10), On(3, 6, 11, 30));
        const TIME_ZONE_INFORMATION tokyo = eventtest::Zone("Asia/Tokyo", u"Tokyo Standard Time");
        // Called after MakeEvent, so these times and the Tokyo zone replace the ones given there.
        // The foreign zone is what brings the zone rows into the picture.
        EXPECT_TRUE(event.SetTimes(FALSE, On(3, 6, 1), On(3, 6, 2, 30), &tokyo, &tokyo, u"", u"", u"", u""));
        event.SetName(u"Quarterly planning with the 東京 office");
        event.SetLocation(u"Conference room Ωmega, 3rd floor");
        event.SetPriority(2);
        event.SetNotesRtf(kNotesRtf);
        CArray<COleDateTimeSpan> spans;
        spans.Add(COleDateTimeSpan(0, 0, 15, 0));
        spans.Add(COleDateTimeSpan(1, 0, 0, 0));
        event.SetReminder(TRUE, &spans);
        AddFirstCategories(event, 2);
        Store(event);
        // Runs after Store, so that nothing saving does to the time stamps can reach the picture.
        // Only the returned object carries the fixed times.
        FixTimes(event);
        return event;
    }
    // The flag chooses more than the photo: with one the name is Latin with accents, without one
    // it is Chinese, so the drawn initial is tested on that script too. The remaining fields are
    // the same for both.
    CContactObj MakeContact(bool photo)
    {
        CContactObj contact;
        contact.SetCurrentUser(u"DBA");
        contact.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
        contact.SetFieldText(contactslot::kFirstName, photo ? u"Zoë" : u"俊");
        contact.SetFieldText(contactslot::kLastName, photo ? u"Ångström-Núñez" : u"王");
        contact.SetFieldText(contactslot::kJobTitle, u"Head of Procurement");
        contact.SetFieldText(contactslot::kCompany, u"Nordlicht Handels GmbH");
        contact.SetFieldText(contactslot::kDepartment, u"Einkauf");
        contact.SetPictureColor(RGB(46, 125, 50));
        contact.GetPhones().Add(new CNamedTextField(fieldid::kWorkPhone, u"+49 40 1234 5678"));
        contact.GetPhones().Add(new CNamedTextField(fieldid::kMobilePhone, u"+49 170 987 6543"));
        contact.GetEmails().Add(new CNamedTextField(fieldid::kPrimaryEmail, u"zoe.angstrom@nordlicht.example"));
        contact.GetWebAddresses().Add(new CNamedTextField(fieldid::kWebPage, u"https://nordlicht.example/team"));
        auto* address = new CPostalAddress(fieldid::kWorkAddress);
        // A carriage return separates the lines within one part of the address.
        address->SetPart(addresspart::kStreet, u"Speicherstadt 12\rBlock C");
        address->SetPart(addresspart::kCity, u"Hamburg");
        address->SetPart(addresspart::kState, u"Hamburg");
        address->SetPart(addresspart::kPostalCode, u"20457");
        address->SetPart(addresspart::kCountry, u"Germany");
        contact.GetPostalAddresses().Add(address);
        contact.SetNotesRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Open Sans;}}\\f0\\fs18 Met at the Hamburg fair; "
                            "prefers calls in the morning.\\par}");
        contact.SetUserOwner(u"DBA");
        contact.AddUser(u"DBA");
        if (photo) {
            CRasterImage image;
            // Twice as wide as high, with a dark block of 100 by 120 in the middle, so that a
            // picture that is stretched or cut off centre can be seen at once.
            image.Create(400, 200, {200, 160, 120, 255});
            for (int y = 40; y < 160; ++y)
                for (int x = 150; x < 250; ++x)
                    image.SetPixel(x, y, {90, 60, 40, 255});
            EXPECT_TRUE(contact.SetPicture(image));
        }
        EXPECT_EQ(manager.SaveContact(contact, 0, 0), 0) << env.Log();
        FixTimes(contact);
        return contact;
    }
    // Made on 4 March at 9:12 and changed on 5 March at 16:40, whenever the test runs.
    static void FixTimes(CBaseObj& item)
    {
        // The third number is the weekday, not the day: 4 and 5 March 2030 are a Monday and a
        // Tuesday, hence 1 and 2. The conversion ignores the weekday and takes the time as UTC.
        SYSTEMTIME made{2030, 3, 1, 4, 9, 12, 0, 0}, changed{2030, 3, 2, 5, 16, 40, 0, 0};
        FILETIME madeTime{}, changedTime{};
        SystemTimeToFileTime(&made, &madeTime);
        SystemTimeToFileTime(&changed, &changedTime);
        item.SetCreated(madeTime);
        item.SetModified(changedTime);
    }
    // Colours first, then the item, then the window: the dialog must be visible before RenderChild
    // runs, because a hidden child leaves nothing of its own on the host's surface.
    void Shoot(CDetailsBaseDlgBar& dialog, const CBaseObj& item, const std::string& shot,
               const editorlook::LookTheme& theme, int dpi, BOOL occurrence = FALSE,
               const COleDateTime& date = COleDateTime())
    {
        dialog.ApplyColors();
        dialog.ShowItem(&item, date, occurrence);
        dialog.ShowWindow(SW_SHOW);
        EXPECT_TRUE(RenderChild(dialog.GetSafeHwnd(), Picture(shot, theme, dpi)));
    }
    // The child's part of its top-level window's picture.
    static bool RenderChild(HWND child, const std::string& path)
    {
        HWND top = ::GetAncestor(child, GA_ROOT);
        ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The redraw above has already painted the whole window tree before it returns, so the
        // surface read below is up to date.
        RECT area{}, frame{};
        ::GetWindowRect(child, &area);
        ::GetWindowRect(top, &frame);
        cairo_surface_t* out =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.right - area.left, area.bottom - area.top);
        cairo_t* cr = cairo_create(out);
        // Shifts the whole window's picture so that the child's corner lands at 0, 0. With the
        // host at 0, 0 and the child at 100, 50 the offset is -100, -50; what falls outside the
        // child's size is clipped.
        cairo_set_source_surface(cr, GetWindowSurface(top), frame.left - area.left, frame.top - area.top);
        cairo_paint(cr);
        cairo_destroy(cr);
        const bool written = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(out);
        return written;
    }
    // A member of the derived fixture, so it goes before the base destructor destroys any dialogs
    // that are left. The tests therefore clear their dialogs themselves at the end of each pass.
    editorlook::CLookThemes themes;
};

} // namespace

TEST_F(DetailsPanesLook, EveryDetailsDialogWideAndNarrowInEveryThemeAndSize)
{
    const CEventObj event = MakeTokyoPlanning();
    const CContactObj withPhoto = MakeContact(true);
    const CContactObj withInitial = MakeContact(false);
    CTaskObj task;
    task.SetName(u"Send the signed contract to Ωmega Ltd.");
    task.SetLocation(u"Legal department");
    task.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask));
    task.SetPriority(2);
    task.SetDueDate(COleDateTime(2030, 3, 8, 0, 0, 0));
    ASSERT_TRUE(task.SetStartDate(COleDateTime(2030, 3, 4, 0, 0, 0)));
    task.SetStatus(1);
    task.SetPercentComplete(40);
    task.SetReminderDate(TRUE, COleDateTime(2030, 3, 7, 9, 0, 0));
    task.SetNotesRtf(kNotesRtf);
    AddFirstCategories(task, 1);
    CNoteObj note;
    note.SetName(u"Ideas for the Łódź workshop");
    note.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
    note.SetNotesRtf(kNotesRtf);
    // The task and the note are never stored; the fixed times are set on them directly so that
    // their caption lines are the same in every run.
    for (CBaseObj* item : {static_cast<CBaseObj*>(&task), static_cast<CBaseObj*>(&note)})
        FixTimes(*item);

    for (const editorlook::LookTheme& theme : editorlook::kLookThemes)
        for (int dpi : {96, 144}) {
            // The theme and DPI are switched before any dialog of the pass is made, so that fonts
            // and template sizes are worked out for the new resolution.
            themes.Use(theme, dpi);
            // The program's shared glyphs and state colours (the show-time-as swatch) at this DPI.
            PV_DATA resources;
            LoadUiResources();
            LoadSettingsColors();
            // Multiplies before dividing, since whole-number division would otherwise lose the
            // rest: 900 * 144 / 96 is 1350, while 900 / 96 * 144 would give 1296.
            const int wideWidth = 900 * dpi / 96, wideHeight = 300 * dpi / 96;
            const int narrowWidth = 330 * dpi / 96, narrowHeight = 600 * dpi / 96;
            Shoot(Make<CDetailsEventDlgBar>(CDetailsEventDlgBar::kWideTemplate, 0, wideWidth, wideHeight), event,
                  "event-wide", theme, dpi);
            Shoot(Make<CDetailsEventDlgBar>(CDetailsEventDlgBar::kNarrowTemplate, 1, narrowWidth, narrowHeight), event,
                  "event-narrow", theme, dpi);
            Shoot(Make<CDetailsContactDlgBar>(CDetailsContactDlgBar::kWideTemplate, 0, wideWidth, wideHeight), withPhoto,
                  "contact-wide", theme, dpi);
            Shoot(Make<CDetailsContactDlgBar>(CDetailsContactDlgBar::kNarrowTemplate, 1, narrowWidth, narrowHeight),
                  withInitial, "contact-narrow", theme, dpi);
            Shoot(Make<CDetailsTaskDlgBar>(CDetailsTaskDlgBar::kWideTemplate, 0, wideWidth, wideHeight), task, "task-wide",
                  theme, dpi);
            Shoot(Make<CDetailsTaskDlgBar>(CDetailsTaskDlgBar::kNarrowTemplate, 1, narrowWidth, narrowHeight), task,
                  "task-narrow", theme, dpi);
            Shoot(Make<CDetailsNoteDialogBar>(CDetailsNoteDialogBar::kTemplate, 1, narrowWidth, narrowHeight / 2), note,
                  "note", theme, dpi);
            // Goldens of white and dark; the custom theme's pictures are looked at.
            if (dpi == 96 && theme.base != editorlook::kLookThemes[2].base)
                for (const char* shot : {"event-wide", "contact-wide"}) {
                    const std::string path = Picture(shot, theme, dpi);
                    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
                    const int differing = testsupport::CompareWithGolden(
                        picture, std::string("details-") + shot + "-" + theme.name + "-96.png", 8);
                    // A negative result means that there is no golden to compare with, so it has
                    // its own check; otherwise it would pass as fewer than 200 differences.
                    EXPECT_GE(differing, 0) << "no golden for " << path;
                    EXPECT_LE(differing, 200) << path;
                    cairo_surface_destroy(picture);
                }
            // Each pass ends with an empty host, so no dialog built for one theme or DPI is still
            // there when the next is set.
            for (auto& dialog : dialogs)
                dialog->DestroyWindow();
            dialogs.clear();
        }
}

// The caption line ("Created: ...  Modified: ...") asks its dialog for its colours like every static; its
// grey ink reads at 4.5:1 at least on the pane's background in every theme (on the custom blue it was
// a grey on a mid blue).
TEST_F(DetailsPanesLook, TheCaptionLineReadsInEveryTheme)
{
    const CEventObj event = MakeTokyoPlanning();
    for (const editorlook::LookTheme& theme : editorlook::kLookThemes) {
        themes.Use(theme, 96);
        CDetailsEventDlgBar& dialog = Make<CDetailsEventDlgBar>(CDetailsEventDlgBar::kWideTemplate, 0, 900, 300);
        dialog.ApplyColors();
        dialog.ShowItem(&event, COleDateTime(), FALSE);
        HWND caption = ::GetDlgItem(dialog.GetSafeHwnd(), int(CDetailsBaseDlgBar::kCaptionId));
        ASSERT_NE(caption, nullptr);
        HDC dc = ::GetDC(caption);
        ::SendMessageW(dialog.GetSafeHwnd(), WM_CTLCOLORSTATIC, WPARAM(dc), LPARAM(caption));
        const COLORREF ink = ::GetTextColor(dc), back = ::GetBkColor(dc);
        ::ReleaseDC(caption, dc);
        EXPECT_GE(ColorContrastRatio(ink, back), 4.5) << theme.name;
        for (auto& made : dialogs)
            made->DestroyWindow();
        dialogs.clear();
    }
}

// The narrow task dialog at the preview pane's width tells the whole due sentence: its text, in the
// field's font, fits inside the field's margins, at 96 and 144 DPI (it was cut after "due on 3/8/").
TEST_F(DetailsPanesLook, TheNarrowDueSentenceFitsItsField)
{
    CTaskObj task;
    task.SetName(u"Send the signed contract");
    task.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask));
    // Months and days of two digits each make the sentence about as long as it gets, unlike the
    // single-digit dates in the other pictures.
    task.SetDueDate(COleDateTime(2030, 12, 28, 0, 0, 0));
    ASSERT_TRUE(task.SetStartDate(COleDateTime(2030, 12, 24, 0, 0, 0)));
    FixTimes(task);
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        themes.Use(editorlook::kLookThemes[0], dpi);
        PV_DATA resources;
        LoadUiResources();
        LoadSettingsColors();
        auto& dialog = Make<CDetailsTaskDlgBar>(CDetailsTaskDlgBar::kNarrowTemplate, 1, 330 * dpi / 96, 600 * dpi / 96);
        Shoot(dialog, task, "task-narrow-due", editorlook::kLookThemes[0], dpi);
        HWND field = ::GetDlgItem(dialog.m_hWnd, int(CDetailsTaskDlgBar::kDueId));
        ASSERT_TRUE(field);
        CString text;
        CWnd::FromHandle(field)->GetWindowText(text);
        // The control must hold the complete sentence before its width says anything about whether
        // it fits.
        EXPECT_EQ(text, CDetailsTaskDlgBar::FormatDueText(task));
        HDC dc = GetDC(field);
        // A new device context starts with the system's default font, so the field's own is
        // selected for measuring. The old one is put back before the release, as the context must
        // not keep a font it does not own.
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(::SendMessageW(field, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent);
        SelectObject(dc, old);
        ReleaseDC(field, dc);
        RECT client{};
        ::GetClientRect(field, &client);
        // Allows a margin of 3 pixels on each side at 96 DPI. MulDiv rounds, so at 144 DPI it is
        // 4.5 rounded to 5, and the text has to leave 10 pixels free in total.
        EXPECT_LE(extent.cx + 2 * MulDiv(3, dpi, 96), client.right - client.left) << CStringA(text).GetString();
        for (auto& made : dialogs)
            made->DestroyWindow();
        dialogs.clear();
    }
}

// The contact's picture is squared on its height; in the program's dialog font a dialog unit is taller
// than wide, so the square reached over the first letters of the name, job and company lines. They
// now start right of it with the template's gap and keep their right edges, in both templates and at
// both resolutions; the header still reaches the pane's right edge after a resize.
TEST_F(DetailsPanesLook, TheSquarePictureStaysLeftOfTheHeaderLines)
{
    const CContactObj contact = MakeContact(false);
    for (int dpi : {96, 144})
        for (const auto& [templateId, narrow] : {std::pair{CDetailsContactDlgBar::kWideTemplate, 0},
                                                 std::pair{CDetailsContactDlgBar::kNarrowTemplate, 1}}) {
            SCOPED_TRACE(testing::Message() << dpi << " DPI, template " << templateId);
            themes.Use(editorlook::kLookThemes[0], dpi);
            const int width = (narrow ? 330 : 900) * dpi / 96, height = (narrow ? 600 : 300) * dpi / 96;
            auto& dialog = Make<CDetailsContactDlgBar>(templateId, narrow, width, height);
            dialog.ShowItem(&contact, COleDateTime(), FALSE);
            const CRect picture = RectOf(dialog, CDetailsContactDlgBar::kPictureId);
            EXPECT_EQ(picture.Width(), picture.Height()) << "square";
            // The separator spans the header, so its right end serves as the reference for the
            // right edge of all three lines.
            const CRect separator = RectOf(dialog, CDetailsContactDlgBar::kHeaderSeparatorId);
            for (UINT line : {CDetailsBaseDlgBar::kTitleId, CDetailsContactDlgBar::kJobId, CDetailsContactDlgBar::kCompanyId}) {
                const CRect rect = RectOf(dialog, line);
                EXPECT_LT(picture.right, rect.left) << "line " << line << " starts right of the picture";
                EXPECT_EQ(rect.right, separator.right) << "line " << line << " keeps its right edge";
            }
            ::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, width + 60, height, SWP_NOZORDER | SWP_NOMOVE);
            // Both edges are read after the pane has grown by 60, so this fails if the title and
            // the separator do not follow the right side together. The next check makes sure that
            // the picture did not grow into the title.
            EXPECT_EQ(RectOf(dialog, CDetailsBaseDlgBar::kTitleId).right, RectOf(dialog, CDetailsContactDlgBar::kHeaderSeparatorId).right);
            EXPECT_LT(RectOf(dialog, CDetailsContactDlgBar::kPictureId).right, RectOf(dialog, CDetailsBaseDlgBar::kTitleId).left);
            for (auto& made : dialogs)
                made->DestroyWindow();
            dialogs.clear();
        }
}

TEST_F(DetailsDialogs, TheCardShowsAnAddressAsAPersonReadsItWithoutEmptyLinesForMissingParts)
{
    // Without a state (a British address), the stored form has an empty line where the state goes.
    CContactObj contact;
    auto* address = new CPostalAddress(fieldid::kWorkAddress);
    address->m_street = u"12 St James's Square";
    address->m_city = u"London";
    address->m_postalCode = u"SW1Y 4JH";
    address->m_country = u"United Kingdom";
    // The contact holds this same object and not a copy, which is why a change made through the
    // pointer further down shows in the next card.
    contact.GetPostalAddresses().Add(address);
    const std::string card = CardOf(contact, nullptr, 135, 7);
    // Two line breaks with nothing between them are what a missing part would leave behind, here
    // the state.
    EXPECT_EQ(card.find("\\line\\tab \\line\\tab "), std::string::npos) << card;
    CString shown = CAddressParser::FormatAddress(u"12 St James's Square", u"London", u"", u"SW1Y 4JH", u"United Kingdom");
    // The formatter separates lines with a carriage return, while the card uses \line and a tab
    // that brings each line under the first. After the exchange the two can be compared directly.
    shown.Replace(u"\r", u"\\line\\tab ");
    EXPECT_NE(card.find(CStringA(shown).GetString()), std::string::npos) << card;
    // The text as imported is shown as it came.
    address->m_fullText = u"Buckingham Palace\rLondon";
    // The parts are still filled in, yet the imported text is what appears: its two lines are
    // there, and the paragraph ends straight after \"London\".
    EXPECT_NE(CardOf(contact, nullptr, 135, 7).find("Buckingham Palace\\line\\tab London\\par"), std::string::npos);
}

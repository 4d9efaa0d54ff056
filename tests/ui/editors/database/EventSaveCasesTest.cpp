// The event editor's saves that depend on what changed, on a real database: "Every weekday" chosen in
// the recurrence dialog for a Saturday event; a reminder in a folder whose reminders are switched off;
// an occurrence without its own record saving the series unasked (lock) or asking with "this
// occurrence" refused (categories, private), its folder, categories and reminder locked; a series'
// subject change keeping its changed and deleted occurrences; a category prefix typed in the subject.
#include "items/CCategoryObj.h"
#include "items/CEnumVInstancesInfo.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/RecurrencePatternForm.h"

#include "ui/editors/database/EventEditorSession.h"
#include "ui/editors/EditorCommands.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eventeditortest;

namespace {

struct EventSaveCases : EventEditorSession {
    // An editor on a new event of the default calendar, as New Event gives it.
    CEventEditWnd* OpenNew(const COleDateTime& start, const COleDateTime& end, const char16_t* subject)
    {
        CNewObjContainer holder(itemkind::kEvent);
        holder.GetEvent()->Copy(MakeEvent(start, end));
        holder.GetEvent()->SetName(subject);
        CEditItemRequest request;
        request.holder = &holder;
        auto* editor = new CEventEditWnd;
        EXPECT_TRUE(editor->CreateForItem(request)) << env.Log();
        editor->RestoreWindowState();
        m_windows.push_back(editor->GetSafeHwnd());
        return editor;
    }
    // A weekly series on Mondays at 14:00 from 4 March; 11 March moved to 15:00, 18 March deleted.
    int StoreSeriesWithChangedOccurrences() { return StoreMondayReviews({{11, 15}}, {On(3, 18, 14)}); }
    // A calendar folder beside the default one, its reminders switched on or off, read back from the
    // database into the folder tree the editor looks in.
    int StoreCalendar(const char16_t* name, bool reminders)
    {
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kEvents;
        folder.SetName(name);
        const int parent = manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent);
        EXPECT_EQ(manager.InsertFolder(parent, folder), 0) << env.Log();
        folder.m_settings.srm = reminders ? 1 : 0;
        EXPECT_EQ(manager.SaveFolderSettings(folder), 0) << env.Log();
        EXPECT_EQ(manager.ReloadFolderTree(), 0) << env.Log();
        const CDbTreeFolderElem* read = manager.GetFolderTreeStorage().FindByUid(folder.m_uid);
        EXPECT_TRUE(read && read->m_settings.srm == (reminders ? 1 : 0));
        return folder.m_uid;
    }
    // A category for events, stored and read back into the program's list (before an editor opens).
    UINT StoreCategory(const char16_t* name)
    {
        CCategoryObj category;
        category.SetName(name);
        category.m_flags = categoryflag::kForEvents;
        EXPECT_EQ(manager.GetDbManager().SaveCategories(category, 0), 0) << env.Log();
        EXPECT_EQ(manager.ReloadCategories(), 0) << env.Log();
        return category.m_uid;
    }
    // The subject as typed and then left: the page hears the change and the focus leaving.
    static void TypeSubjectAndLeave(CEventEditWnd& editor, const char16_t* subject)
    {
        CEventGeneralDialogBar& page = editor.GetEventPage();
        CRichEdit20Ctrl& field = page.Subject();
        field.SetFocus();
        field.SetPlainText(subject);
        field.SendMessage(EM_SETMODIFY, TRUE);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CEventGeneralDialogBar::kSubject, EN_CHANGE), LPARAM(field.m_hWnd));
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CEventGeneralDialogBar::kSubject, EN_KILLFOCUS), LPARAM(field.m_hWnd));
    }
    static std::vector<UINT> Checked(CEventEditWnd& editor)
    {
        int primary = 0;
        CUIntArray uids;
        editor.GetEventPage().Categories().GetCheckedCategories(primary, uids, nullptr);
        return std::vector<UINT>(uids.GetData(), uids.GetData() + uids.GetSize());
    }
    // The occurrences a view over the stored event lists between the two local times: their days.
    std::vector<COleDateTime> ListedOccurrences(CEventObj& event, const COleDateTime& from, const COleDateTime& to)
    {
        std::vector<COleDateTime> days;
        CEnumVInstancesInfo pass(nullptr, &event);
        EXPECT_TRUE(pass.SetRange(TRUE, from, to));
        for (int guard = 0; guard < 100 && event.MatchesFilter(pass); ++guard)
            days.push_back(pass.m_currentDate);
        return days;
    }
    CDialogAnswerer answerer;
};

} // namespace

TEST_F(EventSaveCases, EveryWeekdayChosenForASaturdayEventStartsMondayAndStoresOnlyWorkdays)
{
    // Saturday 9 March, 09:00 to 09:15.
    CEventEditWnd* editor = OpenNew(On(3, 9, 9), On(3, 9, 9, 15), u"Standup");
    ASSERT_NE(editor, nullptr);
    answerer.AnswerSteps({[](HWND dialog) { ClickDialogControl(dialog, recurrenceids::kDaily); },
                          [](HWND dialog) {
                              EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, recurrenceids::kDailyWeekday)));
                              ClickDialogControl(dialog, recurrenceids::kDailyWeekday);
                          },
                          [](HWND dialog) {
                              EXPECT_EQ(::IsDlgButtonChecked(dialog, recurrenceids::kDailyWeekday), UINT(BST_CHECKED));
                              EXPECT_EQ(::IsDlgButtonChecked(dialog, recurrenceids::kDailyEvery), UINT(BST_UNCHECKED));
                              ClickDialogControl(dialog, IDOK);
                          }});
    editor->SendMessage(WM_COMMAND, cmd::kEventRecurrence);
    ASSERT_TRUE(answerer.Asked());
    ASSERT_TRUE(editor->GetEvent()->IsRecurring());
    EXPECT_EQ(editor->GetEvent()->GetRecurrenceFlags(), 0x2100u);
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << (m_boxes.Boxes().empty() ? "" : CStringA(m_boxes.Boxes()[0].text).GetString());
    const int uid = editor->GetEvent()->GetUid();
    ASSERT_NE(uid, 0);

    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetRecurrenceFlags(), 0x2100u) << "daily, every weekday: no weekday bits, no interval form";
    EXPECT_EQ(stored->GetStart(), On(3, 11, 9)) << "Monday";
    EXPECT_EQ(stored->GetEndTime(), On(3, 11, 9, 15));
    EXPECT_EQ(stored->GetStartDate(), On(3, 11, 9));
    // Two weeks from the Saturday: Monday to Friday twice, no weekend day.
    for (int day = 9; day < 23; ++day) {
        const COleDateTime date = On(3, day, 9);
        const int weekday = date.GetDayOfWeek(); // 1 Sunday .. 7 Saturday
        EXPECT_EQ(stored->IsOccurrenceDate(date) != FALSE, day >= 11 && weekday != 1 && weekday != 7) << day;
    }
    const std::vector<COleDateTime> listed = ListedOccurrences(*stored, On(3, 9, 0), On(3, 23, 0));
    ASSERT_EQ(listed.size(), 10u);
    for (const COleDateTime& date : listed) {
        EXPECT_NE(date.GetDayOfWeek(), 1) << eventtest::Text(date);
        EXPECT_NE(date.GetDayOfWeek(), 7) << eventtest::Text(date);
    }
    EXPECT_EQ(listed.front(), On(3, 11, 9));
    EXPECT_EQ(listed.back(), On(3, 22, 9));
}

// A click on a choice of the recurrence dialog leaves exactly that one of its group chosen (a label
// between two choices once split the daily and the range groups, so that "Every weekday" and "E&very",
// or "End &on:" and "End &after:", were both shown chosen and the dialog read the wrong one).
TEST_F(EventSaveCases, EachChoiceClickedInTheRecurrenceDialogIsTheOnlyOneOfItsGroup)
{
    using namespace recurrenceids;
    const std::vector<int> kinds{kDaily, kWeekly, kMonthly, kYearly}, daily{kDailyEvery, kDailyWeekday},
        monthly{kMonthlyOnDay, kMonthlyOnThe}, yearly{kYearlyOn, kYearlyOnThe}, range{kNoEnd, kEndAfter, kEndOn};
    const std::vector<std::pair<int, const std::vector<int>*>> clicks{
        {kDaily, &kinds},        {kDailyWeekday, &daily}, {kDailyEvery, &daily},   {kDailyWeekday, &daily},
        {kEndOn, &range},        {kEndAfter, &range},     {kEndOn, &range},        {kNoEnd, &range},
        {kMonthly, &kinds},      {kMonthlyOnThe, &monthly}, {kMonthlyOnDay, &monthly}, {kYearly, &kinds},
        {kYearlyOnThe, &yearly}, {kYearlyOn, &yearly}};
    CEventEditWnd* editor = OpenNew(On(3, 9, 9), On(3, 9, 9, 15), u"Choices");
    ASSERT_NE(editor, nullptr);
    std::vector<CDialogAnswerer::Step> steps;
    for (size_t i = 0; i <= clicks.size(); ++i)
        steps.push_back([&, i](HWND dialog) {
            if (i > 0) {
                const auto& [clicked, group] = clicks[i - 1];
                for (int id : *group)
                    EXPECT_EQ(::IsDlgButtonChecked(dialog, id), UINT(id == clicked ? BST_CHECKED : BST_UNCHECKED))
                        << "after a click on " << clicked << ", choice " << id;
            }
            ClickDialogControl(dialog, i < clicks.size() ? clicks[i].first : IDCANCEL);
        });
    answerer.AnswerSteps(steps);
    editor->SendMessage(WM_COMMAND, cmd::kEventRecurrence);
    ASSERT_TRUE(answerer.Asked());
    EXPECT_FALSE(editor->GetEvent()->IsRecurring()) << "Cancel";
}

TEST_F(EventSaveCases, AReminderInAFolderWithoutRemindersAsksAndCancelKeepsTheEditor)
{
    const int silent = StoreCalendar(u"Holidays", false);
    const int loud = StoreCalendar(u"Work", true);
    struct Case {
        const char* name;
        int folder;
        int leads; // 1: 15 minutes; 2: 15 minutes and 1 hour
        int reply; // 0: no question expected
        bool saved, reminderStored; // a Cancel leaves the stored event as it was: reminder on
    } cases[] = {
        {"Cancel keeps the editor and stores nothing", silent, 1, IDCANCEL, false, true},
        {"Yes stores the event without its reminder", silent, 1, IDYES, true, false},
        {"No stores it with the reminder", silent, 2, IDNO, true, true},
        {"a folder with reminders asks nothing", loud, 1, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.Clear();
        CEventObj event = MakeEvent(On(3, 12, 9), On(3, 12, 10));
        event.SetFolderUid(c.folder);
        CReminderSpanArray leads;
        leads.Add(COleDateTimeSpan(0, 0, 15, 0));
        if (c.leads == 2)
            leads.Add(COleDateTimeSpan(0, 1, 0, 0));
        event.SetReminder(TRUE, &leads);
        const int uid = Store(event);
        CEventEditWnd* editor = Open(uid);
        ASSERT_NE(editor, nullptr);
        const HWND window = editor->GetSafeHwnd();
        CEventGeneralDialogBar& page = editor->GetEventPage();
        ASSERT_EQ(page.GetDlgItem(CEventGeneralDialogBar::kReminder)->SendMessage(BM_GETCHECK), BST_CHECKED);
        SetSubject(*editor, u"Day off");
        if (c.reply)
            m_boxes.QueueReply(c.reply);
        editor->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
        if (c.reply) {
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text,
                      CString(c.leads == 2 ? u"The selected folder does not process reminders.\nRemove the reminders?"
                                           : u"The selected folder does not process reminders.\nRemove the reminder?"));
            EXPECT_EQ(m_boxes.Boxes()[0].type & 0xFF, UINT(MB_YESNOCANCEL | MB_ICONWARNING));
        } else {
            EXPECT_TRUE(m_boxes.Boxes().empty());
        }
        EXPECT_EQ(::IsWindow(window) != FALSE, !c.saved);
        if (!c.saved) {
            EXPECT_TRUE(editor->IsModified()) << "the edits stay";
            const HWND lead = ::GetDlgItem(page.m_hWnd, c.leads == 2 ? CEventGeneralDialogBar::kLeadList
                                                                      : CEventGeneralDialogBar::kLeadTime);
            EXPECT_TRUE(::GetFocus() == lead || ::IsChild(lead, ::GetFocus())) << "the lead time has the focus";
            editor->ResetModified();
            editor->DestroyWindow();
        }
        std::unique_ptr<CEventObj> stored = Load(uid);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetStoredName(), CString(c.saved ? u"Day off" : u"Meeting"));
        EXPECT_EQ(stored->IsReminderOn() != FALSE, c.reminderStored);
        EXPECT_EQ(stored->GetReminderSpans().GetSize(), c.leads);
    }
}

TEST_F(EventSaveCases, AnOccurrenceWithOnlyItsLockChangedSavesTheSeriesUnasked)
{
    const int uid = StoreSeriesWithChangedOccurrences();
    CEventEditWnd* occurrence = Open(uid, TRUE, On(3, 25, 14));
    ASSERT_NE(occurrence, nullptr);
    ASSERT_EQ(occurrence->GetEventPage().GetEditMode(), eventeditmode::kNewOccurrence);
    // The ribbon's Lock is off in an occurrence editor, so the lock is set on the edited series itself:
    // a change of the lock alone is the series', and the save takes it there without asking.
    occurrence->SendMessage(WM_COMMAND, cmd::kLock);
    EXPECT_FALSE(occurrence->IsModified()) << "Lock is not offered here";
    occurrence->GetEvent()->SetStateFlags(itemstate::kLocked);
    occurrence->GetEventPage().SetModified();
    answerer.Answer([](HWND dialog) { ClickDialogControl(dialog, IDCANCEL); });
    occurrence->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_FALSE(answerer.Asked()) << "the lock is the series'";
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(occurrence->IsModified());
    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->GetStateFlags() & itemstate::kLocked) << "the series is locked";
    EXPECT_EQ(stored->FindException(On(3, 25, 14)), nullptr) << "no record of its own for the occurrence";
    EXPECT_EQ(stored->GetExceptionCount(), 2) << "the others stay";
}

TEST_F(EventSaveCases, AnOccurrenceWithOnlyCategoriesOrPrivateChangedAsksWithoutThisOccurrence)
{
    const UINT category = StoreCategory(u"Zanzibar trips");
    struct Case {
        const char* name;
        bool categories, makePrivate;
    } cases[] = {{"categories", true, false}, {"private", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int uid = StoreSeriesWithChangedOccurrences();
        CEventEditWnd* occurrence = Open(uid, TRUE, On(3, 25, 14));
        ASSERT_NE(occurrence, nullptr);
        if (c.categories) {
            occurrence->GetEvent()->GetCategories().Add(category);
            occurrence->GetEventPage().SetModified();
        }
        if (c.makePrivate)
            occurrence->SendMessage(WM_COMMAND, cmd::kPrivate);
        bool offered = true;
        answerer.Answer([&](HWND dialog) {
            offered = ::IsWindowEnabled(::GetDlgItem(dialog, CConfirmActionRecurring::kThis)) != FALSE;
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CConfirmActionRecurring::kAll)));
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CConfirmActionRecurring::kFollowing)));
            ClickDialogControl(dialog, CConfirmActionRecurring::kAll);
            ClickDialogControl(dialog, IDOK);
        });
        occurrence->SendMessage(WM_COMMAND, cmd::kSave);
        ASSERT_TRUE(answerer.Asked());
        EXPECT_FALSE(offered) << "\"Modify this occurrence.\" is off";
        EXPECT_TRUE(m_boxes.Boxes().empty());
        std::unique_ptr<CEventObj> stored = Load(uid);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->GetCategories().Find(category) >= 0, c.categories);
        EXPECT_EQ(stored->GetAccess() == 2, c.makePrivate);
        EXPECT_EQ(stored->FindException(On(3, 25, 14)), nullptr);
        EXPECT_EQ(stored->GetExceptionCount(), 2);
        occurrence->DestroyWindow();
    }
}

// An occurrence whose location alone changed keeps the new location once saved as "this occurrence",
// with or without a record of its own before; the series and the other occurrences keep theirs.
TEST_F(EventSaveCases, AnOccurrenceWithOnlyItsLocationChangedKeepsTheNewLocation)
{
    const struct {
        const char* name;
        COleDateTime date;
        int mode;
        COleDateTime start;
    } cases[] = {{"without its own record", On(3, 25, 14), eventeditmode::kNewOccurrence, On(3, 25, 14)},
                 {"with its own record", On(3, 11, 14), eventeditmode::kStoredOccurrence, On(3, 11, 15)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int uid = StoreSeriesWithChangedOccurrences();
        const CString seriesLocation = Load(uid)->GetLocation();
        CEventEditWnd* occurrence = Open(uid, TRUE, c.date);
        ASSERT_NE(occurrence, nullptr);
        CEventGeneralDialogBar& page = occurrence->GetEventPage();
        ASSERT_EQ(page.GetEditMode(), c.mode);
        page.Location().SetWindowText(u"Room 7, second floor");
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CEventGeneralDialogBar::kLocation, CBN_EDITCHANGE),
                         LPARAM(page.Location().m_hWnd));
        page.SetModified();
        answerer.Answer([](HWND dialog) {
            ClickDialogControl(dialog, CConfirmActionRecurring::kThis);
            ClickDialogControl(dialog, IDOK);
        });
        occurrence->SendMessage(WM_COMMAND, cmd::kSave);
        EXPECT_TRUE(m_boxes.Boxes().empty());
        EXPECT_FALSE(occurrence->IsModified());
        std::unique_ptr<CEventObj> stored = Load(uid);
        ASSERT_TRUE(stored);
        const CEventInstance* saved = stored->FindException(c.date);
        ASSERT_NE(saved, nullptr) << "a record of its own";
        EXPECT_EQ(stored->GetOccurrenceLocation(saved), CString(u"Room 7, second floor"));
        EXPECT_EQ(saved->GetStart(), c.start) << "its time stays";
        EXPECT_EQ(stored->GetLocation(), seriesLocation) << "the series keeps its location";
        occurrence->DestroyWindow();
    }
}

TEST_F(EventSaveCases, ASeriesSubjectChangeKeepsItsChangedAndDeletedOccurrences)
{
    const int uid = StoreSeriesWithChangedOccurrences();
    CEventEditWnd* series = Open(uid);
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->GetEventPage().GetEditMode(), eventeditmode::kSeries);
    SetSubject(*series, u"Weekly review");
    series->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStoredName(), CString(u"Weekly review"));
    EXPECT_EQ(stored->GetStart(), On(3, 4, 14));
    ASSERT_EQ(stored->GetExceptionCount(), 2);
    const CEventInstance* moved = stored->FindException(On(3, 11, 14));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetStart(), On(3, 11, 15)) << "still moved";
    const CEventInstance* deleted = stored->FindException(On(3, 18, 14));
    ASSERT_NE(deleted, nullptr);
    EXPECT_TRUE(deleted->IsDeleted()) << "still deleted";
}

TEST_F(EventSaveCases, AnOccurrenceCannotChangeItsFolderCategoriesOrReminder)
{
    const int uid = StoreSeriesWithChangedOccurrences();
    struct Case {
        const char* name;
        bool occurrence;
        COleDateTime date;
        int mode;
    } cases[] = {{"the series", false, COleDateTime(), eventeditmode::kSeries},
                 {"an occurrence without its own record", true, On(3, 25, 14), eventeditmode::kNewOccurrence},
                 {"an occurrence with its own record", true, On(3, 11, 14), eventeditmode::kStoredOccurrence}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEventEditWnd* editor = Open(uid, c.occurrence, c.date);
        ASSERT_NE(editor, nullptr);
        CEventGeneralDialogBar& page = editor->GetEventPage();
        ASSERT_EQ(page.GetEditMode(), c.mode);
        const bool free = !c.occurrence;
        EXPECT_EQ(page.Folder().IsWindowEnabled() != FALSE, free);
        EXPECT_EQ(page.Categories().IsWindowEnabled() != FALSE, free);
        EXPECT_EQ(page.GetDlgItem(CEventGeneralDialogBar::kReminder)->IsWindowEnabled() != FALSE, free);
        // The series changes its times in the recurrence dialog only; an occurrence moves on the page.
        // The series' days, length and all-day box are read-only on the page (mode 4), an occurrence's are not.
        CEventTimeFields& times = page.GetTimeFields();
        const struct {
            const char* name;
            HWND field;
        } timeFields[] = {{"start date", times.StartDate().GetSafeHwnd()},
                          {"start time", times.StartTime().GetSafeHwnd()},
                          {"end date", times.EndDate().GetSafeHwnd()},
                          {"end time", times.EndTime().GetSafeHwnd()},
                          {"duration", times.Duration().GetSafeHwnd()},
                          {"all day", ::GetDlgItem(page.m_hWnd, CEventTimeFields::kAllDay)}};
        for (const auto& f : timeFields) {
            ASSERT_NE(f.field, nullptr) << f.name;
            EXPECT_EQ(::IsWindowEnabled(f.field) != FALSE, c.occurrence) << f.name;
        }
        editor->DestroyWindow();
    }
}

TEST_F(EventSaveCases, ACategoryPrefixTypedInTheSubjectBecomesTheOnlyCategory)
{
    const UINT zanzibar = StoreCategory(u"Zanzibar trips");
    const UINT garden = StoreCategory(u"Garden");
    CEventObj event = MakeEvent(On(3, 12, 9), On(3, 12, 10));
    event.GetCategories().Add(garden);
    event.SetPrimaryCategoryUid(garden);
    const int uid = Store(event);
    CEventEditWnd* editor = Open(uid);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Checked(*editor), std::vector<UINT>{garden}) << "the list shows the event's categories";

    // An unknown prefix beeps and leaves the subject.
    TypeSubjectAndLeave(*editor, u"Qqq: nothing");
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);
    CString subject;
    editor->GetEventPage().Subject().GetText(subject, FALSE);
    EXPECT_EQ(subject, CString(u"Qqq: nothing"));
    EXPECT_EQ(Checked(*editor), std::vector<UINT>{garden});

    // A known one (any case) is cut off, the blank stays, and only its category is checked.
    TypeSubjectAndLeave(*editor, u"zan: ferry times");
    editor->GetEventPage().Subject().GetText(subject, FALSE);
    EXPECT_EQ(subject, CString(u" ferry times"));
    EXPECT_EQ(Checked(*editor), std::vector<UINT>{zanzibar});
    EXPECT_EQ(m_boxes.Beeps().size(), 1u);
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->GetCategories().GetSize(), 1);
    EXPECT_EQ(stored->GetCategories()[0], zanzibar);
    EXPECT_EQ(stored->GetPrimaryCategoryUid(), zanzibar);

    // Saved again with the list untouched: the categories stay as they are.
    SetSubject(*editor, u"Ferry times");
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_EQ(Load(uid)->GetCategories().GetSize(), 1);

    // In an occurrence the prefix is never read.
    CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                         COleDateTime());
    const int seriesUid = Store(weekly);
    CEventEditWnd* occurrence = Open(seriesUid, TRUE, On(3, 11, 14));
    ASSERT_NE(occurrence, nullptr);
    TypeSubjectAndLeave(*occurrence, u"Zan: on the boat");
    occurrence->GetEventPage().Subject().GetText(subject, FALSE);
    EXPECT_EQ(subject, CString(u"Zan: on the boat"));
    EXPECT_TRUE(Checked(*occurrence).empty());
    EXPECT_EQ(m_boxes.Beeps().size(), 1u) << "no beep either";
}

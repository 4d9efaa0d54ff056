// The event editor window on a real database: an event opened, its times changed and saved; an
// unchanged one saved without a write; an occurrence saved as an exception while the series keeps its
// times; a series saved closing its unchanged occurrence editors while one holding changes stays and
// offers a new event; a failed store keeping the editor open with its edits; the title of each mode;
// Print handing the series or the occurrence, as the page shows it, to the program's print entry.
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/CConfirmActionRecurring.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/richedit/CRichEditContainer.h"

#include "ui/editors/database/EventEditorSession.h"
#include "support/db/DbQueries.h"
#include "support/draw/GoldenCompare.h"
#include "ui/extensions/MainCommands.h"
#include "ui/editors/EditorCommands.h"

#include <cairo.h>
#include <climits>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

using namespace eventeditortest;
using namespace itemmantest;
using namespace sessiontest;

TEST_F(EventEditorSession, AnEventOpenedGetsNewTimesSavedAndAnUnchangedOneWritesNothing)
{
    CEventObj event = MakeEvent(On(3, 11, 9), On(3, 11, 10));
    const int uid = Store(event);
    CEventEditWnd* editor = Open(uid);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Title(*editor), CString(u"Meeting - Event"));
    EXPECT_EQ(editor->GetEventPage().GetEditMode(), eventeditmode::kEvent);
    EXPECT_FALSE(editor->IsModified());

    // Unchanged: Save writes nothing, the stored row keeps its modification time.
    const FILETIME before = Load(uid)->GetModified();
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    const FILETIME after = Load(uid)->GetModified();
    EXPECT_EQ(before.dwLowDateTime, after.dwLowDateTime);
    EXPECT_EQ(before.dwHighDateTime, after.dwHighDateTime);
    EXPECT_EQ(m_host.notices, 0) << "nothing was saved, so nothing was announced";

    SetTimes(*editor, On(3, 12, 14), On(3, 12, 15, 30));
    SetSubject(*editor, u"Planning");
    ASSERT_TRUE(editor->IsModified());
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty()) << (m_boxes.Boxes().empty() ? "" : CStringA(m_boxes.Boxes()[0].text).GetString());
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(Title(*editor), CString(u"Planning - Event"));
    std::unique_ptr<CEventObj> saved = Load(uid);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetStoredName(), CString(u"Planning"));
    EXPECT_EQ(saved->GetStart(), On(3, 12, 14));
    EXPECT_EQ(saved->GetEndTime(), On(3, 12, 15, 30));
    EXPECT_GE(m_host.notices, 1);

    // Save & Close of the saved editor closes it.
    const HWND window = editor->GetSafeHwnd();
    editor->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
    EXPECT_FALSE(::IsWindow(window));
}

// An event stored with plain notes and no rich text (as a sync or another program stores them) shows its
// notes, and a save of another field keeps them.
TEST_F(EventEditorSession, AnEventStoredWithPlainNotesOnlyShowsThemAndKeepsThemOnASave)
{
    CEventObj event = MakeEvent(On(3, 11, 9), On(3, 11, 10));
    event.SetNotesText(u"Bring the X-rays", INT_MAX);
    const int uid = Store(event);
    ASSERT_TRUE(Load(uid)->GetNotesRtf().IsEmpty()) << "stored as plain text only";
    CEventEditWnd* editor = Open(uid);
    ASSERT_NE(editor, nullptr);
    CString shown;
    editor->GetNotesContainer().m_richEdit.GetText(shown, FALSE);
    EXPECT_EQ(shown, CString(u"Bring the X-rays"));
    EXPECT_FALSE(editor->IsModified());

    SetSubject(*editor, u"Dentist");
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    std::unique_ptr<CEventObj> saved = Load(uid);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetStoredName(), CString(u"Dentist"));
    EXPECT_EQ(saved->GetNotesText(), CString(u"Bring the X-rays"));
}

TEST_F(EventEditorSession, AnOccurrenceIsSavedAsAnExceptionAndTheSeriesKeepsItsTimes)
{
    CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                         COleDateTime());
    const int uid = Store(weekly);
    CEventEditWnd* series = Open(uid);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(Title(*series), CString(u"Meeting - Event Series"));
    CEventEditWnd* occurrence = Open(uid, TRUE, On(3, 11, 14));
    ASSERT_NE(occurrence, nullptr);
    EXPECT_EQ(Title(*occurrence), CString(u"Meeting - Event Occurrence"));
    EXPECT_EQ(occurrence->GetEventPage().GetEditMode(), eventeditmode::kNewOccurrence);

    // The recurring-item question asks, all three choices offered; the test picks the occurrence.
    CDialogAnswerer answerer;
    answerer.Answer([&](HWND dialog) {
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CConfirmActionRecurring::kThis)));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, CConfirmActionRecurring::kFollowing)));
        ClickDialogControl(dialog, CConfirmActionRecurring::kThis);
        ClickDialogControl(dialog, IDOK);
    });
    SetTimes(*occurrence, On(3, 11, 15), On(3, 11, 16));
    SetSubject(*occurrence, u"Moved meeting");
    occurrence->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(answerer.Asked());
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(occurrence->IsModified());
    EXPECT_EQ(occurrence->GetEventPage().GetEditMode(), eventeditmode::kStoredOccurrence);
    EXPECT_EQ(Title(*occurrence), CString(u"Moved meeting - Event Occurrence"));

    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStoredName(), CString(u"Meeting")) << "the series keeps its subject";
    EXPECT_EQ(stored->GetStart(), On(3, 4, 14)) << "and its times";
    const CEventInstance* exception = stored->FindException(On(3, 11, 14));
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetName(), CString(u"Moved meeting"));
    EXPECT_EQ(exception->GetStart(), On(3, 11, 15));

    // Undo Changes and Save: the occurrence goes back to the series, nothing reached the database before.
    occurrence->SendMessage(WM_COMMAND, cmd::kUndoChanges);
    EXPECT_EQ(occurrence->GetEventPage().GetEditMode(), eventeditmode::kNewOccurrence);
    EXPECT_NE(Load(uid)->FindException(On(3, 11, 14)), nullptr);
    EXPECT_TRUE(occurrence->IsModified());
    occurrence->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(Load(uid)->FindException(On(3, 11, 14)), nullptr) << "the exception is gone";
    EXPECT_EQ(Title(*occurrence), CString(u"Meeting - Event Occurrence"));
}

TEST_F(EventEditorSession, ASeriesSaveClosesItsUnchangedOccurrenceEditorsAndKeepsOneHoldingChanges)
{
    CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                         COleDateTime());
    const int uid = Store(weekly);
    CEventEditWnd* series = Open(uid);
    CEventEditWnd* idle = Open(uid, TRUE, On(3, 11, 14));
    CEventEditWnd* busy = Open(uid, TRUE, On(3, 18, 14));
    ASSERT_TRUE(series && idle && busy);
    const HWND idleWindow = idle->GetSafeHwnd();
    const HWND busyWindow = busy->GetSafeHwnd();
    SetSubject(*busy, u"My own notes on this one");

    SetSubject(*series, u"Weekly review");
    series->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(Load(uid)->GetStoredName(), CString(u"Weekly review"));
    EXPECT_FALSE(::IsWindow(idleWindow)) << "an unchanged occurrence editor closes without a question";
    ASSERT_TRUE(::IsWindow(busyWindow)) << "one holding changes stays open";
    EXPECT_TRUE(busy->IsModified());
    EXPECT_TRUE(busy->IsChangedElsewhere());

    // Its save asks which part (the occurrence), then offers a new event; No keeps the stored series as
    // it is and lets Save & Close close.
    CDialogAnswerer answerer;
    answerer.Answer([](HWND dialog) { ClickDialogControl(dialog, IDOK); });
    m_boxes.QueueReply(IDNO);
    busy->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              CString(u"The event has been already modified outside of the window. Do you want to save your "
                      u"modifications as a new event to keep the modified copy?"));
    EXPECT_FALSE(::IsWindow(busyWindow));
    EXPECT_EQ(Load(uid)->FindException(On(3, 18, 14)), nullptr);
}

TEST_F(EventEditorSession, AFailedStoreKeepsTheEditorOpenAndModified)
{
    CEventObj event = MakeEvent(On(3, 11, 9), On(3, 11, 10));
    const int uid = Store(event);
    CEventEditWnd* editor = Open(uid);
    ASSERT_NE(editor, nullptr);
    const HWND window = editor->GetSafeHwnd();
    SetSubject(*editor, u"Changed");
    manager.Disconnect();
    editor->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
    ASSERT_TRUE(::IsWindow(window)) << "a failed store never closes the editor";
    EXPECT_TRUE(editor->IsModified()) << "and keeps the edits";
    CString subject;
    editor->GetEventPage().Subject().GetText(subject, FALSE);
    EXPECT_EQ(subject, CString(u"Changed"));
}

// Pictures of the editor to look at: a plain event, a series, an occurrence, at 96 and 144 DPI in the
// white, the dark and the custom theme ("Majorelle blue"); goldens of white and dark at 96 DPI.
TEST_F(EventEditorSession, PicturesOfTheEditorInWhiteAndDark)
{
    CVLMFCVisualManagerFlat visualManager;
    CEventObj plain = MakeEvent(On(3, 11, 9), On(3, 11, 10, 30));
    plain.SetName(u"Quarterly planning with the Zürich office");
    plain.SetLocation(u"Room 4.12, Kantonsstrasse 7");
    const int plainUid = Store(plain);
    CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
    weekly.SetName(u"Team stand-up");
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                         COleDateTime());
    weekly.SetReminder(TRUE, nullptr);
    const int seriesUid = Store(weekly);
    struct Theme {
        const char* name;
        COLORREF base;
        bool golden;
    } themes[] = {{"white", 0xFFFFFF, true}, {"dark", 0, true}, {"majorelle", RGB(96, 80, 220), false}};
    for (const Theme& theme : themes)
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            WriteProfileInt(u"Colors", u"B", int(theme.base));
            visualManager.OnUpdateSystemColors();
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            for (const auto& [name, uid, occurrence] :
                 {std::tuple{"event", plainUid, FALSE}, std::tuple{"series", seriesUid, FALSE},
                  std::tuple{"occurrence", seriesUid, TRUE}}) {
                CEventEditWnd* editor = Open(uid, occurrence, occurrence ? On(3, 11, 14) : COleDateTime());
                ASSERT_NE(editor, nullptr);
                const std::string path = testsupport::LookPath("editors/event-" + std::string(name) + suffix);
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), path));
                // The Event button's picture is a symbolic one in its neighbours' ink: plenty of pixels
                // far from the ribbon's background, few of them the full-colour art's blue.
                CMFCRibbonBar& ribbon = *editor->GetRibbonBar();
                const CMFCRibbonBaseElement* eventButton = ribbon.FindByID(cmd::kEventPage);
                ASSERT_NE(eventButton, nullptr);
                const CRect button = eventButton->GetRect();
                const std::vector<COLORREF> pixels = testsupport::WindowPixels(
                    ribbon.m_hWnd, RECT{button.left, button.top, button.right, button.top + button.Height() / 2});
                ASSERT_FALSE(pixels.empty());
                const COLORREF background = pixels.front();
                const auto luminance = [](COLORREF c) { return (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10; };
                int ink = 0, blue = 0;
                for (const COLORREF pixel : pixels) {
                    if (std::abs(luminance(pixel) - luminance(background)) <= 100)
                        continue;
                    ++ink;
                    blue += GetBValue(pixel) > GetRValue(pixel) + 60 ? 1 : 0;
                }
                EXPECT_GT(ink, 20 * dpi / 96) << "the Event button's picture in " << path;
                EXPECT_LT(blue * 4, ink) << "the Event button's picture in " << path; // edges blend on a blue theme
                // The goldens guard the drawing of the editor at 96 DPI in both themes.
                if (dpi == 96 && theme.golden) {
                    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
                    const int differing = testsupport::CompareWithGolden(
                        picture, "event-" + std::string(name) + "-" + theme.name + "-96.png", 8);
                    EXPECT_GE(differing, 0) << "no golden for " << path;
                    EXPECT_LE(differing, 200) << path;
                    cairo_surface_destroy(picture);
                }
                editor->DestroyWindow();
            }
        }
    SetScreenDpi(96, 96);
}

// Every field of the page follows the theme: dark in the dark theme, the disabled ones (a series' times
// and zones) included, and light again in the white one.
TEST_F(EventEditorSession, TheFieldsOfThePageAreDarkInTheDarkThemeAndLightInTheWhiteOne)
{
    CVLMFCVisualManagerFlat visualManager;
    CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                         COleDateTime());
    weekly.SetReminder(TRUE, nullptr);
    const int uid = Store(weekly);
    auto brightness = [](COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; };
    for (const bool dark : {true, false}) {
        WriteProfileInt(u"Colors", u"B", dark ? 0 : 0xFFFFFF);
        visualManager.OnUpdateSystemColors();
        CEventEditWnd* editor = Open(uid);
        ASSERT_NE(editor, nullptr);
        CEventGeneralDialogBar& page = editor->GetEventPage();
        CEventTimeFields& times = page.GetTimeFields();
        ASSERT_FALSE(times.StartTime().IsWindowEnabled()) << "a series' times are shown disabled";
        const struct {
            const char* name;
            CWnd* field;
        } fields[] = {{"subject", &page.Subject()},          {"location", &page.Location()},
                      {"priority", &page.Priority()},        {"show time as", &page.ShowTimeAs()},
                      {"lead time", &page.LeadTime()}, // (the folder list shows the Calendar's own colour)
                      {"start date", &times.StartDate()},    {"start time", &times.StartTime()},
                      {"start zone", &times.StartZone()},    {"duration", &times.Duration()},
                      {"notes", CWnd::FromHandle(::GetDlgItem(::GetDlgItem(editor->GetSafeHwnd(), CBaseEditWnd::kNotesContainerId),
                                                              CRichEditContainer::kControlId))}};
        for (const auto& [name, field] : fields) {
            if (!field->IsWindowVisible())
                continue;
            RECT client;
            field->GetClientRect(&client);
            // Right of any text, left of a drop-down arrow.
            const COLORREF pixel = testsupport::WindowPixel(field->m_hWnd, POINT{client.right - 26, client.bottom / 2});
            if (dark)
                EXPECT_LT(brightness(pixel), 90) << name << " " << std::hex << pixel;
            else
                EXPECT_GT(brightness(pixel), 200) << name << " " << std::hex << pixel;
        }
        editor->DestroyWindow();
    }
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    visualManager.OnUpdateSystemColors();
}

TEST_F(EventEditorSession, ANewEventIsStoredWithEverythingAndTheEditorThenEditsTheStoredOne)
{
    CNewObjContainer holder(itemkind::kEvent);
    holder.GetEvent()->Copy(MakeEvent(On(3, 13, 8), On(3, 13, 8, 45)));
    holder.GetEvent()->SetName(u"");
    CEditItemRequest request;
    request.holder = &holder;
    auto* editor = new CEventEditWnd;
    ASSERT_TRUE(editor->CreateForItem(request));
    editor->RestoreWindowState();
    m_windows.push_back(editor->GetSafeHwnd());
    EXPECT_EQ(Title(*editor), CString(u"Untitled - Event"));
    SetSubject(*editor, u"Dentist");
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_TRUE(m_boxes.Boxes().empty());
    const int uid = editor->GetEvent()->GetUid();
    ASSERT_NE(uid, 0) << "the editor now edits the stored event";
    EXPECT_EQ(CBaseEditWnd::FindOpenItemWindow(uid, FALSE, COleDateTime()), editor);
    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetStoredName(), CString(u"Dentist"));
    EXPECT_EQ(stored->GetStart(), On(3, 13, 8));
    EXPECT_EQ(stored->GetEndTime(), On(3, 13, 8, 45));

    // A read-only open names it so and offers nothing to save.
    CEventEditWnd* readOnly = nullptr;
    {
        CNewObjContainer copy(itemkind::kEvent);
        copy.GetEvent()->Copy(*stored);
        CEditItemRequest second;
        second.holder = &copy;
        second.readOnly = TRUE;
        readOnly = new CEventEditWnd;
        ASSERT_TRUE(readOnly->CreateForItem(second));
        m_windows.push_back(readOnly->GetSafeHwnd());
    }
    EXPECT_EQ(Title(*readOnly), CString(u"Dentist - Event (Read Only)"));
    EXPECT_FALSE(readOnly->GetEventPage().Folder().IsWindowEnabled());
}

TEST_F(EventEditorSession, APrivateEventWithoutTheSessionUserAsksBeforeItIsSaved)
{
    CEventObj event = MakeEvent(On(3, 11, 9), On(3, 11, 10));
    const int uid = Store(event);
    CEventEditWnd* editor = Open(uid);
    ASSERT_NE(editor, nullptr);
    // The users the event is shared with leave the session's user out.
    CParticipantContainer& users = const_cast<CParticipantContainer&>(editor->GetEvent()->GetUsers());
    users.RemoveAll();
    users.Add(u"ANNA");
    editor->SendMessage(WM_COMMAND, cmd::kPrivate);
    ASSERT_TRUE(editor->GetEventPage().IsPrivate());
    m_boxes.QueueReply(IDNO);
    editor->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"Are you sure you want to mark the item as private for ANNA?\n\n"
                                               u"You won't be able to access the private item."));
    ASSERT_TRUE(::IsWindow(editor->GetSafeHwnd())) << "No keeps the editor";
    EXPECT_TRUE(editor->IsModified());
    EXPECT_NE(Load(uid)->GetAccess(), 2) << "nothing stored";

    // With the session's user among them nothing is asked.
    users.Add(u"DBA");
    editor->SendMessage(WM_COMMAND, cmd::kSave);
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(Load(uid)->GetAccess(), 2);
}

TEST_F(EventEditorSession, AnEventOfAReadOnlyCalendarSaysSoAboveFieldsMovedDownAndKeepsThemLocked)
{
    CVLMFCVisualManagerFlat visualManager;
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    visualManager.OnUpdateSystemColors();
    CEventObj event = MakeEvent(On(3, 11, 9), On(3, 11, 10));
    const int uid = Store(event);
    CEventEditWnd* plain = Open(uid);
    ASSERT_NE(plain, nullptr);
    RECT plainTitle;
    ::GetWindowRect(::GetDlgItem(plain->GetEventPage().m_hWnd, CEventGeneralDialogBar::kSubject), &plainTitle);
    EXPECT_FALSE(plain->GetEventPage().IsNoticeShown());
    plain->DestroyWindow();

    // The calendar is made read-only in the database; the event loads with that state.
    std::unique_ptr<CEventObj> stored = Load(uid);
    ASSERT_TRUE(stored);
    dbtest::Exec(manager.GetDbManager().GetConnection(),
                 {"UPDATE FOLDERS SET F_READONLY = 1 WHERE UID = " + std::to_string(stored->GetFolderUid())});
    stored = Load(uid);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->HasStateFlags(itemstate::kReadOnlyFolder));
    CNewObjContainer holder(itemkind::kEvent);
    holder.GetEvent()->Copy(*stored);
    CEditItemRequest request;
    request.holder = &holder;
    auto* editor = new CEventEditWnd;
    ASSERT_TRUE(editor->CreateForItem(request));
    editor->RestoreWindowState();
    m_windows.push_back(editor->GetSafeHwnd());
    CEventGeneralDialogBar& page = editor->GetEventPage();
    ASSERT_TRUE(page.IsNoticeShown());
    EXPECT_EQ(page.GetNoticeText(), CString(u"Read-only calendar"));
    RECT title;
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, CEventGeneralDialogBar::kSubject), &title);
    RECT start, end;
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, 1289), &start);
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, 1290), &end);
    EXPECT_EQ(title.top - plainTitle.top, (end.top - start.top) - 11) << "a row pitch less 11 pixels";
    EXPECT_TRUE(page.IsContentLocked());
    EXPECT_FALSE(page.Folder().IsWindowEnabled());
    EXPECT_FALSE(page.LeadTime().IsWindowEnabled());
    EXPECT_FALSE(page.GetTimeFields().StartTime().IsWindowEnabled());
    EXPECT_FALSE(page.GetTimeFields().StartZone().IsWindowEnabled());
    // The opener's focus lands on a field the user can reach, never on a disabled one (which would draw a
    // focus frame around a field that cannot change).
    // As the program opens it: the frame takes the focus and hands it to the page's first field the user can
    // reach (the read-only title), never to a locked one such as the folder.
    editor->SetDefaultFocus();
    HWND focus = ::GetFocus();
    EXPECT_EQ(focus, page.Subject().GetSafeHwnd());
    // A remembered field that is locked now (here the folder) gives way to the first reachable one.
    page.SetFocusControl(page.Folder().GetSafeHwnd());
    editor->SetFocus();
    focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    for (HWND w = focus; w && w != editor->GetSafeHwnd(); w = ::GetParent(w))
        EXPECT_TRUE(::IsWindowEnabled(w)) << "the focus on a locked field, id " << ::GetDlgCtrlID(w);
    EXPECT_EQ(focus, page.Subject().GetSafeHwnd());
    EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(),
                                               testsupport::LookPath("editors/event-read-only-white-96.png")));
}

TEST_F(EventEditorSession, PrintHandsTheSeriesOrTheOccurrenceAsShownToTheProgramsPrintEntry)
{
    CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                         COleDateTime());
    const int uid = Store(weekly);

    // The series with an unsaved subject: printed as shown, pattern and all; nothing is stored.
    CEventEditWnd* series = Open(uid);
    ASSERT_NE(series, nullptr);
    SetSubject(*series, u"Weekly review");
    series->SendMessage(WM_COMMAND, cmd::kPrint);
    ASSERT_EQ(m_host.printed.size(), 1u);
    EXPECT_EQ(m_host.printed[0].editor, series->GetSafeHwnd());
    ASSERT_EQ(m_host.printed[0].items.size(), 1u);
    EXPECT_EQ(m_host.printed[0].items[0].first, itemkind::kEvent);
    const CEventObj* seriesCopy = m_host.printed[0].items[0].second->AsEvent();
    ASSERT_NE(seriesCopy, nullptr);
    EXPECT_EQ(seriesCopy->GetStoredName(), CString(u"Weekly review"));
    EXPECT_TRUE(seriesCopy->IsRecurring());
    EXPECT_EQ(seriesCopy->GetStart(), On(3, 4, 14));
    EXPECT_TRUE(series->IsModified()) << "printing saves nothing";
    EXPECT_EQ(Load(uid)->GetStoredName(), CString(u"Meeting"));

    // An occurrence moved on the page (stored exception or not): the one event it is now.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored occurrence" : "new occurrence");
        if (stored) {
            CDialogAnswerer answerer;
            answerer.Answer([](HWND dialog) { ClickDialogControl(dialog, IDOK); });
            CEventEditWnd* saving = Open(uid, TRUE, On(3, 11, 14));
            SetTimes(*saving, On(3, 11, 16), On(3, 11, 17));
            saving->SendMessage(WM_COMMAND, cmd::kSaveAndClose);
            ASSERT_NE(Load(uid)->FindException(On(3, 11, 14)), nullptr);
        }
        CEventEditWnd* occurrence = Open(uid, TRUE, On(3, 11, 14));
        ASSERT_NE(occurrence, nullptr);
        EXPECT_EQ(occurrence->GetEventPage().GetEditMode(),
                  stored ? eventeditmode::kStoredOccurrence : eventeditmode::kNewOccurrence);
        SetTimes(*occurrence, On(3, 11, 15), On(3, 11, 16, 30));
        SetSubject(*occurrence, u"Review with guests");
        const size_t before = m_host.printed.size();
        occurrence->SendMessage(WM_COMMAND, cmd::kPrint);
        ASSERT_EQ(m_host.printed.size(), before + 1);
        const CEventObj* copy = m_host.printed.back().items.at(0).second->AsEvent();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->IsRecurring());
        EXPECT_EQ(copy->GetExceptionCount(), 0);
        EXPECT_EQ(copy->GetStart(), On(3, 11, 15));
        EXPECT_EQ(copy->GetEndTime(), On(3, 11, 16, 30));
        EXPECT_EQ(copy->GetStoredName(), CString(u"Review with guests"));
        EXPECT_TRUE(Load(uid)->IsRecurring()) << "the stored series stays as it was";
        occurrence->DestroyWindow();
    }

    // Times the page refuses print nothing; the user is told why.
    CEventEditWnd* wrong = Open(uid);
    SetTimes(*wrong, On(3, 4, 14), On(3, 4, 13, 59));
    const size_t before = m_host.printed.size();
    m_boxes.QueueReply(IDOK);
    wrong->SendMessage(WM_COMMAND, cmd::kPrint);
    EXPECT_EQ(m_host.printed.size(), before);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"The end date you entered occurs before the start date."));
}

// Made recurring in its editor, the event's tab reads "Event Series" whole: the ribbon lays its tabs out
// again for the longer label (before, the tab kept the width of "Event" and cut the label short).
TEST_F(EventEditorSession, TheEventTabWidensWithItsLabelWhenTheEventBecomesASeries)
{
    CEventObj single = MakeEvent(On(3, 4, 14), On(3, 4, 15));
    CEventEditWnd* editor = Open(Store(single));
    ASSERT_NE(editor, nullptr);
    CMFCRibbonCategory* category = editor->GetRibbonBar()->GetActiveCategory();
    ASSERT_NE(category, nullptr);
    ASSERT_EQ(category->GetName(), CString(u"Event"));
    const int before = category->GetTab().GetRect().Width();
    CDialogAnswerer answerer;
    answerer.Answer([](HWND dialog) { ClickDialogControl(dialog, IDOK); });
    editor->SendMessage(WM_COMMAND, cmd::kEventRecurrence);
    ASSERT_TRUE(answerer.Asked());
    ASSERT_EQ(category->GetName(), CString(u"Event Series"));
    EXPECT_GT(category->GetTab().GetRect().Width(), before + 20) << "the tab took the width of its new label";
}

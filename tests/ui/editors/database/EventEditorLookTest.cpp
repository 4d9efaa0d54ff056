// Pictures of the event editor to look at (build/look/editors/event-*), in the white, dark and "Majorelle
// blue" themes at 96 and 144 DPI: a new event, an event of a read-only calendar under its strip, the
// conflict notice of a real search on the database in the two states that show it, the zone fields compact
// and expanded, an all-day event. Each picture also checks what a user would see first: the strip's text,
// the zone fields shown or hidden, the window's title.
#include "ui/editors/CEventEditWnd.h"

#include "controls/ControlNotify.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "ui/richedit/RichEditCommands.h"
#include "support/draw/DrawnLetters.h"
#include "support/framework/ProgramLoop.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/richedit/CRichEditContainer.h"
#include "ui/editors/EditorLookThemes.h"
#include "ui/editors/database/EventEditorSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace editorlook;
using namespace eventeditortest;
using namespace itemmantest;
using namespace sessiontest;

namespace eventeditorlooktest {

const char16_t* const kTwoConflictingInstances =
    u"2 instances of this recurring event conflict with other events on the calendar in the next 6 months.";

struct EventEditorLook : EventEditorSession {
    void UseTheme(const LookTheme& theme, int dpi) { m_themes.Use(theme, dpi); }
    static std::string Picture(const char* shot, const LookTheme& theme, int dpi)
    {
        return testsupport::LookPath("editors/event-" + std::string(shot) + "-" + CLookThemes::Suffix(theme, dpi));
    }
    // An editor on an item handed over as it is, as the program opens a new or a read-only item.
    CEventEditWnd* OpenHeld(const CEventObj& event)
    {
        CNewObjContainer holder(itemkind::kEvent);
        holder.GetEvent()->Copy(event);
        CEditItemRequest request;
        request.holder = &holder;
        auto* editor = new CEventEditWnd;
        EXPECT_TRUE(editor->CreateForItem(request)) << env.Log();
        editor->RestoreWindowState();
        m_windows.push_back(editor->GetSafeHwnd());
        return editor;
    }
    // Mondays 14:00 to 15:00 from 4 March, met by two other events within six months.
    int StoreConflictingSeries()
    {
        for (const auto& [start, end] :
             {std::pair{On(3, 11, 14, 30), On(3, 11, 15, 30)}, std::pair{On(4, 8, 13), On(4, 8, 14, 15)}}) {
            CEventObj other = MakeEvent(start, end);
            other.SetName(u"Budget review");
            Store(other);
        }
        CEventObj weekly = MakeEvent(On(3, 4, 14), On(3, 4, 15));
        weekly.SetName(u"Team stand-up");
        weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 1, 1, 0, 0, weekly.GetStart(),
                             COleDateTime());
        return Store(weekly);
    }
    static bool IsShown(HWND page, int id) { return ::IsWindowVisible(::GetDlgItem(page, id)) != FALSE; }
    // The colour a field shows right of its text and left of its arrow.
    static COLORREF FieldPixel(CWnd& field)
    {
        RECT client;
        field.GetClientRect(&client);
        return testsupport::WindowPixel(field.m_hWnd, POINT{client.right - 26, client.bottom / 2});
    }
    // Every pixel of a control's client area as painted now.
    static std::vector<COLORREF> Pixels(HWND control)
    {
        RECT client;
        ::GetClientRect(control, &client);
        return testsupport::WindowPixels(control, client);
    }
    static int Brightness(COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; }

    CLookThemes m_themes;
};

} // namespace eventeditorlooktest

using namespace eventeditorlooktest;

TEST_F(EventEditorLook, ANewEventAReadOnlyOneZonesAndAllDayInEveryTheme)
{
    CEventObj fresh = MakeEvent(On(3, 13, 8), On(3, 13, 8, 45));
    fresh.SetName(u"");

    CEventObj readOnly = MakeEvent(On(3, 11, 9), On(3, 11, 10, 30));
    readOnly.SetName(u"Board meeting of the Łódź branch");
    readOnly.SetLocation(u"Conference room B");
    Store(readOnly);
    readOnly.SetStateFlags(readOnly.GetStateFlags() | itemstate::kReadOnlyFolder);

    // Start in New York, end in Tokyo: both zone fields with their own names.
    const TIME_ZONE_INFORMATION newYork = eventtest::Zone("America/New_York", u"Eastern Standard Time");
    const TIME_ZONE_INFORMATION tokyo = eventtest::Zone("Asia/Tokyo", u"Tokyo Standard Time");
    CEventObj zoned = MakeEvent(On(3, 11, 9), On(3, 11, 10));
    zoned.SetName(u"Call with the New York and Tokyo offices");
    ASSERT_TRUE(zoned.SetTimes(FALSE, On(3, 11, 9), On(3, 12, 0), &newYork, &tokyo, u"", u"", u"", u""));
    const int zonedUid = Store(zoned);

    // In the computer's zone, as the program writes it: the zone fields stay folded behind the link.
    const EventZone local = GetCurrentZoneEntry();
    CEventObj compact = MakeEvent(On(3, 11, 15), On(3, 11, 16, 30));
    compact.SetName(u"Dentist");
    ASSERT_TRUE(compact.SetTimes(FALSE, On(3, 11, 15), On(3, 11, 16, 30), &local.record, &local.record, local.id,
                                 local.id, local.name, local.name));
    const int compactUid = Store(compact);

    CEventObj allDay = MakeEvent(On(3, 11, 0), On(3, 14, 0));
    allDay.SetName(u"Trade fair in Zürich");
    ASSERT_TRUE(allDay.SetTimes(TRUE, On(3, 11, 0), On(3, 14, 0), &local.record, &local.record, local.id, local.id,
                                local.name, local.name));
    allDay.SetShowTimeAs(1);
    const int allDayUid = Store(allDay);

    for (const LookTheme& theme : kLookThemes)
        for (int dpi : {96, 144}) {
            UseTheme(theme, dpi);
            {
                CEventEditWnd* editor = OpenHeld(fresh);
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(Title(*editor), CString(u"Untitled - Event"));
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture("new", theme, dpi)));
                editor->DestroyWindow();
            }
            {
                CEventEditWnd* editor = OpenHeld(readOnly);
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(editor->GetEventPage().GetNoticeText(), CString(u"Read-only calendar"));
                // The typed fields of the locked times are locked with their combos, and look so.
                CEventTimeFields& times = editor->GetEventPage().GetTimeFields();
                for (CCustomComboBox* box : {static_cast<CCustomComboBox*>(&times.StartTime()),
                                             static_cast<CCustomComboBox*>(&times.Duration())}) {
                    EXPECT_FALSE(box->IsWindowEnabled());
                    HWND field = ::GetWindow(box->m_hWnd, GW_CHILD);
                    ASSERT_NE(field, nullptr);
                    EXPECT_FALSE(::IsWindowEnabled(field)) << ::GetDlgCtrlID(box->m_hWnd);
                }
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture("read-only", theme, dpi)));
                editor->DestroyWindow();
            }
            for (const auto& [shot, uid, zoneFields] : {std::tuple{"zones-compact", compactUid, false},
                                                        std::tuple{"zones-expanded", zonedUid, true},
                                                        std::tuple{"all-day", allDayUid, false}}) {
                CEventEditWnd* editor = Open(uid);
                ASSERT_NE(editor, nullptr);
                CEventTimeFields& times = editor->GetEventPage().GetTimeFields();
                EXPECT_EQ(times.StartZone().IsWindowVisible() != FALSE, zoneFields) << shot;
                EXPECT_EQ(IsShown(editor->GetEventPage().m_hWnd, CEventTimeFields::kZonesLink), !zoneFields) << shot;
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture(shot, theme, dpi)));
                // "Set timezones" in the theme's link colour, readable on a dark or blue page.
                if (!zoneFields && theme.base != kWhite.base) {
                    HWND link = ::GetDlgItem(editor->GetEventPage().m_hWnd, CEventTimeFields::kZonesLink);
                    EXPECT_GT(PixelsOf(link, CVLMFCVisualManagerFlat::GetActive()->m_clrLink), 10 * dpi / 96)
                        << shot << " " << theme.name;
                }
                editor->DestroyWindow();
            }
        }
}

// Alt and a tab's key show the key tips of the editor's Event and Format Text tabs: a large button's under its
// label, a small one's left of its label, and none over a letter of a label or a panel's caption at 96 and
// 144 DPI (the tips covered the second line of the large buttons' labels).
TEST_F(EventEditorLook, TheRibbonsKeyTipsLeaveEveryLabelReadableInBothThemes)
{
    const CEventObj event = MakeEvent(On(3, 13, 8), On(3, 13, 8, 45));
    for (const LookTheme& theme : {kLookThemes[0], kLookThemes[1]})
        for (int dpi : {96, 144})
            for (const auto& [tab, shot] : {std::pair{u'h', "key-tips-event"}, std::pair{u'o', "key-tips-format"}}) {
                UseTheme(theme, dpi);
                CEventEditWnd* editor = OpenHeld(event);
                ASSERT_NE(editor, nullptr);
                CVLMFCRibbonBar& ribbon = *editor->GetRibbonBar();
                const HWND bar = ribbon.GetSafeHwnd();
                ribbon.ShowKeyTips(TRUE);
                ::SendMessageW(bar, WM_CHAR, tab, 0);
                ribbon.ShowKeyTips(FALSE); // the tab chosen, its labels as drawn without tips
                const std::vector<testsupport::DrawnLetters> labels =
                    testsupport::DrawnLetterBoxes(bar, ribbon.GetFont());
                ribbon.ShowKeyTips(TRUE);
                ::SendMessageW(bar, WM_CHAR, tab, 0);
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture(shot, theme, dpi)));
                const COLORREF tipFill = GetSysColor(COLOR_INFOBK);
                CRect client;
                ribbon.GetClientRect(&client);
                EXPECT_GT(testsupport::PixelsOfColour(bar, client, tipFill), 0) << shot << " the key tips show";
                EXPECT_EQ(testsupport::LettersShowing(bar, labels, tipFill), std::vector<std::string>{})
                    << shot << " " << theme.name << " " << dpi;
                ribbon.ShowKeyTips(FALSE);
                editor->DestroyWindow();
            }
}

namespace {

// A small button showing its icon alone, as the format buttons and Cut and Copy do.
bool IsIconOnly(const CMFCRibbonBaseElement* element)
{
    const auto* button = dynamic_cast<const CMFCRibbonButton*>(element);
    return button && !dynamic_cast<const CMFCRibbonEdit*>(element) && !button->IsLargeMode() &&
           RibbonShownText(button->GetText()).IsEmpty();
}

// What is queued, taken as the program's loop takes it: the windows' own key handling first, then the idle
// update of the frame's command states (Bold is enabled while the notes have the focus).
void PumpAsTheProgram(CWnd& frame)
{
    testsupport::PumpAsTheProgramLoop();
    frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

// A key pressed and let go through the path the desktop's keys take, its character with it.
void PressKey(CWnd& frame, WORD vk, char16_t character = 0)
{
    RouteKeyEvent(KeyEvent{KeyEvent::Down, vk, character});
    PumpAsTheProgram(frame);
    RouteKeyEvent(KeyEvent{KeyEvent::Up, vk, character});
    PumpAsTheProgram(frame);
}

} // namespace

// The Format Text tab's grouped elements (the font boxes, Bold, Italic and the others) show their key tips
// once the tab's key is pressed, and no tip covers an icon of a button that shows its icon alone (Cut's and
// Copy's were drawn over their icons, the grouped ones had none). Alt, "o" and Bold's "1" typed as a person
// types them make the notes' selection bold; "fs" puts the keyboard into the font size box.
TEST_F(EventEditorLook, GroupedButtonsShowTheirKeyTipsOverNoIconAndTheirKeysRunThem)
{
    const CEventObj event = MakeEvent(On(3, 13, 8), On(3, 13, 8, 45));
    for (const LookTheme& theme : {kLookThemes[0], kLookThemes[1]})
        for (int dpi : {96, 144}) {
            UseTheme(theme, dpi);
            CEventEditWnd* editor = OpenHeld(event);
            ASSERT_NE(editor, nullptr);
            CVLMFCRibbonBar& ribbon = *editor->GetRibbonBar();
            const HWND bar = ribbon.GetSafeHwnd();
            CRichEditContainer& notes = editor->GetNotesContainer();
            notes.m_richEdit.SetPlainText(u"one two three");
            notes.m_richEdit.SetFocus();
            notes.m_richEdit.SendMessage(EM_SETSEL, 0, 3);

            PressKey(*editor, VK_MENU);
            ASSERT_TRUE(ribbon.AreKeyTipsShown()) << theme.name << " " << dpi;
            PressKey(*editor, 'O', u'o');
            std::vector<std::pair<CMFCRibbonBaseElement*, CString>> tips = ribbon.GetShownKeyTips();
            std::vector<UINT> withTips;
            for (const auto& [element, keys] : tips)
                withTips.push_back(element->GetID());
            for (UINT id : {UINT(CRichEditContainer::kFontName), UINT(CRichEditContainer::kFontSize), cmd::kBold,
                            cmd::kItalic, cmd::kUnderline, cmd::kGrowFont, cmd::kFontColor, cmd::kCut, cmd::kCopy})
                EXPECT_NE(std::find(withTips.begin(), withTips.end(), id), withTips.end())
                    << id << " shows a key tip, " << theme.name << " " << dpi;

            // The icons as drawn without the tips, then with them: every pixel an icon drew still shows.
            ribbon.ShowKeyTips(FALSE);
            std::vector<std::pair<CRect, std::vector<COLORREF>>> icons;
            for (const auto& [element, keys] : tips)
                if (IsIconOnly(element))
                    icons.emplace_back(element->GetRect(), testsupport::WindowPixels(bar, element->GetRect()));
            EXPECT_GE(icons.size(), 10u) << "the tips of icon-only buttons, grouped ones among them";
            PressKey(*editor, VK_MENU);
            PressKey(*editor, 'O', u'o');
            EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture("key-tips-groups", theme, dpi)));
            for (const auto& [rect, before] : icons) {
                const std::vector<COLORREF> after = testsupport::WindowPixels(bar, rect);
                std::map<COLORREF, int> counts;
                for (COLORREF c : before)
                    ++counts[c];
                const COLORREF background =
                    std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
                int covered = 0;
                for (int y = 1; y + 1 < rect.Height(); ++y)
                    for (int x = 1; x + 1 < rect.Width(); ++x) {
                        const size_t i = size_t(y * rect.Width() + x);
                        covered += before[i] != background && after[i] != before[i] ? 1 : 0;
                    }
                EXPECT_EQ(covered, 0) << "a tip over the icon at " << rect.left << "," << rect.top << " "
                                      << theme.name << " " << dpi;
            }

            PressKey(*editor, '1', u'1');
            EXPECT_FALSE(ribbon.AreKeyTipsShown());
            notes.m_richEdit.SendMessage(EM_SETSEL, 0, 3);
            EXPECT_EQ(notes.IsFormatCommandChecked(cmd::kBold), 1)
                << "Bold's key made the selection bold, " << theme.name << " " << dpi;

            PressKey(*editor, VK_MENU);
            PressKey(*editor, 'O', u'o');
            PressKey(*editor, 'F', u'f');
            PressKey(*editor, 'S', u's');
            const CMFCRibbonBaseElement* focused = ribbon.GetKeyboardFocus();
            EXPECT_TRUE(focused && focused->GetID() == CRichEditContainer::kFontSize)
                << "the size box has the keyboard, " << theme.name << " " << dpi;
            PressKey(*editor, VK_ESCAPE);
            editor->DestroyWindow();
        }
}

// The strip shows the real search's text in state 1 (notice only) and state 3 (notice and question).
TEST_F(EventEditorLook, TheConflictNoticeOfARealSearchInEveryTheme)
{
    const int uid = StoreConflictingSeries();
    for (const auto& [state, askOnSave] : {std::pair{1, 0}, std::pair{3, 1}}) {
        WriteProfileInt(u"Common", u"CRA", 1);
        WriteProfileInt(u"Common", u"CRO", askOnSave);
        for (const LookTheme& theme : kLookThemes)
            for (int dpi : {96, 144}) {
                UseTheme(theme, dpi);
                CEventEditWnd* editor = Open(uid);
                ASSERT_NE(editor, nullptr);
                CEventGeneralDialogBar& page = editor->GetEventPage();
                ASSERT_TRUE(PumpMessagesUntil([&] { return page.IsNoticeShown(); })) << "no notice in state " << state;
                EXPECT_EQ(page.GetNoticeText(), CString(kTwoConflictingInstances));
                for (int id : {CEventGeneralDialogBar::kNoticeStrip, CEventGeneralDialogBar::kNoticeText,
                               CEventGeneralDialogBar::kNoticeIcon, CEventGeneralDialogBar::kNoticeLine})
                    EXPECT_TRUE(IsShown(page.m_hWnd, id)) << id;
                const std::string shot = "conflict-" + std::to_string(state);
                EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture(shot.c_str(), theme, dpi)));
                // The strip in the information colours in every theme, its icon drawn whole in the text's.
                HWND strip = ::GetDlgItem(page.m_hWnd, CEventGeneralDialogBar::kNoticeStrip);
                RECT stripRect;
                ::GetClientRect(strip, &stripRect);
                EXPECT_EQ(testsupport::WindowPixel(strip, POINT{stripRect.right / 2, 1}),
                          ::GetSysColor(COLOR_INFOBK))
                    << theme.name;
                HWND icon = ::GetDlgItem(page.m_hWnd, CEventGeneralDialogBar::kNoticeIcon);
                RECT iconRect;
                ::GetWindowRect(icon, &iconRect);
                EXPECT_EQ(iconRect.right - iconRect.left, 16 * dpi / 96);
                EXPECT_GT(PixelsOf(icon, ::GetSysColor(COLOR_INFOTEXT)), 10 * dpi / 96) << "the icon is drawn";
                editor->DestroyWindow();
            }
    }
    WriteProfileInt(u"Common", u"CRO", 1);
}

// What the pictures once showed wrong, told by pixels: a closed list's item on the field's own colour (in
// the white theme no grey box inside the white field, the zone lists like the other lists in every
// theme), the notes' scroll bar dark in the dark theme, and a check box's mnemonic underlined only once
// the keyboard was used in the window, as the plain check boxes do.
TEST_F(EventEditorLook, ListsNotesBarAndMnemonicsFollowTheThemeAndTheKeyboard)
{
    const TIME_ZONE_INFORMATION newYork = eventtest::Zone("America/New_York", u"Eastern Standard Time");
    const TIME_ZONE_INFORMATION tokyo = eventtest::Zone("Asia/Tokyo", u"Tokyo Standard Time");
    CEventObj zoned = MakeEvent(On(3, 11, 9), On(3, 11, 10));
    zoned.SetName(u"Call with the New York and Tokyo offices");
    ASSERT_TRUE(zoned.SetTimes(FALSE, On(3, 11, 9), On(3, 12, 0), &newYork, &tokyo, u"", u"", u"", u""));
    zoned.SetReminder(TRUE, nullptr);
    const int uid = Store(zoned);
    for (const LookTheme& theme : kLookThemes) {
        UseTheme(theme, 96);
        CEventEditWnd* editor = Open(uid);
        ASSERT_NE(editor, nullptr);
        CEventGeneralDialogBar& page = editor->GetEventPage();
        CEventTimeFields& times = page.GetTimeFields();
        ASSERT_TRUE(times.StartZone().IsWindowVisible());
        const COLORREF list = FieldPixel(page.Priority());
        // (The folder list shows its folder in the folder's own colour: a new database's Calendar has one.)
        for (CWnd* other : {static_cast<CWnd*>(&page.ShowTimeAs()), static_cast<CWnd*>(&times.StartZone()),
                            static_cast<CWnd*>(&times.EndZone())})
            EXPECT_EQ(FieldPixel(*other), list) << theme.name << " list " << other->GetDlgCtrlID();
        if (theme.base == kWhite.base)
            EXPECT_EQ(list, ::GetSysColor(COLOR_WINDOW)) << "the item on the plain field's white";

        HWND notes = ::GetDlgItem(::GetDlgItem(editor->GetSafeHwnd(), CBaseEditWnd::kNotesContainerId),
                                  CRichEditContainer::kControlId);
        ASSERT_NE(notes, nullptr);
        RECT bounds;
        ::GetWindowRect(notes, &bounds);
        POINT edge{bounds.right - 10, (bounds.top + bounds.bottom) / 2};
        ::ScreenToClient(notes, &edge);
        if (theme.base == 0)
            EXPECT_LT(Brightness(testsupport::WindowPixel(notes, edge)), 90) << "the notes' right edge";

        HWND reminder = ::GetDlgItem(page.m_hWnd, CEventGeneralDialogBar::kReminder);
        ASSERT_FALSE(ShowsKeyboardCues(reminder));
        const std::vector<COLORREF> pointerOnly = Pixels(reminder);
        NoteKeyboardUse(reminder);
        const std::vector<COLORREF> keyboard = Pixels(reminder);
        ASSERT_EQ(pointerOnly.size(), keyboard.size());
        int underline = 0;
        for (size_t i = 0; i < keyboard.size(); ++i)
            underline += keyboard[i] != pointerOnly[i] ? 1 : 0;
        EXPECT_GT(underline, 3) << theme.name << ": the mnemonic shows with the keyboard cues only";
        editor->DestroyWindow();
    }
}

// The editor's Format Text tab in the dark and Majorelle blue themes: font and size fields, the
// style and colour buttons, the paragraph buttons on the theme's bar.
TEST_F(EventEditorLook, TheFormatTextTabInEveryDarkTheme)
{
    CEventObj event = MakeEvent(On(3, 11, 9), On(3, 11, 10));
    event.SetName(u"Quarterly planning");
    Store(event);
    for (const LookTheme& theme : {kLookThemes[1], kLookThemes[2]})
        for (int dpi : {96, 144}) {
            UseTheme(theme, dpi);
            CEventEditWnd* editor = OpenHeld(event);
            ASSERT_NE(editor, nullptr);
            CVLMFCRibbonBar* ribbon = editor->GetRibbonBar();
            ASSERT_NE(ribbon, nullptr);
            ASSERT_GT(ribbon->GetCategoryCount(), 1);
            ribbon->SetActiveCategory(ribbon->GetCategory(1));
            EXPECT_TRUE(testsupport::RenderWindowToPng(editor->GetSafeHwnd(), Picture("format-text", theme, dpi)));
            editor->DestroyWindow();
        }
}

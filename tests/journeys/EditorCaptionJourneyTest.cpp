// The event editor's caption as a person sees it in the real program (its own start-up on a fresh
// account and database, display-less): New Event (Ctrl+Shift+E) opens "Untitled - Event"; the subject
// typed letter by letter shows in the caption as it is typed; emptied again, the caption says
// "Untitled" again; saved with Ctrl+S, it keeps the subject.
#include "journeys/JourneyProgram.h"

#include "core/paths/Profile.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/CTaskEditWnd.h"
#include "ui/editors/EditorCommands.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/notes/CNoteEditWnd.h"

#include <gtest/gtest.h>

namespace {

using journey::JourneyProgram;

CString Caption(CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return text;
}

// Whether the caption the ribbon shows now (what its paints left on the window, nothing repainted
// for the asking) is what a fresh paint of it draws.
bool ShownCaptionIsCurrent(CVLMFCRibbonBar& ribbon)
{
    const CRect caption = ribbon.GetCaptionRect();
    std::vector<COLORREF> shown;
    for (int y = caption.top; y < caption.bottom; ++y)
        for (int x = caption.left; x < caption.right; ++x)
            shown.push_back(testsupport::ShownPixel(ribbon.GetSafeHwnd(), POINT{x, y}));
    return shown == testsupport::WindowPixels(ribbon.GetSafeHwnd(), caption);
}

} // namespace

TEST(EditorCaptionJourney, TheEventEditorsCaptionFollowsTheTypedSubject)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    window->ActivateSection(section::kCalendar, FALSE, nullptr);
    program.Pump();
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Keys({VK_CONTROL, VK_SHIFT, 'E'}); // New Event
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    ASSERT_EQ(editors.size(), 1u);
    auto* editor = dynamic_cast<CEventEditWnd*>(editors[0]);
    ASSERT_TRUE(editor);
    ::SetForegroundWindow(editor->GetSafeHwnd());
    program.Pump();
    EXPECT_EQ(Caption(*editor), CString(u"Untitled - Event"));

    CRichEdit20Ctrl& subject = editor->GetEventPage().Subject();
    RECT box;
    subject.GetWindowRect(&box);
    program.Click(POINT{box.left + 10, (box.top + box.bottom) / 2});
    ASSERT_EQ(::GetFocus(), subject.GetSafeHwnd());
    program.Chord(VK_SHIFT, 'L');
    for (const WORD key : {'U', 'N', 'C', 'H'})
        program.Keys({key});
    EXPECT_EQ(Caption(*editor), CString(u"Lunch - Event")) << "as it is typed, the focus still in the subject";
    for (int i = 0; i < 5; ++i)
        program.Chord(0, VK_BACK);
    EXPECT_EQ(Caption(*editor), CString(u"Untitled - Event"));
    program.Chord(VK_SHIFT, 'T');
    program.Keys({'E'});
    program.Keys({'A'});
    EXPECT_EQ(Caption(*editor), CString(u"Tea - Event"));

    program.Chord(VK_CONTROL, 'S');
    program.Pump();
    EXPECT_EQ(Caption(*editor), CString(u"Tea - Event")) << "saved, the caption keeps it";
    editor->SendMessage(WM_CLOSE);
    program.Pump();
    SetWorkerCompletionPause(2000);
}

// The caption the ribbon draws (not only the window's text) shows each letter as it is typed: it
// showed "C - Event" while "Ca" stood in the subject, a keystroke behind.
TEST(EditorCaptionJourney, TheDrawnCaptionShowsEachLetterAsItIsTyped)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    window->ActivateSection(section::kCalendar, FALSE, nullptr);
    program.Pump();
    ::SetForegroundWindow(window->GetSafeHwnd());
    program.Keys({VK_CONTROL, VK_SHIFT, 'E'}); // New Event
    const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
    ASSERT_EQ(editors.size(), 1u);
    auto* editor = dynamic_cast<CEventEditWnd*>(editors[0]);
    ASSERT_TRUE(editor);
    ::SetForegroundWindow(editor->GetSafeHwnd());
    program.Pump();
    CVLMFCRibbonBar* ribbon = editor->GetRibbonBar();
    ASSERT_TRUE(ribbon);
    ASSERT_FALSE(ribbon->GetCaptionRect().IsRectEmpty()) << "the ribbon draws the caption";

    CRichEdit20Ctrl& subject = editor->GetEventPage().Subject();
    RECT box;
    subject.GetWindowRect(&box);
    program.Click(POINT{box.left + 10, (box.top + box.bottom) / 2});
    ASSERT_EQ(::GetFocus(), subject.GetSafeHwnd());
    program.Chord(VK_SHIFT, 'C');
    EXPECT_TRUE(ShownCaptionIsCurrent(*ribbon)) << "C";
    for (const WORD key : {'A', 'F', 'E'}) {
        program.Keys({key});
        EXPECT_TRUE(ShownCaptionIsCurrent(*ribbon)) << char(key);
    }
    program.Chord(0, VK_BACK);
    EXPECT_TRUE(ShownCaptionIsCurrent(*ribbon)) << "back";
    EXPECT_EQ(Caption(*editor), CString(u"Caf - Event"));
    program.Chord(VK_CONTROL, 'S');
    program.Pump();
    editor->SendMessage(WM_CLOSE);
    program.Pump();
    SetWorkerCompletionPause(2000);
}

// The task and note editors name their item in the caption as its title is typed too (the task's drawn
// caption kept "Untitled - Task" until the task was saved), the window's text and the ribbon's drawing.
TEST(EditorCaptionJourney, TheTaskAndNoteEditorsCaptionsFollowTheTypedTitle)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"X", 0);
    SetWorkerCompletionPause(0);
    JourneyProgram program;
    ASSERT_TRUE(program.started);
    CMainWnd* window = program.OpenFromTray();
    ASSERT_TRUE(window);
    program.Pump();
    const struct {
        int section;
        WORD modifier; // with Ctrl and N
        const char16_t* word;
        const char* name;
    } cases[] = {{section::kTasks, 0, u"Task", "task"}, {section::kNotes, VK_SHIFT, u"Note", "note"}};
    for (const auto& c : cases) {
        window->ActivateSection(c.section, FALSE, nullptr);
        program.Pump();
        ::SetForegroundWindow(window->GetSafeHwnd());
        if (c.modifier)
            program.Keys({VK_CONTROL, c.modifier, 'N'});
        else
            program.Keys({VK_CONTROL, 'N'});
        const std::vector<CBaseEditWnd*> editors = CBaseEditWnd::GetOpenEditors();
        ASSERT_EQ(editors.size(), 1u) << c.name;
        CBaseEditWnd* editor = editors[0];
        ::SetForegroundWindow(editor->GetSafeHwnd());
        program.Pump();
        EXPECT_EQ(Caption(*editor), CString(u"Untitled - ") + c.word);
        CRichEdit20Ctrl* title = nullptr;
        if (auto* task = dynamic_cast<CTaskEditWnd*>(editor))
            title = &task->GetTaskPage().Title();
        else if (auto* note = dynamic_cast<CNoteEditWnd*>(editor))
            title = &note->GetGeneralPageOfNote().GetTitleField();
        ASSERT_TRUE(title) << c.name;
        RECT box;
        title->GetWindowRect(&box);
        program.Click(POINT{box.left + 10, (box.top + box.bottom) / 2});
        ASSERT_EQ(::GetFocus(), title->GetSafeHwnd()) << c.name;
        program.Chord(VK_SHIFT, 'T');
        program.Keys({'E'});
        program.Keys({'A'});
        EXPECT_EQ(Caption(*editor), CString(u"Tea - ") + c.word) << "as it is typed";
        CVLMFCRibbonBar* ribbon = editor->GetRibbonBar();
        ASSERT_TRUE(ribbon);
        if (!ribbon->GetCaptionRect().IsRectEmpty()) {
            EXPECT_TRUE(ShownCaptionIsCurrent(*ribbon)) << c.name;
        }
        program.Chord(0, VK_BACK);
        EXPECT_EQ(Caption(*editor), CString(u"Te - ") + c.word);
        program.Chord(VK_CONTROL, 'S');
        program.Pump();
        EXPECT_EQ(Caption(*editor), CString(u"Te - ") + c.word) << "saved, the caption keeps it";
        editor->SendMessage(WM_CLOSE);
        program.Pump();
    }
    SetWorkerCompletionPause(2000);
}

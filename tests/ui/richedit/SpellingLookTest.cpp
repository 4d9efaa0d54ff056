// Spelling's look in the white, dark and custom themes at 96 and 144 DPI (build/look/richedit/): marked
// words in a note and in a one-line field, the spelling dialog with and without suggestions, and the
// download dialog with an installed, a checked and a plain row. The marks and the spelling dialog in
// white at 96 DPI are goldens.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "controls/RichEditTextModel.h"
#include "framework/MenuTracking.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/Display.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "core/windowing/WindowHelpers.h"
#include "online/CServiceHttpGet.h"
#include "platform/window/MessageBoxPresenter.h"
#include "spelling/CSpellChecker.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/framework/KeyScript.h"
#include "support/net/LocalHttpServer.h"
#include "ui/richedit/CAddDictionariesDlg.h"
#include "ui/richedit/CRichEditContainer.h"
#include "ui/richedit/CSpellingDlg.h"

#include <filesystem>
#include <functional>

using namespace themedtest;

namespace {

// Paragraphs are separated by a carriage return alone. Exactly three words are misspelled, "Teh",
// "bookd" and "recieve", and the marks test counts them, so a change to this text must keep that
// count in step.
const char16_t kNote[] = u"Teh trip to Lisbon: flights are bookd, the hotel is not yet.\r"
                         u"Call on Monday to recieve the tickets and the passports.\r"
                         u"A well-known cafe near the river is on the list.";

// Runs each picture over the same themes and two DPI values with a fresh checker. Theme, DPI and
// the registered checker are set outside the fixture object, so a test changes them for whatever
// runs next unless they are put back.
class SpellingLookTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        m_loaded = m_checker.AddDictionary(CString(u"/usr/share/hunspell/en_US.dic"), 1) == 1;
        CRichEdit20Ctrl::SetSpellChecker(&m_checker);
    }
    void TearDown() override
    {
        CRichEdit20Ctrl::SetSpellChecker(nullptr);
        // The tests end their loops at 144 DPI; without this reset later tests would measure their
        // windows at that scale.
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
    // The base colour goes to ApplyTheme and also picks out the white theme for the golden
    // comparison. The dark flag decides whether a test gives the rich edit the theme's edit
    // colours by hand.
    struct Theme {
        const char* name;
        COLORREF base;
        bool dark;
    };
    // COLORREF keeps red in the lowest byte, so 0x00C1474E is red 0x4E, green 0x47, blue 0xC1: a
    // blue tone, not the red that reading it as RRGGBB would suggest.
    static constexpr Theme kThemes[] = {{"white", 0xFFFFFF, false}, {"dark", 0, true}, {"custom", 0x00C1474E, true}};

    CSpellChecker m_checker;
    bool m_loaded = false;
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
};

// The control with the context menu's idle time turned into the picture's steps.
class CMenuShotRichEdit : public CRichEdit20Ctrl {
public:
    std::function<void()> onMenuIdle;

protected:
    // A menu runs its own modal loop, so the code that opened it cannot act until it closes.
    // WM_ENTERIDLE reaches the owner while that menu waits for input, which gives the test its
    // chance to draw and press keys. With no callback set, the message takes the normal path.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE && onMenuIdle) {
            onMenuIdle();
            return 0;
        }
        return CRichEdit20Ctrl::WindowProc(message, wParam, lParam);
    }
};

// Sends a full key press, down and then up, along the route of keyboard input, so the menu reacts
// as it would to a user.
void PressKey(WORD key)
{
    RouteKeyEvent(KeyEvent{KeyEvent::Down, key});
    RouteKeyEvent(KeyEvent{KeyEvent::Up, key});
}

} // namespace

// Drives a real context menu from within its own idle messages and photographs it twice: first
// alone, then with the dictionaries submenu open.
TEST_F(SpellingLookTest, TheContextMenuWithSuggestionsAndTheDictionaries)
{
    ASSERT_TRUE(m_loaded);
    m_checker.FindDictionaries(); // the system's Hunspell folder
    for (const Theme& theme : kThemes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // Scales a length given for 96 DPI: 640 stays 640 at 96 and becomes 960 at 144.
            auto s = [dpi](int px) { return MulDiv(px, dpi, 96); };
            // The monitor is scaled with the DPI and has the same rectangle as the picture taken
            // below, so the layout keeps its proportions in both sizes.
            SetDisplayMonitors({DisplayMonitor{RECT{0, 0, s(900), s(700)}, RECT{0, 0, s(900), s(700)}, true}});
            m_frame.MoveWindow(RECT{0, 0, s(640), s(480)});
            CMenuShotRichEdit control;
            ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{s(8), s(8), s(632), s(120)}, &m_frame, 953));
            control.SetSpellingState(TRUE, TRUE);
            if (theme.dark)
                control.SetColors(Colors()->editText, Colors()->editBackground);
            control.SetPlainText(u"We will recieve the tickets on Monday.");
            ::SetFocus(control.m_hWnd);
            // Counts the idle messages of this one menu. The callback holds it by reference, and
            // it starts again at 0 for each theme and DPI.
            int step = 0;
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            // Composes the picture from back to front: grey ground, frame, control, then the open
            // menus, so that a submenu covers its parent. Returns the number of menus found, which
            // the steps use to check that the submenu is open.
            auto shoot = [&](const std::string& name) {
                RECT area{0, 0, s(900), s(700)};
                cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
                cairo_t* cr = cairo_create(out);
                cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
                cairo_paint(cr);
                PasteWindow(cr, m_frame.m_hWnd, area);
                PasteWindow(cr, control.m_hWnd, area);
                HWND menus[4] = {};
                const int count = GetTrackedMenuWindows(menus, 4);
                for (int i = 0; i < count; ++i)
                    PasteWindow(cr, menus[i], area);
                cairo_destroy(cr);
                const std::string path = testsupport::LookPath("richedit/" + name + suffix);
                EXPECT_EQ(cairo_surface_write_to_png(out, path.c_str()), CAIRO_STATUS_SUCCESS);
                cairo_surface_destroy(out);
                return count;
            };
            // Does one step per idle message, so the menu can handle a key before the next step
            // relies on it. Steps 0 to 2 each press one key, and step 3 takes the second picture
            // and closes the menu.
            control.onMenuIdle = [&] {
                switch (step++) {
                case 0:
                    EXPECT_EQ(shoot("spelling-menu"), 1);
                    // In a menu with nothing selected, Up goes to the bottom entry. The second Up
                    // then reaches the entry above it, which holds the submenu.
                    PressKey(VK_UP); // Check Spelling
                    break;
                case 1:
                    PressKey(VK_UP); // "Spelling: ..."
                    break;
                case 2:
                    PressKey(VK_RIGHT); // its dictionaries
                    break;
                case 3:
                    EXPECT_EQ(shoot("spelling-menu-dictionaries"), 2);
                    EndMenu();
                    break;
                // A further idle message after the last step ends the menu again, so the modal
                // loop cannot wait forever.
                default: EndMenu(); break;
                }
            };
            // Index 9 is the first "e" of "recieve", which starts at 8 in "We will recieve". The
            // click must fall inside a misspelled word for the menu to offer suggestions.
            POINT at = control.GetStory()->PointOf(9, true);
            ::ClientToScreen(control.m_hWnd, &at);
            // WM_CONTEXTMENU carries screen coordinates, hence the conversion above. The call
            // returns once the menu has closed, with the steps done by then.
            control.SendMessage(WM_CONTEXTMENU, WPARAM(control.m_hWnd), MAKELPARAM(at.x, at.y));
            // The expectations live in the callback, so a menu that never opened would pass
            // unnoticed. Reaching 4 proves that each step ran.
            EXPECT_GE(step, 4);
            control.DestroyWindow();
        }
    }
    // Takes back the made-up monitor, which TearDown does not reset.
    SetDisplayMonitors({});
}

TEST_F(SpellingLookTest, MarkedWordsInANoteAndAOneLineField)
{
    ASSERT_TRUE(m_loaded) << "hunspell-en-us";
    for (const Theme& theme : kThemes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            auto s = [dpi](int px) { return MulDiv(px, dpi, 96); };
            m_frame.MoveWindow(RECT{0, 0, s(420), s(200)});
            CRichEdit20Ctrl field;
            ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, RECT{s(8), s(8), s(412), s(8) + s(24)}, &m_frame, 950));
            field.InitPlainTextEx(FALSE, TRUE, FALSE, TRUE);
            field.SetHostValue(Colors());
            // Two words are wrong, "abuot" and "budgit", which is the number of marks expected in
            // the field below.
            field.SetPlainText(u"Meeting with Ana abuot the budgit");
            CRichEditContainer editor;
            ASSERT_TRUE(editor.Create(RECT{s(8), s(40), s(412), s(192)}, &m_frame, 951));
            if (theme.dark)
                editor.m_richEdit.SetColors(Colors()->editText, Colors()->editBackground);
            editor.m_richEdit.SetPlainText(kNote);
            // The marks are counted before drawing, so a failure tells missing marks apart from
            // marks that are drawn differently.
            EXPECT_EQ(editor.m_richEdit.GetSpellingMarks().size(), 3u) << "Teh, bookd, recieve";
            EXPECT_EQ(field.GetSpellingMarks().size(), 2u);
            RECT area;
            m_frame.GetWindowRect(&area);
            cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
            cairo_t* cr = cairo_create(out);
            Pump();
            // The frame is pasted first and the two controls over it; in the other order the frame
            // would cover them.
            PasteWindow(cr, m_frame.m_hWnd, area);
            PasteWindow(cr, field.m_hWnd, area);
            PasteWindow(cr, editor.m_richEdit.m_hWnd, area);
            cairo_destroy(cr);
            const std::string name = std::string("spelling-marks-") + theme.name + "-" + std::to_string(dpi) + ".png";
            const std::string path = testsupport::LookPath("richedit/" + name);
            EXPECT_EQ(cairo_surface_write_to_png(out, path.c_str()), CAIRO_STATUS_SUCCESS);
            // Just the white theme at 96 DPI is held to a stored picture; the others are written
            // for viewing. A result of up to 200 is accepted, so small drawing differences do not
            // fail the test.
            if (dpi == 96 && theme.base == 0xFFFFFF)
                EXPECT_LE(testsupport::CompareWithGolden(out, name, 8), 200) << name;
            cairo_surface_destroy(out);
            // Both windows are destroyed before the next pass creates new ones with the same ids
            // on the same frame.
            editor.DestroyWindow();
            field.DestroyWindow();
        }
    }
}

TEST_F(SpellingLookTest, TheSpellingDialogWithAndWithoutSuggestions)
{
    ASSERT_TRUE(m_loaded);
    for (const Theme& theme : kThemes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            CRichEdit20Ctrl control;
            ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, 10, 410, 110}, &m_frame, 952));
            control.SetSpellingState(TRUE, TRUE);
            // One sentence serves both pictures: "recieve" has suggestions, and the made-up word
            // after it has none.
            control.SetPlainText(u"We will recieve the xqzjvkwpq soon.");
            std::vector<CRichEdit20Ctrl*> controls{&control};
            testsupport::CScriptedDialog<CSpellingDlg> dialog(&m_checker, &controls, &m_frame);
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            dialog.script.Check([&] {
                const std::string name = "spelling-dialog" + suffix;
                const std::string path = testsupport::LookPath("richedit/" + name);
                EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path)) << path;
                if (dpi == 96 && theme.base == 0xFFFFFF) {
                    // RenderWindowToPng leaves its result in a file, so the picture is read back
                    // from there for the comparison and the surface is released here.
                    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
                    EXPECT_LE(testsupport::CompareWithGolden(shot, name, 8), 200) << name;
                    cairo_surface_destroy(shot);
                }
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(CSpellingDlg::kIgnore, BN_CLICKED), 0);
                // Ignore has moved the dialog on to the word without suggestions, so this second
                // picture shows the same dialog in its other state.
                const std::string none = testsupport::LookPath("richedit/spelling-dialog-no-suggestions" + suffix);
                EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, none)) << none;
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
            dialog.DoModal();
            control.DestroyWindow();
        }
    }
}

TEST_F(SpellingLookTest, TheDownloadDialogWithInstalledCheckedAndPlainRows)
{
    testsupport::TempDir system;
    // Points the dictionary search at the temporary folder. With just en_US linked there, the
    // installed row does not depend on which dictionaries the machine has.
    testsupport::ScopedEnv hunspellDir("QRVN_HUNSPELL_DIR", system.Path());
    std::filesystem::create_symlink("/usr/share/hunspell/en_US.dic", system.File("en_US.dic"));
    std::filesystem::create_symlink("/usr/share/hunspell/en_US.aff", system.File("en_US.aff"));
    // Must come after the variable is set and the links exist, since the search is what makes
    // en-US count as installed.
    m_checker.FindDictionaries();
    testsupport::LocalHttpServer server;
    // Five languages are offered and one of them, en-US, is also installed. The script ticks a row
    // and then cancels, so it does not ask for the files behind these addresses.
    server.Set("/download/dictionaries/list",
               {200,
                R"({"items": [{"name": "en-US", "url1": "https://x/en_US.dic", "url2": "https://x/en_US.aff"},
                              {"name": "de-DE", "url1": "https://x/de_DE.dic", "url2": "https://x/de_DE.aff"},
                              {"name": "fr-FR", "url1": "https://x/fr_FR.dic", "url2": "https://x/fr_FR.aff"},
                              {"name": "pt-BR", "url1": "https://x/pt_BR.dic", "url2": "https://x/pt_BR.aff"},
                              {"name": "ru-RU", "url1": "https://x/ru_RU.dic", "url2": "https://x/ru_RU.aff"}]})",
                false});
    for (const Theme& theme : kThemes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            CServiceHttpGet http;
            testsupport::CScriptedDialog<CAddDictionariesDlg> dialog(http, &m_checker, &m_frame, CString(server.Url("").c_str()));
            // The test server is reached by plain HTTP on this machine, which has to be allowed
            // before the list is requested.
            dialog.GetDownload().AllowLoopbackHttp(true);
            DWORD status = 0;
            // The list is loaded before DoModal, so its rows are there when the script runs.
            ASSERT_EQ(dialog.LoadDictionaryList(status), S_OK);
            dialog.script.Check([&] {
                // The box scales with the DPI and rounds up: 13 * 144 / 96 is 19.5, which becomes
                // 20.
                EXPECT_EQ(dialog.GetCheckBoxSize(), dpi == 96 ? 13 : 20);
                CListCtrl& list = dialog.GetList();
                // The row is found by its text, as "German" or "Deutsch", because the displayed
                // name may be in either language and its position is not fixed here.
                for (int i = 0; i < list.GetItemCount(); ++i)
                    if (list.GetItemText(i, 0).Find(u"German") >= 0 || list.GetItemText(i, 0).Find(u"Deutsch") >= 0)
                        list.SetCheck(i, TRUE);
                // The flags are passed as both the new state and the mask, so the two bits are set
                // and the row's other state is left alone.
                list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                const std::string path = testsupport::LookPath(std::string("richedit/spelling-download-") + theme.name + "-" +
                                                               std::to_string(dpi) + ".png");
                EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path)) << path;
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
            dialog.DoModal();
        }
    }
}

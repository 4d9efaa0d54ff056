// The text field's frames, cue and cross button in every state, white (the theme's frame, no colour set) and dark (the
// host's colour set), at 96 and 144 DPI: pictures for the eye in build/look/richedit/frames-*.png.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "platform/window/Display.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/richedit/CRichEditWithButtonCtrl.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace themedtest;

namespace {
// kColumns closes the list as a count and is also the stride of the controls vector further down:
// a control sits at kind * kColumns + column. kColumnNames is read by the same index, so both
// lists must change together.
enum Column { kNormal, kHot, kFocused, kDisabled, kColumns };
const char16_t* const kColumnNames[] = {u"Normal", u"Hot", u"Focused", u"Disabled"};
enum Kind { kCue, kText, kReadOnly, kFlat, kButton, kKinds };
const char16_t* const kKindNames[] = {u"Cue text", u"Text", u"Read-only", u"Flat border", u"With button"};

class RichEditFrameLookTest : public ThemedControlsTest {
protected:
    // A failed ASSERT leaves the test body early, perhaps at 144 DPI with the enlarged display;
    // this still runs then and puts both back before the base fixture's own clean-up.
    void TearDown() override
    {
        SetDisplayMonitors({});
        SetScreenDpi(96, 96);
        ThemedControlsTest::TearDown();
    }
    static int S(int v, int dpi) { return MulDiv(v, dpi, 96); }
    // Takes unscaled coordinates. The label is kept in m_labels because it uses the caller's font
    // and has to be destroyed before that font is deleted.
    void Label(const char16_t* text, int x, int y, int dpi, HFONT font)
    {
        HWND label = CreateWindowExW(0, u"Static", text, WS_CHILD | WS_VISIBLE, S(x, dpi), S(y, dpi), S(100, dpi), S(18, dpi),
                                     m_frame.m_hWnd, nullptr, nullptr, nullptr);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        m_labels.push_back(label);
    }
    std::vector<HWND> m_labels;
};

// The largest frame drawn here is 1230 by 390 pixels at the origin, so this point lies outside it
// and over none of its controls.
void MoveAway()
{
    PointerEvent away;
    away.screen = POINT{4000, 4000};
    RouteInputEvent(away);
}
} // namespace

TEST_F(RichEditFrameLookTest, FramesAndCueInThreeThemesAt96And144Dpi)
{
    // A COLORREF holds blue above green above red, so 0x00C1474E is red 0x4E, green 0x47, blue
    // 0xC1. hostColors picks between the system colours and the set that Colors() returns after
    // ApplyTheme.
    const struct {
        const char* name;
        COLORREF base;
        bool hostColors;
    } themes[] = {{"white", 0xFFFFFF, false}, {"dark", 0, true}, {"custom", 0x00C1474E, true}}; // "Majorelle blue"
    for (const auto& theme : themes) {
        ApplyTheme(theme.base);
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            // The width belongs to the class, not to one control, so it is set before this pass
            // creates its controls and put back to 96 after the theme's last pass.
            CRichEditWithButtonCtrl::SetButtonWidthForDpi(dpi);
            // The last column ends at 110 + 3 * 175 + 160 = 795 and the last row at 30 + 4 * 44 +
            // 28 = 234, inside the unscaled 820 by 260.
            const int width = S(820, dpi), height = S(40 + kKinds * 44, dpi);
            SetDisplayMonitors({DisplayMonitor{RECT{0, 0, width + 400, height + 400}, RECT{0, 0, width + 400, height + 400}, true}});
            m_frame.MoveWindow(RECT{0, 0, width, height});
            m_frame.background = theme.hostColors ? m_manager.m_clrDialogBarBackground : GetSysColor(COLOR_BTNFACE);
            m_frame.text = theme.hostColors ? m_manager.m_clrDialogBarText : GetSysColor(COLOR_BTNTEXT);
            // A negative height asks for character height without the internal leading: 9 points
            // are 12 pixels at 96 DPI and 18 at 144.
            HFONT font = CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
            m_frame.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            const COLORREF field = theme.hostColors ? Colors()->editBackground : GetSysColor(COLOR_WINDOW);
            std::vector<std::unique_ptr<CRichEdit20Ctrl>> controls;
            for (int kind = 0; kind < kKinds; ++kind) {
                Label(kKindNames[kind], 8, 34 + kind * 44, dpi, font);
                for (int column = 0; column < kColumns; ++column) {
                    std::unique_ptr<CRichEdit20Ctrl> c;
                    if (kind == kButton)
                        c = std::make_unique<CRichEditWithButtonCtrl>();
                    else
                        c = std::make_unique<CRichEdit20Ctrl>();
                    const int x = 110 + column * 175, y = 30 + kind * 44;
                    const DWORD readOnly = kind == kReadOnly ? ES_READONLY : 0;
                    ASSERT_TRUE(c->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | readOnly, RECT{S(x, dpi), S(y, dpi), S(x + 160, dpi), S(y + 28, dpi)},
                                          &m_frame, UINT(400 + kind * 10 + column)));
                    if (theme.hostColors)
                        c->SetColors(Colors()->editText, field);
                    else
                        c->SetBackgroundColor(field);
                    if (kind == kFlat) {
                        c->SetFlatBorder(TRUE, field);
                    } else {
                        c->UseThemedBorder();
                        if (theme.hostColors) {
                            c->ModifyFlags(0, CRichEdit20Ctrl::kHotBorder);
                            c->SetHostValue(Colors());
                        }
                    }
                    if (kind == kCue || kind == kReadOnly)
                        c->SetCueText(u"Add a description");
                    if (kind == kText || kind == kButton)
                        c->SetWindowText(kind == kText ? u"Grüße ж 😀" : u"anna@example.org");
                    if (kind == kButton)
                        static_cast<CRichEditWithButtonCtrl*>(c.get())->ShowButton(TRUE);
                    if (column == kDisabled)
                        c->EnableWindow(FALSE);
                    controls.push_back(std::move(c));
                }
            }
            for (int column = 0; column < kColumns; ++column)
                Label(kColumnNames[column], 110 + column * 175, 8, dpi, font);

            RECT area;
            m_frame.GetWindowRect(&area);
            cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(area), RectHeight(area));
            cairo_t* cr = cairo_create(out);
            // This first paste supplies the normal and disabled columns for good. The focused and
            // hot columns are still without their state here and get pasted over in the loop.
            MoveAway();
            Pump();
            PasteWindow(cr, m_frame.m_hWnd, area);
            // One window holds the focus and the pointer is in one place, so a focused and a hot
            // field are put in their state and pasted row by row, over the picture of the whole
            // frame.
            for (int kind = 0; kind < kKinds; ++kind) {
                CRichEdit20Ctrl& focused = *controls[size_t(kind * kColumns + kFocused)];
                focused.SetFocus();
                PasteWindow(cr, focused.m_hWnd, area);
                CRichEdit20Ctrl& hot = *controls[size_t(kind * kColumns + kHot)];
                m_frame.SetFocus();
                RECT r;
                hot.GetWindowRect(&r);
                RoutePointer(PointerEvent::Kind::Move, POINT{r.left + S(12, dpi), r.top + S(8, dpi)});
                PasteWindow(cr, hot.m_hWnd, area);
                MoveAway();
                Pump();
            }
            cairo_destroy(cr);
            const std::string name = std::string("frames-") + theme.name + "-" + std::to_string(dpi) + ".png";
            const std::string path = testsupport::LookPath("richedit/" + name);
            // cairo does not create missing folders, so without this the write below would fail in
            // a fresh output tree.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            EXPECT_EQ(cairo_surface_write_to_png(out, path.c_str()), CAIRO_STATUS_SUCCESS) << name;
            cairo_surface_destroy(out);
            // Fields and labels go before the font they may still refer to, and the frame lets go
            // of it too. WM_SETFONT leaves ownership with the caller, so DeleteObject is due here.
            controls.clear();
            for (HWND label : m_labels)
                DestroyWindow(label);
            m_labels.clear();
            m_frame.SendMessage(WM_SETFONT, 0, FALSE);
            DeleteObject(font);
        }
        CRichEditWithButtonCtrl::SetButtonWidthForDpi(96);
    }
}

// The text control's own frame (host colour set by state, flat shade of the background, the theme's
// edit frame), its cue text, the pointer over its frame, and the drawn scroll bars it hands its
// scroll information to.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/Themes.h"
#include "core/windowing/ColorShades.h"
#include "platform/window/InputRouting.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/FlatPalette.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

using namespace themedtest;

namespace {
constexpr UINT kTextId = 301, kOtherId = 302;

// The scale runs to 240, not 255: white is 240, and two thirds of it is the 160 expected for a
// white background.
int Lightness(COLORREF color)
{
    WORD h = 0, l = 0, s = 0;
    RgbToHls(color, h, l, s);
    return l;
}

class RichEditFrameTest : public ThemedControlsTest {
protected:
    void Make(CRichEdit20Ctrl& control, DWORD style, const RECT& r, UINT id = kTextId)
    {
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r, &m_frame, id));
    }
    // Whether any pixel of the client area (window coordinates inside the frame) is near the colour.
    bool ClientShows(CRichEdit20Ctrl& control, COLORREF color)
    {
        RECT w, c;
        control.GetWindowRect(&w);
        control.GetClientRect(&c);
        const int width = w.right - w.left;
        const std::vector<COLORREF> pixels = Pixels(control.m_hWnd);
        // Pixels covers the whole window, so the client area has to be found in it. The inset is
        // half of what the client width lacks, and the same inset is used at the top: a 200-pixel
        // window with 196 pixels of client starts at 2. That holds for a frame of equal width on
        // its sides, not with a vertical scroll bar.
        const int inset = (width - c.right) / 2;
        for (int y = inset; y < inset + c.bottom; ++y)
            for (int x = inset; x < inset + c.right; ++x)
                if (Near(pixels[size_t(y * width + x)], color, 40))
                    return true;
        return false;
    }
    // Takes screen coordinates and pumps afterwards, so that messages the move leaves in the queue
    // are handled before the caller reads pixels.
    void MovePointer(POINT screen)
    {
        PointerEvent move;
        move.screen = screen;
        RouteInputEvent(move);
        Pump();
    }
};
} // namespace

TEST(RichEditFlatBorder, TheFrameIsAShadeOfTheBackgroundAwayFromItsSide)
{
    // The last two rows by numbers: grey 128 has lightness 120 and a luminance over one half, so
    // 120 * 2 / 3 = 80; for 32, 48, 96 the lightness is (32 + 96) * 240 / 510 = 60, and 60 / 2 +
    // 120 = 150. The check allows 1 because the colour is rounded to RGB and back.
    const struct {
        COLORREF background;
        int lightness;
    } cases[] = {
        {RGB(255, 255, 255), 160}, // 240 * 2 / 3: a grey darker than white
        {RGB(0, 0, 0), 120},       // 0 / 2 + 120: a grey lighter than black
        {RGB(128, 128, 128), 80},  // luminance just above one half: darker
        {RGB(32, 48, 96), 150},    // a dark blue gets a lighter frame
    };
    for (const auto& c : cases) {
        const COLORREF border = CRichEdit20Ctrl::FlatBorderColorFor(c.background);
        EXPECT_NEAR(Lightness(border), c.lightness, 1) << std::hex << c.background;
    }
    // Greys stay grey: hue and saturation are the background's.
    const COLORREF white = CRichEdit20Ctrl::FlatBorderColorFor(RGB(255, 255, 255));
    EXPECT_EQ(GetRValue(white), GetGValue(white));
    EXPECT_EQ(GetGValue(white), GetBValue(white));
}

TEST_F(RichEditFrameTest, TheHostFrameFollowsFocusPointerAndEnabling)
{
    ApplyTheme(0);
    CRichEdit20Ctrl text, other;
    Make(text, WS_BORDER, RECT{10, 10, 210, 70});
    Make(other, WS_BORDER, RECT{10, 100, 210, 160}, kOtherId);
    text.UseThemedBorder(); // the margins the two-pixel focus frame shows in
    text.ModifyFlags(0, CRichEdit20Ctrl::kHotBorder);
    text.SetHostValue(Colors());
    // Half the control's height of 60, in window coordinates, so the samples lie on the left edge
    // away from the corners.
    const int middle = 30;
    other.SetFocus();
    EXPECT_TRUE(Near(Pixel(text, 0, middle), Colors()->frame)) << std::hex << Pixel(text, 0, middle);
    EXPECT_FALSE(Near(Pixel(text, 1, middle), Colors()->frame));

    RECT r;
    text.GetWindowRect(&r);
    // The pointer is well inside the text, which shows that being over the control is enough, not
    // just over its edge.
    MovePointer(POINT{r.left + 40, r.top + middle});
    EXPECT_TRUE(Near(Pixel(text, 0, middle), Colors()->frameHot)) << std::hex << Pixel(text, 0, middle);

    // Focused, the frame is two pixels in the focus colour, wherever the pointer is.
    text.SetFocus();
    // The first point is over the control and the second is 600 pixels off, past its 200 by 60;
    // focus outranks both. The loop ends with the pointer outside, and the step after it relies on
    // that: with the pointer still over the control, losing the focus would give the hot colour.
    for (POINT at : {POINT{r.left + 40, r.top + middle}, POINT{r.left + 600, r.top + 600}}) {
        MovePointer(at);
        EXPECT_TRUE(Near(Pixel(text, 0, middle), Colors()->focusFrame)) << std::hex << Pixel(text, 0, middle);
        EXPECT_TRUE(Near(Pixel(text, 1, middle), Colors()->focusFrame)) << std::hex << Pixel(text, 1, middle);
    }
    other.SetFocus();
    EXPECT_TRUE(Near(Pixel(text, 0, middle), Colors()->frame));
    text.EnableWindow(FALSE);
    EXPECT_TRUE(Near(Pixel(text, 0, middle), Colors()->frameDisabled)) << std::hex << Pixel(text, 0, middle);
}

TEST_F(RichEditFrameTest, AHitOutsideCountsAsTheBorderOnlyWhenTheFrameFollowsThePointer)
{
    CRichEdit20Ctrl text;
    Make(text, WS_BORDER, RECT{10, 10, 210, 70});
    const LPARAM far = MAKELPARAM(5000, 5000);
    EXPECT_EQ(text.SendMessage(WM_NCHITTEST, 0, far), LRESULT(HTNOWHERE));
    text.SetHostValue(Colors());
    EXPECT_EQ(text.SendMessage(WM_NCHITTEST, 0, far), LRESULT(HTNOWHERE)) << "a colour set alone";
    // Both conditions are needed: the flag makes the frame follow the pointer and the colour set
    // supplies its colours. Taking the set away again with the flag left on brings HTNOWHERE back.
    text.ModifyFlags(0, CRichEdit20Ctrl::kHotBorder);
    EXPECT_EQ(text.SendMessage(WM_NCHITTEST, 0, far), LRESULT(HTBORDER));
    text.SetHostValue(nullptr);
    EXPECT_EQ(text.SendMessage(WM_NCHITTEST, 0, far), LRESULT(HTNOWHERE)) << "bit 0x4 without a set";
}

TEST_F(RichEditFrameTest, TheFlatBorderIsOnePixelInTheShadeWithTheRestInTheBackground)
{
    CRichEdit20Ctrl text;
    Make(text, 0, RECT{10, 10, 210, 70});
    // The client edge gives the window a frame area two pixels wide to draw in; SWP_FRAMECHANGED
    // has the client area worked out anew, since a style change alone does not do that.
    text.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    const COLORREF background = RGB(255, 255, 255);
    text.SetBackgroundColor(background);
    text.SetFlatBorder(TRUE, background);
    const COLORREF border = text.GetFlatBorderColor();
    EXPECT_EQ(Lightness(border), 160);
    EXPECT_TRUE(Near(Pixel(text, 0, 30), border, 2)) << std::hex << Pixel(text, 0, 30);
    EXPECT_TRUE(Near(Pixel(text, 1, 30), background, 2)) << std::hex << Pixel(text, 1, 30);
}

TEST_F(RichEditFrameTest, TheThemedBorderReplacesTheSystemBorderOnlyWithThemesOn)
{
    // The switch lies outside the control and counts at the moment UseThemedBorder is called, so
    // it has to be on again before the second half.
    SetThemeActive(FALSE);
    CRichEdit20Ctrl plain;
    Make(plain, WS_BORDER, RECT{10, 10, 210, 70});
    plain.UseThemedBorder();
    EXPECT_TRUE(plain.GetStyle() & WS_BORDER);
    EXPECT_FALSE(plain.GetFlags() & CRichEdit20Ctrl::kThemedBorder);
    SetThemeActive(TRUE);

    CRichEdit20Ctrl themed, borderless;
    Make(themed, WS_BORDER, RECT{10, 100, 210, 160}, kOtherId);
    themed.UseThemedBorder();
    EXPECT_FALSE(themed.GetStyle() & WS_BORDER);
    EXPECT_TRUE(themed.GetFlags() & CRichEdit20Ctrl::kThemedBorder);
    RECT w, c;
    themed.GetWindowRect(&w);
    themed.GetClientRect(&c);
    EXPECT_EQ((w.right - w.left) - c.right, 4) << "the theme's edge and one pixel on each side";
    // There is no WS_BORDER to replace here, so the call leaves the flag off.
    Make(borderless, 0, RECT{10, 200, 210, 260}, kOtherId + 1);
    borderless.UseThemedBorder();
    EXPECT_FALSE(borderless.GetFlags() & CRichEdit20Ctrl::kThemedBorder);
}

TEST_F(RichEditFrameTest, TheCueShowsOnlyInAnEmptyEditableControl)
{
    CRichEdit20Ctrl text, readOnly, twin;
    Make(text, WS_BORDER, RECT{10, 10, 210, 40});
    Make(readOnly, WS_BORDER | ES_READONLY, RECT{10, 100, 210, 130}, kOtherId);
    // The twin has the same size as the others but no cue, so its pixels are the reference for a
    // control that shows none.
    Make(twin, WS_BORDER, RECT{10, 200, 210, 230}, kOtherId + 1);
    const COLORREF cue = GetSysColor(COLOR_GRAYTEXT);
    EXPECT_FALSE(ClientShows(text, cue)) << "no cue text set";
    for (CRichEdit20Ctrl* c : {&text, &readOnly})
        c->SetCueText(u"Add a description");
    EXPECT_TRUE(ClientShows(text, cue));
    EXPECT_FALSE(ClientShows(readOnly, cue));
    EXPECT_EQ(Pixels(readOnly), Pixels(twin)) << "a read-only empty control shows nothing";

    // The first typed character takes the cue away: the control looks as one without a cue that was
    // typed into.
    text.SetFocus();
    text.SendMessage(WM_CHAR, 'x', 0);
    twin.SetFocus();
    twin.SendMessage(WM_CHAR, 'x', 0);
    // Focus goes to the frame so that a caret or focus frame in one of the two cannot make the
    // pictures differ.
    m_frame.SetFocus();
    EXPECT_EQ(Pixels(text), Pixels(twin));
    text.SetFocus();
    // A real key press sends both messages, so both are sent; the length check then proves that
    // the character is gone before the cue is looked for.
    text.SendMessage(WM_KEYDOWN, VK_BACK, 0);
    text.SendMessage(WM_CHAR, 8, 0);
    ASSERT_EQ(text.SendMessage(WM_GETTEXTLENGTH), 0);
    EXPECT_TRUE(ClientShows(text, cue)) << "empty again";
    // With a colour set the cue takes the set's grey.
    ApplyTheme(0);
    text.SetHostValue(Colors());
    EXPECT_TRUE(ClientShows(text, Colors()->textDisabled));
}

TEST_F(RichEditFrameTest, TheDrawnBarsFollowTheManagerTheHostAndTheWrap)
{
    ApplyTheme(0);
    ASSERT_TRUE(m_manager.m_bODS) << "the dark theme draws its scroll bars";
    CRichEdit20Ctrl text, never;
    Make(text, WS_BORDER | WS_VSCROLL | WS_HSCROLL, RECT{10, 10, 210, 110});
    Make(never, WS_BORDER | WS_VSCROLL, RECT{10, 200, 210, 300}, kOtherId);
    // This flag outranks the host's argument: FALSE installs the bars in the other control below,
    // but not here.
    never.ModifyFlags(0, CRichEdit20Ctrl::kNoDrawnScrollBars);
    never.SyncCustomScrollBars(FALSE);
    EXPECT_EQ(CustomScrollBar_GetState(never.m_hWnd), nullptr);

    // The control's own information, as its content set it.
    SCROLLINFO shown{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 300, 50, 20, 0};
    SetScrollInfo(text.m_hWnd, SB_VERT, &shown, FALSE);
    // A maximum of 500 with a page of 0: once wrapping is off, the drawn bar must report a maximum
    // of 0 for it, not 500.
    SCROLLINFO noPage{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 500, 0, 0, 0};
    SetScrollInfo(text.m_hWnd, SB_HORZ, &noPage, FALSE);

    // The argument is the host's off switch: TRUE withholds or removes the drawn bars, FALSE
    // installs them where the theme and the control's flags allow it.
    text.SyncCustomScrollBars(TRUE);
    EXPECT_EQ(CustomScrollBar_GetState(text.m_hWnd), nullptr) << "the host turned them off";
    text.SyncCustomScrollBars(FALSE);
    ASSERT_NE(CustomScrollBar_GetState(text.m_hWnd), nullptr);
    SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    CustomScrollBar_GetInfo(text.m_hWnd, SB_VERT, &got, SIF_ALL);
    EXPECT_EQ(got.nMax, 300) << "installed with the control's information";

    // Wrapping, the horizontal bar is left as it was; without, a bar without a page has no thumb.
    const SCROLLINFO marker{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 800, 100, 0, 0};
    // Written to the drawn bar alone, 800 differs from the control's own 500, so an update that
    // touched the horizontal bar would show.
    CustomScrollBar_SetInfo(text.m_hWnd, SB_HORZ, &marker);
    text.ModifyFlags(0, CRichEdit20Ctrl::kWordWrap);
    text.UpdateCustomScrollBars();
    CustomScrollBar_GetInfo(text.m_hWnd, SB_HORZ, &got, SIF_ALL);
    EXPECT_EQ(got.nMax, 800);
    CustomScrollBar_GetInfo(text.m_hWnd, SB_VERT, &got, SIF_ALL);
    EXPECT_EQ(got.nMax, 300);
    EXPECT_EQ(UINT(got.nPage), 50u);
    text.ModifyFlags(CRichEdit20Ctrl::kWordWrap, 0);
    text.UpdateCustomScrollBars();
    CustomScrollBar_GetInfo(text.m_hWnd, SB_HORZ, &got, SIF_ALL);
    EXPECT_EQ(got.nMax, 0);

    text.SyncCustomScrollBars(TRUE);
    EXPECT_EQ(CustomScrollBar_GetState(text.m_hWnd), nullptr);
}

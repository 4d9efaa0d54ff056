// The in-place editor (its keys and focus loss told to the parent, no line break in the text) and the
// read-only field's border in a shade of its background.
#include "ui/controls/CEditInplace.h"
#include "ui/controls/CEditRO.h"
#include "ui/controls/ColorFrameShade.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"

using namespace themedtest;

namespace fieldeditorstest {

// A pane that records the in-place editor's notifications with their keys.
class CKeyRecorder : public CWnd {
public:
    struct Heard {
        UINT code;
        UINT key;
        bool operator==(const Heard& o) const { return code == o.code && key == o.key; }
    };
    std::vector<Heard> heard;

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == CEditInplace::kControlId)
            heard.push_back(Heard{header->code, header->code == NM_KEYDOWN ? reinterpret_cast<const NMKEY*>(lParam)->nVKey : 0});
        return TRUE;
    }
};

void Type(WORD vk, char16_t character = 0)
{
    KeyEvent down;
    down.vk = vk;
    down.character = character;
    RouteKeyEvent(down);
    KeyEvent up = down;
    up.kind = KeyEvent::Up;
    RouteKeyEvent(up);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

TEST_F(ThemedControlsTest, TheInPlaceEditorHandsTabEnterEscapeAndFocusLossToItsParent)
{
    CKeyRecorder pane;
    ASSERT_TRUE(pane.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 150}, &m_frame, 77));
    CEditInplace editor;
    ASSERT_TRUE(editor.CreateEditor(&pane));
    EXPECT_EQ(editor.GetDlgCtrlID(), int(CEditInplace::kControlId));
    EXPECT_EQ(editor.GetStyle() & ~WS_VISIBLE, CEditInplace::kStyle);
    const HWND first = editor.m_hWnd;
    EXPECT_TRUE(editor.CreateEditor(&pane)); // kept
    EXPECT_EQ(editor.m_hWnd, first);

    editor.SetColors(RGB(20, 20, 20), RGB(255, 250, 205));
    editor.MoveWindow(RECT{10, 10, 300, 60});
    editor.ShowWindow(SW_SHOW);
    SetActiveWindow(m_frame.m_hWnd);
    editor.SetFocus();
    Pump();
    Type('L', u'L');
    Type('u', u'u');
    Type(VK_RETURN, u'\r');
    Type(VK_ESCAPE, u'\x1b');
    Type(VK_TAB, u'\t');
    EXPECT_EQ(editor.GetWindowText(), CString(u"Lu"));
    using Heard = CKeyRecorder::Heard;
    EXPECT_EQ(pane.heard, (std::vector<Heard>{{NM_KEYDOWN, VK_RETURN}, {NM_KEYDOWN, VK_ESCAPE}, {NM_KEYDOWN, VK_TAB}}));

    // A press on another control takes the focus away: the parent hears it.
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 200, 200, 224}, &m_frame, 78));
    RECT r;
    other.GetWindowRect(&r);
    for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release}) {
        PointerEvent e;
        e.kind = kind;
        e.screen = POINT{r.left + 20, r.top + 10};
        RouteInputEvent(e);
    }
    Pump();
    ASSERT_EQ(pane.heard.size(), 4u);
    EXPECT_EQ(pane.heard.back(), (Heard{NM_KILLFOCUS, 0}));
    // The editor's colours are the ones given.
    EXPECT_TRUE(Near(Pixel(editor, 30, 40), RGB(255, 250, 205), 4));
}

TEST_F(ThemedControlsTest, AReadOnlyFieldDrawsItsBorderInAShadeOfItsBackground)
{
    CEditRO field;
    ASSERT_TRUE(field.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"Business", WS_CHILD | WS_VISIBLE | ES_READONLY,
                               RECT{10, 10, 210, 34}, &m_frame, 79));
    EXPECT_FALSE(field.HasColors());
    for (COLORREF background : {COLORREF(0x203040), COLORREF(0xE0F0FF)}) {
        const COLORREF border = field.SetColors(background, 0xFFFFFF);
        EXPECT_EQ(border, GetColorFrameShade(background));
        EXPECT_TRUE(Near(Pixel(field, 0, 12), border, 2));
        EXPECT_TRUE(Near(Pixel(field, 100, 0), border, 2));
        EXPECT_TRUE(Near(Pixel(field, 1, 12), background, 2));
    }
}

} // namespace fieldeditorstest

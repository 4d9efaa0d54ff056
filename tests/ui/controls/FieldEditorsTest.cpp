// The in-place editor (its keys and focus loss told to the parent, no line break in the text) and the
// read-only field's border in a shade of its background.
#include "ui/controls/CEditInplace.h"
#include "ui/controls/CEditPriorityRO.h"
#include "ui/controls/CEditRO.h"
#include "ui/controls/CEditShowTimeAsRO.h"
#include "ui/controls/CEditTreeItem.h"
#include "ui/controls/ColorFrameShade.h"
#include "ui/controls/ThemedControlsFixture.h"

#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "platform/window/KeyboardInput.h"

#include <set>

using namespace themedtest;

namespace fieldeditorstest {

// A pane that records the in-place editor's notifications with their keys.
class CKeyRecorder : public CWnd {
public:
    // The key is 0 for notifications other than NM_KEYDOWN, so a focus loss compares equal to
    // {NM_KILLFOCUS, 0}.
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
        // The tree label editor is created with its own class's control id and is heard through
        // this same test, so the two ids have to be equal.
        if (header->idFrom == CEditInplace::kControlId)
            heard.push_back(Heard{header->code, header->code == NM_KEYDOWN ? reinterpret_cast<const NMKEY*>(lParam)->nVKey : 0});
        return TRUE;
    }
};

// Sends a key down and up through the input routing, then empties the thread's queue so that the
// effects are visible on return. Messages are dispatched without a pre-translate step, so the
// editor has to handle its keys in its own window procedure.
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
    // WS_VISIBLE is masked out because the check is about the other style bits, whether or not the
    // editor is shown yet.
    EXPECT_EQ(editor.GetStyle() & ~WS_VISIBLE, CEditInplace::kStyle);
    const HWND first = editor.m_hWnd;
    // A second call must succeed without replacing the window, hence the comparison of handles.
    EXPECT_TRUE(editor.CreateEditor(&pane)); // kept
    EXPECT_EQ(editor.m_hWnd, first);

    editor.SetColors(RGB(20, 20, 20), RGB(255, 250, 205));
    editor.MoveWindow(RECT{10, 10, 300, 60});
    editor.ShowWindow(SW_SHOW);
    // Keys are routed to the focused control, so the frame is activated and the editor focused
    // before anything is typed.
    SetActiveWindow(m_frame.m_hWnd);
    editor.SetFocus();
    Pump();
    Type('L', u'L');
    Type('u', u'u');
    Type(VK_RETURN, u'\r');
    Type(VK_ESCAPE, u'\x1b');
    Type(VK_TAB, u'\t');
    // Enter, Escape and Tab each came with a character, and none of them may end up in the text.
    EXPECT_EQ(editor.GetWindowText(), CString(u"Lu"));
    using Heard = CKeyRecorder::Heard;
    // The two letters are missing from the list: only the three special keys are told to the
    // parent.
    EXPECT_EQ(pane.heard, (std::vector<Heard>{{NM_KEYDOWN, VK_RETURN}, {NM_KEYDOWN, VK_ESCAPE}, {NM_KEYDOWN, VK_TAB}}));

    // A press on another control takes the focus away: the parent hears it.
    CEdit other;
    // A child of the frame placed at y 200, below the pane that ends at 150, so the press cannot
    // land on the pane.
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
    // Three keys and exactly one focus loss.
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
    // A dark and a light background. COLORREF keeps red in the low byte, so 0x203040 is red 0x40,
    // green 0x30, blue 0x20.
    for (COLORREF background : {COLORREF(0x203040), COLORREF(0xE0F0FF)}) {
        const COLORREF border = field.SetColors(background, 0xFFFFFF);
        EXPECT_EQ(border, GetColorFrameShade(background));
        // Pixels count from the window's corner: x 0 and y 0 are the left and top edges. At x 1
        // the background must already show, so the border is one pixel wide in spite of
        // WS_EX_CLIENTEDGE.
        EXPECT_TRUE(Near(Pixel(field, 0, 12), border, 2));
        EXPECT_TRUE(Near(Pixel(field, 100, 0), border, 2));
        EXPECT_TRUE(Near(Pixel(field, 1, 12), background, 2));
        EXPECT_TRUE(Near(Pixel(field, 180, 12), background, 2)) << "the text's field takes the background too";
    }
}

// Each state's swatch: the free colour (white unless the settings say otherwise) for 0 and 1, the
// hatch for "tentative" (two colours inside), the busy and out-of-office colours.
TEST_F(ThemedControlsTest, TheShowTimeAsFieldFillsItsSwatchByState)
{
    // The expected colours are read from this object, after the load calls below.
    PV_DATA resources;
    RegisterUiImageResources();
    LoadUiResources();
    LoadSettingsColors();
    CEditShowTimeAsRO field;
    ASSERT_TRUE(field.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"Busy", WS_CHILD | WS_VISIBLE | ES_READONLY,
                               RECT{10, 10, 210, 34}, &m_frame, 80));
    field.SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
    const RECT swatch = field.SwatchRect();
    ASSERT_FALSE(IsRectEmpty(&swatch));
    RECT window, client{};
    field.GetClientRect(&client);
    // An odd difference could not be split evenly: a client height of 20 and a swatch of 12 leave
    // 4 above and 4 below, while a swatch of 13 would leave 7.
    EXPECT_EQ((RectHeight(client) - RectHeight(swatch)) % 2, 0); // centred exactly
    EXPECT_EQ(swatch.top - client.top, client.bottom - swatch.bottom);
    field.GetWindowRect(&window);
    POINT origin{0, 0};
    ClientToScreen(field.m_hWnd, &origin);
    // SwatchRect is in client coordinates and Pixel takes window coordinates; dx and dy are the
    // width of the frame between the two.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    auto inside = [&](int x, int y) { return Pixel(field, dx + swatch.left + x, dy + swatch.top + y); };
    struct Case {
        int value;
        COLORREF fill;
    };
    for (const Case& c : {Case{0, resources.m_freeColor}, Case{kShowTimeAsFree, resources.m_freeColor},
                          Case{kShowTimeAsBusy, resources.m_busyColor}, Case{kShowTimeAsOutOfOffice, resources.m_outOfOfficeColor}}) {
        field.SetShowTimeAs(c.value);
        EXPECT_TRUE(Near(inside(RectWidth(swatch) / 2, RectHeight(swatch) / 2), c.fill, 4)) << c.value;
        // Column 0 of the swatch is its outline, drawn in the button text colour whatever the
        // fill.
        EXPECT_TRUE(Near(inside(0, RectHeight(swatch) / 2), GetSysColor(COLOR_BTNTEXT), 4)) << c.value;
    }
    EXPECT_EQ(resources.m_freeColor, RGB(255, 255, 255));
    field.SetShowTimeAs(kShowTimeAsTentative);
    std::set<COLORREF> seen;
    // The loops leave out the outer ring of pixels, since the outline would otherwise count as a
    // second colour and hide a missing hatch.
    for (int y = 1; y < RectHeight(swatch) - 1; ++y)
        for (int x = 1; x < RectWidth(swatch) - 1; ++x)
            seen.insert(inside(x, y));
    EXPECT_GE(seen.size(), 2u) << "the tentative swatch is hatched";
}

// The mark before the name: red arrows up for urgent, blue down for lowest, none without a priority;
// the name starts after the mark's cell.
TEST_F(ThemedControlsTest, ThePriorityFieldShowsTheMarkOfItsPriority)
{
    CEditPriorityRO field;
    ASSERT_TRUE(field.CreateEx(WS_EX_CLIENTEDGE, u"Edit", u"Urgent", WS_CHILD | WS_VISIBLE | ES_READONLY,
                               RECT{10, 10, 210, 34}, &m_frame, 81));
    field.SetColors(RGB(255, 255, 255), RGB(0, 0, 0));
    const RECT mark = field.MarkRect();
    RECT window;
    field.GetWindowRect(&window);
    POINT origin{0, 0};
    ClientToScreen(field.m_hWnd, &origin);
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    // Counts the pixels in the mark's cell that pass the test. The field is captured anew on each
    // call, so a count shows the priority set just before it.
    auto count = [&](auto test) {
        const std::vector<COLORREF> pixels = Pixels(field);
        int n = 0;
        for (int y = mark.top; y < mark.bottom; ++y)
            for (int x = mark.left; x < mark.right; ++x) {
                // Pixels lie row by row across the window's width. With a window 200 wide and dx
                // and dy of 2, mark pixel (3, 5) is at (5 + 2) * 200 + 3 + 2 = 1405.
                const COLORREF p = pixels[size_t((y + dy) * RectWidth(window) + x + dx)];
                n += test(GetRValue(p), GetGValue(p), GetBValue(p)) ? 1 : 0;
            }
        return n;
    };
    // The two tests exclude each other, since red cannot be both above 150 and below 100; blended
    // edge pixels may fail both, so the checks ask for more than 8 matches and not an exact
    // number.
    auto reddish = [](int r, int g, int b) { return r > 150 && g < 100 && b < 100; };
    auto bluish = [](int r, int g, int b) { return b > 150 && r < 100; };
    field.SetPriority(1);
    EXPECT_GT(count(reddish), 8);
    EXPECT_EQ(count(bluish), 0);
    field.SetPriority(5);
    EXPECT_GT(count(bluish), 8);
    EXPECT_EQ(count(reddish), 0);
    field.SetPriority(0);
    // On a white background, no pixel with a channel below 240 means the cell is empty: no mark is
    // left from before, and the name does not run into it.
    EXPECT_EQ(count([](int r, int g, int b) { return r < 240 || g < 240 || b < 240; }), 0);
}

// An edit that counts the presses it receives.
class CCountingEdit : public CEdit {
public:
    int presses = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted before the base class acts, so a press that reaches this window at all is seen.
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
            ++presses;
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

// Empties the queue but first offers each message to the pre-translate handlers of the windows up
// to top. A message one of them takes is not dispatched, which is how an editor can swallow a
// press meant for another control.
void PumpTranslated(HWND top)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (CWnd::WalkPreTranslateTree(top, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Moves to a point measured from the control's top left window corner, presses and releases there.
// It only routes the input; the caller pumps afterwards.
void Press(HWND control, int x, int y, DWORD time)
{
    RECT r;
    GetWindowRect(control, &r);
    for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release}) {
        PointerEvent e;
        e.kind = kind;
        e.time = time;
        e.screen = POINT{r.left + x, r.top + y};
        RouteInputEvent(e);
    }
}

// A press on another control ends the renaming, and that control never sees the press; presses in the
// editor stay the editor's.
TEST_F(ThemedControlsTest, TheTreeLabelEditorEndsOnAPressElsewhereThatGoesNoFurther)
{
    CKeyRecorder pane;
    ASSERT_TRUE(pane.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 150}, &m_frame, 77));
    CEditTreeItem editor;
    ASSERT_TRUE(editor.Create(WS_CHILD | WS_GROUP | ES_AUTOHSCROLL | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 34}, &pane,
                              CEditTreeItem::kControlId));
    // Only the address matters: it serves as an item handle that is not null.
    int item = 0;
    editor.SetTreeItem(&item);
    editor.SetWindowText(u"Projects");
    CCountingEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 200, 200, 224}, &m_frame, 78));
    SetActiveWindow(m_frame.m_hWnd);
    editor.SetFocus();
    PumpTranslated(m_frame);

    // A press inside the editor must not end the renaming, so the pane hears nothing.
    Press(editor, 40, 12, 1000);
    PumpTranslated(m_frame);
    EXPECT_TRUE(pane.heard.empty());
    KeyEvent enter;
    enter.vk = VK_RETURN;
    RouteKeyEvent(enter);
    enter.kind = KeyEvent::Up;
    RouteKeyEvent(enter);
    PumpTranslated(m_frame);
    using Heard = CKeyRecorder::Heard;
    EXPECT_EQ(pane.heard, (std::vector<Heard>{{NM_KEYDOWN, VK_RETURN}}));

    // Two seconds after the first press, so the two are not taken for a double click.
    Press(other, 20, 10, 3000);
    PumpTranslated(m_frame);
    // The press was taken in pre-translation, yet the pane still hears the focus loss that ends
    // the renaming.
    EXPECT_EQ(other.presses, 0);
    ASSERT_FALSE(pane.heard.empty());
    EXPECT_EQ(pane.heard.back(), (Heard{NM_KILLFOCUS, 0}));
    editor.DestroyWindow();
    // Destroying the window also clears the item, so the editor object keeps no handle to a
    // finished renaming.
    EXPECT_EQ(editor.GetTreeItem(), nullptr);
}

} // namespace fieldeditorstest

/*
 * Sends a parent window the messages a control would send it and checks who answers. CSelfHandling
 * has reflection entries in its map and should answer for itself, while a plain CWnd leaves the
 * answer to CParent. Both sides log to g_seen and return different results, so each case proves
 * who ran and whose result came back to the sender.
 */
#include "draw/CDC.h"
#include "framework/CFrameWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> g_seen;
// Made-up handles that are only compared, never drawn with. They differ so that the returned brush
// tells whether control or parent answered.
HBRUSH const kControlBrush = reinterpret_cast<HBRUSH>(uintptr_t(0x5150));
HBRUSH const kParentBrush = reinterpret_cast<HBRUSH>(uintptr_t(0x7170));
constexpr UINT kCode = 77;

// A control that handles its own clicks, notifications, colours and drawing.
class CSelfHandling : public CWnd {
public:
    void OnClicked() { g_seen.push_back("control click"); }
    void OnNotified(NMHDR*, LRESULT* result)
    {
        g_seen.push_back("control notify");
        *result = 42;
    }
    HBRUSH CtlColor(CDC*, UINT type)
    {
        // The type is the message's distance from WM_CTLCOLORMSGBOX: WM_CTLCOLORBTN gives 0x0135 -
        // 0x0132 = 3.
        g_seen.push_back("control colour " + std::to_string(type));
        return kControlBrush;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) { g_seen.push_back("control draw " + std::to_string(item->itemID)); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfHandling, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_NOTIFY_REFLECT(kCode, OnNotified)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CParent : public CFrameWnd {
public:
    CParent() { m_bAutoDelete = FALSE; }
    void OnClicked(UINT id) { g_seen.push_back("parent click " + std::to_string(id)); }
    void OnNotified(UINT id, NMHDR*, LRESULT* result)
    {
        g_seen.push_back("parent notify " + std::to_string(id));
        *result = 7;
    }
    HBRUSH OnCtlColor(CDC*, CWnd* control, UINT)
    {
        g_seen.push_back("parent colour " + std::to_string(control->GetDlgCtrlID()));
        return kParentBrush;
    }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT) { g_seen.push_back("parent draw " + std::to_string(id)); }
    // ON_CONTROL handlers take no arguments, so the id from the map entry is repeated here for the
    // log.
    void OnClick10() { OnClicked(10); }
    DECLARE_MESSAGE_MAP()
};
// The parent has entries that match the reflecting control, id 10, as well. Its silence in those
// cases therefore shows that the message was stopped, not that nobody was listening.
BEGIN_MESSAGE_MAP(CParent, CFrameWnd)
    ON_CONTROL(BN_CLICKED, 10, OnClick10)
    ON_NOTIFY_RANGE(kCode, 10, 11, OnNotified)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()
} // namespace

TEST(Reflection, AControlThatHandlesAMessageStopsItAndOthersLeaveItToTheParent)
{
    CParent parent;
    ASSERT_TRUE(parent.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    CSelfHandling reflecting;
    CWnd plain;
    ASSERT_TRUE(reflecting.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 10));
    ASSERT_TRUE(plain.Create(nullptr, u"", WS_VISIBLE, CRect(30, 0, 50, 20), &parent, 11));
    // Stands for a device context in the messages; no handler here draws on it.
    HDC dc = reinterpret_cast<HDC>(uintptr_t(0x99));

    struct Case {
        CWnd* control;
        UINT message;
        std::vector<std::string> seen;
        LRESULT result;
    };
    // The log must match exactly, so a message that reached both control and parent would fail.
    // For WM_DRAWITEM the control logs the item, 5, and the parent logs the control's id, 11.
    const Case cases[] = {
        {&reflecting, WM_COMMAND, {"control click"}, 1},
        {&reflecting, WM_NOTIFY, {"control notify"}, 42},
        {&reflecting, WM_CTLCOLORBTN, {"control colour 3"}, LRESULT(kControlBrush)},
        {&reflecting, WM_DRAWITEM, {"control draw 5"}, TRUE},
        {&plain, WM_NOTIFY, {"parent notify 11"}, 7},
        {&plain, WM_CTLCOLOREDIT, {"parent colour 11"}, LRESULT(kParentBrush)},
        {&plain, WM_DRAWITEM, {"parent draw 11"}, TRUE},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        int id = c.control->GetDlgCtrlID();
        NMHDR header{c.control->m_hWnd, UINT_PTR(id), kCode};
        // The item id 5 differs from both control ids, so the log cannot confuse the two.
        DRAWITEMSTRUCT draw{ODT_BUTTON, UINT(id), 5, ODA_DRAWENTIRE, 0, c.control->m_hWnd, dc, {0, 0, 20, 20}, 0};
        LRESULT result = 0;
        switch (c.message) {
        case WM_COMMAND:
            // The low word carries the control's id, the high word the notification code.
            result = parent.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(c.control->m_hWnd));
            break;
        case WM_NOTIFY:
            result = parent.SendMessage(WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&header));
            break;
        case WM_DRAWITEM:
            result = parent.SendMessage(WM_DRAWITEM, WPARAM(id), reinterpret_cast<LPARAM>(&draw));
            break;
        default:
            // The colour messages carry the device context in wParam and the control's window in
            // lParam.
            result = parent.SendMessage(c.message, reinterpret_cast<WPARAM>(dc), LPARAM(c.control->m_hWnd));
        }
        EXPECT_EQ(g_seen, c.seen) << c.message << " from " << id;
        EXPECT_EQ(result, c.result) << c.message << " from " << id;
    }
    // A click of the control without reflection reaches the parent's map.
    g_seen.clear();
    // Frees id 10 for a plain control, so that the same map entry, silent in the first case, now
    // has to answer.
    reflecting.DestroyWindow();
    CWnd second;
    ASSERT_TRUE(second.Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 10));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), LPARAM(second.m_hWnd));
    EXPECT_EQ(g_seen, std::vector<std::string>{"parent click 10"});
    parent.DestroyWindow();
}

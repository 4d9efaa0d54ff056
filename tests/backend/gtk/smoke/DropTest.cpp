// Drops from another program (a second X client speaking XDND) onto a window with a drop target: the
// offer is read under the rules for other programs' data and reaches the target as the framework's
// own drag; an offer with nothing usable is refused without reaching it.
#include "XSession.h"

#include "backend/gtk/CGtkBackend.h"
#include "backend/gtk/UriList.h"
#include "framework/CFrameWnd.h"
#include "framework/OleDragDrop.h"
#include "platform/base/CStringT.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace gtksmoke;

namespace {
// Takes any file list or text with a copy and keeps what was dropped.
class CRecordingTarget : public COleDropTarget {
public:
    int enters = 0;
    std::vector<std::pair<CLIPFORMAT, std::string>> drops;

    static DROPEFFECT Effect(COleDataObject* data)
    {
        return data->IsDataAvailable(CF_HDROP) || data->IsDataAvailable(CF_UNICODETEXT) ? DROPEFFECT_COPY
                                                                                        : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override
    {
        ++enters;
        return Effect(data);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override { return Effect(data); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override
    {
        for (CLIPFORMAT format : {CLIPFORMAT(CF_HDROP), CLIPFORMAT(CF_UNICODETEXT)})
            if (HGLOBAL memory = data->GetGlobalData(format)) {
                drops.emplace_back(format, std::string(static_cast<const char*>(GlobalLock(memory)), GlobalSize(memory)));
                GlobalUnlock(memory);
                GlobalFree(memory);
            }
        return TRUE;
    }
};

void DispatchAll()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Runs the message loop until done() holds; false when the limit passed first.
bool PumpUntil(const std::function<bool()>& done)
{
    constexpr long kLimitMs = 30000;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        DispatchAll();
        if (done())
            return true;
        auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (spent.count() >= kLimitMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(kLimitMs - spent.count()), QS_ALLINPUT);
    }
}

std::string Utf16Bytes(const std::u16string& text)
{
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(char16_t));
}
} // namespace

TEST(GtkDrop, OtherProgramsDropsReachTheDropTargetUnderTheRulesForTheirData)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CXSession x(1000, 700, 96);
    ASSERT_FALSE(x.Display().empty()) << x.Error();
    setenv("DISPLAY", x.Display().c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qrvn-no-bus", 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/qrvn-no-bus", 1);
    std::string error;
    auto backend = CGtkBackend::Open(error);
    ASSERT_TRUE(backend) << error;
    const DWORD uiThread = GetCurrentThreadId();
    auto lookAgain = [uiThread] { PostThreadMessageW(uiThread, WM_NULL, 0, 0); };
    backend->SetDrawObserver([lookAgain](HWND) { lookAgain(); });

    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, u"Drops", WS_POPUP | WS_BORDER, CRect(100, 100, 500, 400)));
    CWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, u"", WS_VISIBLE, CRect(10, 10, 390, 290), frame, 1));
    CRecordingTarget target;
    ASSERT_TRUE(target.Register(&pane));
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] {
        GtkWidget* widget = backend->WidgetOf(frame->m_hWnd);
        GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
        return window && gdk_window_is_viewable(window) && backend->Draws(frame->m_hWnd) > 0;
    }));
    gdk_display_sync(gdk_display_get_default());

    const struct {
        const char* mime;
        std::string offered;
        bool accepted;
        CLIPFORMAT format;
        std::string received;
    } cases[] = {
        // Only the local file survives: no remote host, no other scheme.
        {"text/uri-list", "file:///tmp/a%20b.txt\r\nhttp://example.com/x\r\nfile://elsewhere.example/etc/passwd\r\n", true,
         CF_HDROP, HdropOfPaths({"/tmp/a b.txt"})},
        {"UTF8_STRING", "Grüße", true, CF_UNICODETEXT, Utf16Bytes(u"Grüße")},
        {"text/uri-list", "http://example.com/x\r\n", false, 0, ""},
        {"UTF8_STRING", "", false, 0, ""}, // an empty offer
    };
    for (const auto& c : cases) {
        target.drops.clear();
        std::atomic<bool> done{false};
        XdndResult result;
        std::thread other([&] {
            result = DropWithXdnd(x.Display(), 300, 250, c.mime, c.offered);
            done = true;
            lookAgain();
        });
        bool ended = PumpUntil([&] { return done.load(); });
        other.join();
        ASSERT_TRUE(ended) << c.offered;
        EXPECT_TRUE(result.found);
        EXPECT_EQ(result.reads, 1) << c.offered; // read once per drag
        EXPECT_EQ(result.accepted, c.accepted) << c.offered;
        if (c.accepted) {
            EXPECT_TRUE(PumpUntil([&] { return !target.drops.empty(); })) << c.offered;
            EXPECT_TRUE(result.finished && result.succeeded) << c.offered;
            ASSERT_EQ(target.drops.size(), 1u) << c.offered;
            EXPECT_EQ(target.drops[0].first, c.format) << c.offered;
            EXPECT_EQ(target.drops[0].second, c.received) << c.offered;
        } else {
            EXPECT_TRUE(target.drops.empty()) << c.offered;
        }
    }
    EXPECT_EQ(target.enters, 2); // only the usable offers reached the target
    target.Revoke();
    frame->DestroyWindow();
}

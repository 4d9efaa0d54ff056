// Drops from another program (a second X client speaking XDND) onto a window with a drop target: the
// offer is read under the rules for other programs' data and reaches the target as the framework's
// own drag; an offer with nothing usable is refused without reaching it. A window that only accepts
// files hears WM_DROPFILES.
#include "backend/gtk/smoke/BareDesktop.h"

#include "backend/gtk/CGtkBackend.h"
#include "backend/gtk/UriList.h"
#include "framework/CFrameWnd.h"
#include "framework/OleDragDrop.h"
#include "platform/base/CStringT.h"
#include "platform/window/DropFiles.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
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

    // Entering and moving share this answer, so the effect offered cannot change between them for
    // the same data.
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
        // A format the offer lacks gives a null handle and is skipped, so drops records just what
        // was really delivered, the file list ahead of the text.
        for (CLIPFORMAT format : {CLIPFORMAT(CF_HDROP), CLIPFORMAT(CF_UNICODETEXT)})
            if (HGLOBAL memory = data->GetGlobalData(format)) {
                // Copies the whole block, terminators included, before it is freed; the test can
                // then compare it byte for byte with a block it builds itself.
                drops.emplace_back(format, std::string(static_cast<const char*>(GlobalLock(memory)), GlobalSize(memory)));
                GlobalUnlock(memory);
                GlobalFree(memory);
            }
        return TRUE;
    }
};

struct DroppedFiles {
    std::vector<std::u16string> paths;
    POINT at{0, 0};
};
// Set only while the file drop is awaited. At other times it is null and FilesProc leaves
// WM_DROPFILES to the default procedure.
DroppedFiles* g_dropped = nullptr;

LRESULT FilesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DROPFILES && g_dropped) {
        auto drop = reinterpret_cast<HDROP>(wParam);
        // The index 0xFFFFFFFF asks for the number of files instead of a path.
        for (UINT i = 0; i < DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
            // Without a buffer the call returns the length without the terminator, so one unit is
            // added for it. A path of 6 units gets a buffer of 7, and the resize below trims it
            // back to 6.
            std::u16string path(DragQueryFileW(drop, i, nullptr, 0) + 1, u'\0');
            path.resize(DragQueryFileW(drop, i, path.data(), UINT(path.size())));
            g_dropped->paths.push_back(path);
        }
        // The point has to be read before DragFinish, which releases the drop.
        DragQueryPoint(drop, &g_dropped->at);
        DragFinish(drop);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string Utf16Bytes(const std::u16string& text)
{
    // Counts the terminating NUL as part of the data: the five units of "Grüße" become 12 bytes.
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(char16_t));
}
} // namespace

TEST(GtkDrop, OtherProgramsDropsReachTheDropTargetUnderTheRulesForTheirData)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1000, 700);
    ASSERT_EQ(desktop.Error(), "");
    CGtkBackend* backend = &desktop.Backend();
    CXSession& x = desktop.X();
    auto lookAgain = [&desktop] { desktop.LookAgain(); };

    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, u"Drops", WS_POPUP | WS_BORDER, CRect(100, 100, 500, 400)));
    CWnd pane;
    // The pane fills most of the frame, so the drops at screen point 300,250 land on it. The
    // target is registered on this child, not on the frame.
    ASSERT_TRUE(pane.Create(nullptr, u"", WS_VISIBLE, CRect(10, 10, 390, 290), frame, 1));
    CRecordingTarget target;
    ASSERT_TRUE(target.Register(&pane));
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(*backend, frame->m_hWnd); }));
    // Waits until the X server has handled GTK's requests, so the second client finds the windows
    // in place.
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
        // The drop runs on a thread of its own because XDND is a dialogue: this thread must keep
        // pumping messages to answer the other client. The result is written before done is set,
        // and the wake-up makes PumpUntil test done again.
        std::thread other([&] {
            result = DropWithXdnd(x.Display(), 300, 250, c.mime, c.offered);
            done = true;
            lookAgain();
        });
        bool ended = PumpUntil([&] { return done.load(); });
        // Joined before the assertion, because a failed ASSERT returns from the test and
        // destroying a thread still joinable ends the process.
        other.join();
        ASSERT_TRUE(ended) << c.offered;
        EXPECT_TRUE(result.found);
        // Holds for the refused offers too: their data is read once to find that nothing in it is
        // usable.
        EXPECT_EQ(result.reads, 1) << c.offered; // read once per drag
        EXPECT_EQ(result.accepted, c.accepted) << c.offered;
        if (c.accepted) {
            // The client's end is reported from its own thread, so the delivery to OnDrop is
            // awaited separately.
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

    // A window without a drop target that accepts files hears WM_DROPFILES with the local files.
    HWND files = CreateTestWindow(u"QrvnDropFilesTest", FilesProc, WS_POPUP | WS_VISIBLE, RECT{600, 100, 900, 400});
    DragAcceptFiles(files, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(*backend, files); }));
    gdk_display_sync(gdk_display_get_default());
    DroppedFiles dropped;
    // Set before the client starts, so that the message cannot arrive with nowhere to record it.
    g_dropped = &dropped;
    std::atomic<bool> done{false};
    XdndResult result;
    std::thread other([&] {
        result = DropWithXdnd(x.Display(), 750, 260, "text/uri-list", "file:///tmp/Gr%C3%BC%C3%9Fe.ics\r\nftp://x/y\r\n");
        done = true;
        lookAgain();
    });
    // Waits for both sides: the client has finished and FilesProc, which runs on this thread, has
    // stored a path.
    bool ended = PumpUntil([&] { return done.load() && !dropped.paths.empty(); });
    other.join();
    // Cleared before the assertions, since a failed ASSERT leaves the test and ends the life of
    // the local it points to.
    g_dropped = nullptr;
    ASSERT_TRUE(ended);
    EXPECT_TRUE(result.accepted && result.succeeded);
    EXPECT_EQ(dropped.paths, std::vector<std::u16string>{u"/tmp/Grüße.ics"});
    // The point is relative to the window: the drop at 750,260 less the corner at 600,100 gives
    // 150,160. The window has no border to shift it.
    EXPECT_EQ(dropped.at.x, 150);
    EXPECT_EQ(dropped.at.y, 160);
    DestroyWindow(files);
    // Revoked while the pane's window still exists, because destroying the frame takes its child
    // along.
    target.Revoke();
    frame->DestroyWindow();
}

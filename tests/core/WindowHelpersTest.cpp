/*
 * Checks the window helpers against a simulated screen, real windows, the application log and an
 * in-memory clipboard. The metrics tests set a DPI and a version class, which are state of the
 * whole process, and compare sizes with tables of expected values. The layout tests move child
 * controls of a parent window and read their rectangles back in its coordinates. The log tests
 * redirect the application log to a temporary file and read what a helper appended. State that
 * outlives a test, such as the DPI, the core windows and the monitors, is put back at its end.
 */
#include "core/log/CLogMan.h"
#include "core/windowing/CoreWindows.h"
#include "platform/window/DataObject.h"
#include "platform/window/Icons.h"
#include "platform/window/SystemMetrics.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "core/windowing/WindowHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Sets the screen DPI and version class for a test and puts the defaults back afterwards.
struct ScopedMetrics {
    ScopedMetrics(int dpiX, int dpiY, int versionClass)
    {
        SetScreenDpi(dpiX, dpiY);
        SetMetricsVersionClass(versionClass);
    }
    ~ScopedMetrics()
    {
        SetScreenDpi(96, 96);
        SetMetricsVersionClass(7);
    }
};

// Shows that the size depends on both inputs: at 144 DPI class 3 gives 16 and class 7 gives 20.
// The row with 120 by 130 DPI gives 16 by 18, so width and height follow their own axis.
TEST(WindowHelpersMetrics, CheckBoxSizeFollowsDpiAndVersionClass)
{
    const struct {
        int dpiX, dpiY, versionClass, cx, cy;
    } cases[] = {
        {96, 96, 7, 13, 13},   {120, 120, 7, 16, 16}, {144, 144, 3, 16, 16}, {144, 144, 7, 20, 20},
        {168, 168, 3, 23, 23}, {168, 168, 7, 20, 20}, {192, 192, 4, 20, 20}, {192, 192, 7, 26, 26},
        {288, 288, 7, 40, 40}, {120, 130, 7, 16, 18}, {300, 300, 7, 41, 41},
    };
    for (const auto& c : cases) {
        ScopedMetrics metrics(c.dpiX, c.dpiY, c.versionClass);
        SIZE size = GetCheckBoxSize();
        EXPECT_EQ(size.cx, c.cx) << c.dpiY << " class " << c.versionClass;
        EXPECT_EQ(size.cy, c.cy) << c.dpiY << " class " << c.versionClass;
    }
}

TEST(WindowHelpersMetrics, CheckBoxSizeIsCachedUntilTheDpiChanges)
{
    ScopedMetrics metrics(96, 96, 7);
    EXPECT_EQ(GetCheckBoxSize().cx, 13);
    // The first call has filled the cache at 96 DPI, so the change must drop it, or the second
    // call would still give 13 instead of 26.
    SetScreenDpi(192, 192);
    EXPECT_EQ(GetCheckBoxSize().cx, 26);
}

// The margin doesn't follow a simple scale: at 120 DPI the flag lowers it from 2 to 0, while at
// 144 it raises it from 2 to 4. From 288 to 400 DPI both values stay the same.
TEST(WindowHelpersMetrics, CheckBoxMarginByDpi)
{
    const struct {
        int dpi, plain, withFlag;
    } cases[] = {{96, 0, 1}, {120, 2, 0}, {144, 2, 4}, {192, 7, 9}, {240, 15, 15}, {288, 19, 21}, {400, 19, 21}};
    for (const auto& c : cases) {
        ScopedMetrics metrics(c.dpi, c.dpi, 7);
        EXPECT_EQ(GetCheckBoxMargin(FALSE), c.plain) << c.dpi;
        EXPECT_EQ(GetCheckBoxMargin(TRUE), c.withFlag) << c.dpi;
    }
}

TEST(WindowHelpersMetrics, FontPointsAndHeightsConvertAtTheScreenDpi)
{
    ScopedMetrics metrics(96, 96, 7);
    // 8 points at 96 DPI are 8 * 96 / 72 = 10.67, rounded to 11; the minus sign asks GDI for a
    // character height rather than a cell height.
    EXPECT_EQ(FontPointsToHeight(nullptr, 8, 6), -11);
    // The last argument is the smallest point size: 4 is raised to 6, and 6 * 96 / 72 gives 8.
    EXPECT_EQ(FontPointsToHeight(nullptr, 4, 6), -8);
    // The way back rounds too: 11 * 72 / 96 = 8.25 gives 8 points.
    EXPECT_EQ(FontHeightToPoints(nullptr, -11), 8);
    SetScreenDpi(144, 144);
    EXPECT_EQ(FontPointsToHeight(nullptr, 10, 6), -20);
    EXPECT_EQ(FontHeightToPoints(nullptr, -20), 10);
}

// The class picks the base size and the DPI scales it: class 7 has 24 and 16 at 96 DPI, and 36 and
// 24 at 144. In class 3 the large icon is no larger than the small one.
TEST(WindowHelpersMetrics, IconSizesFollowTheVersionClassAndDpi)
{
    const struct {
        int dpi, versionClass, large, small;
    } cases[] = {{96, 3, 16, 16}, {96, 4, 32, 16}, {96, 7, 24, 16}, {144, 7, 36, 24}};
    for (const auto& c : cases) {
        ScopedMetrics metrics(c.dpi, c.dpi, c.versionClass);
        EXPECT_EQ(GetLargeIconSize(), c.large) << c.versionClass;
        EXPECT_EQ(GetSmallIconSize(), c.small) << c.versionClass;
    }
}

TEST(WindowHelpersIcons, LoadedIconsHaveTheirSizesAndReplacedOnesAreDestroyed)
{
    ScopedMetrics metrics(96, 96, 7);
    HICON large = nullptr, small = nullptr;
    // An unknown id leaves both handles null, so the caller can tell that nothing was loaded.
    LoadIconPair(4710, &large, &small);
    EXPECT_EQ(large, nullptr) << "no such icon";
    EXPECT_EQ(small, nullptr);
    RegisterIconResource(4711);
    LoadIconPair(4711, &large, &small);
    SIZE size{};
    ASSERT_TRUE(GetIconSize(large, &size));
    EXPECT_EQ(size.cx, 24);
    ASSERT_TRUE(GetIconSize(small, &size));
    EXPECT_EQ(size.cx, 16);

    HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // From here the window helper looks after the pair: setting another pair destroys this one, so
    // the caller must not use the old handles after a replacement.
    SetWindowIcons(w, large, small);
    HICON large2 = nullptr, small2 = nullptr;
    LoadIconPair(4711, &large2, &small2);
    SetWindowIcons(w, large2, small2);
    // GetIconSize fails for a destroyed icon, which makes it the probe for whether a handle is
    // still alive.
    EXPECT_FALSE(GetIconSize(large, &size)) << "the replaced icons are destroyed";
    EXPECT_FALSE(GetIconSize(small, &size));
    // Setting the pair the window already has must not count as a replacement, or the icons in use
    // would be destroyed.
    SetWindowIcons(w, large2, small2);
    EXPECT_TRUE(GetIconSize(large2, &size)) << "icons set again stay";
    DestroyWindow(w);
}

class WindowHelpersLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(m_parent); }
    HWND Control(int id, int x, int y, int cx, int cy)
    {
        // For a child window the menu parameter carries the control id, which is how the table
        // finds the control later.
        return CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, x, y, cx, cy, m_parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
    RECT InParent(HWND control)
    {
        RECT r;
        GetWindowRect(control, &r);
        // Mapping from the null window means from screen coordinates; the rectangle is passed as
        // its two corner points.
        MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    HWND m_parent = nullptr;
};

TEST_F(WindowHelpersLayout, ControlsMoveAndGrowByTheirFlagsAndMissingOnesAreSkipped)
{
    HWND a = Control(1, 10, 10, 50, 20);
    HWND b = Control(2, 10, 40, 50, 20);
    HWND c = Control(3, 10, 70, 50, 20);
    HWND d = Control(4, 10, 100, 50, 20);
    // A first field of 1 means the second is a control id, and 0 means it is the window handle
    // itself, as for control c.
    const REPOSITIONCONTROL table[] = {
        {1, 1, RCF_MOVE_X | RCF_MOVE_XY, 0},                    // only the horizontal move applies
        {1, 99, RCF_MOVE_XY, 0},                                // no such control
        {1, 2, RCF_MOVE_Y, 0},
        {0, reinterpret_cast<intptr_t>(c), RCF_RIGHT | RCF_BOTTOM, 0}, // grows
        {1, 4, RCF_MOVE_XY | RCF_TOP, 0},                       // moves, top moves once more
    };
    // Offsets of 5 and 7 are applied. Control 4 starts at (10,100)-(60,120), moves to
    // (15,107)-(65,127), and RCF_TOP then adds 7 to its top alone, giving 114. Control 3 keeps its
    // corner and grows from (60,90) to (65,97). The missing control 99 doesn't make the call fail.
    ASSERT_TRUE(RepositionControls(m_parent, 5, 7, table, 5));
    const struct {
        HWND w;
        RECT r;
    } expected[] = {
        {a, {15, 10, 65, 30}}, {b, {10, 47, 60, 67}}, {c, {10, 70, 65, 97}}, {d, {15, 114, 65, 127}}};
    for (const auto& e : expected) {
        RECT r = InParent(e.w);
        EXPECT_TRUE(EqualRect(&r, &e.r)) << GetDlgCtrlID(e.w) << ": " << r.left << "," << r.top << "," << r.right
                                         << "," << r.bottom;
    }
}

TEST(WindowHelpersSystem, ElevationIsTheEffectiveUserAndWow64IsNever)
{
    // Starts as true so that a run by an ordinary user shows the call really writes its answer.
    bool elevated = true;
    EXPECT_EQ(IsProcessElevated(GetCurrentProcess(), &elevated), S_OK);
    EXPECT_EQ(elevated, ::geteuid() == 0);
    EXPECT_EQ(IsProcessElevated(reinterpret_cast<HANDLE>(0x999), &elevated), E_FAIL);
    // The administrator check is made just for root; for other users the test claims nothing about
    // it.
    if (::geteuid() == 0) {
        EXPECT_TRUE(IsUserAdmin());
    }
    EXPECT_FALSE(IsWow64());
    EXPECT_FALSE(GetSystemErrorText(5).IsEmpty());
}

// What the window helpers log, with the core context and the monitors restored afterwards.
class WindowHelpersLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = GetCoreWindows();
        m_path = m_dir.File("app.log");
        ASSERT_EQ(GetAppLog()->OpenLogFile(CString(m_path.c_str()), 'A', TRUE, 1), S_OK);
    }
    void TearDown() override
    {
        GetAppLog()->Close();
        GetCoreWindows() = m_saved;
        SetDisplayMonitors({});
    }
    std::string Log()
    {
        // Lines may still sit in the log's buffer, so they are flushed before the file is read by
        // its path.
        GetAppLog()->Flush();
        return testsupport::ReadFileBytes(m_path);
    }
    testsupport::TempDir m_dir;
    std::string m_path;
    CCoreWindows m_saved;
};

TEST_F(WindowHelpersLog, TrimmingTheWorkingSetLogsTheSizesOnlyWithoutAMainWindow)
{
    HWND main = CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                nullptr);
    GetCoreWindows().mainWindow = main;
    std::string before = Log();
    TrimWorkingSet();
    EXPECT_EQ(Log(), before);
    // The context still holds the handle, but it no longer names a window, and the helper treats
    // that as having no main window.
    DestroyWindow(main);
    TrimWorkingSet();
    std::string after = Log().substr(before.size());
    unsigned long long resident = 0, peak = 0;
    auto dash = after.find(" - ");
    ASSERT_NE(dash, std::string::npos) << after;
    // The two numbers start right after the three characters of the separator: the resident size,
    // then its peak, which can't be smaller.
    ASSERT_EQ(std::sscanf(after.c_str() + dash + 3, "%llu %llu", &resident, &peak), 2) << after;
    EXPECT_GT(resident, 0u);
    EXPECT_GE(peak, resident);
}

// A sanitizer's heap keeps freed memory aside to catch late uses: nothing is given back there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QRVN_SANITIZED_HEAP 1
#endif
#endif

// The freed memory goes back to the system whichever heap the program runs on (glibc's returns the top of
// its heap by itself; tcmalloc keeps freed pages until it is asked).
TEST_F(WindowHelpersLog, TrimmingTheWorkingSetGivesFreedMemoryBack)
{
#ifdef QRVN_SANITIZED_HEAP
    GTEST_SKIP() << "a sanitizer's heap keeps freed memory";
#endif
    // Reads the resident size of this process in kB from the VmRSS line, or gives 0 if there is no
    // such line.
    const auto resident = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        unsigned long long kb = 0;
        while (std::getline(status, line))
            if (std::sscanf(line.c_str(), "VmRSS: %llu kB", &kb) == 1)
                break;
        return kb;
    };
    const unsigned long long before = resident();
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 3200; ++i) { // 200 MB in blocks of 64 KB, each page touched
        blocks.emplace_back(new char[64 * 1024]);
        std::memset(blocks.back().get(), 1, 64 * 1024);
    }
    // Of the 200 MB at least 150 must show as resident, or the later drop would prove nothing.
    // After the trim less than 50 MB may remain above the start, which leaves room for the heap's
    // own bookkeeping.
    ASSERT_GT(resident(), before + 150 * 1024);
    // This hands the blocks back to the heap, which may keep their pages; the trim has to pass
    // them on to the system.
    blocks.clear();
    TrimWorkingSet();
    EXPECT_LT(resident(), before + 50 * 1024);
}

TEST_F(WindowHelpersLog, MonitorCallbacksFindTheTallestWorkAreaAndLogEachMonitor)
{
    SetDisplayMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true},
                        {RECT{1920, -200, 3120, 1720}, RECT{1920, -200, 3120, 1720}, false}});
    // The callback keeps the largest height in this variable across its calls, so it must begin at
    // 0. The second monitor wins with 1720 - (-200) = 1920 against 1040.
    int32_t height = 0;
    EXPECT_TRUE(EnumDisplayMonitors(nullptr, nullptr, MaxWorkAreaHeightProc, reinterpret_cast<LPARAM>(&height)));
    EXPECT_EQ(height, 1920);
    EnumDisplayMonitors(nullptr, nullptr, LogMonitorProc, 0);
    std::string log = Log();
    // A logged monitor reads as primary flag, origin and size. The second one is 3120 - 1920 =
    // 1200 wide and 1920 high, and its negative origin is kept.
    EXPECT_NE(log.find("1 (0,0)(1920x1080)"), std::string::npos) << log;
    EXPECT_NE(log.find("0 (1920,-200)(1200x1920)"), std::string::npos) << log;
}

// The three rows cover both formats, the 8-bit one alone, and none. Unicode wins when both are
// there; with none the call returns false and leaves the caller's string as it was.
TEST(WindowHelpersClipboard, TextComesAsUnicodeWhenOfferedElseConvertedFromEightBits)
{
    const struct {
        bool unicode, ansi;
        const char16_t* expected;
    } cases[] = {{true, true, u"wide €"}, {false, true, u"narrow €"}, {false, false, u"unchanged"}};
    for (const auto& c : cases) {
        auto* data = new CMemoryDataObject;
        if (c.unicode)
            data->SetText(CString(u"wide €"));
        if (c.ansi)
            data->SetTextA(CStringA("narrow \xE2\x82\xAC"));
        CString text(u"unchanged");
        EXPECT_EQ(GetClipboardText(data, text), c.unicode || c.ansi);
        EXPECT_EQ(text, CString(c.expected));
        data->Release();
    }
}

TEST(WindowHelpersClipboard, MemoryTheSourceKeepsIsCopiedAndHandedBack)
{
    auto* data = new CMemoryDataObject(/*keepOwnership=*/true);
    data->SetText(CString(u"kept"));
    HGLOBAL memory = GetDataObjectGlobal(data, CF_UNICODETEXT);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(memory))), u"kept");
    GlobalUnlock(memory);
    EXPECT_EQ(GlobalFree(memory), nullptr) << "the copy is the caller's";
    // AddRef returns the new count: 2 means that just the test's own reference was left before it.
    // The two Release calls below then give up this probe and the original reference.
    EXPECT_EQ(data->AddRef(), 2u) << "the source's medium was released";
    data->Release();
    data->Release();
    EXPECT_EQ(GetDataObjectGlobal(nullptr, CF_TEXT), nullptr);
}

TEST(WindowHelpersClipboard, TheProcessClipboardHandsTextOverAsADataObject)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    CString text(u"copied");
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.GetLength() + 1) * sizeof(char16_t));
    std::memcpy(GlobalLock(memory), text.GetString(), (text.GetLength() + 1) * sizeof(char16_t));
    GlobalUnlock(memory);
    // Once this succeeds the clipboard owns the memory, so the test must not free it.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, memory), memory);
    ASSERT_TRUE(CloseClipboard());
    IDataObject* data = nullptr;
    ASSERT_EQ(OleGetClipboard(&data), S_OK);
    CString pasted;
    EXPECT_TRUE(GetClipboardText(data, pasted));
    EXPECT_EQ(pasted, text);
    data->Release();
}

} // namespace

TEST(WindowHelpersDpi, TheScreenDpiIsTheSystemDpiOfTheFramesAndMetrics)
{
    SetScreenDpi(144, 144);
    EXPECT_EQ(GetDpiForSystem(), 144u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), GetSmallIconSize());
    // No ScopedMetrics here, so the test puts the default DPI back by itself.
    SetScreenDpi(96, 96);
    EXPECT_EQ(GetDpiForSystem(), 96u);
}

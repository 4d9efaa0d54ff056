// The RTF helper functions: escaping, e-mail addresses, plain text as RTF, link addresses, link
// notifications, group ends and the simplified document.
#include "richtext/RtfHelpers.h"

#include "core/log/ResultCodesProgram.h"
#include "core/text/CByteStream.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Written(const CByteStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetWrittenLength());
}

TEST(RtfHelpers, IsEmailAddress)
{
    const struct {
        const char16_t* text;
        bool expected;
    } cases[] = {
        {u"anna@example.org", true}, {u"a.b@mail.example.co.uk", true}, {u"a@b.c.", true},
        {u"", false}, {u".anna@example.org", false}, {u"anna@example.", false}, {u"anna@.example.org", false},
        {u"anna@example", false}, {u"anna @example.org", false}, {u"anna@exa\tmple.org", false},
        {u"a@b@example.org", false}, {u"what?a@example.org", false}, {u"mailto:a@example.org", false},
        {u"a@example.org?subject=x:y", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEmailAddress(c.text), c.expected) << CStringA(CString(c.text)).GetString();
}

TEST(RtfHelpers, EscapingForRtf)
{
    EXPECT_EQ(EscapeNonAsciiForRtf(u"caf\u00E9 {x}\\ \uFFFD \u0416 \u007F"), CString(u"caf\\'e9 {x}\\ \\u-3? \\u1046? \\'7f"));
    EXPECT_EQ(EscapeNonAsciiForRtf(u"plain"), CString(u"plain"));

    CByteStream stream;
    // Characters 1 to 7 are written, so the x at index 0 and the z at index 8 stay out. Unlike the
    // function above, this one also escapes braces and backslashes.
    WriteRtfEscapedText(u"x{\\}\u00E9\uFFFD\u007F\tz", 1, 7, stream);
    // RTF's \u is a signed 16-bit number: U+FFFD is written as -3.
    EXPECT_EQ(Written(stream), "\\{\\\\\\}\\'e9\\u-3?\\'7f\t");

    CByteStream lines;
    // The 5 is the index of the last character, not a count: the { at index 5 is still written. A
    // line feed goes out raw, which RTF readers ignore.
    WriteRtfTextWithLineTabs(u"a\rb\nc{", 5, lines);
    EXPECT_EQ(Written(lines), "a\\line\\tab b\nc\\{");
}

TEST(RtfHelpers, PlainTextAsRtf)
{
    // A carriage return gives \par and a line feed gives nothing, so the lone \n between c and d
    // vanishes. Class 4 turns an address into a hyperlink field, class 5 leaves it as text. When
    // text follows a field, \f0\fs18 restores the font; of the two spaces after it, the first ends
    // the control word and the second belongs to the text.
    const struct {
        const char16_t* text;
        int versionClass;
        const char* rtf;
    } cases[] = {
        {u"a\tb\r\nc\nd e", 7, "a\\tab b\\par cd e"},
        {u"@home and x@y", 7, "@home and x@y"},
        {u"mail anna@example.org now", 4,
         "mail {\\field{\\*\\fldinst{HYPERLINK \"mailto:anna@example.org\"}}{\\fldrslt{\\ul\\cf1 anna@example.org}}}"
         "\\f0\\fs18  now"},
        {u"to anna@example.org", 4,
         "to {\\field{\\*\\fldinst{HYPERLINK \"mailto:anna@example.org\"}}{\\fldrslt{\\ul\\cf1 anna@example.org}}}"},
        {u"mail anna@example.org now", 5, "mail anna@example.org now"},
        {u"x@y not-mail", 4, "x@y not-mail"},
    };
    for (const auto& c : cases) {
        CByteStream stream;
        WritePlainTextAsRtf(c.text, 18, 1, stream, c.versionClass);
        EXPECT_EQ(Written(stream), c.rtf) << c.rtf;
    }
    CByteStream link;
    // The address has 16 characters, so 15 is again the index of the last one. The 37 characters
    // compared below end with mailto:.
    EXPECT_TRUE(WriteRtfWordOrMailLink(u"anna@example.org", 0, 15, 2, link, 2));
    EXPECT_EQ(Written(link).substr(0, 37), "{\\field{\\*\\fldinst{HYPERLINK \"mailto:");
}

TEST(RtfHelpers, NormalizeLinkAddress)
{
    const struct {
        const char16_t* address;
        bool guess;
        const char16_t* expected;
    } cases[] = {
        {u"  mailto://anna@example.org ", false, u"mailto:anna@example.org"},
        {u"MAILTO:anna@example.org", true, u"MAILTO:anna@example.org"},
        {u"HTTP:example.org", false, u"HTTP://example.org"},
        {u"https:/example.org", false, u"https://example.org"},
        {u"http:", false, u"http://"},
        {u"ftp://host", false, u"ftp://host"},
        {u"File:C:/x", false, u"File://C:/x"},
        {u"news:comp.lang", true, u"news:comp.lang"},
        {u"C:\\notes\\a.txt", true, u"file://C:\\notes\\a.txt"},
        {u"C:\\notes\\a.txt", false, u"C:\\notes\\a.txt"},
        {u"\\\\server\\share", true, u"file://\\\\server\\share"},
        {u"anna@example.org", true, u"mailto:anna@example.org"},
        {u"www.example.org", true, u"www.example.org"},
        {u"ab", true, u"ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeLinkAddress(c.address, c.guess), CString(c.expected)) << CStringA(CString(c.address)).GetString();
}

TEST(RtfHelpers, GroupEnds)
{
    // The result is the index just past the closing brace, which stands at 8. The escaped brace at
    // index 6 must not count, or the group would seem to end at 7.
    EXPECT_EQ(GetRtfGroupEnd("{a{b}\\}c}d"), 9);
    EXPECT_EQ(GetRtfGroupEnd("x{a}"), -1);
    EXPECT_EQ(GetRtfGroupEnd("{a{b}"), -1);
    EXPECT_EQ(GetRtfGroupEnd("{a\\"), -1);
    // The scan starts inside a group that is already open, so the brace at index 5 closes it.
    EXPECT_EQ(GetRtfGroupRestEnd("a{b}c}d"), 6);
    EXPECT_EQ(GetRtfGroupRestEnd("a{b}c"), -1);
}

TEST(RtfHelpers, SimplifyRtfForText)
{
    testsupport::CapturedAppLog log;
    // Pictures and objects go with their whole group, and a field is replaced by the content of
    // the inner group of its \fldrslt. The fifth case fails because R has no group of its own
    // there, the sixth because the picture group never closes.
    const struct {
        const char* rtf;
        HRESULT result;
        const char* simplified;
    } cases[] = {
        {"{\\rtf1 plain\\par}", 1, ""},
        {"{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{\\ul Site}}} now}", S_OK, "{\\rtf1 see \\ul Site now}"},
        {"{\\rtf1 a{\\pict\\pngblip 0102}b{\\object\\objemb{\\result x}}c}", S_OK, "{\\rtf1 abc}"},
        {"{\\rtf1 a{\\object x}b{\\pict 01}c{\\field{\\*\\fldinst{X}}{\\fldrslt{R}}}d}", S_OK, "{\\rtf1 abcRd}"},
        {"{\\rtf1 a{\\field{\\*\\fldinst{X}}{\\fldrslt R}}}", QRVN_E_INVALID_DATA, ""},
        {"{\\rtf1 a{\\pict 0102", QRVN_E_INVALID_DATA, ""},
    };
    for (const auto& c : cases) {
        CStringA out;
        EXPECT_EQ(SimplifyRtfForText(c.rtf, out), c.result) << c.rtf;
        // A result of 1 means that there was nothing to simplify. It is a success code too, so the
        // check is for S_OK itself.
        if (c.result == S_OK) {
            EXPECT_EQ(std::string(out.GetString()), c.simplified) << c.rtf;
        }
    }
    EXPECT_TRUE(log.Contains("SimplifyRtfForText"));
}

// A control that answers EM_GETTEXTRANGE from a text of 3000 characters.
const std::u16string& ControlText()
{
    // The letter depends on the position, so text copied from a wrong offset would show. The
    // address takes 20 characters, which makes u the first filler.
    static const std::u16string text = [] {
        std::u16string t = u"https://example.org/";
        while (t.size() < 3000)
            t += char16_t(u'a' + t.size() % 26);
        return t;
    }();
    return text;
}

LRESULT CALLBACK LinkControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == EM_GETTEXTRANGE) {
        auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
        // The copy includes the terminator, so the caller's buffer needs one unit more than the
        // range. The returned count leaves the terminator out.
        const std::u16string part = ControlText().substr(size_t(range->chrg.cpMin), size_t(range->chrg.cpMax - range->chrg.cpMin));
        std::char_traits<char16_t>::copy(range->lpstrText, part.c_str(), part.size() + 1);
        return LRESULT(part.size());
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class LinkNotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A class name can be registered once per process but SetUp runs for each test, so the
        // static keeps the first result.
        static const bool registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = LinkControlProc;
            wc.lpszClassName = u"QrvnLinkTestControl";
            return RegisterClassExW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_parent = CreateWindowExW(0, u"QrvnLinkTestControl", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        m_control = CreateWindowExW(0, u"QrvnLinkTestControl", u"", WS_CHILD, 0, 0, 100, 100, m_parent,
                                    reinterpret_cast<HMENU>(intptr_t(1234)), nullptr, nullptr);
        ASSERT_NE(m_control, nullptr);
    }
    void TearDown() override { DestroyWindow(m_parent); }

    ENLINK Notification(LONG first, LONG last) const
    {
        ENLINK link{};
        link.nmhdr.hwndFrom = m_control;
        link.nmhdr.idFrom = 1234;
        link.nmhdr.code = EN_LINK;
        link.chrg = {first, last};
        return link;
    }

    testsupport::TempHome m_home;
    testsupport::CapturedAppLog m_log;
    platform::CRecordingProcessLauncher m_launcher;
    // Declared after the launcher it installs, so it is destroyed first, while that launcher still
    // exists.
    platform::CScopedProcessLauncher m_installLauncher{m_launcher};
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
    HWND m_parent = nullptr;
    HWND m_control = nullptr;
};

TEST_F(LinkNotifyTest, ALongLinkOpensItsFirst2047Characters)
{
    const ENLINK link = Notification(0, 3000);
    EXPECT_EQ(OnRichEditLinkNotify(m_parent, &link), 1);
    ASSERT_EQ(m_launcher.Started().size(), 1u);
    // With the terminator, 2047 characters make 2048 units. The rest of the address is cut off and
    // the link still opens.
    const std::string expected = CStringA(CString(ControlText().substr(0, 2047).c_str())).GetString();
    EXPECT_EQ(m_launcher.Started()[0], (platform::ArgumentVector{"xdg-open", expected}));
}

TEST_F(LinkNotifyTest, OpenLinkAddsTheMissingScheme)
{
    EXPECT_EQ(OpenLink(m_parent, u"anna@example.org", 7), 1);
    ASSERT_EQ(m_launcher.Started().size(), 1u);
    EXPECT_EQ(m_launcher.Started()[0], (platform::ArgumentVector{"xdg-email", "mailto:anna@example.org"}));
    // A drive path becomes a file address, which is opened only after the user's consent (No here).
    EXPECT_EQ(OpenLink(m_parent, u"C:\\notes.txt", 7), 1);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_NE(m_boxes.Boxes()[0].text.Find(u"file://C:\\notes.txt"), -1);
    // Still the one start from the e-mail address: after a No nothing is launched, though OpenLink
    // returned 1.
    EXPECT_EQ(m_launcher.Started().size(), 1u);
}

} // namespace

/*
 * Prepares the note's text control when its window is created, and adds margins, indent steps,
 * file drops and link tips by sending rich edit messages to itself. The creation handler also
 * makes the link tip, without which ShowLinkTooltip does nothing. Each size change lays the text
 * out first and then applies the margins again. Both indent commands run through StepIndent, which
 * reads the paragraph format, asks IndentTarget where to go and sends the difference. The free
 * functions at the end build a link as an RTF field and put it over a range of a control.
 */
#include "ui/richedit/CRichEditBaseCtrl.h"

#include "controls/ControlStyles.h"
#include "controls/RichEditControl.h"
#include "controls/ToolTipControl.h"
#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "framework/ControlMessages.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/Cursors.h"
#include "platform/window/DropFiles.h"
#include "platform/window/RichEditTypes.h"
#include "richtext/RtfHelpers.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CRichEditBaseCtrl, CRichEdit20Ctrl)

BEGIN_MESSAGE_MAP(CRichEditBaseCtrl, CRichEdit20Ctrl)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_MESSAGE(WM_SIZE, OnSizeMessage)
    ON_MESSAGE(WM_DROPFILES, OnDropFiles)
END_MESSAGE_MAP()

namespace {
// Twenty twips make a point, so 200 is 10 points.
constexpr int kNoteTextTwips = 200;
constexpr int kTipShownMs = 20000;
constexpr int kTipMaxWidth = 1400;
// The tool id of the link the tip now shows, shared by every note control (one pointer, one tip).
UINT_PTR g_linkTipId = UINT_PTR(-1);

// Backslashes doubled once for the RTF, and once more in an address for the field instruction.
CStringA EscapeForLink(const CString& text, bool address)
{
    // A lone brace would open or close an RTF group, so braces get a backslash. The text a\b
    // becomes a\\b for display and a\\\\b in an address, where the RTF reader and then the field
    // instruction each halve the backslashes.
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\')
            escaped += address ? u"\\\\\\\\" : u"\\\\";
        else if (c == u'{' || c == u'}')
            escaped += CString(u"\\") + CString(c, 1);
        else
            escaped += CString(c, 1);
    }
    // The non-ASCII characters are escaped after the loop, which would otherwise double the
    // backslashes of their escapes, and before the narrowing, which could lose them.
    return WideToAnsiString(EscapeNonAsciiForRtf(escaped));
}
} // namespace

CRichEditBaseCtrl::~CRichEditBaseCtrl() = default;

BOOL CRichEditBaseCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CRichEdit20Ctrl::Create(style, rect, parent, id);
}

LRESULT CRichEditBaseCtrl::OnCreateMessage(WPARAM, LPARAM)
{
    // The control must exist before the messages below can reach it. Returning -1 makes the
    // creation of the window fail.
    if (Default() == -1)
        return -1;
    // Notes are written in the interface's face at 10 points.
    LOGFONTW message{};
    ::GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(message), &message);
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_SIZE | CFM_FACE | CFM_CHARSET | CFM_WEIGHT;
    format.yHeight = kNoteTextTwips;
    format.wWeight = 400;
    // At most 31 characters are copied; the 32nd stays zero from the initialisation and ends the
    // name.
    std::copy_n(message.lfFaceName, 31, format.szFaceName);
    SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    SendMessage(EM_EXLIMITTEXT, 0, -1);
    SendMessage(EM_AUTOURLDETECT, AURL_ENABLEURL | AURL_ENABLEEMAILADDR);
    // Without these bits the control does not send the notifications. CRichEditContainer::OnNotify
    // relies on EN_LINK and EN_SELCHANGE.
    SendMessage(EM_SETEVENTMASK, 0, LPARAM(ENM_LINK | ENM_SELCHANGE | ENM_CHANGE));
    ModifyStyle(0, ES_NOHIDESEL | ES_WANTRETURN | ES_AUTOVSCROLL);
    DragAcceptFiles(m_hWnd, TRUE);
    if (!m_linkTip.Create(this, TTS_ALWAYSTIP)) {
        QLOG_ERROR(E_FAIL, u"Note control: the link tip could not be made");
        return -1;
    }
    m_linkTip.SetDelayTime(TTDT_AUTOPOP, kTipShownMs);
    m_linkTip.SetMaxTipWidth(kTipMaxWidth);
    return 0;
}

LRESULT CRichEditBaseCtrl::OnSizeMessage(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    ApplyMargins();
    return result;
}

// Called on WM_SIZE, so a change made through SetMargins shows at the next size change. The right
// and bottom edges are not inset: at 96 DPI a client area of 300 by 200 gives the rectangle 9, 8,
// 300, 200.
void CRichEditBaseCtrl::ApplyMargins()
{
    RECT client;
    GetClientRect(&client);
    if (!m_margins || client.bottom - client.top <= ScaleHeightToScreen(kMarginsFromHeight))
        return;
    client.left += ScaleHeightToScreen(kMarginLeft);
    client.top += ScaleHeightToScreen(kMarginTop);
    SendMessage(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&client));
}

// Files dropped from another program are not embedded: the list goes to the control's top-level
// window (an item editor adds them as attachments), and the drop handle is finished here.
LRESULT CRichEditBaseCtrl::OnDropFiles(WPARAM wParam, LPARAM)
{
    // The test against m_hWnd keeps a control without a parent from sending the message to itself
    // without end. It is sent, not posted, because the drop handle is released right after.
    if (CWnd* frame = GetTopLevelParent(); frame && frame->GetSafeHwnd() != m_hWnd)
        frame->SendMessage(WM_DROPFILES, wParam, 0);
    DragFinish(reinterpret_cast<HDROP>(wParam));
    return 0;
}

void CRichEditBaseCtrl::SetAlignment(WORD alignment)
{
    // With an empty mask the control sends no change notifications. The call returns the former
    // mask, which the last line puts back.
    const LRESULT mask = SendMessage(EM_SETEVENTMASK, 0, 0);
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = alignment;
    SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    SendMessage(EM_SETEVENTMASK, 0, mask);
}

// The step must be above zero. With a step of 720, increasing from 1000 gives 1440, or 1200 if a
// tab stands there; decreasing from 1000 gives 720 and from 1440 also 720. Decreasing from 0 stays
// at 0.
int CRichEditBaseCtrl::IndentTarget(int start, const std::vector<int>& tabs, int step, bool increase)
{
    if (increase) {
        int target = step * (start / step + 1);
        for (int tab : tabs)
            if (tab > start)
                return std::min(tab, target);
        return target;
    }
    int target = start % step ? step * (start / step) : std::max(0, step * (start / step - 1));
    for (int tab : tabs)
        if (tab < start)
            return std::max(tab, target);
    return target;
}

void CRichEditBaseCtrl::StepIndent(bool increase)
{
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    format.dwMask = PFM_STARTINDENT | PFM_TABSTOPS;
    SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    std::vector<int> tabs;
    // The count is clamped to the array's size. The low 24 bits of an entry hold the position; the
    // bits above them hold the tab's alignment and leader.
    for (int i = 0; i < std::clamp<int>(format.cTabCount, 0, MAX_TAB_STOPS); ++i)
        tabs.push_back(int(format.rgxTabs[i] & 0xFFFFFF));
    const int start = int(format.dxStartIndent);
    const int target = IndentTarget(start, tabs, m_indentStep, increase);
    PARAFORMAT2 change{};
    change.cbSize = sizeof change;
    // PFM_OFFSETINDENT makes dxStartIndent an amount to add: going from 1000 to 1440 sends 440,
    // and selected paragraphs with different indents keep their distance from one another.
    change.dwMask = PFM_OFFSETINDENT | PFM_OFFSET;
    change.dxStartIndent = target - start;
    change.dxOffset = format.dxOffset;
    SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&change));
}

void CRichEditBaseCtrl::IncreaseIndent() { StepIndent(true); }
void CRichEditBaseCtrl::DecreaseIndent() { StepIndent(false); }

CString CRichEditBaseCtrl::LinkTooltipText(const CString& linkText)
{
    return NormalizeLinkAddress(linkText, true) + u"\rClick to follow link";
}

void CRichEditBaseCtrl::ShowLinkTooltip(const ENLINK& link)
{
    if (!m_linkTip.m_hWnd)
        return;
    // The link's first character position serves as its tool id, with 1 as the least, so a link at
    // position 0 gets 1.
    const UINT_PTR id = UINT_PTR(std::max<LONG>(1, link.chrg.cpMin));
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(&at);
    const RECT spot{at.x, at.y, at.x + 1, at.y + 1};
    // Still on the same link: the tool's one-pixel rectangle just moves along with the pointer.
    if (id == g_linkTipId) {
        m_linkTip.SetToolRect(this, id, &spot);
        return;
    }
    if (g_linkTipId != UINT_PTR(-1))
        m_linkTip.DelTool(this, g_linkTipId);
    g_linkTipId = id;
    // One unit more than the link's length leaves room for the terminator EM_GETTEXTRANGE writes;
    // the string is then cut to the length the control returns.
    std::u16string text(size_t(std::max<LONG>(0, link.chrg.cpMax - link.chrg.cpMin)) + 1, u'\0');
    TEXTRANGEW range{link.chrg, text.data()};
    text.resize(size_t(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
    if (text.empty())
        return;
    m_linkTip.AddTool(this, LinkTooltipText(CString(text.c_str())), &spot, id);
    m_linkTip.Activate(TRUE);
}

std::string BuildHyperlinkRtf(const CString& displayText, const CString& address)
{
    // The empty first entry of the colour table is the automatic colour, so \cf1 further down
    // picks the blue.
    std::string rtf = "{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}{\\field{\\*\\fldinst{HYPERLINK \"";
    rtf += EscapeForLink(address, true).GetString();
    rtf += "\" }}{\\fldrslt{\\cf1\\ul ";
    rtf += EscapeForLink(displayText, false).GetString();
    rtf += "}}}}";
    return rtf;
}

void InsertHyperlink(CRichEdit20Ctrl& control, int start, int end, const CString& displayText, const CString& address)
{
    if (!control.m_hWnd || start < 0 || end < start)
        return;
    const std::string rtf = BuildHyperlinkRtf(displayText, address);
    CHARRANGE range{start, end};
    // The selection must be set first, since SetRtf is used here to replace it. With start equal
    // to end the link is inserted and no text is lost.
    control.SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    control.SetRtf(rtf.c_str(), TRUE);
}

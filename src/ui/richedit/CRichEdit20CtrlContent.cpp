// The content side of the text field: text set as plain text or, where the program links e-mail
// addresses itself, as RTF with mailto link fields; RTF streamed in whole or into the selection; the
// word wrap the user may switch.
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "core/text/CByteStream.h"
#include "core/text/StringConversions.h"
#include "platform/window/RichEditFormat.h"
#include "platform/window/RichEditTypes.h"
#include "richtext/RtfHelpers.h"

#include <cstdio>
#include <cstring>

namespace {
// The control makes mailto links only for the systems whose own control linked web addresses alone;
// the text converter writes link fields for that class.
constexpr int kOwnMailLinksVersionClass = 4;
constexpr int kFallbackPoints = 9;
const char16_t kFallbackFace[] = u"Segoe UI";

struct StringReader {
    const char* next;
    size_t left;
};

DWORD ReadString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    auto* reader = reinterpret_cast<StringReader*>(cookie);
    const size_t n = std::min(reader->left, size_t(cb > 0 ? cb : 0));
    std::memcpy(buffer, reader->next, n);
    reader->next += n;
    reader->left -= n;
    *pcb = LONG(n);
    return 0;
}
} // namespace

std::string CRichEdit20Ctrl::BuildMailLinkRtf(const CString& text, BOOL bold, const CString& face, int points)
{
    CByteStream stream;
    const CStringA ansiFace = WideToAnsiString(face);
    char head[256];
    std::snprintf(head, sizeof head,
                  "{\\rtf1\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 %s;}}{\\colortbl ;\\red%d\\green%d\\blue%d;}\\pard",
                  ansiFace.GetString(), 0, 0, 255);
    stream.Write(head, std::strlen(head));
    if (bold)
        stream.Write("\\b", 2);
    char size[32];
    std::snprintf(size, sizeof size, "\\f0\\fs%d ", points * 2);
    stream.Write(size, std::strlen(size));
    WritePlainTextAsRtf(text, points * 2, 1, stream, kOwnMailLinksVersionClass);
    if (bold)
        stream.Write("\\b0", 3);
    stream.Write("\\par}", 5);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetWrittenLength());
}

int CRichEdit20Ctrl::GetSelectionFontSize()
{
    CHARFORMATW format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_SIZE;
    SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return (format.dwMask & CFM_SIZE) && format.yHeight > 0 ? int(format.yHeight / 20) : 0;
}

// The size and face links are written in: the selection's size, else the default format's, else 9
// points; the default face, else the interface face.
void CRichEdit20Ctrl::LinkTextFont(CString& face, int& points)
{
    CHARFORMATW format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_SIZE | CFM_FACE;
    SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    face = (format.dwMask & CFM_FACE) && format.szFaceName[0] ? CString(format.szFaceName) : CString(kFallbackFace);
    points = GetSelectionFontSize();
    if (points == 0)
        points = (format.dwMask & CFM_SIZE) && format.yHeight > 0 ? int(format.yHeight / 20) : kFallbackPoints;
}

int CRichEdit20Ctrl::SetText(const CString& text, BOOL bold)
{
    if (!(m_flags & kOwnMailLinks) || text.Find(u'@') < 0) {
        SetPlainText(text);
        return 0;
    }
    CString face;
    int points = 0;
    LinkTextFont(face, points);
    const std::string rtf = BuildMailLinkRtf(text, bold, face, points);
    SetPlainText(CString());
    SetRtf(rtf.c_str(), FALSE);
    return 1;
}

void CRichEdit20Ctrl::SetPlainText(const CString& text)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

int CRichEdit20Ctrl::SetRtf(const char* rtf, BOOL intoSelection)
{
    const bool raised = intoSelection && !(m_flags & kInternalChange);
    if (raised)
        m_flags |= kInternalChange;
    StringReader reader{rtf, rtf ? std::strlen(rtf) : 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&reader), 0, &ReadString};
    SendMessage(EM_STREAMIN, intoSelection ? (SFF_SELECTION | SF_RTF) : SF_RTF, reinterpret_cast<LPARAM>(&stream));
    if (raised)
        m_flags &= ~kInternalChange;
    UpdateCustomScrollBars();
    return 1;
}

int CRichEdit20Ctrl::SetWordWrap(BOOL on)
{
    if (!(m_flags & kUserMaySwitchWrap))
        return 0;
    SendMessage(EM_SETTARGETDEVICE, 0, on ? 0 : 1);
    m_flags = on ? (m_flags | kWordWrap) : (m_flags & ~kWordWrap);
    return 1;
}

// The owner stores the choice in its profile section.
void CRichEdit20Ctrl::OnToggleWordWrap()
{
    if (!SetWordWrap((m_flags & kWordWrap) ? FALSE : TRUE))
        return;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner)
        owner = ::GetParent(m_hWnd);
    if (owner)
        ::SendMessageW(owner, WM_COMMAND, kWordWrapSwitched, 0);
}

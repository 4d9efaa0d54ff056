// The content side of the text field: text set as plain text or, where the program links e-mail
// addresses itself, as RTF with mailto link fields; RTF streamed in whole or into the selection; the
// word wrap the user may switch.
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "core/text/CByteStream.h"
#include "core/text/StringConversions.h"
#include "platform/window/RichEditFormat.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/SystemColors.h"
#include "controls/ControlStyles.h"
#include "controls/RichEditPictures.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/ControlMessages.h"
#include "richtext/RtfHelpers.h"
#include "ui/controls/CInsertDateTimeDlg.h"
#include "ui/richedit/RichEditCommands.h"

#include <algorithm>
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

DWORD WriteString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), size_t(cb));
    *pcb = cb;
    return 0;
}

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
    StreamRtfIn(rtf, rtf ? std::strlen(rtf) : 0, intoSelection);
    return 1;
}

int CRichEdit20Ctrl::InsertRtf(const char* rtf, size_t length)
{
    StreamRtfIn(rtf, rtf ? length : 0, TRUE);
    return 1;
}

// A host's text limit is for typing: the program's own RTF is never cut by it.
void CRichEdit20Ctrl::StreamRtfIn(const char* rtf, size_t length, BOOL intoSelection)
{
    const bool raised = intoSelection && !(m_flags & kInternalChange);
    if (raised)
        m_flags |= kInternalChange;
    const LRESULT limit = SendMessage(EM_GETLIMITTEXT);
    if (limit != -1)
        SendMessage(EM_EXLIMITTEXT, 0, -1);
    StringReader reader{rtf, length};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&reader), 0, &ReadString};
    SendMessage(EM_STREAMIN, intoSelection ? (SFF_SELECTION | SF_RTF) : SF_RTF, reinterpret_cast<LPARAM>(&stream));
    if (limit != -1)
        SendMessage(EM_EXLIMITTEXT, 0, limit);
    if (raised)
        m_flags &= ~kInternalChange;
    UpdateCustomScrollBars();
}

std::string CRichEdit20Ctrl::BuildTableRtf(int columns, int rows, int columnWidth)
{
    constexpr int kCellGap = 54, kBorderWidth = 15;
    std::string rtf = "{\\rtf1{\\pard{{\\trowd";
    char word[64];
    std::snprintf(word, sizeof word, "\\trgaph%d", kCellGap);
    rtf += word;
    for (int k = 1; k <= columns; ++k) {
        for (const char* side : {"t", "l", "b", "r"}) {
            std::snprintf(word, sizeof word, "\\clbrdr%s\\brdrw%d", side, kBorderWidth);
            rtf += word;
        }
        std::snprintf(word, sizeof word, "\\cellx%d", k * columnWidth);
        rtf += word;
    }
    rtf += "\\pard\\intbl";
    for (int row = 0; row < rows; ++row) {
        rtf += "{";
        for (int k = 0; k < columns; ++k)
            rtf += "\\cell";
        rtf += "}{\\row}";
    }
    rtf += "}\\par}}}";
    return rtf;
}

void CRichEdit20Ctrl::InsertTable(int columns, int rows, int columnWidth)
{
    if (!m_hWnd || columns <= 0 || rows <= 0 || columnWidth <= 0)
        return;
    const std::string rtf = BuildTableRtf(columns, rows, columnWidth);
    StringReader reader{rtf.c_str(), rtf.size()};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&reader), 0, &ReadString};
    SendMessage(EM_STREAMIN, SFF_SELECTION | SF_RTF, reinterpret_cast<LPARAM>(&stream));
    UpdateCustomScrollBars();
}

int CRichEdit20Ctrl::GetText(CString& out, BOOL selectionOnly)
{
    std::string bytes;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&bytes), 0, &WriteString};
    SendMessage(EM_STREAMOUT, SF_TEXT | SF_UNICODE | (selectionOnly ? SFF_SELECTION : 0), reinterpret_cast<LPARAM>(&stream));
    out = CString(std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2).c_str());
    return 1;
}

// The colours go to every run and to the default format, so text typed or set later takes them too.
// The field's text colour is the colour of text without one of its own (the default format's): set on
// every character it would overwrite the note's own colours, be written into the note on its next
// save, and lay the whole text out again.
void CRichEdit20Ctrl::SetTextColor(COLORREF text)
{
    m_textColor = text;
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.crTextColor = text;
    SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

void CRichEdit20Ctrl::SetColors(COLORREF text, COLORREF background)
{
    SetTextColor(text);
    SetBackgroundColor(background);
}

void CRichEdit20Ctrl::SetReadOnly(BOOL readOnly)
{
    SendMessage(EM_SETREADONLY, readOnly);
    SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(readOnly ? GetSysColor(COLOR_BTNFACE) : m_background));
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
        ::SendMessageW(owner, WM_COMMAND, cmd::kWordWrapSwitched, 0);
}

void CRichEdit20Ctrl::OnInsertDateTime()
{
    if (IsReadOnly())
        return;
    CString text;
    {
        HWND parent = ::GetParent(m_hWnd);
        EnterModalState modal(parent ? parent : m_hWnd);
        m_flags |= kDialogOpen;
        CInsertDateTimeDlg dialog(this);
        const INT_PTR answer = dialog.DoModal();
        m_flags &= ~kDialogOpen;
        if (answer != IDOK)
            return;
        text = dialog.GetResult();
    }
    SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.GetString()));
}

void CRichEdit20Ctrl::InitPlainText(BOOL linkNotify, BOOL autoUrl)
{
    InitPlainTextEx(linkNotify, autoUrl, FALSE, FALSE);
    ModifyStyle(0, ES_NOHIDESEL);
}

// The control finds web and e-mail addresses itself, so the program's own e-mail links (for systems
// whose control did not) are never made here.
void CRichEdit20Ctrl::InitPlainTextEx(BOOL linkNotify, BOOL autoUrl, BOOL /*ownEmailLinks*/, BOOL spellingAllowed)
{
    SendMessage(EM_AUTOURLDETECT, autoUrl ? AURL_ENABLEURL | AURL_ENABLEEMAILADDR : 0);
    UseThemedBorder();
    m_flags |= kPlainText;
    SetSpellingState(spellingAllowed, spellingAllowed && IsAsYouTypeOptionOn());
    SendMessage(EM_SETTEXTMODE, TM_PLAINTEXT);
    DWORD mask = ENM_CHANGE;
    if (spellingAllowed)
        mask |= ENM_KEYEVENTS | ENM_MOUSEEVENTS;
    else if (m_flags & kOwnMailLinks)
        mask |= ENM_KEYEVENTS;
    if (linkNotify)
        mask |= ENM_LINK;
    SendMessage(EM_SETEVENTMASK, 0, LPARAM(mask));
}

BOOL CRichEdit20Ctrl::CopySelection()
{
    CHARRANGE selection{};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    if (selection.cpMin == selection.cpMax)
        return FALSE;
    SendMessage(WM_COPY);
    return TRUE;
}

BOOL CRichEdit20Ctrl::CutSelection()
{
    if (!CopySelection())
        return FALSE;
    SendMessage(WM_CLEAR);
    return TRUE;
}

void CRichEdit20Ctrl::PasteFromClipboard()
{
    SendMessage(WM_PASTE);
}

BOOL CRichEdit20Ctrl::CanPaste() const
{
    return !IsReadOnly() && SendMessage(EM_CANPASTE) ? TRUE : FALSE;
}

int CRichEdit20Ctrl::InsertPictureAsMetafile(const CRasterImage* picture)
{
    if (!picture || !picture->IsValid())
        return 0;
    const std::string rtf = "{\\rtf1 " + richedit::BuildStaticPictureGroup(*picture, GetScreenDpiX()) + "}";
    InsertRtf(rtf.c_str(), rtf.size());
    return 1;
}

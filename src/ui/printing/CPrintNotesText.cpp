/*
 * Keeps an item's notes in a message-only rich-text window and prints them from there piece by
 * piece. Load fills the window and measures the text; Draw then prints from a position the caller
 * keeps and moves that position on. Load has to succeed before Draw has anything to print.
 */
#include "ui/printing/CPrintNotesText.h"

#include "controls/RichEditControl.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowTypes.h"
#include "ui/views/PrintDrawing.h"

#include <algorithm>
#include <cstring>

namespace {
struct RtfSource {
    const char* bytes;
    size_t size, at;
};

// The control calls this repeatedly, and each call continues at source->at. Once the bytes run out
// it hands over 0, which ends the stream.
DWORD ReadRtf(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb)
{
    auto* source = reinterpret_cast<RtfSource*>(cookie);
    const size_t n = std::min(source->size - source->at, size_t(std::max<LONG>(cb, 0)));
    std::memcpy(buffer, source->bytes + source->at, n);
    source->at += n;
    *pcb = LONG(n);
    return 0;
}
} // namespace

CPrintNotesText::CPrintNotesText() = default;

CPrintNotesText::~CPrintNotesText()
{
    if (m_edit)
        DestroyWindow(m_edit);
}

bool CPrintNotesText::Load(const CStringA& rtf, const CString& text)
{
    if (rtf.IsEmpty() && text.IsEmpty())
        return false;
    // The same notes are not streamed again, so calling Load for each page costs little.
    if (m_loaded && rtf == m_rtf && text == m_text)
        return m_length > 0;
    if (!m_edit) {
        RegisterRichEditClass();
        // Never shown: it only holds and lays out the notes for the printer.
        m_edit = CreateWindowExW(0, MSFTEDIT_CLASS, u"", WS_POPUP | ES_MULTILINE | ES_READONLY, 0, 0, 600, 400,
                                 HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (!m_edit)
            return false;
        // Lifts the control's default text limit, which would cut long notes.
        SendMessageW(m_edit, EM_EXLIMITTEXT, 0, -1);
    }
    if (!rtf.IsEmpty()) {
        RtfSource source{rtf.GetString(), size_t(rtf.GetLength()), 0};
        // EM_STREAMIN returns only after reading everything, so a source on the stack is enough.
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &ReadRtf};
        SendMessageW(m_edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    } else {
        SetWindowTextW(m_edit, text);
    }
    m_rtf = rtf;
    m_text = text;
    m_loaded = true;
    // Code page 1200 is UTF-16, so the length counts UTF-16 units.
    GETTEXTLENGTHEX request{GTL_PRECISE | GTL_NUMCHARS, 1200};
    m_length = int(SendMessageW(m_edit, EM_GETTEXTLENGTHEX, WPARAM(&request), 0));
    return m_length > 0;
}

int CPrintNotesText::Draw(HDC dc, const RECT& area, const CPrintInfoVL& job, int& first, bool pageTop)
{
    if (!m_edit || m_length <= 0 || first >= m_length)
        return 0;
    RECT rect = area;
    int length = 0;
    const int before = first;
    // The notes' first piece is not lowered: the callers leave their own gap above them.
    const int used = DrawRichTextRange(m_edit, dc, rect, job, 0, &length, &first, pageTop);
    // The position never moves back, so printed text is not repeated.
    if (first < before)
        first = before;
    return used;
}

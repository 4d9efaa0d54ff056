// CPrintNotesText: an item's notes printed with their formatting. A hidden rich-text control holds the
// notes (their rich text, or the plain text of an item that has none) and each piece goes onto the
// page through DrawRichTextRange, from the character where the piece before stopped, so notes longer
// than a page go on on the next one with nothing lost or repeated.
#pragma once

#include "platform/base/CStringT.h"
#include "draw/GdiTypes.h"
#include "ui/printing/LibraryExport.h"

class CPrintInfoVL;

class QRVN_UIPRINTING_EXPORT CPrintNotesText {
public:
    CPrintNotesText();
    ~CPrintNotesText();
    CPrintNotesText(const CPrintNotesText&) = delete;
    CPrintNotesText& operator=(const CPrintNotesText&) = delete;

    // Puts the notes into the control (kept as they are when they are the ones loaded last); false
    // when there are none.
    bool Load(const CStringA& rtf, const CString& text);
    // Characters of the loaded notes, as the positions count them.
    int Length() const { return m_length; }
    // The notes from first on into the area (y up), whole lines only; first moves to the first
    // character not printed. The height used. With pageTop (nothing above the notes on this page), a
    // line or picture taller than the area is printed clipped to it, so the notes still move on.
    int Draw(HDC dc, const RECT& area, const CPrintInfoVL& job, int& first, bool pageTop = false);

private:
    HWND m_edit = nullptr;
    CStringA m_rtf;
    CString m_text;
    bool m_loaded = false;
    int m_length = 0;
};

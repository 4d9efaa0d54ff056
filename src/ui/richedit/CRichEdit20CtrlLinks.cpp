// The text field's link query: which range the hyperlink commands work on and whether it can become
// one link, read through the control's ranges.
#include "ui/richedit/CRichEdit20Ctrl.h"

#include "controls/RichEditTextModel.h"
#include "platform/window/RichEditTypes.h"

#include <cstdint>
#include <string>

namespace {
using richedit::CTextRange;
using richedit::ITextStory;

struct FoundLink {
    bool found = false;
    int start = 0, end = 0, field = 0;
};

FoundLink LinkAt(ITextStory& story, int position)
{
    FoundLink link;
    link.found = richedit::LinkRangeAt(story.Document(), position, link.start, link.end, link.field);
    return link;
}

// A word not preceded by a backslash (an escaped one is text).
bool HasWord(const std::string& rtf, const char* word)
{
    for (size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 1))
        if (at == 0 || rtf[at - 1] != '\\')
            return true;
    return false;
}

// 1 when the RTF cannot be one link: a table or picture in it, two link fields (kind 4), or a field
// instruction without its quoted address.
int CheckLinkRtf(const std::string& rtf, int& kind)
{
    if (HasWord(rtf, "\\row") || HasWord(rtf, "\\pict"))
        return 1;
    int fields = 0;
    for (size_t at = rtf.find("{\\*\\fldinst"); at != std::string::npos; at = rtf.find("{\\*\\fldinst", at + 1)) {
        if (at > 0 && rtf[at - 1] == '\\')
            continue;
        if (++fields == 2) {
            kind = 4;
            return 1;
        }
        if (rtf.find('"', at) == std::string::npos)
            return 1;
    }
    return 0;
}
} // namespace

richedit::ITextStory* CRichEdit20Ctrl::GetStory()
{
    richedit::ITextStory* story = nullptr;
    if (m_hWnd)
        SendMessage(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&story));
    return story;
}

int CRichEdit20Ctrl::GetHyperlinkInfo(HyperlinkInfo& info, BOOL wantText, BOOL select)
{
    info = HyperlinkInfo{};
    ITextStory* story = GetStory();
    if (!story)
        return 1;
    int start = 0, end = 0;
    story->GetSelection(start, end);
    const FoundLink atStart = LinkAt(*story, start);
    info.kind = atStart.found ? 2 : 1;
    if (atStart.found)
        start = atStart.start;
    bool word = false;
    if (start == end) {
        // A caret outside links takes the word of letters and digits around it.
        CTextRange range(*story, start, end);
        const uint32_t letters = richedit::kClassAlpha | richedit::kClassDigit;
        if (range.MoveStartWhile(letters, -INT32_MAX / 2) != 0 && range.MoveEndWhile(letters, INT32_MAX / 2) != 0) {
            start = range.Start();
            end = range.End();
            word = true;
        }
    }
    if (!word) {
        const FoundLink atEnd = LinkAt(*story, end);
        if (!atEnd.found || atEnd.start >= end) {
            info.kind = atStart.found ? 3 : 2;
        } else if (atEnd.end > end) {
            end = atEnd.end;
            info.kind = atStart.found && atStart.field == atEnd.field ? 2 : 3;
        }
    }
    if (start >= end)
        return 0;
    info.start = start;
    info.end = end;
    if (info.kind == 3 && select)
        story->SetSelection(start, end);
    if (CheckLinkRtf(story->Rtf(start, end), info.kind))
        return 1;
    if (!wantText)
        return 0;
    // The range moves onto the first link inside it, which gives the address.
    FoundLink link;
    for (int at = start; at < end && !link.found; ++at)
        link = LinkAt(*story, at);
    if (link.found && link.start > start) {
        info.start = link.start;
        info.end = link.end;
    }
    info.displayText = CString(CTextRange(*story, info.start, info.end).Text().c_str());
    if (info.displayText.IsEmpty())
        return 1;
    if (!link.found)
        return 0;
    const std::u16string address = richedit::HyperlinkAddress(story->Document().fields[size_t(link.field - 1)].instruction);
    if (address.empty())
        return 1;
    info.address = CString(address.c_str());
    return 0;
}

// CRichEditBaseCtrl: the note editor's text control. It keeps full formatting (rich copy, cut and
// paste), lifts the text limit, insets its text in controls tall enough for a note, moves paragraph
// indents by half-inch steps (stopping at tab stops on the way), and shows a link's address in a tip
// while the pointer rests on it. Files dropped onto it go to the editor window, not into the note.
#pragma once

#include "controls/CToolTipCtrl.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

#include <string>
#include <vector>

struct ENLINK;

class QRVN_UIRICHEDIT_EXPORT CRichEditBaseCtrl : public CRichEdit20Ctrl {
    DECLARE_DYNAMIC(CRichEditBaseCtrl)
public:
    static constexpr int kIndentStep = 720; // twips
    static constexpr int kMarginLeft = 9, kMarginTop = 8, kMarginsFromHeight = 100; // pixels at 96 DPI

    CRichEditBaseCtrl() = default;
    ~CRichEditBaseCtrl() override;

    using CRichEdit20Ctrl::Create;
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The selection's paragraphs take the alignment (PFA_*) without telling the parent.
    void SetAlignment(WORD alignment);
    void IncreaseIndent();
    void DecreaseIndent();
    // Where an indent step from start goes: the next (or previous) multiple of the step, or a tab stop
    // nearer on the way (the first one past start in the list's order).
    static int IndentTarget(int start, const std::vector<int>& tabs, int step, bool increase);

    // The tip over the link the notification is about: it follows the pointer along one link and is
    // replaced on another.
    void ShowLinkTooltip(const ENLINK& link);
    // The tip's text for a link's text: the address as it would be opened, and how to open it.
    static CString LinkTooltipText(const CString& linkText);
    CToolTipCtrl& GetLinkTooltip() { return m_linkTip; }

    // On: the text stands kMarginLeft and kMarginTop in from the client area's edges while the control
    // is taller than kMarginsFromHeight.
    void SetMargins(BOOL on) { m_margins = on ? 1 : 0; }

protected:
    LRESULT OnCreateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void ApplyMargins();
    void StepIndent(bool increase);

    int m_indentStep = kIndentStep;
    int m_margins = 1;
    CToolTipCtrl m_linkTip;
};

// The RTF InsertHyperlink puts in: the display text blue and underlined as the result of a HYPERLINK
// field to the address.
QRVN_UIRICHEDIT_EXPORT std::string BuildHyperlinkRtf(const CString& displayText, const CString& address);
// Replaces [start, end) of the control with a link, one undo step; the caret lands after it.
QRVN_UIRICHEDIT_EXPORT void InsertHyperlink(CRichEdit20Ctrl& control, int start, int end, const CString& displayText,
                                            const CString& address);

// COptionsPage: what the pages of the options dialog share: the scrolling page, the heading font the
// dialog hands over, the program behind them (IOptionsHost), an initialized flag set at the end of
// their OnInitDialog, and the save the dialog's OK calls (TRUE at once for a page never created).
#pragma once

#include "ui/controls/CPropertyPageScroll.h"
#include "ui/options/LibraryExport.h"

#include <initializer_list>
#include <memory>
#include <vector>

class CFont;
class CTextLine;
class IOptionsHost;

class QRVN_UIOPTIONS_EXPORT COptionsPage : public CPropertyPageScroll {
public:
    COptionsPage(UINT templateId, IOptionsHost& host);
    ~COptionsPage() override;

    // Writes the page's fields; FALSE keeps the dialog open.
    virtual BOOL SaveOptions() { return TRUE; }
    BOOL IsInitialized() const { return m_bInitialized; }

    CFont* m_pHeadingFont = nullptr; // the dialog's, not owned

    BOOL IsChecked(int id) const;
    void SetChecked(int id, BOOL checked);

protected:
    // The page takes the colours of the dialog around it (a page inside a child sheet is not asked by
    // the colour theme itself).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The section headings: caption lines in the heading font.
    void ApplyHeadingFont(std::initializer_list<int> ids);
    void EnableControl(int id, BOOL enable);

    IOptionsHost& m_host;
    BOOL m_bInitialized = FALSE;

private:
    std::vector<std::unique_ptr<CTextLine>> m_headings;
};

// CPreviewWnd: the print preview in the main window's view area. It draws the job's pages through a
// preview context that reports the printer and scales its dots to the page on screen, so header,
// footer and body come from the same print window code as on paper. One or two pages side by side
// (58113), the next and previous page (58114, 58115), three zoom steps (click, 58117, 58118; zoomed
// pages scroll with the wheel), Print (58116: the preview ends and the print command runs) and Close
// (58112, refused while a modal window is up). The status bar shows "Page %u of %u" or
// "Page %u-%u of %u". Zoomed out, the vertical bar pages through the job (hidden for one page);
// zoomed, the bars scroll the page when it is larger than the window (CPreviewWndScroll.cpp).
#pragma once

#include "ui/controls/CBaseWnd.h"
#include "ui/printing/LibraryExport.h"

#include <functional>
#include <memory>

class CMFCRibbonComboBox;
class CPrintInfoVL;
class CBaseTable;

class QRVN_UIPRINTING_EXPORT CPreviewWnd : public CBaseWnd {
public:
    static constexpr UINT kChildId = 59648;
    CPreviewWnd();
    ~CPreviewWnd() override;

    // Takes the job (prepared by the caller: PreparePrintData done) and the printer context it will
    // print on (the preview keeps it), counts the pages and shows the first. False when the job has
    // no pages to show.
    BOOL SetPrintView(std::unique_ptr<CPrintInfoVL> job, HDC printerDc);
    // What ends the preview (the main window's end of preview mode) and what Print runs after it.
    std::function<void()> m_onClose;
    std::function<void()> m_onPrint;
    // Whether a modal window of the program is up (Close is then refused); null: never.
    std::function<bool()> m_isModal;
    // The ribbon's style list (35232): filled for the view kind; its choice switches the job's style
    // (Memo needs a selected item in the source table: 61541, the list keeps the style).
    CMFCRibbonComboBox* m_styleCombo = nullptr;
    int m_nViewKind = 0;
    void FillStyleCombo();
    // The job again for another style: false when it cannot be prepared (the caller closes).
    BOOL SwitchStyle(int style);
    // The style set-up sheet of the job's style (35233) and the page set-up (35234), installed by the
    // program; each answers what changed. A changed style lays the job out again; a changed page
    // set-up also takes a new printer context from m_makePrinterDc (which the preview then keeps).
    std::function<BOOL(int style, int viewKind, HWND owner, BOOL& pageSetupChanged)> m_runStyleSetup;
    std::function<BOOL(int style, HWND owner)> m_runPageSetup;
    std::function<HDC(int style)> m_makePrinterDc;
    void RunStyleSetup();
    void RunPageSetup();
    // Lays the job out again for the style (the same or another), on a new printer context when
    // given; false when it cannot be prepared.
    BOOL PrepareAgain(int style, HDC newPrinterDc = nullptr);
    // Shows the status line ("Page 1 of 3").
    std::function<void(const CString&)> m_showStatus;

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetLastPage() const;
    int GetPagesShown() const { return m_nPagesShown; }
    int GetZoomState() const { return m_nZoom; }
    CPrintInfoVL* GetJob() const { return m_job.get(); }
    // The page rectangles of the page slots as the last layout placed them (client coordinates).
    RECT GetPageRect(int slot) const { return m_pageRects[slot]; }

    void SetCurrentPage(int page);
    void NextPage() { SetCurrentPage(m_nCurrentPage + 1); }
    void PreviousPage() { SetCurrentPage(m_nCurrentPage - 1); }
    void TogglePages();
    void SetZoom(int state);
    // Page up / page down of the zoomed-out scroll bar: (last - first + 9) / 10 pages.
    int GetPageStep() const;
    // The highest page the paging keys and the wheel lead to: with two pages shown side by side the
    // one before the last, so that the last two pages show together.
    int GetLastFirstPage() const;
    void Close();
    void PrintDocument();
    BOOL CanTogglePages() const;
    CString GetStatusText() const;

    // Draws the slots into a context of the client's size (the paint, and the pictures of tests).
    void DrawPreview(HDC dc, const RECT& client);

    // The zoomed page's scrolling: the scrollable size (the page and its margins), the steps of a
    // page and of a line (a tenth of the page), and how far the page is scrolled.
    SIZE GetTotalSize() const { return m_totalSize; }
    SIZE GetScrollPageSize() const { return m_pageSize; }
    SIZE GetScrollLineSize() const { return m_lineSize; }
    POINT GetScrollPosition() const { return m_scroll; }
    // A scroll request while zoomed: the low byte the horizontal code, the high byte the vertical
    // one (0xFF: none); lines and pages move by their steps. False when nothing moved.
    using CBaseWnd::OnScroll;
    virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll = TRUE);
    // Moves the zoomed page by the distance, only along a direction that has a bar, within the
    // scrollable size. False when nothing moved.
    virtual BOOL OnScrollBy(SIZE distance, BOOL doScroll = TRUE);

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

private:
    // The zoom state for a click on the page slot at the client point (the point comes to the middle
    // of the window), or for the zoom commands (slot -1: the page's top left).
    void DoZoom(int state, int slot, POINT click);
    // The client size as it would be without the bars shown now.
    SIZE ClientSizeWithoutBars() const;
    // The room for the pages: zoomed out less a vertical bar when the job has more than one page.
    // The horizontal offset of the second page comes back through secondOffset.
    SIZE CalcPageDisplaySize(SIZE withoutBars, int* secondOffset = nullptr) const;
    // The page's size on screen for the display size in the zoom state.
    SIZE ScaledPageSize(SIZE display) const;
    // Zoomed: the scrollable size and the steps for the window's size, then the bars; zoomed out:
    // the page bar.
    void UpdateScrollSizes();
    void UpdateBars();
    void UpdatePageBar();
    void PageBarScroll(int code, int thumb);
    BOOL ScrollWheel(int delta);
    // Page Down (down) or Page Up while zoomed: the page a window at a time, then the next page from
    // its top or the previous one from its end.
    void ScrollOrTurnPage(bool down);
    bool HasBar(int bar) const;
    int ScrollLimit(int bar) const;
    void SetBar(int bar, int minPos, int maxPos, int page, int pos);
    void ShowBar(int bar, bool show);
    int ThumbPosition(int bar, int code, int pos) const;
    // The program's drawn bars when the flat look is on, the frame's own otherwise.
    void UpdateScrollBarStyle();
    void LayoutPages(const RECT& client);
    void RenderPage(HDC dc, int page, const RECT& rect);
    std::unique_ptr<CPrintInfoVL> m_job;
    HDC m_printerDc = nullptr;
    int m_nCurrentPage = 1;
    int m_nPagesShown = 1;
    int m_nZoomOutPages = 1;
    int m_nZoom = 0;
    POINT m_scroll{0, 0};
    RECT m_pageRects[2]{};
    SIZE m_totalSize{1, 1};
    SIZE m_pageSize{0, 0};
    SIZE m_lineSize{0, 0};
    bool m_inBarUpdate = false;
};

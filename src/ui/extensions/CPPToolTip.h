// CPPToolTip: the tooltip that opens when the mouse rests on an item (event, task, note, contact) of a
// drawn table: the title in a coloured header band, then the item's dates, status, location,
// categories, reminders and notes. One instance, owned by the main window, which passes it every
// message first (RelayEvent) and asks it for new colours after a theme change.
// It shows 500 ms after the mouse came to rest on an item and hides 5 s later, or at once on a key, the
// wheel or a click outside it; moving within the item keeps it (and its delay) going. The window is a
// shaped pop-up with an anchor pointing at the cursor and a drop shadow, which a remote session does
// without.
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CWnd.h"
#include "ui/extensions/ItemTooltipRecord.h"
#include "ui/extensions/LibraryExport.h"
#include "ui/extensions/TooltipKit.h"

class IItemTooltipTable;

class QRVN_UIEXTENSIONS_EXPORT CPPToolTip : public CWnd {
public:
    enum State { kIdle = 0, kShowing = 1, kShown = 2, kHiding = 3 };
    // The behaviour bits: forget the item when hidden, follow the mouse, restart the auto-pop time on
    // moves within the item, keep showing while the mouse is over the tooltip, never auto-pop.
    static constexpr DWORD kMultipleShow = 0x1, kFollowMouse = 0x2, kRestartOnMove = 0x4, kKeepOverTip = 0x8,
                           kNoAutoPop = 0x10;
    static constexpr UINT kInitialDelay = 500, kAutoPop = 5000;

    CPPToolTip();
    ~CPPToolTip() override;

    using CWnd::Create;
    BOOL Create(CWnd* owner);
    BOOL DestroyWindow() override;
    // TRUE when the message was a click on the tooltip (consumed).
    BOOL RelayEvent(const MSG* msg);
    void SetColors();
    void Pop();
    // Runs what is due at the clock's time (the timers call it).
    void Advance();
    // The milliseconds clock (null: GetTickCount); tests set their own.
    static void SetClock(DWORD (*clock)());

    State GetState() const { return m_state; }
    const ItemTooltipRecord& GetItem() const { return m_item; }
    // No shadow in a remote session (the platform's SM_REMOTESESSION).
    bool HasShadow() const { return !m_shadow.IsNone(); }

    // Measuring and drawing of a record (the window's own path, and pictures).
    SIZE Measure(HDC dc, ItemTooltipRecord& item) const;
    void DrawContent(HDC dc, const CRect& rect, const ItemTooltipRecord& item) const;
    // Shows the record at the point as the show timer does (tests and pictures).
    void ShowRecord(const ItemTooltipRecord& item, POINT point);
    // Paints the whole window (background, content, frame and shadow) into a 32-bit bitmap's pixels.
    void Compose(HDC dc, const CRect& windowRect) const;
    // The lines the tooltip draws, in order (labels and values), for tests.
    std::vector<CString> DescribeLines(const ItemTooltipRecord& item) const;

    // Settings read at creation.
    int GetBaseWidth() const { return m_nBaseWidth; }
    int GetNotesLines() const { return m_nNotesLines; }

protected:
    void OnPaint();
    void OnTimer(UINT_PTR id);
    LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCursorMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnRepaint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Line {
        CString label, value;
        int y = 0;
        COLORREF color = 0xFFFFFFFF;
    };
    // Finds the item under the screen point; false for none.
    bool FindTool(POINT screen, ItemTooltipRecord& tool) const;
    IItemTooltipTable* TableOf(HWND window) const;
    void RequestShow(const ItemTooltipRecord& tool);
    void HideAfter(UINT delay);
    void HideNow();
    bool IsOverTip(POINT screen) const;
    void CreateFonts();
    void HeaderColors(const ItemTooltipRecord& item, COLORREF& fill, COLORREF& frame, COLORREF& text,
                      bool& filled) const;
    // The lines below the header band, with their tops, from the top of the content.
    std::vector<Line> LayOutLines(HDC dc, const ItemTooltipRecord& item, int width) const;

    CWnd* m_pOwner = nullptr;
    State m_state = kIdle;
    DWORD m_dwBehaviour = kMultipleShow | kRestartOnMove | kKeepOverTip;
    ItemTooltipRecord m_item, m_pending;
    bool m_hasPending = false;
    POINT m_ptLast{-1, -1};
    DWORD m_showAt = 0, m_hideAt = 0; // 0: not running
    TooltipAnchor m_anchor;
    TooltipShadow m_shadow;
    TooltipPlacement m_placement;
    int m_nBaseWidth = 200, m_nNotesLines = 10, m_nFontSize = -1;
    SIZE m_maxSize{0, 0};
    CFont m_font, m_fontBold, m_fontStrike;
    COLORREF m_clrText = 0, m_clrBackground = 0xFFFFFF, m_clrFrame = 0, m_clrHeaderFrame = 0;
    COLORREF m_clrOverdue = 0x0000FF;
};

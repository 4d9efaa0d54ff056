// CToolTipCtrl2: the pop-up of the notification-area icon: a header with the program's state icon and
// today's date, then "Today's upcoming reminders:" and today's reminders, each with its time and
// subject in the colours of its category or folder, overdue ones in red. A top-most pop-up of its own
// class that measures, places (next to the anchor window, above it when there is no room below) and
// paints itself. The hidden application frame owns it and the reminder code keeps its list current
// while it is shown.
#pragma once

#include "draw/CGdiObject.h"
#include "framework/CWnd.h"
#include "ui/extensions/IReminderPopupHost.h"
#include "ui/extensions/LibraryExport.h"

#include <memory>
#include <vector>

class QRVN_UIEXTENSIONS_EXPORT CToolTipCtrl2 : public CWnd {
public:
    explicit CToolTipCtrl2(IReminderPopupHost& host);
    ~CToolTipCtrl2() override;

    using CWnd::Create;
    BOOL Create();
    // The window next to which the pop-up opens (set before showing or hiding).
    void SetAnchorWindow(HWND anchor) { m_hAnchor = anchor; }
    // When hidden: lists today's reminders and shows the pop-up.
    void ShowReminders();
    // Measures, places and shows the pop-up (nothing without an anchor window).
    void Layout(BOOL repaint);
    void Hide();
    // Adds an entry after those of the same time; with onlyWhenVisible, only while shown (and then
    // lays out again).
    void AddReminder(const ReminderPopupItem& reminder, BOOL onlyWhenVisible);
    void RemoveReminder(const void* item);
    void Refresh();
    void ClearEntries();

    struct Entry {
        ReminderPopupItem item;
        bool overdue = false; // due before the moment the entry was made
    };
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // The second line ("Today's upcoming reminders:" and the state), and the header icon's id.
    CString GetStateText() const;
    UINT GetHeaderIconId() const;
    HFONT GetNormalFont() const { return HFONT(m_fontNormal.GetSafeHandle()); }
    // Paints the pop-up's content into the rectangle (the window's paint, and pictures).
    void Draw(HDC dc, const RECT& rect);
    // The size Layout gives the window.
    SIZE Measure(HDC dc);

    // The day the header shows (null: today, as the pop-up normally does); for pictures.
    void SetHeaderDay(const COleDateTime& day)
    {
        m_headerDay = day;
        m_bHeaderDaySet = TRUE;
    }

    static constexpr COLORREF kOverdueColor = 0x000000FF; // RGB(255, 0, 0)

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    // The system's message font (the program's interface font at the screen's DPI).
    virtual void ReadMessageFont(LOGFONTW& font) const;
    void OnPaint();
    LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateFonts(const LOGFONTW& font);
    bool ShowsEntries() const;

    IReminderPopupHost& m_host;
    HWND m_hAnchor = nullptr;
    CString m_header;
    COleDateTime m_headerDay;
    BOOL m_bHeaderDaySet = FALSE;
    CFont m_fontNormal, m_fontBold;
    BOOL m_bFontsFixed = FALSE;
    std::vector<Entry> m_entries;
};

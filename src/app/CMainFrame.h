// CMainFrame: the program's hidden application frame. It is never shown and lives from the start-up to
// the end of the run, also while no main window exists: it owns the notification-area icon with its
// menu and the global hot keys, hears a second start of the program (its command line record, the
// "TaskbarCreated" and Restore Window requests), and ends the program when it closes.
#pragma once

#include "app/LibraryExport.h"
#include "app/ShellClock.h"
#include "framework/CFrameWnd.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "ui/extensions/VItemInfoPrint.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/IReminderPopupHost.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CApp;
class CBaseObj;
class ICanvasView;
class CToolTipCtrl2;

namespace frame {
constexpr UINT kTrayNotify = WM_USER + 101;
// A desktop notification of the program was clicked: wParam the balloon kind it told of.
constexpr UINT kToastClicked = WM_USER + 102;
// A second start's item (wParam 0: the next one queued) or the refusal of one (1: a dialog is open, 2: the
// program is busy), posted by the handler of the start's record so that the start has its answer before
// any question or box of the program runs.
constexpr UINT kHandedOverItem = WM_USER + 103;
constexpr UINT kTrayIconId = 12;
// The registered message that shows (lParam non-zero) or hides (0) the pop-up of today's reminders
// next to the window in wParam; sent from outside the program.
constexpr const char16_t* kReminderPopupMessage = u"zt_dc_tool_32";
constexpr UINT kIconNoSession = 354;
constexpr UINT kIconSession = 128;
// The one-shot timer that ends a balloon after its time-out.
constexpr UINT_PTR kBalloonTimer = 7;
// The timer that tries the exit again while a modal state without a dialog to cancel holds it up.
constexpr UINT_PTR kCloseRetryTimer = 9;
// The hot keys: id, profile key ("Common"), in the order the frame registers them.
struct QRVN_APP_EXPORT HotKeyEntry {
    int id;
    const char16_t* key;
};
constexpr std::array<HotKeyEntry, 8> kHotKeys{{{125, u"HKMW"}, {132, u"HKAS"}, {126, u"HKNC"}, {127, u"HKNE"},
                                                {128, u"HKNN"}, {129, u"HKNT"}, {130, u"HKMA"}, {131, u"HKSA"}}};
// The modifiers RegisterHotKey takes for the high byte of a stored hot-key value (the hot-key control's
// shift 0x01, control 0x02, alt 0x04, extended 0x08).
QRVN_APP_EXPORT UINT HotKeyModifiers(WORD value);
} // namespace frame

// What the balloon shown last tells of.
namespace balloon {
constexpr int kNone = 0;
constexpr int kSync = 1;
constexpr int kUpdate = 2;
} // namespace balloon

// A print job the frame was handed: its parent window, whether it came from a view and was to print
// directly, and a copy of each item (with its kind) as it was handed over.
struct QRVN_APP_EXPORT PrintRecord {
    HWND parent = nullptr;
    bool fromView = false;
    BOOL direct = FALSE;
    std::vector<std::pair<int, std::shared_ptr<CBaseObj>>> items;
};

class CPrintDialogVL;
class CPrintInfoVL;

class QRVN_APP_EXPORT CMainFrame : public CFrameWnd, private IReminderPopupHost {
public:
    explicit CMainFrame(CApp& app);
    ~CMainFrame() override;

    // Creates the hidden window (class "zt_qrvn_tray_32", tool window, no title, empty rectangle).
    BOOL CreateHidden();

    // Adds (NIM_ADD then NIM_MODIFY) the icon with the icon and tip of the connected state.
    void UpdateTrayIcon(bool connected);
    // Registers, re-registers or unregisters one hot key; FALSE only when a registration failed.
    BOOL SetHotKey(int id, WORD value);
    WORD GetHotKeyValue(int id) const;

    // What Restore Window does while the program has no main window of its own: the main window's
    // code sets it; until then the frame reports a pending start-up error and stays in the tray.
    void SetMainWindowOpener(std::function<void()> opener) { m_openMainWindow = std::move(opener); }

    // A balloon of the notification-area icon (title cut to 63 units, text to 255), unless one is up:
    // then nothing (0). kind: balloon::kSync or kUpdate, which a click on it acts on.
    BOOL ShowBalloon(int kind, DWORD flags, const CString& title, const CString& text);
    int GetBalloonKind() const { return m_balloonKind; }
    // Tells the user of a synchronization result (balloon::kSync) or an available update (kUpdate):
    // as a desktop notification when the notification service is bound, else (or when the service
    // fails) as a balloon with "Click here for details.". A click on either acts on the kind.
    BOOL ShowNotice(int kind, DWORD flags, const CString& title, const CString& text);
    // Whether the session was closed for a switch of the user and waits to be reopened.
    bool IsSessionLocked() const { return m_sessionLocked; }
    bool HoldsKeptConnection() const { return !m_keptPassword.IsEmpty() || !m_keptKeyPassword.IsEmpty(); }
    // A new item of the kind in the folder (0: the kind's default folder), opened in its editor; nothing
    // while a modal window is up.
    void OnNewItem(int kind, int folderUid = 0, const NewItemPreparer& prepare = {});

    // The program's one print entry, for the main window's view, a table's Quick Print (direct, the
    // table as the source) or an item editor's items (the caller keeps them): the print dialog unless
    // direct, the job's pages into the chosen CUPS queue or file, the progress dialog meanwhile. Each
    // job handed over is also recorded (GetPrintRecords). S_OK when the job ended, was cancelled or
    // failed (the user was told); E_INVALIDARG without a view, a table or items.
    HRESULT DoPrint(HWND parent, ICanvasView* view, HWND sourceTable, BOOL direct,
                    const CArray<tagVItemInfoPrint>* items);
    const std::vector<PrintRecord>& GetPrintRecords() const { return m_printRecords; }
    // The print command (57607): the active view's print defaults, then PrintActiveView.
    void OnFilePrint();
    // DoPrint of the active view with the print request as it stands (the preview's Print: the style
    // and range previewed).
    void PrintActiveView();
    // A table's Quick Print (57608 with the table's handle): the memo style, directly.
    void OnFileQuickPrint(HWND table);
    // The job's begin step (fonts, margins, the page count's dry run), end step and one page.
    void OnBeginPrinting(HDC dc, CPrintInfoVL& job);
    void OnEndPrinting(HDC dc, CPrintInfoVL& job);
    void OnPrintPage(HDC dc, CPrintInfoVL& job);
    // Print Preview (57609): the style of the active view's kind and its range, then the preview.
    void OnFilePrintPreview();
    // Opens the preview of the print request in the main window (nothing when one is open).
    void OpenPrintPreview();
    void ClosePrintPreview();
    // The job that runs now (null between jobs).
    CPrintInfoVL* GetCurrentPrintJob() const { return m_pCurrentJob; }
    // The pop-up of today's reminders that the frame owns (null before the creation and after the close).
    CToolTipCtrl2* GetReminderPopup() const { return m_reminderPopup.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The commands OnCommand runs answer the lookups of command states too (a new item only of a kind
    // that an editor opens).
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    // Runs the frame's own command, or with run false only tells whether it would run one.
    BOOL RunFrameCommand(UINT id, bool run);
    void PostNcDestroy() override;

private:
    int OnCreateFrame();
    // The exit: asks the editors once, cancels the dialogs open over the program's windows and comes
    // back once their loops have ended, then closes (OnCloseFrame).
    void OnClose();
    // Cancels the dialogs open over the editors, the main window and this frame while the program is
    // in its modal state. false when no modal loop runs; else cancelled tells whether one was found.
    bool CancelOpenDialogs(bool& cancelled);
    void OnCloseFrame();
    LRESULT OnTrayNotify(LPARAM event);
    LRESULT OnHotKey(int id);
    LRESULT OnCopyData(const COPYDATASTRUCT* copy);
    // Runs what OnCopyData posted: the next queued item, or the box that tells why it was refused.
    void OnHandedOverItem(WPARAM what);
    // Why a second start's item cannot be opened now: 0 it can, 1 a dialog is open, 2 the program is busy.
    WPARAM HandOverRefusal();
    void OnTimer(UINT_PTR id);
    void RunClockChecks();
    // The system's broadcasts (CMainFrameSystemEvents.cpp).
    bool HandleSystemEvent(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnTimeChange();
    LRESULT OnQueryEndSession(LPARAM flags);
    void OnEndSession(BOOL ending, LPARAM flags);
    void OnPowerBroadcast(WPARAM event, LPARAM data);
    void OnSuspend();
    void OnResume(WPARAM event);
    void OnSettingChange(WPARAM what, LPARAM section);
    void OnDisplayChange(WPARAM bitsPerPixel, LPARAM size);
    void OnThemeChanged();
    void OnSysColorChange();
    void OnCompositionChanged();
    void OnSessionChange(WPARAM event);
    void OnSessionReopened();
    void WipeKeptConnection();
    // The workers' messages and the balloons (CMainFrameNotices.cpp).
    LRESULT OnAppMessage(WPARAM what, LPARAM data);
    void DecideUpdateCheck();
    void OnUpdateResult(LPARAM status);
    LRESULT OnSyncFinished(WPARAM kind, LPARAM posted);
    bool ReloadAfterSyncFolderChange();
    void EndBalloon();
    void OnBalloonClick();
    void OnNoticeClick(int kind);
    void ListenToNotifications(bool listen);
    void OnSyncBalloonClick();
    void OnRestoreWindow();
    void ShowTrayMenu();
    void RestoreFromTray();
    void RemoveTrayIcon();
    CString TrayTip() const;
    // The reminder pop-up (CMainFrameReminderPopup.cpp).
    bool CreateReminderPopup();
    void DestroyReminderPopup();
    LRESULT OnReminderPopupMessage(HWND anchor, bool show);
    bool HasMainFrame() const override;
    bool AreRemindersOn() const override;
    bool IsConnected() const override;
    std::vector<ReminderPopupItem> GetTodaysReminders() const override;
    bool GetCategoryColors(int category, ReminderRowColors& colors) const override;
    bool GetFolderColors(UINT folder, ReminderRowColors& colors) const override;

    CApp& m_app;
    std::array<WORD, 8> m_hotKeyValues{}; // by position in kHotKeys
    CShellClock m_clock;
    bool m_iconAdded = false;
    bool m_refusalShown = false;
    std::deque<std::pair<int, CString>> m_handedOver; // second starts' items (mode, path) not yet opened
    // The editors agreed to the exit under way; the rounds it waited for dialogs to end.
    bool m_closeAgreed = false;
    int m_closeRounds = 0;
    int m_screenColors = 0; // counted at the last settings change
    int m_balloonKind = balloon::kNone;
    // While the user is switched away: the session was closed, and what reopens it is kept here until
    // the user comes back (then wiped).
    bool m_sessionLocked = false;
    CString m_keptPassword;
    CString m_keptKeyPassword;
    HRESULT m_lastSyncResult = 0;
    std::function<void()> m_openMainWindow;
    std::vector<PrintRecord> m_printRecords;
    CPrintInfoVL* m_pCurrentJob = nullptr;
    std::vector<HWND> m_hiddenForPreview;
    HRESULT PrepareAndRunJob(CPrintInfoVL& job, CPrintDialogVL& dialog);
    HRESULT RunPageLoop(CPrintInfoVL& job, const CString& output);
    // The print options sheet of the style over the owner; TRUE when it ended with OK.
    BOOL RunPrintStyleSetup(int style, int sourceKind, HWND owner, BOOL& pageSetupChanged);
    // The page set-up of the style over the owner; TRUE when it ended with OK.
    BOOL RunPageSetup(int style, HWND owner);
    std::unique_ptr<CToolTipCtrl2> m_reminderPopup;
};

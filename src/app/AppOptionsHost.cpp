/*
 * Connects the options pages to the running program. RunOptionsDialog builds a host on its own
 * stack, fills the host's colour fields from the profile and runs the dialog over it. On the way
 * out, calendar values are unpacked from CApp's settings into separate hours and minutes; on the
 * way back they are packed, checked and stored as one set. Other overrides pass the request on to
 * the application, the hidden frame or the open editors.
 */
#include "app/AppOptionsHost.h"

#include "app/AppSettings.h"
#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "core/windowing/CWindowManager.h"
#include "core/paths/Profile.h"
#include "core/windowing/CoreWindows.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowMessages.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/online/COAuth20Dlg.h"
#include "ui/options/COptionsMainDlg.h"
#include "ui/options/IOptionsHost.h"

namespace {

// Splits a time packed as hours << 16 | minutes: 0x0011001E gives hour 17 and minute 30. A half of
// 0xFFFF comes back as -1, and TakeWorkTime refuses that value if it is handed back unchanged.
int Part(DWORD word, bool hour)
{
    const DWORD value = hour ? (word >> 16) : (word & 0xFFFF);
    return value == 0xFFFF ? -1 : int(value);
}

class CAppOptionsHost : public IOptionsHost {
public:
    CAppOptionsHost(CApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

    CItemObjMan& GetItemManager() override { return m_app.GetItemManager(); }
    CGlobalOptionsData& GetOptions() override { return m_app.GetOptions(); }
    CReminderManager& GetReminderManager() override { return m_app.GetReminderManager(); }
    CSpellChecker* GetSpellChecker() override { return &m_app.GetSpellChecker(); }
    bool HasHotKeyFrame() override { return m_frame.GetSafeHwnd() != nullptr; }
    BOOL UpdateHotKey(int id, WORD value) override { return m_frame.SetHotKey(id, value); }

    CalendarOptionValues GetCalendarOptions() override
    {
        const CAppSettings& settings = m_app.GetSettings();
        CalendarOptionValues values;
        for (size_t day = 0; day < 7; ++day)
            values.workDays[day] = settings.workingDays[day];
        values.firstDayOfWeek = settings.firstDayOfWeek;
        values.firstWeekOfYear = settings.firstWeekOfYear;
        values.startHour = Part(settings.workStart, true);
        values.startMinute = Part(settings.workStart, false);
        values.endHour = Part(settings.workEnd, true);
        values.endMinute = Part(settings.workEnd, false);
        values.busyColor = m_busy;
        values.outOfOfficeColor = m_outOfOffice;
        values.customItemTypeColors = m_customColors;
        return values;
    }
    void SetCalendarOptions(const CalendarOptionValues& values) override
    {
        // Starts from a copy of the current settings because SetCalendarSettings replaces them
        // whole; a fresh object would reset the reminder and sound fields.
        CAppSettings settings = m_app.GetSettings();
        for (size_t day = 0; day < 7; ++day)
            settings.workingDays[day] = values.workDays[day];
        settings.firstDayOfWeek = values.firstDayOfWeek;
        settings.firstWeekOfYear = values.firstWeekOfYear;
        // Refused times (end before start, or not a time of day) leave the copy's previous ones in
        // place, while the days and week rules are stored all the same.
        TakeWorkTime((DWORD(values.startHour) << 16) | DWORD(values.startMinute),
                     (DWORD(values.endHour) << 16) | DWORD(values.endMinute), settings.workStart, settings.workEnd);
        m_app.SetCalendarSettings(settings);
    }
    // An unreadable locale reports -1, which is held to 0, Monday.
    int GetLocaleFirstDayOfWeek() override { return DefaultFirstDayOfWeek(ReadLocaleWeekFacts().firstDayOfWeek); }
    CString GetProgramPath() override { return CString(platform::Utf8ToUtf16(m_app.GetProgramPath()).c_str()); }

    void ApplyColorTheme() override
    {
        if (HWND main = GetMainFrameHwnd()) {
            ::SendMessageW(main, WM_SYSCOLORCHANGE, 0, 0);
        } else if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance()) {
            manager->OnUpdateSystemColors();
        }
    }
    void RepeatSearch() override {}
    void OnFoldersRemoved() override
    {
        for (CBaseEditWnd* editor : CBaseEditWnd::GetOpenEditors())
            editor->OnFoldersChanged();
    }
    int RunAuthorization(CServiceGCal& service, HWND owner) override
    {
        COAuth20Dlg dialog(service, owner ? CWnd::FromHandle(owner) : nullptr);
        return int(dialog.DoModal());
    }

    // COLORREF runs blue, green, red from the high byte down: 0xF01A0C is blue 0xF0, green 0x1A,
    // red 0x0C.
    COLORREF m_busy = 0xF01A0C;
    COLORREF m_outOfOffice = 0x800080;
    bool m_customColors = false;

private:
    CApp& m_app;
    CMainFrame& m_frame;
};

} // namespace

INT_PTR RunOptionsDialog(CApp& app, CMainFrame& frame)
{
    CAppOptionsHost host(app, frame);
    // The colours are filled in before the dialog is constructed over the host, so
    // GetCalendarOptions already returns the stored ones.
    host.m_busy = COLORREF(GetProfileInt(u"Common", u"CCB", 0xF01A0C));
    host.m_outOfOffice = COLORREF(GetProfileInt(u"Common", u"CCO", 0x800080));
    host.m_customColors = GetProfileInt(u"Common", u"CCST", 0) != 0;
    const HWND main = GetMainFrameHwnd();
    CWnd* owner = main ? CWnd::FromHandle(main) : nullptr;
    // Without a main window the modal state takes the hidden frame's window and the dialog gets no
    // owner. Being declared before the dialog, the state ends only after the dialog object is
    // gone.
    EnterModalState modal(main ? main : frame.GetSafeHwnd());
    COptionsMainDlg dialog(host, owner);
    return dialog.DoModal();
}

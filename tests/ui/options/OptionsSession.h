// OptionsSession: what the options dialog's tests stand on: a temporary home and profile, the item
// manager's session over a database made by the program's creation code, a reminder manager, every
// message box recorded and answered from a script, and a host that records what the dialog asks of
// the program (hot keys, calendar settings, theme repaints).
#pragma once

#include "itemman/ItemManTestSupport.h"
#include "core/log/CGlobalOptionsData.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/options/IOptionsHost.h"
#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/IReminderHost.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace optionstest {

class SessionReminderHost : public IReminderHost {
public:
    explicit SessionReminderHost(CItemObjMan& items) : m_items(items) {}
    CItemObjMan* GetItemManager() override { return &m_items; }
    void UpdateObjects(CUpdateObjectsParams&) override {}

private:
    CItemObjMan& m_items;
};

class RecordingOptionsHost : public IOptionsHost {
public:
    RecordingOptionsHost(CItemObjMan& items, CReminderManager& reminders) : m_items(items), m_reminders(reminders) {}

    CItemObjMan& GetItemManager() override { return m_items; }
    CGlobalOptionsData& GetOptions() override { return options; }
    CReminderManager& GetReminderManager() override { return m_reminders; }
    bool HasHotKeyFrame() override { return frameExists; }
    BOOL UpdateHotKey(int id, WORD value) override;
    CalendarOptionValues GetCalendarOptions() override { return calendar; }
    void SetCalendarOptions(const CalendarOptionValues& values) override { calendar = values; }
    int GetLocaleFirstDayOfWeek() override { return localeFirstDay; }
    CString GetProgramPath() override { return programPath; }
    void ApplyColorTheme() override { ++themeApplied; }
    // Trades authorizationCode for tokens as the authorization dialog does once the browser gave it.
    int RunAuthorization(CServiceGCal& service, HWND owner) override;

    CGlobalOptionsData options;
    CalendarOptionValues calendar;
    int localeFirstDay = 0;
    CString programPath;
    int themeApplied = 0;
    std::string authorizationCode = "4/code";
    int authorizations = 0;
    bool frameExists = true;
    std::map<int, WORD> registered;   // the frame's table: id -> value
    std::set<WORD> heldElsewhere;     // combinations another program holds
    std::vector<std::pair<int, WORD>> hotKeyCalls;

private:
    CItemObjMan& m_items;
    CReminderManager& m_reminders;
};

struct OptionsSession {
    OptionsSession();
    ~OptionsSession();
    // The texts of the boxes shown so far, and forgets them.
    std::vector<CString> TakeBoxes();

    sessiontest::SessionEnvironment env;
    itemmantest::ItemManSession session{env};
    SessionReminderHost reminderHost{session.item};
    CReminderManager reminders{reminderHost};
    RecordingOptionsHost host{session.item, reminders};
};

} // namespace optionstest

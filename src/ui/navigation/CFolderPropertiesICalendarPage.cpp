/*
 * Edits the subscription of an internet calendar and its folder, both for a new subscription whose
 * calendar was already downloaded and for a stored one. A new one first takes name, interval and
 * colour from the calendar, and SaveFolder then has CreateSubscription insert the folder, the
 * record and the events together. For a stored one SaveFolder writes just the changed parts, while
 * OnUpdateNow downloads the calendar again and replaces the folder's events. The methods work on
 * copies of m_folder and m_subscription and put them back only after the transaction has
 * succeeded, so a failed save or update leaves the stored values on the page.
 */
#include "ui/navigation/CFolderPropertiesICalendarPage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "core/dates/DurationTexts.h"
#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/LogDateFormatters.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/ColorShades.h"
#include "core/windowing/MessageBoxes.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "exchange/CICalContext.h"
#include "exchange/ImportICalIntoFolder.h"
#include "exchange/LibicalSupport.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "items/CKeptReminderStates.h"
#include "items/FolderColorPalette.h"
#include "online/DbSyncAccount.h"
#include "online/InternetCalendarDownload.h"
#include "procs/DbFolderCheck.h"
#include "procs/DbFolders.h"
#include "procs/DbICalFolders.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/navigation/CFolderPropertiesCalendarPage.h"
#include "ui/navigation/InternetCalendarProposal.h"

#include "core/libraries/LibicalLibrary.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesICalendarPage, CFolderPropertiesBasePage)

using namespace icalpage;
using folderpage::kHalfSecond;

namespace {
// The synchronization mode of the connection while a calendar's events are written: the change log
// and the triggers know them as the calendar's own.
constexpr int kModeInternetCalendar = 2;
constexpr int kModeOrdinary = 0;
const COleDateTimeSpan kTenMinutes(0, 0, 10, 0);
const COleDateTimeSpan kFixedIntervals[4] = {COleDateTimeSpan(0, 0, 10, 0), COleDateTimeSpan(0, 1, 0, 0),
                                             COleDateTimeSpan(1, 0, 0, 0), COleDateTimeSpan(7, 0, 0, 0)};

// Spans are fractions of a day in floating point, so equal intervals reached by different
// calculations may differ in the last digits; a plain == could miss them.
bool SameSpan(const COleDateTimeSpan& a, const COleDateTimeSpan& b)
{
    return std::abs(a.m_span - b.m_span) < kHalfSecond;
}

// 1 January 1900 00:00:00: a subscription stored before its first download.
bool IsNeverUpdated(const FILETIME& lastUpdate)
{
    return std::abs(FileTimeToDateTime(lastUpdate).m_dt - COleDateTime(1900, 1, 1, 0, 0, 0).m_dt) < kHalfSecond;
}

// The calendar a download delivered, freed when the update ends.
struct DownloadedCalendar {
    icalcomponent* component = nullptr;
    // Frees the component on every way out of the update, including the early returns. The guard
    // covers a download that delivered nothing.
    ~DownloadedCalendar()
    {
        if (component)
            icalcomponent_free(component);
    }
};

// The import of a calendar into its folder as an internet calendar's: the folder's default reminders
// with "icaldef" (the element's stored ones), the connection in the calendar's mode meanwhile.
HRESULT ImportIntoFolder(CDbManager& db, CDbTransaction& tr, icalcomponent* calendar, const CDbTreeFolderElem& folder,
                         CKeptReminderStates* kept, bool clearFolder)
{
    CDbDataBase* connection = &db.GetConnection();
    ICalFolderImportParams params;
    params.manager = &db;
    params.users = &db;
    params.transaction = &tr;
    params.userName = db.GetUserName();
    params.folderUid = folder.m_uid;
    params.keptReminders = kept;
    // On unless the profile holds 0. The spans come from the folder element passed in, so a caller
    // decides which reminders apply by what it stored there.
    if (GetProfileInt(u"IE\\Import", u"icaldef", 1) != 0) {
        QLOG_LINE(CString(u"The folder's default reminders go to the calendar's events"), 1);
        params.useFolderReminders = true;
        params.folderReminderSpans.Copy(folder.m_reminderSpans);
    }
    // Set before the old content is deleted, so that the deletions run in the same mode as the
    // inserts of the import. The connection is shared with the rest of the program, which is why
    // the ordinary mode is restored before the result is returned.
    DbExec_S_S_MODE(connection, &tr, kModeInternetCalendar);
    if (clearFolder)
        DbExec_D_FOLDERCONTENT(connection, &tr, folder.m_uid, kFolderContentReload);
    const HRESULT hr = ImportICalIntoFolder(calendar, params);
    DbExec_S_S_MODE(connection, &tr, kModeOrdinary);
    return hr;
}

} // namespace

// A new subscription needs the calendar twice, for the proposal when the dialog opens and for the
// import on save, so it has to stay alive until the page has been saved.
CFolderPropertiesICalendarPage::CFolderPropertiesICalendarPage(const CDbTreeFolderElem& folder,
                                                               const CInternetCalendarFolderInfo& subscription,
                                                               icalcomponent_impl* calendar, CItemObjMan& items)
    : CFolderPropertiesBasePage(icalpage::kTemplate, folder, items), m_subscription(subscription), m_calendar(calendar)
{
}

void CFolderPropertiesICalendarPage::TakeProposal()
{
    CICalContext context;
    // A week is the starting value, replaced below when the calendar names an interval of its own.
    m_subscription.m_updateSpan = COleDateTimeSpan(7, 0, 0, 0);
    const InternetCalendarProposal proposal = ReadInternetCalendarProposal(m_calendar);
    if (!proposal.name.IsEmpty())
        m_subscription.m_name = proposal.name;
    if (!proposal.description.IsEmpty())
        m_subscription.m_description = proposal.description;
    if (proposal.ttl.m_span != 0) {
        // Setting both spans has an effect on the combo: a nonzero m_defaultSpan makes
        // UpdateEntries offer the recommended interval instead of the four fixed ones, and the
        // nonzero m_updateSpan makes FillUpdateCombo select it.
        m_subscription.m_defaultSpan = proposal.ttl;
        m_subscription.m_updateSpan = proposal.ttl;
    }
    m_folder.SetName(m_subscription.m_name);
    COLORREF background = 0, text = 0xFFFFFF;
    // The calendar's own colour comes first, with white or black text depending on how dark it is,
    // then the next palette colour. If the palette has no entry either, it is white text on black;
    // both values are set again in case the failed call changed them.
    if (proposal.hasColor) {
        background = proposal.color;
        text = IsDarkColor(background) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    } else if (!GetColorPaletteEntry(GetFolderColorIndex(), background, text)) {
        background = 0;
        text = 0xFFFFFF;
    }
    m_folder.SetColors(text, background, GetDarkShade(background));
}

BOOL CFolderPropertiesICalendarPage::OnInitDialog()
{
    CFolderPropertiesBasePage::OnInitDialog();
    if (IsNewSubscription()) {
        TakeProposal();
        // TakeProposal has just changed the element's name and colours, so the combo is given the
        // new pair here, and the name field is filled further down, not before.
        m_color.SetFolderColors(m_folder.m_backgroundColor, m_folder.m_textColor);
    } else {
        ShowLastUpdate();
    }
    m_reminders.Attach(*this, m_folder.m_reminderSpans);
    ::SetDlgItemTextW(m_hWnd, folderpage::kName, m_folder.GetName().GetString());
    ::SendDlgItemMessageW(m_hWnd, folderpage::kName, EM_LIMITTEXT, 255, 0);
    if (IsSystemFolder())
        ::SendDlgItemMessageW(m_hWnd, folderpage::kName, EM_SETREADONLY, TRUE, 0);
    CString location = GetLocationPath();
    // A new subscription's folder is not in the tree yet: it goes below the internet calendars.
    if (IsNewSubscription())
        if (const CDbTreeFolderElem* root = m_items.GetFolderTreeStorage().FindChildByRootType(folderroot::kInternetCalendars))
            location = root->GetName();
    ::SetDlgItemTextW(m_hWnd, folderpage::kLocation, location.GetString());
    ::SetDlgItemTextW(m_hWnd, kCalendarName, m_subscription.m_name.GetString());
    ::SetDlgItemTextW(m_hWnd, kDescription, m_subscription.m_description.GetString());
    ::SetDlgItemTextW(m_hWnd, kAddress, m_subscription.m_url.GetString());

    const FolderDisplaySettings& s = m_folder.m_settings;
    Check(calendarpage::kShowInNavigator, s.sdn > 0);
    Check(calendarpage::kCategoriesOnly, s.sdn == 2);
    Check(calendarpage::kShowInAgenda, s.sag != 0);
    Check(calendarpage::kShowReminders, s.srm != 0);
    Check(calendarpage::kDontShowOver, s.dso != 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, calendarpage::kCategoriesOnly), !IsReadOnlyFolder() && s.sdn != 0);

    m_update.SubclassDlgItem(kUpdate, this);
    // Needs the spans TakeProposal may have set, so it cannot run before the proposal is taken.
    FillUpdateCombo();
    ::EnableWindow(::GetDlgItem(m_hWnd, kUpdateNow), !IsNewSubscription());
    ::ShowWindow(::GetDlgItem(m_hWnd, kLastUpdated), IsNewSubscription() ? SW_HIDE : SW_SHOW);
    m_reminders.Layout(kUpdateNow);
    return TRUE;
}

void CFolderPropertiesICalendarPage::ShowLastUpdate()
{
    CString text;
    if (IsNeverUpdated(m_subscription.m_lastUpdate))
        text = u"This calendar has not yet been updated.";
    else
        text = CString(u"Last updated on: ") + CString(FormatLogFileTime(m_subscription.m_lastUpdate).c_str());
    ::SetDlgItemTextW(m_hWnd, kLastUpdated, text.GetString());
}

void CFolderPropertiesICalendarPage::FillUpdateCombo()
{
    m_update.ResetContent();
    for (const CString& entry : UpdateEntries())
        m_update.AddString(entry);
    const COleDateTimeSpan interval = m_subscription.m_updateSpan;
    if (interval.m_span == 0) {
        m_update.SetCurSel(0);
        return;
    }
    // With a recommended interval there is just one automatic entry, so any nonzero interval
    // selects it, whatever its length.
    if (m_subscription.m_defaultSpan.m_span != 0) {
        m_update.SetCurSel(1);
        return;
    }
    // Entry 0 is "Manually", hence the shift by one: an interval of one hour matches
    // kFixedIntervals[1] and selects entry 2. An interval that matches none is logged and shown as
    // "Manually".
    for (int i = 0; i < 4; ++i)
        if (SameSpan(interval, kFixedIntervals[i])) {
            m_update.SetCurSel(i + 1);
            return;
        }
    QLOG_LINE(u"An update interval of no entry: " + FormatDuration(interval), 2);
    m_update.SetCurSel(0);
}

std::vector<CString> CFolderPropertiesICalendarPage::UpdateEntries() const
{
    // The order and number of entries are a contract with FillUpdateCombo and SelectedInterval:
    // "Manually" is first, followed by either one recommended interval (two entries) or the four
    // fixed ones (five entries). SelectedInterval tells the two forms apart by the count alone, so
    // a change here needs one there.
    std::vector<CString> entries{CString(u"Manually")};
    CString text;
    if (m_subscription.m_defaultSpan.m_span != 0) {
        // The recommended interval, never below ten minutes; the record keeps what was offered.
        COleDateTimeSpan& recommended = const_cast<COleDateTimeSpan&>(m_subscription.m_defaultSpan);
        // A recommendation of five minutes becomes ten, and so does an invalid or negative one. As
        // the member itself is changed, SelectedInterval later returns the same ten minutes the
        // entry shows.
        if (recommended.GetStatus() != COleDateTimeSpan::valid || recommended.m_span <= kTenMinutes.m_span)
            recommended = kTenMinutes;
        text.Format(u"Every %s (recommended)", FormatDuration(recommended).GetString());
        entries.push_back(text);
        return entries;
    }
    for (const COleDateTimeSpan& interval : kFixedIntervals) {
        text.Format(u"Every %s", FormatDuration(interval).GetString());
        entries.push_back(text);
    }
    return entries;
}

bool CFolderPropertiesICalendarPage::SelectedInterval(COleDateTimeSpan& interval) const
{
    // False means that no usable entry is selected, which SaveFolder reports as invalid data.
    // "Manually" is a success with a zero span, the same value FillUpdateCombo maps to entry 0.
    const int index = m_update.GetCurSel();
    if (index < 0)
        return false;
    if (index == 0)
        interval = COleDateTimeSpan();
    else if (m_update.GetCount() == 2)
        interval = m_subscription.m_defaultSpan;
    else if (index <= 4)
        interval = kFixedIntervals[index - 1];
    else
        return false;
    return true;
}

BOOL CFolderPropertiesICalendarPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case calendarpage::kShowInNavigator:
            ::EnableWindow(::GetDlgItem(m_hWnd, calendarpage::kCategoriesOnly),
                           IsChecked(calendarpage::kShowInNavigator) && !IsReadOnlyFolder());
            return TRUE;
        case reminderfields::kButton:
            m_reminders.EditReminders(kUpdateNow);
            return TRUE;
        case kUpdateNow:
            OnUpdateNow();
            return TRUE;
        default:
            break;
        }
    }
    return CFolderPropertiesBasePage::OnCommand(wParam, lParam);
}

// Reads the subscriptions from the database and looks for one whose folder has this name. Both
// failures, an unreadable list and a taken name, are shown here and come back as
// QRVN_E_MESSAGE_SHOWN, so the caller need not report them again.
HRESULT CFolderPropertiesICalendarPage::CheckNameFree(const CString& name)
{
    CInternetCalendarFoldersStorage subscriptions;
    if (const HRESULT hr = m_items.GetDbManager().EnumICalFolders(subscriptions); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return QRVN_E_MESSAGE_SHOWN;
    }
    const CInternetCalendarFolderInfo* taken = subscriptions.FindByFolderName(name, m_items.GetFolderTreeStorage());
    if (!taken)
        return 0;
    QLOG_LINE(u"The name is taken: " + name + u" | " + taken->m_name + u" | " + taken->m_url, 1);
    ::SetFocus(::GetDlgItem(m_hWnd, folderpage::kName));
    WarningMessageBox(CString(u"A folder with this name already exists. Please use another name."), m_hWnd);
    return QRVN_E_MESSAGE_SHOWN;
}

HRESULT CFolderPropertiesICalendarPage::SaveFolder()
{
    CDbTreeFolderElem work(m_folder);
    CInternetCalendarFolderInfo record(m_subscription);
    if (const HRESULT hr = TakeName(work); hr != 0)
        return hr;
    // An unchanged name of a stored subscription is not checked, because the search could find the
    // subscription itself and refuse it.
    if (work.GetName() != m_folder.GetName() || IsNewSubscription())
        if (const HRESULT hr = CheckNameFree(work.GetName()); hr != 0)
            return hr;
    FolderDisplaySettings& s = work.m_settings;
    s.sdn = !IsChecked(calendarpage::kShowInNavigator) ? 0 : IsChecked(calendarpage::kCategoriesOnly) ? 2 : 1;
    s.sag = IsChecked(calendarpage::kShowInAgenda);
    s.stp = s.san = s.sat = 0;
    s.srm = IsChecked(calendarpage::kShowReminders);
    TakeColors(work);
    s.dso = IsChecked(calendarpage::kDontShowOver);
    ReminderSpanArray spans;
    if (!m_reminders.TakeReminders(spans))
        return QRVN_E_MESSAGE_SHOWN;
    COleDateTimeSpan interval;
    if (!SelectedInterval(interval))
        return QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"No update interval chosen"));
    work.SetReminderSpans(spans);
    // Cleared so that IsChanged() tells about this save and not an earlier one; it becomes TRUE
    // again only at the end.
    m_changed = FALSE;

    const bool intervalChanged = !SameSpan(interval, m_subscription.m_updateSpan);
    // Worked out now because m_folder takes the new values before the reminders are refreshed at
    // the end.
    const bool remindersSwitched = s.srm != m_folder.m_settings.srm;
    // A nonzero m_flags counts as a change of its own: the record is then written with the flags
    // set to 0 even if the user edited nothing.
    if (!IsNewSubscription() && work.IsEqual(m_folder) && !intervalChanged && m_subscription.m_flags == 0)
        return 0;
    record.m_updateSpan = interval;
    record.m_flags = 0;

    HRESULT hr = 0;
    if (IsNewSubscription()) {
        hr = CreateSubscription(work, record);
    } else {
        const bool rename = !IsSystemFolder() && work.GetName() != m_folder.GetName();
        const bool settings = !(s == m_folder.m_settings) ||
                              !AreReminderSpansEqual(work.m_reminderSpans, m_folder.m_reminderSpans) ||
                              work.m_backgroundColor != m_folder.m_backgroundColor ||
                              work.m_textColor != m_folder.m_textColor;
        const bool storeRecord = intervalChanged || m_subscription.m_flags != 0;
        // IsEqual may see a difference that none of the three writes covers; no transaction is
        // opened for that.
        if (!rename && !settings && !storeRecord)
            return 0;
        CDbDataBase& db = m_items.GetDbManager().GetConnection();
        hr = RunDbTransaction(
            db, TransactionMode::WriteWait,
            [&](CDbTransaction& tr) {
                if (rename)
                    DbExec_U_FOLDER(&db, &tr, work.m_uid, work.GetName());
                if (settings)
                    DbExec_IU_FOLDERU(&db, &tr, work);
                if (storeRecord)
                    DbExec_S_IU_ICAL_FOLDER(&db, &tr, record);
            },
            __FILE__, __LINE__);
        // Marked after the transaction, so a rename that failed does not announce a changed tree.
        if (hr == 0 && rename)
            m_items.MarkFolderTreeChanged();
    }
    if (hr != 0)
        return hr;
    m_folder.CopyFields(work);
    m_folder.CopySettings(work);
    m_subscription = record;
    m_changed = TRUE;
    if (remindersSwitched)
        m_items.Host().RefreshReminders(1);
    return 0;
}

// Inserts the folder, its settings, its check mark, the record and the events in one transaction,
// so that a calendar that cannot be imported leaves no empty folder behind. The caller passes its
// working copies, which receive the new ids.
HRESULT CFolderPropertiesICalendarPage::CreateSubscription(CDbTreeFolderElem& work, CInternetCalendarFolderInfo& record)
{
    CDbManager& manager = m_items.GetDbManager();
    CDbDataBase& db = manager.GetConnection();
    const CDbTreeFolderElem* root = m_items.GetFolderTreeStorage().FindChildByRootType(folderroot::kInternetCalendars);
    COLORREF paletteBackground = 0, paletteText = 0;
    // Tells whether the colour being saved is the one the palette offers next. If the user picked
    // another, the palette index is not advanced and the next new folder is offered the same
    // colour again.
    const bool paletteColor = GetColorPaletteEntry(GetFolderColorIndex(), paletteBackground, paletteText) &&
                              paletteBackground == work.m_backgroundColor;
    const HRESULT hr = RunDbTransaction(
        db, TransactionMode::WriteWait,
        std::function<HRESULT(CDbTransaction&)>([&](CDbTransaction& tr) -> HRESULT {
            work.m_uid = 0;
            work.m_folderType = foldertype::kEvents;
            work.m_rootType = folderroot::kInternetCalendars;
            work.m_kind = folderkind::kFolder;
            // Has to come first: it gives work its uid, which the settings, the check mark, the
            // record and the import then refer to.
            DbExec_I_FOLDER(&db, &tr, root ? root->m_uid : 0, work, true);
            DbExec_IU_FOLDERU(&db, &tr, work);
            DbExec_U_FOLDERCHECK(&db, &tr, foldertype::kEvents, work.m_uid, 1);
            record.m_folderUid = work.m_uid;
            DbExec_S_IU_ICAL_FOLDER(&db, &tr, record);
            // The folder was created a moment ago, so there are no reminder states to keep and no
            // content to clear.
            if (const HRESULT imported = ImportIntoFolder(manager, tr, m_calendar, work, nullptr, false); imported != 0) {
                QLOG_ERROR(imported, record.m_url);
                WarningMessageBox(CString(u"Unable to add the calendar."), m_hWnd);
                return QRVN_E_MESSAGE_SHOWN;
            }
            return 0;
        }),
        __FILE__, __LINE__);
    if (hr != 0) {
        // The rows were not kept, so the copies must not carry their ids any further.
        work.m_uid = 0;
        record.m_folderUid = 0;
        record.m_uid = 0;
        return hr;
    }
    if (paletteColor)
        WriteFolderColorIndex(AdvanceFolderColorIndex());
    m_items.MarkFolderTreeChanged();
    return 0;
}

void CFolderPropertiesICalendarPage::OnUpdateNow()
{
    if (IsNewSubscription())
        return;
    CWaitCursor wait;
    // The download works on a copy; m_subscription takes it over only once the events are stored
    // too, so the date shown stays that of the last successful update.
    CInternetCalendarFolderInfo record(m_subscription);
    DownloadedCalendar calendar;
    if (RefreshInternetCalendar(&calendar.component, record, m_hWnd) || !calendar.component)
        return;
    CDbManager& manager = m_items.GetDbManager();
    CDbDataBase& db = manager.GetConnection();
    const HRESULT hr = RunDbTransaction(
        db, TransactionMode::WriteWait,
        std::function<HRESULT(CDbTransaction&)>([&](CDbTransaction& tr) -> HRESULT {
            // The reminder states are read before the import, which clears the folder first; in
            // the other order there would be nothing left to read. The import then gets them
            // through kept.
            CKeptReminderStates kept;
            kept.m_userName = manager.GetUserName();
            kept.m_folderUid = m_folder.m_uid;
            DbExec_S_E_ICAL_REMINDERS(&db, &tr, kept);
            // Uses m_folder and not the controls, so reminders edited on the page but not yet
            // saved do not reach the events.
            if (const HRESULT imported = ImportIntoFolder(manager, tr, calendar.component, m_folder, &kept, true);
                imported != 0) {
                QLOG_ERROR(imported, record.m_url);
                WarningMessageBox(CString(u"Unable to update calendar."), m_hWnd);
                return QRVN_E_MESSAGE_SHOWN;
            }
            // Written in the same transaction as the events, so the record cannot claim an update
            // whose events were not stored.
            DbExec_S_IU_ICAL_FOLDER(&db, &tr, record);
            return 0;
        }),
        __FILE__, __LINE__);
    if (hr != 0) {
        // A failed import has already shown its own message; other failures, such as one of the
        // database, are shown here.
        if (hr != QRVN_E_MESSAGE_SHOWN)
            ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    m_subscription = record;
    ShowLastUpdate();
    if (IMainFrame* main = GetMainFrame()) {
        CArray<CFolderInfo> shown;
        main->GetActiveFolders(shown);
        // The pane and the reminders are refreshed only if this folder is among the active ones,
        // and once is enough, hence the break.
        for (int i = 0; i < shown.GetSize(); ++i)
            if (shown[i].m_uid == m_folder.m_uid) {
                main->UpdateNavigationPane(TRUE, 8);
                m_items.Host().RefreshReminders(1);
                break;
            }
    }
}

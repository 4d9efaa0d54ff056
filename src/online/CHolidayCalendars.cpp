/*
 * Offers holiday calendars as Internet calendar subscriptions. LoadHolidayList gets a JSON list
 * from a configured server or the shipped copy, and ReadHolidayList turns it into categories and
 * holidays. FillList makes display lines from the regional ones, and AddCheckedHolidays creates a
 * read-only folder and a subscription for the lines that are checked and not yet subscribed. The
 * calls build on each other in this order: lines refer to holidays by index, so reading the list
 * again makes the old lines invalid until FillList has run.
 */
#include "online/CHolidayCalendars.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/Profile.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "items/CDbTreeFolderStorage.h"
#include "online/CServiceBase.h"
#include "procs/DbFolderCheck.h"
#include "procs/DbFolders.h"
#include "procs/DbICalFolders.h"
#include "platform/dates/SystemTimeCalls.h"

#include <string>

namespace {

constexpr const char16_t* kRegionalCategory = u"Regional Holidays";
constexpr int kUpdateDays = 28;

CString Quoted(const CInternetCalendarFolderInfo& subscription)
{
    return subscription.m_name + u" " + subscription.m_url;
}

// 1900-01-01 00:00: the subscription has never been downloaded.
FILETIME NeverDownloaded()
{
    SYSTEMTIME time{};
    time.wYear = 1900;
    time.wMonth = 1;
    time.wDay = 1;
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    return file;
}

} // namespace

// "Canada (English)" becomes "Holidays: Canada", while "Jewish Holidays" contains the word already
// and stays as it is. The text from the first bracket on is cut.
CString CHolidayCalendars::FolderName(const CString& name)
{
    CString folder = name.Find(u"Holidays") >= 0 ? name : CString(u"Holidays: ") + name;
    const int bracket = folder.Find(u'(');
    if (bracket >= 0) {
        folder = folder.Left(bracket);
        folder.TrimRight(u' ');
    }
    return folder;
}

// Expects an object whose "items" array holds categories, each with a "category" name and its own
// "items" array of "url" and "name" pairs. Both lists are emptied first, so text that cannot be
// parsed leaves them empty. JSON without the outer array counts as an empty list and returns S_OK.
HRESULT CHolidayCalendars::ReadHolidayList(const char* json)
{
    m_categories.RemoveAll();
    m_holidays.clear();
    CParserJSON parser;
    const void* root = nullptr;
    if (!parser.Parse(json, &root)) {
        QLOG_LINE(Utf8ToWide(json), 0);
        return QLOG_ERROR(QRVN_E_INVALID_DATA, CString());
    }
    const void* categories = CParserJSON::GetSubObject(root, "items");
    if (!CParserJSON::IsObject(root) || !CParserJSON::IsArray(categories))
        return S_OK;
    for (unsigned i = 0; i < CParserJSON::GetArraySize(categories); ++i) {
        const void* category = CParserJSON::GetArrayObject(categories, i);
        const int index = m_categories.Add(CParserJSON::GetStringW(category, "category"));
        const void* entries = CParserJSON::GetSubObject(category, "items");
        if (!CParserJSON::IsObject(category) || !CParserJSON::IsArray(entries))
            continue;
        for (unsigned k = 0; k < CParserJSON::GetArraySize(entries); ++k) {
            const void* entry = CParserJSON::GetArrayObject(entries, k);
            CHolidayInfo holiday;
            holiday.m_category = index;
            holiday.m_address = CParserJSON::GetStringW(entry, "url");
            holiday.m_name = CParserJSON::GetStringW(entry, "name");
            m_holidays.push_back(holiday);
        }
    }
    return S_OK;
}

// Without the HLS setting the shipped list is read and no request is made; status then stays 0.
HRESULT CHolidayCalendars::LoadHolidayList(DWORD& status)
{
    status = 0;
    const CString base = GetProfileString(u"Common", u"HLS");
    if (base.IsEmpty())
        return ReadHolidayList(GetShippedHolidayList());
    CServiceBase service;
    service.LoadSettings();
    service.EnsureHandle();
    service.BuildUserAgent();
    const CStringA address = WideToUtf8(base.GetString()) + "/holidays/countries";
    HttpHeaderList headers;
    if (service.m_gzip)
        headers.push_back("Accept-Encoding: gzip");
    const CStringA key = WideToUtf8(GetProfileString(u"Common", u"HLK").GetString());
    headers.push_back("VL-VAL: " + CalcSha256Hex((key + address).GetString()));
    CStringA body, finalAddress, dateText;
    const HRESULT hr = service.ExecuteWithRetry("GET", address, headers, HttpRequestBody(), nullptr, body, finalAddress,
                                                dateText, status);
    if (FAILED(hr)) {
        QLOG_LINE(Utf8ToWide(address.GetString()) + u" " + CString(FormatHex32(status).c_str()) + u" " +
                      Utf8ToWide(body.GetString()),
                  0);
        // The top byte of status tells transport failures apart: 0x07000000 gives 7 and so
        // QRVN_E_NO_CONNECTION, while an HTTP status such as 404 gives 0 and ends as
        // QRVN_E_HTTP_TRANSPORT.
        const DWORD transport = status >> 24;
        return QLOG_ERROR(transport == 6 || transport == 7 ? QRVN_E_NO_CONNECTION : QRVN_E_HTTP_TRANSPORT,
                          CString());
    }
    return ReadHolidayList(body.GetString());
}

void CHolidayCalendars::FillList(CDbManager& dbManager)
{
    CInternetCalendarFoldersStorage existing;
    if (const HRESULT hr = dbManager.EnumICalFolders(existing); hr != S_OK) {
        QLOG_ERROR(hr, CString());
        // Failing to read the subscriptions does not stop the list; its lines merely lack the
        // ADDED mark.
        existing.DeleteAll();
    }
    m_lines.clear();
    m_grouped = m_categories.GetSize() > 0;
    for (int i = 0; i < int(m_holidays.size()); ++i) {
        const CHolidayInfo& holiday = m_holidays[size_t(i)];
        // The other categories are not listed: only countries have a calendar of their own here.
        if (holiday.m_category >= m_categories.GetSize() || m_categories[holiday.m_category] != kRegionalCategory)
            continue;
        Line line;
        line.text = u"Holidays in " + holiday.m_name;
        if (const CInternetCalendarFolderInfo* found = existing.FindByUrl(holiday.m_address)) {
            QLOG_LINE(Quoted(*found), 0);
            line.text += u" [ ADDED ]";
        }
        line.holiday = i;
        line.group = holiday.m_category;
        m_lines.push_back(line);
    }
    existing.DeleteAll();
}

// First collects a record per checked line, then writes folders and subscriptions in one
// transaction. Afterwards m_newSubscriptions holds just the records that were created, and nothing
// if the transaction failed. Checking nothing is no error and returns S_OK.
HRESULT CHolidayCalendars::AddCheckedHolidays(CDbManager& dbManager, CDbTreeFolderStorage& tree)
{
    m_newSubscriptions.DeleteAll();
    for (const Line& line : m_lines) {
        if (!line.checked || line.holiday < 0 || line.holiday >= int(m_holidays.size()))
            continue;
        const CHolidayInfo& holiday = m_holidays[size_t(line.holiday)];
        auto* record = new CInternetCalendarFolderInfo;
        record->m_url = holiday.m_address;
        record->m_name = holiday.m_name;
        record->m_updateSpan = COleDateTimeSpan(kUpdateDays, 0, 0, 0);
        record->m_defaultSpan = COleDateTimeSpan(kUpdateDays, 0, 0, 0);
        record->m_lastUpdate = NeverDownloaded();
        m_newSubscriptions.Add(record);
    }
    if (m_newSubscriptions.GetSize() == 0) {
        QLOG_LINE(u"No holiday calendar checked", 0);
        return S_OK;
    }
    const CDbTreeFolderElem* group = tree.FindChildByRootType(folderroot::kInternetCalendars);
    CDbDataBase* db = &dbManager.GetConnection();
    const HRESULT hr = RunDbTransaction(
        *db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            CInternetCalendarFoldersStorage existing;
            // Read inside the write transaction, so the comparison uses what is stored now and not
            // the state FillList saw.
            DbExec_S_E_ICAL_FOLDER(db, &tr, existing);
            for (int i = 0; i < m_newSubscriptions.GetSize(); ++i) {
                CInternetCalendarFolderInfo& record = *m_newSubscriptions[i];
                if (const CInternetCalendarFolderInfo* found = existing.FindByUrl(record.m_url)) {
                    QLOG_LINE(Quoted(*found), 0);
                    // The skipped record keeps m_folderUid at 0, which is how the loop at the end
                    // finds and removes it.
                    continue;
                }
                CDbTreeFolderElem folder;
                folder.SetName(FolderName(record.m_name));
                folder.m_rootType = folderroot::kInternetCalendars;
                folder.m_kind = folderkind::kFolder;
                folder.m_folderType = foldertype::kEvents;
                folder.m_flags = folderflag::kReadOnly;
                folder.m_expanded = 1;
                folder.m_settings.srm = folder.m_settings.sdn = folder.m_settings.sag = 1;
                // No colour of its own: the statement gives the folder the palette's next colour and
                // moves the colour index on.
                folder.SetColors(kNoColor, kNoColor, kNoColor);
                // Without an Internet calendars group in the tree, 0 is passed as the parent. The
                // insert has to come before the other statements, which use folder.m_uid.
                DbExec_I_FOLDER(db, &tr, group ? group->m_uid : 0, folder, true);
                DbExec_IU_FOLDERU(db, &tr, folder);
                DbExec_U_FOLDERCHECK(db, &tr, foldertype::kEvents, folder.m_uid, 1);
                record.m_uid = 0;
                record.m_folderUid = folder.m_uid;
                DbExec_S_IU_ICAL_FOLDER(db, &tr, record);
            }
            existing.DeleteAll();
        },
        __FILE__, __LINE__);
    if (hr != S_OK) {
        m_newSubscriptions.DeleteAll();
        return hr;
    }
    // Runs backwards because RemoveAt moves the later entries down; going forwards would pass over
    // the entry after each removed one.
    for (int i = m_newSubscriptions.GetSize() - 1; i >= 0; --i)
        if (m_newSubscriptions[i]->m_folderUid == 0)
            m_newSubscriptions.RemoveAt(i);
    return S_OK;
}

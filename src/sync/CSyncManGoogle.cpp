/*
 * Runs the parts of a Google sync session that do not depend on the kind of item: it loads the
 * settings, prepares both storages, tests whether a run has anything to do and picks a full or an
 * incremental load. BeginSession loads the settings first, then prepares the Google storage and
 * after it the database storage; the first step that fails ends it. The Google storage calls back
 * into this object through its host pointer, so m_sending and the record lookups have to match the
 * step that is running.
 */
#include "sync/CSyncManGoogle.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/paths/SyncSupport.h"
#include "db/DbCallFrame.h"
#include "online/CServiceGCal.h"
#include "online/DbSyncAccount.h"
#include "platform/dates/TimeZones.h"
#include "platform/files/CMemFile.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncStorageBase.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogle.h"
#include "sync/SyncDiagnosticMode.h"
#include "sync/SyncLog.h"

#include <cmath>
#include <cstdlib>

namespace {

// Dates are counted in days here, so this is 10 / 1440.
constexpr double kTenMinutes = 0.006944444444444444;
// Half a second in days, 0.5 / 86400.
constexpr double kMarkHalfSecond = 5.787037037037037e-6;

bool IsZeroMark(const FILETIME& time) { return time.dwLowDateTime == 0 && time.dwHighDateTime == 0; }

CString MarkFlagText(bool flag) { return flag ? CString(u"1") : CString(u"0"); }

} // namespace

CSyncManGoogle::CSyncManGoogle(HWND parentWindow_, CSyncStorageDatabase* databaseStorage_,
                               CSyncStorageBase* googleStorage_, CCategoryMan* categories_,
                               CCustomColumnMan* customFields_)
    : CSyncManBase(parentWindow_, databaseStorage_, googleStorage_, categories_, customFields_)
{
    // Another storage type, or a null pointer, fails the cast and simply gets no host.
    if (auto* google = dynamic_cast<CSyncStorageGoogle*>(googleStorage_))
        google->host = this;
}

// Writes the account bytes as a device row of the sync user, under the account's e-mail and the
// device id built from it. It needs both a database manager and a Google storage; if either is
// absent it logs E_POINTER and writes nothing.
HRESULT CSyncManGoogle::SaveAccountRecord(const std::vector<BYTE>& bytes)
{
    CDbManagerSync* manager = databaseStorage ? databaseStorage->GetDbManager() : nullptr;
    auto* google = dynamic_cast<CSyncStorageGoogle*>(googleStorage);
    if (!manager || !google)
        return SYNC_LOG_ERROR(E_POINTER, CString());
    // One byte more than the data, so that the size passed is not zero for an empty record.
    CMemFile file(UINT(bytes.size() + 1));
    if (!bytes.empty())
        file.Write(bytes.data(), UINT(bytes.size()));
    int uid = 0;
    const HRESULT hr = RunDbTransaction(
        manager->GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            DbExec_S_U_DEVICE(manager->GetSyncDb(), &tr, manager->GetSyncUserName(), syncdb::kGoogleDevice,
                              google->account.m_email, BuildSyncDeviceId(google->account.m_email), file, uid);
        },
        __FILE__, __LINE__);
    return SYNC_LOG_ERROR(hr, CString());
}

CString CSyncManGoogle::ZoneText(const CString& display, LONG bias)
{
    if (display.IsEmpty()) {
        CString text;
        const LONG absolute = std::labs(bias);
        // Windows gives the bias as UTC minus local time, so the sign is turned round: 300 gives
        // "(GMT-05.00)", -330 gives "(GMT+05.30)", and 0 takes the plus sign.
        text.Format(u"(GMT%c%02d.%02d)", bias > 0 ? u'-' : u'+', int(absolute / 60), int(absolute % 60));
        return text;
    }
    // Uses the same dot between hours and minutes as the text built above: "(UTC+01:00)" becomes
    // "(UTC+01.00)".
    std::u16string dotted = display.GetString();
    for (char16_t& c : dotted) {
        if (c == u':')
            c = u'.';
    }
    return CString(dotted.c_str());
}

HRESULT CSyncManGoogle::LoadSettings()
{
    const CString section = GetProgramRegistryPath(nullptr, u"Sync");
    // With no stored Log value the detail is 0x4000 in diagnostic mode and 0 otherwise.
    logDetail = int(RegReadDword(HKEY_CURRENT_USER, section, u"Log", IsSyncDiagnosticMode() ? 0x4000 : 0, FALSE));
    if (const HRESULT hr = googleStorage->LoadSettings(); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    CString settings;
    settings.Format(u"RD2-%d-%d%d-%#010x", conflictPolicy, storageFlags[2] ? 1 : 0, storageFlags[1] ? 1 : 0,
                    DWORD(logDetail));
    SYNC_LOG_LINE(settings, 0);

    TIME_ZONE_INFORMATION zone{};
    // The zone is only wanted for the log, so a failure here is logged and the settings still
    // count as loaded.
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
        SYNC_LOG_ERROR(HRESULT_FROM_WIN32(::GetLastError()), CString());
        return 0;
    }
    const CString zoneKey =
        CString(u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\") + CString(zone.StandardName);
    // The default is empty, and ZoneText then falls back to the bias, which does not include any
    // daylight shift.
    const CString display = RegReadString(HKEY_LOCAL_MACHINE, zoneKey, u"Display", u"", FALSE);
    SYNC_LOG_LINE(u"TZ-L-" + ZoneText(display, zone.Bias), 0);
    return 0;
}

HRESULT CSyncManGoogle::BeginSession(int connect)
{
    if (connect) {
        if (const HRESULT hr = databaseStorage->PrepareFolder(); hr != 0)
            return SYNC_LOG_ERROR(hr, CString());
    }
    if (const HRESULT hr = LoadSettings(); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (const HRESULT hr = googleStorage->PrepareSession(); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (const HRESULT hr = databaseStorage->PrepareSession(); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (IsSyncDiagnosticMode())
        StartDiagnosticMode();
    return 0;
}

void CSyncManGoogle::StartDiagnosticMode()
{
    if (auto* google = dynamic_cast<CSyncStorageGoogle*>(googleStorage)) {
        // Every request and answer of the session goes to the HTTP trace, beside the sync log.
        if (google->service) {
            google->service->SetLogFlags(httpdiag::kDiagnosticMode);
            google->service->OpenServiceLog(GetSyncLogName(synclog::kHttp));
        }
        // Set even when there is no service whose requests could be traced.
        google->diagnostic = 1;
    }
    SYNC_LOG_LINE(u"Diagnostic Mode Sync", 0);
}

HRESULT CSyncManGoogle::ReadModifiedGoogleRecords(int forKind)
{
    const HRESULT hr = CSyncManBase::ReadModifiedGoogleRecords(forKind);
    // Done after a failed load as well, because the list may have changed before the failure and
    // the lookups have to match it.
    RebuildRecordIndexes();
    return hr;
}

HRESULT CSyncManGoogle::ApplyGoogleChanges(CSyncCounters& counters)
{
    // GoogleRecords() hands out the local list only while this is set, so it has to cover the
    // whole base call and be cleared straight after it.
    m_sending = true;
    const HRESULT hr = CSyncManBase::ApplyGoogleChanges(counters);
    m_sending = false;
    RebuildRecordIndexes();
    return hr;
}

HRESULT CSyncManGoogle::PrepareRemoteStorage() { return googleStorage->PrepareRemoteSession(); }

HRESULT CSyncManGoogle::SaveAccountData(int forKind)
{
    return SYNC_LOG_ERROR(googleStorage->SaveAccountData(forKind), CString());
}

// Asks the cheap questions first and Google last; 0 means the run goes on. For kind 4, range mode
// 1 ends it at once, a due full load goes on without any test, and a fast run with an unchanged
// database stops before the Google storage is asked.
HRESULT CSyncManGoogle::CheckForChanges(int forKind)
{
    if (forKind != 3 && forKind != 4 && forKind != 6)
        return QRVN_E_NOT_IMPLEMENTED;
    const bool disabled = (forKind == 3 && rangeMode == 3) || (forKind == 4 && rangeMode == 1) ||
                          (forKind == 6 && rangeMode == 3);
    if (disabled) {
        SYNC_LOG_LINE(CString(FormatHex32(uint32_t(QRVN_E_SYNC_DISABLED)).c_str()), 2);
        return QRVN_E_SYNC_DISABLED;
    }
    if (GetKindFullLoad(forKind))
        return 0;
    int localChanged = 1;
    if (const HRESULT hr = databaseStorage->CheckForChanges(forKind, localChanged); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    // Local changes settle the matter unless the run only takes data from Google; in that case
    // they do not count and the Google storage is asked below.
    if (localChanged) {
        if (direction != syncman::kFromGoogle)
            return 0;
    } else {
        if (!fullRun)
            return QRVN_E_NOTHING_TO_SYNC;
        if (direction == syncman::kToGoogle) {
            LogSessionHeader(forKind);
            SYNC_LOG_LINE(u"--", 0);
            return QRVN_E_NOTHING_TO_SYNC;
        }
        // Diagnostic mode goes on with the run although nothing changed locally, and does not ask
        // Google first.
        if (IsSyncDiagnosticMode())
            return 0;
    }
    int remoteChanged = 1;
    if (const HRESULT hr = googleStorage->CheckForChanges(forKind, remoteChanged); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (remoteChanged)
        return 0;
    LogSessionHeader(forKind);
    SYNC_LOG_LINE(u"--", 0);
    return QRVN_E_NOTHING_TO_SYNC;
}

bool CSyncManGoogle::IsMarkTooOld(const FILETIME& mark, const COleDateTime& now)
{
    if (IsZeroMark(mark))
        return true;
    const double span = double(now.m_dt) + kTenMinutes - double(FileTimeToDateTime(mark).m_dt);
    const double rounded = span >= 0 ? span + kMarkHalfSecond : span - kMarkHalfSecond;
    // Only whole days count. With the limit of 20, a mark 20 days 23:49 old becomes 20 days 23:59
    // with the ten minutes added and still passes, while one 20 days 23:50 old reaches 21 and is
    // too old. A mark in the future gives a negative span and passes.
    return std::trunc(rounded) > syncgoogle::kMaxIncrementalDays;
}

HRESULT CSyncManGoogle::LoadSyncInfo(int forKind)
{
    if (const HRESULT hr = CSyncManBase::LoadSyncInfo(forKind); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    const FILETIME localMark = GetSyncTime(syncside::kDatabase);
    const FILETIME remoteMark = GetSyncTime(syncside::kRemote);
    int rows = 0;
    if (const HRESULT hr = databaseStorage->CountSyncRows(rows); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    const bool tooOld = IsMarkTooOld(remoteMark, COleDateTime::GetCurrentTime());
    // A fast run is not turned into a full one here, however old or empty its marks are.
    const bool full = fullRun && (IsZeroMark(localMark) || IsZeroMark(remoteMark) || tooOld);
    CString line;
    if (full) {
        SYNC_LOG_LINE(MarkFlagText(IsZeroMark(localMark)) + u" " + MarkFlagText(IsZeroMark(remoteMark)) + u" " + MarkFlagText(tooOld), 2);
        fullRun = 1;
        SYNC_LOG_LINE(u"syncall", 2);
        fullSyncRequired = 1;
        contactsFullLoad = 1;
        eventsFullLoad = 1;
        tasksFullLoad = 1;
        // localMark and remoteMark are copies, so the log line below still shows the marks as they
        // were before this reset.
        SetSyncTime(syncside::kDatabase, FILETIME{0, 0});
        SetSyncTime(syncside::kRemote, FILETIME{0, 0});
        line.Format(u"Loading sync info: %d (FULL SYNC) %s %s %s", rows, kindStateFlags[1] ? u"[1]" : u"[]",
                    FileTimeToIsoText(localMark).GetString(), FileTimeToIsoText(remoteMark).GetString());
    } else {
        line.Format(u"Loading sync info: %d %s %s", rows, FileTimeToIsoText(localMark).GetString(),
                    FileTimeToIsoText(remoteMark).GetString());
    }
    SYNC_LOG_LINE(line, 0);
    return 0;
}

// Brings the local record's Google change time and etag up to date and returns 1 if either moved,
// with kSyncDataChanged set. A zero time from Google is ignored, so it cannot wipe a known one. A
// null record on either side gives 0.
int CSyncManGoogle::UpdateRecordState(CSyncObj* local, CSyncObj* remote)
{
    if (!local || !remote)
        return 0;
    bool timeCopied = false;
    const FILETIME& theirs = remote->remoteChangeTime;
    if (!IsZeroMark(theirs) && (theirs.dwLowDateTime != local->remoteChangeTime.dwLowDateTime ||
                            theirs.dwHighDateTime != local->remoteChangeTime.dwHighDateTime)) {
        local->remoteChangeTime = theirs;
        timeCopied = true;
    }
    if (local->etag != remote->etag) {
        local->etag = remote->etag;
        local->stateFlags |= syncstate::kSyncDataChanged;
        return 1;
    }
    if (timeCopied) {
        local->stateFlags |= syncstate::kSyncDataChanged;
        return 1;
    }
    return 0;
}

/*
 * Turns folder changes into stored procedure calls: the statement functions fill a CSQLDataSetter
 * and run it on the caller's connection and transaction, and creating a folder also reads back a
 * row with the new uid. Creating and renaming treat the duplicate-name code as an expected answer;
 * creating tries another name, renaming passes the refusal on. Storing the settings also works
 * with the folder colour index: it may colour the element before the call and moves the index
 * after it. The default duration and the reminder spans share one rounding rule.
 */
#include "procs/DbFolders.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbStatusWarningDisabler.h"
#include "core/log/CLogMan.h"
#include "core/windowing/ColorShades.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/FolderColorPalette.h"
#include "procs/DomainWidths.h"

#include <cmath>

namespace {

// The plain name counts as the first, so the first retry ends in " (2)".
constexpr int kFirstRenameNumber = 2;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kHalfSecondInDays = 0.5 / 86400.0;
constexpr COLORREF kFallbackBackground = 0;
constexpr COLORREF kFallbackText = 0xFFFFFF;
constexpr int kWarningLevel = 2;

int Flag(int value) { return value != 0 ? 1 : 0; }

void AddOptionalColor(CSQLDataContainer& parameters, int columnId, COLORREF color)
{
    // The third argument is the NULL mark: kNoColor goes out as NULL, not as a colour value.
    parameters.AddLong(columnId, int32_t(color), color == kNoColor ? 1 : 0);
}

// "Name (n)", the name cut so that the whole fits the column: a name of full length must still change.
CString NumberedName(const CString& name, int number)
{
    // The suffix is built first because its length decides the cut: " (2)" takes 4 characters and
    // leaves 251 of 255 for the name, " (1000)" takes 7 and leaves 248.
    CString suffix;
    suffix.Format(u" (%d)", number);
    return name.Left(kName255 - suffix.GetLength()) + suffix;
}

// Gives a calendar folder without a background the palette entry of the folder colour index; true when
// it did (the index then moves on once the settings are stored).
bool TakeAutomaticColor(CDbTreeFolderElem& folder)
{
    // Where a colour is taken, the text colour is replaced along with the background, even if the
    // folder had one, so that the two belong together.
    if (folder.m_folderType != foldertype::kEvents || folder.m_backgroundColor != kNoColor)
        return false;
    COLORREF background = kFallbackBackground, text = kFallbackText;
    if (!GetColorPaletteEntry(GetFolderColorIndex(), background, text)) {
        // Set again so that the result does not depend on what a failed lookup left in the two
        // variables.
        background = kFallbackBackground;
        text = kFallbackText;
    }
    folder.SetColors(text, background, GetDarkShade(background));
    return true;
}

} // namespace

// The half second absorbs binary fractions: 15 minutes is 15 / 1440 days, which could multiply
// back to just under 15 and be cut to 14; with the half second it is about 15.008 and gives 15.
// Negative spans are pushed the other way, so -15 minutes gives -15. A real remainder is still
// dropped: 90 seconds gives 1.
int SpanToWholeMinutes(double days)
{
    const double rounded = days + (days < 0 ? -kHalfSecondInDays : kHalfSecondInDays);
    return int(std::trunc(rounded * kMinutesPerDay));
}

CString FormatReminderMinutes(const ReminderSpanArray& spans)
{
    CString text;
    for (int i = 0; i < spans.GetSize(); ++i) {
        if (spans[i].GetStatus() != COleDateTimeSpan::valid)
            continue;
        CString minutes;
        minutes.Format(u"%d", SpanToWholeMinutes(double(spans[i])));
        // Tests the text rather than the index, so a skipped first span leaves no leading comma:
        // an invalid span, 15 minutes and one day give "15,1440".
        if (!text.IsEmpty())
            text += u",";
        text += minutes;
    }
    return text;
}

void DbExec_I_FOLDER(CDbDataBase* db, CDbTransaction* tr, int parentUid, CDbTreeFolderElem& folder, bool remote)
{
    const CString requested = folder.GetName();
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_PARENT, parentUid, parentUid == 0 ? 1 : 0);
    parameters.AddLong(COLID_FTYPE, folder.m_folderType);
    parameters.AddLong(COLID_F_READONLY, folder.IsReadOnly() ? 1 : 0);
    parameters.AddString(COLID_SZ_NAME, kName255, requested);
    parameters.AddLong(COLID_FLAGS, remote ? kFolderCreateRemote : 0);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);

    CString name = requested;
    // The first turn sends the requested name, and a refusal in turn n prepares "Name (n)" for the
    // next. The numbers 2 to 1001 are tried, so at most 1001 calls are made before the refusal is
    // thrown.
    for (int number = kFirstRenameNumber;; ++number) {
        try {
            // Lives for one attempt: leaving the try block destroys it before the handler runs.
            CDbStatusWarningDisabler expected(*db, int(QRVN_E_PROC_DUPLICATE_NAME));
            DbExecOneRow(db, tr, "I_FOLDER", &parameters, row, QDB_SITE);
            break;
        } catch (CDbStatus* status) {
            if (status->GetCode() != QRVN_E_PROC_DUPLICATE_NAME)
                throw; // logged where it failed
            // A procedure that refuses every name would otherwise keep the caller's thread for ever.
            if (number - kFirstRenameNumber >= kMaxFolderRenames) {
                // The refusal is now a real failure, so it loses its tolerated mark before it is
                // logged.
                status->UntolerateCode(int(QRVN_E_PROC_DUPLICATE_NAME));
                QLOG_DBSTATUS(*status);
                throw;
            }
            // The status is caught by pointer and belongs to this handler unless it is thrown on,
            // so a swallowed one is freed here.
            delete status;
        }
        // Built from the requested name, not the last attempt, which would pile up as "Name (2)
        // (3)". The other parameters stay as they were set.
        name = NumberedName(requested, number);
        parameters.SetString(COLID_SZ_NAME, name);
    }
    const int uid = row.GetLong(COLID_UID, 0);
    // A folder stored under uid 0 could never be found again, and its settings would go nowhere.
    if (uid == 0)
        ThrowDbCode(QRVN_E_INTERNAL, CString(u"I_FOLDER gave no identifier for the new folder"), name, __FILE__,
                    __LINE__);
    if (name != requested) {
        QLOG_LINE(name, kWarningLevel);
        folder.SetName(name);
    }
    folder.m_uid = uid;
}

void DbExec_U_FOLDER(CDbDataBase* db, CDbTransaction* tr, int folderUid, const CString& name)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, folderUid);
    parameters.AddString(COLID_SZ_NAME, kName255, name);
    // The refusal of a taken name is logged here, once, with this position, like any other failure.
    CDbStatusWarningDisabler expected(*db, int(QRVN_E_PROC_DUPLICATE_NAME));
    try {
        DbExecNoResult(db, tr, "U_FOLDER", &parameters, QDB_SITE);
    } catch (CDbStatus* status) {
        // Other failures were already logged by the call itself; logging them here would double
        // the entry.
        if (status->GetCode() != QRVN_E_PROC_DUPLICATE_NAME)
            throw;
        status->UntolerateCode(int(QRVN_E_PROC_DUPLICATE_NAME));
        QLOG_DBSTATUS(*status);
        throw;
    }
}

void DbExec_M_FOLDER(CDbDataBase* db, CDbTransaction* tr, int folderUid, int parentUid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_PARENT, parentUid, parentUid == 0 ? 1 : 0);
    parameters.AddLong(COLID_UID, folderUid);
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    DbExecNoResult(db, tr, "M_FOLDER", &parameters, QDB_SITE);
}

void DbExec_D_FOLDER(CDbDataBase* db, CDbTransaction* tr, int folderUid, bool permanently, bool forSync)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, folderUid);
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    // With neither switch set this sends 0, the move into the deleted items.
    parameters.AddLong(COLID_FLAGS,
                       (permanently ? kFolderDeletePermanently : 0) | (forSync ? kFolderDeleteForSync : 0));
    DbExecNoResult(db, tr, "D_FOLDER", &parameters, QDB_SITE);
}

void DbExec_D_FOLDERCONTENT(CDbDataBase* db, CDbTransaction* tr, int folderUid, int flags)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDFOLDER, folderUid);
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_FLAGS, flags);
    DbExecNoResult(db, tr, "D_FOLDERCONTENT", &parameters, QDB_SITE);
}

void DbExec_D_DELETEDITEMS(CDbDataBase* db, CDbTransaction* tr)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    DbExecNoResult(db, tr, "D_DELETEDITEMS", &parameters, QDB_SITE);
}

// The user is not among the parameters, here or in DbExec_IU_FOLDERU; the procedure has to take
// him from the connection.
void DbExec_IU_FOLDERU_EXPAND(CDbDataBase* db, CDbTransaction* tr, int folderUid, int expanded)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, folderUid);
    parameters.AddLong(COLID_F_EXPAND, Flag(expanded));
    DbExecNoResult(db, tr, "IU_FOLDERU_EXPAND", &parameters, QDB_SITE);
}

void DbExec_IU_FOLDERDEFAULT(CDbDataBase* db, CDbTransaction* tr, int folderType, int folderUid)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_FTYPE, folderType);
    parameters.AddLong(COLID_UID, folderUid);
    DbExecNoResult(db, tr, "IU_FOLDERDEFAULT", &parameters, QDB_SITE);
}

void DbExec_IU_FOLDERU(CDbDataBase* db, CDbTransaction* tr, CDbTreeFolderElem& folder)
{
    // Has to run before the colour parameters are filled, since they are read from the element.
    const bool automaticColor = TakeAutomaticColor(folder);
    const bool calendar = folder.m_folderType == foldertype::kEvents;
    const FolderDisplaySettings& settings = folder.m_settings;
    const bool hasDuration = folder.m_defaultDuration.GetStatus() == COleDateTimeSpan::valid;

    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, folder.m_uid);
    parameters.AddLong(COLID_F_EXPAND, Flag(folder.m_expanded));
    parameters.AddLong(COLID_F_SRM, Flag(settings.srm));
    // Sent as it stands, not reduced to 0 or 1 like the switches around it.
    parameters.AddLong(COLID_F_SDN, settings.sdn);
    parameters.AddLong(COLID_F_SAG, Flag(settings.sag));
    parameters.AddLong(COLID_F_STP, Flag(settings.stp));
    parameters.AddLong(COLID_F_SAN, Flag(settings.san));
    parameters.AddLong(COLID_F_SAT, Flag(settings.sat));
    parameters.AddLong(COLID_ALLDAY, Flag(settings.allDay));
    parameters.AddLong(COLID_F_DSO, Flag(settings.dso));
    // An invalid span sends the placeholder 0 with the NULL mark, so that "no duration" stays
    // distinct from a duration of 0 minutes.
    parameters.AddLong(COLID_DURATION, hasDuration ? SpanToWholeMinutes(double(folder.m_defaultDuration)) : 0,
                       hasDuration ? 0 : 1);
    AddOptionalColor(parameters, COLID_COLOR_BKGR, folder.m_backgroundColor);
    AddOptionalColor(parameters, COLID_COLOR_TEXT, folder.m_textColor);
    // Folders of other types send an empty string even if the element holds spans.
    const CString reminderMinutes = calendar ? FormatReminderMinutes(folder.m_reminderSpans) : CString();
    parameters.AddString(COLID_SZ_STR, kTextMax, reminderMinutes);
    DbExecNoResult(db, tr, "IU_FOLDERU", &parameters, QDB_SITE);

    // A failed statement throws past this line, so the palette entry is not used up. A later
    // rollback by the caller does not move the index back.
    if (automaticColor)
        WriteFolderColorIndex(AdvanceFolderColorIndex());
}

/*
 * Declares a category's columns on a getter and carries the fetched values into a CCategoryObj.
 * The columns have to be declared before the row is read; each reading function then takes its own
 * group of columns by identifier and changes only the flag bits it names.
 */
#include "procs/CategoryRows.h"

#include "items/CCategoryObj.h"
#include "core/windowing/ColorShades.h"
#include "db/ColumnIds.h"
#include "procs/DomainWidths.h"

namespace {

constexpr int kSecondsPerMinute = 60;

// Clears as well as sets, so a category read again loses a flag whose column has become 0.
void SetFlag(DWORD& flags, DWORD bits, bool on)
{
    if (on)
        flags |= bits;
    else
        flags &= ~bits;
}

bool IsSet(const CSQLDataGetter& row, int columnId) { return row.GetLong(columnId) != 0; }

} // namespace

void DeclareCategoryColumns(CSQLDataGetter& row)
{
    for (const int column : {COLID_F_CONTACT, COLID_F_EVENT, COLID_F_NOTE, COLID_F_TASK, COLID_ORDN_CONTACT,
                             COLID_ORDN_EVENT, COLID_ORDN_NOTE, COLID_ORDN_TASK})
        row.AddLongColumn(column);
    row.AddStringColumn(COLID_SZ_CATEGORY, kName63);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    for (const int column : {COLID_F_CC, COLID_COLOR_TEXT, COLID_COLOR_BKGR, COLID_F_SDN, COLID_SOUND_FLAGS,
                             COLID_SOUND_PAUSE, COLID_F_GROUP, COLID_F_DEFAULT, COLID_F_HIDDEN, COLID_FLAG_OWNER,
                             COLID_FLAG_PUBLIC})
        row.AddLongColumn(column);
}

void ReadCategoryKinds(const CSQLDataGetter& row, CCategoryObj& category)
{
    SetFlag(category.m_flags, categoryflag::kForContacts, IsSet(row, COLID_F_CONTACT));
    SetFlag(category.m_flags, categoryflag::kForEvents, IsSet(row, COLID_F_EVENT));
    SetFlag(category.m_flags, categoryflag::kForNotes, IsSet(row, COLID_F_NOTE));
    SetFlag(category.m_flags, categoryflag::kForTasks, IsSet(row, COLID_F_TASK));
    category.m_orderContact = row.GetLong(COLID_ORDN_CONTACT);
    category.m_orderEvent = row.GetLong(COLID_ORDN_EVENT);
    category.m_orderNote = row.GetLong(COLID_ORDN_NOTE);
    category.m_orderTask = row.GetLong(COLID_ORDN_TASK);
}

void ReadCategoryColors(const CSQLDataGetter& row, CCategoryObj& category)
{
    SetFlag(category.m_flags, categoryflag::kColor, IsSet(row, COLID_F_CC));
    category.m_text = COLORREF(row.GetLong(COLID_COLOR_TEXT));
    category.m_background = COLORREF(row.GetLong(COLID_COLOR_BKGR));
    // The shades are computed rather than read from the row, so the background must be assigned
    // first.
    category.m_darkBackground = GetDarkShade(category.m_background);
    GetColorShades(category.m_background, category.m_lightShade, category.m_darkShade);
}

int CategorySoundPauseSeconds(const CCategoryObj& category)
{
    // Reverses the split made in ReadCategorySound: 2 minutes and 5 seconds give 125.
    return category.m_soundPauseMinutes * kSecondsPerMinute + category.m_soundPauseSeconds;
}

void ReadCategorySound(const CSQLDataGetter& row, CCategoryObj& category)
{
    SetFlag(category.m_flags, categoryflag::kShowDefault, IsSet(row, COLID_F_SDN));
    category.m_soundFlags = WORD(row.GetLong(COLID_SOUND_FLAGS));
    const int pause = row.GetLong(COLID_SOUND_PAUSE);
    // 125 seconds become 2 minutes and 5 seconds. The minutes are held in a BYTE, so the split and
    // CategorySoundPauseSeconds agree for 0 to 15359 seconds (255 minutes 59 seconds).
    category.m_soundPauseMinutes = BYTE(pause / kSecondsPerMinute);
    category.m_soundPauseSeconds = BYTE(pause % kSecondsPerMinute);
}

void ReadCategoryMarks(const CSQLDataGetter& row, CCategoryObj& category)
{
    SetFlag(category.m_flags, categoryflag::kOwner, IsSet(row, COLID_FLAG_OWNER));
    // Both bits go through one call, so they cannot disagree after a read.
    SetFlag(category.m_flags, categoryflag::kHidden | categoryflag::kHiddenTwin, IsSet(row, COLID_F_HIDDEN));
    SetFlag(category.m_flags, categoryflag::kDefault, IsSet(row, COLID_F_DEFAULT));
}

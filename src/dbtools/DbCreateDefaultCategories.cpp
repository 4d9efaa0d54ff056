#include "DbCreateDefaultCategories.h"

#include "CCategoryObj.h"
#include "CLogMan.h"
#include "CStringTable.h"
#include "ColumnIds.h"
#include "DbCallFrame.h"
#include "ResultCodes.h"
#include "SupportTimeZone.h"

#include <iterator>

namespace {

constexpr int kSysName31 = 31;
constexpr int kName63 = 63;
constexpr int kSecondsPerMinute = 60;

constexpr DefaultCategory kDefaultCategories[] = {
    {58005, 0, 1, 0, 0, 0x008000, 0x7DEF9C}, // Appointment
    {58007, 0, 1, 0, 0, 0xFFFFFF, 0xFF80FF}, // Birthday
    {61533, 1, 1, 1, 1, 0x400080, 0xADACF2}, // Business
    {61534, 0, 1, 1, 1, 0x0043CE, 0xACD9FF}, // Home
    {61537, 1, 1, 1, 1, 0xFFFFFF, 0x0000FF}, // Important
    {61563, 1, 0, 0, 0, 0xFFFFFF, 0x51A500}, // Family
    {61564, 1, 0, 0, 0, 0xFFFFFF, 0xAA248E}, // Friends
    {61565, 1, 0, 0, 0, 0xFFFFFF, 0x006CEF}, // Key Customer
    {61566, 0, 1, 1, 1, 0xFFFFFF, 0xB5513F}, // Medical
    {58048, 0, 1, 0, 1, 0x0057AE, 0x42E5FE}, // Payment
    {61536, 0, 1, 1, 1, 0x800040, 0xE4A9BD}, // Personal
    {58008, 0, 1, 0, 1, 0x0000FF, 0xBCFFFF}, // Phone Call
    {61535, 0, 1, 0, 0, 0xFFFFFF, 0x694025}, // Sport
};

CCategoryObj MakeCategory(const DefaultCategory& entry)
{
    CCategoryObj category;
    const char16_t* name = stringtable::Find(entry.nameId);
    category.SetName(name != nullptr ? CString(name) : CString());
    if (entry.contacts)
        category.m_flags |= categoryflag::kForContacts;
    if (entry.events)
        category.m_flags |= categoryflag::kForEvents;
    if (entry.notes)
        category.m_flags |= categoryflag::kForNotes;
    if (entry.tasks)
        category.m_flags |= categoryflag::kForTasks;
    category.m_flags |= categoryflag::kColor;
    category.m_text = entry.text;
    category.m_background = entry.background;
    return category;
}

int FlagBit(const CCategoryObj& category, DWORD bit) { return (category.m_flags & bit) != 0 ? 1 : 0; }

// IU_MCATEGORY for a new category of the connection's user; the stored identifier, the four order
// numbers and the modification time come back into the record.
void InsertNewCategory(CDbDataBase* db, CDbTransaction* tr, CCategoryObj& category)
{
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, kSysName31, db->GetUser());
    parameters.AddLong(COLID_UID, 0);
    parameters.AddLong(COLID_UIDD, 0);
    parameters.AddString(COLID_SZ_CATEGORY, kName63, category.GetName());
    parameters.AddLong(COLID_FLAG_PUBLIC, 1);
    parameters.AddLong(COLID_F_CONTACT, FlagBit(category, categoryflag::kForContacts));
    parameters.AddLong(COLID_F_EVENT, FlagBit(category, categoryflag::kForEvents));
    parameters.AddLong(COLID_F_NOTE, FlagBit(category, categoryflag::kForNotes));
    parameters.AddLong(COLID_F_TASK, FlagBit(category, categoryflag::kForTasks));
    parameters.AddLong(COLID_F_CC, FlagBit(category, categoryflag::kColor));
    parameters.AddLong(COLID_COLOR_TEXT, int32_t(category.m_text));
    parameters.AddLong(COLID_COLOR_BKGR, int32_t(category.m_background));
    parameters.AddLong(COLID_F_SDN, FlagBit(category, categoryflag::kShowDefault));
    parameters.AddLong(COLID_SOUND_FLAGS, category.m_soundFlags);
    parameters.AddLong(COLID_SOUND_PAUSE, category.m_soundPauseMinutes * kSecondsPerMinute + category.m_soundPauseSeconds);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UIDR);
    row.AddLongColumn(COLID_ORDN_CONTACT);
    row.AddLongColumn(COLID_ORDN_EVENT);
    row.AddLongColumn(COLID_ORDN_NOTE);
    row.AddLongColumn(COLID_ORDN_TASK);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "IU_MCATEGORY", &parameters, row, QDB_SITE);
    // A procedure that answers without an identifier has stored nothing: a database without its
    // categories must not pass for a finished one.
    if (row.GetLong(COLID_UIDR) == 0) {
        GetAppLog()->LogError(QRVN_E_INVALID_DATA, u"IU_MCATEGORY stored no category", category.GetName(), 3,
                              __FILE__, __LINE__);
        throw new CDbStatus(QRVN_E_INVALID_DATA);
    }
    category.m_uid = UINT(row.GetLong(COLID_UIDR));
    category.m_orderContact = row.GetLong(COLID_ORDN_CONTACT);
    category.m_orderEvent = row.GetLong(COLID_ORDN_EVENT);
    category.m_orderNote = row.GetLong(COLID_ORDN_NOTE);
    category.m_orderTask = row.GetLong(COLID_ORDN_TASK);
    category.m_modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
}

} // namespace

const DefaultCategory* GetDefaultCategories(size_t& count)
{
    count = std::size(kDefaultCategories);
    return kDefaultCategories;
}

void DbCreateDefaultCategories(CDbDataBase* db, CDbTransaction* tr)
{
    for (const DefaultCategory& entry : kDefaultCategories) {
        CCategoryObj category = MakeCategory(entry);
        InsertNewCategory(db, tr, category);
    }
}

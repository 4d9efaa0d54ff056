/*
 * Turns a constant table into category objects and stores them one at a time through the category
 * procedure, in the caller's transaction. The same table is handed out read-only, since the sound
 * files in it are not stored with the categories here.
 */
#include "dbtools/DbCreateDefaultCategories.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CCategoryObj.h"
#include "core/text/CStringTable.h"
#include "db/LogDbStatus.h"
#include "procs/DbCategories.h"

#include <iterator>

namespace {

// Colours are written blue, green, red: 0x0000FF, the background of Important, is pure red. The
// four digits after the name id stand for contacts, events, notes and tasks, so Family, with 1, 0,
// 0, 0, applies to contacts alone.
constexpr DefaultCategory kDefaultCategories[] = {
    {58005, 0, 1, 0, 0, 0x008000, 0x7DEF9C, u"Notify.wav"}, // Appointment
    {58007, 0, 1, 0, 0, 0xFFFFFF, 0xFF80FF, u"Fanfare3.wav"}, // Birthday
    {61533, 1, 1, 1, 1, 0x400080, 0xADACF2, u"Tinkle.wav"}, // Business
    {61534, 0, 1, 1, 1, 0x0043CE, 0xACD9FF, u"Tinkle.wav"}, // Home
    {61537, 1, 1, 1, 1, 0xFFFFFF, 0x0000FF, u"Alert.wav"}, // Important
    {61563, 1, 0, 0, 0, 0xFFFFFF, 0x51A500, u"Tinkle.wav"}, // Family
    {61564, 1, 0, 0, 0, 0xFFFFFF, 0xAA248E, u"Tinkle.wav"}, // Friends
    {61565, 1, 0, 0, 0, 0xFFFFFF, 0x006CEF, u"Tinkle.wav"}, // Key Customer
    {61566, 0, 1, 1, 1, 0xFFFFFF, 0xB5513F, u"Tinkle.wav"}, // Medical
    {58048, 0, 1, 0, 1, 0x0057AE, 0x42E5FE, u"Alert.wav"}, // Payment
    {61536, 0, 1, 1, 1, 0x800040, 0xE4A9BD, u"Alert.wav"}, // Personal
    {58008, 0, 1, 0, 1, 0x0000FF, 0xBCFFFF, u"Phone.wav"}, // Phone Call
    {61535, 0, 1, 0, 0, 0xFFFFFF, 0x694025, u"Tinkle.wav"}, // Sport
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
    // Set for every entry, whatever its item kinds; Family thus ends with kForContacts and kColor.
    category.m_flags |= categoryflag::kColor;
    category.m_text = entry.text;
    category.m_background = entry.background;
    return category;
}

} // namespace

// The pointer leads to static data: it stays valid for the whole run and must not be freed.
const DefaultCategory* GetDefaultCategories(size_t& count)
{
    count = std::size(kDefaultCategories);
    return kDefaultCategories;
}

void DbCreateDefaultCategories(CDbDataBase* db, CDbTransaction* tr)
{
    for (const DefaultCategory& entry : kDefaultCategories) {
        // A modifiable local, because the identifier checked below is read back from this object
        // after the call.
        CCategoryObj category = MakeCategory(entry);
        DbExec_IU_MCATEGORY(db, tr, category, 0);
        // A procedure that answers without an identifier has stored nothing: a database without its
        // categories must not pass for a finished one.
        if (category.m_uid == 0)
            ThrowDbCode(QRVN_E_INVALID_DATA, u"IU_MCATEGORY stored no category", category.GetName(), __FILE__,
                        __LINE__);
    }
}

/*
 * Saves and loads a contact's field values and the order in which they are listed. Entries fall
 * into five numbered groups, four named-text lists and the postal addresses, and both writers walk
 * them with ForEachEntry, running one prepared statement again for each entry written.
 * DbExec_I_FIELDVALUE stores the returned value identifiers in the contact and
 * DbExec_I_CONTACT_FIELDORDER sends them, so on a save the values go first. On a load the values
 * also come first, because the order reader only moves entries that are already in the lists.
 */
#include "procs/DbContactFieldValues.h"

#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "procs/DomainWidths.h"

#include <set>

namespace {

// The group numbers are written to and read from the database as COLID_FGROUP, so renumbering them
// would misplace stored rows.
constexpr int kAddressGroup = 4;
constexpr int kGroupCount = 5;

// The named-text list of groups 0 to 3.
CNamedTextFieldContainer& TextGroup(CContactObj& contact, int group)
{
    // Any number other than 0, 1 or 2 ends in the messenger list, so callers have to sort out the
    // address group and bad numbers beforehand.
    switch (group) {
    case 0:
        return contact.GetPhones();
    case 1:
        return contact.GetEmails();
    case 2:
        return contact.GetWebAddresses();
    default:
        return contact.GetMessengers();
    }
}

// One entry of a group, whatever its list: what the writers read and write of it.
struct FieldEntry {
    UINT fieldId;
    CString text;
    // Points at the entry's value identifier so that a visitor can change it; use it only during
    // the visit, since it may point at a local variable of the walk.
    int* valueId;
};

// Visits the groups in ascending order and each list from its front, skipping null entries. The
// field order writer depends on this: its rows carry no position, only the sequence in which they
// are sent.
template <class Visit>
void ForEachEntry(CContactObj& contact, Visit visit)
{
    for (int group = 0; group < kGroupCount; ++group) {
        if (group == kAddressGroup) {
            CPostalAddressContainer& addresses = contact.GetPostalAddresses();
            for (int i = 0; i < addresses.GetSize(); ++i) {
                CPostalAddress* address = addresses.GetAt(i);
                if (address != nullptr)
                    visit(group, FieldEntry{address->m_fieldId, address->GetFullText(), &address->m_valueId});
            }
            continue;
        }
        CNamedTextFieldContainer& texts = TextGroup(contact, group);
        for (int i = 0; i < texts.GetSize(); ++i) {
            CNamedTextField* text = texts.GetAt(i);
            if (text == nullptr)
                continue;
            // The named-text identifier is reached only through accessors, so the visitor works on
            // a copy that is written back afterwards. An address exposes its member directly and
            // needs no such step.
            int valueId = text->GetSecondValue();
            visit(group, FieldEntry{text->GetFieldId(), text->GetText(), &valueId});
            text->SetSecondValue(valueId);
        }
    }
}

// Runs one execution; a duplicate key is an answer the writers pass over (false), any other failure is
// thrown.
bool ExecuteTolerated(CDbElementCall& call, DbCallSite site)
{
    if (call.Execute() == 0)
        return true;
    if (StatusNamesDuplicateKey(call.Statement()))
        return false;
    // Has to leave by an exception, as no return value follows it.
    ThrowDbFailure(call.Statement(), DbFailureLog::StatusEntry, site);
}

void DeleteForContact(CDbDataBase* db, CDbTransaction* tr, const char* procedure, int uid)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, uid);
    DbExecNoResult(db, tr, procedure, &parameters, QDB_SITE, DbFailureLog::ProcedureMessage);
}

} // namespace

void DbExec_I_FIELDVALUE(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, contact.GetUid());
    parameters.AddLong(COLID_FID, 0);
    parameters.AddString(COLID_FVALUE, kName639, CString());
    CSQLDataGetter row;
    row.AddLongColumn(COLID_VID);
    CDbElementCall call(db, tr);
    call.Prepare("I_FIELDVALUE", parameters, &row, QDB_SITE);
    call.Statement().TolerateCode(int(kDbStatusUniqueKey));
    std::set<UINT> seen;
    int lastGroup = -1;
    ForEachEntry(contact, [&](int group, const FieldEntry& entry) {
        // A field identifier counts as first once per group, so the set is emptied whenever the
        // group changes. Starting at -1 makes the first entry take this branch too.
        if (group != lastGroup) {
            seen.clear();
            lastGroup = group;
        }
        *entry.valueId = 0;
        // The first entry of a predefined field in a group is not written and keeps identifier 0;
        // further ones are. With three entries of one such field, the first gets no row and the
        // second and third go on to the insert. For other fields the test stops before the set is
        // touched, so none of them is held back here.
        if (IsPredefinedHashedFieldId(entry.fieldId) && seen.insert(entry.fieldId).second)
            return;
        if (entry.text.IsEmpty())
            return;
        parameters.SetLong(COLID_FID, int32_t(entry.fieldId));
        // Cut to the declared parameter width, so a longer text is stored shortened while the
        // contact keeps it whole.
        parameters.SetString(COLID_FVALUE, entry.text.Left(kName639));
        // A refused entry keeps 0: the output column still holds the previous entry's identifier.
        if (ExecuteTolerated(call, QDB_SITE))
            *entry.valueId = row.GetLong(COLID_VID, 0);
    });
    call.Drop(QDB_SITE);
}

void DbExec_D_FIELDVALUES(CDbDataBase* db, CDbTransaction* tr, int uid)
{
    DeleteForContact(db, tr, "D_FIELDVALUES", uid);
}

// Adds to the contact's lists without emptying them first, so it expects a contact whose lists are
// not yet filled.
void DbExec_E_FIELDVALUES(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, contact.GetUid());
    CSQLDataGetter row;
    row.AddLongColumn(COLID_FGROUP);
    row.AddLongColumn(COLID_FID);
    row.AddLongColumn(COLID_VID);
    row.AddStringColumn(COLID_FVALUE, kName639);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_FIELDVALUES", &parameters), &parameters, row, QDB_SITE);
    while (rows.Next(QDB_SITE)) {
        // A NULL group reads as -1, which matches neither branch below, so the row is passed over.
        const int group = row.GetLong(COLID_FGROUP, -1);
        const UINT fieldId = UINT(row.GetLong(COLID_FID, 0));
        const int valueId = row.GetLong(COLID_VID, 0);
        const CString value = row.GetString(COLID_FVALUE);
        if (group >= 0 && group < kAddressGroup) {
            CNamedTextField* text = new CNamedTextField(fieldId, value);
            text->SetSecondValue(valueId);
            // The container receives the raw pointer; nothing here deletes it afterwards.
            TextGroup(contact, group).Add(text);
        } else if (group == kAddressGroup) {
            CPostalAddress* address = new CPostalAddress(fieldId);
            address->m_valueId = valueId;
            address->SetFromFullText(value);
            contact.GetPostalAddresses().Add(address);
        }
    }
    rows.Drop(QDB_SITE);
}

void DbExec_I_CONTACT_FIELDORDER(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact)
{
    CSQLDataSetter parameters;
    for (int id : {COLID_UID, COLID_FGROUP, COLID_FID, COLID_VID})
        parameters.AddLong(id, 0);
    // Set once: the contact stays the same for all executions, and only the other three parameters
    // change per entry.
    parameters.SetLong(COLID_UID, contact.GetUid());
    CDbElementCall call(db, tr);
    call.Prepare("I_CONTACT_FIELDORDER", parameters, nullptr, QDB_SITE);
    call.Statement().TolerateCode(int(kDbStatusUniqueKey));
    ForEachEntry(contact, [&](int group, const FieldEntry& entry) {
        parameters.SetLong(COLID_FGROUP, group);
        parameters.SetLong(COLID_FID, int32_t(entry.fieldId));
        // Identifier 0 means the entry has no value row, as with a skipped predefined field or an
        // empty text, and is sent as NULL.
        parameters.SetLong(COLID_VID, *entry.valueId, *entry.valueId == 0 ? 1 : 0);
        ExecuteTolerated(call, QDB_SITE);
    });
    call.Drop(QDB_SITE);
}

void DbExec_D_CONTACT_FIELDORDERS(CDbDataBase* db, CDbTransaction* tr, int uid)
{
    DeleteForContact(db, tr, "D_CONTACT_FIELDORDERS", uid);
}

void DbExec_E_CONTACT_FIELDORDERS(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact)
{
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, contact.GetUid());
    CSQLDataGetter row;
    row.AddLongColumn(COLID_FGROUP);
    row.AddLongColumn(COLID_FID);
    row.AddLongColumn(COLID_VID);
    CDbRowSet rows(db, tr);
    rows.Open(BuildProcedureSelectText(row, "E_CONTACT_FIELDORDERS", &parameters), &parameters, row, QDB_SITE);
    // The next free place in each group. Rows of groups 0, 0, 1, 0 go to places 0, 1, 0 and 2 of
    // their own lists.
    int positions[kGroupCount] = {};
    while (rows.Next(QDB_SITE)) {
        const int group = row.GetLong(COLID_FGROUP, 0);
        // Must come before the number is used: it indexes positions, and TextGroup would take a
        // bad one for messengers.
        if (group < 0 || group >= kGroupCount)
            continue;
        const UINT fieldId = UINT(row.GetLong(COLID_FID, 0));
        const int valueId = row.GetLong(COLID_VID, 0);
        if (group == kAddressGroup)
            contact.GetPostalAddresses().MoveToIndex(fieldId, valueId, positions[group]);
        else
            TextGroup(contact, group).MoveToIndex(fieldId, valueId, positions[group]);
        ++positions[group];
    }
    rows.Drop(QDB_SITE);
}

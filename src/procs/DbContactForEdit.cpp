/*
 * Reads one contact in full for the editor. The row's columns are declared in a getter, the row is
 * fetched, and a series of steps copies the columns into the contact; the same column tables drive
 * declaring and copying, so an entry added to a table takes part in both. Notes and picture are
 * blobs read through the open row, which is why the rows are dropped last. The full load then
 * appends the additional values, puts the lists into their stored order and completes the item,
 * each step building on the one before.
 */
#include "procs/DbContactForEdit.h"

#include "core/text/StringConversions.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CContactObj.h"
#include "items/FieldIds.h"
#include "procs/ContactAddressColumns.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbItemForEdit.h"
#include "procs/DbItemRows.h"
#include "procs/DomainWidths.h"

#include <algorithm>
#include <vector>

namespace {

// Serves twice: as the declared width of the short plain-text column and as the length passed
// along with that text when rich notes exist.
constexpr int kPlainNotesLength = 255;
// The picture and the plain notes are read with fixed steps; the rich notes use the row's own size
// column instead.
constexpr unsigned kPictureReadStep = 32768;
constexpr unsigned kPlainNotesReadStep = 8192;

// Ties a text slot of the contact to the column it is read from and the width that column is
// declared with.
struct EditSlotColumn {
    int slot;
    int column;
    int width;
};

constexpr EditSlotColumn kTextSlots[] = {
    {contactslot::kLastName, COLID_NAME_LAST, kName127},     {contactslot::kFirstName, COLID_NAME_FIRST, kName127},
    {contactslot::kMiddleName, COLID_NAME_MIDDLE, kName127}, {contactslot::kPrefix, COLID_NAME_PREFIX, kName127},
    {contactslot::kSuffix, COLID_NAME_SUFFIX, kName127},     {contactslot::kFileAs, COLID_NAME_FILEAS, kName255},
    {contactslot::kCompany, COLID_COMPANY, kName127},        {contactslot::kJobTitle, COLID_JOB_TITLE, kName127},
    {contactslot::kDepartment, COLID_DEPARTMENT, kName127},  {contactslot::kOffice, COLID_OFFICE, kName127},
    {contactslot::kProfession, COLID_PROFESSION, kName127},  {contactslot::kManagerName, COLID_MANAGER_NAME, kName127},
    {contactslot::kManagerPhone, COLID_MANAGER_PHONE, kName127},
    {contactslot::kAssistantName, COLID_ASSISTANT_NAME, kName127},
    {contactslot::kAssistantPhone, COLID_ASSISTANT_PHONE, kName127},
    {contactslot::kNickname, COLID_NICKNAME, kName127},      {contactslot::kSpouse, COLID_SPOUSE, kName127},
    {contactslot::kChildren, COLID_CHILDREN, kName255},      {contactslot::kHobbies, COLID_HOBBIES, kName255},
};

// The named-text columns in the order of the row; the load appends them phones first.
constexpr int kEmailColumns[] = {COLID_EMAIL_1, COLID_EMAIL_2, COLID_EMAIL_3, COLID_EMAIL_HOME, COLID_EMAIL_WORK};
// The order within each of these arrays is the order of the entries in the contact's list until
// the stored field order is applied.
constexpr int kWebColumns[] = {COLID_WEB_1,       COLID_WEB_BLOG,     COLID_WEB_HOME,     COLID_WEB_PROFILE,
                               COLID_WEB_WORK,    COLID_WEB_FACEBOOK, COLID_WEB_LINKEDIN, COLID_WEB_TWITTER};
constexpr int kMessengerColumns[] = {COLID_IM_GTALK, COLID_IM_ICQ,   COLID_IM_JABBER,
                                     COLID_IM_QQ,    COLID_IM_SKYPE, COLID_IM_YAHOO};
constexpr int kPhoneColumns[] = {COLID_PHONE_WORK_1,  COLID_PHONE_WORK_2,    COLID_PHONE_WORK_FAX, COLID_PHONE_HOME_1,
                                 COLID_PHONE_HOME_2,  COLID_PHONE_HOME_FAX,  COLID_PHONE_OTHER_1,  COLID_PHONE_OTHER_2,
                                 COLID_PHONE_OTHER_FAX, COLID_PHONE_MAIN,    COLID_PHONE_COMPANY,  COLID_PHONE_MOBILE,
                                 COLID_PHONE_PAGER};

// The array's length is deduced from the argument, so a column added to an array needs no count
// changed. One width applies to the whole array.
template <size_t N>
void AddTextColumns(CSQLDataGetter& row, const int (&columns)[N], int width)
{
    for (int column : columns)
        row.AddStringColumn(column, width);
}

// Each column read by the Apply and Append functions below has to be declared here before the
// fetch; a column they use must not be dropped from this list alone.
void DeclareContactColumns(CSQLDataGetter& row)
{
    AddEditIdentityColumns(row);
    for (const EditSlotColumn& slot : kTextSlots)
        row.AddStringColumn(slot.column, slot.width);
    row.AddDateTimeColumn(COLID_BIRTHDAY);
    row.AddDateTimeColumn(COLID_ANNIVERSARY);
    row.AddLongColumn(COLID_GENDER);
    AddTextColumns(row, kEmailColumns, kName127);
    AddTextColumns(row, kWebColumns, kName255);
    AddTextColumns(row, kMessengerColumns, kName127);
    AddTextColumns(row, kPhoneColumns, kName127);
    for (const AddressColumns& address : kAddressColumns) {
        for (int part : address.parts)
            row.AddStringColumn(part, kName127);
        row.AddStringColumn(address.fullText, kName639);
    }
    row.AddLongColumn(COLID_SIZEI);
    row.AddBlobColumn(COLID_NOTES_RB);
    row.AddDateTimeColumn(COLID_PICTURE_DT);
    row.AddBlobColumn(COLID_PICTURE_BB);
    row.AddLongColumn(COLID_PICTURE_COLOR);
    row.AddStringColumn(COLID_NOTES_TT, kPlainNotesLength);
    row.AddBlobColumn(COLID_NOTES_TB);
}

// A NULL column adds no entry, while a column holding an empty text does. The entry's field
// identifier is derived from its column, and the later ordering step finds entries by it.
template <size_t N>
void AppendNamedTexts(const CSQLDataGetter& row, const int (&columns)[N], CNamedTextFieldContainer& list)
{
    for (int column : columns)
        if (row.IsNotNull(column))
            list.Add(new CNamedTextField(GetFieldIdOfColumn(column), row.GetString(column)));
}

// No slot is cleared for a NULL column, so a value the contact already has in that slot is not
// touched here.
void ApplyTypedFields(const CSQLDataGetter& row, CContactObj& contact)
{
    for (const EditSlotColumn& slot : kTextSlots)
        if (row.IsNotNull(slot.column))
            contact.SetFieldText(slot.slot, row.GetString(slot.column));
    if (row.IsNotNull(COLID_BIRTHDAY))
        contact.SetFieldDateTime(contactslot::kBirthday, row.GetDateTime(COLID_BIRTHDAY));
    if (row.IsNotNull(COLID_ANNIVERSARY))
        contact.SetFieldDateTime(contactslot::kAnniversary, row.GetDateTime(COLID_ANNIVERSARY));
    if (row.IsNotNull(COLID_GENDER))
        contact.SetFieldInteger(contactslot::kGender, row.GetLong(COLID_GENDER));
}

void ApplyAddresses(const CSQLDataGetter& row, CContactObj& contact)
{
    for (const AddressColumns& columns : kAddressColumns) {
        if (!row.IsNotNull(columns.fullText))
            continue; // parts without the full text are not an address the editor shows
        auto* address = new CPostalAddress(GetFieldIdOfColumn(columns.fullText));
        // One index picks both the column and the part to set, so the parts in kAddressColumns
        // must stand in the order of the addresspart constants.
        for (int part = 0; part < addresspart::kCount; ++part)
            address->SetPart(part, row.GetString(columns.parts[part]));
        // Assigned after the parts, so the address ends up with the full text as stored.
        address->m_fullText = row.GetString(columns.fullText);
        contact.GetPostalAddresses().Add(address);
    }
}

// Rich text takes precedence and ends the function; the plain-text blob is used only when the rich
// text is NULL or turns out empty.
void ApplyNotes(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, CContactObj& contact)
{
    // Cleared first, so that each path without usable rich text leaves the contact with none.
    contact.SetNotesRtf(CStringA());
    if (row.IsNotNull(COLID_NOTES_RB)) {
        // The stored size is the read step, raised to at least 1: a size of 5000 gives 5000, a
        // size of 0 gives 1, so the step is never zero or negative.
        const std::vector<BYTE> bytes = ReadBlobBytes(db, tr, row, COLID_NOTES_RB,
                                                      unsigned(std::max(row.GetLong(COLID_SIZEI), 1)), QDB_SITE);
        if (!bytes.empty()) {
            contact.SetNotesRtf(CStringA(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
            contact.SetNotesText(row.GetString(COLID_NOTES_TT), kPlainNotesLength);
            return;
        }
    }
    if (!row.IsNotNull(COLID_NOTES_TB))
        return;
    // Notes stored as plain text alone (by a synchronization, a vCard import or another program) are the
    // contact's whole notes: the editor shows them and a save that leaves them alone keeps them as they are.
    const std::vector<BYTE> text = ReadBlobBytes(db, tr, row, COLID_NOTES_TB, kPlainNotesReadStep, QDB_SITE);
    if (text.empty())
        return;
    const CString notes = Utf8ToWideN(reinterpret_cast<const char*>(text.data()), int(text.size()));
    // The text's own length is passed, not the 255 of the rich-text path, because this blob is the
    // whole of the notes and not a shortened copy.
    contact.SetNotesText(notes, notes.GetLength());
}

void ApplyPicture(CDbDataBase* db, CDbTransaction* tr, CSQLDataGetter& row, CContactObj& contact)
{
    if (!row.IsNotNull(COLID_PICTURE_BB)) {
        contact.SetPictureDate(FILETIME{});
        contact.ClearPicture();
    } else {
        const std::vector<BYTE> bytes = ReadBlobBytes(db, tr, row, COLID_PICTURE_BB, kPictureReadStep, QDB_SITE);
        if (bytes.empty()) {
            contact.ClearPicture();
        } else {
            contact.SetPictureDate(ReadLocalFileTime(row, COLID_PICTURE_DT));
            contact.SetPictureBytes(bytes.data(), bytes.size());
        }
    }
    // Set whether or not there is a picture. The cast keeps the bits of the signed column: a
    // stored -16777216 becomes 0xFF000000.
    contact.SetPictureColor(row.IsNotNull(COLID_PICTURE_COLOR) ? DWORD(row.GetLong(COLID_PICTURE_COLOR))
                                                               : kNoPictureColor);
}

} // namespace

void DbExec_G_CONTACT4EDIT(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact)
{
    CSQLDataGetter row;
    DeclareContactColumns(row);
    CDbRowSet rows(db, tr);
    FetchEditRow("G_CONTACT4EDIT", contact, row, rows);
    ApplyEditIdentity(contact, row);
    ApplyTypedFields(row, contact);
    AppendNamedTexts(row, kPhoneColumns, contact.GetPhones());
    AppendNamedTexts(row, kEmailColumns, contact.GetEmails());
    AppendNamedTexts(row, kWebColumns, contact.GetWebAddresses());
    AppendNamedTexts(row, kMessengerColumns, contact.GetMessengers());
    ApplyAddresses(row, contact);
    // Notes and picture take the getter itself to read their blobs, so both must run while the row
    // is still open, before the drop below.
    ApplyNotes(db, tr, row, contact);
    ApplyPicture(db, tr, row, contact);
    rows.Drop(QDB_SITE);
}

void DbLoadContactForEdit(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact, const CLoadItemParams* request)
{
    DbExec_G_CONTACT4EDIT(db, tr, contact);
    // The additional values must be in the lists before the ordering runs, since an order row can
    // name one of them. For example, the row yields work phone, mobile; if the first order row
    // names the mobile, it is swapped into the first position and the list becomes mobile, work
    // phone.
    DbExec_E_FIELDVALUES(db, tr, contact);
    DbExec_E_CONTACT_FIELDORDERS(db, tr, contact);
    CompleteEditLoad(db, tr, contact, request);
}

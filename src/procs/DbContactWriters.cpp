/*
 * Turns a contact into the parameter row of an insert or an update procedure and copies what the
 * database answers back onto the contact. Both writers first store the notes and the picture with
 * its two renderings as blobs, because the row carries just their ids and null flags. The typed
 * fields, lists and addresses then follow from constant tables whose order is the order of the
 * parameters. Identifier and dates reach the contact after the procedure has returned, so a
 * failure leaves those unset, though cleared dates, a chosen colour or converted notes may already
 * be on it.
 */
#include "procs/DbContactWriters.h"

#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/text/CByteStream.h"
#include "core/text/StringConversions.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"
#include "items/CContactObj.h"
#include "items/ContactColors.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "platform/images/CRasterImage.h"
#include "platform/images/ImageScaling.h"
#include "procs/ContactAddressColumns.h"
#include "procs/DbItemNotes.h"
#include "procs/DbItemWriterValues.h"
#include "procs/DbScriptsItemSave.h"
#include "procs/DomainWidths.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kContactNotesKept = 255;
// Load flag that DbExec_U_CONTACT sets on the contact once the update has succeeded.
constexpr DWORD kContactRowWritten = 0x00100000;
constexpr int kSmallRendering = 52;
constexpr int kLargeRendering = 104;
// Length of the header before the encoded bytes of a picture: the format is read at offset 0 and
// the byte count at offset 8; the four bytes between them are not read here.
constexpr size_t kPictureHeader = 12;

// Ties a field slot of the contact to its column and to the width its text parameter is declared
// with.
struct SlotColumn {
    int slot;
    int columnId;
    int width;
};

// The typed text slots before the lists (names, company, job title) and after the addresses.
constexpr SlotColumn kLeadingSlots[] = {
    {0, COLID_NAME_LAST, kName127},   {1, COLID_NAME_FIRST, kName127},  {2, COLID_NAME_MIDDLE, kName127},
    {3, COLID_NAME_PREFIX, kName127}, {4, COLID_NAME_SUFFIX, kName127}, {5, COLID_NAME_FILEAS, kName255},
    {7, COLID_COMPANY, kName127},     {8, COLID_JOB_TITLE, kName127},
};
// Slot 6 stands in neither table, and the dates in slots 20 and 21 are added by AddContactRow
// because they are not text.
constexpr SlotColumn kTrailingSlots[] = {
    {9, COLID_DEPARTMENT, kName127},      {10, COLID_OFFICE, kName127},         {11, COLID_PROFESSION, kName127},
    {12, COLID_MANAGER_NAME, kName127},   {13, COLID_MANAGER_PHONE, kName127},  {14, COLID_ASSISTANT_NAME, kName127},
    {15, COLID_ASSISTANT_PHONE, kName127}, {16, COLID_NICKNAME, kName127},      {17, COLID_SPOUSE, kName127},
    {18, COLID_CHILDREN, kName255},       {19, COLID_HOBBIES, kName255},
};

enum class ContactList { Emails, Web, Messengers, Phones };

// The column id serves twice: it names the parameter, and through GetFieldIdOfColumn it gives the
// field id by which the entry is found in its list.
struct ListColumn {
    ContactList list;
    int columnId;
    int width;
};

// AddListTexts walks this table from top to bottom, so the order of the entries is the order of
// the parameters.
constexpr ListColumn kListColumns[] = {
    {ContactList::Emails, COLID_EMAIL_1, kName127},      {ContactList::Emails, COLID_EMAIL_2, kName127},
    {ContactList::Emails, COLID_EMAIL_3, kName127},      {ContactList::Emails, COLID_EMAIL_HOME, kName127},
    {ContactList::Emails, COLID_EMAIL_WORK, kName127},   {ContactList::Web, COLID_WEB_1, kName255},
    {ContactList::Web, COLID_WEB_BLOG, kName255},        {ContactList::Web, COLID_WEB_HOME, kName255},
    {ContactList::Web, COLID_WEB_PROFILE, kName255},     {ContactList::Web, COLID_WEB_WORK, kName255},
    {ContactList::Web, COLID_WEB_FACEBOOK, kName255},    {ContactList::Web, COLID_WEB_LINKEDIN, kName255},
    {ContactList::Web, COLID_WEB_TWITTER, kName255},     {ContactList::Messengers, COLID_IM_GTALK, kName127},
    {ContactList::Messengers, COLID_IM_ICQ, kName127},   {ContactList::Messengers, COLID_IM_JABBER, kName127},
    {ContactList::Messengers, COLID_IM_QQ, kName127},    {ContactList::Messengers, COLID_IM_SKYPE, kName127},
    {ContactList::Messengers, COLID_IM_YAHOO, kName127}, {ContactList::Phones, COLID_PHONE_WORK_1, kName127},
    {ContactList::Phones, COLID_PHONE_WORK_2, kName127}, {ContactList::Phones, COLID_PHONE_WORK_FAX, kName127},
    {ContactList::Phones, COLID_PHONE_HOME_1, kName127}, {ContactList::Phones, COLID_PHONE_HOME_2, kName127},
    {ContactList::Phones, COLID_PHONE_HOME_FAX, kName127}, {ContactList::Phones, COLID_PHONE_OTHER_1, kName127},
    {ContactList::Phones, COLID_PHONE_OTHER_2, kName127}, {ContactList::Phones, COLID_PHONE_OTHER_FAX, kName127},
    {ContactList::Phones, COLID_PHONE_MAIN, kName127},   {ContactList::Phones, COLID_PHONE_COMPANY, kName127},
    {ContactList::Phones, COLID_PHONE_MOBILE, kName127}, {ContactList::Phones, COLID_PHONE_PAGER, kName127},
};

const CNamedTextFieldContainer& ListOf(const CContactObj& contact, ContactList list)
{
    switch (list) {
    case ContactList::Emails:
        return contact.GetEmails();
    case ContactList::Web:
        return contact.GetWebAddresses();
    case ContactList::Messengers:
        return contact.GetMessengers();
    // Phones leave the switch and are answered by the last return, which gives the function a
    // value on each path.
    case ContactList::Phones:
        break;
    }
    return contact.GetPhones();
}

// Works on a half-open range: end is one past the last column and is not read.
void AddSlotTexts(CSQLDataSetter& parameters, const CContactObj& contact, const SlotColumn* begin,
                  const SlotColumn* end)
{
    for (const SlotColumn* column = begin; column != end; ++column)
        AddOptionalString(parameters, column->columnId, column->width, contact.GetFieldText(column->slot));
}

void AddListTexts(CSQLDataSetter& parameters, const CContactObj& contact)
{
    for (const ListColumn& column : kListColumns) {
        // A kind the contact lacks still gets its parameter, with an empty text, so the number and
        // order of parameters do not depend on the contact.
        const CNamedTextField* entry = ListOf(contact, column.list).FindEntry(GetFieldIdOfColumn(column.columnId));
        AddOptionalString(parameters, column.columnId, column.width, entry != nullptr ? entry->GetText() : CString());
    }
}

void AddAddresses(CSQLDataSetter& parameters, const CContactObj& contact)
{
    for (const AddressColumns& columns : kAddressColumns) {
        // The address is looked up by the field id of its full-text column; its parts have no
        // lookup of their own.
        const CPostalAddress* address = contact.GetPostalAddresses().FindAddress(GetFieldIdOfColumn(columns.fullText));
        for (int part = 0; part < addresspart::kCount; ++part)
            AddOptionalString(parameters, columns.parts[part], kName127,
                              address != nullptr ? address->GetPart(part) : CString());
        // The full text comes after the parts of the same address, and a missing address sends
        // empty texts for both.
        AddOptionalString(parameters, columns.fullText, kName639, address != nullptr ? address->m_fullText : CString());
    }
}

// Gives a default date for a missing or empty field, so callers must ask HasSlotDate whether the
// value means anything.
COleDateTime SlotDate(const CContactObj& contact, int slot)
{
    const CBaseField* field = contact.GetField(slot);
    return field != nullptr && !field->IsEmpty() ? field->GetDateTime() : COleDateTime();
}

// A field that exists but is empty counts as no date, just like a field that does not exist.
bool HasSlotDate(const CContactObj& contact, int slot)
{
    const CBaseField* field = contact.GetField(slot);
    return field != nullptr && !field->IsEmpty();
}

// A new contact's date outside the stored range is dropped, with a warning that names it.
void DropDateOutsideRange(CContactObj& contact, int slot)
{
    if (!HasSlotDate(contact, slot))
        return;
    const COleDateTime date = SlotDate(contact, slot);
    if (IsStoredDate(date))
        return;
    CString text;
    // Month, day, year: 4 July 1066 is logged as 07/04/1066.
    text.Format(u"%02d/%02d/%04d", date.GetMonth(), date.GetDay(), date.GetYear());
    QLOG_LINE(text, 2);
    // Clearing the slot on the contact itself is what makes HasSlotDate answer false later, so
    // AddContactRow sends the column as NULL.
    contact.ClearField(slot);
}

// Slots 0 to 22 without the full name, the lists and the addresses in the row's order, then the notes:
// what the insert and the update send between their own first and last columns.
void AddContactRow(CSQLDataSetter& parameters, const CContactObj& contact, const DbNotesBlobs& notes)
{
    AddSlotTexts(parameters, contact, std::begin(kLeadingSlots), std::end(kLeadingSlots));
    AddListTexts(parameters, contact);
    AddAddresses(parameters, contact);
    AddSlotTexts(parameters, contact, std::begin(kTrailingSlots), std::end(kTrailingSlots));
    const bool birthday = HasSlotDate(contact, 20);
    const bool anniversary = HasSlotDate(contact, 21);
    // The last argument is the null indicator: 1 when the slot holds no date, in which case the
    // default date beside it carries no meaning.
    parameters.AddDateTime(COLID_BIRTHDAY, SlotDate(contact, 20), birthday ? 0 : 1);
    parameters.AddDateTime(COLID_ANNIVERSARY, SlotDate(contact, 21), anniversary ? 0 : 1);
    parameters.AddLong(COLID_GENDER, contact.GetGender());
    AddNotesBlobs(parameters, notes);
}

// Starts as three NULL columns; a null flag is cleared just after the blob it belongs to has been
// written, so an id is never sent as present without its blob.
struct PictureBlobs {
    DbBlobId picture{};
    DbBlobId small{};
    DbBlobId large{};
    bool pictureNull = true;
    bool smallNull = true;
    bool largeNull = true;
};

int32_t ReadInt32(const BYTE* data)
{
    int32_t value = 0;
    // Copied byte by byte because the picture data has no guaranteed alignment for a 32-bit read.
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The rendering as a picture stream, or nothing when it cannot be encoded (logged: the contact is
// stored without it).
bool EncodeRendering(const CRasterImage& image, int format, CByteStream& stream)
{
    std::vector<BYTE> bytes;
    if (!image.Encode(format, bytes)) {
        QLOG_LINE(CString(image.GetLastError()), 3);
        return false;
    }
    // Same order as the header WritePicture reads: format first, image size second, count of
    // encoded bytes third, then the bytes themselves.
    stream.WriteInt(format);
    stream.WriteInt(int32_t(image.GetSize()));
    stream.WriteInt(int32_t(bytes.size()));
    stream.Write(bytes.data(), bytes.size());
    return true;
}

void WriteRendering(CDbDataBase* db, CDbTransaction* tr, const CRasterImage& image, int format, DbBlobId& blob,
                    bool& isNull, DbCallSite site)
{
    CByteStream stream;
    // A rendering that fails to encode leaves blob and isNull as they came, so its column stays
    // NULL and the save goes on.
    if (!EncodeRendering(image, format, stream))
        return;
    blob = DbWriteBlob(db, tr, stream.GetData(), stream.GetWrittenLength(), site);
    isNull = false;
}

[[noreturn]] void RefusePicture(const char16_t* why, DbCallSite site)
{
    // Reports the site handed down by the calling writer, not this helper's own line.
    ThrowDbCode(E_UNEXPECTED, CString(why), CString(), site.file, site.line);
}

// The picture as it is and its two renderings; none for a contact without a picture.
PictureBlobs WritePicture(CDbDataBase* db, CDbTransaction* tr, const CContactObj& contact, DbCallSite site)
{
    PictureBlobs blobs;
    if (!contact.HasPicture())
        return blobs;
    const BYTE* data = contact.GetPictureData();
    const size_t size = contact.GetPictureSize();
    // The original is stored unchanged before it is decoded, so a refusal further down leaves this
    // blob to the rollback of the caller's transaction.
    blobs.picture = DbWriteBlob(db, tr, data, size, site);
    blobs.pictureNull = false;
    CRasterImage small;
    // Data shorter than the header gives 0 for format and count instead of a read past its end;
    // the size test below then refuses it.
    const int format = size >= kPictureHeader ? ReadInt32(data) : 0;
    const int32_t count = size >= kPictureHeader ? ReadInt32(data + 8) : 0;
    // The tests depend on their order: the size is checked first so that the subtraction cannot
    // wrap, and the sign of count before its cast to size_t. With 5000 bytes of data a count up to
    // 4988 passes, and 4989 is refused.
    if (size < kPictureHeader || count < 0 || size_t(count) > size - kPictureHeader ||
        !small.DecodeFitted(data + kPictureHeader, size_t(count), format, kLargeRendering))
        RefusePicture(u"The contact's picture cannot be decoded", site);
    // The copy must be taken before the fitting below, which changes its image in place; taken
    // afterwards, the 104-pixel rendering would start from the 52-pixel one.
    CRasterImage large = small;
    if (!FitImageToSize(small, false, kSmallRendering, kSmallRendering) ||
        !FitImageToSize(large, false, kLargeRendering, kLargeRendering))
        RefusePicture(u"The contact's picture cannot be fitted", site);
    // Both renderings are encoded in the format read from the original's header.
    WriteRendering(db, tr, small, format, blobs.small, blobs.smallNull, site);
    WriteRendering(db, tr, large, format, blobs.large, blobs.largeNull, site);
    return blobs;
}

void AddPictureBlobs(CSQLDataSetter& parameters, const PictureBlobs& blobs)
{
    parameters.AddBlobId(COLID_PICTURE_BB, &blobs.picture, blobs.pictureNull ? 1 : 0);
    parameters.AddBlobId(COLID_PICTURE_BB1, &blobs.small, blobs.smallNull ? 1 : 0);
    parameters.AddBlobId(COLID_PICTURE_BB2, &blobs.large, blobs.largeNull ? 1 : 0);
}

// The update's notes: converted whenever there are any, written only when the save carries them.
DbNotesBlobs UpdatedNotes(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact, bool notesFlag, DbCallSite site)
{
    if (notesFlag)
        return WriteItemNotes(db, tr, contact, kContactNotesKept, site);
    // Without the notes flag nothing is written, but the plain text on the contact is still
    // brought in line with its rich text; empty rich text leaves the plain text alone.
    const CStringA& rtf = contact.GetNotesRtf();
    if (!rtf.IsEmpty())
        contact.SetNotesText(Utf8ToWide(ConvertNotesToText(rtf, site).GetString()), kContactNotesKept);
    // Default ids go out with COLID_F_NOTES at 0, which tells the procedure that this save carries
    // no notes.
    return DbNotesBlobs{};
}

// Local time, because the contact holds its picture date that way; DbExec_U_CONTACT converts it to
// UTC when sending.
FILETIME LocalNow()
{
    FILETIME utc{};
    GetSystemTimeAsFileTime(&utc);
    return UtcToLocalFileTime(utc);
}

} // namespace

void DbExec_I_CONTACT(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact, const CString* user)
{
    // Both dates are checked before AddContactRow reads the slots, otherwise a date outside the
    // range would still go into the row.
    DropDateOutsideRange(contact, 20);
    DropDateOutsideRange(contact, 21);
    const DbNotesBlobs notes = WriteItemNotes(db, tr, contact, kContactNotesKept, QDB_SITE);
    // A colour the contact already has is kept; the chosen one is set on the contact, from where
    // the row takes it below.
    if (contact.GetPictureColor() == kNoPictureColor)
        contact.SetPictureColor(PickContactColor());
    const PictureBlobs picture = WritePicture(db, tr, contact, QDB_SITE);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UIDFOLDER, contact.GetFolderUid());
    parameters.AddString(COLID_SZ_USER_OWNER, kSysName31, contact.GetUserOwner());
    AddOptionalString(parameters, COLID_SZ_USER_CREATED, kSysName31, user ? *user : CString());
    // A contact inserted while already marked deleted names the connection's user as the one who
    // deleted it; otherwise the text is empty.
    AddOptionalString(parameters, COLID_SZ_USER_DELETED, kSysName31,
                      contact.HasStateFlags(itemstate::kDeleted) ? db->GetUser() : CString());
    parameters.AddLong(COLID_FLAG_ACCESS, DbAccessFlag(contact));
    parameters.AddLong(COLID_FLAG_LOCKED, DbLockedFlag(contact));
    parameters.AddString(COLID_GUID, kGuid250, contact.GetGuid());
    AddContactRow(parameters, contact, notes);
    AddPictureBlobs(parameters, picture);
    parameters.AddLong(COLID_PICTURE_COLOR, int32_t(contact.GetPictureColor()));
    CSQLDataGetter row;
    row.AddLongColumn(COLID_UID);
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "I_CONTACT", &parameters, row, QDB_SITE);
    contact.SetUid(row.GetLong(COLID_UID));
    // One database time, converted from UTC to local, serves as creation, modification and picture
    // date, so the three agree on a new contact.
    const FILETIME modified = UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED));
    contact.SetCreated(modified);
    contact.SetModified(modified);
    if (!picture.pictureNull)
        contact.SetPictureDate(modified);
}

void DbExec_U_CONTACT(CDbDataBase* db, CDbTransaction* tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags,
                      const CString* modifier)
{
    // 0xFEFF leaves out bit 0x100 of the low word. A fieldMask of 0x100 with changeFlags 0 just
    // touches the contact, fieldMask 0 with changeFlags 0x8 does nothing, and fieldMask 0x1 goes
    // on to the full update.
    if ((fieldMask & 0xFEFF) == 0 && (changeFlags & 0x2F11) == 0) {
        if (fieldMask != 0 || (changeFlags & ~DWORD(0x8)) != 0)
            DbExec_V_UPDATE(db, tr, contact.GetUid());
        return;
    }
    const bool notesFlag = (changeFlags & 0x1) != 0;
    const bool pictureFlag = (fieldMask & 0x200) != 0;
    const DbNotesBlobs notes = UpdatedNotes(db, tr, contact, notesFlag, QDB_SITE);
    PictureBlobs picture;
    // Starts as the date the contact has, so setting it again after the update changes nothing
    // unless a new picture was written.
    FILETIME pictureDate = contact.GetPictureDate();
    // With the flag but no picture the blobs stay NULL while COLID_F_PICTURE is still 1, which is
    // how a stored picture gets removed.
    if (pictureFlag && contact.HasPicture()) {
        picture = WritePicture(db, tr, contact, QDB_SITE);
        pictureDate = LocalNow();
    }
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, contact.GetUid());
    parameters.AddLong(COLID_UIDFOLDER, contact.GetFolderUid());
    parameters.AddString(COLID_SZ_USER_OWNER, kSysName31, contact.GetUserOwner());
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, kSysName31, modifier ? *modifier : CString());
    parameters.AddLong(COLID_FLAG_ACCESS, DbAccessFlag(contact));
    parameters.AddLong(COLID_FLAG_LOCKED, DbLockedFlag(contact));
    // The typed fields are sent in full whichever bits were set: the masks decide whether to
    // update, not which of these columns.
    AddContactRow(parameters, contact, notes);
    // NULL unless this call stored a picture, so an unchanged picture sends no date.
    parameters.AddFileTime(COLID_PICTURE_DT, LocalToUtcFileTime(pictureDate), picture.pictureNull ? 1 : 0);
    AddPictureBlobs(parameters, picture);
    // The two flags let the procedure tell NULL blobs that mean "not part of this save" from those
    // that mean "now empty".
    parameters.AddLong(COLID_F_NOTES, notesFlag ? 1 : 0);
    parameters.AddLong(COLID_F_PICTURE, pictureFlag ? 1 : 0);
    CSQLDataGetter row;
    row.AddDateTimeColumn(COLID_DT_MODIFIED);
    DbExecOneRow(db, tr, "U_CONTACT", &parameters, row, QDB_SITE, DbFailureLog::ProcedureMessage);
    // Reached when the procedure has succeeded; a throw above leaves the contact's dates and load
    // flags as they were.
    contact.SetModified(UtcToLocalFileTime(row.GetFileTime(COLID_DT_MODIFIED)));
    contact.SetPictureDate(pictureDate);
    contact.SetLoadFlags(kContactRowWritten);
}

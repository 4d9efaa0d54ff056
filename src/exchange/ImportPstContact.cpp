// The contact converter of CImportDataFromPST: one Outlook contact message into a contact. Nothing of
// a contact's content refuses it: every property that can be read is taken. Addresses are kept when
// they have anything in them: parts get their full text rebuilt, a lone full text is parsed into parts.
#include "exchange/CImportDataFromPST.h"
#include "exchange/ImportPstShared.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"
#include "dbman/CDbManager.h"
#include "exchange/pst/DistributionListMembers.h"
#include "exchange/pst/PstTexts.h"
#include "items/CAddressParser.h"
#include "items/CContactObj.h"
#include "items/CNamedTextField.h"
#include "items/CPostalAddress.h"
#include "platform/images/CRasterImage.h"
#include "richtext/RichTextConversion.h"

using namespace pstimport;

namespace {

constexpr uint16_t kSensitivity = 0x0036;
constexpr uint16_t kAttachExtension = 0x3703;
constexpr uint16_t kLidContactItemData = 0x8007;
constexpr HRESULT kUnexpected = static_cast<HRESULT>(0x8000FFFF);
// These ids join the address rows of kProperties to the three address objects in ImportContact;
// the same value must be used on both sides.
constexpr UINT kWorkAddress = 0x91FF7B5E;
constexpr UINT kHomeAddress = 0x88F5C627;
constexpr UINT kOtherAddress = 0x0CB7742E;

// Chooses the branch of the switch in ImportContact. Date and DateLocal differ in whether the
// stored time is converted from UTC; Field and MultiField share a branch, where the row's
// multiLine flag makes the difference.
enum class Target { Field, MultiField, Date, DateLocal, Gender, Phone, Email, Web, AddressPart };

// One property the converter reads: by tag (below 0x8000) or by LID.
struct ContactProperty {
    uint16_t id;
    // Tags and LIDs are separate number ranges with separate meanings, so a row matches on id and
    // this flag together.
    bool named;
    Target target;
    int slot;          // field slot; date slot; address part (0 street .. 4 country, 5 full text)
    // Rows for other targets leave it 0.
    UINT fieldId;      // phone, e-mail and web kinds; the address kind
    bool multiLine;
    // Marks the rows whose presence keeps ImportContact from copying the full name into the last
    // name.
    bool namePart;
};

// The pair of id and named must stay unique, since FindProperty returns the first match. Targets
// may repeat: slots 20 and 21 each have a UTC row and a local one, and the work address can come
// from tags or from LIDs. Which one counts is then settled by the order of the message's
// properties, not by the order of rows here.
constexpr ContactProperty kProperties[] = {
    {0x3001, false, Target::Field, 6, 0, false, false},
    {0x3A11, false, Target::Field, 0, 0, false, true},
    {0x3A06, false, Target::Field, 1, 0, false, true},
    {0x3A44, false, Target::Field, 2, 0, false, true},
    {0x3A45, false, Target::Field, 3, 0, false, true},
    {0x3A05, false, Target::Field, 4, 0, false, false},
    {0x8005, true, Target::Field, 5, 0, false, false},
    {0x3A16, false, Target::Field, 7, 0, false, false},
    {0x3A17, false, Target::Field, 8, 0, false, false},
    {0x3A18, false, Target::Field, 9, 0, false, false},
    {0x3A19, false, Target::Field, 10, 0, false, false},
    {0x3A46, false, Target::Field, 11, 0, false, false},
    {0x3A4E, false, Target::Field, 12, 0, false, false},
    {0x3A30, false, Target::Field, 14, 0, false, false},
    {0x3A4F, false, Target::Field, 16, 0, false, false},
    {0x3A48, false, Target::Field, 17, 0, false, false},
    {0x3A58, false, Target::MultiField, 18, 0, true, false},
    {0x3A43, false, Target::Field, 19, 0, false, false},
    {0x3A42, false, Target::Date, 20, 0, false, false},
    {0x80DE, true, Target::DateLocal, 20, 0, false, false},
    {0x3A41, false, Target::Date, 21, 0, false, false},
    {0x80DF, true, Target::DateLocal, 21, 0, false, false},
    {0x3A4D, false, Target::Gender, 22, 0, false, false},
    {0x3A08, false, Target::Phone, 0, 0x48578B25, false, false},
    {0x3A1B, false, Target::Phone, 0, 0xBA335213, false, false},
    {0x3A24, false, Target::Phone, 0, 0xD93EC67E, false, false},
    {0x3A09, false, Target::Phone, 0, 0x77585C05, false, false},
    {0x3A2F, false, Target::Phone, 0, 0xA339EF6A, false, false},
    {0x3A25, false, Target::Phone, 0, 0xD1B6DDE4, false, false},
    {0x3A1F, false, Target::Phone, 0, 0xDB247F6F, false, false},
    {0x3A1A, false, Target::Phone, 0, 0x2289096F, false, false},
    {0x3A57, false, Target::Phone, 0, 0x74FAD4CA, false, false},
    {0x3A1C, false, Target::Phone, 0, 0xCB07C415, false, false},
    {0x3A21, false, Target::Phone, 0, 0x4FD401BE, false, false},
    {0x3A02, false, Target::Phone, 0, 0x9DB1BD7B, false, false},
    {0x3A2D, false, Target::Phone, 0, 0xC682F3A2, false, false},
    {0x3A2C, false, Target::Phone, 0, 0x525DB777, false, false},
    {0x3A1D, false, Target::Phone, 0, 0x780F7089, false, false},
    {0x3A1E, false, Target::Phone, 0, 0xE65A41EA, false, false},
    {0x3A4B, false, Target::Phone, 0, 0xF58F0E65, false, false},
    {0x3A51, false, Target::Web, 0, 0x13D9F48A, false, false},
    {0x8083, true, Target::Email, 0, 0x4220E77F, false, false},
    {0x8093, true, Target::Email, 0, 0xDFE589BE, false, false},
    {0x80A3, true, Target::Email, 0, 0xC6FEB8FF, false, false},
    {0x3A29, false, Target::AddressPart, 0, kWorkAddress, true, false},
    {0x3A27, false, Target::AddressPart, 1, kWorkAddress, false, false},
    {0x3A28, false, Target::AddressPart, 2, kWorkAddress, false, false},
    {0x3A2A, false, Target::AddressPart, 3, kWorkAddress, false, false},
    {0x3A26, false, Target::AddressPart, 4, kWorkAddress, false, false},
    {0x8045, true, Target::AddressPart, 0, kWorkAddress, true, false},
    {0x8046, true, Target::AddressPart, 1, kWorkAddress, false, false},
    {0x8047, true, Target::AddressPart, 2, kWorkAddress, false, false},
    {0x8048, true, Target::AddressPart, 3, kWorkAddress, false, false},
    {0x8049, true, Target::AddressPart, 4, kWorkAddress, false, false},
    {0x801B, true, Target::AddressPart, 5, kWorkAddress, true, false},
    {0x3A5D, false, Target::AddressPart, 0, kHomeAddress, true, false},
    {0x3A59, false, Target::AddressPart, 1, kHomeAddress, false, false},
    {0x3A5C, false, Target::AddressPart, 2, kHomeAddress, false, false},
    {0x3A5B, false, Target::AddressPart, 3, kHomeAddress, false, false},
    {0x3A5A, false, Target::AddressPart, 4, kHomeAddress, false, false},
    {0x801A, true, Target::AddressPart, 5, kHomeAddress, true, false},
    {0x3A63, false, Target::AddressPart, 0, kOtherAddress, true, false},
    {0x3A5F, false, Target::AddressPart, 1, kOtherAddress, false, false},
    {0x3A62, false, Target::AddressPart, 2, kOtherAddress, false, false},
    {0x3A61, false, Target::AddressPart, 3, kOtherAddress, false, false},
    {0x3A60, false, Target::AddressPart, 4, kOtherAddress, false, false},
    {0x801C, true, Target::AddressPart, 5, kOtherAddress, true, false},
};

// Null means the converter has no use for the property, and ImportContact passes over it.
const ContactProperty* FindProperty(uint16_t id, bool named)
{
    for (const ContactProperty& property : kProperties)
        if (property.id == id && property.named == named)
            return &property;
    return nullptr;
}

// The phone kinds PidLidContactItemData may put first (the company number is not among them).
UINT PhoneKindOfTag(int32_t tag)
{
    // The table lists this tag as a phone, so the lookup below would accept it; it has to be
    // turned away first.
    if (tag == 0x3A57)
        return 0;
    const ContactProperty* property = FindProperty(uint16_t(tag), false);
    // The lookup uses just the low 16 bits, so the whole value is checked as well: 0x13A08 would
    // be cut to 0x3A08 and match a phone. A negative value becomes large when unsigned and fails
    // the same test.
    return property && property->target == Target::Phone && uint32_t(tag) < 0x8000 ? property->fieldId : 0;
}

// The part numbers are the slots of the AddressPart rows. A part that arrives twice keeps the
// later text.
void SetAddressPart(CPostalAddress& address, int part, const CString& text)
{
    switch (part) {
    case 0: address.m_street = text; break;
    case 1: address.m_city = text; break;
    case 2: address.m_state = text; break;
    case 3: address.m_postalCode = text; break;
    case 4: address.m_country = text; break;
    default: address.m_fullText = text; break;
    }
}

// The full text is deliberately left out: ImportContact uses the answer to tell an address with
// parts from one that has a full text alone.
bool HasParts(const CPostalAddress& address)
{
    return !address.m_street.IsEmpty() || !address.m_city.IsEmpty() || !address.m_state.IsEmpty() ||
           !address.m_postalCode.IsEmpty() || !address.m_country.IsEmpty();
}

// Ten characters including the prefix: 0x80A0 is written as 0x000080a0, and -1 as 0xffffffff.
CString Hex32(int32_t value)
{
    CString text;
    text.Format(u"%#010x", uint32_t(value));
    return text;
}

// The stored date of a birthday or anniversary: FILETIME precision to the date's, local time.
COleDateTime ContactDate(const pst::IPstPropertyBag& properties, uint16_t id, bool utc)
{
    const uint64_t ticks = properties.ReadFixed(id);
    FILETIME time = DateTimeToFileTime(FileTimeToDateTime(FILETIME{DWORD(ticks), DWORD(ticks >> 32)}));
    // Tag rows hold UTC and are shifted to local time; the LID rows already hold local time, and
    // shifting them would move them off midnight wherever the computer isn't on UTC.
    if (utc)
        time = UtcToLocalFileTime(time);
    return FileTimeToDateTime(time);
}

// Each check stands before the read that depends on it. A failed one leaves the contact without a
// picture and returns normally, so the contact itself is still imported.
void ReadContactPicture(CContactObj& contact, const pst::IPstPropertyBag& attachment)
{
    if (!attachment.Has(kAttachmentContactPhoto) || !attachment.ReadBool(kAttachmentContactPhoto)) {
        QLOG_ERROR(1, CString(u"no contact photo"));
        return;
    }
    if (!attachment.Has(kAttachMethod) || attachment.ReadLong(kAttachMethod) != 1) {
        GetAppLog()->LogError(1, CString(u"photo method"), CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
        return;
    }
    if (!attachment.Has(kAttachDataBinary)) {
        QLOG_ERROR(1, CString(u"photo without data"));
        return;
    }
    // The name is used just for the log, so its absence is no reason to stop, unlike a missing
    // extension.
    const CString name = attachment.Has(kAttachLongFilename) ? Text(attachment, kAttachLongFilename, false) : CString();
    if (!attachment.Has(kAttachExtension)) {
        QLOG_ERROR(kUnexpected, name);
        return;
    }
    CString extension = Text(attachment, kAttachExtension, false);
    // Lower case lets ".ICO" match too, and the extension is accepted with or without its dot.
    extension.MakeLower();
    // The image library's icon type gives no picture; any other name is recognised by its bytes.
    if (extension == u".ico" || extension == u"ico")
        return;
    const std::vector<uint8_t> bytes = attachment.ReadBytes(kAttachDataBinary);
    CRasterImage image;
    if (!image.DecodeFitted(bytes.data(), bytes.size(), imageformat::kUnknown, kContactPictureSide)) {
        QLOG_ERROR(1, Utf8ToWide(image.GetLastError()) + u" " + name);
        return;
    }
    if (!contact.SetPicture(image))
        QLOG_ERROR(1, name);
}

// The members of a distribution list, from its one-off list (or, without one, from the one-off entries among
// its members' identifiers).
std::vector<pst::ListMember> ReadListMembers(const pst::IPstFile& file, const pst::IPstPropertyBag& properties)
{
    // The order is the precedence. The first property that exists with the right type decides the
    // result, even when no members come out of it; the second isn't tried then.
    for (uint16_t lid : {pst::kLidDistributionListOneOffMembers, pst::kLidDistributionListMembers}) {
        const uint16_t id = FindLidProperty(file, properties, lid);
        // The type is checked before ReadMultiBinary, so a property stored in another form is
        // passed over.
        if (id != 0 && properties.Type(id) == pst::kTypeMultiBinary)
            return pst::ReadOneOffMembers(properties.ReadMultiBinary(id));
    }
    return {};
}

// An Outlook distribution list: the program keeps no lists of contacts, so the contact that stands for the
// list keeps its members in its notes, one "name <address>" a line, before the notes the list had (rtf, the
// notes as RTF, empty for none; plain text from here on).
void KeepListMembers(const CContactObj& contact, const pst::IPstFile& file, const pst::IPstPropertyBag& properties,
                     CStringA& rtf)
{
    const std::vector<pst::ListMember> members = ReadListMembers(file, properties);
    CString log;
    log.Format(u"distribution list \"%s\": %d members kept in its notes", contact.GetFieldText(contactslot::kFullName).GetString(),
               int(members.size()));
    QLOG_LINE(log, 1);
    // The count is logged even when it is 0, but an empty list leaves rtf as it came in,
    // formatting included.
    if (members.empty())
        return;
    CString text;
    for (const pst::ListMember& member : members) {
        CString line(member.displayName.c_str(), int(member.displayName.size()));
        // A member with both parts gives "name <address>", one without a name gives "<address>"
        // with no leading space, and one without an address gives the name alone.
        if (!member.address.empty())
            line += (line.IsEmpty() ? CString() : CString(u" ")) + u"<" +
                    CString(member.address.c_str(), int(member.address.size())) + u">";
        text += line + u"\r\n";
    }
    CStringA plain;
    // The earlier notes are turned into plain text so they can be joined to the member lines, with
    // an empty line between, and the whole made into RTF once.
    if (!rtf.IsEmpty() && RtfToPlainText(rtf.GetString(), plain, false))
        text += u"\r\n" + Utf8ToWide(plain.GetString());
    // Overwrites rtf, which the caller then stores as the contact's notes.
    PlainTextToRtf(text, rtf);
}

// The first attachment flagged as the contact's photo decides; later ones aren't tried, even if it
// can't be decoded. Errors while reading attachments are caught here, so a damaged picture doesn't
// cost the contact; running out of memory still goes to the caller.
void ImportContactPicture(CContactObj& contact, const pst::IPstMessage& message)
{
    try {
        for (size_t i = 0; i < message.AttachmentCount(); ++i) {
            // Held in a local variable because the properties reference below belongs to the
            // attachment.
            std::unique_ptr<pst::IPstAttachment> attachment = message.Attachment(i);
            const pst::IPstPropertyBag& properties = attachment->Properties();
            if (properties.Has(kAttachmentContactPhoto) && properties.ReadBool(kAttachmentContactPhoto)) {
                ReadContactPicture(contact, properties);
                return;
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        QLOG_ERROR(kUnexpected, Utf8ToWide(error.what()));
    }
}

} // namespace

// Walks the message's properties in the order they come, finds each in kProperties and stores it
// in the contact. Addresses are gathered aside, as they can be completed only after the last
// property. Name, notes and picture follow, then the insert, then the attachments. An exception
// before the insert means the contact is logged as skipped and not stored.
void CImportDataFromPST::ImportContact(const pst::IPstMessage& message, int folderUid)
{
    CContactObj contact;
    try {
        const pst::IPstPropertyBag& properties = message.Properties();
        // The positions must agree with addressOf: work 0, home 1, and 2 for the remaining kind.
        CPostalAddress addresses[3] = {CPostalAddress(kWorkAddress), CPostalAddress(kHomeAddress),
                                       CPostalAddress(kOtherAddress)};
        auto addressOf = [&](UINT kind) -> CPostalAddress& {
            return kind == kWorkAddress ? addresses[0] : kind == kHomeAddress ? addresses[1] : addresses[2];
        };
        bool nameParts = false, birthdaySet = false, anniversarySet = false;
        for (uint16_t id : properties.PropertyIds()) {
            // The RTF body isn't a field of the table; ReadBodyRtf fetches it after the loop.
            if (id == kRtfCompressed)
                continue;
            if (id == kSensitivity) {
                // Just the value 2 makes the contact private; with other values its access code
                // isn't touched.
                if (properties.ReadLong(id) == 2)
                    contact.SetAccessCode(kAccessPrivate, FALSE);
                continue;
            }
            const ContactProperty* property = nullptr;
            if (id < 0x8000) {
                property = FindProperty(id, false);
            } else {
                // Numbers from 0x8000 up are handed out by each PST file, so they mean nothing
                // until its name map gives the LID behind them. Properties named by a string have
                // no LID and can't match a row.
                const pst::NamedProperty named = m_file->NameMap().Lookup(id);
                if (named.isString)
                    continue;
                // The first two entries are only compared with the expected values and logged when
                // they differ. Entries 2 to 5 name the phones to put first, so positions 2, 3, 4
                // and 5 go to indexes 0, 1, 2 and 3. The move works on the phones this loop has
                // added so far, so it relies on the phone tags, all below 0x8000, coming earlier
                // in PropertyIds().
                if (named.id == kLidContactItemData) {
                    const std::vector<int32_t> order = properties.ReadMultiLong(id);
                    if (order.size() > 0 && (order[0] < 0 || order[0] > 3))
                        QLOG_ERROR(1, Hex32(order[0]));
                    if (order.size() > 1 && order[1] != 0 && order[1] != 0x8080 && order[1] != 0x8090 && order[1] != 0x80A0)
                        QLOG_ERROR(1, Hex32(order[1]));
                    for (size_t position = 2; position < order.size() && position < 6; ++position) {
                        const UINT kind = PhoneKindOfTag(order[position]);
                        if (kind == 0)
                            GetAppLog()->LogError(0, Hex32(order[position]), CString(), 2, __FILE__, __LINE__, TRUE, TRUE);
                        else
                            contact.GetPhones().MoveToIndex(kind, 0, int(position - 2));
                    }
                    continue;
                }
                // A wider id is refused before the cast, which would otherwise cut 0x18083 to
                // 0x8083 and take it for an e-mail address.
                property = named.id <= 0xFFFF ? FindProperty(uint16_t(named.id), true) : nullptr;
            }
            if (!property)
                continue;
            switch (property->target) {
            case Target::Field:
            case Target::MultiField:
                contact.SetFieldText(property->slot, Text(properties, id, property->multiLine));
                // Once set it stays set. The property's presence counts, not whether its text has
                // anything in it.
                nameParts = nameParts || property->namePart;
                break;
            case Target::Date:
            case Target::DateLocal: {
                // Slot 20 is the birthday, and the other slot used by date rows, 21, the
                // anniversary; each has its own flag.
                bool& set = property->slot == 20 ? birthdaySet : anniversarySet;
                const COleDateTime date = ContactDate(properties, id, property->target == Target::Date);
                // The first value that falls on midnight wins. A birthday saved two hours ahead of
                // UTC is stored as 22:00 the day before; on a computer one hour ahead it reads as
                // 23:00 and is passed over, which leaves the local property to supply the date.
                if (!set && IsMidnight(date)) {
                    contact.SetFieldDateTime(property->slot, date);
                    set = true;
                }
                break;
            }
            case Target::Gender: {
                // Keeps the low 16 bits of the value read; 0 and 1 are stored as they are, and 2
                // or more as 2.
                const uint32_t gender = uint32_t(properties.ReadFixed(id)) & 0xFFFF;
                contact.SetFieldInteger(property->slot, gender >= 2 ? 2 : int(gender));
                break;
            }
            case Target::Phone:
            case Target::Email:
            case Target::Web: {
                const CString text = Text(properties, id, false);
                // An empty text adds no entry, so the lists get no blank numbers or addresses.
                if (text.IsEmpty())
                    break;
                CNamedTextFieldContainer& list = property->target == Target::Phone   ? contact.GetPhones()
                                                 : property->target == Target::Email ? contact.GetEmails()
                                                                                     : contact.GetWebAddresses();
                // The container is handed the new object; nothing in this method deletes it.
                list.Add(new CNamedTextField(property->fieldId, text));
                break;
            }
            case Target::AddressPart:
                SetAddressPart(addressOf(property->fieldId), property->slot, Text(properties, id, property->multiLine));
                break;
            }
        }
        for (CPostalAddress& address : addresses) {
            // Parts take precedence: the full text is rebuilt from them, and one that came with
            // the message is replaced.
            if (HasParts(address)) {
                address.m_fullText = CAddressParser::FormatAddress(address.m_street, address.m_city, address.m_state,
                                                                   address.m_postalCode, address.m_country);
            } else if (!address.m_fullText.IsEmpty()) {
                // A full text alone is still the contact's address: its parts are read from it.
                CAddressParser parser(address.m_fullText);
                parser.Parse();
                address.m_street = parser.GetStreet();
                address.m_city = parser.GetCity();
                address.m_state = parser.GetState();
                address.m_postalCode = parser.GetPostalCode();
                address.m_country = parser.GetCountry();
                // If the parser finds no parts, the whole text goes into the street, so the
                // address still has a part to show.
                if (!HasParts(address))
                    address.m_street = address.m_fullText;
            } else {
                continue;
            }
            // The contact gets its own copy, because the array ends with this try block.
            contact.GetPostalAddresses().Add(new CPostalAddress(address));
        }
        // A contact that came with a full name alone gets it as its last name too: "Front Desk"
        // would appear in both fields.
        if (!nameParts && !contact.GetFieldText(contactslot::kFullName).IsEmpty())
            contact.SetFieldText(contactslot::kLastName, contact.GetFieldText(contactslot::kFullName));
        CStringA rtf;
        ReadBodyRtf(rtf, properties);
        // Has to run before the notes are set, since it puts the members into rtf. A list without
        // notes of its own gets them this way.
        if (properties.Has(kMessageClass) && pst::IsDistributionListClass(properties.ReadString(kMessageClass)))
            KeepListMembers(contact, *m_file, properties, rtf);
        if (!rtf.IsEmpty())
            contact.SetNotesRtf(rtf);
        ImportContactPicture(contact, message);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        QLOG_ERROR(1, Utf8ToWide(error.what()));
        // Reached before the insert, so the log entry is what remains of this message.
        LogSkipped(message, contact.GetStoredName(), __FILE__, __LINE__);
        return;
    }
    SetItemUsers(contact, folderUid);
    // Outside both try blocks, as with events: an exception from here leaves the method and isn't
    // logged as a skipped contact.
    m_writer.InsertContact(&m_transaction, &contact);
    // The contact is already inserted, so an attachment that can't be read is logged and the
    // contact stays.
    try {
        ImportAttachments(contact, message);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        QLOG_ERROR(1, Utf8ToWide(error.what()));
        LogSkipped(message, contact.GetStoredName(), __FILE__, __LINE__);
    }
}

// CContactObj: the contact item (kind 4). Its typed field array holds the 23 fixed fields (names,
// company details, dates, gender; contactslot below); beside them it keeps a picture, four lists of
// named texts (phone numbers, e-mail, web and messenger addresses) and its postal addresses, each
// tagged with a predefined or user-defined field identifier (FieldIds.h, CCustomColumnMan).
//
// It builds the contact's display names (full name, file-as name) and stores its picture shrunk to
// at most 336 pixels on the longer side. The rows and cards of the contact tables are built from it
// by the view records (items/views/ContactVisualItems.h).
//
// Picture blob (little-endian; the PICTURE_BB column holds these bytes):
//   offset 0  int32  image format code of the encoded data (2 GIF, 3 JPEG, 4 PNG)
//   offset 4  int32  size of the decoded image in memory as the image library reports it
//   offset 8  int32  length n of the encoded data
//   offset 12 n      the encoded image
#pragma once

#include "items/CBaseObj.h"
#include "core/text/CByteStream.h"
#include "items/CNamedTextFieldContainer.h"
#include "items/CPostalAddressContainer.h"
#include "items/LibraryExport.h"

class CDbTreeFolderElem;
class CRasterImage;

// The slots of the fixed fields (their database columns in brackets).
namespace contactslot {
constexpr int kLastName = 0;       // NAME_LAST
constexpr int kFirstName = 1;      // NAME_FIRST
constexpr int kMiddleName = 2;     // NAME_MIDDLE
constexpr int kPrefix = 3;         // NAME_PREFIX (shown as Title)
constexpr int kSuffix = 4;         // NAME_SUFFIX
constexpr int kFileAs = 5;         // NAME_FILEAS
constexpr int kFullName = 6;       // NAME_FULL (not stored)
constexpr int kCompany = 7;        // COMPANY
constexpr int kJobTitle = 8;       // JOB_TITLE
constexpr int kDepartment = 9;     // DEPARTMENT
constexpr int kOffice = 10;        // OFFICE
constexpr int kProfession = 11;    // PROFESSION
constexpr int kManagerName = 12;   // MANAGER_NAME
constexpr int kManagerPhone = 13;  // MANAGER_PHONE
constexpr int kAssistantName = 14; // ASSISTANT_NAME
constexpr int kAssistantPhone = 15; // ASSISTANT_PHONE
constexpr int kNickname = 16;      // NICKNAME
constexpr int kSpouse = 17;        // SPOUSE
constexpr int kChildren = 18;      // CHILDREN, one child per line
constexpr int kHobbies = 19;       // HOBBIES
constexpr int kBirthday = 20;      // BIRTHDAY (date-time)
constexpr int kAnniversary = 21;   // ANNIVERSARY (date-time)
constexpr int kGender = 22;        // GENDER (integer)
constexpr int kCount = 23;
} // namespace contactslot

namespace contactgender {
constexpr int kFemale = 1;
constexpr int kMale = 2;
} // namespace contactgender

// PICTURE_COLOR of a contact without a picture colour.
constexpr DWORD kNoPictureColor = 0xFF000000;
// The longer side of a stored contact picture, in pixels.
constexpr int kContactPictureSide = 336;

class QRVN_ITEMS_EXPORT CContactObj : public CBaseObj {
public:
    // A contact with 23 empty field slots, no picture and no picture colour.
    CContactObj();
    explicit CContactObj(int uid);
    CContactObj(const CContactObj& other);
    ~CContactObj() override;

    // The base members, picture colour and bytes, the named texts and the postal addresses (the
    // picture date is not copied). Nothing on a self-copy.
    void Copy(const CContactObj& other);

    // Prefix, first, middle and last name and suffix, those not empty, joined with single blanks.
    CString BuildFullName() const;
    // By the program's file-as order: 1 "First Middle Last Suffix"; otherwise "Last, First Middle".
    // With useCompany, an empty result becomes the company.
    CString BuildFileAsName(BOOL useCompany) const;
    // The name a vCard gives as its formatted name: the file-as name when it is none of the forms built
    // from the name parts or the company (so a name kept from an imported card, or typed by the user,
    // with the family name first stays as written), otherwise the full name.
    CString BuildFormattedName() const;
    // Slot 22, 0 when it is empty.
    int GetGender() const;

    // Removes the hidden-twin categories of a contact outside the synchronized account's folders, or
    // gives a new contact saved into them the hidden default category. Needs the folder tree and the
    // category list of the open database; nothing when the contact's folder is not in the tree.
    void AdjustCategoriesForFolder(const CDbTreeFolderElem& folders, const CCategoryMan& categories);

    // Stores the image as the contact's picture: scaled so that its longer side is 336 pixels,
    // encoded as JPEG (else PNG, else GIF) into the picture blob. 0 (and no picture) when the image is
    // not valid or cannot be scaled or encoded; the image library's error is logged.
    BOOL SetPicture(const CRasterImage& image);
    // Decodes the picture blob into an image; false when there is no picture or it does not decode.
    bool GetPictureImage(CRasterImage& image) const;
    // The picture blob is the whole buffer of the picture stream (kept exactly as long as the blob).
    bool HasPicture() const { return m_picture.GetBufferSize() > 0; }
    const BYTE* GetPictureData() const { return m_picture.GetData(); }
    size_t GetPictureSize() const { return m_picture.GetBufferSize(); }
    // Takes a stored blob as it was read (the readers' path); a size of 0 leaves no picture.
    void SetPictureBytes(const BYTE* data, size_t size);
    void ClearPicture() { m_picture.Free(); }

    DWORD GetPictureColor() const { return m_pictureColor; }
    void SetPictureColor(DWORD color) { m_pictureColor = color; }
    const FILETIME& GetPictureDate() const { return m_pictureDate; }
    void SetPictureDate(const FILETIME& date) { m_pictureDate = date; }

    CNamedTextFieldContainer& GetPhones() { return m_phones; }
    const CNamedTextFieldContainer& GetPhones() const { return m_phones; }
    CNamedTextFieldContainer& GetEmails() { return m_emails; }
    const CNamedTextFieldContainer& GetEmails() const { return m_emails; }
    CNamedTextFieldContainer& GetWebAddresses() { return m_webAddresses; }
    const CNamedTextFieldContainer& GetWebAddresses() const { return m_webAddresses; }
    CNamedTextFieldContainer& GetMessengers() { return m_messengers; }
    const CNamedTextFieldContainer& GetMessengers() const { return m_messengers; }
    CPostalAddressContainer& GetPostalAddresses() { return m_postalAddresses; }
    const CPostalAddressContainer& GetPostalAddresses() const { return m_postalAddresses; }

    // The name; when it is empty, the full name is built, kept as the name and returned.
    CString GetName() override;
    // Takes the folder and, by the change: the deleted state alone; else the categories (for a
    // category change or a move); else the locked state. Nothing without a changed copy. Always 1.
    BOOL ApplyUpdate(const CItemChangeRecord& change) override;
    CContactObj* AsContact() override { return this; }
    using CBaseObj::AsContact;
    CBaseRecurrenceImpl* GetRecurrence() override { return nullptr; }
    CBaseAlarmImpl* GetAlarm() override { return nullptr; }
    CBaseObj* Clone() const override;
    BOOL CopyFrom(const CBaseObj& item) override;
    // From a contact: a copy as a new contact. From an event, task or note: its texts with an empty
    // name (the display name then comes from the name fields); one occurrence of a recurring event
    // gives its own notes and attachments.
    BOOL ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries) override;

private:
    CString FileAsNameInOrder(int order, BOOL useCompany) const;
    DWORD m_pictureColor = kNoPictureColor; // PICTURE_COLOR
    FILETIME m_pictureDate{};               // PICTURE_DT, local time; 0 without a picture
    CByteStream m_picture;                  // PICTURE_BB, the blob described above
    CNamedTextFieldContainer m_phones;
    CNamedTextFieldContainer m_emails;
    CNamedTextFieldContainer m_webAddresses;
    CNamedTextFieldContainer m_messengers;
    CPostalAddressContainer m_postalAddresses;
};

// The caption of a gender value: 1 "Female", 2 "Male", anything else an empty text.
QRVN_ITEMS_EXPORT CString GetGenderText(int gender);
